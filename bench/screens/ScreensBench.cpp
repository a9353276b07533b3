// Shows every window and box of the program in both colour schemes, at 100%, 150% and 200% and
// in the small layout, writes the screen with each as a PNG file, to be looked at by a person,
// and says for each what a user cannot see of it:
//   bench_screens OUTPUT_FOLDER [DICTIONARY WORD VERB]
// One line a window: the screen, the case, the window, its size with the frame, whether all of it
// lies on the screen, the controls not wholly visible (bench/screens/Sight.h says how that is
// judged) and the lines of text cut at the side. Run it on a real X server with a window manager
// (bench/screens/fit.sh runs it for three screen sizes) to see the fonts and frames as users do;
// on the offscreen platform it runs as well. The main window shows the lookups of WORD and VERB
// in DICTIONARY (by default "hou" and "beg" in the Access test dictionary); the boxes show the
// program's own texts.
#include "Sight.h"
#include "app/U_Main.h"
#include "config/U_Set.h"
#include "gui/Appearance.h"
#include "gui/Application.h"
#include "gui/Dialogs.h"
#include "gui/Windows.h"
#include "help/U_Info.h"
#include "help/U_Set_Shortcuts.h"
#include "help/U_Shortcuts.h"
#include "tests/support/LongMessages.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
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

struct TTotals {
    int windows = 0;
    int offScreen = 0;
    int hiddenControls = 0;
    int cutLines = 0;
};

class Shooter {
public:
    explicit Shooter(QString folder) : folder_(std::move(folder)) {}

    void SetCase(const QString& name) { case_ = name; }

    // Shows the window, looks at it as a user would and writes what the screen shows.
    void Shoot(QWidget& widget, const QString& name) {
        ShowWindow(&widget);
        if (!QTest::qWaitForWindowExposed(&widget, 3000) ||
            !QTest::qWaitForWindowActive(&widget, 3000))
            std::fprintf(stderr, "bench_screens: %s did not become active\n", qPrintable(name));
        // A window manager frames a window in steps: looked at once its frame has settled.
        QRect frame;
        for (int i = 0; i < 20 && frame != widget.frameGeometry(); ++i) {
            frame = widget.frameGeometry();
            Settle();
        }
        const bench::TSight sight = bench::Look(widget);
        const bool onScreen = sight.screen.contains(sight.frame);
        Save(widget, name);
        std::printf("| %dx%d | %s | %s | %dx%d | %s | %d | %d |\n", sight.screen.width(),
                    sight.screen.height(), qPrintable(case_), qPrintable(name), sight.frame.width(),
                    sight.frame.height(), onScreen ? "yes" : "no", sight.hiddenControls,
                    sight.cutLines);
        // The names go to the error stream, apart from the table.
        if (!onScreen || !sight.hiddenNames.isEmpty() || !sight.cutNames.isEmpty())
            std::fprintf(stderr, "%s %s at %d,%d: hidden %s; cut %s\n", qPrintable(case_),
                         qPrintable(name), sight.frame.x(), sight.frame.y(),
                         qPrintable(sight.hiddenNames.join(u' ')),
                         qPrintable(sight.cutNames.join(u' ')));
        ++totals_.windows;
        totals_.offScreen += onScreen ? 0 : 1;
        totals_.hiddenControls += sight.hiddenControls;
        totals_.cutLines += sight.cutLines;
    }

    // A window that lives only while it shows, taken as it is.
    void ShootAsItIs(QWidget& widget, const QString& name) { Save(widget, name); }

    const TTotals& Totals() const { return totals_; }

private:
    void Save(QWidget& widget, const QString& name) {
        const QString file =
            QDir(folder_).filePath(case_ + QStringLiteral("-") + name + QStringLiteral(".png"));
        // The screen as the user sees it, where there is one to take; else the window alone.
        QPixmap shot;
        if (QGuiApplication::platformName() == u"xcb")
            shot = widget.screen()->grabWindow(0);
        if (shot.isNull())
            shot = widget.grab();
        if (!shot.save(file))
            throw Exception(QStringLiteral("cannot write %1").arg(file));
    }

    QString folder_;
    QString case_;
    TTotals totals_;
};

