// Replays the typing of headwords drawn at random from the full-size dictionary, letter by
// letter, and runs on each key release the lookup step of the English or German field
// (completion, then translations); then, for each word, the key release that ends it misspelt,
// a miss with its near headwords or compound split; last, the worst cases: the key release on
// the longest texts (WorstTexts) and the typing of ten megabytes. Each back end runs in a process
// of its own, so that its peak memory is its own; the run ends with one line per back end:
//   backend=NAME p50_ms=X p99_ms=Y miss_p99_ms=M worst_key_ms=K typed_10mb_ms=T ranked=0|1
//   open_ms=Z peak_rss_mb=W
// The SQLite and MySQL dictionaries get stand-in ranks (bench/BenchRank.h) when they have none;
// with --ding they carry the ranks of the import.
//
//   lookup_bench [--scratch DIR] [--words N] [--backends mdb,accdb,sqlite,mysql] [--ding FILE]
// The gzipped Access files are unpacked into the scratch folder, where the SQLite file is made
// too; MySQL uses the server of TARVESK_TEST_MYSQL_* or starts a throw-away one there. The
// SQLite and MySQL dictionaries hold the rows of the Access file, or with --ding those that the
// import makes of Ding's word list (the words are drawn from them then).
#include "bench/BenchFixtures.h"
#include "bench/BenchRank.h"
#include "core/Errors.h"
#include "dictionary/JetBackend.h"
#include "dictionary/Schema.h"
#include "dictionary/TSQLAbfragen.h"
#include "lookup/Typing.h"
#include "tests/support/MariaDb.h"
#include "tools/DictionaryWriter.h"
#include "tools/DingReader.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mysql.h>
#include <optional>
#include <random>
#include <vector>

namespace {

using namespace tarvesk;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The process's own peak (getrusage would report the parent's peak across the exec).
double PeakRssMb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression peak(R"(VmHWM:\s+(\d+) kB)");
    const auto match = peak.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / 1024.0 : -1;
}

struct Word {
    bool english;
    QString text;
};

// One key release in a field whose text is `typed`, through the lookup step the window runs.
void KeyRelease(TSQLAbfrage& abfrage, const Word& word, const QString& typed) {
    const TLookupResult result =
        LookupKeyUp(word.english ? TLookupField::English : TLookupField::German, typed,
                    typed.isEmpty() ? std::uint16_t(0) : KeyCodeOf(typed.back()), &abfrage);
    if (const auto* shown = std::get_if<TLookupShown>(&result); shown && shown->Error)
        throw Exception(shown->Error->ClassName + QStringLiteral(": ") + shown->Error->Message);
}

// The word with one typing error that finds nothing: two letters in its middle swapped, else a
// letter doubled; empty when even that is a headword's beginning.
QString Misspelt(TSQLAbfrage& abfrage, const Word& word) {
    QString typo = word.text;
    const qsizetype middle = typo.size() / 2;
    if (typo.size() >= 4 && typo[middle] != typo[middle - 1])
        std::swap(typo[middle], typo[middle - 1]);
    else
        typo.insert(middle, typo[middle]);
    TWordPairList list;
    const auto query = word.english ? &TSQLAbfrage::GetEnglish : &TSQLAbfrage::GetGerman;
    (abfrage.*query)(typo, list, true, 1);
    return list.empty() && !typo.contains(u'%') && !typo.contains(u'_') ? typo : QString();
}

// How many of the words' shortest completions pick another word with the limit than without:
// the limit must not change the server's (or index's) order.
std::size_t CompletionsDiffering(TSQLAbfrage& abfrage, const std::vector<Word>& words) {
    std::size_t differing = 0;
    TWordPairList first, all;
    for (const Word& word : words) {
        const QString prefix = word.text.left(3);
        const auto query = word.english ? &TSQLAbfrage::GetEnglish : &TSQLAbfrage::GetGerman;
        (abfrage.*query)(prefix, first, true, 1);
        (abfrage.*query)(prefix, all, true, kAllRows);
        if (first.size() != std::min<std::size_t>(1, all.size()) ||
            (!first.empty() && first.front() != all.front()))
            ++differing;
    }
    return differing;
}

// Texts no dictionary finds, of the lengths where a key release does the most work: the longest
// text still guessed from (with four written-out umlauts, the most spellings a miss tries), the
// shortest no longer guessed from, the longest a field holds, and ten megabytes handed over whole.
std::vector<QString> WorstTexts() {
    std::mt19937 random(20241217);
    const auto letters = [&](qsizetype n) {
        QString text;
        text.reserve(n);
        for (qsizetype i = 0; i < n; ++i)
            text += QChar(u'a' + char16_t(std::uniform_int_distribution<int>(0, 25)(random)));
        return text;
    };
    const QString umlauts = QStringLiteral("xaeyoezuewss");
    return {umlauts + letters(40 - umlauts.size()), letters(41), letters(MaxFieldLength),
            letters(10 * 1024 * 1024)};
}

