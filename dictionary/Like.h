// LIKE as the dictionary's statements mean it: "%" any run, "_" one character, letter case
// ignored for every letter, accents kept. Both sides are compared in their folded form
// (schema::FoldKey), as UTF-8, so that an index over the folded column can serve the prefix.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tarvesk::detail {

// Appends the folded form of UTF-8 text; the same as schema::FoldKey, faster for ASCII.
void AppendFolded(std::string_view text, std::string& out);
std::string Folded(std::string_view text);

class LikePattern {
public:
    explicit LikePattern(const QString& pattern);

    // The folded literal text before the first wildcard.
    const std::string& Prefix() const { return prefix_; }
    bool HasWildcards() const { return prefix_.size() != folded_.size(); }
    // True when every text that begins with Prefix() matches (the pattern is the prefix and "%").
    bool MatchesEveryExtension() const { return prefixOnly_; }
    // Whether the folded text matches.
    bool Matches(std::string_view folded) const;

private:
    std::string folded_;
    std::string prefix_;
    bool prefixOnly_ = false;
};

// The smallest byte string above every string that begins with `prefix` (which is not empty),
// or the empty string when there is none.
std::string PrefixUpperBound(std::string_view prefix);

} // namespace tarvesk::detail
