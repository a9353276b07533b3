// A column of a table held in memory, and the index that serves LIKE on it at the speed of a
// binary search.
#pragma once

#include "Like.h"

#include <QString>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tarvesk::detail {

// The values of one column, one after another as UTF-8.
struct Column {
    QString name;
    std::string text;
    std::vector<std::uint32_t> starts{0}; // one more than rows
    std::vector<bool> null;               // by row; empty when no value is NULL

    bool IsNull(std::uint32_t row) const { return row < null.size() && null[row]; }

    std::string_view Value(std::uint32_t row) const {
        return std::string_view(text).substr(starts[row], starts[row + 1] - starts[row]);
    }
};

// A match of a LIKE: the row, and its place in the index.
struct Hit {
    std::uint32_t row;
    std::uint32_t position;
};

// Puts hits into stored order.
void SortByRow(std::vector<Hit>& hits, std::uint32_t rows);

// A column's values in the order of their folded form, for LIKE on it. Keys and texts are laid
// out in that order, so that the rows of one prefix lie side by side in memory. A NULL matches no
// pattern, not even "%", so its rows are left out.
struct FoldedIndex {
    std::uint32_t rows = 0;           // of the table, NULLs included
    std::vector<std::uint32_t> order; // rows by folded value, equal ones by row
    std::vector<QString> values;      // the texts, by place in the index
    std::string folded;               // the folded texts, by place in the index
    std::vector<std::uint32_t> starts;

    explicit FoldedIndex(const Column& column);

    std::string_view Key(std::size_t position) const {
        return std::string_view(folded).substr(starts[position],
                                               starts[position + 1] - starts[position]);
    }
    // The matching rows, in their stored order; of more than `maxRows`, the first ones.
    std::vector<Hit> Find(const LikePattern& pattern,
                          std::size_t maxRows = std::numeric_limits<std::size_t>::max()) const;

private:
    // The first place whose key is not below `key` (or, with `orEqual`, above it).
    std::uint32_t FirstNotBelow(std::string_view key, bool orEqual) const;
};

} // namespace tarvesk::detail
