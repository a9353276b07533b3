/*
 * Reads and writes settings.ini through the kSettings table, where each TKey's row gives the
 * section, key and default as each reader spells them. Start-up reads every value as text and
 * converts numbers only when a member asks, and the main window's saves each take the settings
 * folder's lock for a single write. A window save is planned first, with every check done before
 * any write, and its steps are then applied in order under the lock. The store step enciphers the
 * passwords and writes the password store, and the copy steps write those same enciphered bytes
 * into settings.ini, escaped when the file would alter them. PasswordsToShow reads the store and
 * falls back to those copies only when the store cannot be opened.
 */
#include "settings/Settings.h"

#include "core/FolderLock.h"
#include "core/IntConv.h"
#include "core/Win1252.h"
#include "settings/IniText.h"
#include "settings/PasswordStore.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace tarvesk::settings {

namespace {

// 31 cipher blocks fill a store record; a 32nd would be cut and no longer decipher.
constexpr qsizetype kMaxPasswordBytes = 248;

constexpr char kEscapePrefix[] = "hex:";
// sizeof counts the terminating zero of the literal, so the five-byte array gives a prefix length
// of 4.
constexpr qsizetype kEscapePrefixLength = sizeof kEscapePrefix - 1;

// Setting() indexes kSettings by the enum's value, so row i must carry TKey i; this check fails
// the build when a row is added out of order.
constexpr bool TableInEnumOrder() {
    for (std::size_t i = 0; i < std::size(kSettings); ++i)
        if (static_cast<std::size_t>(kSettings[i].id) != i)
            return false;
    return true;
}
static_assert(TableInEnumOrder(), "kSettings must list the keys in the order of TKey");

// Round-trips the bytes through an in-memory settings text under placeholder names; any difference
// in what comes back means the file would alter this text.
bool SurvivesSettingsFile(const QByteArray& stored) {
    const QString section = QStringLiteral("s");
    const QString key = QStringLiteral("k");
    return ini::FindValue(ini::SetValue({}, section, key, stored), section, key) == stored;
}

// Fallback for the settings window: reads the copy under the window's spelling, unescapes it,
// deciphers it with the key and turns the Windows-1252 bytes into text.
QString ShownPassword(const TIniFile& file, TKey key, const QString& keyFile) {
    const TName name = NameFor(key, TReader::Window);
    const QByteArray copy = file.ReadBytes(SectionOf(name), KeyOf(name), QByteArray());
    return DecodeWin1252(DecodePassword(StoredFromCopy(copy), keyFile));
}

// The label is the field's name as the error message shows it.
struct FieldText {
    const char16_t* label;
    QString text;
};

// Checked before anything is written: a text that settings.ini cannot hold as it stands, such
// as a pasted line end that would start a section of its own, is refused with the field named.
void CheckFieldTexts(std::initializer_list<FieldText> fields) {
    // The first refused field raises at once, so the fields after it are not checked.
    for (const FieldText& f : fields) {
        const QString reason = RefusedValueReason(f.text);
        if (!reason.isEmpty())
            throw EFieldTextError(QStringLiteral("Der Text im Feld %1 kann nicht gespeichert "
                                                 "werden: %2.\nEs wurde nichts gespeichert.")
                                      .arg(QString::fromUtf16(f.label), reason));
    }
}

TSaveStep Value(TKey key, const QString& value) {
    TSaveStep step;
    step.key = key;
    step.value = value;
    return step;
}

// A copy carries no bytes of its own; Apply takes them from the records the store step enciphered.
TSaveStep Copy(TKey key) {
    TSaveStep step;
    step.kind = TSaveStep::TKind::Copy;
    step.key = key;
    return step;
}

// The reader's default text counts as true when it converts to a nonzero number; for ReadAnswer
// the default "0" gives false.
bool ReadFlagOf(const TIniFile& file, TKey key, TReader reader) {
    const TName name = NameFor(key, reader);
    return file.ReadFlag(SectionOf(name), KeyOf(name), StrToInt(DefaultFor(key, reader)) != 0);
}

// Both readers fill the same fields, but with their own spelling and default: a missing Access
// database reads "dict.mdb" at start-up and "" in the window.
TSharedSettings ReadShared(const TIniFile& file, TReader reader) {
    TSharedSettings s;
    s.databaseType = Read(file, TKey::DatabaseType, reader);
    s.accessDatabase = Read(file, TKey::AccessDatabase, reader);
    s.mysqlDatabase = Read(file, TKey::MySqlDatabase, reader);
    s.mysqlUser = Read(file, TKey::MySqlUser, reader);
    s.mysqlHost = Read(file, TKey::MySqlHost, reader);
    s.rate = Read(file, TKey::SpeechRate, reader);
    s.voice = Read(file, TKey::SpeechVoice, reader);
    s.germanVoice = Read(file, TKey::GermanVoice, reader);
    s.readAnswer = ReadFlagOf(file, TKey::ReadAnswer, reader);
    s.keepHistory = ReadFlagOf(file, TKey::KeepHistory, reader);
    return s;
}

} // namespace

