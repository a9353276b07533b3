#include "U_Main.h"

#include "app/FilesLayout.h"
#include "app/WindowPlacement.h"
#include "config/U_Set.h"
#include "core/FolderLock.h"
#include "core/Folders.h"
#include "core/IntConv.h"
#include "core/SafeFile.h"
#include "core/Win1252.h"
#include "gui/Accessibility.h"
#include "gui/Application.h"
#include "gui/Dialogs.h"
#include "gui/MainKeys.h"
#include "gui/Windows.h"
#include "help/U_Info.h"
#include "help/U_Shortcuts.h"
#include "settings/IniFile.h"
#include "settings/NumberSetting.h"
#include "settings/PasswordStore.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QRawFont>
#include <QScreen>
#include <QTextCursor>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <utility>

namespace tarvesk {

TfrmWort* frmWort = nullptr;

namespace {

using layout::kBigEditFont;
using layout::kBigEqualsFont;
using layout::kBigLabelFont;
using layout::TLayout;
using layout::TMainControl;

// The designed client area.
constexpr int kClientWidth = 1006;
constexpr int kClientHeight = 374;

// Windows sizes labels and edits by the font's cell, usWinAscent + usWinDescent of its OS/2
// table; Qt's own metrics give Tahoma one em. The designed heights are Windows cells.
int CellHeight(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray head = raw.fontTable("head");
    auto u16 = [](const QByteArray& table, int at) {
        return (static_cast<unsigned char>(table[at]) << 8) |
               static_cast<unsigned char>(table[at + 1]);
    };
    if (os2.size() < 78 || head.size() < 20 || u16(head, 18) == 0)
        return QFontMetrics(font).height();
    const double scale = raw.pixelSize() / u16(head, 18);
    return qRound(u16(os2, 74) * scale) + qRound(u16(os2, 76) * scale);
}

// An edit's height follows its font: the cell and the 3-D border.
int EditHeight(const QFont& font) {
    return CellHeight(font) + 8;
}

QFont SizedFont(const QWidget& control, int points) {
    QFont font = control.font();
    font.setPointSize(points);
    return font;
}

void SetEditFont(QLineEdit& edit, int points) {
    edit.setFont(SizedFont(edit, points));
    edit.resize(edit.width(), EditHeight(edit.font()));
}

void SetMemoFont(QPlainTextEdit& memo, int points) {
    memo.setFont(SizedFont(memo, points));
}

// A label sizes itself to its caption and font.
void SetLabelFont(QLabel& label, const QString& shown, int points) {
    label.setFont(SizedFont(label, points));
    label.resize(QFontMetrics(label.font()).horizontalAdvance(shown), CellHeight(label.font()));
}

void SetLabelFont(TCaptionLabel& label, int points) {
    SetLabelFont(label, label.ShownText(), points);
}

void SetControlFont(QWidget& control, int points) {
    if (auto* caption = qobject_cast<TCaptionLabel*>(&control))
        SetLabelFont(*caption, points);
    else if (auto* label = qobject_cast<QLabel*>(&control))
        SetLabelFont(*label, label->text(), points);
    else if (auto* edit = qobject_cast<QLineEdit*>(&control))
        SetEditFont(*edit, points);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(&control))
        SetMemoFont(*memo, points);
    else
        throw std::logic_error("a control of the main window without a font rule");
}

QWidget& Control(TfrmWort& form, TMainControl control) {
    switch (control) {
    case TMainControl::lblEng:
        return *form.lblEng;
    case TMainControl::edtEng:
        return *form.edtEng;
    case TMainControl::Label1:
        return *form.Label1;
    case TMainControl::mmoEng:
        return *form.mmoEng;
    case TMainControl::lblDeu:
        return *form.lblDeu;
    case TMainControl::edtDeu:
        return *form.edtDeu;
    case TMainControl::Label2:
        return *form.Label2;
    case TMainControl::mmoDeu:
        return *form.mmoDeu;
    case TMainControl::Label3:
        return *form.Label3;
    case TMainControl::Label4:
        return *form.Label4;
    case TMainControl::Edit1:
        return *form.Edit1;
    case TMainControl::edtV1:
        return *form.edtV1;
    case TMainControl::edtV2:
        return *form.edtV2;
    case TMainControl::edtV3:
        return *form.edtV3;
    case TMainControl::edtV4:
        return *form.edtV4;
    }
    throw std::out_of_range("no such control of the main window");
}

void Wait100ms() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

} // namespace

