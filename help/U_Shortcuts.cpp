#include "U_Shortcuts.h"

#include "ShortcutWindow.h"

namespace tarvesk {

TfrmShort* frmShort = nullptr;

TfrmShort::TfrmShort(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmShort"));
    Memo1 = new QPlainTextEdit(this);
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
    return {
        QStringLiteral("ALT+E = Englisch - Deutsch"),
        QStringLiteral("ALT+D = Deutsch - Englisch"),
        QStringLiteral("ALT+U = Unregelmäßige Verben"),
        QStringLiteral("ALT+C = Shortcut Fenster"),
        QStringLiteral("ALT+T = Einstellungen"),
        QStringLiteral("ALT+I = Info Fenster"),
        QStringLiteral("ALT+G = Größe ändern"),
        QStringLiteral("ALT+K = Hoher Kontrast an/aus"),
        QStringLiteral("STRG+Plus/Minus = Zoom größer/kleiner"),
        QStringLiteral("STRG+0 = Zoom 100 %"),
        QStringLiteral("ALT+Umschalt+E = Englisches Feld vorlesen"),
        QStringLiteral("ALT+Umschalt+U = Unregelmäßiges Verb vorlesen"),
        QStringLiteral("ALT+Umschalt+D = Deutsches Feld vorlesen"),
        QStringLiteral("ALT+Umschalt+A = Antwort der Zeile vorlesen"),
        QStringLiteral("Tabulator = Nächstes Feld"),
        QStringLiteral("Cursor auf/ab = Durch Eingabefelder navigieren"),
        QStringLiteral("STRG+Umschalt+CURSOR RECHTS = Wort markieren"),
        QStringLiteral("STRG+C = Text in Zwischenablage kopieren"),
        QStringLiteral("STRG+V = Text aus Zwischenablage einfügen"),
        QStringLiteral("ALT+F4 = Fenster schließen"),
    };
}

} // namespace tarvesk
