// Types 200 headwords letter by letter into each of the main window's three input fields, on
// the full-size SQLite dictionary, and measures each key release from its arrival at the window
// to the field and memo (or verb fields) being up to date, painting included. Then types the
// words made of or begun with wildcards, which match much of a table or make it scan all of it,
// and gives the slowest release of each. Last, with the event loop running as for a user, types
// words with a pause after each and measures from the last key's release to the answer being
// handed to the screen reader.
//   bench_window [DICTIONARY.sqlite [WORD...]]
// Without a dictionary it is built first from Debian's Ding word list; the words given replace
// the wildcard words.
#include "app/U_Main.h"
#include "gui/Application.h"
#include "tests/support/ScriptedDialogs.h"
#include "tools/DictionaryWriter.h"
#include "tools/DingReader.h"
#include "tools/IrrVerbs.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <tuple>
#include <vector>

using namespace tarvesk;

namespace {

constexpr int kWords = 200;

// "%xyz" matches few rows but only after a scan of the whole table.
const char* const kWildcardWords[] = {"%", "_", "a%", "%%", "_%", "b_", "%xyz"};

QString BuildDictionary(const QTemporaryDir& dir) {
    import::DictionaryRows rows;
    import::DingRows ding = import::ReadDing(QStringLiteral("/usr/share/trans/de-en"));
    rows.enDe = std::move(ding.enDe);
    rows.deEn = std::move(ding.deEn);
    rows.irrVerbs = import::ReadVerbs(QString::fromLatin1(import::kBuiltInVerbs)).verbs;
    const QString file = dir.filePath(QStringLiteral("dict.sqlite"));
    import::WriteSqlite(rows, file);
    return file;
}

// kWords headwords spread evenly over the table, shorter ones than 40 characters; a short
// table is used round and round.
QStringList Headwords(const QString& file, const char* table, const char* column) {
    sqlite3* db = nullptr;
    QStringList all;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        const QByteArray sql = QByteArray("SELECT DISTINCT ") + column + " FROM \"" + table +
                               "\" WHERE length(" + column + ") BETWEEN 1 AND 39";
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                all << QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    QStringList picked;
    for (int i = 0; i < kWords && !all.isEmpty(); ++i)
        picked << all.at(static_cast<qsizetype>(i) * all.size() / kWords % all.size());
    return picked;
}

// Qt's key codes are the upper-case character's code.
Qt::Key KeyOf(QChar c) {
    return Qt::Key(c.toUpper().unicode());
}

// Milliseconds for each key release.
std::vector<double> TypeWords(TfrmWort& form, QLineEdit& field, const QStringList& words) {
    std::vector<double> times;
    QWindow* window = form.windowHandle();
    QElapsedTimer timer;
    for (const QString& word : words) {
        field.clear();
        field.setFocus();
        for (QChar c : word) {
            QTest::sendKeyEvent(QTest::Press, window, KeyOf(c), QString(c), Qt::NoModifier);
            timer.start();
            QTest::sendKeyEvent(QTest::Release, window, KeyOf(c), QString(c), Qt::NoModifier);
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    return times;
}

// Milliseconds from the release of each word's last key to its answer's announcement; words
// without an answer (or with the answer said just before) count nothing.
std::vector<double> AnswerDelays(TfrmWort& form, QLineEdit& field, const QStringList& words) {
    struct {
        bool seen = false;
    } shown;
    const auto said = QObject::connect(form.Announcement, &TAnnouncement::Announced,
                                       [&shown] { shown.seen = true; });
    std::vector<double> delays;
    QWindow* window = form.windowHandle();
    QElapsedTimer timer;
    for (const QString& word : words) {
        field.clear();
        field.setFocus();
        for (QChar c : word) {
            QTest::sendKeyEvent(QTest::Press, window, KeyOf(c), QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, window, KeyOf(c), QString(c), Qt::NoModifier);
            timer.start();
            shown.seen = false;
            // A fast typist: the next key well inside the pause.
            QTest::qWait(TfrmWort::AnswerPauseMs / 4);
            if (shown.seen)
                std::fprintf(stderr, "bench_window: an answer while typing \"%s\"\n",
                             qPrintable(word));
        }
        if (QTest::qWaitFor([&shown] { return shown.seen; }, 3000))
            delays.push_back(timer.nsecsElapsed() / 1e6);
    }
    QObject::disconnect(said);
    return delays;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

void Print(const char* label, const std::vector<double>& times) {
    std::printf("%-7s releases=%zu p50_ms=%.3f p99_ms=%.3f max_ms=%.3f\n", label, times.size(),
                Percentile(times, 0.50), Percentile(times, 0.99),
                times.empty() ? 0.0 : *std::max_element(times.begin(), times.end()));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::ScriptedDialogs dialogs;
    TApplication app(argc, argv, dialogs);
    RegisterTahoma();
    QTemporaryDir dir;
    const TEnvironment environment = dialogs.Environment(QCoreApplication::applicationDirPath());
    try {
        const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : BuildDictionary(dir);
        TfrmWort form(environment);
        form.Abfrage = TSQLAbfrage::CreateAccess(QString(), file, dialogs);
        form.show();
        form.activateWindow();
        if (!QTest::qWaitForWindowActive(&form))
            return 1;

        const auto english = TypeWords(form, *form.edtEng, Headwords(file, "en-de", "EN_LOOKUP"));
        const auto german = TypeWords(form, *form.edtDeu, Headwords(file, "de-en", "DE_LOOKUP"));
        const auto verbs = TypeWords(form, *form.edtV1, Headwords(file, "irr_verbs", "INF"));
        Print("edtEng", english);
        Print("edtDeu", german);
        Print("edtV1", verbs);
        std::vector<double> all = english;
        all.insert(all.end(), german.begin(), german.end());
        all.insert(all.end(), verbs.begin(), verbs.end());

        QStringList wildcards;
        for (int i = 2; i < argc; ++i)
            wildcards << QString::fromLocal8Bit(argv[i]);
        if (argc <= 2)
            for (const char* word : kWildcardWords)
                wildcards << QString::fromLatin1(word);
        for (const QString& word : wildcards) {
            std::printf("%-6s", qPrintable(word));
            for (auto [name, field] :
                 {std::pair{"edtEng", form.edtEng}, std::pair{"edtDeu", form.edtDeu},
                  std::pair{"edtV1", form.edtV1}}) {
                const auto times = TypeWords(form, *field, {word});
                std::printf(" %s_max_ms=%.3f", name, *std::max_element(times.begin(), times.end()));
                all.insert(all.end(), times.begin(), times.end());
            }
            std::printf("\n");
            std::fflush(stdout);
        }
        if (!dialogs.Messages().isEmpty()) {
            std::fprintf(stderr, "bench_window: %lld messages, the first: %s\n",
                         static_cast<long long>(dialogs.Messages().size()),
                         qPrintable(dialogs.Messages().first()));
            return 1;
        }
        std::printf("window p50_ms=%.3f p99_ms=%.3f\n", Percentile(all, 0.50),
                    Percentile(all, 0.99));
        std::fflush(stdout);

        std::vector<double> delays;
        for (auto [table, column, field] : {std::tuple{"en-de", "EN_LOOKUP", form.edtEng},
                                            std::tuple{"de-en", "DE_LOOKUP", form.edtDeu},
                                            std::tuple{"irr_verbs", "INF", form.edtV1}}) {
            const auto some = AnswerDelays(form, *field, Headwords(file, table, column).mid(0, 20));
            delays.insert(delays.end(), some.begin(), some.end());
        }
        Print("answer", delays);
    } catch (const Exception& error) {
        std::fprintf(stderr, "bench_window: %s: %s\n", qPrintable(error.ClassName()),
                     qPrintable(error.Message()));
        return 1;
    }
    return 0;
}