// Valid only because the table is in enum order, which is checked at compile time.
const TSetting& Setting(TKey key) {
    return kSettings[static_cast<std::size_t>(key)];
}

QString SectionOf(TName name) {
    return QString::fromUtf16(name.section);
}

QString KeyOf(TName name) {
    return QString::fromUtf16(name.key);
}

// Start-up ignores write. The window picks its write spelling over its read spelling, so
// SpeechRate is read as "text-to-speech"/"rate" and written as "Text-To-Speech"/"Rate". A null
// section, such as AccessPassword under Startup, raises.
TName NameFor(TKey key, TReader reader, bool write) {
    const TSetting& setting = Setting(key);
    const TName name = reader == TReader::Startup ? setting.startup
                       : write                    ? setting.windowWrite
                                                  : setting.windowRead;
    if (name.section == nullptr)
        throw std::logic_error("a setting its reader never uses");
    return name;
}

// Null for a row with no default, such as HighContrast or Width under Startup.
QString DefaultFor(TKey key, TReader reader) {
    const TSetting& setting = Setting(key);
    const char16_t* text =
        reader == TReader::Startup ? setting.startupDefault : setting.windowDefault;
    return text == nullptr ? QString() : QString::fromUtf16(text);
}

QString Read(const TIniFile& file, TKey key, TReader reader) {
    const TName name = NameFor(key, reader);
    return file.ReadValue(SectionOf(name), KeyOf(name), DefaultFor(key, reader));
}

void Write(TIniFile& file, TKey key, TReader writer, const QString& value) {
    const TName name = NameFor(key, writer, true);
    file.WriteValue(SectionOf(name), KeyOf(name), value);
}

// With kScreen as the upper end, the limit becomes the screen's size. Out of range, a screen-sized
// setting takes the screen's size and any other takes its start-up default: Zoom "250" exceeds 200
// and gives 100, while Height "100" below 200 with a screen of 900 gives 900.
std::int32_t InRangeOr(TKey key, const QString& text, std::int32_t screen) {
    const TSetting& setting = Setting(key);
    const std::int32_t value = StrToInt(text);
    const std::int32_t max = setting.range.max == kScreen ? screen : setting.range.max;
    if (value > max || value < setting.range.min)
        return setting.range.max == kScreen ? screen : StrToInt(DefaultFor(key, TReader::Startup));
    return value;
}

std::int32_t TStartupSettings::Rate() const {
    return InRangeOr(TKey::SpeechRate, rate);
}

// A missing key leaves width null, so the screen's own width is checked instead and returned.
std::int32_t TStartupSettings::Width(std::int32_t screenWidth) const {
    return InRangeOr(TKey::Width, width.isNull() ? IntToStr(screenWidth) : width, screenWidth);
}

std::int32_t TStartupSettings::Height(std::int32_t screenHeight) const {
    // A missing key already reads as the default "420".
    return InRangeOr(TKey::Height, height, screenHeight);
}

// Top and Left have no range, so any integer is taken as it is.
std::int32_t TStartupSettings::Top() const {
    return StrToInt(top);
}

std::int32_t TStartupSettings::Left() const {
    return StrToInt(left);
}

TStartupSettings LoadStartup(const TIniFile& file) {
    const auto read = [&file](TKey key) { return Read(file, key, TReader::Startup); };
    TStartupSettings s;
    // Assigns through the base class so that only the shared fields are filled here; the
    // start-up-only fields follow.
    static_cast<TSharedSettings&>(s) = ReadShared(file, TReader::Startup);
    const TName bigSize = NameFor(TKey::BigSize, TReader::Startup);
    s.bigSize = file.ReadFlag(SectionOf(bigSize), KeyOf(bigSize),
                              StrToInt(DefaultFor(TKey::BigSize, TReader::Startup)) != 0);
    s.width = read(TKey::Width);
    s.height = read(TKey::Height);
    s.top = read(TKey::Top);
    s.left = read(TKey::Left);
    s.highContrast = read(TKey::HighContrast);
    s.zoom = read(TKey::Zoom);
    return s;
}

// The lock is declared before the file, so it is released only after the file object is destroyed.
void SaveBigSize(const TSettingsFiles& files, bool bigSize) {
    const TFolderLock lock(files.Folder());
    TIniFile file(files.SettingsFile());
    const TName name = NameFor(TKey::BigSize, TReader::Startup);
    file.WriteFlag(SectionOf(name), KeyOf(name), bigSize);
}

