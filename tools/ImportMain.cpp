// tarvesk-import: builds the dictionary from Debian's Ding word list into SQLite or MySQL, and
// makes the default installation.
#include "core/Errors.h"
#include "core/SafeFile.h"
#include "dictionary/Schema.h"
#include "settings/Installation.h"
#include "tools/DictionaryWriter.h"
#include "tools/DingReader.h"
#include "tools/IrrVerbs.h"
#include "tools/WordListCheck.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <termios.h>
#include <unistd.h>

using namespace tarvesk;
using namespace tarvesk::import;

namespace {

// Exit statuses returned by main; a stop by signal N exits with 128 + N instead.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// Used when no DING-FILE is given on the command line.
constexpr const char* kDefaultDing = "/usr/share/trans/de-en";
// Read by MySqlPassword when --password-fd is absent, and named in error and help texts.
constexpr const char* kPasswordVariable = "TARVESK_MYSQL_PASSWORD";

// Thrown only by StopIfSignalled; Rebuild rethrows it so that a signal is never mistaken for a
// failed rebuild, and main turns it into exit status 128 + signal.
TARVESK_DECLARE_ERROR(EImportInterrupted, Exception);
TARVESK_DECLARE_ERROR(EUsageError, Exception);

// Written only by the handler and polled elsewhere; volatile sig_atomic_t is the type a handler
// may write to. Zero means no signal arrived.
volatile std::sig_atomic_t gSignal = 0;

// Only records the signal, and a later one overwrites an earlier one; the import stops at the next
// StopIfSignalled.
void OnSignal(int signal) {
    gSignal = signal;
}

// Without SA_RESTART, so that a blocking read (the password prompt) returns at once.
void CatchSignals() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    // No other signals are blocked while the handler runs.
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

// Called on every progress report and on each interrupted read, so a run stops only at those
// points.
void StopIfSignalled() {
    if (gSignal != 0)
        throw EImportInterrupted(QStringLiteral("interrupted by signal %1").arg(gSignal));
}

void PrintErr(const QString& text) {
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
}

// A percentage with the rows so far on a terminal's standard error; nothing elsewhere.
class ProgressLine {
public:
    // Decided once, so a redirected standard error never receives escape sequences.
    ProgressLine() : terminal_(::isatty(STDERR_FILENO) == 1) {}
    // Erases a shown line also when an exception unwinds, so the error message starts on a clean
    // line.
    ~ProgressLine() { Clear(); }

    void Show(const QString& label, qint64 done, qint64 total, const char* unit) {
        // Checked before the terminal test, so runs without a terminal stop on a signal too.
        StopIfSignalled();
        if (!terminal_)
            return;
        // 1234 of 5000 rows gives 24; a total of 0 counts as 100 to avoid dividing by zero.
        const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        // Redraws only when label or percentage changes, so at most about 101 writes per label
        // whatever the row count.
        if (label == label_ && percent == percent_)
            return;
        label_ = label;
        percent_ = percent;
        // Carriage return plus the ANSI erase-to-end-of-line sequence overwrites the previous line
        // in place; the percentage is padded to 3 characters.
        QString text = QStringLiteral("\r\033[K%1: %2%").arg(label).arg(percent, 3);
        if (unit)
            text += QStringLiteral(" (%1 of %2 %3)").arg(done).arg(total).arg(QLatin1String(unit));
        std::fputs(qPrintable(text), stderr);
        std::fflush(stderr);
        shown_ = true;
    }

    void Clear() {
        if (shown_) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
            shown_ = false;
            // Clearing the label makes the next Show draw even if its label and percentage equal
            // the last ones.
            label_.clear();
        }
    }

private:
    bool terminal_;
    bool shown_ = false;
    QString label_;
    int percent_ = -1;
};

QString Seconds(const QElapsedTimer& timer) {
    // 1234 ms gives "1.2 s".
    return QString::number(static_cast<double>(timer.elapsed()) / 1000.0, 'f', 1) +
           QStringLiteral(" s");
}

struct Source {
    DictionaryRows rows;
    // Count of lines or headwords ReadDing left out, for the summary.
    qint64 skipped = 0;
};

