// Times the import of Ding's full word list: reading, writing SQLite, and writing MySQL when a
// server is given (TARVESK_TEST_MYSQL_HOST, _PORT, _USER, _PASSWORD as the test command sets
// them; the database tarvesk_bench is made if missing). Prints wall-clock and CPU seconds and
// the row counts.
//   bench_import [DING-FILE]
#include "tools/DictionaryWriter.h"
#include "tools/DingReader.h"
#include "tools/IrrVerbs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mysql.h>

using namespace tarvesk;
using namespace tarvesk::import;

namespace {

// Processor time used by the process, in seconds, from std::clock; only the difference between two
// calls is used.
double CpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// Runs step once and prints its label in 28 columns with its wall-clock and CPU seconds; the flush
// shows each line before the next step starts.
template <typename Step> void Time(const char* label, Step step) {
    QElapsedTimer wall;
    wall.start();
    const double cpu = CpuSeconds();
    step();
    std::printf("%-28s %6.2f s wall %6.2f s cpu\n", label, wall.elapsed() / 1000.0,
                CpuSeconds() - cpu);
    std::fflush(stdout);
}

// Makes the tarvesk_bench database before WriteMySql needs it, connecting without a default
// database; an unset port gives 0, so the client library uses its default port.
void CreateDatabase(const QByteArray& host, const MySqlTarget& target) {
    MYSQL* mysql = mysql_init(nullptr);
    // Closes the connection on every path, the throw included.
    const std::unique_ptr<MYSQL, decltype(&mysql_close)> closer(mysql, &mysql_close);
    if (!mysql_real_connect(mysql, host.constData(), qPrintable(target.user),
                            qPrintable(target.password), nullptr,
                            qgetenv("TARVESK_TEST_MYSQL_PORT").toUInt(), nullptr, 0) ||
        mysql_query(mysql, "CREATE DATABASE IF NOT EXISTS tarvesk_bench") != 0)
        throw EDatabaseError(QString::fromUtf8(mysql_error(mysql)));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString dingFile =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/usr/share/trans/de-en");
    try {
        DictionaryRows rows;
        // The parts of DingRows are moved into DictionaryRows, all within the timed step.
        Time("read Ding + verbs", [&] {
            DingRows ding = ReadDing(dingFile);
            rows.enDe = std::move(ding.enDe);
            rows.deEn = std::move(ding.deEn);
            rows.enRank = std::move(ding.enRank);
            rows.deRank = std::move(ding.deRank);
            rows.irrVerbs = ReadVerbs(QString::fromLatin1(kBuiltInVerbs)).verbs;
        });
        std::printf("rows: en-de %zu, de-en %zu, irr_verbs %zu, word_rank %zu\n", rows.enDe.size(),
                    rows.deEn.size(), rows.irrVerbs.size(),
                    rows.enRank.size() + rows.deRank.size());
        // The SQLite file is written into this folder, which is removed when the try block ends.
        QTemporaryDir dir;
        Time("write SQLite", [&] { WriteSqlite(rows, dir.filePath("dict.sqlite")); });
        const QByteArray host = qgetenv("TARVESK_TEST_MYSQL_HOST");
        if (!host.isEmpty()) {
            // WriteMySql takes the host and port joined as host:port; CreateDatabase connects with
            // the bare host and the port passed on its own.
            const MySqlTarget target{
                QString::fromUtf8(host + ':' + qgetenv("TARVESK_TEST_MYSQL_PORT")),
                QString::fromUtf8(qgetenv("TARVESK_TEST_MYSQL_USER")),
                QString::fromUtf8(qgetenv("TARVESK_TEST_MYSQL_PASSWORD")),
                QStringLiteral("tarvesk_bench")};
            CreateDatabase(host, target);
            Time("write MySQL", [&] { WriteMySql(rows, target); });
        } else {
            std::printf("write MySQL: skipped, TARVESK_TEST_MYSQL_HOST is not set\n");
        }
    } catch (const Exception& error) {
        // Any step's error prints its class and message, and ends the run with status 1.
        std::fprintf(stderr, "bench_import: %s: %s\n", qPrintable(error.ClassName()),
                     qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