TCaptionLabel::TCaptionLabel(const QString& caption, QWidget* parent)
    : QLabel(parent), caption_(caption) {
    setTextFormat(Qt::RichText);
    setText(CaptionHtml(caption));
}

QString TCaptionLabel::ShownText() const {
    return ShownCaption(caption_);
}

TfrmWort::TfrmWort(const TEnvironment& Environment, QWidget* parent)
    : QMainWindow(parent), SpeechVoice(Environment.NewVoice()), env_(Environment) {
    // Without it the fallback font is wider and clips the designed layout.
    RegisterTahoma();
    setObjectName(QStringLiteral("frmWort"));
    setWindowTitle(QStringLiteral("Tarvesk v 1.0b"));
    // Before the menu bar is built: its height follows the program's text size.
    ApplyLook(Look());
    BuildControls();
    BuildMenu();
    DescribeForAssistiveTechnology();
    WireEvents();
    move(0, 0);
    resize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height());
    edtEng->setFocus();
}

TfrmWort::~TfrmWort() = default;

void TfrmWort::BuildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFont(QFont(QStringLiteral("Tahoma")));
    setCentralWidget(client);

    auto edit = [client](const char* name, int points) {
        auto* e = new QLineEdit(client);
        e->setObjectName(QString::fromLatin1(name));
        SetEditFont(*e, points);
        return e;
    };
    auto memo = [client](const char* name) {
        auto* m = new TMemo(client);
        m->setObjectName(QString::fromLatin1(name));
        SetMemoFont(*m, kBigEditFont);
        m->setReadOnly(true);
        // Read-only, but the caret still moves through the lines for the reader.
        m->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m->setFocusPolicy(Qt::StrongFocus);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m->setTabChangesFocus(true);
        return m;
    };
    auto rowLabel = [client](const char* name, const char* caption) {
        auto* l = new TCaptionLabel(QString::fromLatin1(caption), client);
        l->setObjectName(QString::fromLatin1(name));
        QFont font = SizedFont(*l, kBigLabelFont);
        font.setBold(true);
        l->setFont(font);
        return l;
    };
    auto equals = [client](const char* name) {
        auto* l = new QLabel(QStringLiteral("="), client);
        l->setObjectName(QString::fromLatin1(name));
        QFont font = SizedFont(*l, kBigEqualsFont);
        font.setBold(true);
        l->setFont(font);
        return l;
    };

    lblEng = rowLabel("lblEng", "&EN:");
    edtEng = edit("edtEng", kBigEditFont);
    Label1 = equals("Label1");
    mmoEng = memo("mmoEng");
    lblDeu = rowLabel("lblDeu", "&DE:");
    edtDeu = edit("edtDeu", kBigEditFont);
    Label2 = equals("Label2");
    mmoDeu = memo("mmoDeu");
    Label3 = rowLabel("Label3", "&UV:");
    Edit1 = edit("Edit1", kBigEditFont);
    Edit1->setText(QStringLiteral("to"));
    Edit1->setReadOnly(true);
    Edit1->setEnabled(false);
    edtV1 = edit("edtV1", kBigEditFont);
    edtV2 = edit("edtV2", kBigEditFont);
    edtV2->setReadOnly(true);
    edtV3 = edit("edtV3", kBigEditFont);
    edtV3->setReadOnly(true);
    Label4 = equals("Label4");
    edtV4 = edit("edtV4", kBigEditFont);
    edtV4->setReadOnly(true);
    // Beside the controls, not among them: it has no place in the layouts.
    Announcement = new TAnnouncement(this);

    // The designed layout; edits take their height from their font.
    lblEng->setGeometry(8, 8, 48, 33);
    edtEng->move(62, 8);
    edtEng->resize(232, edtEng->height());
    Label1->setGeometry(295, 0, 33, 48);
    mmoEng->setGeometry(325, 8, 681, 157);
    lblDeu->setGeometry(8, 171, 47, 33);
    edtDeu->move(61, 171);
    edtDeu->resize(232, edtDeu->height());
    Label2->setGeometry(295, 166, 33, 48);
    mmoDeu->setGeometry(325, 171, 681, 160);
    Label3->setGeometry(8, 341, 48, 33);
    Edit1->move(62, 337);
    Edit1->resize(36, Edit1->height());
    edtV1->move(104, 337);
    edtV1->resize(215, edtV1->height());
    edtV2->move(325, 337);
    edtV2->resize(215, edtV2->height());
    edtV3->move(543, 337);
    edtV3->resize(215, edtV3->height());
    Label4->setGeometry(753, 328, 33, 48);
    edtV4->move(792, 337);
    edtV4->resize(214, edtV4->height());

    QWidget::setTabOrder(edtEng, mmoEng);
    QWidget::setTabOrder(mmoEng, edtDeu);
    QWidget::setTabOrder(edtDeu, mmoDeu);
    QWidget::setTabOrder(mmoDeu, Edit1);
    QWidget::setTabOrder(Edit1, edtV1);
    QWidget::setTabOrder(edtV1, edtV2);
    QWidget::setTabOrder(edtV2, edtV3);
    QWidget::setTabOrder(edtV3, edtV4);
}