// The slowest key release on the texts above, in each word field; and typing the longest of them
// key by key, as tarvesk-lookup does with a line.
struct Worst {
    double keyMs = 0;
    double typedMs = 0;
};

Worst WorstCase(TSQLAbfrage& abfrage) {
    Worst worst;
    const std::vector<QString> texts = WorstTexts();
    for (const bool english : {true, false}) {
        for (const QString& text : texts) {
            const auto start = Clock::now();
            KeyRelease(abfrage, {english, text}, text);
            const double ms = Ms(Clock::now() - start);
            std::printf("worst: %s, %lld letters: %.1f ms\n", english ? "en" : "de",
                        static_cast<long long>(text.size()), ms);
            worst.keyMs = std::max(worst.keyMs, ms);
        }
        const auto start = Clock::now();
        const TTypedField typed = TypeIntoField(
            english ? TLookupField::English : TLookupField::German, texts.back(), &abfrage);
        const double ms = Ms(Clock::now() - start);
        std::printf("worst: %s, %lld letters typed key by key: %.1f ms, %lld dropped\n",
                    english ? "en" : "de", static_cast<long long>(texts.back().size()), ms,
                    static_cast<long long>(typed.Dropped));
        worst.typedMs = std::max(worst.typedMs, ms);
    }
    return worst;
}

int RunBackend(const QString& name, const QString& target, const QString& wordsFile) {
    std::vector<Word> words;
    QFile file(wordsFile);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.size() >= 2)
            words.push_back({line[0] == u'E', line.mid(2)});
    }

    const auto opening = Clock::now();
    std::unique_ptr<TSQLAbfrage> abfrage;
    if (name == "mysql") {
        const QStringList parts = target.split(u'\t');
        abfrage = TSQLAbfrage::CreateMySQL(parts.value(0), parts.value(1), parts.value(2),
                                           parts.value(3));
    } else {
        TUnattendedPasswordPrompt unattended;
        abfrage = TSQLAbfrage::CreateAccess("", target, unattended);
    }
    const double openMs = Ms(Clock::now() - opening);

    std::vector<double> releases, misses;
    for (const Word& word : words) {
        for (qsizetype length = 1; length <= word.text.size(); ++length) {
            const auto start = Clock::now();
            KeyRelease(*abfrage, word, word.text.left(length));
            releases.push_back(Ms(Clock::now() - start));
        }
    }
    // A miss: the key release that ends a misspelt word, with its near headwords or its split.
    for (const Word& word : words) {
        if (word.text.size() < 4)
            continue;
        const QString typo = Misspelt(*abfrage, word);
        if (typo.isEmpty())
            continue;
        const auto start = Clock::now();
        KeyRelease(*abfrage, word, typo);
        misses.push_back(Ms(Clock::now() - start));
    }
    // The ten megabytes would count in the peak: it is taken before them.
    const double peakMb = PeakRssMb();
    const Worst worst = WorstCase(*abfrage);
    std::sort(releases.begin(), releases.end());
    std::sort(misses.begin(), misses.end());
    std::printf("%s: %zu of %zu shortest completions differ with a limit of 1\n", qPrintable(name),
                CompletionsDiffering(*abfrage, words), words.size());
    const auto at = [&](double q) {
        return releases.empty() ? 0.0 : releases[std::size_t(q * double(releases.size() - 1))];
    };
    std::printf("%s: %zu key releases, slowest %.3f ms\n", qPrintable(name), releases.size(),
                releases.empty() ? 0.0 : releases.back());
    const auto missAt = [&](double q) {
        return misses.empty() ? 0.0 : misses[std::size_t(q * double(misses.size() - 1))];
    };
    std::printf("%s: %zu misses, p50 %.3f ms, slowest %.3f ms\n", qPrintable(name), misses.size(),
                missAt(0.5), misses.empty() ? 0.0 : misses.back());
    std::printf("backend=%s p50_ms=%.3f p99_ms=%.3f miss_p99_ms=%.3f worst_key_ms=%.1f "
                "typed_10mb_ms=%.0f ranked=%d open_ms=%.0f peak_rss_mb=%.0f\n",
                qPrintable(name), at(0.50), at(0.99), missAt(0.99), worst.keyMs, worst.typedMs,
                abfrage->HasWordRank() ? 1 : 0, openMs, peakMb);
    return 0;
}

