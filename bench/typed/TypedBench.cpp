// Types the cases of cases.tsv and the words of common-en.txt / common-de.txt into the fields
// of the lookup step, key by key as a user does, on a SQLite dictionary, and prints:
//   kind=KIND cases=N reached=R share=S%       (a right translation among the first 3 entries)
//   typed cases=N reached=R share=S%
//   completion=LANG words=N mean_letters=M two_to_spare=S%
//
//   typed_bench --dictionary FILE [--scratch DIR] [--verbose]
// A dictionary without word_rank is measured on a copy in the scratch folder to which
// stand-in ranks are added (bench/BenchRank.h), and the run says so.
#include "bench/BenchFixtures.h"
#include "bench/BenchRank.h"
#include "dictionary/Schema.h"
#include "lookup/Typing.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTextStream>
#include <cstdio>

namespace {

using namespace tarvesk;

QStringList ReadLines(const QString& name) {
    QFile file(QStringLiteral(TARVESK_TYPED_LISTS "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot read ") + file.fileName());
    QStringList lines;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            lines << line;
    }
    return lines;
}

QStringList Entries(const TTypedField& field) {
    if (const auto* memo = std::get_if<QStringList>(&field.Results))
        return *memo;
    const auto& forms = std::get<TVerbForms>(field.Results);
    return {forms.German};
}

// An acceptable translation stands in the entry as whole words, in any letter case.
bool Contains(const QString& entry, const QString& wanted) {
    const QString text = entry.toCaseFolded();
    const QString word = wanted.toCaseFolded();
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        const bool startOk = at == 0 || !text[at - 1].isLetter();
        const qsizetype end = at + word.size();
        const bool endOk = end == text.size() || !text[end].isLetter();
        if (startOk && endOk)
            return true;
    }
    return false;
}

int Main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({
        {"dictionary", "The SQLite dictionary to measure.", "file"},
        {"scratch", "Folder for a ranked copy.", "dir", "/tmp/tarvesk-typed-bench"},
        {"verbose", "Print every case missed."},
    });
    parser.process(app);
    if (!parser.isSet("dictionary"))
        throw Exception(QStringLiteral("--dictionary FILE is required"));
    QString file = parser.value("dictionary");
    const bool verbose = parser.isSet("verbose");
    {
        QDir().mkpath(parser.value("scratch"));
        const QString copy = QDir(parser.value("scratch")).filePath("ranked.sqlite");
        QFile::remove(copy);
        if (!QFile::copy(file, copy))
            throw Exception(QStringLiteral("cannot copy ") + file);
        if (bench::AddStandInRanks(copy)) {
            std::printf("note: %s has no word_rank; measured on a copy with stand-in ranks\n",
                        qPrintable(file));
            file = copy;
        } else {
            QFile::remove(copy);
        }
    }
    TUnattendedPasswordPrompt unattended;
    const auto dictionary = TSQLAbfrage::CreateAccess(QString(), file, unattended);

    // kind <TAB> field <TAB> typed <TAB> acceptable translations, "|" between them.
    QMap<QString, std::pair<int, int>> kinds;
    int cases = 0, reached = 0;
    for (const QString& line : ReadLines("cases.tsv")) {
        const QStringList columns = line.split(u'\t');
        if (columns.size() != 4)
            throw Exception(QStringLiteral("cases.tsv: not four columns: ") + line);
        const TLookupField field =
            columns[1] == u"de" ? TLookupField::German : TLookupField::English;
        const TTypedField typed = TypeIntoField(field, columns[2], dictionary.get());
        const QStringList entries = Entries(typed).mid(0, 3);
        bool ok = false;
        for (const QString& wanted : columns[3].split(u'|'))
            for (const QString& entry : entries)
                ok = ok || Contains(entry, wanted);
        auto& kind = kinds[columns[0]];
        ++kind.first;
        ++cases;
        if (ok) {
            ++kind.second;
            ++reached;
        } else if (verbose) {
            std::printf("missed %s %s: %s -> %s | %s\n", qPrintable(columns[0]),
                        qPrintable(columns[1]), qPrintable(columns[2]), qPrintable(typed.Text),
                        qPrintable(entries.join(QStringLiteral(" / ")).replace(u'\n', u' ')));
        }
    }
    for (auto it = kinds.begin(); it != kinds.end(); ++it)
        std::printf("kind=%s cases=%d reached=%d share=%.1f%%\n", qPrintable(it.key()), it->first,
                    it->second, 100.0 * it->second / std::max(1, it->first));
    std::printf("typed cases=%d reached=%d share=%.1f%%\n", cases, reached,
                100.0 * reached / std::max(1, cases));

    // How many letters a user types before the field shows the word; the whole word when the
    // completion never shows it.
    for (const auto& [lang, list, field] :
         {std::tuple{"en", "common-en.txt", TLookupField::English},
          std::tuple{"de", "common-de.txt", TLookupField::German}}) {
        const QStringList words = ReadLines(QString::fromLatin1(list));
        qint64 letters = 0;
        int spare = 0;
        for (const QString& word : words) {
            TFieldTyping typing(field, dictionary.get());
            qsizetype typedLetters = word.size();
            QStringList shown;
            for (qsizetype k = 0; k < word.size(); ++k) {
                typing.Type(word[k]);
                shown << typing.Shown().Text;
                if (schema::FoldKey(typing.Shown().Text) == schema::FoldKey(word) &&
                    typing.Shown().Text.size() == word.size()) {
                    typedLetters = k + 1;
                    break;
                }
            }
            letters += typedLetters;
            if (typedLetters <= word.size() - 2)
                ++spare;
            else if (verbose)
                std::printf("late %s %s: %lld letters (%s)\n", lang, qPrintable(word),
                            static_cast<long long>(typedLetters),
                            qPrintable(shown.join(QStringLiteral(" "))));
        }
        std::printf("completion=%s words=%lld mean_letters=%.2f two_to_spare=%.1f%%\n", lang,
                    static_cast<long long>(words.size()),
                    double(letters) / double(std::max<qsizetype>(1, words.size())),
                    100.0 * spare / double(std::max<qsizetype>(1, words.size())));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return tarvesk::bench::Run(
        "typed_bench", [&] { return Main(argc, argv); });
}
