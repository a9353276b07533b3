#include "U_Set.h"

#include "core/FolderLock.h"
#include "core/IntConv.h"
#include "gui/Accessibility.h"
#include "gui/Appearance.h"
#include "gui/Application.h"
#include "gui/Dialogs.h"
#include "gui/Windows.h"
#include "help/U_Set_Shortcuts.h"
#include "settings/IniFile.h"
#include "settings/PasswordStore.h"
#include "settings/Settings.h"

#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QValidator>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace tarvesk {

TfrmSet* frmSet = nullptr;

namespace {

// The designed client area and type.
constexpr int kClientWidth = 756;
// Below the designed 454: the German voice, "Antwort vorlesen" and "Verlauf speichern".
constexpr int kClientHeight = 609;
constexpr int kCharHeight = 33;
constexpr int kListItemHeight = 40;

class TListItemHeight final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The designed height, growing with the window's scale.
        const int height =
            static_cast<int>(std::lround(kListItemHeight * CurrentLook().windowScale));
        return {QStyledItemDelegate::sizeHint(option, index).width(), height};
    }
};

// Takes in a list's editable text only what begins one of its entries, in any letter case: the
// list is for choosing, and a save with another text would leave the next start without a
// dictionary.
class TEntriesOnly final : public QValidator {
public:
    explicit TEntriesOnly(QComboBox& list) : QValidator(&list), list_(list) {}
    State validate(QString& input, int&) const override {
        State state = Invalid;
        for (int i = 0; i < list_.count(); ++i) {
            const QString entry = list_.itemText(i);
            if (entry.compare(input, Qt::CaseInsensitive) == 0)
                return Acceptable;
            if (entry.startsWith(input, Qt::CaseInsensitive))
                state = Intermediate;
        }
        return state;
    }

private:
    QComboBox& list_;
};

// The window's keys in one table: each menu item with its Ctrl key, the Alt letter that does
// the same without the menu, and what both do: run a command, or move to a control. An item of
// the submenu also shows the shortcut list first, as the submenu's own item does. The item names
// are the window's given ones, kept as they are: from itmtabsql on they no longer say their
// target (itmtabsql moves to edtHost, itmhost to edtFile, itmpwacc to cmbTyp), which is no
// mistake.
enum class TMenuPlace { MenuBar, Submenu, SubmenuItem };

struct TKeyRow {
    QAction* TfrmSet::*item;
    const char* name;
    TMenuPlace place;
    Qt::Key ctrl;
    char alt;
    void (TfrmSet::*command)();   // for the items that run a command
    QWidget* (*target)(TfrmSet&); // for the items that move to a control
};

template <auto Member> QWidget* Target(TfrmSet& form) {
    return form.*Member;
}

// In the order of the menu.
const TKeyRow kKeys[] = {
    {&TfrmSet::itmShort2, "itmShort2", TMenuPlace::Submenu, Qt::Key_F1, 'C',
     &TfrmSet::itmShort2Click, nullptr},
    {&TfrmSet::itmuser, "itmuser", TMenuPlace::SubmenuItem, Qt::Key_F2, 'U', nullptr,
     Target<&TfrmSet::edtUser>},
    {&TfrmSet::itmpwsql, "itmpwsql", TMenuPlace::SubmenuItem, Qt::Key_F3, 'P', nullptr,
     Target<&TfrmSet::edtPWSQL>},
    {&TfrmSet::itmdb, "itmdb", TMenuPlace::SubmenuItem, Qt::Key_F4, 'B', nullptr,
     Target<&TfrmSet::edtDB>},
    {&TfrmSet::itmtabsql, "itmtabsql", TMenuPlace::SubmenuItem, Qt::Key_F5, 'H', nullptr,
     Target<&TfrmSet::edtHost>},
    {&TfrmSet::itmhost, "itmhost", TMenuPlace::SubmenuItem, Qt::Key_F6, 'D', nullptr,
     Target<&TfrmSet::edtFile>},
    {&TfrmSet::itmfile, "itmfile", TMenuPlace::SubmenuItem, Qt::Key_F7, 'W', nullptr,
     Target<&TfrmSet::edtPWACCESS>},
    {&TfrmSet::itmpwacc, "itmpwacc", TMenuPlace::SubmenuItem, Qt::Key_F8, 'T', nullptr,
     Target<&TfrmSet::cmbTyp>},
    {&TfrmSet::itmtabacc, "itmtabacc", TMenuPlace::SubmenuItem, Qt::Key_F9, 'M', nullptr,
     Target<&TfrmSet::cmbVoice>},
    {&TfrmSet::itmDatabasetype, "itmDatabasetype", TMenuPlace::SubmenuItem, Qt::Key_F10, 'E',
     nullptr, Target<&TfrmSet::edtSpeed>},
    {&TfrmSet::itmsave, "itmsave", TMenuPlace::MenuBar, Qt::Key_S, 'I', &TfrmSet::itmsaveClick,
     nullptr},
};

