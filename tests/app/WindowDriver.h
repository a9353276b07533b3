// Drives the real main window as a user does: keys pressed and released at the window, boxes
// and speech answered through their seams, settings written into a folder of the test's own.
#pragma once

#include "app/U_Main.h"
#include "core/Folders.h"
#include "speech/Speech.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestPaths.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

namespace tarvesk::testing {

// A voice that keeps what it was asked to say, and when.
class RecordingEngine final : public ISpeechEngine {
public:
    struct Request {
        QString text;
        qint64 atMs;
    };
    explicit RecordingEngine(std::vector<Request>& log) : log_(log) { clock_.start(); }
    void Speak(const QString& text) override { log_.push_back({text, clock_.elapsed()}); }
    void SetRate(std::int32_t) override {}
    QStringList VoiceDescriptions() override { return {}; }
    void SelectVoice(int) override {}

private:
    std::vector<Request>& log_;
    QElapsedTimer clock_;
};

// Each character typed as a key press and release at the window.
inline void Type(QWindow* window, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(window, static_cast<char>(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Click, window, Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
        }
    }
}

// One main window in a fresh state: the large layout, settings.ini in a temporary folder, every
// box recorded, a recording voice, and the Access fixture as its dictionary.
class WindowFixture {
public:
    WindowFixture() {
        form = std::make_unique<TfrmWort>(environment);
        frmWort = form.get();
        form->SpeechVoice.Assign(std::make_unique<RecordingEngine>(spoken));
        form->Abfrage = TSQLAbfrage::CreateAccess(QString(), TestDataDir() + "dict.mdb", dialogs);
    }
    ~WindowFixture() {
        frmWort = nullptr;
        form.reset();
    }
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    bool Show() {
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            return false;
        form->activateWindow();
        return QTest::qWaitForWindowActive(form.get());
    }
    QWindow* Window() const { return form->windowHandle(); }
    QStringList Spoken() const {
        QStringList texts;
        for (const auto& request : spoken)
            texts << request.text;
        return texts;
    }
    QString SettingsFile() const { return dir.filePath(QStringLiteral("settings.ini")); }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    TEnvironment environment = dialogs.Environment(dir.path());
    std::vector<RecordingEngine::Request> spoken;
    std::unique_ptr<TfrmWort> form;
};

} // namespace tarvesk::testing
