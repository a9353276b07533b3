// The common build of the two shortcut list windows: one memo over the whole window.
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace tarvesk {

struct TShortcutWindowDesign {
    int clientWidth;
    int clientHeight;
    bool memoReadOnly;
};

// Builds the window's frame and its memo; the memo is sized and filled by the window's
// FormCreate.
void BuildShortcutWindow(QWidget& form, QPlainTextEdit& memo, const TShortcutWindowDesign& design);

// The list as one text, lines joined by CR LF and no break after the last one.
QString JoinListLines(const QStringList& lines);

// The memo's font, place and text as both windows set them at creation.
void FillShortcutMemo(QWidget& form, QPlainTextEdit& memo, int pointSize, const QString& text);

// What every help window does for a reader: each showing puts the caret at the start of the
// memo's text, so that the screen reader reads from its first line and Down goes on from there;
// Escape closes the window (it only hides).
void OpenAtStartCloseOnEscape(QWidget& form, QPlainTextEdit& memo);

} // namespace tarvesk