void TfrmWort::BuildMenu() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);
    KeepAltFromTheMenuBar(*MainMenu1);
    auto item = [this](const char* name, const QString& caption, Qt::Key letter) {
        QAction* action = MainMenu1->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier, letter)));
        // Also from the program's other windows, unless that window has the key itself.
        action->setShortcutContext(Qt::ApplicationShortcut);
        return action;
    };
    itmShort = item("itmShort", QStringLiteral("Short&cuts"), Qt::Key_S);
    itmSet = item("itmSet", QStringLiteral("Eins&tellungen"), Qt::Key_T);
    itmInfo = item("itmInfo", QStringLiteral("&Info"), Qt::Key_I);
    itmblind1 = item("itmblind1", QString(), Qt::Key_D);
    itmblind2 = item("itmblind2", QString(), Qt::Key_E);

    auto guarded = [this](QAction* action, void (TfrmWort::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { Guarded(env_.Dialogs(), [&] { (this->*handler)(); }); });
    };
    guarded(itmShort, &TfrmWort::itmShortClick);
    guarded(itmSet, &TfrmWort::itmSetClick);
    guarded(itmInfo, &TfrmWort::itmInfoClick);
    guarded(itmblind1, &TfrmWort::itmblind1Click);
    guarded(itmblind2, &TfrmWort::itmblind2Click);
}

void TfrmWort::DescribeForAssistiveTechnology() {
    // A description that names a key takes it from the key table at "%1".
    struct Description {
        QWidget* control;
        const char16_t* name;
        const char16_t* description;
        TMainCommand key = TMainCommand::None;
    };
    const Description descriptions[] = {
        {this, u"Tarvesk Wörterbuch", u"Englisch-deutsches Wörterbuch"},
        {lblEng, u"Englisch", u"Zeile Englisch nach Deutsch, %1", TMainCommand::FocusEnglish},
        {edtEng, u"Englisches Wort",
         u"Englisches Wort eingeben; es wird ergänzt und übersetzt. %1 liest es vor",
         TMainCommand::ReadEnglish},
        {Label1, u"gleich", u"Trennzeichen"},
        {mmoEng, u"Deutsche Übersetzungen", u"Die deutschen Übersetzungen des englischen Worts"},
        {lblDeu, u"Deutsch", u"Zeile Deutsch nach Englisch, %1", TMainCommand::FocusGerman},
        {edtDeu, u"Deutsches Wort",
         u"Deutsches Wort eingeben; es wird ergänzt und übersetzt. %1 liest es vor",
         TMainCommand::ReadGerman},
        {Label2, u"gleich", u"Trennzeichen"},
        {mmoDeu, u"Englische Übersetzungen", u"Die englischen Übersetzungen des deutschen Worts"},
        {Label3, u"Unregelmäßige Verben", u"Zeile der unregelmäßigen Verben, %1",
         TMainCommand::FocusVerb},
        {Edit1, u"Wort vor der Grundform", u"Festes Wort to vor der Grundform"},
        {edtV1, u"Unregelmäßiges Verb, Grundform",
         u"Grundform eingeben; sie wird ergänzt. %1 liest die drei Formen vor",
         TMainCommand::ReadVerb},
        {edtV2, u"Einfache Vergangenheit", u"Simple Past des Verbs"},
        {edtV3, u"Partizip Perfekt", u"Past Participle des Verbs"},
        {Label4, u"gleich", u"Trennzeichen"},
        {edtV4, u"Deutsche Bedeutung", u"Die deutsche Bedeutung des Verbs"},
        {MainMenu1, u"Menü", u"Hauptmenü"},
    };
    for (const auto& d : descriptions) {
        d.control->setAccessibleName(QString::fromUtf16(d.name));
        const QString description = QString::fromUtf16(d.description);
        d.control->setAccessibleDescription(
            d.key == TMainCommand::None ? description : description.arg(MainKeyHint(d.key)));
    }
    SetAccessibleItem(*itmShort, QStringLiteral("Shortcuts"),
                      QStringLiteral("Liste der Tastenkürzel zeigen"));
    SetAccessibleItem(*itmSet, QStringLiteral("Einstellungen"),
                      QStringLiteral("Einstellungsfenster zeigen"));
    SetAccessibleItem(*itmInfo, QStringLiteral("Info"), QStringLiteral("Infofenster zeigen"));
    SetAccessibleItem(*itmblind1, QStringLiteral("Zum deutschen Wort"),
                      QStringLiteral("Setzt den Fokus in das deutsche Eingabefeld"));
    SetAccessibleItem(*itmblind2, QStringLiteral("Zum englischen Wort"),
                      QStringLiteral("Setzt den Fokus in das englische Eingabefeld"));
}

