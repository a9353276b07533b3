/*
 * Sets a main-window control's point size and resizes it the way Windows would size it by that
 * font, measuring cells from the font's OS/2 and head tables.
 */
#include "ControlFonts.h"

#include "CaptionLabel.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRawFont>
#include <stdexcept>

namespace tarvesk {

int CellHeight(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray head = raw.fontTable("head");
    // Reads a big-endian 16-bit field, the byte order of TrueType tables.
    auto u16 = [](const QByteArray& table, int at) {
        return (static_cast<unsigned char>(table[at]) << 8) |
               static_cast<unsigned char>(table[at + 1]);
    };
    // The OS/2 table must reach usWinDescent at bytes 76–77 and head must reach unitsPerEm at
    // 18–19; a short table or zero units fall back to Qt's height.
    if (os2.size() < 78 || head.size() < 20 || u16(head, 18) == 0)
        return QFontMetrics(font).height();
    const double scale = raw.pixelSize() / u16(head, 18);
    // Each half is rounded on its own: 1000 units per em at 20 pixels, with ascent 900 and descent
    // 200, gives 18 + 4 = 22.
    return qRound(u16(os2, 74) * scale) + qRound(u16(os2, 76) * scale);
}

namespace {

// An edit's height follows its font: the cell and the 3-D border.
int EditHeight(const QFont& font) {
    return CellHeight(font) + 8;
}

QFont SizedFont(const QWidget& control, int points) {
    QFont font = control.font();
    font.setPointSize(points);
    return font;
}

void SetEditFont(QLineEdit& edit, int points) {
    edit.setFont(SizedFont(edit, points));
    edit.resize(edit.width(), EditHeight(edit.font()));
}

void SetMemoFont(QPlainTextEdit& memo, int points) {
    memo.setFont(SizedFont(memo, points));
}

// A label sizes itself to its caption and font.
void SetLabelFont(QLabel& label, const QString& shown, int points) {
    label.setFont(SizedFont(label, points));
    label.resize(QFontMetrics(label.font()).horizontalAdvance(shown), CellHeight(label.font()));
}

void SetLabelFont(TCaptionLabel& label, int points) {
    SetLabelFont(label, label.ShownText(), points);
}

} // namespace

void SetControlFont(QWidget& control, int points) {
    // The caption label is tested first because it is also a QLabel, whose text() holds the HTML
    // rather than the shown caption.
    if (auto* caption = qobject_cast<TCaptionLabel*>(&control))
        SetLabelFont(*caption, points);
    else if (auto* label = qobject_cast<QLabel*>(&control))
        SetLabelFont(*label, label->text(), points);
    else if (auto* edit = qobject_cast<QLineEdit*>(&control))
        SetEditFont(*edit, points);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(&control))
        SetMemoFont(*memo, points);
    else
        throw std::logic_error("a control of the main window without a font rule");
}

} // namespace tarvesk
