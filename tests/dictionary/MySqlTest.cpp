// TSQLAbfrage on a real MariaDB server: the test command's, and one of its own that it kills.
#include "MySqlFixture.h"
#include "QueryCases.h"
#include "core/Errors.h"
#include "dictionary/MySqlBackend.h"
#include "dictionary/Schema.h"
#include "tests/support/SilentListener.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvesk::testing {
namespace {

// The process id keeps concurrent test runs on one server from sharing or dropping each other's
// database.
const QString kDatabase =
    QStringLiteral("tarvesk_dictionary_mysql_test_%1").arg(QCoreApplication::applicationPid());

// The fixture database, made on first use and dropped when the program ends.
const MySqlServer& FixtureServer() {
    // The lambda runs once, on the first call. If it throws, the static remains uninitialised, and
    // the next call tries again.
    static const MySqlServer server = [] {
        MySqlServer s = TestServer();
        CreateFixtureDatabase(s, kDatabase);
        return s;
    }();
    return server;
}

// Every case here needs the server: without one, all of them skip and say why.
class DropFixtureDatabase : public ::testing::Environment {
public:
    // A skip in a global environment's SetUp skips every test in the program.
    void SetUp() override {
        if (!ServerFromEnvironment())
            GTEST_SKIP() << NoServerMessage().toStdString();
    }
    // DROP ... IF EXISTS makes this harmless when the fixture was never created; any exception is
    // swallowed so that teardown cannot fail the run.
    void TearDown() override {
        try {
            DropDatabase(TestServer(), kDatabase);
        } catch (const std::exception&) {
            // No server, so nothing was made.
        }
    }
};
// Registered during static initialisation, before main runs the tests; googletest takes ownership
// of the environment.
[[maybe_unused]] const auto* const kDropAtEnd =
    ::testing::AddGlobalTestEnvironment(new DropFixtureDatabase);

// Each call opens a new TSQLAbfrage on the shared fixture database, so tests do not share
// connection state.
std::unique_ptr<TSQLAbfrage> OpenFixture() {
    const MySqlServer& server = FixtureServer();
    return TSQLAbfrage::CreateMySQL(server.user, server.password, kDatabase, server.HostAndPort());
}

// The name field of the case becomes the suffix of every test name in the shared DictionaryQueries
// suite.
INSTANTIATE_TEST_SUITE_P(Server, DictionaryQueries,
                         ::testing::Values(BackendCase{"mysql", OpenFixture, false, true,
                                                       schema::kFormatVersion}),
                         [](const auto& info) { return info.param.name; });

// Each call replaces the list rather than appending to it. The pairs left at the end come only
// from GetEnglish("Haus"): the two Haus rows of de-en, with EN_TRANS first and DE_LOOKUP second.
TEST(CreateMySQL, RunsTheStatementsAsWrittenAndKeepsTheLastOne) {
    auto abfrage = OpenFixture();
    EXPECT_EQ(abfrage->DBType(), TDBType::dbMySQL);
    EXPECT_TRUE(abfrage->LastSQL().isEmpty());
    TWordPairList pairs;
    TIrrVerbList verbs;
    struct Case {
        std::function<void()> call;
        const char* sql;
    };
    const Case cases[] = {
        {[&] { abfrage->GetIrrVerbs("g", verbs, true); },
         "SELECT INF FROM [irr_verbs] WHERE INF LIKE :DE_LOOKUP ;"},
        {[&] { abfrage->GetIrrVerbs("go", verbs, false); },
         "SELECT SP,PART,DE_TRANS FROM [irr_verbs] WHERE INF like :EN_LOOKUP ;"},
        {[&] { abfrage->GetGerman("Ha", pairs, true); },
         "SELECT DE_LOOKUP FROM [de-en] WHERE DE_LOOKUP LIKE :DE_LOOKUP ;"},
        {[&] { abfrage->GetGerman("go", pairs, false); },
         "SELECT DE_TRANS,EN_LOOKUP FROM [en-de] WHERE EN_LOOKUP like :EN_LOOKUP ;"},
        {[&] { abfrage->GetEnglish("ho", pairs, true); },
         "SELECT EN_LOOKUP FROM [en-de] WHERE EN_LOOKUP LIKE :En_LOOKUP ;"},
        {[&] { abfrage->GetEnglish("Haus", pairs, false); },
         "SELECT EN_TRANS,DE_LOOKUP FROM [de-en] WHERE DE_LOOKUP like :EN_LOOKUP ;"},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(abfrage->LastSQL(), c.sql);
    }
    EXPECT_EQ(pairs, (TWordPairList{{"house", "Haus"}, {"home; building", "Haus"}}));
}

// "lie" has two rows in irr_verbs, so a limit of 2 returns both. The last call shows that LIMIT is
// added only when a limit is passed and does not carry over to later calls.
TEST(CreateMySQL, LimitIsSentWithTheStatement) {
    auto abfrage = OpenFixture();
    TWordPairList pairs;
    abfrage->GetEnglish("ho", pairs, true, 1);
    EXPECT_EQ(abfrage->LastSQL(),
              "SELECT EN_LOOKUP FROM [en-de] WHERE EN_LOOKUP LIKE :En_LOOKUP LIMIT 1 ;");
    EXPECT_EQ(pairs.size(), 1u);
    TIrrVerbList verbs;
    abfrage->GetIrrVerbs("lie", verbs, false, 2);
    EXPECT_EQ(abfrage->LastSQL(),
              "SELECT SP,PART,DE_TRANS FROM [irr_verbs] WHERE INF like :EN_LOOKUP LIMIT 2 ;");
    EXPECT_EQ(verbs.size(), 2u);
    abfrage->GetEnglish("ho", pairs, true);
    EXPECT_EQ(abfrage->LastSQL(),
              "SELECT EN_LOOKUP FROM [en-de] WHERE EN_LOOKUP LIKE :En_LOOKUP ;");
}

detail::ConnectionParams FixtureParams(const QString& database) {
    const MySqlServer& server = FixtureServer();
    detail::ConnectionParams params;
    detail::SetParam(params, "HostName", server.HostAndPort());
    detail::SetParam(params, "User_Name", server.user);
    detail::SetParam(params, "Password", server.password);
    detail::SetParam(params, "Database", database);
    return params;
}

// The first check runs on the fixture's NULL translations. The second uses a copy whose empty
// headword was set to NULL, and that copy is dropped afterwards.
TEST(MySqlBackend, NullNeverMatchesLike) {
    detail::MySqlBackend backend(FixtureParams(kDatabase));
    ExpectNullsNeverMatch(backend);

    const QString nulled = kDatabase + "_null";
    const MySqlServer& server = FixtureServer();
    CreateFixtureDatabase(server, nulled);
    RunOn(server, nulled, "UPDATE `en-de` SET EN_LOOKUP = NULL WHERE EN_LOOKUP = ''");
    ExpectNullHeadwordNeverMatches(
        *TSQLAbfrage::CreateMySQL(server.user, server.password, nulled, server.HostAndPort()));
    DropDatabase(server, nulled);
}

// An import of format 2 kept one spelling of each word and had no folded column.
TEST(MySqlBackend, RanksOfTheEarlierFormatStillComplete) {
    // The rank table is replaced by the older layout, which has no folded column and a key on
    // (LANG, WORD) under a case-insensitive collation. "HOU" must still find both words, in
    // descending score order: house 900, then hour 500.
    const MySqlServer& server = FixtureServer();
    const QString older = kDatabase + "_format2";
    CreateFixtureDatabase(server, older);
    RunOn(server, older, "DROP TABLE `word_rank`");
    RunOn(server, older,
          "CREATE TABLE `word_rank` (LANG CHAR(2) NOT NULL, WORD VARCHAR(255) NOT NULL, SCORE INT "
          "NOT NULL, PRIMARY KEY (LANG, WORD)) CHARACTER SET utf8mb4 COLLATE "
          "utf8mb4_uca1400_as_ci");
    RunOn(server, older,
          "INSERT INTO `word_rank` VALUES ('en', 'hour', 500), ('en', 'house', 900)");
    const auto abfrage =
        TSQLAbfrage::CreateMySQL(server.user, server.password, older, server.HostAndPort());
    TRankedWordList list;
    abfrage->GetRanked(TLanguage::English, "HOU", list, 10);
    EXPECT_EQ(list, (TRankedWordList{{"house", 900}, {"hour", 500}}));
    DropDatabase(server, older);
}

// Rows left unread on the server must not block the connection's next statement.
TEST(MySqlBackend, StoppingEarlyLeavesTheConnectionUsable) {
    detail::MySqlBackend backend(FixtureParams(kDatabase));
    backend.SetStatement("SELECT EN_LOOKUP FROM [en-de] WHERE EN_LOOKUP LIKE :P ;");
    QStringList words;
    const detail::RowSink collect([&](std::span<QString> c) { words << c[0]; });
    // A limit of 2 on "%" leaves most rows unread. The following Open must still run and return
    // only "Zebra".
    backend.Open({"P", 128, "%"}, collect, 2);
    EXPECT_EQ(words.size(), 2);
    words.clear();
    backend.Open({"P", 128, "Zeb%"}, collect);
    EXPECT_EQ(words, QStringList{"Zebra"});
}

TEST(CreateMySQL, PortAfterTheHostNameIsUsedAlsoForLocalhost) {
    const MySqlServer& server = FixtureServer();
    // For "localhost" the connector would take the local socket and ignore the port.
    auto abfrage = TSQLAbfrage::CreateMySQL(server.user, server.password, kDatabase,
                                            "localhost:" + server.port);
    TIrrVerbList verbs;
    abfrage->GetIrrVerbs("arise", verbs, false);
    // INF is not selected by this statement, so the first field of the verb stays empty.
    EXPECT_EQ(verbs, (TIrrVerbList{{"", "arose", "arisen", "entstehen"}}));
}

TEST(CreateMySQL, FailuresKeepTheConnectorsMessage) {
    const MySqlServer server = TestServer();
    struct Case {
        QString user, password, database, host;
        const char* message;
    };
    // Each failure must surface as EDatabaseError while keeping the connector's own text in its
    // message.
    const Case cases[] = {
        {server.user, "wrong", kDatabase, server.HostAndPort(), "Access denied for user"},
        {server.user, server.password, "no_such_database", server.HostAndPort(),
         "Unknown database 'no_such_database'"},
        {server.user, server.password, kDatabase, "127.0.0.1:1", "Can't connect to server"},
        // The host that the settings name when nobody has set one.
        {server.user, server.password, kDatabase, "dict.mdb", "Unknown server host 'dict.mdb'"},
    };
    for (const Case& c : cases) {
        const auto error =
            CaughtError([&] { TSQLAbfrage::CreateMySQL(c.user, c.password, c.database, c.host); });
        EXPECT_EQ(error.ClassName(), "EDatabaseError") << c.message;
        EXPECT_TRUE(error.Message().contains(c.message)) << error.Message().toStdString();
    }
}

TEST(CreateMySQL, ServerThatDiesMakesEveryLaterCallFail) {
    TestServer(); // only where the test command provides servers
    // OwnServer is a server started for this test alone, so stopping it does not disturb the
    // shared fixture server.
    OwnServer own;
    CreateFixtureDatabase(own.Server(), "dying");
    auto abfrage = TSQLAbfrage::CreateMySQL(own.Server().user, own.Server().password, "dying",
                                            own.Server().HostAndPort());
    TWordPairList list;
    abfrage->GetGerman("go", list, false);
    EXPECT_EQ(list, (TWordPairList{{"go", "gehen"}}));

    own.Stop();
    list = {{"before", ""}};
    // The list is given a row beforehand. Both calls must throw and leave it empty, which shows
    // that a failing call clears its output and that a second call after the loss fails too.
    for (int call = 0; call < 2; ++call) {
        const auto error = CaughtError([&] { abfrage->GetEnglish("Haus", list, false); });
        EXPECT_EQ(error.ClassName(), "EDatabaseError");
        EXPECT_FALSE(error.Message().isEmpty());
        EXPECT_TRUE(list.empty());
    }
}

// A connection that the server ended (a restart, an administrator, its idle time-out) is made
// anew by the next call, which then works.
TEST(CreateMySQL, ALostConnectionIsMadeAnewOnce) {
    auto abfrage = OpenFixture();
    TWordPairList list;
    // Killing in two rounds shows that a lost connection is made anew each time, not just the
    // first time.
    for (int round = 0; round < 2; ++round) {
        KillConnections(FixtureServer(), kDatabase);
        abfrage->GetGerman("go", list, false);
        EXPECT_EQ(list, (TWordPairList{{"go", "gehen"}})) << round;
    }
}

using Clock = std::chrono::steady_clock;

// How long the call took to fail, in seconds; it must fail.
double SecondsToFail(const std::function<void()>& call) {
    // A steady clock is used so that changes to the wall clock cannot distort the measured time.
    const auto start = Clock::now();
    const Exception error = CaughtError(call);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(error.ClassName(), "EDatabaseError") << error.Message().toStdString();
    std::printf("failed after %.1f s: %s\n", seconds, qPrintable(error.Message()));
    return seconds;
}

// Far above the connector's time-outs; only a wait without any time-out reaches it.
constexpr double kHangs = 60.0;

// A server that stops answering gives an error within seconds, at the connection and at a
// lookup; once it answers again, the next lookup works.
TEST(CreateMySQL, AFrozenServerFailsWithinSecondsAndWorksWhenItIsBack) {
    TestServer();
    OwnServer own;
    const MySqlServer& server = own.Server();
    CreateFixtureDatabase(server, "frozen");
    const auto open = [&] {
        return TSQLAbfrage::CreateMySQL(server.user, server.password, "frozen",
                                        server.HostAndPort());
    };
    auto abfrage = open();
    TWordPairList list;
    abfrage->GetGerman("go", list, false);
    ASSERT_EQ(list, (TWordPairList{{"go", "gehen"}}));

    ASSERT_GT(own.Pid(), 0);
    // SIGSTOP freezes the server while its sockets stay open, so clients wait instead of being
    // refused. The scope guard resumes it if an assertion returns early. Its extra SIGCONT after
    // the explicit one below has no effect on a running process.
    ASSERT_EQ(::kill(own.Pid(), SIGSTOP), 0);
    const auto resume = qScopeGuard([&] { ::kill(own.Pid(), SIGCONT); });
    // Both a lookup on the existing connection and a new connection must fail well before kHangs.
    EXPECT_LT(SecondsToFail([&] { abfrage->GetEnglish("Haus", list, false); }), kHangs);
    EXPECT_LT(SecondsToFail([&] { open(); }), kHangs);

    ASSERT_EQ(::kill(own.Pid(), SIGCONT), 0);
    // Once the server runs again, the same object answers without being reopened.
    abfrage->GetGerman("go", list, false);
    EXPECT_EQ(list, (TWordPairList{{"go", "gehen"}}));
}

// A listener that accepts the connection but never sends the server's greeting.
TEST(CreateMySQL, AListenerThatNeverAnswersFailsWithinSeconds) {
    // The listener accepts the connection but sends nothing, so only a read time-out during
    // connection setup can end the call.
    const SilentListener listener;
    EXPECT_LT(
        SecondsToFail([&] { TSQLAbfrage::CreateMySQL("u", "p", "d", listener.HostAndPort()); }),
        kHangs);
}

} // namespace
} // namespace tarvesk::testing
