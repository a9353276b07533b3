// The main window's start-up and shutdown: the data files, the settings, the dictionary, the
// window's geometry and the voice; at the end, the window's size and place.
#include "U_Main.h"

#include "app/WindowPlacement.h"
#include "core/Folders.h"
#include "core/SafeFile.h"
#include "dictionary/Configured.h"
#include "gui/Dialogs.h"
#include "settings/IniFile.h"
#include "settings/NumberSetting.h"
#include "settings/Settings.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

namespace tarvesk {

namespace {

const QString kClosing = QStringLiteral(". Anwendung wird geschloßen");

// The outer rectangle moved wholly onto one of the screens' usable areas.
QRect PlacedOnScreens(const QRect& window) {
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    return PlaceOnScreens(window, screens);
}

QSize ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        throw Exception(QStringLiteral("Kein Bildschirm gefunden."));
    return screen->size();
}

void StopStartup(IDialogs& dialogs, const QString& message) {
    dialogs.ShowMessage(message);
    dialogs.RequestTerminate();
}

} // namespace

void TfrmWort::FormCreate() {
    try {
        RequireDataFiles(env_.Files());
    } catch (const EDataFileMissing& error) {
        StopStartup(env_.Dialogs(), error.Message() + kClosing);
        return;
    }

    edtEng->clear();
    edtDeu->clear();
    mmoEng->clear();
    mmoDeu->clear();
    edtV1->clear();
    edtV2->clear();
    edtV3->clear();
    edtV4->clear();
    Answers->Clear();

    const QSize screen = ScreenSize();
    SetOuterWidth(screen.width());

    // What saves and installations cut short left beside settings.ini and the store.
    detail::RemoveLeftovers(QFile::encodeName(env_.Files().Folder()));
    detail::RemoveLeftovers(QByteArrayLiteral("."));

    settings::TStartupSettings stored;
    try {
        stored = settings::LoadStartup(TIniFile(env_.Files().SettingsFile()));
    } catch (const EIniFileException& error) {
        // Running on defaults would let the next write store them over the user's settings.
        StopStartup(env_.Dialogs(), error.Message() + kClosing);
        return;
    }
    if (!stored.bigSize) {
        restoringLayout_ = true;
        ToggleBigSize();
        restoringLayout_ = false;
    }
    ReadLookSettings(stored);

    try {
        Abfrage = OpenConfiguredDictionary(env_.Files(), stored, env_.Dialogs());
    } catch (const EDatabaseMissing& error) {
        StopStartup(env_.Dialogs(), error.Message() + kClosing);
        return;
    } catch (const EConnectionFailed& error) {
        env_.Dialogs().ShowMessage(error.Message());
        return;
    } catch (const EPasswordRefused&) {
        // The prompt has told the user and asked the program to end.
        return;
    }
    if (Abfrage) {
        try {
            if (const auto notice = NewerFormatNotice(*Abfrage))
                env_.Dialogs().ShowMessage(*notice);
        } catch (const Exception& error) {
            env_.Dialogs().ReportError(error.Message());
        }
    }

    // A value that is no number is reported below, and what a missing key gives serves for this
    // run.
    QStringList problems;
    const auto number = [&](settings::TKey key, std::int32_t side) {
        return settings::StartupNumber(stored, key, side, env_.Files().SettingsFile(), problems);
    };
    const std::int32_t rate = number(settings::TKey::SpeechRate, 0);
    const QString& voice = stored.voice;
    // Older files have no German voice: the engine's own German voice reads German then.
    const QString& germanVoice = stored.germanVoice;

    SetOuterWidth(number(settings::TKey::Width, screen.width()));
    SetOuterHeight(number(settings::TKey::Height, screen.height()));
    const std::int32_t top = number(settings::TKey::Top, 0);
    const std::int32_t left = number(settings::TKey::Left, 0);
    move(PlacedOnScreens(QRect(left, top, OuterWidth(), OuterHeight())).topLeft());
    wanted_ = QSize(OuterWidth(), OuterHeight());
    FitToScreen();
    if (!problems.isEmpty())
        env_.Dialogs().ReportError(problems.join(u'\n'));

    CreateVoice(SpeechVoice);
    SetRate(SpeechVoice, rate);
    // The voice list only when a voice is to be found in it: speech-dispatcher takes seconds to
    // list the voices of its modules, and nothing here would use the list.
    if (!voice.isEmpty())
        SelectVoice(SpeechVoice, voice);
    if (!germanVoice.isEmpty())
        SelectGermanVoice(SpeechVoice, germanVoice);
    RestoreHistory();
}

void TfrmWort::FormDestroy() {
    Abfrage.reset();
    // Nothing to tell on the way out: the user was told at the first change.
    if (env_.ReadOnly())
        return;
    // A window left off the screen is stored where the next start can be found.
    const QPoint placed =
        PlacedOnScreens(QRect(pos(), QSize(OuterWidth(), OuterHeight()))).topLeft();
    settings::SaveGeometry(env_.Files(), OuterWidth(), OuterHeight(), placed.y(), placed.x());
}

} // namespace tarvesk
