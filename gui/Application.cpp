#include "Application.h"

#include "Accessibility.h"

#include "Dialogs.h"
#include "core/Errors.h"

#include <QFile>
#include <QFontDatabase>

namespace tarvesk {

TApplication::TApplication(int& argc, char** argv, IDialogs& errors)
    : QApplication(argc, argv), errors_(errors) {
    // Not the display name: Qt would append that to every window caption.
    setApplicationName(QString::fromUtf16(kAppTitle));
    // Before any window exists: an interface made for a field earlier would stay Qt's own.
    ReadFieldsToTheEnd();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception& error) {
        ReportEscapedError(errors_, error);
    } catch (const std::exception& error) {
        ReportEscapedError(errors_, error);
    }
    return false;
}

bool RegisterTahoma() {
    static const bool registered = [] {
        bool any = false;
        for (const char* file :
             {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
            const QString path = QString::fromLatin1(file);
            if (QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0)
                any = true;
        }
        return any;
    }();
    return registered;
}

} // namespace tarvesk