void ShootAll(Shooter& shooter, TfrmWort& main, const QString& name) {
    shooter.SetCase(name);
    shooter.Shoot(main, QStringLiteral("main"));
    shooter.Shoot(*frmSet, QStringLiteral("settings"));
    frmSet->hide();
    shooter.Shoot(*frmShort, QStringLiteral("shortcuts"));
    frmShort->hide();
    shooter.Shoot(*frmSetShort, QStringLiteral("settings-shortcuts"));
    frmSetShort->hide();
    shooter.Shoot(*frmInfo, QStringLiteral("info"));
    frmInfo->hide();

    const auto message =
        MessageBox(QMessageBox::NoIcon, QStringLiteral("Fehler bei Datenbankzugriff!\n"
                                                       "no such table: en-de\nEDatabaseError"));
    shooter.Shoot(*message, QStringLiteral("message"));
    message->hide();
    // The longest of the start-up's messages: a path and what to install.
    const auto startup = MessageBox(QMessageBox::NoIcon, testing::LongestStartupMessage());
    shooter.Shoot(*startup, QStringLiteral("startup-message"));
    startup->hide();
    const auto server = MessageBox(QMessageBox::Critical, testing::ServerErrorOfManyLines());
    shooter.Shoot(*server, QStringLiteral("long-message"));
    server->hide();
    const auto report =
        MessageBox(QMessageBox::Critical, QStringLiteral("'abc' ist kein gültiger Integerwert"));
    shooter.Shoot(*report, QStringLiteral("error-report"));
    report->hide();
    // As the dictionary asks for a new password.
    const auto prompt =
        PasswordPrompt(QStringLiteral("Ungültiges Passwort!"),
                       QStringLiteral("Bitte geben Sie hier ein neues Passwort ein:"));
    prompt->setTextValue(QStringLiteral("geheim"));
    shooter.Shoot(*prompt, QStringLiteral("password-prompt"));
    prompt->hide();

    // The main window's menu bar opens no menus; the settings window's first item does.
    QMenu* submenu = frmSet->itmShort2->menu();
    submenu->popup(QPoint(0, 0));
    Settle();
    shooter.ShootAsItIs(*submenu, QStringLiteral("settings-menu"));
    submenu->hide();

    QToolTip::showText(QPoint(100, 100), QStringLiteral("Liste der Tastenkürzel zeigen"));
    QCoreApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits("QTipLabel") && window->isVisible())
            shooter.ShootAsItIs(*window, QStringLiteral("tooltip"));
    QToolTip::hideText();
    main.activateWindow();
    main.edtEng->setFocus();
    Settle();
}

void TypeInto(TfrmWort& main, QLineEdit& field, const QString& text) {
    field.setFocus();
    for (const QChar c : text)
        QTest::keyClick(main.windowHandle(), c.toLatin1());
    Settle();
}

int Run(const QString& folder, const QString& dictionary, const QString& word,
        const QString& verb) {
    QDir().mkpath(folder);
    QTemporaryDir settingsDir;
    testing::ScriptedDialogs dialogs;
    const TEnvironment environment = dialogs.Environment(settingsDir.path());

    TfrmWort main(environment);
    frmWort = &main;
    main.Abfrage = TSQLAbfrage::CreateAccess(QString(), dictionary, dialogs);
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
    TypeInto(main, *main.edtEng, word);
    TypeInto(main, *main.edtV1, verb);
    main.edtEng->setFocus();

    Shooter shooter(folder);
    std::printf("| screen | case | window | size | on screen | hidden controls | cut lines |\n"
                "|---|---|---|---|---|---|---|\n");
    for (const TScheme scheme : {TScheme::Normal, TScheme::HighContrast}) {
        if (main.Scheme() != scheme)
            main.ToggleContrast();
        const QString name =
            scheme == TScheme::Normal ? QStringLiteral("normal") : QStringLiteral("contrast");
        for (const int zoom : {100, 150, 200}) {
            main.SetZoom(zoom);
            ShootAll(shooter, main, QStringLiteral("%1-%2").arg(name).arg(zoom));
        }
        main.SetZoom(100);
        main.ToggleBigSize();
        ShootAll(shooter, main, name + QStringLiteral("-small"));
        main.ToggleBigSize();
    }
    const TTotals& totals = shooter.Totals();
    std::printf("windows=%d off_screen=%d hidden_controls=%d cut_lines=%d\n", totals.windows,
                totals.offScreen, totals.hiddenControls, totals.cutLines);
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
    if (argc != 2 && argc != 5) {
        std::fprintf(stderr, "usage: bench_screens OUTPUT_FOLDER [DICTIONARY WORD VERB]\n");
        return 2;
    }
    const bool own = argc == 5;
    try {
        return Run(QString::fromLocal8Bit(argv[1]),
                   own ? QString::fromLocal8Bit(argv[2]) : testing::TestDataDir() + "dict.mdb",
                   own ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("hou"),
                   own ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("beg"));
    } catch (const Exception& error) {
        std::fprintf(stderr, "bench_screens: %s: %s\n", qPrintable(error.ClassName()),
                     qPrintable(error.Message()));
        return 1;
    }
}