// The entry the list's text names, found without regard to letter case as Windows lists do;
// -1 when the text names none.
int SelectedEntry(const QComboBox& list) {
    const QString text = list.currentText();
    const int current = list.currentIndex();
    if (current >= 0 && list.itemText(current) == text)
        return current;
    return list.findText(text, Qt::MatchFixedString);
}

// The first of the voices that equals the text without regard to letter case; -1 for none.
int EntryNamed(const QStringList& voices, const QString& text) {
    const auto match = std::find_if(voices.begin(), voices.end(), [&](const QString& voice) {
        return voice.compare(text, Qt::CaseInsensitive) == 0;
    });
    return match == voices.end() ? -1 : static_cast<int>(match - voices.begin());
}

// What a voice list is for, as its description tells a screen reader.
QString VoiceListDescription(bool german) {
    return german ? QStringLiteral("Stimme für deutsche Wörter, Alt+S")
                  : QStringLiteral("Englische Stimme, Alt+M");
}

QString SelectedEntryText(const QComboBox& list) {
    const int entry = SelectedEntry(list);
    return entry < 0 ? QString() : list.itemText(entry);
}

// The window in one column, for a screen without room for two: the groups one below the other,
// each under its heading, every caption before its field.
TArrangement OneColumn(const TfrmSet& form) {
    constexpr int caption = 20;
    constexpr int field = 280;
    // A field's top and its caption's, three pixels lower, as in the design.
    auto row = [](QWidget* label, QWidget* control, int top) {
        return std::vector<std::pair<QWidget*, QRect>>{
            {label, QRect(QPoint(caption, top + 3), label->size())},
            {control, QRect(QPoint(field, top), control->size())}};
    };
    std::vector<std::pair<QWidget*, QRect>> places = {
        {form.Label6, QRect(QPoint(caption, 8), form.Label6->size())},
        {form.cmbTyp, QRect(QPoint(field, 8), form.cmbTyp->size())},
        {form.Label2, QRect(QPoint(caption, 64), form.Label2->size())},
        {form.Label7, QRect(QPoint(caption, 346), form.Label7->size())},
        {form.Label12, QRect(QPoint(caption, 520), form.Label12->size())},
        {form.chkReadAnswer, QRect(QPoint(caption, 757), form.chkReadAnswer->size())},
        {form.chkKeepHistory, QRect(QPoint(caption, 821), form.chkKeepHistory->size())},
        {form.Button2, QRect(QPoint(caption, 885), form.Button2->size())},
        {form.Button1, QRect(QPoint(220, 885), form.Button1->size())},
    };
    for (const auto& one :
         {row(form.Label8, form.edtUser, 107), row(form.Label1, form.edtPWSQL, 171),
          row(form.Label3, form.edtDB, 235), row(form.Label5, form.edtHost, 289),
          row(form.Label9, form.edtFile, 392), row(form.Label10, form.edtPWACCESS, 456),
          row(form.Label4, form.cmbVoice, 566), row(form.Label13, form.cmbGermanVoice, 630),
          row(form.Label11, form.edtSpeed, 694)})
        places.insert(places.end(), one.begin(), one.end());
    return {QSize(500, 940), std::move(places)};
}

} // namespace

