// Reads Debian's Ding word list (file de-en of the package trans-de-en) into the rows of the
// tables [en-de] and [de-en].
#pragma once

#include "core/Errors.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

namespace tarvesk::import {

// Input that stops the import: the message names the file and the line.
TARVESK_DECLARE_ERROR(EImportInputError, Exception);

// The longest headword that the tables' columns hold, in characters.
inline constexpr qsizetype kMaxHeadword = 255;

// A line or a headword left out of the dictionary, and why.
struct InputIssue {
    QString fileName;
    qint64 line = 0;
    QString message;
    QString ToString() const;
};

struct DingRows {
    std::vector<std::pair<QString, QString>> enDe; // English headword, German translation
    std::vector<std::pair<QString, QString>> deEn; // German headword, English translation
    std::vector<InputIssue> skipped;
    qint64 duplicatesEnDe = 0;
    qint64 duplicatesDeEn = 0;
};

// Called now and then with the bytes read so far and the file's size.
using ReadProgress = std::function<void(qint64 done, qint64 total)>;

// Lines without " :: " and lines whose sub-entries do not pair up are skipped, and so are
// headwords longer than kMaxHeadword; each is listed in `skipped`. An invalid UTF-8 byte
// stops the reading with EImportInputError (the file is most likely in another encoding); a
// file that cannot be read raises EFOpenError.
DingRows ReadDing(const QString& fileName, const ReadProgress& progress = {});
DingRows ParseDing(QByteArrayView data, const QString& fileName, const ReadProgress& progress = {});

// The words of one sub-entry: annotations {…}, […], (…) (nested too), <…> and /…/ dropped,
// split at ";", blanks trimmed and collapsed, empty ones left out.
QStringList SubEntryWords(QStringView subEntry);

// Where the first byte that is no valid UTF-8 stands, and its value.
struct Utf8Error {
    qsizetype offset = -1; // -1: valid
    unsigned char byte = 0;
};
Utf8Error FindInvalidUtf8(QByteArrayView bytes);

} // namespace tarvesk::import
