#include "Reflow.h"

#include "gui/WindowFit.h"

#include <algorithm>
#include <span>
#include <vector>

namespace tarvesk::layout {

namespace {

using enum TMainControl;

constexpr TMainControl kGermanRow[] = {lblDeu, edtDeu, Label2, mmoDeu};
constexpr TMainControl kVerbRow[] = {Label3, Edit1, edtV1, edtV2, edtV3, Label4, edtV4};

// The line of the verb row that each of its controls stands on, the first counted 0.
struct TVerbLines {
    std::array<int, kControlCount> line{};
    int count = 1;
};

// Wraps the verb boxes into lines from edtV1's left to `right`.
TVerbLines Flow(TGeometry& g, int zoom, int right) {
    const int left = At(g, edtV1).left();
    const int gap = Zoomed(kVerbGap, zoom);
    const int designed = At(g, edtV1).width();
    const int narrowest = std::min(designed, Zoomed(kVerbMinWidth, zoom));
    const int equals = At(g, Label4).width();
    const int room = right - left;
    // edtV4 goes with the equals sign before it.
    struct TItem {
        TMainControl box;
        int least;
    };
    const TItem items[] = {{edtV1, narrowest},
                           {edtV2, narrowest},
                           {edtV3, narrowest},
                           {edtV4, equals + gap + designed}};
    std::vector<std::vector<TItem>> lines(1);
    int used = 0;
    for (const TItem& item : items) {
        if (!lines.back().empty() && used + gap + item.least > room) {
            lines.emplace_back();
            used = 0;
        }
        used += (lines.back().empty() ? 0 : gap) + item.least;
        lines.back().push_back(item);
    }

    TVerbLines placed;
    placed.count = static_cast<int>(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::vector<TItem>& line = lines[k];
        int least = gap * (static_cast<int>(line.size()) - 1);
        for (const TItem& item : line)
            least += item.least;
        // What the line has beyond its boxes' least widths, shared among them.
        const int share = std::max(0, room - least) / static_cast<int>(line.size());
        int x = left;
        for (const TItem& item : line) {
            if (item.box == edtV4) {
                At(g, Label4).moveLeft(x);
                x += equals + gap;
                placed.line.at(static_cast<std::size_t>(Label4)) = static_cast<int>(k);
                At(g, edtV4).moveLeft(x);
                At(g, edtV4).setWidth(std::max(0, right - x));
            } else {
                QRect& box = At(g, item.box);
                box.moveLeft(x);
                box.setWidth(std::max(0, std::min({designed, item.least + share, room})));
                x += box.width() + gap;
            }
            placed.line.at(static_cast<std::size_t>(item.box)) = static_cast<int>(k);
        }
    }
    return placed;
}

void MoveUp(TGeometry& g, std::span<const TMainControl> controls, int by) {
    for (const TMainControl control : controls)
        At(g, control).translate(0, -by);
}

} // namespace

TRowFlow FlowFor(TLayout layout, int zoom, QSize room) {
    return fit::Fits(WindowSize(layout, zoom), room) ? TRowFlow::AsDesigned : TRowFlow::Reflowed;
}

TGeometry Arranged(const TGeometry& designed, TLayout layout, int zoom, TRowFlow flow,
                   QSize client) {
    TGeometry g = designed;
    const int z = ZoomIn(layout, zoom);
    const int margin = BottomOffsets(layout, zoom).margin;
    TVerbLines lines;
    if (flow == TRowFlow::Reflowed) {
        const int right = client.width() - margin;
        for (const TMainControl control : {mmoEng, mmoDeu, edtV4})
            At(g, control).setWidth(right - At(g, control).left());
        if (At(g, edtV4).width() < At(g, edtV1).width())
            lines = Flow(g, z, right);
    }

    // The last line stands where the verb row does, the ones before it above.
    const int pitch = At(g, edtV1).height() + Zoomed(kVerbGap, z);
    for (const TMainControl control : kVerbRow) {
        const int below = lines.count - 1 - lines.line.at(static_cast<std::size_t>(control));
        At(g, control).translate(0, -below * pitch);
    }
    MoveUp(g, kGermanRow, (lines.count - 1) * pitch);
    // A frame and menu bar taller than the design allowed for would cut the verb row.
    int bottom = 0;
    for (const TMainControl control : kVerbRow)
        bottom = std::max(bottom, At(g, control).bottom() + 1);
    const int over = std::max(0, bottom - client.height());
    MoveUp(g, kGermanRow, over);
    MoveUp(g, kVerbRow, over);

    QRect& english = At(g, mmoEng);
    if (flow == TRowFlow::Reflowed) {
        // Both lists, the margin between them, down to a gap above the verb row's first line.
        const int shared = At(g, edtV1).top() - Zoomed(kVerbGap, z) - english.top() - margin;
        const int englishHeight = std::max(shared - At(g, mmoDeu).height(), shared / 2);
        const int germanTop = english.top() + englishHeight + margin;
        for (const TMainControl control : kGermanRow)
            At(g, control).moveTop(germanTop);
        At(g, mmoDeu).setHeight(shared - englishHeight);
    }
    english.setHeight(At(g, mmoDeu).top() - english.top() - margin);
    return g;
}

} // namespace tarvesk::layout
