// Window sizes under a window manager that frames its windows, as on a desktop: a virtual X
// server of the test's own with openbox on it, the main window started, closed and started again.
#include "app/U_Main.h"
#include "config/U_Set.h"
#include "core/Folders.h"
#include "gui/Application.h"
#include "help/U_Set_Shortcuts.h"
#include "settings/IniFile.h"
#include "settings/PasswordStore.h"
#include "speech/Speech.h"
#include "tests/support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <cstdio>
#include <memory>

using namespace tarvesk;
using tarvesk::testing::ScriptedDialogs;

namespace {

// Enciphered with the key of the test's installation, in the working folder.
QByteArray EncodePassword(const QByteArray& password) {
    return tarvesk::EncodePassword(password, QStringLiteral("cipher.key"));
}

class SilentVoice final : public ISpeechEngine {
public:
    void Speak(const QString&) override {}
    void SetRate(std::int32_t) override {}
    QStringList VoiceDescriptions() override { return {}; }
    void SelectVoice(int) override {}
    void SelectLanguage(const QString&) override {}
    void Stop() override {}
};

// The installation's files in a folder that is the working and the executable's folder; no
// dictionary, so that start-up goes straight to the geometry.
class Folder {
public:
    Folder() : previous_(QDir::currentPath()) {
        QDir::setCurrent(dir.path());
        QFile key(dir.filePath(QStringLiteral("cipher.key")));
        if (!key.open(QIODevice::WriteOnly) || key.write("Schluessel-fuer-Tests!") < 0)
            qFatal("cannot write cipher.key");
        key.close();
        TPasswordStore store = TPasswordStore::Create(dir.filePath(QStringLiteral("intern.data")));
        WritePasswordRecord(store, EncodePassword(QByteArray()));
        WritePasswordRecord(store, EncodePassword(QByteArray()));
        store.Close();
        Settings().WriteValue(QStringLiteral("Database"), QStringLiteral("Database"),
                              QStringLiteral("none"));
    }
    ~Folder() { QDir::setCurrent(previous_); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    TIniFile Settings() const { return TIniFile(dir.filePath(QStringLiteral("settings.ini"))); }
    QSize Stored() const {
        const TIniFile ini = Settings();
        const QString general = QStringLiteral("General");
        return {ini.ReadValue(general, QStringLiteral("Width"), QString()).toInt(),
                ini.ReadValue(general, QStringLiteral("Height"), QString()).toInt()};
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    TEnvironment environment =
        dialogs.Environment(dir.path(), [] { return std::make_unique<SilentVoice>(); });

private:
    QString previous_;
};

bool Framed(QWidget& window, int timeout = 5000) {
    window.show();
    return QTest::qWaitForWindowExposed(&window, timeout) &&
           QTest::qWaitFor([&] { return !window.windowHandle()->frameMargins().isNull(); },
                           timeout);
}

} // namespace

class WindowFrameTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sizeIsOuterAndKeptRunAfterRun_data();
    void sizeIsOuterAndKeptRunAfterRun();
    void layoutSwitchSetsOuterSizes();
    void settingsWindowShowsAtTheLeftEdgeFirstTime();
    void closedWindowStoresItsOuterSize();
    void windowShownAgainLiesOnTheScreen();
};

// The window manager takes a moment to start, and a window mapped before it may stay unframed.
void WindowFrameTest::initTestCase() {
    QVERIFY(QTest::qWaitFor(
        [] {
            QWidget probe;
            return Framed(probe, 2000);
        },
        60000));
}

void WindowFrameTest::sizeIsOuterAndKeptRunAfterRun_data() {
    QTest::addColumn<QStringList>("general"); // "Key=Value" in section General
    QTest::addColumn<QSize>("outer");
    QTest::newRow("designed") << QStringList{"Width=1015", "Height=420"} << QSize(1015, 420);
    QTest::newRow("small layout") << QStringList{"BigSize=0", "Width=700", "Height=380"}
                                  << QSize(700, 380);
    QTest::newRow("no stored size") << QStringList{} << QSize(1280, 420);
}

void WindowFrameTest::sizeIsOuterAndKeptRunAfterRun() {
    QFETCH(QStringList, general);
    QFETCH(QSize, outer);
    Folder folder;
    for (const QString& entry : general)
        folder.Settings().WriteValue(QStringLiteral("General"), entry.section(u'=', 0, 0),
                                     entry.section(u'=', 1));
    for (int run = 1; run <= 3; ++run) {
        auto form = std::make_unique<TfrmWort>(folder.environment);
        frmWort = form.get();
        form->FormCreate();
        QVERIFY(Framed(*form));
        QTRY_COMPARE(form->frameGeometry().size(), outer);
        QCOMPARE(QSize(form->OuterWidth(), form->OuterHeight()), outer);
        // The lower rows keep their distance from the bottom edge, frame counted: no strip of
        // the frame's height below the verb row.
        const int below = form->centralWidget()->height() - form->edtV1->geometry().bottom();
        const QMargins frame = form->windowHandle()->frameMargins();
        QVERIFY2(below >= 0 && below < frame.top() + frame.bottom(),
                 qPrintable(QString::number(below)));
        form->FormDestroy();
        frmWort = nullptr;
        form.reset();
        QCOMPARE(folder.Stored(), outer);
    }
    QVERIFY(folder.dialogs.Errors().isEmpty());
}

void WindowFrameTest::layoutSwitchSetsOuterSizes() {
    Folder folder;
    TfrmWort form(folder.environment);
    frmWort = &form;
    form.FormCreate();
    QVERIFY(Framed(form));
    // Keys reach the window the window manager has made the active one.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    for (const QSize& outer : {QSize(650, 350), QSize(1015, 420)}) {
        QTest::keyClick(form.windowHandle(), Qt::Key_G, Qt::AltModifier);
        QTRY_COMPARE(form.frameGeometry().size(), outer);
    }
    frmWort = nullptr;
}

