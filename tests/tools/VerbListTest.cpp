/*
 * Tests the verb list reader. ParseVerbs turns tab-separated text into four-field rows, with the
 * line each row came from, or throws EImportInputError naming the file and line. MeaningsNotInDing
 * checks each German meaning against the English-German pairs read from Ding data. The last test
 * checks the list that ships with the program, and only runs when Debian's Ding data is installed.
 */
#include "tools/DingReader.h"
#include "tools/IrrVerbs.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tarvesk;
using namespace tarvesk::import;

namespace {

TEST(ParseVerbs, ReadsFourFieldsWithAlternatives) {
    // The first line is a comment, the third is blank and the second ends in CRLF; none of them
    // disturbs the four fields of the rows around them.
    const VerbList list = ParseVerbs("# infinitive, past, participle, German\n"
                                     "be\twas; were\tbeen\tsein\r\n"
                                     "\n"
                                     "get\tgot\tgot; gotten\tbekommen; erhalten\n",
                                     QStringLiteral("verbs.tsv"));
    EXPECT_EQ(list.verbs, (std::vector<std::array<QString, 4>>{
                              {"be", "was; were", "been", "sein"},
                              {"get", "got", "got; gotten", "bekommen; erhalten"}}));
    EXPECT_EQ(list.lines, (std::vector<qint64>{2, 4}));
}

TEST(ParseVerbs, BadLinesStopWithFileAndLine) {
    // Only the start of each message is compared. An empty field, a doubled separator and a space
    // before a tab are each rejected and reported by field number.
    const std::pair<QByteArray, const char*> cases[] = {
        {"go\twent\tgone\n", "verbs.tsv:1: 3 fields"},
        {"go\twent\tgone\tgehen\textra\n", "verbs.tsv:1: 5 fields"},
        {"\ngo\twent\t\tgehen\n", "verbs.tsv:2: field 3"},
        {"be\twas;; were\tbeen\tsein\n", "verbs.tsv:1: field 2"},
        {"be\twas; were \tbeen\tsein\n", "verbs.tsv:1: field 2"},
        {"go\twent\tgone\tgehen\ngo\twent\tgone\tfahren\n", "verbs.tsv:2: \"go\" is listed twice"},
        {"go\twent\tgone\t" + QByteArray(256, 'x') + "\n", "verbs.tsv:1: field 4 is longer"},
        {"go\twent\tgone\tgeh\xE9n\n", "verbs.tsv:1: invalid UTF-8 byte 0xe9"},
    };
    for (const auto& [text, message] : cases) {
        try {
            ParseVerbs(text, QStringLiteral("verbs.tsv"));
            // ADD_FAILURE rather than FAIL, so the remaining cases still run after one that
            // wrongly parses.
            ADD_FAILURE() << "no error for " << text.constData();
        } catch (const EImportInputError& error) {
            EXPECT_TRUE(error.Message().startsWith(QString::fromUtf8(message))) << error.what();
        }
    }
}

TEST(MeaningsNotInDing, AcceptsDingsTranslationsLeavingObjectsAside) {
    const VerbList list = ParseVerbs("buy\tbought\tbought\tkaufen\n"
                                     "rid\trid\trid\tbefreien\n"
                                     "go\twent\tgone\tgehen; laufen\n"
                                     "swim\tswam\tswum\tschwimmen\n",
                                     QStringLiteral("verbs.tsv"));
    const std::vector<std::pair<QString, QString>> enDe = {
        {"buy sth.", "etw. kaufen; erwerben"},
        {"rid sb./sth. of sth.", "jdn./etw. von etw. befreien"},
        {"go", "gehen"},
        {"going", "laufen"},
        {"swimming", "schwimmen"},
    };
    const std::vector<InputIssue> issues = MeaningsNotInDing(list, enDe);
    ASSERT_EQ(issues.size(), 2u);
    EXPECT_EQ(issues[0].ToString(),
              "verbs.tsv:3: \"laufen\" is no German translation of \"go\" in the Ding data");
    EXPECT_EQ(issues[1].ToString(),
              "verbs.tsv:4: \"schwimmen\" is no German translation of \"swim\" in the Ding data");
}

// The list that comes with the program, against Debian's Ding data (package trans-de-en).
TEST(BuiltInVerbs, AreCommonVerbsWhoseMeaningsDingConfirms) {
    const QString ding = QStringLiteral("/usr/share/trans/de-en");
    if (!QFile::exists(ding))
        GTEST_SKIP() << ding.toStdString() << " is missing; scripts/deps.sh installs it";
    const VerbList list = ReadVerbs(QString::fromLatin1(kBuiltInVerbs));
    EXPECT_GE(list.verbs.size(), 170u);
    // Only the three English forms (indexes 0 to 2) must be lower case; the German field is not
    // checked.
    for (const auto& verb : list.verbs)
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(verb[i], verb[i].toLower()) << verb[i].toStdString();
    // Each mismatch becomes its own failure, so one run lists them all.
    for (const InputIssue& issue : MeaningsNotInDing(list, ReadDing(ding).enDe))
        ADD_FAILURE() << issue.ToString().toStdString();
}

} // namespace
