/*
 * Fills the memo entry by entry, counting the entries since the last Clear so that each one after
 * the first starts its own line.
 */
#include "Memo.h"

#include <QTextBlock>
#include <QTextCursor>

namespace tarvesk {

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {}

void TMemo::Clear() {
    clear();
    entries_ = 0;
}

void TMemo::Add(const QString& entry) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // The first entry goes into the empty block a cleared document already has, so only the count
    // tells an empty first entry from none.
    if (entries_ > 0)
        cursor.insertBlock();
    cursor.insertText(entry);
    ++entries_;
}

QStringList TMemo::Lines() const {
    QStringList lines;
    for (auto block = document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

} // namespace tarvesk