void TfrmWort::WireEvents() {
    answerPause_.setSingleShot(true);
    answerPause_.setInterval(AnswerPauseMs);
    connect(&answerPause_, &QTimer::timeout, this,
            [this] { Guarded(env_.Dialogs(), [this] { AnnounceAnswer(); }); });
    for (QLineEdit* edit : {edtEng, edtDeu, Edit1, edtV1, edtV2, edtV3, edtV4}) {
        fieldKeys_[edit];
        edit->installEventFilter(this);
    }
    for (TMemo* memo : {mmoEng, mmoDeu})
        memo->installEventFilter(this);

    new MenuKeysFirst(*this, {itmShort, itmSet, itmInfo, itmblind1, itmblind2});
    new KeyPreview(
        *this, env_.Dialogs(),
        [this](std::uint16_t key, TShiftState shift) { FormKeyDown(key, shift); },
        // The window's own keys beat the menu bar's access letters and the controls' shortcuts.
        [](std::uint16_t key, TShiftState shift) { return MainCommandOf(key, shift).has_value(); });
}

bool TfrmWort::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    const auto field = fieldKeys_.find(watched);
    if (field != fieldKeys_.end() && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const TFieldKeys::Key pressed{
            key->nativeScanCode() ? key->nativeScanCode() : static_cast<std::uint32_t>(key->key()),
            VirtualKey(*key), IsModifierKey(key->key())};
        const auto shift = ShiftStateOf(*key);
        // Typing on: the answer waits for the next pause.
        if (type == QEvent::KeyPress)
            answerPause_.stop();
        if (type == QEvent::KeyRelease) {
            if (const auto code = field->second.Released(pressed, key->isAutoRepeat()))
                FieldKeyUp(watched, *code, shift);
            return false;
        }
        const auto settled = field->second.Pressed(pressed, key->isAutoRepeat());
        for (const std::uint16_t code : settled)
            FieldKeyUp(watched, code, shift);
        if (settled.empty() && TypeOver(*static_cast<QLineEdit*>(watched), *key))
            return true;
        // A settled Up or Down moved on: the new key belongs where the focus now is, as it
        // would have had the keys come one at a time.
        auto* widget = static_cast<QWidget*>(watched);
        QWidget* focus = QApplication::focusWidget();
        if (!settled.empty() && !widget->hasFocus() && focus && focus->window() == this) {
            const std::unique_ptr<QKeyEvent> moved(key->clone());
            QCoreApplication::sendEvent(focus, moved.get());
            return true;
        }
    } else if (field != fieldKeys_.end() && type == QEvent::FocusOut) {
        field->second.Forget();
    } else if (type == QEvent::FocusIn && (watched == mmoEng || watched == mmoDeu)) {
        Guarded(
            env_.Dialogs(), [&] { mmoEngEnter(watched); });
    }
    return false;
}

bool TfrmWort::TypeOver(QLineEdit& edit, const QKeyEvent& key) {
    const QString typed = key.text();
    if (edit.isReadOnly() || typed.isEmpty() || !typed.at(0).isPrint() || !edit.hasSelectedText())
        return false;
    const int start = edit.selectionStart();
    const int end = start + static_cast<int>(edit.selectedText().size());
    if (end != edit.text().size() || !edit.selectedText().startsWith(typed))
        return false;
    // What typing it would have left, with the rest of the completion still selected behind it.
    const int typedEnd = start + static_cast<int>(typed.size());
    if (typedEnd < end)
        edit.setSelection(typedEnd, end - typedEnd);
    else
        edit.setCursorPosition(typedEnd);
    typedOver_ = &edit;
    return true;
}

