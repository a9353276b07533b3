/*
 * Splits a Ding file into lines, requires each line to be UTF-8, and feeds the non-comment lines
 * to the Collector, which fills the rows. ReadDing loads the whole file and passes the bytes to
 * ParseDing.
 */
#include "tools/DingReader.h"

#include "tools/DingCollector.h"
#include "tools/DingText.h"

#include <QFile>
#include <algorithm>

namespace tarvesk::import {

QString InputIssue::ToString() const {
    return QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(message);
}

namespace {

// Only a non-negative offset marks a bad byte, reported as two hex digits at its 1-based position
// in the line.
void RequireUtf8(QByteArrayView line, const QString& fileName, qint64 lineNumber) {
    if (const Utf8Error error = FindInvalidUtf8(line); error.offset >= 0) {
        throw EImportInputError(
            QStringLiteral("%1:%2: invalid UTF-8 byte 0x%3 at byte %4 of the line; the file "
                           "must be UTF-8")
                .arg(fileName)
                .arg(lineNumber)
                .arg(error.byte, 2, 16, QLatin1Char('0'))
                .arg(error.offset + 1));
    }
}

} // namespace

DingRows ParseDing(QByteArrayView data, const QString& fileName, const ReadProgress& progress) {
    DingRows rows;
    detail::Collector collector(rows, fileName, data.size());
    // Drops a UTF-8 byte order mark so the first line starts with its text.
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    qint64 lineNumber = 0;
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        // Blank and comment lines are counted too, so reported numbers match the file's lines.
        ++lineNumber;
        QByteArrayView bytes = data.sliced(start, end - start);
        start = end + 1;
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        RequireUtf8(bytes, fileName, lineNumber);
        const QString line = QString::fromUtf8(bytes);
        if (!line.startsWith(QLatin1Char('#')) && !line.trimmed().isEmpty())
            collector.AddLine(lineNumber, line);
        // Reports every 4096 lines. When the file ends without a newline, start is one past the
        // end, which is why it is clamped.
        if (progress && lineNumber % 4096 == 0)
            progress(std::min<qint64>(start, data.size()), data.size());
    }
    // The rows are complete only after Finish.
    collector.Finish();
    if (progress)
        progress(data.size(), data.size());
    return rows;
}

DingRows ReadDing(const QString& fileName, const ReadProgress& progress) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInOutError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    return ParseDing(data, fileName, progress);
}

} // namespace tarvesk::import
