// The fonts of the main window's controls, and the heights that follow from them as Windows
// sizes its controls.
#pragma once

#include <QFont>
#include <QWidget>

namespace tarvesk {

// The height of the font's cell as Windows measures it (usWinAscent + usWinDescent of its OS/2
// table); Qt's own metrics give Tahoma one em. The designed heights are Windows cells.
int CellHeight(const QFont& font);

// The control's font at this size in points, its size following where the control sizes by its
// font: a label to its caption, an edit to the cell and its border.
void SetControlFont(QWidget& control, int points);

} // namespace tarvesk
