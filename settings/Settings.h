// What settings.ini holds, in one table: each setting's section and key as each of its readers
// spells it, the default each reader takes when the file lacks it, and its range; the typed reads
// of start-up and of the settings window, and their saves, with the password store and the
// copies of its records.
//
// A new setting: add a TKey, its row to kSettings (in the order of the enum), and read or write
// it through Read/Write with the reader that uses it, or through a member of the typed values
// below.
#pragma once

#include "core/Errors.h"
#include "core/Folders.h"
#include "settings/IniFile.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace tarvesk {

// A typed password that the password store cannot keep as it is.
TARVESK_DECLARE_ERROR(EPasswordError, Exception);
// A field's text that settings.ini cannot hold as it stands.
TARVESK_DECLARE_ERROR(EFieldTextError, Exception);

namespace settings {

enum class TKey {
    DatabaseType,
    AccessDatabase,
    AccessPassword,
    MySqlDatabase,
    MySqlUser,
    MySqlPassword,
    MySqlHost,
    SpeechRate,
    SpeechVoice,
    GermanVoice,
    ReadAnswer,
    KeepHistory,
    BigSize,
    Width,
    Height,
    Top,
    Left,
    HighContrast,
    Zoom,
};

// Who reads or writes a setting. Start-up also stands for the main window's own writes and for
// the files of a first start.
enum class TReader { Startup, Window };

// A section and key as one reader spells it; both null when that reader never uses the setting.
// The file finds keys without regard to letter case, but a key written anew keeps the writer's
// spelling, so each is kept as it is.
struct TName {
    const char16_t* section = nullptr;
    const char16_t* key = nullptr;
};

// The values a number may take; outside them a reader takes its default. kScreen as the upper
// end stands for the screen's size along that side.
struct TRange {
    std::int32_t min = 0;
    std::int32_t max = 0;
};
inline constexpr std::int32_t kScreen = INT32_MAX;

// One row of the table, written as TSetting(key).Startup(…).Window(…) and so on; what a row
// leaves out is null: no such reader, no default, no range.
struct TSetting {
    constexpr explicit TSetting(TKey key) : id(key) {}

    // Start-up's spelling and default (the main window's own writes and a first start's file
    // use the same spelling).
    constexpr TSetting Startup(const char16_t* section, const char16_t* key,
                               const char16_t* fallback = nullptr) const {
        TSetting row = *this;
        row.startup = {section, key};
        row.startupDefault = fallback;
        return row;
    }
    // The settings window's spelling, for its reads and its writes, and its default.
    constexpr TSetting Window(const char16_t* section, const char16_t* key,
                              const char16_t* fallback) const {
        TSetting row = *this;
        row.windowRead = row.windowWrite = {section, key};
        row.windowDefault = fallback;
        return row;
    }
    // Where the settings window writes under another spelling than it reads.
    constexpr TSetting WindowWrites(const char16_t* section, const char16_t* key) const {
        TSetting row = *this;
        row.windowWrite = {section, key};
        return row;
    }
    constexpr TSetting Range(std::int32_t min, std::int32_t max) const {
        TSetting row = *this;
        row.range = {min, max};
        return row;
    }
    constexpr TSetting SavedAtLeast(std::int32_t value) const {
        TSetting row = *this;
        row.savedAtLeast = value;
        return row;
    }

