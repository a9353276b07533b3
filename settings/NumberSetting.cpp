#include "settings/NumberSetting.h"

#include "core/Errors.h"
#include "core/IntConv.h"

#include <QFileInfo>
#include <stdexcept>

namespace tarvesk::settings {

namespace {

// A number that the setting's range does not take, where that is a fault of the file: a zoom
// that no window shows. A rate or a size out of range is no fault: the rule takes its default
// (a size may be from a larger screen).
TARVESK_DECLARE_ERROR(EOutOfRange, Exception);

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
    case TKey::Zoom: {
        const std::int32_t value = StrToInt(text);
        const TRange range = Setting(key).range;
        if (value < range.min || value > range.max)
            throw EOutOfRange(QStringLiteral("%1 liegt nicht im erlaubten Bereich").arg(value));
        return value;
    }
    default:
        throw std::logic_error("no number setting");
    }
}

// The values the key takes, as the user is told them; empty for a key without a range.
QString AllowedRange(TKey key, std::int32_t screen) {
    const TRange range = Setting(key).range;
    if (range.min == 0 && range.max == 0)
        return QString();
    return QStringLiteral("erlaubt sind %1 bis %2")
        .arg(IntToStr(range.min), IntToStr(range.max == kScreen ? screen : range.max));
}

// Where a value stands, for the user: the file with its full path, the section and the key.
QString Place(TKey key, const QString& fileName) {
    const TName name = NameFor(key, TReader::Startup);
    return QStringLiteral("%1, Abschnitt [%2], Schlüssel %3")
        .arg(QFileInfo(fileName).absoluteFilePath(), SectionOf(name), KeyOf(name));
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
    case TKey::Zoom:
        return stored.zoom;
    default:
        throw std::logic_error("no number setting");
    }
}

} // namespace

std::int32_t StartupNumber(const TStartupSettings& stored, TKey key, std::int32_t screen,
                           const QString& fileName, QStringList& Problems) {
    QString fault;
    try {
        return Converted(key, StoredText(stored, key, screen), screen);
    } catch (const EConvertError& error) {
        fault = error.Message();
    } catch (const EOutOfRange& error) {
        fault = error.Message();
    }
    // What the key gives when it is missing; the width's is the screen's.
    const std::int32_t missing = Converted(
        key, key == TKey::Width ? IntToStr(screen) : DefaultFor(key, TReader::Startup), screen);
    const QString allowed = AllowedRange(key, screen);
    Problems << QStringLiteral("%1: %2%3. Es gilt %4.")
                    .arg(Place(key, fileName), fault,
                         allowed.isEmpty() ? QString() : QStringLiteral("; ") + allowed,
                         IntToStr(missing));
    return missing;
}

std::optional<bool> StartupHighContrast(const TStartupSettings& stored, const QString& fileName,
                                        QStringList& Problems) {
    if (stored.highContrast.trimmed().isEmpty())
        return std::nullopt;
    if (const std::optional<bool> high = stored.HighContrast())
        return high;
    Problems << QStringLiteral("%1: '%2' ist kein gültiger Wert; erlaubt sind 0 (aus) und 1 (an). "
                               "Es gilt die Einstellung des Desktops.")
                    .arg(Place(TKey::HighContrast, fileName), stored.highContrast);
    return std::nullopt;
}

} // namespace tarvesk::settings