TfrmSet::TfrmSet(const TEnvironment& environment, TSpeechVoice& voice, QWidget* parent)
    : QMainWindow(parent), env_(environment), voice_(voice) {
    RegisterTahoma();
    setObjectName(QStringLiteral("frmSet"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    // Closing only hides it; the main window alone ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(QFont(QStringLiteral("Tahoma")));
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    BuildControls();
    BuildMenu();
    DescribeForAssistiveTechnology();
    WireEvents();
    resize(kClientWidth, kClientHeight + MainMenu1->sizeHint().height());
    // Scaled with the program's text size from here on, fonts and geometry together.
    KeepDesign(*this, {OneColumn(*this)});
}

TfrmSet::~TfrmSet() = default;

void TfrmSet::BuildControls() {
    // The controls stand in a view that scrolls where the screen has no room for all of them.
    auto* view = new QScrollArea(this);
    view->setObjectName(QStringLiteral("view"));
    view->setFrameShape(QFrame::NoFrame);
    view->setFocusPolicy(Qt::NoFocus);
    QFont type(QStringLiteral("Tahoma"));
    type.setPixelSize(kCharHeight);
    view->setFont(type);
    setCentralWidget(view);
    auto* client = new QWidget;
    client->setObjectName(QStringLiteral("client"));
    client->resize(kClientWidth, kClientHeight);
    // Before the captions size themselves to their text, in the view's type.
    view->setWidget(client);

    auto label = [client](const char* name, const QPoint& place, const char* caption) {
        auto* l = new QLabel(client);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::RichText);
        l->setText(CaptionHtml(QString::fromLatin1(caption)));
        // The designed width fits the designed font only; a label sizes itself to its text.
        l->move(place);
        l->adjustSize();
        return l;
    };
    Label6 = label("Label6", {174, 8}, "Datenbank&typ");
    Label2 = label("Label2", {120, 64}, "MySQL");
    Label8 = label("Label8", {20, 110}, "&User");
    Label1 = label("Label1", {20, 174}, "&Passwort");
    Label3 = label("Label3", {20, 238}, "Daten&bank");
    Label5 = label("Label5", {20, 292}, "&Host");
    Label7 = label("Label7", {519, 64}, "Access");
    Label9 = label("Label9", {411, 110}, "&Datei");
    Label10 = label("Label10", {411, 174}, "Pass&wort");
    Label4 = label("Label4", {411, 292}, "Stim&me");
    Label11 = label("Label11", {411, 356}, "Sp&eed");
    Label12 = label("Label12", {463, 238}, "Sprachausgabe");
    Label13 = label("Label13", {280, 420}, "Deut&sche Stimme");

    auto list = [client](const char* name, const QRect& place) {
        auto* c = new QComboBox(client);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        // Enter saves or does nothing; it never adds the typed text as an entry.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setItemDelegate(new TListItemHeight(c));
        c->setGeometry(place);
        return c;
    };
    auto edit = [client](const char* name, const QRect& place) {
        auto* e = new QLineEdit(client);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(place);
        return e;
    };
    auto password = [&edit](const char* name, const QRect& place) {
        QLineEdit* e = edit(name, place);
        // Each character shows as "#": the program's style says so for every password field.
        e->setEchoMode(QLineEdit::Password);
        return e;
    };
    auto button = [client](const char* name, const QRect& place, const char* caption) {
        auto* b = new QPushButton(QString::fromLatin1(caption), client);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(place);
        // Enter on the focused button presses it, as Space does.
        b->setAutoDefault(true);
        return b;
    };
    cmbTyp = list("cmbTyp", {379, 8, 134, 48});
    cmbTyp->addItems({QStringLiteral("Access"), QStringLiteral("MySQL")});
    cmbTyp->setValidator(new TEntriesOnly(*cmbTyp));
    edtUser = edit("edtUser", {180, 107, 193, 48});
    edtPWSQL = password("edtPWSQL", {180, 171, 193, 48});
    edtDB = edit("edtDB", {180, 235, 193, 48});
    edtHost = edit("edtHost", {180, 289, 193, 48});
    edtFile = edit("edtFile", {551, 107, 193, 48});
    edtPWACCESS = password("edtPWACCESS", {551, 171, 193, 48});
    cmbVoice = list("cmbVoice", {551, 289, 197, 48});
    cmbGermanVoice = list("cmbGermanVoice", {551, 417, 197, 48});
    edtSpeed = edit("edtSpeed", {551, 353, 193, 48});
    // No access letter in its own text: Alt+L moves the focus to it, as the labels' letters
    // do, and never ticks it unasked.
    chkReadAnswer = new QCheckBox(QStringLiteral("Antwort vorlesen"), client);
    chkReadAnswer->setObjectName(QStringLiteral("chkReadAnswer"));
    chkReadAnswer->setGeometry(280, 481, 468, 48);
    // Alt+V, as Alt+L for the one above.
    chkKeepHistory = new QCheckBox(QStringLiteral("Verlauf speichern"), client);
    chkKeepHistory->setObjectName(QStringLiteral("chkKeepHistory"));
    chkKeepHistory->setGeometry(280, 545, 468, 48);
    Button2 = button("Button2", {20, 353, 153, 47}, "Shortcuts");
    Button1 = button("Button1", {220, 353, 153, 47}, "Speichern");

    QWidget* const order[] = {cmbTyp,        edtUser,        edtPWSQL, edtDB,          edtHost,
                              edtFile,       edtPWACCESS,    cmbVoice, cmbGermanVoice, edtSpeed,
                              chkReadAnswer, chkKeepHistory, Button2,  Button1};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

void TfrmSet::BuildMenu() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);
    KeepAltFromTheMenuBar(*MainMenu1);
    QMenu* submenu = nullptr;
    for (const TKeyRow& row : kKeys) {
        QAction* item = nullptr;
        switch (row.place) {
        case TMenuPlace::Submenu:
            submenu = new QMenu(MainMenu1);
            item = MainMenu1->addMenu(submenu);
            break;
        case TMenuPlace::SubmenuItem:
            item = submenu->addAction(QString());
            break;
        case TMenuPlace::MenuBar:
            item = MainMenu1->addAction(QString());
            break;
        }
        item->setObjectName(QString::fromLatin1(row.name));
        item->setShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier, row.ctrl)));
        this->*row.item = item;
    }
}

