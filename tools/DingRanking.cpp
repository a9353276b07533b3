#include "tools/DingRanking.h"

#include "dictionary/Schema.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <bit>
#include <set>
#include <string_view>
#include <unordered_map>

namespace tarvesk::import::detail {

void RowHints::Merge(const RowHints& other) {
    labels = std::min(labels, other.labels);
    notes = std::min(notes, other.notes);
    lineSize = std::max(lineSize, other.lineSize);
    position = std::min(position, other.position);
    fromSubEntry = fromSubEntry && other.fromSubEntry;
    germanVerb = germanVerb || other.germanVerb;
    englishVerb = englishVerb || other.englishVerb;
    compared = compared || other.compared;
}

namespace {

// The weights of the rank, per power of two of a count or per unit. Ding gives the senses
// that matter most the most examples and forms, so the size of the line weighs most.
constexpr int kLineSizeWeight = 12;
constexpr int kFrequencyWeight = 4;
// Beyond some four thousand uses every translation word is common; more say nothing about the
// basic sense ("an" is "at", not "to").
constexpr int kFrequencyCap = 12;
// Per unit of the labels beside a row's words: a label of register or age weighs twice one of a
// subject (DingText.h).
constexpr int kLabelWeight = 4;
constexpr int kPositionWeight = 8;
// A note (…) beside an English headword narrows its sense ("now (on top of it)" for "schon
// wieder", "then (prepositive)"). Beside a German headword a note as often tells the everyday
// sense apart ("wohnen (an einem Ort)"), so it counts for the English headwords only.
constexpr int kNoteWeight = 8;
constexpr int kSubEntryWeight = 4;
constexpr int kLengthWeight = 4;
constexpr int kVerbWeight = 16;
// An English word that Ding's examples use as a verb shows its verb rows first ("sleep":
// schlafen, not Schlaf), one used as a noun its noun rows ("police": Polizei).
constexpr int kUsageWeight = 16;
// Ding compares an adjective in the line of its basic sense only ("alt | älter | am ältesten ::
// old", not "alt (gewohnt, unverändert) :: usual").
constexpr int kComparedWeight = 16;

// A reflexive verb ("sich befreien", "to free oneself") is a narrower sense than the plain
// word ("free": frei).
constexpr int kReflexiveWeight = 4;

bool IsReflexive(QStringView translation, Side side) {
    if (side == Side::German)
        return translation.startsWith(u"sich ");
    const qsizetype end = translation.indexOf(u"; ");
    return (end >= 0 ? translation.left(end) : translation).contains(u" oneself");
}

int Log2(qint64 count) {
    return static_cast<int>(std::bit_width(static_cast<quint64>(std::max<qint64>(count, 0))));
}

// The first translation word of a row in its bare form: the one Ding puts forward; the others
// are synonyms.
QString FirstCore(QStringView translation, Side side) {
    QStringView first = translation;
    if (const qsizetype end = first.indexOf(u"; "); end >= 0)
        first = first.left(end);
    if (side == Side::English && first.startsWith(u"to ") && first.size() > 3)
        first = first.sliced(3);
    QString core = BareVerb(first, side);
    if (core.isEmpty())
        core = first.toString();
    return core;
}

// A row's rank among the rows of its headword, the larger the earlier (the rules: DingRanking.h).
int Rank(const QString& translation, Side side, const WordCounts& counts, const RowHints& hints,
         EnglishUsage::Class usage) {
    const QString core = FirstCore(translation, side);
    const int words = static_cast<int>(core.count(QLatin1Char(' '))) + 1;
    // The size of a line speaks for its main entry; a phrase on it ("jdm. Gehör schenken" on
    // the long line of "Gehör") gets half.
    const int lineWeight = hints.fromSubEntry ? kLineSizeWeight / 2 : kLineSizeWeight;
    return lineWeight * Log2(hints.lineSize) +
           kFrequencyWeight * std::min(Log2(counts.Of(core)), kFrequencyCap) -
           kLabelWeight * hints.labels - kNoteWeight * hints.notes -
           kPositionWeight * hints.position - kSubEntryWeight * int(hints.fromSubEntry) -
           kLengthWeight * (words - 1) + kVerbWeight * int(hints.germanVerb) +
           kComparedWeight * int(hints.compared) -
           kReflexiveWeight * int(IsReflexive(translation, side)) +
           kUsageWeight * int((usage == EnglishUsage::Class::Verb && hints.englishVerb) ||
                              (usage == EnglishUsage::Class::Noun && !hints.englishVerb));
}

// A hash of schema::FoldKey(word) that needs no copy of the word (FNV-1a over the folded code
// points). Two keys that share a hash only share their places below; each keeps its rows in
// the order of their rank all the same.
quint64 FoldHash(QStringView word) {
    quint64 hash = 14695981039346656037ULL;
    for (qsizetype i = 0; i < word.size(); ++i) {
        char32_t c = word[i].unicode();
        if (word[i].isHighSurrogate() && i + 1 < word.size() && word[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(word[i], word[i + 1]);
            ++i;
        }
        hash = (hash ^ QChar::toCaseFolded(c)) * 1099511628211ULL;
    }
    return hash;
}

// The first part of a translation as written, object words and all ("jdm. etw. besorgen").
QString FirstPart(QStringView translation, Side) {
    const qsizetype end = translation.indexOf(u"; ");
    return (end >= 0 ? translation.left(end) : translation).trimmed().toString();
}

// A translation that enough rows of a headword put first, twice as many as put the first row's
// translation first, is its basic sense: "hoch" is "high" in three lines, "up" in one. Written
// alike three rows suffice; in their bare form (FirstCore) it takes four, since three may be
// sense variants of one verb ("jdm. etw. besorgen", "sich etw. besorgen" for "get"), while four
// tell "folgen" from "erfolgen" for "follow".
constexpr int kAgreeingRowsAsWritten = 3;
constexpr int kAgreeingRowsBare = 4;

// Moves the first row of the translation most rows agree on, in the form `form` gives, to the
// front of `ranked` (places in `rows`, best first), if at least `enough` agree as above; true
// if it did.
bool PutAgreedFirst(std::vector<std::pair<int, std::size_t>>& ranked, const std::vector<Row>& rows,
                    Side translationSide, QString (*form)(QStringView, Side), int enough) {
    if (ranked.size() < std::size_t(enough))
        return false;
    std::vector<QString> firsts;
    firsts.reserve(ranked.size());
    QHash<QString, int> agreeing;
    for (const auto& [rank, place] : ranked) {
        firsts.push_back(schema::FoldKey(form(rows[place].second, translationSide)));
        ++agreeing[firsts.back()];
    }
    std::size_t best = 0;
    for (std::size_t i = 1; i < firsts.size(); ++i)
        if (agreeing[firsts[i]] > agreeing[firsts[best]])
            best = i;
    const int most = agreeing[firsts[best]];
    if (best == 0 || most < enough || most < 2 * agreeing[firsts.front()])
        return false;
    std::rotate(ranked.begin(), ranked.begin() + std::ptrdiff_t(best),
                ranked.begin() + std::ptrdiff_t(best) + 1);
    return true;
}

// A row whose first translation word shows this headword first in turn, in its bare form
// ("but": aber, whose first is but, not wobei; "think": denken, not glauben), is the sense
// both sides of Ding agree on. Only a word of several rows tells: one of a single sense ("cache":
// verstecken) points back to whatever it translates. A phrase ("think about") points back to its
// verb alone.
constexpr int kMutualWeight = 8;
constexpr std::ptrdiff_t kMutualRows = 3;

bool IsMutual(const FirstTranslations& otherFirsts, const QString& translation,
              Side translationSide, quint64 headword) {
    const QString core = FirstCore(translation, translationSide);
    if (core.contains(u' '))
        return false;
    const auto first = otherFirsts.find(FoldHash(core));
    return first != otherFirsts.end() && *first == headword;
}

// The rows of each headword (by FoldHash) best first: `visit(from, to, ranked)` for each run of
// `keys` that shares a hash, `ranked` holding minus the rank and the place of each of its rows.
template <typename Visit>
void VisitRanked(const std::vector<Row>& rows, const std::vector<RowHints>& hints,
                 Side headwordSide, const WordCounts& translationCounts, const EnglishUsage* usage,
                 const FirstTranslations* otherFirsts, Visit visit) {
    const Side translationSide = headwordSide == Side::German ? Side::English : Side::German;
    std::vector<std::pair<quint64, std::size_t>> keys; // hash, place
    keys.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        keys.emplace_back(FoldHash(rows[i].first), i);
    std::sort(keys.begin(), keys.end());
    std::vector<std::pair<int, std::size_t>> ranked; // minus the rank, then the place
    for (auto from = keys.begin(); from != keys.end();) {
        const auto to = std::find_if(from, keys.end(),
                                     [&](const auto& key) { return key.first != from->first; });
        ranked.clear();
        // Most headwords have one row.
        if (to - from == 1) {
            ranked.emplace_back(0, from->second);
        } else {
            const quint64 headword = FoldHash(FirstCore(rows[from->second].first, headwordSide));
            for (auto key = from; key != to; ++key) {
                const Row& row = rows[key->second];
                int rank = Rank(row.second, translationSide, translationCounts, hints[key->second],
                                usage ? usage->Of(row.first) : EnglishUsage::Class::Unknown);
                if (otherFirsts && IsMutual(*otherFirsts, row.second, translationSide, headword))
                    rank += kMutualWeight;
                ranked.emplace_back(-rank, key->second);
            }
            std::sort(ranked.begin(), ranked.end());
            if (!PutAgreedFirst(ranked, rows, translationSide, FirstPart, kAgreeingRowsAsWritten))
                PutAgreedFirst(ranked, rows, translationSide, FirstCore, kAgreeingRowsBare);
        }
        visit(from, to, ranked);
        from = to;
    }
}

} // namespace

FirstTranslations FirstTranslationsOf(const std::vector<Row>& rows,
                                      const std::vector<RowHints>& hints, Side headwordSide,
                                      const WordCounts& translationCounts,
                                      const EnglishUsage* usage) {
    const Side translationSide = headwordSide == Side::German ? Side::English : Side::German;
    FirstTranslations firsts;
    VisitRanked(rows, hints, headwordSide, translationCounts, usage, nullptr,
                [&](auto from, auto to, const auto& ranked) {
                    if (to - from < kMutualRows)
                        return;
                    // "etw. hören" and "hören" share their bare form; the word as such speaks
                    // for it.
                    const QString& headword = rows[from->second].first;
                    const QString bare = FirstCore(headword, headwordSide);
                    const quint64 key = FoldHash(bare);
                    if (bare == headword || !firsts.contains(key)) {
                        const Row& first = rows[ranked.front().second];
                        firsts.insert(key, FoldHash(FirstCore(first.second, translationSide)));
                    }
                });
    return firsts;
}

void OrderByRank(std::vector<Row>& rows, const std::vector<RowHints>& hints, Side headwordSide,
                 const WordCounts& translationCounts, const EnglishUsage* usage,
                 const FirstTranslations* otherFirsts) {
    std::vector<Row> moved;
    VisitRanked(rows, hints, headwordSide, translationCounts, usage, otherFirsts,
                [&](auto from, auto to, const auto& ranked) {
                    if (to - from == 1)
                        return;
                    moved.clear();
                    for (const auto& [rank, place] : ranked)
                        moved.push_back(std::move(rows[place]));
                    auto target = moved.begin();
                    for (auto key = from; key != to; ++key)
                        rows[key->second] = std::move(*target++);
                });
}

void AddEnglishPlurals(const std::vector<Row>& rows, NounForms& nouns) {
    constexpr qsizetype kShortest = 3; // "as", "is", "us" are no plurals
    QSet<QString> headwords;
    for (const Row& row : rows)
        if (!row.first.contains(u' '))
            headwords.insert(row.first);
    for (const QString& word : std::as_const(headwords)) {
        if (word.size() < kShortest || word.endsWith(u's'))
            continue;
        if (QString plural = word + u's'; headwords.contains(plural))
            nouns.emplace_back(word, std::move(plural));
    }
    // The set's order differs from run to run; the ranks must not.
    std::sort(nouns.begin(), nouns.end());
}

std::vector<WordScore> RankHeadwords(const std::vector<Row>& rows, const Commonness& commonness,
                                     const NounForms& nouns, const VerbForms& verbs) {
    const auto view = [](const QString& text) {
        return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                   static_cast<std::size_t>(text.size()));
    };
    std::unordered_map<std::u16string_view, qint64> scoreOf;
    scoreOf.reserve(rows.size());
    for (const Row& row : rows)
        ++scoreOf[view(row.first)];
    for (auto& [word, score] : scoreOf)
        score += commonness.Of(QStringView(word.data(), static_cast<qsizetype>(word.size())));
    // Each form of a verb once, however often its verb's lines give it, with the score it has
    // of its own; one that is also the verb's plural ("includes") counts with the nouns below.
    std::set<std::pair<std::u16string_view, std::u16string_view>> counted;
    for (const auto& [singular, plural] : nouns)
        counted.emplace(view(singular), view(plural));
    std::unordered_map<std::u16string_view, qint64> formsOf;
    for (const auto& [verb, form] : verbs) {
        const auto one = scoreOf.find(view(verb));
        const auto other = scoreOf.find(view(form));
        if (one != scoreOf.end() && other != scoreOf.end() &&
            counted.emplace(one->first, other->first).second)
            formsOf[one->first] += other->second;
    }
    // Both forms first, then their sums: a plural given by two lines counts once.
    std::vector<std::pair<qint64, qint64>> sums;
    sums.reserve(nouns.size());
    for (const auto& [singular, plural] : nouns) {
        const auto one = scoreOf.find(view(singular));
        const auto more = scoreOf.find(view(plural));
        sums.emplace_back(one == scoreOf.end() ? -1 : one->second,
                          more == scoreOf.end() ? -1 : more->second);
    }
    for (std::size_t i = 0; i < nouns.size(); ++i) {
        const auto [one, more] = sums[i];
        if (one < 0 || more < 0 || nouns[i].first == nouns[i].second)
            continue;
        qint64& singular = scoreOf[view(nouns[i].first)];
        qint64& plural = scoreOf[view(nouns[i].second)];
        singular = std::max(singular, one + more);
        plural = std::max(plural, one + more - 1);
    }
    for (const auto& [verb, forms] : formsOf)
        scoreOf[verb] += forms;
    std::vector<std::pair<qint64, std::u16string_view>> scored;
    scored.reserve(scoreOf.size());
    for (const auto& [word, score] : scoreOf)
        scored.emplace_back(score, word);
    const auto more = [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    };
    std::sort(scored.begin(), scored.end(), more);
    std::vector<WordScore> ranks;
    ranks.reserve(std::min<std::size_t>(scored.size(), 8 * schema::kWordRankLimit));
    for (std::size_t i = 0; i < scored.size(); ++i) {
        const auto& [score, word] = scored[i];
        if (i >= std::size_t(schema::kWordRankLimit) && word.find(u' ') != word.npos)
            continue;
        ranks.push_back({QString(reinterpret_cast<const QChar*>(word.data()),
                                 static_cast<qsizetype>(word.size())),
                         score});
    }
    return ranks;
}

} // namespace tarvesk::import::detail
