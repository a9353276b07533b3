#include "FoldedIndex.h"

#include <algorithm>
#include <array>

namespace tarvesk::detail {

// Puts hits into stored order; a radix sort, since a short completion can hit 50,000 rows.
void SortByRow(std::vector<Hit>& hits, std::uint32_t rows) {
    if (hits.size() < 1024) {
        std::sort(hits.begin(), hits.end(), [](Hit a, Hit b) { return a.row < b.row; });
        return;
    }
    constexpr int kBits = 11;
    std::vector<Hit> scratch(hits.size());
    for (int shift = 0; shift < 32 && (rows >> shift) != 0; shift += kBits) {
        std::array<std::uint32_t, (1u << kBits) + 1> counts{};
        for (const Hit& h : hits)
            ++counts[((h.row >> shift) & ((1u << kBits) - 1)) + 1];
        for (std::size_t i = 1; i < counts.size(); ++i)
            counts[i] += counts[i - 1];
        for (const Hit& h : hits)
            scratch[counts[(h.row >> shift) & ((1u << kBits) - 1)]++] = h;
        hits.swap(scratch);
    }
}

FoldedIndex::FoldedIndex(const Column& column) : rows(std::uint32_t(column.starts.size() - 1)) {
    std::string byRow;
    byRow.reserve(column.text.size());
    std::vector<std::uint32_t> rowStarts(rows + 1);
    for (std::uint32_t r = 0; r < rows; ++r) {
        rowStarts[r] = std::uint32_t(byRow.size());
        AppendFolded(column.Value(r), byRow);
    }
    rowStarts[rows] = std::uint32_t(byRow.size());
    const auto rowKey = [&](std::uint32_t r) {
        return std::string_view(byRow).substr(rowStarts[r], rowStarts[r + 1] - rowStarts[r]);
    };

    // Most comparisons end within the first eight bytes, compared as one number.
    struct Entry {
        std::uint64_t head;
        std::uint32_t row;
    };
    std::vector<Entry> entries;
    entries.reserve(rows);
    for (std::uint32_t r = 0; r < rows; ++r) {
        if (column.IsNull(r))
            continue;
        const std::string_view key = rowKey(r);
        std::uint64_t head = 0;
        for (std::size_t i = 0; i < 8; ++i)
            head = head << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
        entries.push_back({head, r});
    }
    const auto indexed = std::uint32_t(entries.size());
    // A stable radix sort on the heads keeps equal heads in row order; only runs of equal heads
    // still need their whole keys compared.
    {
        std::vector<Entry> scratch(indexed);
        for (int shift = 0; shift < 64; shift += 8) {
            std::array<std::uint32_t, 257> counts{};
            for (const Entry& e : entries)
                ++counts[((e.head >> shift) & 0xFF) + 1];
            if (counts[((entries.empty() ? 0 : entries[0].head >> shift) & 0xFF) + 1] == indexed)
                continue; // every head has the same byte here
            for (std::size_t i = 1; i < counts.size(); ++i)
                counts[i] += counts[i - 1];
            for (const Entry& e : entries)
                scratch[counts[(e.head >> shift) & 0xFF]++] = e;
            entries.swap(scratch);
        }
    }
    for (std::size_t begin = 0; begin < entries.size();) {
        std::size_t end = begin + 1;
        while (end < entries.size() && entries[end].head == entries[begin].head)
            ++end;
        if (end - begin > 1)
            std::stable_sort(entries.begin() + std::ptrdiff_t(begin),
                             entries.begin() + std::ptrdiff_t(end),
                             [&](const Entry& a, const Entry& b) {
                                 const std::string_view x = rowKey(a.row), y = rowKey(b.row);
                                 return x.substr(std::min<std::size_t>(8, x.size())) <
                                        y.substr(std::min<std::size_t>(8, y.size()));
                             });
        begin = end;
    }

    order.resize(indexed);
    for (std::uint32_t p = 0; p < indexed; ++p)
        order[p] = entries[p].row;
    std::vector<Entry>().swap(entries);

    values.resize(indexed);
    folded.reserve(byRow.size());
    starts.reserve(indexed + 1);
    for (std::uint32_t p = 0; p < indexed; ++p) {
        const std::uint32_t row = order[p];
        starts.push_back(std::uint32_t(folded.size()));
        folded.append(rowKey(row));
        const std::string_view text = column.Value(row);
        if (p > 0 && text == column.Value(order[p - 1]))
            values[p] = values[p - 1];
        else
            values[p] = QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    starts.push_back(std::uint32_t(folded.size()));
}

std::uint32_t FoldedIndex::FirstNotBelow(std::string_view key, bool orEqual) const {
    std::uint32_t p = 0;
    for (auto count = std::uint32_t(order.size()); count > 0;) {
        const std::uint32_t half = count / 2;
        const std::string_view here = Key(p + half);
        if (here < key || (orEqual && here == key)) {
            p += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return p;
}

std::vector<Hit> FoldedIndex::Find(const LikePattern& pattern, std::size_t maxRows) const {
    std::vector<Hit> hits;
    const std::string& prefix = pattern.Prefix();
    const auto total = std::uint32_t(order.size());
    const std::uint32_t begin = FirstNotBelow(prefix, false);
    // The range's end is found by a search too, so that where every key of it matches no key
    // needs looking at.
    std::uint32_t end = total;
    bool all = !pattern.HasWildcards() || pattern.MatchesEveryExtension();
    if (!pattern.HasWildcards()) {
        end = FirstNotBelow(prefix, true);
    } else if (!prefix.empty()) {
        const std::string bound = PrefixUpperBound(prefix);
        if (bound.empty())
            all = false; // no bound: every key from the start on is checked
        else
            end = FirstNotBelow(bound, false);
    }
    if (maxRows >= end - begin) {
        if (all)
            hits.reserve(end - begin);
        for (std::uint32_t p = begin; p < end; ++p)
            if (all || pattern.Matches(Key(p)))
                hits.push_back({order[p], p});
        SortByRow(hits, rows);
        return hits;
    }
    // The range is in key order; the first rows in stored order are the smallest row numbers,
    // kept in a heap of at most `maxRows` hits with the largest on top.
    if (maxRows == 0)
        return hits;
    hits.reserve(maxRows);
    const auto byRow = [](Hit a, Hit b) { return a.row < b.row; };
    for (std::uint32_t p = begin; p < end; ++p) {
        if (hits.size() == maxRows && order[p] > hits.front().row)
            continue;
        if (!all && !pattern.Matches(Key(p)))
            continue;
        if (hits.size() == maxRows) {
            std::pop_heap(hits.begin(), hits.end(), byRow);
            hits.back() = {order[p], p};
        } else {
            hits.push_back({order[p], p});
        }
        std::push_heap(hits.begin(), hits.end(), byRow);
    }
    std::sort_heap(hits.begin(), hits.end(), byRow);
    return hits;
}

} // namespace tarvesk::detail
