// The main window's controls, its menu and what a screen reader is told of them.
#include "U_Main.h"

#include "app/ControlFonts.h"
#include "gui/Accessibility.h"
#include "gui/Application.h"
#include "gui/Keys.h"
#include "gui/MainKeys.h"

namespace tarvesk {

using layout::kBigEditFont;
using layout::kBigEqualsFont;
using layout::kBigLabelFont;

// Creates every control as a child of the central widget, with the large layout's fonts and its
// geometry at 100%. Every later layout or zoom change starts from this geometry.
void TfrmWort::BuildControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // The controls inherit this family through Qt's font propagation. The lambdas below copy the
    // inherited font before they make it bold, so they keep the family.
    client->setFont(QFont(QStringLiteral("Tahoma")));
    setCentralWidget(client);

    // Each factory gives the widget its object name and its point size. The widget belongs to
    // client, which deletes it.
    auto edit = [client](const char* name, int points) {
        auto* e = new QLineEdit(client);
        e->setObjectName(QString::fromLatin1(name));
        SetControlFont(*e, points);
        return e;
    };
    // A memo shows results and takes no typing. It can still get focus and be selected, so its
    // text stays reachable.
    auto memo = [client](const char* name) {
        auto* m = new TMemo(client);
        m->setObjectName(QString::fromLatin1(name));
        SetControlFont(*m, kBigEditFont);
        m->setReadOnly(true);
        // Read-only, but the caret still moves through the lines for the reader.
        m->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m->setFocusPolicy(Qt::StrongFocus);
        // With both scroll bars off, the memo's geometry alone decides how much text shows.
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Without this, Tab would stay inside the memo and the tab order set below would break at
        // both memos.
        m->setTabChangesFocus(true);
        return m;
    };
    auto rowLabel = [client](const char* name, const char* caption) {
        auto* l = new TCaptionLabel(QString::fromLatin1(caption), client);
        l->setObjectName(QString::fromLatin1(name));
        // Bold is set on a copy of the label's font, which keeps the inherited family.
        // SetControlFont comes after it.
        QFont font = l->font();
        font.setBold(true);
        l->setFont(font);
        SetControlFont(*l, kBigLabelFont);
        return l;
    };
    auto equals = [client](const char* name) {
        auto* l = new QLabel(QStringLiteral("="), client);
        l->setObjectName(QString::fromLatin1(name));
        QFont font = l->font();
        font.setBold(true);
        l->setFont(font);
        SetControlFont(*l, kBigEqualsFont);
        return l;
    };

    lblEng = rowLabel("lblEng", "&EN:");
    edtEng = edit("edtEng", kBigEditFont);
    Label1 = equals("Label1");
    mmoEng = memo("mmoEng");
    lblDeu = rowLabel("lblDeu", "&DE:");
    edtDeu = edit("edtDeu", kBigEditFont);
    Label2 = equals("Label2");
    mmoDeu = memo("mmoDeu");
    Label3 = rowLabel("Label3", "&UV:");
    Edit1 = edit("Edit1", kBigEditFont);
    // Edit1 always shows the fixed word "to". Because it is disabled it cannot take focus, so Tab
    // passes over it even though it is in the tab order.
    Edit1->setText(QStringLiteral("to"));
    Edit1->setReadOnly(true);
    Edit1->setEnabled(false);
    edtV1 = edit("edtV1", kBigEditFont);
    edtV2 = edit("edtV2", kBigEditFont);
    // Of the verb fields, only edtV1 takes typing. edtV2, edtV3 and edtV4 are read-only.
    edtV2->setReadOnly(true);
    edtV3 = edit("edtV3", kBigEditFont);
    edtV3->setReadOnly(true);
    Label4 = equals("Label4");
    edtV4 = edit("edtV4", kBigEditFont);
    edtV4->setReadOnly(true);
    // Beside the controls, not among them: it has no place in the layouts.
    Announcement = new TAnnouncement(this);