void TfrmWort::FieldKeyUp(QObject* field, std::uint16_t Key, TShiftState Shift) {
    settled_.reset();
    if (field == edtEng)
        Guarded(env_.Dialogs(), [&] { edtEngKeyUp(Key, Shift); });
    else if (field == edtV1)
        Guarded(env_.Dialogs(), [&] { edtV1KeyUp(Key, Shift); });
    else
        Guarded(env_.Dialogs(), [&] { edtDeuKeyUp(Key, Shift); });
    // Only the field typed in is answered: a key in a verb form repeats the German lookup
    // far from where the user listens.
    if (settled_ && LookupEdit(*settled_) == field) {
        pending_ = settled_;
        answerPause_.start();
    }
}

void TfrmWort::AnnounceAnswer() {
    const auto field = std::exchange(pending_, std::nullopt);
    if (!field || !LookupEdit(*field)->hasFocus())
        return;
    const std::vector<TAnswerPart>& parts = answers_[*field];
    const QString text = AnswerText(parts);
    if (text == lastAnswer_)
        return;
    lastAnswer_ = text;
    if (text.isEmpty())
        return;
    Announcement->Announce(text);
    const bool readAloud = settings::ReadAnswerAloud(TIniFile(env_.Files().SettingsFile()));
    if (readAloud) {
        // A new answer: the one still being read is no longer wanted.
        StopSpeaking(SpeechVoice);
        for (const TAnswerPart& part : parts)
            Speak(SpeechVoice, part.Text, part.Language);
    }
}

std::optional<TLookupField> TfrmWort::FocusedRow() const {
    const QWidget* focus = QApplication::focusWidget();
    if (focus == edtEng || focus == mmoEng)
        return TLookupField::edtEng;
    if (focus == edtDeu || focus == mmoDeu)
        return TLookupField::edtDeu;
    for (const QWidget* verbRow : {Edit1, edtV1, edtV2, edtV3, edtV4})
        if (focus == verbRow)
            return TLookupField::edtV1;
    return std::nullopt;
}

void TfrmWort::ReadAnswerAloud() {
    const auto row = FocusedRow();
    if (!row)
        return;
    const auto answer = answers_.find(*row);
    if (answer != answers_.end() && !answer->second.empty()) {
        for (const TAnswerPart& part : answer->second)
            Speak(SpeechVoice, part.Text, part.Language);
        return;
    }
    // Nothing looked up, or nothing found that is more than the word: the word itself.
    const QString word = LookupEdit(*row)->text();
    Speak(SpeechVoice, *row == TLookupField::edtV1 ? QStringLiteral("to ") + word : word,
          *row == TLookupField::edtDeu ? TLanguage::German : TLanguage::English);
}

void TfrmWort::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    ApplyOuterSizeWithFrame();
    Guarded(env_.Dialogs(), [this] { FormResize(); });
}

// Framing a mapped window moves it into the frame.
void TfrmWort::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    ApplyOuterSizeWithFrame();
}

QMargins TfrmWort::Frame() const {
    // The offscreen platform makes up a frame that no window manager drew.
    static const bool drawnFrames = QGuiApplication::platformName() != u"offscreen";
    const QWindow* window = windowHandle();
    return drawnFrames && window && window->isVisible() ? window->frameMargins() : QMargins();
}

int TfrmWort::OuterWidth() const {
    const QMargins frame = Frame();
    return width() + frame.left() + frame.right();
}

int TfrmWort::OuterHeight() const {
    const QMargins frame = Frame();
    return height() + frame.top() + frame.bottom();
}

void TfrmWort::SetOuterWidth(int Width) {
    const QMargins frame = Frame();
    resize(Width - frame.left() - frame.right(), height());
    if (frame.isNull())
        outerWithoutFrame_ = size();
}

void TfrmWort::SetOuterHeight(int Height) {
    const QMargins frame = Frame();
    resize(width(), Height - frame.top() - frame.bottom());
    if (frame.isNull())
        outerWithoutFrame_ = size();
}

void TfrmWort::ApplyOuterSizeWithFrame() {
    if (!outerWithoutFrame_ || Frame().isNull())
        return;
    const QSize outer = *std::exchange(outerWithoutFrame_, std::nullopt);
    SetOuterWidth(outer.width());
    SetOuterHeight(outer.height());
}

QLineEdit* TfrmWort::LookupEdit(TLookupField Field) const {
    switch (Field) {
    case TLookupField::edtEng:
        return edtEng;
    case TLookupField::edtDeu:
        return edtDeu;
    case TLookupField::edtV1:
        return edtV1;
    }
    return nullptr;
}