Source ReadSource(const QString& dingFile, const QString& verbsFile, ProgressLine& progress,
                  bool quiet) {
    QElapsedTimer timer;
    timer.start();
    // The callback fires during the read, so a signal stops the import in the middle of reading.
    DingRows ding = ReadDing(dingFile, [&](qint64 done, qint64 total) {
        progress.Show(QStringLiteral("Reading %1").arg(dingFile), done, total, nullptr);
    });
    VerbList verbs = ReadVerbs(verbsFile);
    // Cleared before any issue is printed, so messages do not land on the progress line.
    progress.Clear();

    for (const InputIssue& issue : ding.skipped)
        PrintErr(issue.ToString() + QStringLiteral("; left out"));
    // A part of Ding, as in a trial run, lacks most verbs; a few lines tell enough.
    constexpr std::size_t kShownVerbIssues = 10;
    // Verb meanings that the Ding data does not confirm; only reported, the verbs stay in the
    // rows.
    const std::vector<InputIssue> verbIssues = MeaningsNotInDing(verbs, ding.enDe);
    for (std::size_t i = 0; i < std::min(verbIssues.size(), kShownVerbIssues); ++i)
        PrintErr(verbIssues[i].ToString() + QStringLiteral("; imported all the same"));
    // With 25 issues, 10 are printed and this line tells of the other 15.
    if (verbIssues.size() > kShownVerbIssues) {
        PrintErr(QStringLiteral("%1: %2 more German meanings that the Ding data does not confirm")
                     .arg(verbsFile)
                     .arg(verbIssues.size() - kShownVerbIssues));
    }
    Source source;
    // Read before ding.enDe and the others are moved out below; ding.skipped itself is not moved.
    source.skipped = static_cast<qint64>(ding.skipped.size());
    source.rows.enDe = std::move(ding.enDe);
    source.rows.deEn = std::move(ding.deEn);
    source.rows.irrVerbs = std::move(verbs.verbs);
    source.rows.enRank = std::move(ding.enRank);
    source.rows.deRank = std::move(ding.deRank);
    // The summary goes to standard output and is flushed, so it stays ordered with later output.
    if (!quiet) {
        std::printf("Read %s in %s:\n", qPrintable(dingFile), qPrintable(Seconds(timer)));
        std::printf("  en-de      %8zu rows (%lld duplicates left out)\n", source.rows.enDe.size(),
                    static_cast<long long>(ding.duplicatesEnDe));
        std::printf("  de-en      %8zu rows (%lld duplicates left out)\n", source.rows.deEn.size(),
                    static_cast<long long>(ding.duplicatesDeEn));
        std::printf("  irr_verbs  %8zu rows (%s)\n", source.rows.irrVerbs.size(),
                    verbsFile == QLatin1String(kBuiltInVerbs)
                        ? "the built-in list"
                        : qPrintable(QStringLiteral("from %1").arg(verbsFile)));
        std::printf("  word_rank  %8zu rows (the most common headwords, then every other word)\n",
                    source.rows.enRank.size() + source.rows.deRank.size());
        if (source.skipped > 0) {
            std::printf("  %lld lines or headwords left out, listed on standard error\n",
                        static_cast<long long>(source.skipped));
        }
        std::fflush(stdout);
    }
    return source;
}

Progress WriteProgress(ProgressLine& progress, const QString& target) {
    // The lambda holds progress by reference, so the returned callback must not outlive the
    // ProgressLine. The label is built once here rather than on each report.
    return [&progress, label = QStringLiteral("Writing %1").arg(target)](
               qint64 done, qint64 total) { progress.Show(label, done, total, "rows"); };
}

// One byte at a time, so nothing past the newline is taken from the descriptor. The newline is not
// kept; end of input returns what was read, possibly an empty line.
QByteArray ReadLine(int fd) {
    QByteArray line;
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        // Signals are caught without SA_RESTART, so read fails with EINTR; a stop request throws
        // here, anything else retries the read.
        if (n < 0 && errno == EINTR) {
            StopIfSignalled();
            continue;
        }
        if (n < 0) {
            throw EInOutError(
                QStringLiteral("reading the password: %1").arg(detail::SystemReason(errno)));
        }
        if (n == 0 || c == '\n')
            return line;
        line += c;
    }
}

