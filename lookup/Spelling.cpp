/*
 * Builds the texts a typed word may stand for, and checks how many edits apart two words are. One
 * table, kWrittenOut, drives Umlaut and WrittenOut. UmlautSpellings and WrittenOutSwapped both use
 * them to find written-out pairs. PhraseForms rewrites a phrase into forms a dictionary may list.
 * ForEachOneEditAway and SlipsUndone give texts near a misspelt word, and WithinEdits tests a
 * candidate against a limit.
 */
#include "Spelling.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

namespace tarvesk {

namespace {

// One place to rewrite: the `length` characters from `at` (2 for a written-out pair, 1 for an
// umlaut) become `other`.
struct Span {
    qsizetype at;
    qsizetype length;
    QString other;
};

// Each umlaut and ß as written out on a keyboard without them.
constexpr std::pair<char16_t, QStringView> kWrittenOut[] = {
    {u'ä', u"ae"}, {u'ö', u"oe"}, {u'ü', u"ue"}, {u'Ä', u"Ae"},
    {u'Ö', u"Oe"}, {u'Ü', u"Ue"}, {u'ß', u"ss"},
};

// The umlaut for a written-out pair, in the letter case of its first letter (ß has none).
QString Umlaut(QChar first, QChar second) {
    // Both letters are lower-cased and only lower-case entries are tried, so "UE" and "uE" both
    // match; the case of `first` alone then picks Ü or ü.
    const QChar pair[] = {first.toLower(), second.toLower()};
    for (const auto& [umlaut, out] : kWrittenOut) {
        if (QChar(umlaut).isLower() && out == QStringView(pair, 2))
            return QString(umlaut == u'ß' || !first.isUpper() ? QChar(umlaut)
                                                              : QChar(umlaut).toUpper());
    }
    return QString();
}

// Upper-case entries count here too ("Ä" gives "Ae"); a character not in the table, ẞ included,
// gives an empty text.
QString WrittenOut(QChar c) {
    for (const auto& [umlaut, out] : kWrittenOut)
        if (c == umlaut)
            return out.toString();
    return QString();
}

// Four places give at most 2^4 = 16 spellings; places after the fourth stay as typed.
constexpr int kMaxSpans = 4;

} // namespace

QStringList UmlautSpellings(const QString& text) {
    std::vector<Span> spans;
    // A pair is tried before the single letter, and a found pair skips both letters, so "ss" is
    // one place for ß and its second s is not read again.
    for (qsizetype i = 0; i < text.size() && spans.size() < kMaxSpans;) {
        if (i + 1 < text.size()) {
            const QString umlaut = Umlaut(text[i], text[i + 1]);
            if (!umlaut.isEmpty()) {
                spans.push_back({i, 2, umlaut});
                i += 2;
                continue;
            }
        }
        const QString out = WrittenOut(text[i]);
        if (!out.isEmpty())
            spans.push_back({i, 1, out});
        ++i;
    }
    // Bit k of a mask rewrites place k. A stable sort by set bits keeps mask 0 (the text as typed)
    // first, and numeric order within each count: for three places 0, 1, 2, 4, 3, 5, 6, 7.
    std::vector<unsigned> masks;
    for (unsigned mask = 0; mask < (1u << spans.size()); ++mask)
        masks.push_back(mask);
    std::stable_sort(masks.begin(), masks.end(),
                     [](unsigned a, unsigned b) { return std::popcount(a) < std::popcount(b); });
    QStringList spellings;
    for (const unsigned mask : masks) {
        QString spelling;
        qsizetype from = 0;
        // Places are in text order and never overlap, so `from` only moves forward: "Grüsse" (ü at
        // 2, "ss" at 3) gives "Grüsse", "Gruesse", "Grüße", "Grueße".
        for (std::size_t k = 0; k < spans.size(); ++k) {
            if (!(mask & (1u << k)))
                continue;
            spelling += QStringView(text).mid(from, spans[k].at - from);
            spelling += spans[k].other;
            from = spans[k].at + spans[k].length;
        }
        spelling += QStringView(text).mid(from);
        spellings << spelling;
    }
    return spellings;
}

std::vector<TPhraseForm> PhraseForms(const QString& text, bool english) {
    static constexpr QStringView kEnglishLeads[] = {u"to", u"the", u"a", u"an"};
    static constexpr QStringView kGermanLeads[] = {u"der",   u"die",   u"das",   u"den",
                                                   u"dem",   u"des",   u"ein",   u"eine",
                                                   u"einen", u"einem", u"einer", u"eines"};
    std::vector<TPhraseForm> forms;
    // Only the first blank is read. A blank at index 0, at the end or before another space gives
    // no lead; "to give up" gives "to " and "give up".
    const qsizetype blank = text.indexOf(u' ');
    if (blank > 0 && blank + 1 < text.size() && !text[blank + 1].isSpace()) {
        const QStringView first = QStringView(text).left(blank);
        const auto leads = english ? std::span<const QStringView>(kEnglishLeads)
                                   : std::span<const QStringView>(kGermanLeads);
        for (const QStringView lead : leads)
            if (first.compare(lead, Qt::CaseInsensitive) == 0)
                forms.push_back({text.left(blank + 1), text.mid(blank + 1), false});
    }
    const QString trimmed = text.trimmed();
    if (trimmed.size() > 1 && QStringView(u"!?.").contains(trimmed.back()))
        forms.push_back({QString(), trimmed.chopped(1).trimmed(), false});
    // Words joined by hyphens are few: "living-room", "mother-in-law"; not a sentence.
    constexpr qsizetype kMostHyphens = 2;
    // Blanks are counted, not words: at most two blanks qualify ("living room" gives
    // "living-room"), and a double blank gives two hyphens.
    if (trimmed.contains(u' ') && trimmed.count(u' ') <= kMostHyphens) {
        QString hyphens = trimmed;
        forms.push_back({QString(), hyphens.replace(u' ', u'-'), true});
    }
    // Ding writes "to look forward" beside the "to" users add; one word left is too little.
    static constexpr QStringView kPrepositions[] = {u"to", u"for", u"of",   u"on",
                                                    u"at", u"in",  u"with", u"about"};
    const qsizetype last = trimmed.lastIndexOf(u' ');
    // At least two blanks, so that two words remain once the preposition goes: "look forward to"
    // gives "look forward", "look to" nothing. A blank exists here, so `last` is at least 0.
    if (english && trimmed.count(u' ') >= 2) {
        const QStringView lastWord = QStringView(trimmed).sliced(last + 1);
        if (std::ranges::any_of(kPrepositions, [&](QStringView word) {
                return lastWord.compare(word, Qt::CaseInsensitive) == 0;
            }))
            forms.push_back({QString(), trimmed.left(last).trimmed(), false, true});
    }
    // "to" and "a" before a word were read above; "be ill" is the shortest. A word only: "af*"
    // is a pattern, no adjective.
    constexpr qsizetype kShortestWord = 3;
    // Any blank fails this test, so only a single word gets "be "; hyphens and apostrophes may
    // stand inside it.
    const bool word = std::ranges::all_of(
        trimmed, [](QChar c) { return c.isLetter() || c == u'-' || c == u'\''; });
    if (english && trimmed.size() >= kShortestWord && word && trimmed.front().isLetter())
        forms.push_back({QString(), QStringLiteral("be ") + trimmed, false, false, true});
    return forms;
}

void ForEachOneEditAway(const QString& word, const QString& alphabet,
                        const std::function<void(const QString&)>& visit) {
    // One text, rewritten in place: a long word has thousands of edits, most of them no word.
    const qsizetype n = word.size();
    QString edit;
    edit.reserve(n + 1);
    // Builds word[0, keep) + middle + word[from, n) into the one buffer. Keep == from inserts,
    // from == keep + 1 drops or replaces a letter, from == keep + 2 swaps.
    const auto build = [&](qsizetype keep, QStringView middle, qsizetype from) {
        edit.resize(0);
        edit.append(word.constData(), keep);
        edit.append(middle);
        edit.append(word.constData() + from, n - from);
        visit(edit);
    };
    for (qsizetype i = 0; i < n; ++i)
        build(i, {}, i + 1);
    // Swapping equal neighbours, like replacing a letter by itself below, would give the word
    // itself, so both are skipped.
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (word[i] == word[i + 1])
            continue;
        const QChar swapped[] = {word[i + 1], word[i]};
        build(i, QStringView(swapped, 2), i + 2);
    }
    // For 5 letters, all in a 26-letter alphabet: 5 drops, up to 4 swaps, 6 × 26 insertions and 5
    // × 25 replacements, at most 290 calls.
    for (qsizetype i = 0; i <= n; ++i)
        for (const QChar& c : alphabet)
            build(i, QStringView(&c, 1), i);
    for (qsizetype i = 0; i < n; ++i) {
        for (const QChar& c : alphabet)
            if (c != word[i])
                build(i, QStringView(&c, 1), i + 1);
    }
}

