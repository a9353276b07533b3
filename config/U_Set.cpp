#include "U_Set.h"

#include "IniFile.h"
#include "IniText.h"
#include "PasswordStore.h"
#include "core/IntConv.h"
#include "core/Win1252.h"
#include "gui/Accessibility.h"
#include "gui/Appearance.h"
#include "gui/Application.h"
#include "gui/Dialogs.h"
#include "gui/Windows.h"
#include "help/U_Set_Shortcuts.h"

#include <QKeyEvent>
#include <QMenu>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>

namespace tarvesk {

TfrmSet* frmSet = nullptr;

namespace {

// The designed client area and type.
constexpr int kClientWidth = 756;
constexpr int kClientHeight = 454;
constexpr int kCharHeight = 33;
constexpr int kListItemHeight = 40;

// 31 cipher blocks fill a store record; a 32nd would be cut and no longer decipher.
constexpr qsizetype kMaxPasswordBytes = 248;

// The window's own spellings of the sections and keys.
const QString kDatabase = QStringLiteral("Database");
const QString kAccess = QStringLiteral("access");
const QString kMySQL = QStringLiteral("mysql");
const QString kSpeechRead = QStringLiteral("text-to-speech");
const QString kSpeechWrite = QStringLiteral("Text-To-Speech");
const QString kDatabaseKey = QStringLiteral("database");
const QString kPassword = QStringLiteral("password");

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

// The copies of the stored texts in settings.ini. A stored text may hold any byte, and the file
// loses some (a zero byte, a line end, blanks at either end, enclosing quotes): such a text is
// kept as "hex:" and its bytes in hexadecimal. A stored text is whole cipher blocks, so a raw copy
// is a multiple of 8 bytes long, and the escaped form, 4 plus a multiple of 16, never is.
constexpr char kEscapePrefix[] = "hex:";
constexpr qsizetype kEscapePrefixLength = sizeof kEscapePrefix - 1;

bool SurvivesSettingsFile(const QByteArray& stored) {
    const QString section = QStringLiteral("s");
    const QString key = QStringLiteral("k");
    return ini::FindValue(ini::SetValue({}, section, key, stored), section, key) == stored;
}

QByteArray PasswordCopy(const QByteArray& stored) {
    if (SurvivesSettingsFile(stored))
        return stored;
    return kEscapePrefix + stored.toHex();
}

QByteArray StoredFromCopy(const QByteArray& copy) {
    if (!copy.startsWith(kEscapePrefix))
        return copy;
    const QByteArray digits = copy.sliced(kEscapePrefixLength);
    const bool escaped = !digits.isEmpty() && digits.size() % 16 == 0 &&
                         std::all_of(digits.begin(), digits.end(), [](char c) {
                             return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                         });
    return escaped ? QByteArray::fromHex(digits) : copy;
}

QString ShownPassword(const TIniFile& ini, const QString& section) {
    const QByteArray copy = ini.ReadBytes(section, kPassword, QByteArray());
    return DecodeWin1252(DecodePassword(StoredFromCopy(copy)));
}

struct ShownPasswords {
    QString access;
    QString mysql;
};

// The passwords the connection uses, from the store. The copies in settings.ini stand in only
// when the store cannot be read: they may be older than the store, or damaged by the file.
ShownPasswords PasswordsToShow(const TIniFile& ini) {
    std::optional<TPasswordStore> store;
    try {
        store = TPasswordStore::OpenRead(PasswordStoreFileName());
    } catch (const EFOpenError&) {
        return {ShownPassword(ini, kAccess), ShownPassword(ini, kMySQL)};
    }
    return {DecodeWin1252(ReadStoredPassword(*store, TBackend::Access)),
            DecodeWin1252(ReadStoredPassword(*store, TBackend::MySQL))};
}

// A password as the store keeps it, its Windows-1252 bytes; refused when that would change it.
QByteArray PasswordBytes(const QString& typed, const QString& backend) {
    const qsizetype at = FirstNonWin1252(typed);
    if (at >= 0) {
        const bool pair =
            typed[at].isHighSurrogate() && at + 1 < typed.size() && typed[at + 1].isLowSurrogate();
        throw EPasswordError(QStringLiteral("Das %1-Passwort enthält das Zeichen \"%2\", das es "
                                            "im Zeichensatz Windows-1252 nicht gibt.\n"
                                            "Es wurde nichts gespeichert.")
                                 .arg(backend, typed.mid(at, pair ? 2 : 1)));
    }
    QByteArray bytes = *EncodeWin1252(typed);
    if (bytes.size() > kMaxPasswordBytes)
        throw EPasswordError(QStringLiteral("Das %1-Passwort ist zu lang: es hat %2 Zeichen, "
                                            "gespeichert werden können höchstens %3.\n"
                                            "Es wurde nichts gespeichert.")
                                 .arg(backend)
                                 .arg(bytes.size())
                                 .arg(kMaxPasswordBytes));
    return bytes;
}

struct FieldText {
    const char16_t* label;
    QString text;
};

// Checked before anything is written: a text that settings.ini cannot hold as it stands, such
// as a pasted line end that would start a section of its own, is refused with the field named.
void CheckFieldTexts(std::initializer_list<FieldText> fields) {
    for (const FieldText& f : fields) {
        const QString reason = RefusedValueReason(f.text);
        if (!reason.isEmpty())
            throw EFieldTextError(QStringLiteral("Der Text im Feld %1 kann nicht gespeichert "
                                                 "werden: %2.\nEs wurde nichts gespeichert.")
                                      .arg(QString::fromUtf16(f.label), reason));
    }
}

// The entry the list's text names, found without regard to letter case as Windows lists do;
// -1 when the text names none.
int SelectedEntry(const QComboBox& list) {
    const QString text = list.currentText();
    const int current = list.currentIndex();
    if (current >= 0 && list.itemText(current) == text)
        return current;
    return list.findText(text, Qt::MatchFixedString);
}

QString SelectedEntryText(const QComboBox& list) {
    const int entry = SelectedEntry(list);
    return entry < 0 ? QString() : list.itemText(entry);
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
    KeepDesign(*this);
}

TfrmSet::~TfrmSet() = default;

void TfrmSet::BuildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    QFont type(QStringLiteral("Tahoma"));
    type.setPixelSize(kCharHeight);
    client->setFont(type);
    setCentralWidget(client);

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
    edtUser = edit("edtUser", {180, 107, 193, 48});
    edtPWSQL = password("edtPWSQL", {180, 171, 193, 48});
    edtDB = edit("edtDB", {180, 235, 193, 48});
    edtHost = edit("edtHost", {180, 289, 193, 48});
    edtFile = edit("edtFile", {551, 107, 193, 48});
    edtPWACCESS = password("edtPWACCESS", {551, 171, 193, 48});
    cmbVoice = list("cmbVoice", {551, 289, 197, 48});
    edtSpeed = edit("edtSpeed", {551, 353, 193, 48});
    Button2 = button("Button2", {20, 353, 153, 47}, "Shortcuts");
    Button1 = button("Button1", {220, 353, 153, 47}, "Speichern");

