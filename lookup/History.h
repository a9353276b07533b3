// The words looked up since the program started, typed with a pause or brought from another
// program, to go back and forth through as a browser does: a word looked up after going back
// drops the ones ahead. The oldest go once there are more than kHistoryMax. As a file, one word a
// line after its field's tag, read back only when every line is whole.
#pragma once

#include "lookup/Lookup.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace tarvesk {

inline constexpr std::size_t kHistoryMax = 100;
// A history file that holds more than its entries can is no history file.
inline constexpr qint64 kHistoryFileMax = 64 * 1024;

struct THistoryEntry {
    TLookupField Field = TLookupField::English;
    QString Word;
    bool operator==(const THistoryEntry&) const = default;
};

class THistory {
public:
    // A word looked up; the same word in the same field as the current entry adds nothing, nor
    // does a word that is no single clean line of at most kOutsideTextMax characters.
    void Add(const THistoryEntry& entry);
    // The entry before or after the current one, which it then becomes; none at either end.
    std::optional<THistoryEntry> Back();
    std::optional<THistoryEntry> Forward();

    const std::vector<THistoryEntry>& Entries() const { return entries_; }
    // Replaces the entries, the last one current; the oldest go beyond kHistoryMax.
    void Restore(std::vector<THistoryEntry> entries);

private:
    std::vector<THistoryEntry> entries_;
    // The current entry's index; entries_.size() before the first.
    std::size_t current_ = 0;
};

// The entries as the history file holds them: "en", "de" or "uv", a tab and the word, a line
// each, in UTF-8.
QByteArray FormatHistory(const std::vector<THistoryEntry>& entries);
// The entries of a history file; none when any line is not as FormatHistory writes it (a file cut
// short, another program's, bytes that are no UTF-8, a word longer than a looked-up one).
std::optional<std::vector<THistoryEntry>> ParseHistory(const QByteArray& file);

} // namespace tarvesk
