/*
 * Builds the main window and carries each key released in a lookup field to its lookup. The
 * constructor builds the look, controls and menu, then wires the helpers that route the fields'
 * keys, limit their length and say the answers. A key-up goes FieldKeyUp → the field's handler →
 * LookUp, which sets settled_ only when the lookup shows something; FieldKeyUp then has that row's
 * answer said after a pause and arms the history timer. FormKeyDown maps window keys to commands
 * such as focus moves, zoom, contrast, reading aloud and history steps.
 */
#include "U_Main.h"

#include "app/FieldKeyRouter.h"
#include "config/U_Set.h"
#include "gui/Application.h"
#include "gui/FieldLength.h"
#include "gui/MainKeys.h"
#include "gui/WindowScreen.h"
#include "gui/Windows.h"
#include "help/U_Info.h"
#include "help/U_Shortcuts.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QEvent>
#include <QTextCursor>
#include <chrono>
#include <thread>
#include <utility>

namespace tarvesk {

TfrmWort* frmWort = nullptr;

namespace {

// The designed client area.
constexpr int kClientWidth = 1006;
// The constructor adds the menu bar's height to this, since control positions are measured below
// the menu bar.
constexpr int kClientHeight = 374;

// Blocks the calling thread; ReadVerbAloud puts it between the spoken verb forms.
void Wait100ms() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

} // namespace

TfrmWort::TfrmWort(const TEnvironment& Environment, QWidget* parent)
    : QMainWindow(parent), SpeechVoice(Environment.NewVoice()), env_(Environment) {
    // Without it the fallback font is wider and clips the designed layout.
    RegisterTahoma();
    setObjectName(QStringLiteral("frmWort"));
    setWindowTitle(QStringLiteral("Tarvesk v 1.0b"));
    // Before the menu bar is built: its height follows the program's text size.
    ApplyLook(Look());
    // WireEvents comes later because it hands these controls' pointers to the helpers.
    BuildControls();
    KeepDesignedGeometry();
    BuildMenu();
    DescribeForAssistiveTechnology();
    WireEvents();
    move(0, 0);
    // For example, a menu bar 30 pixels high gives 1006 × 404.
    resize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height());
    // The outer size last chosen, which FitToScreen cuts on a small screen and gives back on a
    // larger one.
    wanted_ = size();
    FollowScreen(*this, [this] { Guarded(env_.Dialogs(), [this] { FitToScreen(); }); });
    edtEng->setFocus();
}

TfrmWort::~TfrmWort() = default;

void TfrmWort::WireEvents() {
    // The settings file is read again on each call, so a changed read-aloud setting applies to the
    // next answer.
    Answers = new TAnswers(
        *this, *Announcement, SpeechVoice,
        [this](TLookupField row) { return LookupEdit(row)->hasFocus(); },
        [this] { return settings::ReadAnswerAloud(TIniFile(env_.Files().SettingsFile())); },
        [this](const std::function<void()>& work) { Guarded(env_.Dialogs(), work); });
    // All seven fields' key-ups come back to FieldKeyUp; the last callback hands Answers->Wait the
    // router's flag.
    keys_ = new TFieldKeyRouter(
        *this, {edtEng, edtDeu, Edit1, edtV1, edtV2, edtV3, edtV4},
        [this](QLineEdit& field, std::uint16_t key, TShiftState shift) {
            FieldKeyUp(field, key, shift);
        },
        [this](bool writes) { Answers->Wait(writes); });
    // Only the three lookup fields are limited; a paste cut short is announced and beeped.
    fieldLength_ =
        new TFieldLength(*this, {edtEng, edtDeu, edtV1}, MaxFieldLength, [this](qsizetype dropped) {
            Announcement->Announce(DroppedLine(dropped));
            env_.Dialogs().Beep();
        });
    // Lets eventFilter see the memos' focus-in.
    for (TMemo* memo : {mmoEng, mmoDeu})
        memo->installEventFilter(this);
    // QTimer::start restarts a running timer, so a word is only noted after a full pause with no
    // lookup in between.
    historyPause_.setSingleShot(true);
    historyPause_.setInterval(AnswerPauseMs);
    connect(&historyPause_, &QTimer::timeout, this, [this] {
        // std::exchange clears the row, so one timeout notes it once, with the field's text at
        // that moment.
        if (const auto row = std::exchange(historyRow_, std::nullopt))
            NoteHistory({*row, LookupEdit(*row)->text()});
    });

    new MenuKeysFirst(*this, {itmShort, itmSet, itmInfo, itmblind1, itmblind2});
    new KeyPreview(
        *this, env_.Dialogs(),
        [this](std::uint16_t key, TShiftState shift) { FormKeyDown(key, shift); },
        // The window's own keys beat the menu bar's access letters and the controls' shortcuts.
        [](std::uint16_t key, TShiftState shift) { return MainCommandOf(key, shift).has_value(); });
}

