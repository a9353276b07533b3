#include "Like.h"

#include "Schema.h"

#include <algorithm>

namespace tarvesk::detail {

namespace {

// The position after the UTF-8 sequence at `i`; never past the end, also for broken input.
std::size_t NextCharacter(std::string_view s, std::size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

} // namespace

void AppendFolded(std::string_view text, std::string& out) {
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        const QByteArray folded =
            schema::FoldKey(QString::fromUtf8(text.data(), qsizetype(text.size()))).toUtf8();
        out.append(folded.constData(), std::size_t(folded.size()));
        return;
    }
    const std::size_t start = out.size();
    out.append(text);
    for (std::size_t i = start; i < out.size(); ++i)
        if (out[i] >= 'A' && out[i] <= 'Z')
            out[i] = char(out[i] - 'A' + 'a');
}

std::string Folded(std::string_view text) {
    std::string out;
    AppendFolded(text, out);
    return out;
}

LikePattern::LikePattern(const QString& pattern) {
    const QByteArray utf8 = pattern.toUtf8();
    AppendFolded(std::string_view(utf8.constData(), std::size_t(utf8.size())), folded_);
    const std::size_t wildcard = folded_.find_first_of("%_");
    prefix_ = folded_.substr(0, wildcard);
    prefixOnly_ = wildcard != std::string::npos &&
                  folded_.find_first_not_of('%', wildcard) == std::string::npos;
}

bool LikePattern::Matches(std::string_view s) const {
    const std::string& p = folded_;
    std::size_t pi = 0, si = 0;
    std::size_t starP = std::string::npos, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == '%') {
            starP = ++pi;
            starS = si;
        } else if (pi < p.size() && p[pi] == '_') {
            ++pi;
            si = NextCharacter(s, si);
        } else if (pi < p.size() && p[pi] == s[si]) {
            ++pi;
            ++si;
        } else if (starP != std::string::npos) {
            // Let the last "%" swallow one more character and try again from there.
            pi = starP;
            starS = NextCharacter(s, starS);
            si = starS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '%')
        ++pi;
    return pi == p.size();
}

std::string PrefixUpperBound(std::string_view prefix) {
    std::string bound(prefix);
    while (!bound.empty() && static_cast<unsigned char>(bound.back()) == 0xFF)
        bound.pop_back();
    if (!bound.empty())
        bound.back() = char(static_cast<unsigned char>(bound.back()) + 1);
    return bound;
}

} // namespace tarvesk::detail
