/*
 * Judges what a user can see of a shown window. Look gathers the window's controls, walks the
 * focus through those that take it, and in each resulting view checks whether each control lies
 * wholly on the usable screen and how many of its text lines run past the part of it that can be
 * seen. A reader for each kind of control turns its text into horizontal spans in the control's
 * coordinates, and CutLines compares them with the control's width as clipped by the screen and
 * every ancestor. The counts and names are summed into a TSight, and the focus the window had, if
 * any, is given back at the end.
 */
#include "Sight.h"

#include "tests/support/Visible.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace tarvesk::bench {

namespace {

using testing::Global;
using testing::Visible;

// Only these kinds count as controls; frames, group boxes and bare scroll areas are just
// containers.
bool IsControl(const QWidget* widget) {
    return qobject_cast<const QLabel*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget);
}

// A text that scrolls in a view of its own, as a long message does.
const QLabel* ScrolledText(const QWidget& widget) {
    const auto* view = qobject_cast<const QScrollArea*>(&widget);
    return view ? qobject_cast<const QLabel*>(view->widget()) : nullptr;
}

// The window's controls as a user meets them: a list's text field is part of the list, the menu
// bar's own buttons are left to the menu bar, and a text that scrolls is the view it scrolls in.
QList<QWidget*> Controls(QWidget& window) {
    QList<QWidget*> controls;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Skips widgets that are not controls, that belong to another top-level window, or that
        // would stay hidden even while the window shows.
        if (!(IsControl(widget) || ScrolledText(*widget)) || widget->window() != &window ||
            !widget->isVisibleTo(&window))
            continue;
        // A control inside another control, a scrolled label or a menu bar is left out, so a combo
        // box's line edit or a scroll area's label is judged once, through its outer widget.
        bool part = false;
        for (QWidget* parent = widget->parentWidget(); parent && parent != &window;
             parent = parent->parentWidget())
            part = part || IsControl(parent) || ScrolledText(*parent) ||
                   qobject_cast<QMenuBar*>(parent);
        if (!part)
            controls << widget;
    }
    return controls;
}

bool TakesFocus(const QWidget& control) {
    // A disabled control never gets the focus, so it is judged in every view like one that takes
    // no focus.
    return control.isEnabled() && (control.focusPolicy() & Qt::TabFocus);
}

// The same, across only: a line's height plays no part in whether it is cut at the side.
std::pair<int, int> VisibleAcross(const QWidget& widget, const QRect& screen) {
    // Starts from the widget's span inside the screen's width and narrows it by each ancestor up
    // to the window. The result is half-open, in the widget's own coordinates: a widget at global
    // x 900, 200 wide, on a screen whose right edge is 999 gives {0, 100}.
    const QRect own = Global(widget);
    int left = std::max(own.left(), screen.left());
    int right = std::min(own.right(), screen.right()) + 1;
    for (const QWidget* w = &widget; !w->isWindow();) {
        w = w->parentWidget();
        const QRect parent = Global(*w);
        left = std::max(left, parent.left());
        right = std::min(right, parent.right() + 1);
    }
    return {left - own.left(), right - own.left()};
}

// The text a control shows, line by line, as spans across it, and the part of it where text
// can show.
struct TText {
    // The inner span and each line's span are half-open, in the coordinates of the control that
    // TextOf was given.
    int innerLeft = 0;
    int innerRight = 0;
    std::vector<std::pair<int, int>> lines;
};

int Advance(const QFont& font, const QString& text) {
    return QFontMetrics(font).horizontalAdvance(text);
}

// The marker \x01 holds each escaped "&&" while the single mnemonic marks are removed, so "Save &&
// &Quit" becomes "Save & Quit".
QString WithoutAccessMarks(QString text) {
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(u'&')
        .replace(u'\x01', u'&');
}