void TfrmWort::LookUp(TLookupField Field, std::uint16_t Key) {
    if (const auto target = FocusMove(Field, Key)) {
        LookupEdit(*target)->setFocus();
        return;
    }
    QLineEdit& edit = *LookupEdit(Field);
    // A letter typed over the completion stands where typing would have put it; the lookup
    // takes the text as typed, without the completion's selected rest.
    const bool overCompletion = std::exchange(typedOver_, nullptr) == &edit;
    const bool typedOver = overCompletion && edit.hasSelectedText();
    const QString text = typedOver ? edit.text().left(edit.selectionStart()) : edit.text();
    const TLookupResult result = LookupKeyUp(Field, text, Key, Abfrage.get());
    const auto* shown = std::get_if<TLookupShown>(&result);
    if (!shown)
        return;
    settled_ = Field;
    if (const auto& completion = shown->Completion) {
        // The same word again is no change a reader should hear of: only the selection moves.
        if (completion->Text != edit.text())
            edit.setText(completion->Text);
        if (completion->SelLength > 0)
            edit.setSelection(completion->SelStart, completion->SelLength);
        else
            edit.setCursorPosition(completion->SelStart);
    } else if (typedOver) {
        edit.setText(text);
    }
    // A letter typed over the completion changes no text a reader would speak: the answer,
    // though the same, is said again after the pause, so that the user hears the word.
    if (overCompletion)
        lastAnswer_.clear();
    if (const auto* entries = std::get_if<QStringList>(&shown->Results)) {
        (Field == TLookupField::edtEng ? mmoEng : mmoDeu)->SetEntries(*entries);
    } else if (const auto* forms = std::get_if<TVerbForms>(&shown->Results)) {
        edtV2->setText(forms->SimplePast);
        edtV3->setText(forms->PastParticiple);
        edtV4->setText(forms->German);
    }
    answers_[Field] = AnswerParts(Field, edit.text(), *shown);
    if (shown->Error)
        env_.Dialogs().ShowMessage(LookupErrorText(*shown->Error));
}

void TfrmWort::edtEngKeyUp(std::uint16_t Key, TShiftState) {
    LookUp(TLookupField::edtEng, Key);
}

// Wired to edtDeu, Edit1, edtV2, edtV3 and edtV4 alike.
void TfrmWort::edtDeuKeyUp(std::uint16_t Key, TShiftState) {
    LookUp(TLookupField::edtDeu, Key);
}

void TfrmWort::edtV1KeyUp(std::uint16_t Key, TShiftState) {
    LookUp(TLookupField::edtV1, Key);
}

void TfrmWort::mmoEngEnter(QObject* Sender) {
    auto* memo = qobject_cast<QPlainTextEdit*>(Sender);
    if (!memo)
        return;
    QTextCursor cursor = memo->textCursor();
    cursor.movePosition(QTextCursor::Start);
    memo->setTextCursor(cursor);
}

void TfrmWort::FormResize() {
    const QSize window(OuterWidth(), OuterHeight());
    const TLayout mode = BigSizeActive_ ? TLayout::Large : TLayout::Small;
    for (const layout::TLayoutRow& row : layout::kLayoutTable) {
        QWidget& control = Control(*this, row.control);
        control.setGeometry(layout::Fitted(row.control, mode, control.geometry(), window, Zoom_));
    }
}

void TfrmWort::ToggleBigSize() {
    const TLayout from = BigSizeActive_ ? TLayout::Large : TLayout::Small;
    const TLayout to = BigSizeActive_ ? TLayout::Small : TLayout::Large;
    Speak(SpeechVoice, to == TLayout::Small ? QStringLiteral("Smaller Size set")
                                            : QStringLiteral("Bigger Size set"));
    const int fromZoom = layout::ZoomIn(from, Zoom_);
    // Menus, boxes and the other windows follow the layout, also when the flag cannot be stored.
    // First, since a change of the colour scheme's style sheet would put back the fonts that
    // the controls had before.
    ApplyLook(LookOf(to == TLayout::Large));
    for (const layout::TLayoutRow& row : layout::kLayoutTable) {
        QWidget& control = Control(*this, row.control);
        SetControlFont(control, layout::FontOf(row, to, Zoom_));
        control.setGeometry(layoutSwitch_.Place(row, to, control.geometry(), fromZoom, Zoom_));
    }
    const QSize window = layout::WindowSize(to, Zoom_);
    SetOuterWidth(window.width());
    SetOuterHeight(window.height());
    BigSizeActive_ = !BigSizeActive_;
    {
        const TFolderLock lock(env_.Files().Folder());
        TIniFile file(env_.Files().SettingsFile());
        settings::SaveBigSize(file, BigSizeActive_);
    }
    FormResize();
}

