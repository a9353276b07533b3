#include "FieldKeys.h"

#include <algorithm>

namespace tarvesk {

std::vector<std::uint16_t> TFieldKeys::Settle(std::uint32_t except) {
    std::vector<std::uint16_t> codes;
    for (Down& down : down_) {
        if (down.id == except)
            continue;
        if (down.owed)
            codes.push_back(down.code);
        down.owed = false;
    }
    return codes;
}

std::vector<std::uint16_t> TFieldKeys::Pressed(const Key& key, bool autoRepeat) {
    if (key.modifier)
        return {};
    const auto same = [&key](const Down& down) { return down.id == key.id; };
    auto held = std::find_if(down_.begin(), down_.end(), same);
    // A repeat of a key the field never saw pressed belongs to whoever saw the press.
    if (autoRepeat && held == down_.end())
        return {};
    // A press without its release (the release went elsewhere) starts afresh.
    if (!autoRepeat && held != down_.end())
        down_.erase(held);
    // A held key's repeats are one key to the end: its lookup runs once, at the release.
    std::vector<std::uint16_t> codes = Settle(key.id);
    held = std::find_if(down_.begin(), down_.end(), same);
    if (held == down_.end())
        down_.push_back({key.id, key.code, true});
    else
        held->owed = true;
    return codes;
}

std::optional<std::uint16_t> TFieldKeys::Released(const Key& key, bool autoRepeat) {
    // A held key repeats its press only; its release comes once, at the end.
    if (key.modifier || autoRepeat)
        return std::nullopt;
    const auto held = std::find_if(down_.begin(), down_.end(),
                                   [&key](const Down& down) { return down.id == key.id; });
    if (held == down_.end())
        return std::nullopt;
    const Down down = *held;
    down_.erase(held);
    if (!down.owed)
        return std::nullopt;
    return down.code;
}

} // namespace tarvesk