TText LabelText(const QLabel& label) {
    TText text;
    const QRect inner = label.contentsRect();
    text.innerLeft = inner.left();
    text.innerRight = inner.right() + 1;
    // AutoText is judged as by Qt::mightBeRichText, and rich text is measured as its plain text in
    // the label's font.
    const bool rich = label.textFormat() == Qt::RichText ||
                      (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    const QString plain =
        rich ? QTextDocumentFragment::fromHtml(label.text()).toPlainText() : label.text();
    if (plain.isEmpty())
        return text;
    // The text is laid out again with no margin; a wrapping label wraps at its inner width, while
    // width -1 leaves each line as long as its text.
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(label.font());
    QTextOption option;
    option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
    document.setDefaultTextOption(option);
    document.setPlainText(plain);
    document.setTextWidth(label.wordWrap() ? inner.width() : -1);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const int width = static_cast<int>(std::ceil(layout->lineAt(i).naturalTextWidth()));
            // A blank line has no width and cannot be cut.
            if (width == 0)
                continue;
            int left = inner.left();
            if (label.alignment() & Qt::AlignHCenter)
                left += (inner.width() - width) / 2;
            else if (label.alignment() & Qt::AlignRight)
                left = inner.right() + 1 - width;
            text.lines.push_back({left, left + width});
        }
    }
    return text;
}

TText EditText(const QLineEdit& edit, QPoint offset = {}) {
    TText text;
    const int frame = edit.hasFrame()
                          ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit)
                          : 0;
    // Qt's line edit keeps two pixels between its frame and the text.
    constexpr int margin = 2;
    // One span, always starting at the inner left, whatever the alignment; displayText is what
    // shows, including password echo.
    text.innerLeft = offset.x() + frame + margin;
    text.innerRight = offset.x() + edit.width() - frame - margin;
    const QString shown = edit.displayText();
    if (!shown.isEmpty())
        text.lines.push_back({text.innerLeft, text.innerLeft + Advance(edit.font(), shown)});
    return text;
}

TText ButtonText(const QAbstractButton& button) {
    TText text;
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const bool check = qobject_cast<const QCheckBox*>(&button);
    // The style's contents rect lies right of a check box's indicator; its text starts there,
    // while other buttons' text is centred and only the text's width counts.
    const QRect inner = button.style()->subElementRect(
        check ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, &button);
    text.innerLeft = inner.left();
    text.innerRight = inner.right() + 1;
    const int width = Advance(button.font(), WithoutAccessMarks(button.text()));
    if (width == 0)
        return text;
    const int left = check ? inner.left() : inner.left() + (inner.width() - width) / 2;
    text.lines.push_back({left, left + width});
    return text;
}

TText MemoText(const QPlainTextEdit& memo) {
    TText text;
    const QWidget& viewport = *memo.viewport();
    text.innerLeft = viewport.x();
    text.innerRight = viewport.x() + viewport.width();
    QTextDocument& document = *memo.document();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Lays the block out where the memo has not yet.
        document.documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const int width = static_cast<int>(std::ceil(line.naturalTextWidth()));
            if (width == 0)
                continue;
            // The line's left edge comes from the cursor rectangle at its first character, so any
            // horizontal scrolling is included, shifted from viewport into memo coordinates.
            QTextCursor start(block);
            start.setPosition(block.position() + line.textStart());
            const int left = viewport.x() + memo.cursorRect(start).left();
            text.lines.push_back({left, left + width});
        }
    }
    return text;
}

// The lines of a text that scrolls up and down, across its view.
TText ScrolledLines(const QScrollArea& view, const QLabel& label) {
    TText text = LabelText(label);
    // The label's x is negative when it is scrolled across, so the spans move into the scroll
    // area's coordinates and the inner span is clipped to the viewport.
    const int offset = view.viewport()->x() + label.x();
    text.innerLeft = std::max(text.innerLeft + offset, view.viewport()->x());
    text.innerRight =
        std::min(text.innerRight + offset, view.viewport()->x() + view.viewport()->width());
    for (auto& [left, right] : text.lines) {
        left += offset;
        right += offset;
    }
    return text;
}

