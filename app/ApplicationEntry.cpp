#include "ApplicationEntry.h"

#include "SingleInstance.h"
#include "U_Main.h"
#include "config/U_Set.h"
#include "gui/Application.h"
#include "gui/Dialogs.h"
#include "gui/Windows.h"
#include "help/U_Info.h"
#include "help/U_Set_Shortcuts.h"
#include "help/U_Shortcuts.h"
#include "settings/FilesLayout.h"

#include <cstdio>
#include <memory>

namespace tarvesk {

namespace {

// Owns one window and keeps its process-wide reference pointing at it while it lives.
template <typename Form> class WindowRef {
public:
    WindowRef(Form*& ref, std::unique_ptr<Form> form) : ref_(ref), form_(std::move(form)) {
        ref_ = form_.get();
    }
    ~WindowRef() { Reset(); }
    WindowRef(const WindowRef&) = delete;
    WindowRef& operator=(const WindowRef&) = delete;

    Form* operator->() const { return form_.get(); }
    void Reset() {
        ref_ = nullptr;
        form_.reset();
    }

private:
    Form*& ref_;
    std::unique_ptr<Form> form_;
};

// The main window's shutdown runs as it is destroyed, after the other windows are gone.
class MainWindow {
public:
    explicit MainWindow(const TEnvironment& environment)
        : environment_(environment), form_(frmWort, std::make_unique<TfrmWort>(environment)) {}
    ~MainWindow() {
        Guarded(environment_.Dialogs(), [this] { form_->FormDestroy(); });
        form_.Reset();
    }
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    TfrmWort* operator->() const { return form_.operator->(); }

private:
    const TEnvironment& environment_;
    WindowRef<TfrmWort> form_;
};

// A later start asked for this program: its window comes to the front, ready for typing.
void RaiseMainWindow() {
    if (!frmWort)
        return;
    ShowWindow(frmWort);
    frmWort->edtEng->setFocus();
}

} // namespace

int RunWindows(const TEnvironment& environment, const LoopStarting& loopStarting) {
    RegisterTahoma();
    // Destroyed in the reverse order of their creation, the main window last.
    MainWindow main(environment);
    Guarded(environment.Dialogs(), [&] { main->FormCreate(); });
    WindowRef<TfrmSet> settings(frmSet, std::make_unique<TfrmSet>(environment, main->SpeechVoice));
    WindowRef<TfrmShort> shortcuts(frmShort, std::make_unique<TfrmShort>());
    WindowRef<TfrmInfo> info(frmInfo, std::make_unique<TfrmInfo>());
    WindowRef<TfrmSetShort> settingsShortcuts(frmSetShort, std::make_unique<TfrmSetShort>());

    main->show();
    if (loopStarting)
        loopStarting();
    return QApplication::exec();
}

int RunApplication(int& argc, char** argv, const LoopStarting& loopStarting) {
    QtDialogs dialogs;
    TApplication application(argc, argv, dialogs);
    const QString programFolder = QCoreApplication::applicationDirPath();
    QString settingsFolder;
    std::unique_ptr<TSingleInstance> instance;
    try {
        settingsFolder = ChooseFilesLayout(programFolder);
        instance = std::make_unique<TSingleInstance>(settingsFolder, RaiseMainWindow);
    } catch (const Exception& error) {
        // Before any window: said where a terminal sees it, and in a box for a start from a menu.
        std::fprintf(stderr, "tarvesk: %s\n", qPrintable(error.Message()));
        dialogs.ReportError(error.Message());
        return 1;
    }
    switch (instance->Result()) {
    case TSingleInstance::Outcome::First:
        break;
    case TSingleInstance::Outcome::Raised:
        std::fprintf(stderr, "tarvesk: Tarvesk läuft schon mit %s; sein Fenster ist jetzt vorn\n",
                     qPrintable(settingsFolder));
        return 0;
    case TSingleInstance::Outcome::NoAnswer: {
        const QString text = QStringLiteral("Tarvesk läuft schon mit %1, antwortet aber nicht. "
                                            "Beenden Sie es, bevor Sie es neu starten.")
                                 .arg(settingsFolder);
        std::fprintf(stderr, "tarvesk: %s\n", qPrintable(text));
        dialogs.ReportError(text);
        return 1;
    }
    }
    const TEnvironment environment(programFolder, dialogs, {}, settingsFolder);
    return RunWindows(environment, loopStarting);
}

} // namespace tarvesk