TLook TfrmWort::Look() const {
    return LookOf(BigSizeActive_);
}

TLook TfrmWort::LookOf(bool large) const {
    if (!large)
        return {layout::kSmallEditFont, double(layout::kSmallEditFont) / kBigEditFont, Scheme_};
    return {layout::Zoomed(kBigEditFont, Zoom_), Zoom_ / 100.0, Scheme_};
}

void TfrmWort::ApplyZoom(int Zoom) {
    const int fromZoom = std::exchange(Zoom_, Zoom);
    ApplyLook(Look());
    for (const layout::TLayoutRow& row : layout::kLayoutTable) {
        QWidget& control = Control(*this, row.control);
        SetControlFont(control, layout::FontOf(row, TLayout::Large, Zoom_));
        control.setGeometry(layoutSwitch_.Rezoom(row, control.geometry(), fromZoom, Zoom_));
    }
    const QSize window = layout::WindowSize(TLayout::Large, Zoom_);
    SetOuterWidth(window.width());
    SetOuterHeight(window.height());
}

void TfrmWort::SetZoom(int Zoom) {
    if (!BigSizeActive_) {
        Speak(SpeechVoice, QStringLiteral("Zoom nur in großer Schrift"));
        return;
    }
    const int zoom = layout::ValidZoom(Zoom);
    Speak(SpeechVoice, QStringLiteral("Zoom %1 Prozent").arg(zoom));
    if (zoom != Zoom_)
        ApplyZoom(zoom);
    TIniFile file(env_.Files().SettingsFile());
    settings::SaveZoom(file, zoom);
    FormResize();
}

void TfrmWort::ToggleContrast() {
    Scheme_ = Scheme_ == TScheme::Normal ? TScheme::HighContrast : TScheme::Normal;
    Speak(SpeechVoice, Scheme_ == TScheme::HighContrast ? QStringLiteral("Hoher Kontrast an")
                                                        : QStringLiteral("Hoher Kontrast aus"));
    ApplyLook(Look());
    TIniFile file(env_.Files().SettingsFile());
    settings::SaveHighContrast(file, Scheme_ == TScheme::HighContrast);
}

void TfrmWort::FormKeyDown(std::uint16_t Key, TShiftState Shift) {
    const auto command = MainCommandOf(Key, Shift);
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
    }
}

