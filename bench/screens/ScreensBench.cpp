// Shows every window and box of the program in both colour schemes, at 100% and 200% and in
// the small layout, and writes each as a PNG file, to be looked at by a person:
//   bench_screens OUTPUT_FOLDER
// Run it on a real X server (xvfb-run) to see the fonts as users do; on the offscreen platform
// it runs as well. The main window shows a looked-up word of the Access test dictionary; the
// boxes show the program's own texts.
#include "app/U_Main.h"
#include "config/U_Set.h"
#include "gui/Appearance.h"
#include "gui/Application.h"
#include "gui/Dialogs.h"
#include "gui/Windows.h"
#include "help/U_Info.h"
#include "help/U_Set_Shortcuts.h"
#include "help/U_Shortcuts.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <cstdio>

using namespace tarvesk;

namespace {

void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
}

class Shooter {
public:
    explicit Shooter(QString folder) : folder_(std::move(folder)) {}

    void Shoot(QWidget& widget, const QString& name, bool show = true) {
        if (show) {
            ShowWindow(&widget);
            Settle();
        }
        const QString file = QDir(folder_).filePath(name + QStringLiteral(".png"));
        if (!widget.grab().save(file))
            throw Exception(QStringLiteral("cannot write %1").arg(file));
        std::printf("%s %dx%d\n", qPrintable(file), widget.width(), widget.height());
        ++count_;
    }
    int Count() const { return count_; }

private:
    QString folder_;
    int count_ = 0;
};

void ShootAll(Shooter& shooter, TfrmWort& main, const QString& tag) {
    shooter.Shoot(main, QStringLiteral("main-") + tag);
    shooter.Shoot(*frmSet, QStringLiteral("settings-") + tag);
    frmSet->hide();
    shooter.Shoot(*frmShort, QStringLiteral("shortcuts-") + tag);
    frmShort->hide();
    shooter.Shoot(*frmSetShort, QStringLiteral("settings-shortcuts-") + tag);
    frmSetShort->hide();
    shooter.Shoot(*frmInfo, QStringLiteral("info-") + tag);
    frmInfo->hide();

    const auto message =
        MessageBox(QMessageBox::NoIcon, QStringLiteral("Fehler bei Datenbankzugriff!\n"
                                                       "no such table: en-de\nEDatabaseError"));
    shooter.Shoot(*message, QStringLiteral("message-") + tag);
    const auto report =
        MessageBox(QMessageBox::Critical, QStringLiteral("'abc' ist kein gültiger Integerwert"));
    shooter.Shoot(*report, QStringLiteral("error-report-") + tag);
    const auto prompt =
        PasswordPrompt(QString::fromUtf16(kAppTitle), QStringLiteral("Ungültiges Passwort!"));
    prompt->setTextValue(QStringLiteral("geheim"));
    shooter.Shoot(*prompt, QStringLiteral("password-prompt-") + tag);
    prompt->hide();

    // The main window's menu bar opens no menus; the settings window's first item does.
    QMenu* submenu = frmSet->itmShort2->menu();
    submenu->popup(QPoint(0, 0));
    Settle();
    shooter.Shoot(*submenu, QStringLiteral("settings-menu-") + tag);
    submenu->hide();

    // The tip label lives only while it shows: taken as it is, without waiting.
    QToolTip::showText(QPoint(100, 100), QStringLiteral("Liste der Tastenkürzel zeigen"));
    QCoreApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits("QTipLabel") && window->isVisible())
            shooter.Shoot(*window, QStringLiteral("tooltip-") + tag, false);
    QToolTip::hideText();
    main.activateWindow();
    main.edtEng->setFocus();
    Settle();
}

int Run(const QString& folder) {
    QDir().mkpath(folder);
    QTemporaryDir settingsDir;
    testing::ScriptedDialogs dialogs;
    const TEnvironment environment = dialogs.Environment(settingsDir.path());

    TfrmWort main(environment);
    frmWort = &main;
    main.Abfrage =
        TSQLAbfrage::CreateAccess(QString(), testing::TestDataDir() + "dict.mdb", dialogs);
    TfrmSet settings(environment, main.SpeechVoice);
    frmSet = &settings;
    TfrmShort shortcuts;
    frmShort = &shortcuts;
    TfrmInfo info;
    frmInfo = &info;
    TfrmSetShort settingsShortcuts;
    frmSetShort = &settingsShortcuts;

    main.show();
    main.activateWindow();
    if (!QTest::qWaitForWindowActive(&main))
        std::fprintf(stderr, "bench_screens: the main window did not become active\n");
    main.edtEng->setFocus();
    for (const char letter : {'h', 'o', 'u'})
        QTest::keyClick(main.windowHandle(), letter);
    Settle();

    Shooter shooter(folder);
    for (const TScheme scheme : {TScheme::Normal, TScheme::HighContrast}) {
        if (main.Scheme() != scheme)
            main.ToggleContrast();
        const QString name =
            scheme == TScheme::Normal ? QStringLiteral("normal") : QStringLiteral("contrast");
        for (const int zoom : {100, 200}) {
            main.SetZoom(zoom);
            ShootAll(shooter, main, QStringLiteral("%1-%2").arg(name).arg(zoom));
        }
        main.SetZoom(100);
        main.ToggleBigSize();
        ShootAll(shooter, main, name + QStringLiteral("-small"));
        main.ToggleBigSize();
    }
    std::printf("screens=%d\n", shooter.Count());
    frmWort = nullptr;
    frmSet = nullptr;
    frmShort = nullptr;
    frmInfo = nullptr;
    frmSetShort = nullptr;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::ScriptedDialogs errors;
    TApplication app(argc, argv, errors);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_screens OUTPUT_FOLDER\n");
        return 2;
    }
    try {
        return Run(QString::fromLocal8Bit(argv[1]));
    } catch (const Exception& error) {
        std::fprintf(stderr, "bench_screens: %s: %s\n", qPrintable(error.ClassName()),
                     qPrintable(error.Message()));
        return 1;
    }
}
