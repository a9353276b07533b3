// The main window and the programs around it: words that another program or a later start
// brings, the answer copied out, and the way back through the words looked up.
#include "U_Main.h"

#include "app/Activation.h"
#include "app/SpokenMessages.h"
#include "core/FolderLock.h"
#include "core/SafeFile.h"
#include "gui/Application.h"
#include "lookup/OutsideText.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QToolTip>
#include <QWindow>

namespace tarvesk {

namespace {

// How long a request waits for the desktop to make the window active before it reads the
// selection all the same.
constexpr int kActiveWaitMs = 1000;
// How long the note at a field stays.
constexpr int kStatusMs = 5000;

TLookupField FieldOf(TOutsideLanguage language) {
    return language == TOutsideLanguage::German ? TLookupField::German : TLookupField::English;
}

// Whether reading the selection waits for the window to be active: only where the desktop hands
// the selection to the focused window alone (Wayland); X11 hands it to any window.
bool MustWaitForActive(const QWidget& window) {
    return !window.isActiveWindow() && QGuiApplication::platformName() == u"wayland";
}

// Runs `work` once the window is active: at once where the desktop needs no wait, else when it
// becomes active or the wait ends.
void WhenActive(QWidget& window, std::function<void()> work) {
    if (!MustWaitForActive(window)) {
        work();
        return;
    }
    auto* wait = new QTimer(&window);
    wait->setSingleShot(true);
    auto run = std::make_shared<std::function<void()>>(std::move(work));
    const auto once = [wait, run] {
        if (!*run)
            return;
        const auto todo = std::exchange(*run, {});
        wait->deleteLater();
        todo();
    };
    QObject::connect(wait, &QTimer::timeout, &window, once);
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, wait,
                     [&window, once](QWindow* focus) {
                         if (focus && focus == window.windowHandle())
                             once();
                     });
    wait->start(kActiveWaitMs);
}

} // namespace

QString TfrmWort::LookUpFromOutside(const TOutsideRequest& Request) {
    ActivateWithToken(*this, Request.ActivationToken);
    switch (Request.Source) {
    case TOutsideSource::Window:
        LookupEdit(FieldOf(Request.Language))->setFocus();
        break;
    case TOutsideSource::Words:
        TakeOutsideText(Request.Text, Request.Language, false);
        break;
    case TOutsideSource::Selection:
    case TOutsideSource::Clipboard:
        // The focus waits in a field while the desktop makes the window active. Without a wait it
        // goes straight to the word's field: a stop in another field on the way would be read
        // out, and the screen reader could skip the field the word lands in.
        if (MustWaitForActive(*this))
            LookupEdit(FieldOf(Request.Language))->setFocus();
        WhenActive(*this, [this, source = Request.Source, language = Request.Language] {
            Guarded(env_.Dialogs(), [&] { TakeClipboard(source, language); });
        });
        break;
    }
    return {};
}

void TfrmWort::TakeClipboard(TOutsideSource Source, TOutsideLanguage Language) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto textOf = [clipboard](QClipboard::Mode mode) {
        const QMimeData* data = clipboard->mimeData(mode);
        return data && data->hasText() ? data->text().toUtf8() : QByteArray();
    };
    QByteArray text;
    if (Source == TOutsideSource::Selection && clipboard->supportsSelection())
        text = textOf(QClipboard::Selection);
    // An empty selection: the clipboard, as the user may have copied the word instead.
    const bool fromClipboard = text.trimmed().isEmpty();
    if (fromClipboard)
        text = textOf(QClipboard::Clipboard);
    TakeOutsideText(CleanOutsideText(text), Language, Source == TOutsideSource::Clipboard);
}

