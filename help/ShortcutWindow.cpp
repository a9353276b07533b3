#include "ShortcutWindow.h"

#include "gui/Application.h"

#include <QPalette>

namespace tarvesk {

void BuildShortcutWindow(QWidget& form, QPlainTextEdit& memo, const TShortcutWindowDesign& design) {
    RegisterTahoma();
    form.setWindowTitle(QStringLiteral("Shortcuts"));
    form.setFont(QFont(QStringLiteral("Tahoma")));
    QPalette palette = form.palette();
    palette.setColor(QPalette::Window, Qt::white);
    form.setPalette(palette);
    form.setAutoFillBackground(true);
    // Only the main window ends the application when it is closed; this one just hides.
    form.setAttribute(Qt::WA_QuitOnClose, false);
    form.move(0, 0);
    form.resize(design.clientWidth, design.clientHeight);

    memo.setObjectName(QStringLiteral("Memo1"));
    memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo.setTabChangesFocus(true);
    memo.setReadOnly(design.memoReadOnly);
    if (design.memoReadOnly) {
        // A read-only memo still lets the reader move the caret through the lines.
        memo.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
}

QString JoinListLines(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n"));
}

void FillShortcutMemo(QWidget& form, QPlainTextEdit& memo, int pointSize, const QString& text) {
    QFont font = memo.font();
    font.setPointSize(pointSize);
    font.setBold(true);
    memo.setFont(font);
    // The window's outer size, not a layout's share of it: the memo covers the whole window.
    memo.setGeometry(0, 0, form.width(), form.height());
    memo.setPlainText(text);
}

} // namespace tarvesk
