/*
 * Builds the lookup once, from the ranked word list. The words are reordered by folded form, then
 * by falling score. Three views are kept over that one order: where each folded form's run starts
 * and how long it is, the positions of each folded length, and the folded forms at the same
 * positions as the words. The characters counted along the way give the alphabet, most used first.
 */
#include "RankIndex.h"

#include "Schema.h"

#include <algorithm>
#include <map>

namespace tarvesk {

TRankIndex::TRankIndex(TRankedWordList words) : words_(std::move(words)) {
    std::vector<QString> folds;
    folds.reserve(words_.size());
    std::vector<std::size_t> order(words_.size());
    for (std::size_t i = 0; i < words_.size(); ++i) {
        order[i] = i;
        folds.push_back(schema::FoldKey(words_[i].Word));
    }
    // Equal folds sort together, and within them the higher score comes first, which is the order
    // Find hands out.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (folds[a] != folds[b])
            return folds[a] < folds[b];
        return words_[a].Score > words_[b].Score;
    });
    TRankedWordList sorted;
    sorted.reserve(words_.size());
    std::map<char16_t, qsizetype> uses;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = order[k];
        const QString& fold = folds[i];
        const int at = static_cast<int>(k);
        auto found = byFold_.find(fold);
        // Because equal folds are adjacent, the first one seen gives the start of the run and each
        // later one adds to its count.
        if (found == byFold_.end())
            byFold_.insert(fold, {at, 1});
        else
            ++found->second;
        for (const QChar c : fold)
            ++uses[c.unicode()];
        sorted.push_back(std::move(words_[i]));
        if (byLength_.size() <= std::size_t(fold.size()))
            byLength_.resize(std::size_t(fold.size()) + 1);
        byLength_[std::size_t(fold.size())].push_back(at);
        folds_.push_back(fold);
    }
    words_ = std::move(sorted);
    std::vector<std::pair<qsizetype, char16_t>> byUse;
    for (const auto& [c, n] : uses)
        byUse.emplace_back(n, c);
    std::sort(byUse.rbegin(), byUse.rend());
    // Characters seen only a few times (a foreign letter in one name) are not worth trying.
    qsizetype total = 0;
    for (const auto& [n, c] : byUse)
        total += n;
    for (const auto& [n, c] : byUse)
        if (n >= std::max<qsizetype>(1, total / 20000) && alphabet_.size() < 48)
            alphabet_ += QChar(c);
}

std::span<const TRankedWord> TRankIndex::Find(const QString& fold) const {
    const auto found = byFold_.constFind(fold);
    if (found == byFold_.constEnd())
        return {};
    return std::span<const TRankedWord>(words_).subspan(std::size_t(found->first),
                                                        std::size_t(found->second));
}

} // namespace tarvesk