TText TextOf(QWidget& control) {
    if (const QLabel* label = ScrolledText(control))
        return ScrolledLines(*qobject_cast<const QScrollArea*>(&control), *label);
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return LabelText(*label);
    if (const auto* edit = qobject_cast<const QLineEdit*>(&control))
        return EditText(*edit);
    // A combo box that is not editable has no line edit, yields no spans and is never counted as
    // cut.
    if (const auto* list = qobject_cast<const QComboBox*>(&control))
        return list->lineEdit() ? EditText(*list->lineEdit(), list->lineEdit()->pos()) : TText{};
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return ButtonText(*button);
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(&control))
        return MemoText(*memo);
    return {};
}

int CutLines(QWidget& control, const QRect& screen) {
    const TText text = TextOf(control);
    const auto [visibleLeft, visibleRight] = VisibleAcross(control, screen);
    // Example: inner 4 to 96 and visible 0 to 80 leave 4 to 80; a line from 4 to 85 ends beyond 81
    // and is cut.
    const int left = std::max(text.innerLeft, visibleLeft);
    const int right = std::min(text.innerRight, visibleRight);
    // A pixel of a glyph's side bearing is no cut.
    constexpr int slack = 1;
    return static_cast<int>(std::count_if(text.lines.begin(), text.lines.end(), [&](auto line) {
        return line.first < left - slack || line.second > right + slack;
    }));
}

// Lets a focus change be handled and painted before the next look.
void Settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TSight Look(QWidget& window) {
    TSight sight;
    sight.frame = window.frameGeometry();
    sight.screen = window.screen()->availableGeometry();
    const QList<QWidget*> controls = Controls(window);
    // seen marks a control wholly visible in some view; cut holds its fewest cut lines, INT_MAX
    // while no view has been measured.
    std::vector<bool> seen(controls.size(), false);
    std::vector<int> cut(controls.size(), INT_MAX);
    auto look = [&](const QWidget* focused) {
        for (qsizetype i = 0; i < controls.size(); ++i) {
            QWidget& control = *controls[i];
            // A control that takes the focus is judged only in the view where it holds it; any
            // other control is judged in every view.
            if (TakesFocus(control) && &control != focused)
                continue;
            const bool wholly = Visible(control, sight.screen) == Global(control);
            const auto index = static_cast<std::size_t>(i);
            // The first view that shows a control wholly drops the counts from partial views, and
            // later partial ones no longer count. Example: partial with 3 cut, then whole with 1,
            // then partial with 0, gives 1.
            if (wholly && !seen[index])
                cut[index] = INT_MAX;
            if (wholly || !seen[index])
                cut[index] = std::min(cut[index], CutLines(control, sight.screen));
            seen[index] = seen[index] || wholly;
        }
    };
    QWidget* before = window.focusWidget();
    // The first view, as the window stands, judges only the controls that take no focus.
    look(nullptr);
    for (QWidget* control : controls) {
        if (!TakesFocus(*control))
            continue;
        // The focus moves as the Tab key would give it, one control per view.
        control->setFocus(Qt::TabFocusReason);
        Settle();
        look(control);
    }
    // Gives back the focus the window had before the walk.
    if (before)
        before->setFocus(Qt::TabFocusReason);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        const QWidget& control = *controls[static_cast<qsizetype>(i)];
        const QString name = control.objectName().isEmpty()
                                 ? QString::fromLatin1(control.metaObject()->className())
                                 : control.objectName();
        if (!seen[i])
            sight.hiddenNames << name;
        const int lines = cut[i] == INT_MAX ? 0 : cut[i];
        if (lines > 0)
            sight.cutNames << QStringLiteral("%1 (%2)").arg(name).arg(lines);
        sight.hiddenControls += seen[i] ? 0 : 1;
        sight.cutLines += lines;
    }
    return sight;
}

} // namespace tarvesk::bench
