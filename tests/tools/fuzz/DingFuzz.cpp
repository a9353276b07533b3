// Any bytes as a Ding file and as a verb list: the readers either reject them with their input
// error or return rows whose headwords are trimmed, not empty and short enough for the columns.
#include "tools/DingReader.h"
#include "tools/DingText.h"
#include "tools/IrrVerbs.h"

#include <cstdint>
#include <cstdlib>

using namespace tarvesk::import;

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void CheckRows(const std::vector<std::pair<QString, QString>>& rows) {
    for (const auto& [headword, translation] : rows) {
        Check(!headword.isEmpty() && headword == headword.trimmed());
        Check(headword.toUcs4().size() <= kMaxHeadword);
        Check(!translation.isEmpty());
        Check(!headword.contains(QLatin1Char(';')));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const DingRows rows = ParseDing(bytes, QStringLiteral("fuzz"));
        CheckRows(rows.enDe);
        CheckRows(rows.deEn);
    } catch (const EImportInputError&) {
        Check(FindInvalidUtf8(bytes).offset >= 0);
    }
    try {
        ParseVerbs(bytes, QStringLiteral("fuzz"));
    } catch (const EImportInputError&) {
    }
    return 0;
}