// Returns false so the memo still gets every event, its focus-in included.
bool TfrmWort::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == mmoEng || watched == mmoDeu))
        Guarded(env_.Dialogs(), [&] { mmoEngEnter(watched); });
    return false;
}

void TfrmWort::FieldKeyUp(QLineEdit& field, std::uint16_t Key, TShiftState Shift) {
    // Cleared first so settled_ reflects only a lookup this key ran; LookUp sets it.
    settled_.reset();
    // Every field but edtEng and edtV1, Edit1 and edtV2 to edtV4 included, runs the German lookup.
    if (&field == edtEng)
        Guarded(env_.Dialogs(), [&] { edtEngKeyUp(Key, Shift); });
    else if (&field == edtV1)
        Guarded(env_.Dialogs(), [&] { edtV1KeyUp(Key, Shift); });
    else
        Guarded(env_.Dialogs(), [&] { edtDeuKeyUp(Key, Shift); });
    // Only the field typed in is answered: a key in a verb form repeats the German lookup
    // far from where the user listens.
    if (settled_ && LookupEdit(*settled_) == &field) {
        // The answer and the history entry both wait for the same pause.
        Answers->SayAfterPause(*settled_);
        historyRow_ = settled_;
        historyPause_.start();
    }
}

// nullptr only for a value outside the three rows; callers dereference the result.
QLineEdit* TfrmWort::LookupEdit(TLookupField Field) const {
    switch (Field) {
    case TLookupField::English:
        return edtEng;
    case TLookupField::German:
        return edtDeu;
    case TLookupField::Verb:
        return edtV1;
    }
    return nullptr;
}

void TfrmWort::LookUp(TLookupField Field, std::uint16_t Key) {
    // A key that moves the focus runs no lookup.
    if (const auto target = FocusMove(Field, Key)) {
        LookupEdit(*target)->setFocus();
        return;
    }
    QLineEdit& edit = *LookupEdit(Field);
    // A letter typed over the completion stands where typing would have put it; the lookup
    // takes the text as typed, without the completion's selected rest.
    const bool overCompletion = keys_->TakeTypedOver(edit);
    // Typed over only while the completion's rest is still selected: with "house" selected from 4,
    // the lookup takes "hous".
    const bool typedOver = overCompletion && edit.hasSelectedText();
    const QString text = typedOver ? edit.text().left(edit.selectionStart()) : edit.text();
    // Taken now so the field's record is cleared even when nothing is shown.
    const qsizetype dropped = fieldLength_->TakeDropped(edit);
    TLookupResult result = LookupKeyUp(Field, text, Key, Abfrage.get());
    auto* shown = std::get_if<TLookupShown>(&result);
    // Nothing shown: settled_ stays empty, so no answer is said and no history is noted.
    if (!shown)
        return;
    // A paste the field cut: what was dropped is said with the answer.
    TellDropped(*shown, dropped);
    settled_ = Field;
    if (const auto& completion = shown->Completion) {
        // The same word again is no change a reader should hear of: only the selection moves.
        if (completion->Text != edit.text())
            edit.setText(completion->Text);
        // With no rest to select, only the caret goes to SelStart.
        if (completion->SelLength > 0)
            edit.setSelection(completion->SelStart, completion->SelLength);
        else
            edit.setCursorPosition(completion->SelStart);
    } else if (typedOver) {
        // No completion came: the selected rest is dropped and the typed text stays.
        edit.setText(text);
    }
    // Entries go to mmoEng only for the English row, to mmoDeu otherwise; verb forms fill the
    // three form fields.
    if (const auto* entries = std::get_if<QStringList>(&shown->Results)) {
        (Field == TLookupField::English ? mmoEng : mmoDeu)->SetEntries(*entries);
    } else if (const auto* forms = std::get_if<TVerbForms>(&shown->Results)) {
        edtV2->setText(forms->SimplePast);
        edtV3->setText(forms->PastParticiple);
        edtV4->setText(forms->German);
    }
    // Takes the field's text after the completion was applied.
    Answers->Show(Field, AnswerParts(Field, edit.text(), *shown));
    if (shown->Error)
        env_.Dialogs().ShowMessage(LookupErrorText(*shown->Error));
}

void TfrmWort::edtEngKeyUp(std::uint16_t Key, TShiftState) {
    LookUp(TLookupField::English, Key);
}

// Wired to edtDeu, Edit1, edtV2, edtV3 and edtV4 alike.
void TfrmWort::edtDeuKeyUp(std::uint16_t Key, TShiftState) {
    LookUp(TLookupField::German, Key);
}

void TfrmWort::edtV1KeyUp(std::uint16_t Key, TShiftState) {
    LookUp(TLookupField::Verb, Key);
}

