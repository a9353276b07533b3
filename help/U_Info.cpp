/*
 * Builds the information window: a heading label and a read-only bold memo holding the credits and
 * licence text, on a white window of fixed size. The constructor styles and places the controls.
 * FormCreate then sizes and fills the memo, and OpenAtStartCloseOnEscape adds the caret reset and
 * the Escape key. KeepDesign comes last, once every control has its final place and text.
 */
#include "U_Info.h"

#include "ShortcutWindow.h"
#include "gui/Appearance.h"
#include "gui/Application.h"

#include <QPalette>

namespace tarvesk {

// This global handle stays null until code outside this file assigns it; the constructor does not
// set it.
TfrmInfo* frmInfo = nullptr;

// Qt::Window makes this a top-level window even when it has a parent.
TfrmInfo::TfrmInfo(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("Information"));
    RegisterTahoma();
    setFont(QFont(QStringLiteral("Tahoma")));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    // Only the main window ends the application when it is closed; this one just hides.
    setAttribute(Qt::WA_QuitOnClose, false);
    move(0, 0);
    // The size is fixed, so the user cannot resize the window; the controls below are placed
    // against this 944×612 client area.
    setFixedSize(944, 612);
    setAccessibleName(QStringLiteral("Information"));

    Label1 = new QLabel(QStringLiteral("Tarvesk v 1.0"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The heading takes the window's Tahoma font and changes only its pixel size, to 40.
    QFont heading = font();
    heading.setPixelSize(40);
    Label1->setFont(heading);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The label spans the full window width with its text centred, and its height is what the
    // 40-pixel caption needs.
    Label1->setGeometry(0, 0, width(), Label1->sizeHint().height());
    Label1->setAccessibleName(QStringLiteral("Überschrift"));
    Label1->setAccessibleDescription(QStringLiteral("Name und Version des Programms"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    QFont text = font();
    // The memo's text is given in pixels like the heading's, at 27, and made bold.
    text.setPixelSize(27);
    text.setBold(true);
    Memo1->setFont(text);
    Memo1->setReadOnly(true);
    // Read-only, but the reader can still move the caret through the lines.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The vertical bar is always shown, so the text can be scrolled. Lines wrap at the memo's
    // width instead of scrolling sideways.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves focus out of the memo instead of inserting a tab character.
    Memo1->setTabChangesFocus(true);
    Memo1->setAccessibleName(QStringLiteral("Informationen zu Tarvesk"));
    Memo1->setAccessibleDescription(
        QStringLiteral("Mitwirkende, Herkunft der Wörterbuchdaten und Lizenz"));
    // Focus given to the window goes on to the memo, so the reader lands in the text.
    setFocusProxy(Memo1);

    // FormCreate needs Memo1 built and the window sized, so it runs after both.
    FormCreate();
    OpenAtStartCloseOnEscape(*this, *Memo1);
}

void TfrmInfo::FormCreate() {
    // The window's outer size: the memo covers the heading as well.
    Memo1->resize(width(), height());
    Memo1->move(0, 0);
    // appendPlainText adds each entry as its own paragraph, and an empty QString gives an empty
    // line between sections.
    for (const QString& line : InfoLines())
        Memo1->appendPlainText(line);
    // This is called last, once the memo has its final size and its text.
    KeepDesign(*this);
}

// The method is static, so the text can be read without building a window; each call returns a new
// list.
QStringList TfrmInfo::InfoLines() {
    return {
        QStringLiteral("Tarvesk"),
        QStringLiteral("Konzeption, Gestaltung und Access-Datenbank: das Tarvesk-Projektteam"),
        QStringLiteral("E-Mail: keine (das Projekt hat keine E-Mail-Adresse)"),
        QStringLiteral("Programmierung: das Tarvesk-Projektteam"),
        QStringLiteral("E-Mail: keine (das Projekt hat keine E-Mail-Adresse)"),
        QString(),
        QStringLiteral("Veröffentlichung: 17. Dezember 2026"),
        QString(),
        QStringLiteral("Die meisten Übersetzungen in der Datenbank stammen aus dem Wörterbuch "
                       "Ding von Frank Richter, TU Chemnitz, online unter "
                       "https://dict.tu-chemnitz.de/."),
        QStringLiteral("Herzlichen Dank an Frank Richter, der die Daten von Ding unter der "
                       "GNU General Public License frei zur Verfügung stellt!"),
        QStringLiteral("Die Daten von Ding dürfen nach den Bedingungen der GNU General Public "
                       "License (Version 2 oder später) genutzt werden"),
        QStringLiteral("und sind NICHT an diese Anwendung gebunden: Sie dürfen sie nach diesen "
                       "Bedingungen auch weitergeben."),
        QString(),
        QString(),
        QStringLiteral("Das Programm Tarvesk selbst steht unter einer Lizenz der Familie "
                       "GNU General Public License"),
        QStringLiteral("(GNU General Public License, Version 3 oder später, "
                       "GPL-3.0-or-later)."),
        QString(),
        QStringLiteral("Eine Kurzfassung dieser finden Sie unter:"),
        QStringLiteral("https://www.gnu.org/licenses/quick-guide-gplv3.html"),
        QString(),
        QStringLiteral("Diese sagt im Wesentlichen aus:"),
        QString(),
        QStringLiteral("SIE DÜRFEN:"),
        QStringLiteral("    * das Programm nutzen, vervielfältigen, verbreiten, öffentlich "
                       "zugänglich machen und verändern."),
        QString(),
        QStringLiteral("ZU DEN FOLGENDEN BEDINGUNGEN:"),
        QStringLiteral("    * Namensnennung : Die Urheberrechts- und Lizenzhinweise der "
                       "Rechteinhaber müssen erhalten bleiben."),
        QStringLiteral("    * Quelltext : Wer das Programm weitergibt, muss auch seinen "
                       "vollständigen Quelltext zugänglich machen."),
        QStringLiteral("    * Gleiche Lizenz : Veränderte Fassungen dürfen nur unter derselben "
                       "Lizenz weitergegeben werden."),
        QString(),
        QStringLiteral("WOBEI GILT:"),
        QStringLiteral("    * Verzicht: Jede der vorgenannten Bedingungen kann aufgehoben "
                       "werden, sofern Sie die ausdrückliche Einwilligung der Rechteinhaber "
                       "dazu erhalten."),
        QString(),
        QStringLiteral("Den vollständigen Text finden Sie unter:"),
        QStringLiteral("https://www.gnu.org/licenses/gpl-3.0.html"),
        QString(),
    };
}

} // namespace tarvesk
