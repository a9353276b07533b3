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
    // The characters the folded headwords are made of, the most used first.
    const QString& Alphabet() const { return alphabet_; }
    bool Empty() const { return words_.empty(); }

private:
    // By folded form, then the most common first.
    TRankedWordList words_;
    QHash<QString, std::pair<int, int>> byFold_;
    QString alphabet_;
};

} // namespace tarvesk