    TKey id;
    TName startup;
    TName windowRead;
    TName windowWrite;
    // The defaults of start-up and of the settings window differ on purpose: start-up needs a
    // value it can connect with (the MySQL host "dict.mdb", the user "root"), the window shows
    // the user what the file holds, which is nothing. Null: that reader has no text default
    // (the window's width defaults to the screen's).
    const char16_t* startupDefault = nullptr;
    const char16_t* windowDefault = nullptr;
    TRange range;
    // Written at least this large (the main window's size at its shutdown).
    std::int32_t savedAtLeast = INT32_MIN;
};

// One row per TKey, in the enum's order.
inline constexpr TSetting kSettings[] = {
    TSetting(TKey::DatabaseType)
        .Startup(u"Database", u"Database", u"ACCESS")
        .Window(u"Database", u"Database", u"ACCESS"),
    TSetting(TKey::AccessDatabase)
        .Startup(u"Access", u"Database", u"dict.mdb")
        .Window(u"access", u"database", u""),
    TSetting(TKey::AccessPassword).Window(u"access", u"password", u""),
    TSetting(TKey::MySqlDatabase)
        .Startup(u"MySQL", u"Database", u"WordPair")
        .Window(u"mysql", u"database", u""),
    TSetting(TKey::MySqlUser).Startup(u"MySQL", u"User", u"root").Window(u"mysql", u"user", u""),
    TSetting(TKey::MySqlPassword).Window(u"mysql", u"password", u""),
    TSetting(TKey::MySqlHost)
        .Startup(u"MySQL", u"Host", u"dict.mdb")
        .Window(u"mysql", u"host", u""),
    TSetting(TKey::SpeechRate)
        .Startup(u"Text-To-Speech", u"Rate", u"-5")
        .Window(u"text-to-speech", u"rate", u"-5")
        .WindowWrites(u"Text-To-Speech", u"Rate")
        .Range(-10, 10),
    TSetting(TKey::SpeechVoice)
        .Startup(u"Text-To-Speech", u"Voice", u"")
        .Window(u"Text-To-Speech", u"Voice", u""),
    // Older files have neither: German is read by the engine's first German voice, and the
    // program's voice reads no answers.
    TSetting(TKey::GermanVoice)
        .Startup(u"Text-To-Speech", u"GermanVoice", u"")
        .Window(u"Text-To-Speech", u"GermanVoice", u""),
    TSetting(TKey::ReadAnswer)
        .Startup(u"Text-To-Speech", u"ReadAnswer", u"0")
        .Window(u"Text-To-Speech", u"ReadAnswer", u"0"),
    // "Verlauf speichern": the words looked up are kept across restarts.
    TSetting(TKey::KeepHistory)
        .Startup(u"General", u"KeepHistory", u"0")
        .Window(u"General", u"KeepHistory", u"0"),
    TSetting(TKey::BigSize).Startup(u"General", u"BigSize", u"1"),
    TSetting(TKey::Width).Startup(u"General", u"Width").Range(200, kScreen).SavedAtLeast(200),
    TSetting(TKey::Height)
        .Startup(u"General", u"Height", u"420")
        .Range(200, kScreen)
        .SavedAtLeast(350),
    TSetting(TKey::Top).Startup(u"General", u"Top", u"0"),
    TSetting(TKey::Left).Startup(u"General", u"Left", u"0"),
    // No default: without the key the desktop decides.
    TSetting(TKey::HighContrast).Startup(u"General", u"HighContrast"),
    // The large-print layout's zoom in percent.
    TSetting(TKey::Zoom).Startup(u"General", u"Zoom", u"100").Range(100, 200),
};

const TSetting& Setting(TKey key);
QString SectionOf(TName name);
QString KeyOf(TName name);
// The reader's spelling; raises std::logic_error for a reader that never uses the setting.
TName NameFor(TKey key, TReader reader, bool write = false);
// The reader's default text; null for none.
QString DefaultFor(TKey key, TReader reader);

// The value as the reader reads it, with its spelling and its default.
QString Read(const TIniFile& file, TKey key, TReader reader);
void Write(TIniFile& file, TKey key, TReader writer, const QString& value);
// A number in the setting's range, else the setting's start-up default; the upper end kScreen
// is `screen`. Raises the conversion error for a text that is no integer.
std::int32_t InRangeOr(TKey key, const QString& text, std::int32_t screen = 0);

// What both readers read, each with its own spelling and default.
struct TSharedSettings {
    QString databaseType;
    QString accessDatabase;
    QString mysqlDatabase;
    QString mysqlUser;
    QString mysqlHost;
    QString rate;
    QString voice;
    QString germanVoice;
    bool readAnswer = false;
    bool keepHistory = false;

    // "ACCESS" or "MYSQL" for the two back ends; anything else opens none.
    QString Backend() const { return databaseType.toUpper(); }
};

// What start-up reads, as read; the numbers are converted when asked for, so that a bad number
// is reported where it is used.
struct TStartupSettings : TSharedSettings {
    bool bigSize = true;
    QString width; // null when missing: the screen's width
    QString height;
    QString top;
    QString left;

    std::int32_t Rate() const;
    std::int32_t Width(std::int32_t screenWidth) const;
    std::int32_t Height(std::int32_t screenHeight) const;
    std::int32_t Top() const;
    std::int32_t Left() const;

    // Files older than the scheme and the zoom lack their keys.
    QString highContrast; // empty when missing
    QString zoom;