    // The designed layout; edits take their height from their font.
    lblEng->setGeometry(8, 8, 48, 33);
    // The right edges line up: mmoEng and mmoDeu end at 325 + 681 = 1006, and edtV4 ends at 792 +
    // 214 = 1006, inside the large window's outer width of 1015.
    edtEng->move(62, 8);
    edtEng->resize(232, edtEng->height());
    Label1->setGeometry(295, 0, 33, 48);
    // mmoEng ends at 8 + 157 = 165, which leaves six pixels above mmoDeu's top of 171.
    mmoEng->setGeometry(325, 8, 681, 157);
    lblDeu->setGeometry(8, 171, 47, 33);
    edtDeu->move(61, 171);
    edtDeu->resize(232, edtDeu->height());
    Label2->setGeometry(295, 166, 33, 48);
    mmoDeu->setGeometry(325, 171, 681, 160);
    Label3->setGeometry(8, 341, 48, 33);
    Edit1->move(62, 337);
    Edit1->resize(36, Edit1->height());
    edtV1->move(104, 337);
    edtV1->resize(215, edtV1->height());
    edtV2->move(325, 337);
    edtV2->resize(215, edtV2->height());
    edtV3->move(543, 337);
    edtV3->resize(215, edtV3->height());
    Label4->setGeometry(753, 328, 33, 48);
    edtV4->move(792, 337);
    edtV4->resize(214, edtV4->height());

    // The chain runs edtEng, mmoEng, edtDeu, mmoDeu, Edit1, edtV1 to edtV4. The labels are not in
    // it.
    QWidget::setTabOrder(edtEng, mmoEng);
    QWidget::setTabOrder(mmoEng, edtDeu);
    QWidget::setTabOrder(edtDeu, mmoDeu);
    QWidget::setTabOrder(mmoDeu, Edit1);
    QWidget::setTabOrder(Edit1, edtV1);
    QWidget::setTabOrder(edtV1, edtV2);
    QWidget::setTabOrder(edtV2, edtV3);
    QWidget::setTabOrder(edtV3, edtV4);
}

// Puts five actions straight on the menu bar, each with a Ctrl and letter shortcut. Every trigger
// runs its handler inside Guarded with the window's dialogs.
void TfrmWort::BuildMenu() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);
    KeepAltFromTheMenuBar(*MainMenu1);
    auto item = [this](const char* name, const QString& caption, Qt::Key letter) {
        QAction* action = MainMenu1->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        // For example, itmShort answers Ctrl+S and itmInfo answers Ctrl+I.
        action->setShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier, letter)));
        // Also from the program's other windows, unless that window has the key itself.
        action->setShortcutContext(Qt::ApplicationShortcut);
        return action;
    };
    itmShort = item("itmShort", QStringLiteral("Short&cuts"), Qt::Key_S);
    itmSet = item("itmSet", QStringLiteral("Eins&tellungen"), Qt::Key_T);
    itmInfo = item("itmInfo", QStringLiteral("&Info"), Qt::Key_I);
    // These two have no caption. Their only text is the accessible name set in
    // DescribeForAssistiveTechnology, and they are reached through Ctrl+D and Ctrl+E.
    itmblind1 = item("itmblind1", QString(), Qt::Key_D);
    itmblind2 = item("itmblind2", QString(), Qt::Key_E);

    // The handler is captured by value, so each connection calls its own member function. With
    // this as the context object, the connections end when the window is destroyed.
    auto guarded = [this](QAction* action, void (TfrmWort::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { Guarded(env_.Dialogs(), [&] { (this->*handler)(); }); });
    };
    guarded(itmShort, &TfrmWort::itmShortClick);
    guarded(itmSet, &TfrmWort::itmSetClick);
    guarded(itmInfo, &TfrmWort::itmInfoClick);
    guarded(itmblind1, &TfrmWort::itmblind1Click);
    guarded(itmblind2, &TfrmWort::itmblind2Click);
}