// The labels are bound to no control, so each control carries its own name for a screen reader.
void TfrmSet::DescribeForAssistiveTechnology() {
    struct Description {
        QWidget* control;
        const char16_t* name;
        const char16_t* description;
    };
    const Description descriptions[] = {
        {this, u"Einstellungen", u"Datenbank, Passwörter und Sprachausgabe"},
        {edtUser, u"MySQL User", u"Alt+U"},
        {edtPWSQL, u"MySQL Passwort", u"Alt+P"},
        {edtDB, u"MySQL Datenbank", u"Alt+B"},
        {edtHost, u"MySQL Host", u"Alt+H"},
        {edtFile, u"Access Datei", u"Alt+D"},
        {edtPWACCESS, u"Access Passwort", u"Alt+W"},
        {edtSpeed, u"Sprechgeschwindigkeit", u"Von -10 bis 10, Alt+E"},
        {Button2, u"Shortcuts", u"Liste der Tastenkürzel zeigen, Alt+C"},
        {Button1, u"Speichern", u"Einstellungen speichern, Alt+I oder Strg+S"},
    };
    for (const auto& d : descriptions) {
        d.control->setAccessibleName(QString::fromUtf16(d.name));
        d.control->setAccessibleDescription(QString::fromUtf16(d.description));
    }
    // Qt would name the lists by their values and the menu items not at all.
    SetAccessibleList(*cmbTyp, QStringLiteral("Datenbanktyp"),
                      QStringLiteral("Access oder MySQL, Alt+T"));
    const QString noVoice = QStringLiteral("keine Stimme gewählt");
    SetAccessibleList(*cmbVoice, QStringLiteral("Stimme der Sprachausgabe"),
                      VoiceListDescription(false), noVoice);
    SetAccessibleList(*cmbGermanVoice, QStringLiteral("Deutsche Stimme"),
                      VoiceListDescription(true), noVoice);
    chkReadAnswer->setAccessibleName(QStringLiteral("Antwort vorlesen"));
    chkReadAnswer->setAccessibleDescription(
        QStringLiteral("Die eigene Stimme liest jede Antwort vor, Alt+L"));
    chkKeepHistory->setAccessibleName(QStringLiteral("Verlauf speichern"));
    chkKeepHistory->setAccessibleDescription(
        QStringLiteral("Die nachgeschlagenen Wörter bleiben über das Programmende hinaus, Alt+V"));
    SetAccessibleItem(*itmShort2, QStringLiteral("Shortcuts"),
                      QStringLiteral("Liste der Tastenkürzel zeigen"));
    SetAccessibleItem(*itmsave, QStringLiteral("Speichern"),
                      QStringLiteral("Einstellungen speichern"));
}

