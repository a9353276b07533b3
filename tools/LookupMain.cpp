// tarvesk-lookup: the main window's lookups in a terminal, for braille and screen-reader users
// and for scripts. Each text is typed into its field key by key, as in the window, and what the
// field then shows is printed.
#include "core/Errors.h"
#include "core/Folders.h"
#include "dictionary/Configured.h"
#include "dictionary/PasswordPrompt.h"
#include "lookup/Typing.h"
#include "settings/FilesLayout.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

using namespace tarvesk;

namespace {

// Exit status: 0 when everything was found, 1 when opening or a lookup failed, 2 for wrong usage.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Caught in Main as a usage error with exit 2; when OpenSettingsDictionary throws it, the
// Exception handler there turns it into exit 1.
TARVESK_DECLARE_ERROR(EUsageError, Exception);

void PrintErr(const QString& text) {
    // Messages go to stderr in the local 8-bit encoding through qPrintable, prefixed with the
    // program's name.
    std::fputs(qPrintable(QStringLiteral("tarvesk-lookup: ") + text + u'\n'), stderr);
}

void Print(const QString& text) {
    // Results are always written as UTF-8, whatever the locale, so scripts get the same bytes
    // everywhere.
    const QByteArray utf8 = text.toUtf8() + '\n';
    std::fwrite(utf8.constData(), 1, std::size_t(utf8.size()), stdout);
}

// The dictionary the window would open, found as the window finds it: settings.ini beside the
// program (the portable layout, with intern.data in the working folder), else the user's own
// folder, made on the first start; the password read from the store under the folder's lock.
// Nothing is asked: a refused password fails.
std::unique_ptr<TSQLAbfrage> OpenSettingsDictionary() {
    const TSettingsFiles files(ChooseFilesLayout(QCoreApplication::applicationDirPath()));
    // Throws EDataFileMissing when a required file is absent; Main prints it together with the
    // file's full name.
    RequireDataFiles(files);
    const settings::TStartupSettings stored = settings::LoadStartup(TIniFile(files.SettingsFile()));
    TUnattendedPasswordPrompt unattended;
    std::unique_ptr<TSQLAbfrage> dictionary = OpenConfiguredDictionary(files, stored, unattended);
    // Null means settings.ini named a database type neither opener knows; the message quotes the
    // stored type.
    if (!dictionary)
        throw EUsageError(QStringLiteral("settings.ini nennt weder ACCESS noch MYSQL: ") +
                          stored.databaseType);
    return dictionary;
}

// An entry's lines on one line.
QStringList Entries(const TTypedField& field) {
    // Results holds either the memo entries of the English or German field or the forms of the
    // verb field.
    if (const auto* memo = std::get_if<QStringList>(&field.Results)) {
        QStringList entries;
        for (const QString& entry : *memo) {
            // Tracing "a\n  b ": the lines become "a" and "b" and join as "a ; b", so each entry
            // prints on one line.
            QStringList lines = entry.split(u'\n');
            for (QString& line : lines)
                line = line.trimmed();
            entries << lines.join(QStringLiteral(" ; "));
        }
        return entries;
    }
    const auto& forms = std::get<TVerbForms>(field.Results);
    // Default-constructed forms mean no verb was found and give no entries. Otherwise there are
    // always three entries: simple past, past participle, German.
    if (forms == TVerbForms{})
        return {};
    return {forms.SimplePast, forms.PastParticiple, forms.German};
}

struct FieldName {
    const char16_t* name;
    TLookupField field;
};
// Maps the FIELD column of --batch to the field it types into.
constexpr FieldName kFields[] = {
    {u"en", TLookupField::English}, {u"de", TLookupField::German}, {u"verb", TLookupField::Verb}};

// One line of --batch: FIELD, TEXT, the field's text after it, N, the N entries; tabs apart.
// A tab or line break inside a text would break the line's form: shown as a blank.
QString BatchLine(const QString& name, const QString& text, const TTypedField& field) {
    // Only the three characters that would split a line or a column are replaced, each by one
    // blank.
    const auto clean = [](QString s) {
        s.replace(u'\t', u' ');
        s.replace(u'\n', u' ');
        s.replace(u'\r', u' ');
        return s;
    };
    const QStringList entries = Entries(field);
    // N lets a reader tell where the entries end even when one of them is empty; a line with
    // nothing found ends in "\t0".
    QStringList columns{name, clean(text), clean(field.Text), QString::number(entries.size())};
    for (const QString& entry : entries)
        columns << clean(entry);
    return columns.join(u'\t');
}

int RunBatch(TSQLAbfrage& dictionary) {
    int failures = 0;
    std::string raw;
    // Numbering starts at 1, so the numbers in error messages are those of the input lines.
    for (qint64 number = 1; std::getline(std::cin, raw); ++number) {
        QString line = QString::fromUtf8(raw.data(), qsizetype(raw.size()));
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Without a tab, indexOf gives -1 and left(-1) returns the whole line. The check tab > 0
        // rejects that case and an empty name alike.
        const qsizetype tab = line.indexOf(u'\t');
        const QString name = line.left(tab);
        const FieldName* field = nullptr;
        for (const FieldName& f : kFields)
            if (tab > 0 && name == QStringView(f.name))
                field = &f;
        // A bad line writes only a message to stderr and no output line, then the loop goes on to
        // the next one.
        if (!field) {
            PrintErr(QStringLiteral("Zeile %1: erwartet en, de oder verb, ein Tabulator und der "
                                    "Text: %2")
                         .arg(number)
                         .arg(line));
            ++failures;
            continue;
        }
        const QString text = line.mid(tab + 1);
        const TTypedField typed = TypeIntoField(field->field, text, &dictionary);
        // A lookup error is reported, but the line with whatever the field showed is still
        // printed.
        if (typed.Error) {
            PrintErr(QStringLiteral("Zeile %1: ").arg(number) +
                     LookupErrorText(*typed.Error).replace(u'\n', QStringLiteral(": ")));
            ++failures;
        }
        Print(BatchLine(name, text, typed));
        // Flushed each line, so a script that writes a line and waits gets its answer before
        // sending the next.
        std::fflush(stdout);
    }
    // One failed line anywhere makes the whole run exit with 1.
    return failures == 0 ? 0 : kExitFailed;
}

int Main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvesk-lookup"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVESK_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Schlägt WORT wie das englische Feld des Wörterbuchs Tarvesk nach: gibt den Text des "
        "Feldes nach der Vervollständigung aus, dann die Einträge, einen je Zeile."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption german(QStringLiteral("german"), QStringLiteral("Das deutsche Feld."));
    const QCommandLineOption verb(QStringLiteral("verb"),
                                  QStringLiteral("Das Feld der unregelmäßigen Verben."));
    const QCommandLineOption dictionaryOption(
        QStringLiteral("dictionary"),
        QStringLiteral("Das Wörterbuch DATEI (.sqlite, .mdb, .accdb) statt des in settings.ini "
                       "eingestellten."),
        QStringLiteral("DATEI"));
    const QCommandLineOption batch(
        QStringLiteral("batch"),
        QStringLiteral("Liest Zeilen FELD<TAB>TEXT (FELD: en, de, verb) von der Standardeingabe "
                       "und gibt je Zeile FELD<TAB>TEXT<TAB>FELDTEXT<TAB>N<TAB>EINTRAG… aus."));
    parser.addOptions({german, verb, dictionaryOption, batch});
    parser.addPositionalArgument(QStringLiteral("WORT"), QStringLiteral("Der getippte Text."));
    // parse() instead of process(), so a bad option gets this tool's prefix and exit code 2.
    if (!parser.parse(QCoreApplication::arguments())) {
        PrintErr(parser.errorText());
        return kExitUsage;
    }
    // showHelp and showVersion end the program with status 0.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    const QStringList words = parser.positionalArguments();
    try {
        if (parser.isSet(german) && parser.isSet(verb))
            throw EUsageError(QStringLiteral("--german und --verb schließen einander aus"));
        // In batch mode the field and the text come from each input line, so a field option or
        // WORD would be ignored and is refused instead.
        if (parser.isSet(batch) && (parser.isSet(german) || parser.isSet(verb) || !words.isEmpty()))
            throw EUsageError(
                QStringLiteral("--batch liest Feld und Text von der Standardeingabe"));
        if (!parser.isSet(batch) && words.size() != 1)
            throw EUsageError(QStringLiteral("genau ein WORT erwartet (Hilfe: --help)"));
    } catch (const EUsageError& error) {
        PrintErr(error.Message());
        return kExitUsage;
    }