// Asks on the terminal with the echo off; the terminal's settings come back on every path.
QString AskPassword(const QString& prompt) {
    // The controlling terminal is opened directly, so the prompt works with standard input or
    // output redirected.
    const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0) {
        throw EUsageError(QStringLiteral("no terminal to ask for the MySQL password; set %1 or "
                                         "use --password-fd")
                              .arg(QLatin1String(kPasswordVariable)));
    }
    // Its destructor runs also when ReadLine throws, including on a signal, restoring echo and
    // closing the descriptor.
    struct Restore {
        int fd;
        std::optional<termios> saved;
        ~Restore() {
            if (saved)
                ::tcsetattr(fd, TCSAFLUSH, &*saved);
            ::close(fd);
        }
    } restore{tty, std::nullopt};
    termios settings{};
    // If the settings cannot be read, echo stays as it is and nothing is restored later. TCSAFLUSH
    // drops input typed before the prompt.
    if (::tcgetattr(tty, &settings) == 0) {
        restore.saved = settings;
        settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(tty, TCSAFLUSH, &settings);
    }
    const QByteArray text = prompt.toLocal8Bit();
    (void)!::write(tty, text.constData(), static_cast<size_t>(text.size()));
    const QByteArray line = ReadLine(tty);
    (void)!::write(tty, "\n", 1);
    return QString::fromLocal8Bit(line);
}

// Order of sources: --password-fd, then the environment variable, then the terminal prompt.
QString MySqlPassword(const QCommandLineParser& options, const MySqlTarget& target) {
    if (options.isSet(QStringLiteral("password-fd"))) {
        bool ok = false;
        const int fd = options.value(QStringLiteral("password-fd")).toInt(&ok);
        // Rejects both text that is no number and negative numbers.
        if (!ok || fd < 0)
            throw EUsageError(QStringLiteral("--password-fd needs a file descriptor number"));
        QByteArray line = ReadLine(fd);
        // A CRLF line ending leaves a "\r" that is no part of the password.
        if (line.endsWith('\r'))
            line.chop(1);
        return QString::fromUtf8(line);
    }
    if (qEnvironmentVariableIsSet(kPasswordVariable))
        return qEnvironmentVariable(kPasswordVariable);
    return AskPassword(QStringLiteral("MySQL password for %1@%2: ").arg(target.user, target.host));
}

// Reads the word list and writes the SQLite dictionary; returns how long the writing took.
QString BuildSqlite(const QString& dictionary, const QString& dingFile, const QString& verbsFile,
                    ProgressLine& progress, bool quiet, bool replace) {
    // The word list is read before anything is written, so a bad list leaves the dictionary
    // untouched.
    const Source source = ReadSource(dingFile, verbsFile, progress, quiet);
    // A rebuild keeps the dictionary it replaces unless the list is whole.
    CheckWordList(dingFile, source.rows, dictionary,
                  replace ? SqliteHeadwordCount(dictionary) : std::nullopt, false);
    QElapsedTimer timer;
    timer.start();
    (replace ? WriteSqlite : WriteNewSqlite)(source.rows, dictionary,
                                             WriteProgress(progress, dictionary));
    progress.Clear();
    return Seconds(timer);
}

// A dictionary of an earlier import works on, only without what the newer format adds; so when
// it cannot be rebuilt (no word list, a full disk) it stays, and the installation goes on.
void Rebuild(const QString& dictionary, int version, const QString& dingFile,
             const QString& verbsFile, ProgressLine& progress, bool quiet) {
    try {
        const QString took = BuildSqlite(dictionary, dingFile, verbsFile, progress, quiet, true);
        if (!quiet) {
            std::printf("%s: rebuilt from format %d to %d in %s\n", qPrintable(dictionary), version,
                        schema::kFormatVersion, qPrintable(took));
            std::fflush(stdout);
        }
    } catch (const EImportInterrupted&) {
        throw;
    } catch (const Exception& error) {
        progress.Clear();
        PrintErr(QStringLiteral("tarvesk-import: %1 is of format %2 and could not be rebuilt "
                                "(%3: %4); it stays as it is and works as before")
                     .arg(dictionary)
                     .arg(version)
                     .arg(error.ClassName(), error.Message()));
    }
}