// Serves both memos through eventFilter; a sender that is not a QPlainTextEdit is ignored.
void TfrmWort::mmoEngEnter(QObject* Sender) {
    auto* memo = qobject_cast<QPlainTextEdit*>(Sender);
    if (!memo)
        return;
    QTextCursor cursor = memo->textCursor();
    cursor.movePosition(QTextCursor::Start);
    memo->setTextCursor(cursor);
}

std::optional<TLookupField> TfrmWort::FocusedRow() const {
    const QWidget* focus = QApplication::focusWidget();
    if (focus == edtEng || focus == mmoEng)
        return TLookupField::English;
    if (focus == edtDeu || focus == mmoDeu)
        return TLookupField::German;
    // Edit1 and the four verb fields all count as the verb row here.
    for (const QWidget* verbRow : {Edit1, edtV1, edtV2, edtV3, edtV4})
        if (focus == verbRow)
            return TLookupField::Verb;
    return std::nullopt;
}

void TfrmWort::ReadAnswerAloud() {
    const auto row = FocusedRow();
    if (!row)
        return;
    // A non-empty answer is spoken part by part, each in its own language.
    if (const auto& answer = Answers->Of(*row); !answer.empty()) {
        for (const TAnswerPart& part : answer)
            Speak(SpeechVoice, part.Text, part.Language);
        return;
    }
    // Nothing looked up, or nothing found that is more than the word: the word itself.
    const QString word = LookupEdit(*row)->text();
    // In the verb row "go" is said as "to go"; only the German row uses the German voice.
    Speak(SpeechVoice, *row == TLookupField::Verb ? QStringLiteral("to ") + word : word,
          *row == TLookupField::German ? TLanguage::German : TLanguage::English);
}

void TfrmWort::FormKeyDown(std::uint16_t Key, TShiftState Shift) {
    const auto command = MainCommandOf(Key, Shift);
    // Keys that map to no command are left alone.
    if (!command)
        return;
    switch (*command) {
    case TMainCommand::None:
        break;
    case TMainCommand::FocusEnglish:
        edtEng->setFocus();
        break;
    case TMainCommand::FocusGerman:
        edtDeu->setFocus();
        break;
    case TMainCommand::FocusVerb:
        edtV1->setFocus();
        break;
    case TMainCommand::ShowShortcuts:
        ShowWindow(frmShort);
        break;
    case TMainCommand::ShowSettings:
        ShowWindow(frmSet);
        break;
    case TMainCommand::ShowInfo:
        ShowWindow(frmInfo);
        break;
    case TMainCommand::ToggleLayout:
        ToggleBigSize();
        break;
    case TMainCommand::ToggleContrast:
        ToggleContrast();
        break;
    case TMainCommand::ZoomIn:
        SetZoom(layout::NextZoom(Zoom_, 1));
        break;
    case TMainCommand::ZoomOut:
        SetZoom(layout::NextZoom(Zoom_, -1));
        break;
    case TMainCommand::ZoomReset:
        // Reset returns to the smallest zoom.
        SetZoom(layout::kZoomMin);
        break;
    case TMainCommand::ReadEnglish:
        Speak(SpeechVoice, edtEng->text(), TLanguage::English);
        break;
    case TMainCommand::ReadVerb:
        ReadVerbAloud();
        break;
    case TMainCommand::ReadGerman:
        Speak(SpeechVoice, edtDeu->text(), TLanguage::German);
        break;
    case TMainCommand::ReadAnswer:
        ReadAnswerAloud();
        break;
    case TMainCommand::CopyAnswer:
        CopyAnswer();
        break;
    case TMainCommand::HistoryBack:
        StepHistory(false);
        break;
    case TMainCommand::HistoryForward:
        StepHistory(true);
        break;
    }
}

// The infinitive, simple past and past participle are spoken with 100 ms pauses between them,
// holding the GUI thread during each pause.
void TfrmWort::ReadVerbAloud() {
    Speak(SpeechVoice, QStringLiteral("to ") + edtV1->text(), TLanguage::English);
    Wait100ms();
    Speak(SpeechVoice, edtV2->text(), TLanguage::English);
    Wait100ms();
    Speak(SpeechVoice, edtV3->text(), TLanguage::English);
}

void TfrmWort::itmShortClick() {
    ShowWindow(frmShort);
}

void TfrmWort::itmSetClick() {
    ShowWindow(frmSet);
}

void TfrmWort::itmInfoClick() {
    ShowWindow(frmInfo);
}

// From another window of the program the jump also makes this window the active one.
void TfrmWort::itmblind1Click() {
    ShowWindow(this);
    edtDeu->setFocus();
}

void TfrmWort::itmblind2Click() {
    ShowWindow(this);
    edtEng->setFocus();
}

} // namespace tarvesk
