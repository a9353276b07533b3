#include "ShortcutWindow.h"

#include "gui/Appearance.h"
#include "gui/Application.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPalette>
#include <QPointer>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>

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
    memo.setPlainText(text);
    // A list longer than the design has room for makes the window taller, so that every line
    // shows: the memo has no scroll bar.
    const int lines = memo.document()->blockCount();
    const int needed = lines * QFontMetrics(font).lineSpacing() +
                       2 * static_cast<int>(memo.document()->documentMargin()) +
                       2 * memo.frameWidth();
    if (needed > form.height())
        form.resize(form.width(), needed);
    // The window's outer size, not a layout's share of it: the memo covers the whole window.
    memo.setGeometry(0, 0, form.width(), form.height());
    KeepDesign(form);
}

namespace {

// Puts the memo's caret at its start whenever the window is shown.
class CaretToStart final : public QObject {
public:
    CaretToStart(QWidget& form, QPlainTextEdit& memo) : QObject(&form), memo_(&memo) {
        form.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show && memo_)
            memo_->moveCursor(QTextCursor::Start);
        return false;
    }

private:
    QPointer<QPlainTextEdit> memo_;
};

} // namespace

void OpenAtStartCloseOnEscape(QWidget& form, QPlainTextEdit& memo) {
    new CaretToStart(form, memo);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), &form);
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, &form, &QWidget::close);
}

} // namespace tarvesk
