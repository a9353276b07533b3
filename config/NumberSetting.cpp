/*
 * Reads one integer setting through StrToInt; when the stored text does not convert, the caller's
 * default is returned and a problem line is added.
 */
#include "config/NumberSetting.h"

#include "core/Errors.h"
#include "core/IntConv.h"

#include <QFileInfo>

namespace tarvesk {

std::int32_t ReadNumberSetting(const TIniFile& Settings, const QString& Section, const QString& Key,
                               std::int32_t Default, QStringList& Problems) {
    // With IntToStr(Default) as the fallback, a missing key converts like any other value: Default
    // 5 reads "5" and returns 5.
    const QString value = Settings.ReadValue(Section, Key, IntToStr(Default));
    try {
        return StrToInt(value);
    } catch (const EConvertError& error) {
        // Only EConvertError is caught here; other exceptions still reach the caller.
        Problems << QStringLiteral("%1, Abschnitt [%2], Schlüssel %3: %4. Es gilt %5.")
                        .arg(QFileInfo(Settings.FileName()).absoluteFilePath(), Section, Key,
                             error.Message(), IntToStr(Default));
        return Default;
    }
}

} // namespace tarvesk