int Install(const QString& folder, const QString& dingFile, const QString& verbsFile,
            ProgressLine& progress, bool quiet, bool newKey) {
    const QDir target(folder);
    const QString keyFile = target.filePath(QStringLiteral("cipher.key"));
    const QString storeFile = target.filePath(QStringLiteral("intern.data"));
    // Runs before the folder is created, so a refused installation leaves no new folder. With
    // --new-key both files get replaced, so the check is skipped.
    if (!newKey) {
        try {
            RefuseNewKeyBesideStore(keyFile, storeFile);
        } catch (const EInstallationError& error) {
            throw EInstallationError(
                error.Message() +
                QStringLiteral(" Put the installation's cipher.key back, or start over with "
                               "--new-key (the stored passwords are then lost)."));
        }
    }
    if (!QDir().mkpath(folder))
        throw EFCreateError(QStringLiteral("cannot create the folder %1").arg(folder));
    const QDir dir(folder);
    // Clears what killed imports left in the folder before a new dictionary is written there.
    detail::RemoveLeftovers(QFile::encodeName(dir.absolutePath()));
    const QString dictionaryName = QStringLiteral("dict.sqlite");
    const auto report = [&](const QString& name, bool created) {
        if (!quiet) {
            std::printf("%s: %s\n", qPrintable(dir.filePath(name)),
                        created ? "created" : "exists, left as it is");
            std::fflush(stdout);
        }
    };
    // The dictionary first: when it cannot be made, no settings name a missing file.
    const QString dictionary = dir.filePath(dictionaryName);
    const DictionaryCheck check = CheckDictionary(dictionary);
    // Missing builds a new file and Older rebuilds it. Any other state, a Foreign file or one of
    // the current format, is left as it is; only Foreign is also reported on standard error.
    if (check.state == DictionaryCheck::State::Missing) {
        const QString took = BuildSqlite(dictionary, dingFile, verbsFile, progress, quiet, false);
        if (!quiet)
            std::printf("Wrote %s in %s\n", qPrintable(dictionary), qPrintable(took));
        report(dictionaryName, true);
    } else if (check.state == DictionaryCheck::State::Older) {
        Rebuild(dictionary, check.version, dingFile, verbsFile, progress, quiet);
    } else {
        if (check.state == DictionaryCheck::State::Foreign) {
            PrintErr(
                QStringLiteral("tarvesk-import: %1 is no Tarvesk dictionary (%2); left as it is")
                    .arg(dictionary, check.reason));
        }
        report(dictionaryName, false);
    }
    // Done after the dictionary, so a failed build leaves the old key and store in place.
    if (newKey) {
        ReplaceKeyAndStore(keyFile, storeFile);
        if (!quiet) {
            std::printf("%s: created anew\n%s: created anew, both passwords empty; enter them "
                        "again in the settings window\n",
                        qPrintable(keyFile), qPrintable(storeFile));
            std::fflush(stdout);
        }
    }
    // Each creator gets the full path. settings.ini gets only the bare dictionary name, not its
    // path.
    const std::pair<QString, std::function<void(const QString&)>> files[] = {
        {QStringLiteral("cipher.key"), CreateCipherKey},
        {QStringLiteral("intern.data"), CreateEmptyPasswordStore},
        {QStringLiteral("settings.ini"),
         [&](const QString& name) { CreateSettings(name, dictionaryName); }},
    };
    for (const auto& [name, create] : files) {
        // After ReplaceKeyAndStore only settings.ini is still to check; both other files were just
        // written.
        if (newKey && name != QLatin1String("settings.ini"))
            continue;
        // Only missing files are created. An existing one is reported and never overwritten.
        const bool missing = !QFileInfo::exists(dir.filePath(name));
        if (missing)
            create(dir.filePath(name));
        report(name, missing);
    }
    return 0;
}

