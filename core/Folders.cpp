#include "core/Folders.h"

#include <utility>

namespace tarvesk {

QString WithSeparator(QString dir) {
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

TSettingsFiles::TSettingsFiles(QString folder, QString passwordStore)
    : folder_(WithSeparator(std::move(folder))), passwordStore_(std::move(passwordStore)) {}

} // namespace tarvesk
