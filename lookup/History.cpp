/*
 * Keeps the browser-like list of looked-up words and turns it into the history file and back. Add,
 * Back and Forward move current_ through entries_; Restore takes a parsed list. FormatHistory and
 * ParseHistory share kTags, so a field's tag is written and read alike. Words pass
 * CleanOutsideText both when added and when read, so a file holds only words Add would take.
 */
#include "History.h"

#include "OutsideText.h"

namespace tarvesk {

namespace {

const std::pair<TLookupField, QByteArray> kTags[] = {
    {TLookupField::English, "en"},
    {TLookupField::German, "de"},
    {TLookupField::Verb, "uv"},
};

} // namespace

void THistory::Add(const THistoryEntry& entry) {
    // Only what the file can hold and a lookup from outside could take.
    const TOutsideText clean = CleanOutsideText(entry.Word.toUtf8());
    if (clean != TOutsideText(entry.Word))
        return;
    // Entries a, b, c gone back to a (current_ 0): adding d drops b and c, giving a, d.
    if (current_ < entries_.size()) {
        if (entries_[current_] == entry)
            return;
        entries_.resize(current_ + 1);
    }
    entries_.push_back(entry);
    // Erasing the oldest keeps the size at kHistoryMax; current_ is then set to the last.
    if (entries_.size() > kHistoryMax)
        entries_.erase(entries_.begin());
    current_ = entries_.size() - 1;
}

std::optional<THistoryEntry> THistory::Back() {
    if (current_ == 0 || current_ >= entries_.size())
        return std::nullopt;
    return entries_[--current_];
}

std::optional<THistoryEntry> THistory::Forward() {
    // An empty history has current_ 0, and 1 >= 0 gives none.
    if (current_ + 1 >= entries_.size())
        return std::nullopt;
    return entries_[++current_];
}

void THistory::Restore(std::vector<THistoryEntry> entries) {
    // The newest kHistoryMax stay, counted from the end.
    if (entries.size() > kHistoryMax)
        entries.erase(entries.begin(), entries.end() - kHistoryMax);
    entries_ = std::move(entries);
    current_ = entries_.empty() ? 0 : entries_.size() - 1;
}

QByteArray FormatHistory(const std::vector<THistoryEntry>& entries) {
    QByteArray file;
    for (const THistoryEntry& entry : entries) {
        for (const auto& [field, tag] : kTags)
            if (field == entry.Field)
                file += tag;
        file += '\t' + entry.Word.toUtf8() + '\n';
    }
    return file;
}

std::optional<std::vector<THistoryEntry>> ParseHistory(const QByteArray& file) {
    if (file.size() > kHistoryFileMax || (!file.isEmpty() && !file.endsWith('\n')))
        return std::nullopt;
    std::vector<THistoryEntry> entries;
    // The final newline is chopped so that split yields no empty last line; an empty file still
    // yields one empty line, hence the break.
    for (const QByteArray& line : file.chopped(file.isEmpty() ? 0 : 1).split('\n')) {
        if (file.isEmpty())
            break;
        const qsizetype tab = line.indexOf('\t');
        std::optional<TLookupField> field;
        for (const auto& [f, tag] : kTags)
            if (line.left(tab) == tag)
                field = f;
        // Without a tab, left(-1) is the whole line, which could equal a tag.
        if (tab < 0 || !field)
            return std::nullopt;
        const QByteArray word = line.mid(tab + 1);
        // Only what a lookup could have taken: the cleaning leaves such a word as it is.
        const TOutsideText clean = CleanOutsideText(word);
        const auto* text = std::get_if<QString>(&clean);
        // Comparing the UTF-8 round trip rejects bytes that are no UTF-8 and any word the cleaning
        // changes.
        if (!text || text->toUtf8() != word)
            return std::nullopt;
        entries.push_back({*field, *text});
    }
    return entries;
}

} // namespace tarvesk