    // The stored scheme; none when the key is missing, empty or no integer.
    std::optional<bool> HighContrast() const;
    std::int32_t Zoom() const;
};
// Raises EIniFileException when the file exists but cannot be read.
TStartupSettings LoadStartup(const TIniFile& file);
// The main window's own writes: its layout flag, look, and outer size and place at its
// shutdown. Each takes the settings folder's lock for its write (TFolderLock: it waits for
// another Tarvesk's write, and raises EFOpenError when that takes too long).
void SaveBigSize(const TSettingsFiles& files, bool bigSize);
void SaveHighContrast(const TSettingsFiles& files, bool highContrast);
void SaveZoom(const TSettingsFiles& files, std::int32_t zoom);
void SaveGeometry(const TSettingsFiles& files, std::int32_t width, std::int32_t height,
                  std::int32_t top, std::int32_t left);

// What the settings window shows of the file; the passwords come from the store.
struct TWindowSettings : TSharedSettings {
    // The back end the list shows: Access, else MySQL.
    bool Access() const { return Backend() == u"ACCESS"; }
};
TWindowSettings LoadForWindow(const TIniFile& file);

struct TPasswords {
    QString access;
    QString mysql;
};
// The passwords the connection uses, from the store. The copies in settings.ini stand in only
// when the store cannot be read: they may be older than the store, or damaged by the file.
TPasswords PasswordsToShow(const TIniFile& file, const TSettingsFiles& files);

// The copies of the stored texts in settings.ini. A stored text may hold any byte, and the file
// loses some (a zero byte, a line end, blanks at either end, enclosing quotes): such a text is
// kept as "hex:" and its bytes in hexadecimal. A stored text is whole cipher blocks, so a raw copy
// is a multiple of 8 bytes long, and the escaped form, 4 plus a multiple of 16, never is.
QByteArray PasswordCopy(const QByteArray& stored);
QByteArray StoredFromCopy(const QByteArray& copy);

// A password as the store keeps it, its Windows-1252 bytes; EPasswordError naming the back end
// when that would change it or it is too long for a record.
QByteArray PasswordBytes(const QString& typed, const QString& backend);

// What the settings window hands back on a save.
struct TWindowSave {
    QString databaseType; // the back end's entry as listed: "Access" or "MySQL"
    QString accessDatabase;
    QString accessPassword;
    QString mysqlDatabase;
    QString mysqlUser;
    QString mysqlPassword;
    QString mysqlHost;
    QString voice;       // the voice's entry as listed, or empty
    QString germanVoice; // the German voice's entry as listed, or empty
    bool readAnswer = false;
    bool keepHistory = false;
};

// Whether the program's own voice reads each answer ("Antwort vorlesen"), as the main window
// asks when an answer is to be said.
bool ReadAnswerAloud(const TIniFile& file);
// Whether the words looked up are kept across restarts ("Verlauf speichern"), as the main window
// asks when it starts and when a word joins the history.
bool KeepHistory(const TIniFile& file);

// One write of a save: a value of settings.ini, the whole store, or a copy of one of its
// records.
struct TSaveStep {
    enum class TKind { Value, Store, Copy };
    TKind kind = TKind::Value;
    // The value's or the copy's setting.
    TKey key = TKey::DatabaseType;
    QString value;
    // For the store, the two passwords' bytes.
    QByteArray accessPassword;
    QByteArray mysqlPassword;
};

// The store's records as the store step enciphered them, for the copies that follow it.
struct TStoredPasswords {
    QByteArray access;
    QByteArray mysql;
};

// The writes of a save in their order, after every check (EPasswordError, EFieldTextError, also
// for a database type that is neither entry), so that a refused save writes nothing. The store
// comes before the copies, whole: a save cut short in between leaves the store newer than the
// copies, never older, and the store is what the window shows. The passwords are enciphered by
// the store step, after the back end is written.
std::vector<TSaveStep> PlanWindowSave(const TWindowSave& values);
void Apply(const TSaveStep& step, TIniFile& file, const TSettingsFiles& files,
           TStoredPasswords& stored);
// Plans the save and applies every step to files.SettingsFile() and the store, all under the
// settings folder's lock.
void SaveFromWindow(const TWindowSave& values, const TSettingsFiles& files);
// The rate is kept only within its range; the voice takes any rate it is given. Under the lock.
void SaveSpeechRate(const TSettingsFiles& files, std::int32_t rate);

} // namespace settings
} // namespace tarvesk
