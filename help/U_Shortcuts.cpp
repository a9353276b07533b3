/*
 * Builds the window that lists the main window's keys: an 881×601 window with an editable memo at
 * 24 points, its lines taken from MainKeyListLines.
 */
#include "U_Shortcuts.h"

#include "ShortcutWindow.h"
#include "gui/MainKeys.h"

namespace tarvesk {

TfrmShort* frmShort = nullptr;

TfrmShort::TfrmShort(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmShort"));
    Memo1 = new QPlainTextEdit(this);
    // Passing false leaves the memo editable, unlike the settings list.
    BuildShortcutWindow(*this, *Memo1, {881, 601, false});
    setAccessibleName(QStringLiteral("Tastenkürzel des Hauptfensters"));
    Memo1->setAccessibleName(QStringLiteral("Liste der Tastenkürzel"));
    Memo1->setAccessibleDescription(
        QStringLiteral("Die Tastenkürzel des Hauptfensters, eines je Zeile"));
    FormCreate();
    OpenAtStartCloseOnEscape(*this, *Memo1);
}

void TfrmShort::FormCreate() {
    FillShortcutMemo(*this, *Memo1, 24, JoinListLines(ListLines()));
}

QStringList TfrmShort::ListLines() {
    return MainKeyListLines();
}

} // namespace tarvesk