// The rows of the Access file, in stored order.
tarvesk::import::DictionaryRows ReadRows(const QString& mdb) {
    detail::JetBackend jet(mdb, QString(), detail::JetBackend::Provider::Jet4);
    tarvesk::import::DictionaryRows rows;
    const detail::QueryParameter all{"P", 128, "%"};
    jet.SetStatement("SELECT EN_LOOKUP, DE_TRANS FROM [en-de] WHERE EN_LOOKUP LIKE :P");
    jet.Open(all, [&](std::span<QString> c) { rows.enDe.emplace_back(c[0], c[1]); });
    jet.SetStatement("SELECT DE_LOOKUP, EN_TRANS FROM [de-en] WHERE DE_LOOKUP LIKE :P");
    jet.Open(all, [&](std::span<QString> c) { rows.deEn.emplace_back(c[0], c[1]); });
    jet.SetStatement("SELECT INF, SP, PART, DE_TRANS FROM [irr_verbs] WHERE INF LIKE :P");
    jet.Open(all, [&](std::span<QString> c) { rows.irrVerbs.push_back({c[0], c[1], c[2], c[3]}); });
    return rows;
}

struct MySqlServer {
    QString host, user, password; // the host with its port
};

// The test command's server (TARVESK_TEST_MYSQL_*), or one of our own for the life of `own`.
MySqlServer StartMySql(std::optional<testing::OwnServer>& own) {
    std::optional<testing::MySqlServer> server = testing::ServerFromEnvironment();
    if (!server) {
        own.emplace();
        server = own->Server();
    }
    return {server->HostAndPort(), server->user, server->password};
}