void TfrmWort::TakeOutsideText(const TOutsideText& Text, TOutsideLanguage Language,
                               bool Clipboard) {
    if (const auto* refusal = std::get_if<TOutsideRefusal>(&Text)) {
        const TLookupField field = FieldOf(Language);
        LookupEdit(field)->setFocus();
        ShowFieldStatus(field, RefusalText(*refusal, Clipboard));
        return;
    }
    const QString& word = std::get<QString>(Text);
    const TLookupField field = ChooseOutsideField(word, Language, Abfrage.get());
    ApplyWord(field, word);
    // Said as after typing, even when the same answer was said last: the user asked for it.
    if (settled_ == field) {
        Answers->SayAgain(field);
        Answers->SayAfterPause(field);
    }
    NoteHistory({field, LookupEdit(field)->text()});
}

void TfrmWort::ShowFieldStatus(TLookupField Field, const QString& Text) {
    QLineEdit* edit = LookupEdit(Field);
    env_.Dialogs().Beep();
    Speak(SpeechVoice, Text, TLanguage::German);
    QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), Text, edit, QRect(),
                       kStatusMs);
}

void TfrmWort::ApplyWord(TLookupField Field, const QString& Word) {
    QLineEdit* edit = LookupEdit(Field);
    // The word first: the screen reader then hears the field with it, and not the word again as
    // text typed into it.
    edit->setText(Word);
    edit->setFocus();
    settled_.reset();
    // As the release of an ordinary key at the end of the word.
    Guarded(env_.Dialogs(), [&] { LookUp(Field, 0); });
}

void TfrmWort::CopyAnswer() {
    const auto row = FocusedRow();
    const QString answer = row ? AnswerText(Answers->Of(*row)) : QString();
    if (answer.isEmpty()) {
        env_.Dialogs().Beep();
        Say(SpeechVoice, TMessage::NothingToCopy);
        return;
    }
    QGuiApplication::clipboard()->setText(answer, QClipboard::Clipboard);
    Say(SpeechVoice, TMessage::AnswerCopied);
}

void TfrmWort::NoteHistory(const THistoryEntry& Entry) {
    const auto before = history_.Entries();
    history_.Add(Entry);
    if (history_.Entries() == before || env_.ReadOnly() ||
        !settings::KeepHistory(TIniFile(env_.Files().SettingsFile())))
        return;
    Guarded(env_.Dialogs(), [&] {
        const TFolderLock lock(env_.Files().Folder());
        detail::ReplaceFileContent(QFile::encodeName(env_.Files().HistoryFile()),
                                   FormatHistory(history_.Entries()));
    });
}

void TfrmWort::RestoreHistory() {
    if (!settings::KeepHistory(TIniFile(env_.Files().SettingsFile())))
        return;
    const QString file = env_.Files().HistoryFile();
    if (!QFileInfo::exists(file))
        return;
    std::optional<std::vector<THistoryEntry>> entries;
    try {
        entries = ParseHistory(detail::ReadWholeFile(QFile::encodeName(file), kHistoryFileMax));
    } catch (const std::exception&) {
        // Unreadable or far too large: damaged, as below.
    }
    if (!entries) {
        env_.Dialogs().ShowMessage(
            QStringLiteral("Der gespeicherte Verlauf %1 ist beschädigt und wird nicht benutzt.")
                .arg(file));
        return;
    }
    history_.Restore(std::move(*entries));
}

void TfrmWort::StepHistory(bool Forward) {
    const auto entry = Forward ? history_.Forward() : history_.Back();
    if (!entry) {
        env_.Dialogs().Beep();
        Speak(SpeechVoice,
              Forward ? QStringLiteral("Ende des Verlaufs") : QStringLiteral("Anfang des Verlaufs"),
              TLanguage::German);
        return;
    }
    historyPause_.stop();
    ApplyWord(entry->Field, entry->Word);
    if (settled_ != entry->Field)
        return;
    // The key that stepped still goes on to the field it was pressed in, which holds every answer
    // back as typing: the answer waits for the key to have passed.
    QTimer::singleShot(0, this, [this, field = entry->Field] {
        Answers->SayAgain(field);
        Answers->SayAfterPause(field);
    });
}

} // namespace tarvesk
