/*
 * Sets a plain text edit from entries joined by line feeds and reads back its blocks.
 */
#include "Memo.h"

#include <QTextBlock>

namespace tarvesk {

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {}

void TMemo::Clear() {
    clear();
}

void TMemo::SetEntries(const QStringList& entries) {
    setPlainText(entries.join(u'\n'));
}

QStringList TMemo::Lines() const {
    QStringList lines;
    // An empty document yields one empty line.
    for (auto block = document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

} // namespace tarvesk