// A blank text gives none; "0" gives false and any other integer, such as "2", gives true.
std::optional<bool> TStartupSettings::HighContrast() const {
    if (highContrast.trimmed().isEmpty())
        return std::nullopt;
    try {
        return StrToInt(highContrast) != 0;
    } catch (const EConvertError&) {
        // As the file's other flags: a text that is no number says nothing.
        return std::nullopt;
    }
}

std::int32_t TStartupSettings::Zoom() const {
    return InRangeOr(TKey::Zoom, zoom);
}

void SaveHighContrast(const TSettingsFiles& files, bool highContrast) {
    const TFolderLock lock(files.Folder());
    TIniFile file(files.SettingsFile());
    const TName name = NameFor(TKey::HighContrast, TReader::Startup);
    file.WriteFlag(SectionOf(name), KeyOf(name), highContrast);
}

void SaveZoom(const TSettingsFiles& files, std::int32_t zoom) {
    const TFolderLock lock(files.Folder());
    TIniFile file(files.SettingsFile());
    const TName name = NameFor(TKey::Zoom, TReader::Startup);
    file.WriteNumber(SectionOf(name), KeyOf(name), zoom);
}

// Each value is raised to its row's savedAtLeast: a width of 150 is saved as 200 and a height of
// 300 as 350. Top and Left keep INT32_MIN and are written unchanged.
void SaveGeometry(const TSettingsFiles& files, std::int32_t width, std::int32_t height,
                  std::int32_t top, std::int32_t left) {
    const TFolderLock lock(files.Folder());
    TIniFile file(files.SettingsFile());
    const auto write = [&file](TKey key, std::int32_t value) {
        const TName name = NameFor(key, TReader::Startup);
        file.WriteNumber(SectionOf(name), KeyOf(name), std::max(value, Setting(key).savedAtLeast));
    };
    write(TKey::Width, width);
    write(TKey::Height, height);
    write(TKey::Top, top);
    write(TKey::Left, left);
}

TWindowSettings LoadForWindow(const TIniFile& file) {
    TWindowSettings s;
    static_cast<TSharedSettings&>(s) = ReadShared(file, TReader::Window);
    return s;
}

TPasswords PasswordsToShow(const TIniFile& file, const TSettingsFiles& files) {
    const QString key = files.CipherKeyFile();
    // The store is held with no sharing while it is read: without the folder's lock, a save of
    // another Tarvesk that began meanwhile would find it held and fail, and this read would find
    // the store held by that save and show the older copies. A folder that cannot be locked is
    // one that no save writes to; one locked for too long leaves the copies to stand in.
    std::optional<TFolderLock> lock;
    // A lock that cannot be had is skipped, and the read goes on without it.
    try {
        lock.emplace(files.Folder());
    } catch (const EFOpenError&) {
    }
    std::optional<TPasswordStore> store;
    // Only a failure to open falls back to the copies; other errors from the store propagate.
    try {
        store = TPasswordStore::OpenRead(files.PasswordStoreFile());
    } catch (const EFOpenError&) {
        return {ShownPassword(file, TKey::AccessPassword, key),
                ShownPassword(file, TKey::MySqlPassword, key)};
    }
    // The store was declared after the lock, so it is closed before the lock is released.
    return {DecodeWin1252(ReadStoredPassword(*store, TBackend::Access, key)),
            DecodeWin1252(ReadStoredPassword(*store, TBackend::MySQL, key))};
}

// A text that does not survive the file becomes "hex:" and two lowercase digits per byte: 8 stored
// bytes become 4 + 16 = 20 characters.
QByteArray PasswordCopy(const QByteArray& stored) {
    if (SurvivesSettingsFile(stored))
        return stored;
    return kEscapePrefix + stored.toHex();
}

// A copy counts as escaped only when its digits are nonempty, lowercase hexadecimal and a multiple
// of 16 in count. A raw copy of 16 bytes that happens to start with "hex:" leaves 12 digits, so it
// is kept raw.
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

// FirstNonWin1252 gives the first character with no Windows-1252 byte, or a negative index when
// there is none. A surrogate pair is quoted whole, so the message shows the character rather than
// half of it.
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
    // The encoding is dereferenced only after the check above has passed. One byte per character
    // makes the byte count in the message the character count.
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