void CreateDatabase(const MySqlServer& server, const QString& database) {
    MYSQL* mysql = mysql_init(nullptr);
    const QString host = server.host.section(u':', 0, 0);
    const unsigned port = server.host.section(u':', 1).toUInt();
    const bool ok =
        mysql_real_connect(mysql, host.toUtf8().constData(), server.user.toUtf8().constData(),
                           server.password.toUtf8().constData(), nullptr, port, nullptr, 0) &&
        mysql_query(mysql, QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1`")
                               .arg(database)
                               .toUtf8()
                               .constData()) == 0;
    const QString error = QString::fromUtf8(mysql_error(mysql));
    mysql_close(mysql);
    if (!ok)
        throw Exception("MySQL: " + error);
}

// The SQLite file's word_rank into the MySQL database, where the writer made none.
void CopyRanks(const QString& sqlite, const MySqlServer& server, const QString& database) {
    MYSQL* mysql = mysql_init(nullptr);
    const QString host = server.host.section(u':', 0, 0);
    const unsigned port = server.host.section(u':', 1).toUInt();
    struct Closer {
        MYSQL* mysql;
        ~Closer() { mysql_close(mysql); }
    } closer{mysql};
    const auto run = [&](const QString& sql) {
        if (mysql_query(mysql, sql.toUtf8().constData()) != 0)
            throw Exception("MySQL: " + QString::fromUtf8(mysql_error(mysql)));
    };
    if (!mysql_real_connect(mysql, host.toUtf8().constData(), server.user.toUtf8().constData(),
                            server.password.toUtf8().constData(), database.toUtf8().constData(),
                            port, nullptr, 0))
        throw Exception("MySQL: " + QString::fromUtf8(mysql_error(mysql)));
    mysql_set_character_set(mysql, "utf8mb4");
    if (mysql_query(mysql, "SELECT 1 FROM word_rank LIMIT 1") == 0) {
        mysql_free_result(mysql_store_result(mysql));
        return;
    }
    for (const QString& ddl : QString::fromUtf8(schema::kMySqlRankDdl).split(u';'))
        if (!ddl.trimmed().isEmpty())
            run(ddl);
    run(QStringLiteral("INSERT INTO tarvesk_format VALUES (%1)").arg(schema::kFormatVersion));
    sqlite3* db = nullptr;
    sqlite3_open_v2(sqlite.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT LANG, WORD, WORD_FOLD, SCORE FROM word_rank", -1, &stmt,
                       nullptr);
    QStringList values;
    const auto flush = [&] {
        if (!values.isEmpty())
            run("INSERT IGNORE INTO word_rank VALUES " + values.join(u','));
        values.clear();
    };
    const auto escaped = [&](int column) {
        const QByteArray text(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
        QByteArray out(text.size() * 2 + 1, '\0');
        out.resize(qsizetype(mysql_real_escape_string(mysql, out.data(), text.constData(),
                                                      (unsigned long)text.size())));
        return QString::fromUtf8(out);
    };
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
        values << QStringLiteral("('%1', '%2', '%3', %4)")
                      .arg(escaped(0), escaped(1), escaped(2))
                      .arg(sqlite3_column_int64(stmt, 3));
        if (values.size() >= 2000)
            flush();
    }
    flush();
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

int Main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({
        {"scratch", "Folder for the unpacked files.", "dir", "/tmp/tarvesk-lookup-bench"},
        {"words", "Headwords to type.", "n", "1000"},
        {"backends", "Back ends to run.", "list", "mdb,accdb,sqlite,mysql"},
        {"ding", "Fill SQLite and MySQL from this Ding word list.", "file"},
        {"run", "Internal: run one back end.", "name"},
        {"target", "Internal: what to open.", "target"},
        {"word-file", "Internal: the words.", "file"},
    });
    parser.process(app);
    if (parser.isSet("run"))
        return RunBackend(parser.value("run"), parser.value("target"), parser.value("word-file"));

    const QString scratch = parser.value("scratch");
    QDir().mkpath(scratch);
    const QString mdb = QDir(scratch).filePath("dict-ding.mdb");
    const QString accdb = QDir(scratch).filePath("dict-ding.accdb");
    const QString sqlite = QDir(scratch).filePath(
        parser.isSet("ding") ? QStringLiteral("dict-import-%1.sqlite").arg(schema::kFormatVersion)
                             : QStringLiteral("dict-ding.sqlite"));
    const QStringList backends = parser.value("backends").split(u',');
    bench::Unpack(TARVESK_BIG_FIXTURES "/dict-ding.mdb.gz", mdb);
    bench::Unpack(TARVESK_BIG_FIXTURES "/dict-ding.accdb.gz", accdb);

    import::DictionaryRows rows;
    if (parser.isSet("ding")) {
        import::DingRows ding = import::ReadDing(parser.value("ding"));
        rows.enDe = std::move(ding.enDe);
        rows.deEn = std::move(ding.deEn);
        rows.enRank = std::move(ding.enRank);
        rows.deRank = std::move(ding.deRank);
    } else {
        rows = ReadRows(mdb);
    }
    std::mt19937 random(20240611);
    const int count = parser.value("words").toInt();
    const QString wordFile = QDir(scratch).filePath("words.txt");
    {
        QFile file(wordFile);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QTextStream out(&file);
        for (int i = 0; i < count; ++i) {
            const bool english = i % 2 == 0;
            const auto& table = english ? rows.enDe : rows.deEn;
            const QString& word =
                table[std::uniform_int_distribution<std::size_t>(0, table.size() - 1)(random)]
                    .first;
            out << (english ? "E " : "D ") << word << '\n';
        }
    }
    std::printf("words=%d en-de=%zu de-en=%zu irr_verbs=%zu\n", count, rows.enDe.size(),
                rows.deEn.size(), rows.irrVerbs.size());

    if ((backends.contains("sqlite") || backends.contains("mysql")) && !QFileInfo::exists(sqlite))
        import::WriteSqlite(rows, sqlite);
    // Until the import ranks its headwords, stand-in ranks show how the ranked lookups run.
    if (QFileInfo::exists(sqlite) && bench::AddStandInRanks(sqlite))
        std::printf("note: stand-in ranks added to %s and the MySQL database\n",
                    qPrintable(sqlite));
    std::optional<testing::OwnServer> own;
    MySqlServer server;
    const QString database = "tarvesk_lookup_bench";
    if (backends.contains("mysql")) {
        server = StartMySql(own);
        CreateDatabase(server, database);
        import::WriteMySql(rows, {server.host, server.user, server.password, database});
        CopyRanks(sqlite, server, database);
    }
    std::fflush(stdout);

    QStringList lines;
    for (const QString& backend : backends) {
        QString target =
            backend == "mdb"     ? mdb
            : backend == "accdb" ? accdb
            : backend == "sqlite"
                ? sqlite
                : QStringList{server.user, server.password, database, server.host}.join(u'\t');
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--run", backend, "--target", target, "--word-file", wordFile});
        child.waitForFinished(-1);
        const QStringList output =
            QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        for (const QString& line : output)
            if (!line.startsWith("backend="))
                std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
        const QString summary = output.isEmpty() ? QString() : output.back();
        lines << (child.exitCode() == 0 && summary.startsWith("backend=")
                      ? summary
                      : QStringLiteral("backend=%1 failed").arg(backend));
    }
    for (const QString& line : lines)
        std::printf("%s\n", qPrintable(line));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return tarvesk::bench::Run(
        "lookup_bench", [&] { return Main(argc, argv); });
}
