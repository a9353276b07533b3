// Page 0 of an Access file: format, page size, encryption and the database password, read and
// checked before the file goes to libmdb (which checks almost nothing and never the password).
#pragma once

#include <QByteArray>
#include <QString>

namespace tarvesk::detail {

struct JetHeader {
    enum class Format { Jet3, Jet4, Ace };
    Format format = Format::Jet4;
    int pageSize = 4096;
    // An Access 2007+ file encrypted with its password (Office encryption); libmdb cannot read it.
    bool officeEncrypted = false;
    // The database password; empty when the file has none.
    QString password;
};

// `head` holds at least the first page of a file of `fileSize` bytes. Raises EOleException for a
// file that is no Access database or is cut short.
JetHeader ReadJetHeader(const QByteArray& head, qint64 fileSize, const QString& fileName);

// Jet's messages, as the German provider words them.
QString UnrecognisedFormatMessage(const QString& fileName);
QString DamagedMessage(const QString& fileName);

} // namespace tarvesk::detail
