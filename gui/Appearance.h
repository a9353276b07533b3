// How every window of the program looks: the size of its text and the colour scheme. The main
// window decides (its layout, its zoom, normal or high contrast); menus, boxes, the password
// prompt, tool tips and the other windows follow.
#pragma once

#include "gui/WindowDesign.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <vector>

class QWidget;

namespace tarvesk {

enum class TScheme { Normal, HighContrast };

struct TLook {
    // The point size of the main window's fields; every other text of the program is shown at
    // this size at least, from the menus to the boxes.
    int textPoints = 18;
    // The factor of the designed size of the settings and help windows, fonts and geometry alike.
    double windowScale = 1.0;
    TScheme scheme = TScheme::Normal;
    bool operator==(const TLook&) const = default;
};

// The colours of the high-contrast scheme: light text on black, a yellow focus frame.
struct THighContrastColours {
    QColor text{0xFF, 0xFF, 0xFF};
    QColor background{0x00, 0x00, 0x00};
    // The disabled field's "to" and nothing else.
    QColor disabledText{0xC0, 0xC0, 0xC0};
    // Selected text is inverted.
    QColor selectedText{0x00, 0x00, 0x00};
    QColor selectedBackground{0xFF, 0xFF, 0xFF};
    QColor focusFrame{0xFF, 0xFF, 0x00};
};
inline constexpr int kFocusFrameWidth = 3;
inline constexpr int kHighContrastCaretWidth = 3;

const THighContrastColours& HighContrastColours();
QPalette HighContrastPalette();

// A text colour and the background it is drawn on, by the palette's roles.
struct TColourPair {
    QPalette::ColorGroup group;
    QPalette::ColorRole text;
    QPalette::ColorRole background;
};
// Every pair of roles that puts text on a background.
const std::vector<TColourPair>& TextColourPairs();

// The contrast ratio of two colours as WCAG 2 defines it, from 1 (the same) to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// True when the desktop asks for high contrast. Qt 6.4 has no setting for it, so: GNOME's own
// setting (org.gnome.desktop.a11y.interface high-contrast, read through GSettings where that
// schema is installed), or a platform palette whose window and field texts stand at the
// extremes of contrast, as high-contrast themes make them.
bool DesktopAsksForHighContrast();

// The program's font at `points`: Tahoma, or its fallback where Tahoma is missing.
QFont ProgramFont(int points);

// Puts the program's style in place (the "#" of password fields, the high-contrast frames);
// ApplyLook does it too.
void InstallProgramStyle();

// Applies the look to the application (its fonts, palette, style sheet and caret) and to every
// window that keeps its design.
void ApplyLook(const TLook& look);
// The look last applied; the default look before the first.
const TLook& CurrentLook();
// Whether a look was applied. Before the main window decides the look, none is: a box about the
// start itself then takes the program's large print and the desktop's scheme (EnsureLook).
bool LookApplied();
void EnsureLook();

// Records the window's design (its size, and the geometry and font of each control placed on
// it) with the other arrangements of its controls (gui/WindowDesign.h), so that every look
// scales it from that design and fits it to its screen; applies the current look to it. For
// the settings and help windows, once they are built.
void KeepDesign(QWidget& window, std::vector<TArrangement> others = {});

} // namespace tarvesk