void TfrmWort::ReadVerbAloud() {
    Speak(SpeechVoice, QStringLiteral("to ") + edtV1->text());
    Wait100ms();
    Speak(SpeechVoice, edtV2->text());
    Wait100ms();
    Speak(SpeechVoice, edtV3->text());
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

namespace {

const QString kClosing = QStringLiteral(". Anwendung wird geschloßen");

// A directory of that name is no file.
bool FileExists(const QString& name) {
    return QFileInfo(name).isFile();
}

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

// Passes every box on and notes whether the application was asked to end meanwhile: after the
// second wrong password the dictionary has said all there is to say.
class TerminateWatch final : public IDialogs {
public:
    explicit TerminateWatch(IDialogs& inner) : inner_(inner) {}
    bool Requested() const { return requested_; }

    void ShowMessage(const QString& text) override { inner_.ShowMessage(text); }
    QString InputPassword(const QString& caption, const QString& prompt) override {
        return inner_.InputPassword(caption, prompt);
    }
    void ReportError(const QString& text) override { inner_.ReportError(text); }
    void Beep() override { inner_.Beep(); }
    void RequestTerminate() override {
        requested_ = true;
        inner_.RequestTerminate();
    }

private:
    IDialogs& inner_;
    bool requested_ = false;
};

void StopStartup(IDialogs& dialogs, const QString& message) {
    dialogs.ShowMessage(message);
    dialogs.RequestTerminate();
}

// The system dictionary is built from a package's word list; when that was missing or refused
// at installation, the user is told which package to install.
QString MissingSystemDictionaryHint(const QString& fileName) {
    if (QFileInfo(fileName).absoluteFilePath() != SystemDictionary())
        return {};
    return QStringLiteral(". Das Wörterbuch des Systems wird aus der Wortliste des Pakets "
                          "trans-de-en gebaut; installieren Sie es (apt-get install --reinstall "
                          "trans-de-en)");
}

QString ConnectionError(const QString& what, const Exception& error) {
    return what + error.ClassName() + QStringLiteral("  ") + error.Message();
}

} // namespace

void TfrmWort::FormCreate() {
    // The two data files by their bare names, where the user started the program; the key that
    // deciphers the passwords beside settings.ini, where it is read.
    const std::pair<QString, QString> required[] = {
        {env_.Files().PasswordStoreFile(), QStringLiteral("intern.data")},
        {QStringLiteral("settings.ini"), QStringLiteral("settings.ini")},
        {env_.Files().CipherKeyFile(), QStringLiteral("cipher.key")},
    };
    for (const auto& [path, shown] : required) {
        if (!FileExists(path)) {
            StopStartup(env_.Dialogs(),
                        QStringLiteral("Datei nicht gefunden: ") + shown + kClosing);
            return;
        }
    }

    edtEng->clear();
    edtDeu->clear();
    mmoEng->clear();
    mmoDeu->clear();
    edtV1->clear();
    edtV2->clear();
    edtV3->clear();
    edtV4->clear();
    answers_.clear();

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
    const QString backend = stored.Backend();
    if (!stored.bigSize)
        ToggleBigSize();
    ReadLookSettings(stored);

    // Read at once, the store held with no sharing and the folder locked against a save
    // meanwhile, and both released before anything waits: a box, a password prompt, a database
    // server or the voice. Another start waits for that lock before it asks for this window.
    QByteArray accessPassword;
    QByteArray mysqlPassword;
    {
        const TFolderLock lock(env_.Files().Folder());
        TPasswordStore store = TPasswordStore::OpenRead(env_.Files().PasswordStoreFile());
        const QString key = env_.Files().CipherKeyFile();
        accessPassword = ReadStoredPassword(store, TBackend::Access, key);
        mysqlPassword = ReadStoredPassword(store, TBackend::MySQL, key);
        store.Close();
    }
    if (backend == u"ACCESS") {
        const QString& fileName = stored.accessDatabase;
        if (!FileExists(fileName)) {
            StopStartup(env_.Dialogs(), QStringLiteral("Datenbank nicht gefunden: ") + fileName +
                                            MissingSystemDictionaryHint(fileName) + kClosing);
            return;
        }
        const QString password = DecodeWin1252(accessPassword);
        TerminateWatch watch(env_.Dialogs());
        try {
            Abfrage = TSQLAbfrage::CreateAccess(password, fileName, watch);
        } catch (const Exception& error) {
            if (!watch.Requested()) {
                env_.Dialogs().ShowMessage(ConnectionError(
                    QStringLiteral("Fehler beim Herstellen einer Verbindung zur Datenbank: "),
                    error));
            }
            return;
        }
    } else if (backend == u"MYSQL") {
        const QString password = DecodeWin1252(mysqlPassword);
        try {
            Abfrage = TSQLAbfrage::CreateMySQL(stored.mysqlUser, password, stored.mysqlDatabase,
                                               stored.mysqlHost);
        } catch (const Exception& error) {
            env_.Dialogs().ShowMessage(ConnectionError(
                QStringLiteral("Fehler beim Herstellen einer Verbindung zum Server: "), error));
            return;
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
}

// The scheme and the zoom, keys that older settings files lack: without them the program looks
// as it always did, unless the desktop asks for high contrast.
void TfrmWort::ReadLookSettings(const settings::TStartupSettings& stored) {
    const std::optional<bool> high = stored.HighContrast();
    Scheme_ = high.value_or(DesktopAsksForHighContrast()) ? TScheme::HighContrast : TScheme::Normal;
    int zoom = layout::kZoomMin;
    try {
        zoom = layout::ValidZoom(stored.Zoom());
    } catch (const EConvertError& error) {
        // A zoom is no reason to stop the start: the report says what is wrong, 100% stands.
        env_.Dialogs().ReportError(error.Message());
    }
    if (BigSizeActive_ && zoom != Zoom_)
        ApplyZoom(zoom);
    Zoom_ = zoom;
    ApplyLook(Look());
}

void TfrmWort::FormDestroy() {
    Abfrage.reset();
    const TFolderLock lock(env_.Files().Folder());
    TIniFile file(env_.Files().SettingsFile());
    // A window left off the screen is stored where the next start can be found.
    const QPoint placed =
        PlacedOnScreens(QRect(pos(), QSize(OuterWidth(), OuterHeight()))).topLeft();
    settings::SaveGeometry(file, OuterWidth(), OuterHeight(), placed.y(), placed.x());
}

} // namespace tarvesk