QString HelpText(const QCommandLineParser& options) {
    // The %1, %2 and %3 in the raw text are filled in by the three arg calls at its end.
    return options.helpText() + QStringLiteral(R"(
Targets (exactly one):
  --sqlite FILE      A new SQLite dictionary. It is written beside FILE and renamed onto
                     FILE only when complete; an existing FILE is replaced then.
  --mysql-host, --mysql-user, --mysql-database
                     Tables en-de, de-en and irr_verbs in a MySQL or MariaDB database,
                     loaded into new tables in one transaction and swapped in with one
                     RENAME TABLE; other tables stay. The password is never taken from
                     the command line: it is the first line read from --password-fd N,
                     else the value of the environment variable %1,
                     else it is asked for on the terminal without echo.
  --install DIR      The default installation in DIR, only the files that are missing:
                     dict.sqlite built from DING-FILE, cipher.key with random characters,
                     intern.data with two empty passwords, and settings.ini naming
                     dict.sqlite (the last three readable only by you). Existing files
                     are left as they are. A missing cipher.key beside an existing
                     intern.data stops the installation: a new key would make the
                     stored passwords unreadable.
                     A dict.sqlite written by an earlier import (its format stamp is
                     older than this one's, see --format-version) is built again and
                     replaced when complete; when that fails, it stays as it is.
  --new-key          With --install: start over with a new cipher.key and an intern.data
                     with two empty passwords, replacing both files.
  --allow-shrink     With --sqlite: replace the dictionary even when the new one has fewer
                     than 80 % of its headwords (otherwise refused as a list cut short).

Format stamp:
  --format-version   Prints the format this import writes (%3).
  --check FILE       Prints the format of the SQLite dictionary FILE: its stamp, or 1 for
                     a dictionary without one. Exit status 1 when FILE is no dictionary
                     or cannot be read. Nothing is written.

Input:
  DING-FILE is Ding's German-English word list (Debian package trans-de-en): lines
  "German :: English", sub-entries at " | ", synonyms at "; ".
  Left out, listed on standard error with file and line, and counted in the summary:
    a line without " :: ", a line whose German and English sub-entries do not pair up,
    a headword longer than %2 characters.
  Stops the import:
    a missing or unreadable file, an invalid UTF-8 byte, a bad line in the verb list,
    a list without entries (empty, or comments only), and, without --allow-shrink, a
    list that would leave an existing SQLite dictionary with fewer than 80 % of its
    headwords.
  The verb list is checked against Ding: a German meaning that is no translation of the
  verb in Ding is reported, and imported all the same.

Progress is shown on standard error when it is a terminal; the summary goes to standard
output (none with --quiet).

Exit status: 0 done; 1 failed; 2 wrong usage; 128+N stopped by signal N. A failed or
stopped import writes nothing: the old dictionary stays as it was.
)")
                                    .arg(QLatin1String(kPasswordVariable))
                                    .arg(kMaxHeadword)
                                    .arg(schema::kFormatVersion);
}

int Run(const QStringList& arguments) {
    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Builds the Tarvesk dictionary from Debian's Ding word list."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    options.addOption(help);
    options.addVersionOption();
    options.addOptions({
        {QStringLiteral("sqlite"), QStringLiteral("Write a SQLite file."), QStringLiteral("FILE")},
        {QStringLiteral("mysql-host"),
         QStringLiteral("MySQL server, as NAME, NAME:PORT or the path of its socket."),
         QStringLiteral("HOST")},
        {QStringLiteral("mysql-user"), QStringLiteral("MySQL user."), QStringLiteral("USER")},
        {QStringLiteral("mysql-database"), QStringLiteral("MySQL database."),
         QStringLiteral("NAME")},
        {QStringLiteral("password-fd"),
         QStringLiteral("Read the MySQL password from this file descriptor."), QStringLiteral("N")},
        {QStringLiteral("install"), QStringLiteral("Make the default installation in DIR."),
         QStringLiteral("DIR")},
        {QStringLiteral("verbs"),
         QStringLiteral("The irregular verb list (default: the one built in)."),
         QStringLiteral("FILE")},
        {QStringLiteral("new-key"),
         QStringLiteral("With --install: a new cipher.key and empty stored passwords.")},
        {QStringLiteral("allow-shrink"),
         QStringLiteral("Replace a dictionary even with one of fewer than 80 % of its headwords.")},
        {{QStringLiteral("q"), QStringLiteral("quiet")}, QStringLiteral("No summary.")},
        {QStringLiteral("format-version"), QStringLiteral("Print the format this import writes.")},
        {QStringLiteral("check"), QStringLiteral("Print the format of the SQLite dictionary FILE."),
         QStringLiteral("FILE")},
    });
    options.addPositionalArgument(
        QStringLiteral("DING-FILE"),
        QStringLiteral("Ding's word list (default %1).").arg(QLatin1String(kDefaultDing)),
        QStringLiteral("[DING-FILE]"));
    // A parse error becomes a usage error, exit status 2.
    if (!options.parse(arguments))
        throw EUsageError(options.errorText());
    if (options.isSet(help)) {
        std::fputs(qPrintable(HelpText(options)), stdout);
        return 0;
    }
    if (options.isSet(QStringLiteral("version"))) {
        std::printf("tarvesk-import %s\n", qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    const bool stampOnly =
        options.isSet(QStringLiteral("format-version")) || options.isSet(QStringLiteral("check"));
    // The stamp options refuse a target before anything else is read or written.
    if (stampOnly &&
        (options.isSet(QStringLiteral("sqlite")) || options.isSet(QStringLiteral("install")) ||
         options.isSet(QStringLiteral("mysql-host")))) {
        throw EUsageError(QStringLiteral("--format-version and --check write nothing; give them "
                                         "without a target"));
    }
    // When both --format-version and --check are given, only the format version is printed.
    if (options.isSet(QStringLiteral("format-version"))) {
        std::printf("%d\n", schema::kFormatVersion);
        return 0;
    }
    if (options.isSet(QStringLiteral("check"))) {
        const QString file = options.value(QStringLiteral("check"));
        const DictionaryCheck check = CheckDictionary(file);
        // Missing and Foreign throw errors that main turns into exit status 1; only a readable
        // dictionary prints its version.
        if (check.state == DictionaryCheck::State::Missing)
            throw EFOpenError(QStringLiteral("%1: no such file").arg(file));
        if (check.state == DictionaryCheck::State::Foreign) {
            throw EDatabaseError(
                QStringLiteral("%1 is no Tarvesk dictionary: %2").arg(file, check.reason));
        }
        std::printf("%d\n", check.version);
        return 0;
    }
    const QStringList positional = options.positionalArguments();
    if (positional.size() > 1)
        throw EUsageError(QStringLiteral("only one DING-FILE, please"));
    const QString dingFile =
        positional.isEmpty() ? QString::fromLatin1(kDefaultDing) : positional.first();
    // The built-in sentinel is what ReadSource compares against to name the verb list in its
    // summary.
    const QString verbsFile = options.isSet(QStringLiteral("verbs"))
                                  ? options.value(QStringLiteral("verbs"))
                                  : QString::fromLatin1(kBuiltInVerbs);
    const bool quiet = options.isSet(QStringLiteral("quiet"));
    const bool sqlite = options.isSet(QStringLiteral("sqlite"));
    const bool install = options.isSet(QStringLiteral("install"));
    const QStringList mysqlOptions = {QStringLiteral("mysql-host"), QStringLiteral("mysql-user"),
                                      QStringLiteral("mysql-database")};
    const auto mysqlSet = std::count_if(mysqlOptions.begin(), mysqlOptions.end(),
                                        [&](const QString& name) { return options.isSet(name); });
    // Exactly one target: --sqlite with --install gives 2, none gives 0, and both are refused. Any
    // MySQL option counts as the MySQL target.
    if (int(sqlite) + int(install) + int(mysqlSet > 0) != 1)
        throw EUsageError(QStringLiteral("give one target: --sqlite, --mysql-… or --install"));
    // One or two of the three MySQL options is refused; all three are needed.
    if (mysqlSet > 0 && mysqlSet < 3) {
        throw EUsageError(
            QStringLiteral("MySQL needs --mysql-host, --mysql-user and --mysql-database"));
    }
    if (options.isSet(QStringLiteral("password-fd")) && mysqlSet == 0)
        throw EUsageError(QStringLiteral("--password-fd is for MySQL targets"));

    const bool newKey = options.isSet(QStringLiteral("new-key"));
    if (newKey && !install)
        throw EUsageError(QStringLiteral("--new-key is for --install"));

    // Built before any reading starts, so both the install path and the target path share one
    // progress line.
    ProgressLine progress;
    if (install) {
        return Install(options.value(QStringLiteral("install")), dingFile, verbsFile, progress,
                       quiet, newKey);
    }
    MySqlTarget target;
    MySqlConnectionPtr connection;
    // Asked for and connected before the long read, so a wrong host or password fails at once.
    if (mysqlSet > 0) {
        target = {options.value(QStringLiteral("mysql-host")),
                  options.value(QStringLiteral("mysql-user")), QString(),
                  options.value(QStringLiteral("mysql-database"))};
        // Asked and tried before the long read, so that a wrong password or host is told at
        // once and the user can walk away afterwards.
        target.password = MySqlPassword(options, target);
        connection = ConnectMySql(target);
    }
    // Runs before the read, so leftovers go even when the list later turns out bad.
    if (sqlite) {
        // What imports that were killed left beside the file, up to a whole dictionary each;
        // also when this one goes no further.
        detail::RemoveLeftovers(
            QFile::encodeName(QFileInfo(options.value(QStringLiteral("sqlite"))).absolutePath()));
    }
    const Source source = ReadSource(dingFile, verbsFile, progress, quiet);
    const bool allowShrink = options.isSet(QStringLiteral("allow-shrink"));
    if (sqlite) {
        const QString file = options.value(QStringLiteral("sqlite"));
        // SqliteHeadwordCount gives the size of the existing file to compare against. The MySQL
        // branch below passes no count.
        CheckWordList(dingFile, source.rows, file, SqliteHeadwordCount(file), allowShrink);
    } else {
        CheckWordList(dingFile, source.rows,
                      QStringLiteral("the MySQL database %1").arg(target.database), std::nullopt,
                      allowShrink);
    }
    QElapsedTimer timer;
    timer.start();
    QString written;
    if (sqlite) {
        written = options.value(QStringLiteral("sqlite"));
        WriteSqlite(source.rows, written, WriteProgress(progress, written));
    } else {
        written = QStringLiteral("MySQL database %1 on %2").arg(target.database, target.host);
        WriteMySql(source.rows, *connection, WriteProgress(progress, target.database));
    }
    // Cleared before the summary, so the line does not end up after the progress text.
    progress.Clear();
    if (!quiet)
        std::printf("Wrote %s in %s\n", qPrintable(written), qPrintable(Seconds(timer)));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Handlers are in place before anything else runs, including Qt's set-up.
    CatchSignals();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarvesk-import"));
    // The version shown by --version comes from the TARVESK_VERSION build macro.
    QCoreApplication::setApplicationVersion(QStringLiteral(TARVESK_VERSION));
    // The two specific errors are caught before the general Exception; swapping the order would
    // give every failure status 1.
    try {
        return Run(QCoreApplication::arguments());
    } catch (const EUsageError& error) {
        PrintErr(QStringLiteral("tarvesk-import: %1\nTry 'tarvesk-import --help'.")
                     .arg(error.Message()));
        return kExitUsage;
    } catch (const EImportInterrupted& error) {
        PrintErr(QStringLiteral("tarvesk-import: %1; nothing written").arg(error.Message()));
        // gSignal holds the signal that StopIfSignalled saw, so SIGINT (2) exits with 130.
        return 128 + gSignal;
    } catch (const Exception& error) {
        PrintErr(QStringLiteral("tarvesk-import: %1: %2").arg(error.ClassName(), error.Message()));
        return kExitFailed;
    }
}