// Gives each control, the window and the menu bar an accessible name and description from one
// table. Menu actions are not widgets, so they are set one by one through SetAccessibleItem.
void TfrmWort::DescribeForAssistiveTechnology() {
    // A description that names a key takes it from the key table at "%1".
    struct Description {
        QWidget* control;
        const char16_t* name;
        const char16_t* description;
        TMainCommand key = TMainCommand::None;
    };
    // A row without a key keeps TMainCommand::None, and its description is used as written. So
    // only rows that have a key may contain %1.
    const Description descriptions[] = {
        {this, u"Tarvesk Wörterbuch", u"Englisch-deutsches Wörterbuch"},
        {lblEng, u"Englisch", u"Zeile Englisch nach Deutsch, %1", TMainCommand::FocusEnglish},
        {edtEng, u"Englisches Wort",
         u"Englisches Wort eingeben; es wird ergänzt und übersetzt. %1 liest es vor",
         TMainCommand::ReadEnglish},
        {Label1, u"gleich", u"Trennzeichen"},
        {mmoEng, u"Deutsche Übersetzungen", u"Die deutschen Übersetzungen des englischen Worts"},
        {lblDeu, u"Deutsch", u"Zeile Deutsch nach Englisch, %1", TMainCommand::FocusGerman},
        {edtDeu, u"Deutsches Wort",
         u"Deutsches Wort eingeben; es wird ergänzt und übersetzt. %1 liest es vor",
         TMainCommand::ReadGerman},
        {Label2, u"gleich", u"Trennzeichen"},
        {mmoDeu, u"Englische Übersetzungen", u"Die englischen Übersetzungen des deutschen Worts"},
        {Label3, u"Unregelmäßige Verben", u"Zeile der unregelmäßigen Verben, %1",
         TMainCommand::FocusVerb},
        {Edit1, u"Wort vor der Grundform", u"Festes Wort to vor der Grundform"},
        {edtV1, u"Unregelmäßiges Verb, Grundform",
         u"Grundform eingeben; sie wird ergänzt. %1 liest die drei Formen vor",
         TMainCommand::ReadVerb},
        {edtV2, u"Einfache Vergangenheit", u"Simple Past des Verbs"},
        {edtV3, u"Partizip Perfekt", u"Past Participle des Verbs"},
        {Label4, u"gleich", u"Trennzeichen"},
        {edtV4, u"Deutsche Bedeutung", u"Die deutsche Bedeutung des Verbs"},
        {MainMenu1, u"Menü", u"Hauptmenü"},
    };
    for (const auto& d : descriptions) {
        d.control->setAccessibleName(QString::fromUtf16(d.name));
        const QString description = QString::fromUtf16(d.description);
        // For example, lblEng's "Zeile Englisch nach Deutsch, %1" gets the hint for
        // TMainCommand::FocusEnglish in place of %1.
        d.control->setAccessibleDescription(
            d.key == TMainCommand::None ? description : description.arg(MainKeyHint(d.key)));
    }
    SetAccessibleItem(*itmShort, QStringLiteral("Shortcuts"),
                      QStringLiteral("Liste der Tastenkürzel zeigen"));
    SetAccessibleItem(*itmSet, QStringLiteral("Einstellungen"),
                      QStringLiteral("Einstellungsfenster zeigen"));
    SetAccessibleItem(*itmInfo, QStringLiteral("Info"), QStringLiteral("Infofenster zeigen"));
    SetAccessibleItem(*itmblind1, QStringLiteral("Zum deutschen Wort"),
                      QStringLiteral("Setzt den Fokus in das deutsche Eingabefeld"));
    SetAccessibleItem(*itmblind2, QStringLiteral("Zum englischen Wort"),
                      QStringLiteral("Setzt den Fokus in das englische Eingabefeld"));
}

} // namespace tarvesk