QStringList SlipsUndone(const QString& word) {
    QStringList texts;
    // One text for each neighbouring pair: "untill" yields "until" from "ll", "wierd" yields
    // "weird" from "ie".
    for (qsizetype i = 0; i + 1 < word.size(); ++i) {
        if (word[i] == word[i + 1]) {
            texts << QString(word).remove(i, 1);
        } else {
            QString swapped = word;
            std::swap(swapped[i], swapped[i + 1]);
            texts << swapped;
        }
    }
    return texts;
}

QStringList WrittenOutSwapped(const QString& word) {
    QStringList texts;
    for (qsizetype i = 0; i + 1 < word.size(); ++i) {
        // The pair is tested as typed ("ue" where "eu" was meant); the two letter tests leave out
        // "ss" and "sS".
        if (!Umlaut(word[i], word[i + 1]).isEmpty() && word[i + 1] != word[i] && word[i] != u's') {
            QString swapped = word;
            std::swap(swapped[i], swapped[i + 1]);
            texts << swapped;
        }
    }
    return texts;
}

bool WithinEdits(QStringView a, QStringView b, int limit) {
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // Each edit changes the length by at most one.
    if (std::abs(n - m) > limit)
        return false;
    // Three rows of the edit distance with swaps of neighbours; a row whose every cell is over
    // the limit ends it.
    const int over = limit + 1;
    // The rows for a's prefixes of length i − 2, i − 1 and i. Cells are capped at limit + 1, since
    // every value above the limit counts the same.
    std::vector<int> before(std::size_t(m + 1)), last(std::size_t(m + 1)), row(std::size_t(m + 1));
    for (qsizetype j = 0; j <= m; ++j)
        last[std::size_t(j)] = int(std::min<qsizetype>(j, over));
    for (qsizetype i = 1; i <= n; ++i) {
        row[0] = int(std::min<qsizetype>(i, over));
        int best = row[0];
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int d = std::min({last[std::size_t(j)] + 1, row[std::size_t(j - 1)] + 1,
                              last[std::size_t(j - 1)] + cost});
            // Two neighbours swapped, reached from two rows back at cost 1: "wierd" and "weird"
            // are 1 apart.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d = std::min(d, before[std::size_t(j - 2)] + 1);
            row[std::size_t(j)] = std::min(d, over);
            best = std::min(best, row[std::size_t(j)]);
        }
        if (best > limit)
            return false;
        // The rows rotate without copying; `row` is rewritten whole next pass. At the end `last`
        // is row n, or for an empty `a` the start row.
        std::swap(before, last);
        std::swap(last, row);
    }
    return last[std::size_t(m)] <= limit;
}

} // namespace tarvesk
