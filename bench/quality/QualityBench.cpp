// Looks up lists of common words as the English and German fields do (exact lookup, rows in
// the dictionary's order) and prints, per language, the share of words whose first row shows
// the expected translation and the share that shows it in any row, and the same for the verbs
// and for the words with several rows; then the same for the basic words a learner meets first
// (nouns, verbs, adjectives and function words), with the share per kind, and the share whose
// first entry shows it once the word is typed into its field (completion and letter case as the
// window has them).
//
//   quality_bench [--dictionary FILE] [--words DIR] [--show en:WORD,de:WORD …] [--misses]
//                 [DING-FILE]
// Without --dictionary the SQLite dictionary is built from DING-FILE (default Debian's
// /usr/share/trans/de-en) into a scratch file. The lists are DIR/words-en.tsv and
// DIR/words-de.tsv, and the basic words DIR/basic-en.tsv and DIR/basic-de.tsv: lines
// "KIND <TAB> word <TAB> translation|translation …", KIND one of verb, noun, adj, func; a row
// shows a translation when one of its parts, read as a verb's bare form or a noun without its
// article, is one of them.
#include "bench/BenchFixtures.h"
#include "core/Errors.h"
#include "dictionary/TSQLAbfragen.h"
#include "lookup/Typing.h"
#include "tools/DictionaryWriter.h"
#include "tools/DingForms.h"
#include "tools/DingReader.h"
#include "tools/IrrVerbs.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using namespace tarvesk;
using import::Side;

struct Entry {
    QString kind;
    QString word;
    QStringList expected;
    bool Verb() const { return kind == u"verb"; }
};

const QStringList kKinds = {QStringLiteral("noun"), QStringLiteral("verb"), QStringLiteral("adj"),
                            QStringLiteral("func")};

std::vector<Entry> ReadList(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    std::vector<Entry> entries;
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() != 3 || !kKinds.contains(fields[0]) || fields[2].isEmpty())
            throw Exception(
                QStringLiteral("%1:%2: want \"noun|verb|adj|func<TAB>word<TAB>translations\"")
                    .arg(fileName)
                    .arg(lineNumber));
        entries.push_back({fields[0], fields[1], fields[2].split(u'|')});
    }
    return entries;
}

// Whether one row's translation shows one of the expected words ("the sky" shows sky).
bool Shows(const QString& translation, const QStringList& expected, Side side) {
    for (const QString& part : translation.split(u';')) {
        for (QString phrase : part.trimmed().split(QStringLiteral(", to "))) {
            if (side == Side::English && phrase.startsWith(u"to "))
                phrase.remove(0, 3);
            if (expected.contains(phrase) || expected.contains(import::BareVerb(phrase, side)) ||
                expected.contains(import::WithoutArticle(phrase, side)))
                return true;
        }
    }
    return false;
}

QStringList Translations(TSQLAbfrage& abfrage, const QString& word, bool english) {
    TWordPairList list;
    QStringList translations;
    if (english) {
        abfrage.GetGerman(word, list, false);
        for (const TWordPair& pair : list)
            translations << pair.German;
    } else {
        abfrage.GetEnglish(word, list, false);
        for (const TWordPair& pair : list)
            translations << pair.English;
    }
    return translations;
}

struct Share {
    int hits = 0;
    int of = 0;
    void Count(bool hit) {
        hits += int(hit);
        ++of;
    }
    QString ToString() const {
        return QStringLiteral("%1% (%2/%3)")
            .arg(of == 0 ? 0.0 : 100.0 * hits / of, 5, 'f', 1)
            .arg(hits)
            .arg(of);
    }
};