void WindowFrameTest::settingsWindowShowsAtTheLeftEdgeFirstTime() {
    Folder folder;
    // The main window takes the left edge from top to bottom, where the window manager would
    // place no other window by itself.
    TfrmWort main(folder.environment);
    main.setGeometry(0, 0, 400, 980);
    QVERIFY(Framed(main));
    TSpeechVoice voice = folder.dialogs.Voice();
    TfrmSet settings(folder.environment, voice);
    for (int showing = 0; showing < 2; ++showing) {
        QVERIFY(Framed(settings));
        QTRY_COMPARE(settings.frameGeometry().left(), 0);
        settings.hide();
        settings.move(300, settings.y());
    }
}

// The program stores the geometry after the main window has closed, when Qt has forgotten its
// frame.
void WindowFrameTest::closedWindowStoresItsOuterSize() {
    Folder folder;
    folder.Settings().WriteValue(QStringLiteral("General"), QStringLiteral("Width"),
                                 QStringLiteral("1015"));
    TfrmWort form(folder.environment);
    frmWort = &form;
    form.FormCreate();
    QVERIFY(Framed(form));
    QTRY_COMPARE(form.frameGeometry().size(), QSize(1015, 420));
    form.close();
    QTRY_VERIFY(!form.windowHandle()->isVisible());
    form.FormDestroy();
    frmWort = nullptr;
    QCOMPARE(folder.Stored(), QSize(1015, 420));
}

// Shown again at another zoom, a help window lies wholly on the screen, its frame with it; at
// 200% its design is larger than the screen.
void WindowFrameTest::windowShownAgainLiesOnTheScreen() {
    TfrmSetShort list;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const int zoom : {100, 150, 200, 125, 100}) {
        ApplyLook({layout::Zoomed(18, zoom), zoom / 100.0, TScheme::Normal});
        QVERIFY(Framed(list));
        QTRY_VERIFY2(screen.contains(list.frameGeometry()),
                     qPrintable(QStringLiteral("%1% at %2,%3, %4x%5")
                                    .arg(zoom)
                                    .arg(list.frameGeometry().x())
                                    .arg(list.frameGeometry().y())
                                    .arg(list.frameGeometry().width())
                                    .arg(list.frameGeometry().height())));
        list.hide();
    }
    ApplyLook({18, 1.0, TScheme::Normal});
}

int main(int argc, char** argv) {
    // A display of its own with a window manager; both come from scripts/deps.sh.
    QProcess server;
    server.start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                  QStringLiteral("tcp")});
    if (!server.waitForStarted() || !server.waitForReadyRead(20000)) {
        std::fprintf(stderr, "Xvfb did not start: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    const QByteArray display = ':' + server.readLine().trimmed();
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QProcess manager;
    manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!manager.waitForStarted()) {
        std::fprintf(stderr, "openbox did not start: %s\n", qPrintable(manager.errorString()));
        return 1;
    }
    int result = 0;
    {
        tarvesk::testing::ScriptedDialogs escaped;
        TApplication app(argc, argv, escaped);
        RegisterTahoma();
        WindowFrameTest test;
        result = QTest::qExec(&test, argc, argv);
    }
    manager.terminate();
    manager.waitForFinished();
    server.terminate();
    server.waitForFinished();
    return result;
}

#include "WindowFrameTest.moc"