// The checks run in a fixed order: type, Access password, MySQL password, then fields. The type is
// compared with exact case, so "ACCESS" is refused here even though readers accept it.
std::vector<TSaveStep> PlanWindowSave(const TWindowSave& values) {
    // Any other text would open no dictionary at the next start.
    if (values.databaseType != u"Access" && values.databaseType != u"MySQL")
        throw EFieldTextError(QStringLiteral("Als Datenbanktyp sind nur Access und MySQL möglich. "
                                             "Es wurde nichts gespeichert."));
    const QByteArray accessPassword =
        PasswordBytes(values.accessPassword, QStringLiteral("Access"));
    const QByteArray mysqlPassword = PasswordBytes(values.mysqlPassword, QStringLiteral("MySQL"));
    CheckFieldTexts({{u"Datei", values.accessDatabase},
                     {u"Datenbank", values.mysqlDatabase},
                     {u"User", values.mysqlUser},
                     {u"Host", values.mysqlHost},
                     {u"Stimme", values.voice},
                     {u"Deutsche Stimme", values.germanVoice}});

    // The store step must precede both copy steps, because they read the records it fills in
    // stored.
    std::vector<TSaveStep> steps;
    steps.push_back(Value(TKey::DatabaseType, values.databaseType));
    TSaveStep store;
    store.kind = TSaveStep::TKind::Store;
    store.accessPassword = accessPassword;
    store.mysqlPassword = mysqlPassword;
    steps.push_back(store);
    steps.push_back(Value(TKey::AccessDatabase, values.accessDatabase));
    steps.push_back(Copy(TKey::AccessPassword));
    steps.push_back(Value(TKey::MySqlDatabase, values.mysqlDatabase));
    steps.push_back(Value(TKey::MySqlUser, values.mysqlUser));
    steps.push_back(Copy(TKey::MySqlPassword));
    steps.push_back(Value(TKey::MySqlHost, values.mysqlHost));
    steps.push_back(Value(TKey::SpeechVoice, values.voice));
    steps.push_back(Value(TKey::GermanVoice, values.germanVoice));
    steps.push_back(
        Value(TKey::ReadAnswer, values.readAnswer ? QStringLiteral("1") : QStringLiteral("0")));
    steps.push_back(
        Value(TKey::KeepHistory, values.keepHistory ? QStringLiteral("1") : QStringLiteral("0")));
    return steps;
}

// stored is carried between steps: the store step fills it and each later copy step reads it.
void Apply(const TSaveStep& step, TIniFile& file, const TSettingsFiles& files,
           TStoredPasswords& stored) {
    switch (step.kind) {
    case TSaveStep::TKind::Value:
        Write(file, step.key, TReader::Window, step.value);
        return;
    case TSaveStep::TKind::Copy: {
        const TName name = NameFor(step.key, TReader::Window, true);
        file.WriteBytes(
            SectionOf(name), KeyOf(name),
            PasswordCopy(step.key == TKey::AccessPassword ? stored.access : stored.mysql));
        return;
    }
    case TSaveStep::TKind::Store: {
        // Each EncodePassword reads the key file anew; a missing key file raises before the store
        // is created.
        const QString key = files.CipherKeyFile();
        stored = {EncodePassword(step.accessPassword, key),
                  EncodePassword(step.mysqlPassword, key)};
        // Left by an error, the store is released unfinished and the old file stays whole.
        TPasswordStore store = TPasswordStore::Create(files.PasswordStoreFile());
        // The Access record is written first, then the MySQL record.
        WritePasswordRecord(store, stored.access);
        WritePasswordRecord(store, stored.mysql);
        // Close puts the new file in place of the old one; leaving by an exception before it
        // discards the new records.
        store.Close();
        return;
    }
    }
}

void SaveFromWindow(const TWindowSave& values, const TSettingsFiles& files) {
    // The plan is made before the lock, so a refused save raises without waiting for the lock or
    // opening the file.
    const std::vector<TSaveStep> steps = PlanWindowSave(values);
    // The whole save at once: a save of another Tarvesk never interleaves with this one, so the
    // store and its copies always agree.
    const TFolderLock lock(files.Folder());
    TIniFile file(files.SettingsFile());
    TStoredPasswords stored;
    for (const TSaveStep& step : steps)
        Apply(step, file, files, stored);
}

// A rate outside -10..10, such as 12, is dropped silently, before any lock is taken. It is written
// under the window's write spelling.
void SaveSpeechRate(const TSettingsFiles& files, std::int32_t rate) {
    const TRange range = Setting(TKey::SpeechRate).range;
    if (rate < range.min || rate > range.max)
        return;
    const TFolderLock lock(files.Folder());
    TIniFile file(files.SettingsFile());
    const TName name = NameFor(TKey::SpeechRate, TReader::Window, true);
    file.WriteNumber(SectionOf(name), KeyOf(name), rate);
}

// Read with start-up's spelling and default "0", so a file without the key gives false.
bool ReadAnswerAloud(const TIniFile& file) {
    return ReadFlagOf(file, TKey::ReadAnswer, TReader::Startup);
}

bool KeepHistory(const TIniFile& file) {
    return ReadFlagOf(file, TKey::KeepHistory, TReader::Startup);
}

} // namespace tarvesk::settings