void Measure(TSQLAbfrage& abfrage, const QString& listFile, bool english, bool basic, bool misses) {
    const Side side = english ? Side::German : Side::English;
    Share first, anywhere, verbsFirst, verbsAnywhere, severalFirst, typedFirst;
    std::map<QString, Share> kinds;
    QStringList missed;
    for (const Entry& entry : ReadList(listFile)) {
        if (basic) {
            // As the field shows it, completion and letter case included.
            const TTypedField typed = TypeIntoField(
                english ? TLookupField::English : TLookupField::German, entry.word, &abfrage);
            const auto* memo = std::get_if<QStringList>(&typed.Results);
            QString entryShown = memo && !memo->isEmpty() ? memo->front() : QString();
            const bool hit = Shows(entryShown.replace(u'\n', u';'), entry.expected, side);
            typedFirst.Count(hit);
            if (!hit && misses)
                missed << QStringLiteral("  typed  %1 -> %2: want %3, first %4")
                              .arg(entry.word, typed.Text, entry.expected.join(u'|'), entryShown);
        }
        const QStringList rows = Translations(abfrage, entry.word, english);
        const bool atFirst = !rows.isEmpty() && Shows(rows.front(), entry.expected, side);
        bool shown = atFirst;
        for (qsizetype i = 1; i < rows.size() && !shown; ++i)
            shown = Shows(rows[i], entry.expected, side);
        first.Count(atFirst);
        anywhere.Count(shown);
        kinds[entry.kind].Count(atFirst);
        if (entry.Verb()) {
            verbsFirst.Count(atFirst);
            verbsAnywhere.Count(shown);
        }
        if (rows.size() > 1)
            severalFirst.Count(atFirst);
        if (!atFirst)
            missed << QStringLiteral("  %1 %2: want %3, first %4 of %5 rows")
                          .arg(shown ? QStringLiteral("later ") : QStringLiteral("absent"),
                               entry.word, entry.expected.join(u'|'),
                               rows.isEmpty() ? QStringLiteral("-") : rows.front())
                          .arg(rows.size());
    }
    std::printf("%s (%s)\n", english ? "English" : "German", qPrintable(listFile));
    if (basic) {
        std::printf("  basic words: translation first %s\n", qPrintable(first.ToString()));
        std::printf("  basic words typed: first entry %s\n", qPrintable(typedFirst.ToString()));
        for (const QString& kind : kKinds)
            std::printf("    %-4s translation first       %s\n", qPrintable(kind),
                        qPrintable(kinds[kind].ToString()));
    } else {
        std::printf("  basic translation first        %s\n", qPrintable(first.ToString()));
    }
    std::printf("  basic translation anywhere     %s\n", qPrintable(anywhere.ToString()));
    std::printf("  verbs: translation first       %s\n", qPrintable(verbsFirst.ToString()));
    std::printf("  verbs: translation anywhere    %s\n", qPrintable(verbsAnywhere.ToString()));
    std::printf("  several rows: basic first      %s\n", qPrintable(severalFirst.ToString()));
    if (misses)
        for (const QString& line : missed)
            std::printf("%s\n", qPrintable(line));
}

void Show(TSQLAbfrage& abfrage, const QString& item) {
    constexpr qsizetype kShown = 3;
    const bool english = item.startsWith(u"en:");
    const QString word = item.section(u':', 1);
    const QStringList rows = Translations(abfrage, word, english);
    QStringList shown;
    for (qsizetype i = 0; i < std::min(kShown, rows.size()); ++i)
        shown << QStringLiteral("%1. %2").arg(i + 1).arg(rows[i]);
    std::printf("  %-14s %3lld rows: %s\n", qPrintable(item), static_cast<long long>(rows.size()),
                qPrintable(shown.isEmpty() ? QStringLiteral("(none)") : shown.join(u"  ")));
}

int Main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({
        {"dictionary", "The SQLite dictionary to ask (default: one built from Ding).", "file"},
        {"words", "The folder of words-en.tsv and words-de.tsv.", "dir", TARVESK_QUALITY_WORDS},
        {"show", "Words whose first rows to print, as en:WORD or de:WORD.", "list"},
        {"misses", "List the words whose first row misses."},
    });
    parser.addPositionalArgument("DING-FILE", "Ding's word list.");
    parser.process(app);

    QTemporaryDir scratch;
    QString dictionary = parser.value("dictionary");
    if (dictionary.isEmpty()) {
        const QString ding = parser.positionalArguments().value(0, "/usr/share/trans/de-en");
        import::DingRows ding_rows = import::ReadDing(ding);
        import::DictionaryRows rows;
        rows.enDe = std::move(ding_rows.enDe);
        rows.deEn = std::move(ding_rows.deEn);
        rows.enRank = std::move(ding_rows.enRank);
        rows.deRank = std::move(ding_rows.deRank);
        dictionary = scratch.filePath("dict.sqlite");
        import::WriteSqlite(rows, dictionary);
        std::printf("Dictionary built from %s: en-de %zu rows, de-en %zu rows\n", qPrintable(ding),
                    rows.enDe.size(), rows.deEn.size());
    }
    TUnattendedPasswordPrompt unattended;
    const auto abfrage = TSQLAbfrage::CreateAccess("", dictionary, unattended);
    const QDir words(parser.value("words"));
    const bool misses = parser.isSet("misses");
    Measure(*abfrage, words.filePath("words-en.tsv"), true, false, misses);
    Measure(*abfrage, words.filePath("words-de.tsv"), false, false, misses);
    Measure(*abfrage, words.filePath("basic-en.tsv"), true, true, misses);
    Measure(*abfrage, words.filePath("basic-de.tsv"), false, true, misses);
    if (parser.isSet("show")) {
        std::printf("First rows:\n");
        for (const QString& item : parser.value("show").split(u',', Qt::SkipEmptyParts))
            Show(*abfrage, item);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return tarvesk::bench::Run(
        "quality_bench", [&] { return Main(argc, argv); });
}
