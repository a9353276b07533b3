#include "settings/NumberSetting.h"

#include "core/Errors.h"
#include "core/IntConv.h"

#include <QFileInfo>
#include <stdexcept>

namespace tarvesk::settings {

namespace {

// The number a text gives for the key, with the key's range rule.
std::int32_t Converted(TKey key, const QString& text, std::int32_t screen) {
    switch (key) {
    case TKey::SpeechRate:
    case TKey::Width:
    case TKey::Height:
        return InRangeOr(key, text, screen);
    case TKey::Top:
    case TKey::Left:
        return StrToInt(text);
    default:
        throw std::logic_error("no number setting");
    }
}

QString StoredText(const TStartupSettings& stored, TKey key, std::int32_t screen) {
    switch (key) {
    case TKey::SpeechRate:
        return stored.rate;
    case TKey::Width:
        return stored.width.isNull() ? IntToStr(screen) : stored.width;
    case TKey::Height:
        return stored.height;
    case TKey::Top:
        return stored.top;
    case TKey::Left:
        return stored.left;
    default:
        throw std::logic_error("no number setting");
    }
}

} // namespace

std::int32_t StartupNumber(const TStartupSettings& stored, TKey key, std::int32_t screen,
                           const QString& fileName, QStringList& Problems) {
    try {
        return Converted(key, StoredText(stored, key, screen), screen);
    } catch (const EConvertError& error) {
        // What the key gives when it is missing; the width's is the screen's.
        const std::int32_t missing = Converted(
            key, key == TKey::Width ? IntToStr(screen) : DefaultFor(key, TReader::Startup), screen);
        const TName name = NameFor(key, TReader::Startup);
        Problems << QStringLiteral("%1, Abschnitt [%2], Schlüssel %3: %4. Es gilt %5.")
                        .arg(QFileInfo(fileName).absoluteFilePath(), SectionOf(name), KeyOf(name),
                             error.Message(), IntToStr(missing));
        return missing;
    }
}

} // namespace tarvesk::settings