void TfrmSet::WireEvents() {
    // This window's menu keys are taken before any other window's application-wide shortcuts
    // can claim them, so Ctrl+S here is this window's save.
    new KeyPreview(
        *this, env_.Dialogs(),
        [this](std::uint16_t key, TShiftState shift) {
            if (QAction* item = MenuItemFor(key, shift))
                item->trigger();
            else
                FormKeyDown(key, shift);
        },
        [this](std::uint16_t key, TShiftState shift) {
            return MenuItemFor(key, shift) != nullptr;
        });
    QWidget* const typedInto[] = {cmbTyp,  edtUser,     edtPWSQL, edtDB,          edtHost,
                                  edtFile, edtPWACCESS, cmbVoice, cmbGermanVoice, edtSpeed};
    for (QWidget* control : typedInto)
        control->installEventFilter(this);

    auto guarded = [this](auto* sender, auto signal, auto work) {
        connect(
            sender, signal, this, [this, work] { Guarded(env_.Dialogs(), work); });
    };
    guarded(
        Button1, &QPushButton::clicked, [this] { Button1Click(); });
    guarded(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    for (const TKeyRow& row : kKeys) {
        guarded(
            this->*row.item, &QAction::triggered,
            [this, &row] {
                if (row.command) {
                    (this->*row.command)();
                    return;
                }
                itmShort2Click();
                FocusControl(row.target(*this));
            });
    }
}

QAction* TfrmSet::MenuItemFor(std::uint16_t Key, TShiftState Shift) const {
    if (Shift != TShiftState(ShiftFlag::Ctrl))
        return nullptr;
    for (const TKeyRow& row : kKeys) {
        QAction* item = this->*row.item;
        const QKeyCombination keys = item->shortcut()[0];
        if (keys.keyboardModifiers() == Qt::ControlModifier && VirtualKey(keys.key()) == Key)
            return item;
    }
    return nullptr;
}

void TfrmSet::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A spontaneous show is the window system restoring a minimised window, not a showing.
    if (!event->spontaneous())
        Guarded(env_.Dialogs(), [this] { FormShow(); });
}

bool TfrmSet::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    const auto& key = static_cast<const QKeyEvent&>(*event);
    const TShiftState shift = ShiftStateOf(key);
    // Enter in a voice list chooses the voice; it does not save.
    if (watched != cmbVoice && watched != cmbGermanVoice)
        Guarded(env_.Dialogs(), [&] { edtUserKeyDown(watched, VirtualKey(key), shift); });
    return false;
}

void TfrmSet::FocusControl(QWidget* control) {
    // A jump right after showing the shortcut list makes this window the active one again. The
    // list's activation may still be on its way, so this window asks for it in any case.
    raise();
    activateWindow();
    control->setFocus(Qt::ShortcutFocusReason);
}

void TfrmSet::FormShow() {
    move(0, y());
    // A move to where the window already is tells the window system nothing, and on the first
    // showing it would then place the window itself.
    if (QWindow* window = windowHandle())
        window->setFramePosition(QPoint(0, window->framePosition().y()));
    const TIniFile ini(env_.Files().SettingsFile());
    const settings::TWindowSettings shown = settings::LoadForWindow(ini);
    cmbTyp->setCurrentIndex(shown.Access() ? 0 : 1);
    edtFile->setText(shown.accessDatabase);
    const settings::TPasswords passwords = settings::PasswordsToShow(ini, env_.Files());
    edtPWACCESS->setText(passwords.access);
    edtDB->setText(shown.mysqlDatabase);
    edtUser->setText(shown.mysqlUser);
    edtPWSQL->setText(passwords.mysql);
    edtHost->setText(shown.mysqlHost);
    edtSpeed->setText(shown.rate);
    chkReadAnswer->setChecked(shown.readAnswer);
    chkKeepHistory->setChecked(shown.keepHistory);

    // Without a voice the lists keep their entries, but none stays selected.
    cmbVoice->setCurrentIndex(-1);
    cmbGermanVoice->setCurrentIndex(-1);
    storedVoice_ = shown.voice;
    storedGermanVoice_ = shown.germanVoice;
    const int showing = ++showing_;
    // The speech service may take seconds to list its voices, or hang: the window is there at
    // once, and the lists are filled when the voices come.
    keepStoredVoices_ = voice_.RunsAside();
    if (keepStoredVoices_)
        ShowVoiceStatus(QStringLiteral("Stimmen werden geladen …"));
    ListVoices(
        voice_, this,
        [this, showing](const QStringList& voices) {
            if (showing == showing_)
                FillVoiceLists(voices);
        },
        [this, showing](const QString& reason) {
            if (showing == showing_)
                ShowVoiceStatus(QStringLiteral("Keine Stimmen: ") + reason);
        });
}

