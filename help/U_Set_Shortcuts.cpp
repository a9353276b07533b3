/*
 * Builds the window that lists the settings window's keys: a 731×519 window whose read-only memo
 * shows one key per line in bold 28-point text. The build, the filling and the keys are shared
 * with the main keys window through ShortcutWindow.
 */
#include "U_Set_Shortcuts.h"

#include "ShortcutWindow.h"

namespace tarvesk {

TfrmSetShort* frmSetShort = nullptr;

TfrmSetShort::TfrmSetShort(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmSetShort"));
    Memo1 = new QPlainTextEdit(this);
    // Passing true makes the memo read-only: the reader can move through the list but cannot edit
    // it.
    BuildShortcutWindow(*this, *Memo1, {731, 519, true});
    setAccessibleName(QStringLiteral("Tastenkürzel der Einstellungen"));
    Memo1->setAccessibleName(QStringLiteral("Liste der Tastenkürzel"));
    Memo1->setAccessibleDescription(
        QStringLiteral("Die Tastenkürzel des Einstellungsfensters, eines je Zeile"));
    FormCreate();
    OpenAtStartCloseOnEscape(*this, *Memo1);
}

void TfrmSetShort::FormCreate() {
    // The entries are joined with CR LF into one text. The window grows taller when the lines need
    // more than its 519 pixels.
    FillShortcutMemo(*this, *Memo1, 28, JoinListLines(ListLines()));
}

QStringList TfrmSetShort::ListLines() {
    return {
        QStringLiteral("ALT+C = Shortcuts"),        QStringLiteral("ALT+U = MySQL User"),
        QStringLiteral("ALT+P = MySQL Passwort"),   QStringLiteral("ALT+B = MySQL Daten&bank"),
        QStringLiteral("ALT+H = MySQL Host"),       QStringLiteral("ALT+D = Access Datei"),
        QStringLiteral("ALT+W = Access Passwort"),  QStringLiteral("ALT+T = Datenbanktyp"),
        QStringLiteral("ALT+M = TTS Stimme"),       QStringLiteral("ALT+E = TTS Speed"),
        QStringLiteral("STRG+S = Speichern"),       QStringLiteral("ALT+S = Deutsche Stimme"),
        QStringLiteral("ALT+L = Antwort vorlesen"), QStringLiteral("ALT+V = Verlauf speichern"),
    };
}

} // namespace tarvesk