    std::unique_ptr<TSQLAbfrage> dictionary;
    try {
        TUnattendedPasswordPrompt unattended;
        dictionary = parser.isSet(dictionaryOption)
                         ? OpenDictionaryFile(parser.value(dictionaryOption), QString(), unattended)
                         : OpenSettingsDictionary();
    } catch (const EDataFileMissing& error) {
        PrintErr(error.Message() + QStringLiteral(" (") + error.FullName() + u')');
        return kExitFailed;
    } catch (const Exception& error) {
        // Each says what failed in the words the window uses.
        PrintErr(error.Message());
        return kExitFailed;
    }
    if (parser.isSet(batch))
        return RunBatch(*dictionary);

    // The English field is used when neither --german nor --verb is given.
    const TLookupField field = parser.isSet(german) ? TLookupField::German
                               : parser.isSet(verb) ? TLookupField::Verb
                                                    : TLookupField::English;
    // words.front() is safe: without --batch, exactly one WORD was required above.
    const TTypedField typed = TypeIntoField(field, words.front(), dictionary.get());
    // The field's text and its entries are printed even when the lookup failed; the error goes to
    // stderr last.
    Print(typed.Text);
    for (const QString& entry : Entries(typed))
        Print(entry);
    if (typed.Error) {
        // Line breaks in the error text become ": " so the message stays on one line.
        PrintErr(LookupErrorText(*typed.Error).replace(u'\n', QStringLiteral(": ")));
        return kExitFailed;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        // Catches what Main lets through, such as errors thrown while typing into a field. An
        // Exception is shown with its class name; anything else ends with exit 1.
        return Main(argc, argv);
    } catch (const Exception& error) {
        PrintErr(error.ClassName() + QStringLiteral(": ") + error.Message());
    } catch (const std::exception& error) {
        PrintErr(QString::fromLocal8Bit(error.what()));
    }
    return kExitFailed;
}