    QWidget* const order[] = {cmbTyp,      edtUser,  edtPWSQL, edtDB,   edtHost, edtFile,
                              edtPWACCESS, cmbVoice, edtSpeed, Button2, Button1};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

void TfrmSet::BuildMenu() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);
    auto shortcut = [](QAction* item, const char* name, Qt::Key key) {
        item->setObjectName(QString::fromLatin1(name));
        item->setShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier, key)));
        return item;
    };
    auto* submenu = new QMenu(MainMenu1);
    itmShort2 = shortcut(MainMenu1->addMenu(submenu), "itmShort2", Qt::Key_F1);
    itmuser = shortcut(submenu->addAction(QString()), "itmuser", Qt::Key_F2);
    itmpwsql = shortcut(submenu->addAction(QString()), "itmpwsql", Qt::Key_F3);
    itmdb = shortcut(submenu->addAction(QString()), "itmdb", Qt::Key_F4);
    itmtabsql = shortcut(submenu->addAction(QString()), "itmtabsql", Qt::Key_F5);
    itmhost = shortcut(submenu->addAction(QString()), "itmhost", Qt::Key_F6);
    itmfile = shortcut(submenu->addAction(QString()), "itmfile", Qt::Key_F7);
    itmpwacc = shortcut(submenu->addAction(QString()), "itmpwacc", Qt::Key_F8);
    itmtabacc = shortcut(submenu->addAction(QString()), "itmtabacc", Qt::Key_F9);
    itmDatabasetype = shortcut(submenu->addAction(QString()), "itmDatabasetype", Qt::Key_F10);
    itmsave = shortcut(MainMenu1->addAction(QString()), "itmsave", Qt::Key_S);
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
    SetAccessibleList(*cmbVoice, QStringLiteral("Stimme der Sprachausgabe"),
                      QStringLiteral("Alt+M"));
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
    QWidget* const typedInto[] = {cmbTyp,  edtUser,     edtPWSQL, edtDB,   edtHost,
                                  edtFile, edtPWACCESS, cmbVoice, edtSpeed};
    for (QWidget* control : typedInto)
        control->installEventFilter(this);

    auto guarded = [this](auto* sender, auto signal, auto work) {
        connect(sender, signal, this, [this, work] { Guarded(env_.Dialogs(), work); });
    };
    guarded(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    guarded(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    guarded(itmShort2, &QAction::triggered, [this] { itmShort2Click(); });
    guarded(itmsave, &QAction::triggered, [this] { itmsaveClick(); });
    // An item of the submenu first runs the submenu's own item: each of them shows the shortcut
    // list before it moves the focus.
    const std::pair<QAction*, void (TfrmSet::*)()> submenuItems[] = {
        {itmuser, &TfrmSet::itmuserClick},
        {itmpwsql, &TfrmSet::itmpwsqlClick},
        {itmdb, &TfrmSet::itmdbClick},
        {itmtabsql, &TfrmSet::itmtabsqlClick},
        {itmhost, &TfrmSet::itmhostClick},
        {itmfile, &TfrmSet::itmfileClick},
        {itmpwacc, &TfrmSet::itmpwaccClick},
        {itmtabacc, &TfrmSet::itmtabaccClick},
        {itmDatabasetype, &TfrmSet::itmDatabasetypeClick},
    };
    for (const auto& entry : submenuItems) {
        guarded(entry.first, &QAction::triggered, [this, handler = entry.second] {
            itmShort2Click();
            (this->*handler)();
        });
    }
}

QAction* TfrmSet::MenuItemFor(std::uint16_t Key, TShiftState Shift) const {
    if (Shift != TShiftState(ShiftFlag::Ctrl))
        return nullptr;
    for (QAction* item : {itmShort2, itmuser, itmpwsql, itmdb, itmtabsql, itmhost, itmfile,
                          itmpwacc, itmtabacc, itmDatabasetype, itmsave}) {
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
    if (watched != cmbVoice)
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
    const TIniFile ini(SettingsFileName());
    const bool access =
        ini.ReadValue(kDatabase, kDatabase, QStringLiteral("ACCESS")).toUpper() == u"ACCESS";
    cmbTyp->setCurrentIndex(access ? 0 : 1);
    edtFile->setText(ini.ReadValue(kAccess, kDatabaseKey, QString()));
    const ShownPasswords passwords = PasswordsToShow(ini);
    edtPWACCESS->setText(passwords.access);
    edtDB->setText(ini.ReadValue(kMySQL, kDatabaseKey, QString()));
    edtUser->setText(ini.ReadValue(kMySQL, QStringLiteral("user"), QString()));
    edtPWSQL->setText(passwords.mysql);
    edtHost->setText(ini.ReadValue(kMySQL, QStringLiteral("host"), QString()));
    edtSpeed->setText(ini.ReadValue(kSpeechRead, QStringLiteral("rate"), QStringLiteral("-5")));

    // Without a voice the list keeps its entries, but none stays selected.
    cmbVoice->setCurrentIndex(-1);
    const QStringList voices = VoiceDescriptions(voice_);
    cmbVoice->clear();
    cmbVoice->clearEditText();
    cmbVoice->addItems(voices);
    const QString stored = ini.ReadValue(kSpeechWrite, QStringLiteral("Voice"), QString());
    const auto match = std::find_if(voices.begin(), voices.end(), [&](const QString& voice) {
        return voice.compare(stored, Qt::CaseInsensitive) == 0;
    });
    cmbVoice->setCurrentIndex(match == voices.end() ? -1 : int(match - voices.begin()));
}

void TfrmSet::Button1Click() {
    // Checked before anything is written, so a refused password leaves both files as they were.
    const QByteArray accessPassword = PasswordBytes(edtPWACCESS->text(), QStringLiteral("Access"));
    const QByteArray mysqlPassword = PasswordBytes(edtPWSQL->text(), QStringLiteral("MySQL"));

    const QString voice = SelectedEntryText(*cmbVoice);
    CheckFieldTexts({{u"Datei", edtFile->text()},
                     {u"Datenbank", edtDB->text()},
                     {u"User", edtUser->text()},
                     {u"Host", edtHost->text()},
                     {u"Stimme", voice}});

    TIniFile ini(SettingsFileName());
    ini.WriteValue(kDatabase, kDatabase, SelectedEntryText(*cmbTyp));
    // The store first, whole, and only then the copies: a save cut short in between leaves the
    // store newer than the copies, never older, and the store is what the window shows.
    const QByteArray accessStored = EncodePassword(accessPassword);
    const QByteArray mysqlStored = EncodePassword(mysqlPassword);
    {
        // Left by an error, the store is released unfinished and the old file stays whole.
        TPasswordStore store = TPasswordStore::Create(PasswordStoreFileName());
        WritePasswordRecord(store, accessStored);
        WritePasswordRecord(store, mysqlStored);
        store.Close();
    }
    ini.WriteValue(kAccess, kDatabaseKey, edtFile->text());
    ini.WriteBytes(kAccess, kPassword, PasswordCopy(accessStored));
    ini.WriteValue(kMySQL, kDatabaseKey, edtDB->text());
    ini.WriteValue(kMySQL, QStringLiteral("user"), edtUser->text());
    ini.WriteBytes(kMySQL, kPassword, PasswordCopy(mysqlStored));
    ini.WriteValue(kMySQL, QStringLiteral("host"), edtHost->text());
    ini.WriteValue(kSpeechWrite, QStringLiteral("Voice"), voice);

    const std::int32_t rate = StrToInt(edtSpeed->text());
    SetRate(voice_, rate);
    if (rate >= -10 && rate <= 10)
        ini.WriteNumber(kSpeechWrite, QStringLiteral("Rate"), rate);
    SelectVoice(voice_, voice);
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
    switch (Key & 0xFF) {
    case 'B':
        FocusControl(edtDB);
        break;
    case 'C':
        Button2Click();
        break;
    case 'D':
        FocusControl(edtFile);
        break;
    case 'E':
        FocusControl(edtSpeed);
        break;
    case 'H':
        FocusControl(edtHost);
        break;
    case 'I':
        Button1Click();
        break;
    case 'M':
        FocusControl(cmbVoice);
        break;
    case 'P':
        FocusControl(edtPWSQL);
        break;
    case 'T':
        FocusControl(cmbTyp);
        break;
    case 'U':
        FocusControl(edtUser);
        break;
    case 'W':
        FocusControl(edtPWACCESS);
        break;
    default:
        break;
    }
}

void TfrmSet::itmShort2Click() {
    Button2Click();
}

void TfrmSet::itmuserClick() {
    FocusControl(edtUser);
}

void TfrmSet::itmpwsqlClick() {
    FocusControl(edtPWSQL);
}

void TfrmSet::itmdbClick() {
    FocusControl(edtDB);
}

void TfrmSet::itmtabsqlClick() {
    FocusControl(edtHost);
}

void TfrmSet::itmhostClick() {
    FocusControl(edtFile);
}

void TfrmSet::itmfileClick() {
    FocusControl(edtPWACCESS);
}

void TfrmSet::itmpwaccClick() {
    FocusControl(cmbTyp);
}

void TfrmSet::itmtabaccClick() {
    FocusControl(cmbVoice);
}

void TfrmSet::itmDatabasetypeClick() {
    FocusControl(edtSpeed);
}

void TfrmSet::itmsaveClick() {
    Button1Click();
}

} // namespace tarvesk