void TfrmSet::FillVoiceLists(const QStringList& voices) {
    keepStoredVoices_ = false;
    ShowVoiceStatus(QString());
    // What was typed into a list while it waited for its voices counts as chosen.
    const QString voice =
        cmbVoice->currentText().isEmpty() ? storedVoice_ : cmbVoice->currentText();
    const QString germanVoice = cmbGermanVoice->currentText().isEmpty()
                                    ? storedGermanVoice_
                                    : cmbGermanVoice->currentText();
    cmbVoice->clear();
    cmbVoice->clearEditText();
    cmbVoice->addItems(voices);
    cmbVoice->setCurrentIndex(EntryNamed(voices, voice));

    cmbGermanVoice->clear();
    cmbGermanVoice->clearEditText();
    cmbGermanVoice->addItems(voices);
    // Older files have no German voice: the engine's first German one is offered.
    cmbGermanVoice->setCurrentIndex(germanVoice.isEmpty() ? FirstGermanVoice(voices)
                                                          : EntryNamed(voices, germanVoice));
}

void TfrmSet::ShowVoiceStatus(const QString& status) {
    for (const bool german : {false, true}) {
        QComboBox* list = german ? cmbGermanVoice : cmbVoice;
        if (QLineEdit* text = list->lineEdit())
            text->setPlaceholderText(status);
        list->setToolTip(status);
        // A screen reader reads the description with the list's name when the list is focused.
        const QString description =
            status.isEmpty() ? VoiceListDescription(german)
                             : VoiceListDescription(german) + QStringLiteral(". ") + status;
        list->setAccessibleDescription(description);
        if (QLineEdit* text = list->lineEdit())
            text->setAccessibleDescription(description);
    }
}

void TfrmSet::Button1Click() {
    const QString voice = keepStoredVoices_ ? storedVoice_ : SelectedEntryText(*cmbVoice);
    const QString germanVoice =
        keepStoredVoices_ ? storedGermanVoice_ : SelectedEntryText(*cmbGermanVoice);
    const settings::TWindowSave values{SelectedEntryText(*cmbTyp),
                                       edtFile->text(),
                                       edtPWACCESS->text(),
                                       edtDB->text(),
                                       edtUser->text(),
                                       edtPWSQL->text(),
                                       edtHost->text(),
                                       voice,
                                       germanVoice,
                                       chkReadAnswer->isChecked(),
                                       chkKeepHistory->isChecked()};
    // Each save holds the folder's lock for its writes alone: the voices are found without it,
    // since listing them may take longer than another start waits for the lock. A read-only
    // installation keeps the voice's changes for the run.
    if (env_.MayStore()) {
        settings::SaveFromWindow(values, env_.Files());
        // Not to be kept: what was kept goes as well.
        if (!values.keepHistory) {
            const TFolderLock lock(env_.Files().Folder());
            QFile::remove(env_.Files().HistoryFile());
        }
    }

    const std::int32_t rate = StrToInt(edtSpeed->text());
    SetRate(voice_, rate);
    if (!env_.ReadOnly())
        settings::SaveSpeechRate(env_.Files(), rate);
    SelectVoice(voice_, voice);
    SelectGermanVoice(voice_, germanVoice);
}

void TfrmSet::Button2Click() {
    ShowWindow(frmSetShort);
}

void TfrmSet::edtUserKeyDown(QObject* /*Sender*/, std::uint16_t Key, TShiftState /*Shift*/) {
    if (Key == vk::Return)
        Button1Click();
}

void TfrmSet::FormKeyDown(std::uint16_t Key, TShiftState Shift) {
    if (Shift != TShiftState(ShiftFlag::Alt))
        return;
    for (const TKeyRow& row : kKeys) {
        if ((Key & 0xFF) != static_cast<unsigned char>(row.alt))
            continue;
        if (row.command)
            (this->*row.command)();
        else
            FocusControl(row.target(*this));
        return;
    }
    // The controls that have no menu item.
    if ((Key & 0xFF) == 'S')
        FocusControl(cmbGermanVoice);
    else if ((Key & 0xFF) == 'L')
        FocusControl(chkReadAnswer);
    else if ((Key & 0xFF) == 'V')
        FocusControl(chkKeepHistory);
}

void TfrmSet::itmShort2Click() {
    Button2Click();
}

void TfrmSet::itmsaveClick() {
    Button1Click();
}

} // namespace tarvesk
