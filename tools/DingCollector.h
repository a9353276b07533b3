// Turns the lines of Ding's file into the rows of both tables, and counts the words that rank
// them. Internal to the reader of Ding.
#pragma once

#include "tools/DingCounts.h"
#include "tools/DingForms.h"
#include "tools/DingRanking.h"
#include "tools/DingReader.h"
#include "tools/DingText.h"

#include <QSet>
#include <QString>
#include <QStringView>
#include <unordered_map>
#include <vector>

namespace tarvesk::import::detail {

// Qt's string hash is built to resist flooding, which a local file need not fear; the
// standard library's is several times faster on a million rows.
struct RowHash {
    std::size_t operator()(const Row& row) const noexcept;
};

class Collector {
public:
    // `bytes`: the size of the file, which tells how many rows to make room for.
    Collector(DingRows& rows, const QString& fileName, qsizetype bytes);
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    // A line of the file that is neither blank nor a comment.
    void AddLine(qint64 lineNumber, QStringView line);

    // Puts the basic sense first and ranks the headwords; the counts are complete only once
    // every line is read.
    void Finish();

private:
    // The rows of one table, each row once, with what ranks them.
    struct Table {
        Table(std::vector<Row>& rows, qint64& duplicates, Side side);
        std::vector<Row>* rows;
        std::vector<RowHints> hints;                        // of each row, by its place
        std::unordered_map<Row, std::size_t, RowHash> seen; // each row with its place
        qint64* duplicates;
        Side side; // of the headwords
        // The headwords of the line being read when it is a verb's.
        QSet<QString> lineHeadwords;
    };

    // What the sub-entries of the line being read share.
    struct Line {
        qint64 number = 0;
        int size = 0;          // its sub-entries
        bool compared = false; // its later sub-entries compare its first (ComparesFirst)
        bool verb = false;     // its first sub-entry is a German verb, the later ones its forms
        bool noun = false;     // its first sub-entry is a German noun ({m}, {f}, {n})
        std::vector<LabelledWord> mainGerman, mainEnglish; // the words of its first sub-entry
        bool formsEnded = false; // a verb's later sub-entry held more than its forms
    };

    // The words of the German and the English sub-entry at one place of a line.
    struct SubEntryPair {
        qsizetype index = 0; // in the line; 0 is the main entry
        std::vector<LabelledWord> german;
        std::vector<LabelledWord> english;
    };

    void Skip(qint64 lineNumber, QString message);
    void AddSubEntryPair(qsizetype index, QStringView germanEntry, QStringView englishEntry);
    void CountWords(const SubEntryPair& pair);
    void AddNounForms(const SubEntryPair& pair, QStringView germanEntry);
    void AddVerbForms(const SubEntryPair& pair);
    void AddSearchKeys(Table& table, const SubEntryPair& pair, QStringView entry);
    void AddGermanHeadwords(const SubEntryPair& pair, bool verbEntry);
    // `pronoun`: a personal pronoun's sub-entry, whose notes count as none (IsPersonalPronoun).
    void AddEnglishHeadwords(const SubEntryPair& pair, bool verbs, bool pronoun);
    void AddHeadword(Table& table, const QString& word, bool verb, const QString& translation,
                     const RowHints& hints);
    void AddBareVerbs(Table& table, const QString& headword, const QString& translation,
                      const RowHints& hints);
    void AddLineHeadword(Table& table, const QString& headword, const QString& translation,
                         const RowHints& hints);
    void AddRow(Table& table, const QString& headword, const QString& translation,
                const RowHints& hints);

    DingRows& rows_;
    const QString& fileName_;
    Table deEn_;
    Table enDe_;
    WordCounts germanCounts_;
    WordCounts englishCounts_;
    Commonness germanCommonness_;
    Commonness englishCommonness_;
    EnglishUsage englishUsage_;
    // Singular and plural of each noun whose line gives both.
    NounForms germanNouns_;
    NounForms englishNouns_;
    // Each verb with the forms its line gives.
    VerbForms germanVerbs_;
    VerbForms englishVerbs_;
    Line line_;
};

} // namespace tarvesk::import::detail
