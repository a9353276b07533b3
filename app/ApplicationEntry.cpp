#include "ApplicationEntry.h"

#include "Activation.h"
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

#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>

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

// What later starts ask for, carried out once the main window is shown; before that, the last
// one waits.
class Requests {
public:
    QString Deliver(const TOutsideRequest& request) {
        if (!frmWort || !shown_) {
            pending_ = request;
            return {};
        }
        return frmWort->LookUpFromOutside(request);
    }
    // The window is shown: what waits is carried out once the loop runs.
    void Shown() {
        shown_ = true;
        if (const auto request = std::exchange(pending_, std::nullopt))
            QTimer::singleShot(0, frmWort, [this, request] { Deliver(*request); });
    }
    void Wait(const TOutsideRequest& request) { pending_ = request; }

private:
    bool shown_ = false;
    std::optional<TOutsideRequest> pending_;
};

Requests& TheRequests() {
    static Requests requests;
    return requests;
}

std::vector<QByteArray> Arguments(int argc, char** argv) {
    std::vector<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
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
    TheRequests().Shown();
    if (loopStarting)
        loopStarting();
    return QApplication::exec();
}

int RunApplication(int& argc, char** argv, const LoopStarting& loopStarting) {
    const TCommandLine commandLine = ParseCommandLine(Arguments(argc, argv));
    if (std::holds_alternative<TShowHelp>(commandLine)) {
        std::fputs(qPrintable(UsageText()), stdout);
        return 0;
    }
    if (std::holds_alternative<TShowVersion>(commandLine)) {
        std::printf("tarvesk %s\n", TARVESK_VERSION);
        return 0;
    }
    if (const auto* bad = std::get_if<TBadCommandLine>(&commandLine)) {
        std::fprintf(stderr, "tarvesk: %s\n%s", qPrintable(bad->Message), qPrintable(UsageText()));
        return 2;
    }
    TOutsideRequest request = std::get<TOutsideRequest>(commandLine);
    // Taken before the application object takes it for its own first window.
    request.ActivationToken = LauncherActivationToken();

    QtDialogs dialogs;
    TApplication application(argc, argv, dialogs);
    const QString programFolder = QCoreApplication::applicationDirPath();
    QString settingsFolder;
    std::unique_ptr<TSingleInstance> instance;
    try {
        settingsFolder = ChooseFilesLayout(programFolder);
        instance = std::make_unique<TSingleInstance>(
            settingsFolder, request,
            [](const TOutsideRequest& later) { return TheRequests().Deliver(later); });
    } catch (const Exception& error) {
        // Before any window: said where a terminal sees it, and in a box for a start from a menu.
        std::fprintf(stderr, "tarvesk: %s\n", qPrintable(error.Message()));
        dialogs.ReportError(error.Message());
        return 1;
    }
    switch (instance->Result()) {
    case TSingleInstance::Outcome::First:
        break;
    case TSingleInstance::Outcome::Delivered:
        // Whether its window comes to the front is the desktop's decision (Wayland without a
        // launcher's token keeps it where it is): only the handing over is certain here.
        std::fprintf(stderr,
                     "tarvesk: Tarvesk läuft schon mit %s; die Anfrage ist an das laufende "
                     "Programm gegangen\n",
                     qPrintable(settingsFolder));
        return 0;
    case TSingleInstance::Outcome::Refused:
        std::fprintf(stderr, "tarvesk: Tarvesk läuft schon mit %s und lehnt ab: %s\n",
                     qPrintable(settingsFolder), qPrintable(instance->Reason()));
        return 1;
    case TSingleInstance::Outcome::NoAnswer: {
        const QString text = QStringLiteral("Tarvesk läuft schon mit %1, antwortet aber nicht. "
                                            "Beenden Sie es, bevor Sie es neu starten.")
                                 .arg(settingsFolder);
        std::fprintf(stderr, "tarvesk: %s\n", qPrintable(text));
        dialogs.ReportError(text);
        return 1;
    }
    }
    // This start's own request: only a word or the selection; the window comes first anyway.
    if (request.Source != TOutsideSource::Window || request.Language != TOutsideLanguage::Choose)
        TheRequests().Wait(request);
    const TEnvironment environment(programFolder, dialogs, {}, settingsFolder);
    return RunWindows(environment, loopStarting);
}

} // namespace tarvesk
