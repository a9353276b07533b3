// Every ranked headword of one language in memory, by its folded form: the near-miss search
// tries thousands of spellings on one key release, far more than one query each could afford.
#pragma once

#include "TSQLAbfragen.h"

#include <QHash>
#include <QString>
#include <span>
#include <vector>

namespace tarvesk {

class TRankIndex {
public:
    explicit TRankIndex(TRankedWordList words);

    // The headwords whose folded form (schema::FoldKey) is `fold`, the most common first.
    std::span<const TRankedWord> Find(const QString& fold) const;
    // Every headword whose folded form has `length` characters (UTF-16 units), with that form.
    template <typename F> void ForEachOfLength(qsizetype length, F&& f) const {
        if (length < 0 || length >= qsizetype(byLength_.size()))
            return;
        for (const int at : byLength_[std::size_t(length)])
            f(folds_[std::size_t(at)], words_[std::size_t(at)]);
    }
    // The characters the folded headwords are made of, the most used first.
    const QString& Alphabet() const { return alphabet_; }
    bool Empty() const { return words_.empty(); }

private:
    // By folded form, then the most common first.
    TRankedWordList words_;
    std::vector<QString> folds_;
    QHash<QString, std::pair<int, int>> byFold_;
    std::vector<std::vector<int>> byLength_;
    QString alphabet_;
};

} // namespace tarvesk
