// The main window and the programs around it: a word, the selection or the clipboard brought
// from outside, the answer copied out, and the way back through the words looked up. On the real
// window, keys as a user's keys arrive.
#include "WindowDriver.h"
#include "gui/MainKeys.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QToolTip>
#include <set>

using namespace tarvesk;
using namespace tarvesk::testing;

Q_DECLARE_METATYPE(TOutsideRequest)

namespace {

// What the screen reader is handed, each text as it is announced.
class Heard final : public QObject {
public:
    explicit Heard(TAnnouncement& announcement) {
        connect(
            &announcement, &TAnnouncement::Announced, this,
            [this](const QString& text) { texts << text; });
    }
    QStringList texts;
};

TOutsideRequest Words(const QString& text, TOutsideLanguage language = TOutsideLanguage::Choose) {
    TOutsideRequest request;
    request.Source = TOutsideSource::Words;
    request.Language = language;
    request.Text = text;
    return request;
}

TOutsideRequest From(TOutsideSource source) {
    TOutsideRequest request;
    request.Source = source;
    return request;
}

void SetClipboard(const QByteArray& utf8) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(utf8), QClipboard::Clipboard);
}

} // namespace

class OutsideWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void wordGoesToItsFieldAndIsSaidAsAfterTyping();
    void sameWordAgainIsSaidAgain();
    void selectionFallsBackToTheClipboard();
    void nothingToLookUpIsToldAndChangesNothing_data();
    void nothingToLookUpIsToldAndChangesNothing();
    void copyKeyCopiesTheRowsAnswer();
    void historyBackAndForth();
    void newKeysCollideWithNothing();
    void historyKeptAcrossRestartsWhenAsked();
    void damagedHistoryFileToldOnceAndLeftUnused();

private:
    std::unique_ptr<WindowFixture> fx_;
};

void OutsideWindowTest::init() {
    fx_ = std::make_unique<WindowFixture>();
    QVERIFY(fx_->Show());
    SetClipboard({});
}

void OutsideWindowTest::cleanup() {
    fx_.reset();
}

void OutsideWindowTest::wordGoesToItsFieldAndIsSaidAsAfterTyping() {
    QFile settings(fx_->SettingsFile());
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Text-To-Speech]\r\nReadAnswer=1\r\n");
    settings.close();
    TfrmWort& form = *fx_->form;
    const Heard heard(*form.Announcement);
    form.edtV1->setFocus();
    QCOMPARE(form.LookUpFromOutside(Words(QStringLiteral("Haus"))), QString());
    QCOMPARE(QApplication::focusWidget(), form.edtDeu);
    QCOMPARE(form.edtDeu->text(), QStringLiteral("Haus"));
    QCOMPARE(form.mmoDeu->Lines().value(0), QStringLiteral("house"));
    // Said once the pause after it has passed, to the screen reader and with the voice.
    QCOMPARE(heard.texts, QStringList());
    QTRY_COMPARE(heard.texts, QStringList{QStringLiteral("Haus: house; home; building")});
    QTRY_COMPARE(fx_->Spoken(),
                 (QStringList{QStringLiteral("Haus"), QStringLiteral("house; home; building")}));
    // Asked for the English field, the German word goes there.
    form.LookUpFromOutside(Words(QStringLiteral("Zebra"), TOutsideLanguage::German));
    QCOMPARE(QApplication::focusWidget(), form.edtDeu);
    QCOMPARE(form.edtDeu->text(), QStringLiteral("Zebra"));
    form.LookUpFromOutside(Words(QStringLiteral("Zebra")));
    QCOMPARE(QApplication::focusWidget(), form.edtEng);
    QCOMPARE(form.mmoEng->Lines(), QStringList{QStringLiteral("Zebra")});
    QCOMPARE(fx_->dialogs.Messages(), QStringList());
}

// The user asked again: the answer comes again, though it was said last.
void OutsideWindowTest::sameWordAgainIsSaidAgain() {
    TfrmWort& form = *fx_->form;
    const Heard heard(*form.Announcement);
    form.LookUpFromOutside(Words(QStringLiteral("house")));
    QTRY_COMPARE(heard.texts.size(), 1);
    form.LookUpFromOutside(Words(QStringLiteral("house")));
    QTRY_COMPARE(heard.texts.size(), 2);
    QCOMPARE(heard.texts.at(1), heard.texts.at(0));
}

// The offscreen platform has no selection, as a desktop may have none: the clipboard then. The
// focus goes straight to the word's field, with no stop in another that a screen reader would
// read out first.
void OutsideWindowTest::selectionFallsBackToTheClipboard() {
    TfrmWort& form = *fx_->form;
    QList<QWidget*> focused;
    const QObject listening;
    connect(qApp, &QApplication::focusChanged, &listening,
            [&focused](QWidget*, QWidget* now) { focused << now; });
    form.mmoEng->setFocus();
    SetClipboard("\n  street\tcorner\nzweite Zeile");
    focused.clear();
    form.LookUpFromOutside(From(TOutsideSource::Selection));
    QTRY_COMPARE(form.edtEng->text(), QStringLiteral("street corner"));
    QCOMPARE(focused, QList<QWidget*>{form.edtEng});
    SetClipboard("Straße");
    form.mmoEng->setFocus();
    focused.clear();
    form.LookUpFromOutside(From(TOutsideSource::Clipboard));
    QTRY_COMPARE(form.edtDeu->text(), QStringLiteral("Straße"));
    QCOMPARE(focused, QList<QWidget*>{form.edtDeu});
    QCOMPARE(form.mmoDeu->Lines(),
             (QStringList{QStringLiteral("street"), QStringLiteral(" road")}));
}

void OutsideWindowTest::nothingToLookUpIsToldAndChangesNothing_data() {
    QTest::addColumn<TOutsideRequest>("request");
    QTest::addColumn<QByteArray>("clipboard");
    QTest::addColumn<QString>("told");
    QTest::newRow("an empty selection and clipboard")
        << From(TOutsideSource::Selection) << QByteArray() << QStringLiteral("Keine Auswahl");
    QTest::newRow("an empty clipboard") << From(TOutsideSource::Clipboard) << QByteArray(" \n")
                                        << QStringLiteral("Zwischenablage leer");
    QTest::newRow("bad bytes in the selection")
        << From(TOutsideSource::Selection) << QByteArray("sch\xf6n")
        << QStringLiteral("Kein lesbarer Text");
    TOutsideRequest bad = Words(QString(), TOutsideLanguage::German);
    bad.Text = TOutsideRefusal::NotUtf8;
    QTest::newRow("words that were no UTF-8, at the German field")
        << bad << QByteArray() << QStringLiteral("Kein lesbarer Text");
}

void OutsideWindowTest::nothingToLookUpIsToldAndChangesNothing() {
    QFETCH(TOutsideRequest, request);
    QFETCH(QByteArray, clipboard);
    QFETCH(QString, told);
    TfrmWort& form = *fx_->form;
    form.edtEng->setText(QStringLiteral("house"));
    form.edtDeu->setText(QStringLiteral("Haus"));
    form.mmoEng->SetEntries({QStringLiteral("Haus")});
    SetClipboard(clipboard);
    form.LookUpFromOutside(request);
    QLineEdit* field = request.Language == TOutsideLanguage::German ? form.edtDeu : form.edtEng;
    QTRY_COMPARE(QToolTip::text(), told);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(fx_->dialogs.Beeps(), 1);
    QCOMPARE(fx_->Spoken(), QStringList{told});
    QCOMPARE(form.edtEng->text(), QStringLiteral("house"));
    QCOMPARE(form.edtDeu->text(), QStringLiteral("Haus"));
    QCOMPARE(form.mmoEng->Lines(), QStringList{QStringLiteral("Haus")});
    QVERIFY(form.History().Entries().empty());
    QToolTip::hideText();
}

// The answer as it is said: the word and its first three lines.
void OutsideWindowTest::copyKeyCopiesTheRowsAnswer() {
    TfrmWort& form = *fx_->form;
    form.edtEng->setFocus();
    QTest::keyClick(fx_->Window(), Qt::Key_Z, Qt::ShiftModifier | Qt::AltModifier);
    QCOMPARE(fx_->dialogs.Beeps(), 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    Type(fx_->Window(), QStringLiteral("hous"));
    QTest::keyClick(fx_->Window(), Qt::Key_Z, Qt::ShiftModifier | Qt::AltModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("house: Haus; Gebäude; Bau"));
    QCOMPARE(fx_->Spoken().last(), QStringLiteral("Antwort kopiert"));
    // From the row's list too; the field keeps its text.
    form.mmoEng->setFocus();
    SetClipboard({});
    QTest::keyClick(fx_->Window(), Qt::Key_Z, Qt::ShiftModifier | Qt::AltModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("house: Haus; Gebäude; Bau"));
    QCOMPARE(form.edtEng->text(), QStringLiteral("house"));
}

// Words typed with a pause and words from outside; back and forth with the field, its answer
// and what is said restored; the ends beep.
void OutsideWindowTest::historyBackAndForth() {
    TfrmWort& form = *fx_->form;
    const Heard heard(*form.Announcement);
    const int pause = TfrmWort::AnswerPauseMs;
    form.edtEng->setFocus();
    Type(fx_->Window(), QStringLiteral("hous"));
    QTest::qWait(2 * pause);
    form.edtDeu->setFocus();
    // Letters typed without a pause make one entry.
    Type(fx_->Window(), QStringLiteral("Ha"));
    QTest::qWait(2 * pause);
    form.LookUpFromOutside(Words(QStringLiteral("Zebra")));
    QCOMPARE(form.History().Entries().size(), std::size_t{3});

    const qsizetype before = heard.texts.size();
    QTest::keyClick(fx_->Window(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), form.edtDeu);
    QCOMPARE(form.edtDeu->text(), QStringLiteral("Haus"));
    QCOMPARE(form.mmoDeu->Lines().value(0), QStringLiteral("house"));
    QTRY_COMPARE(heard.texts.size(), before + 1);
    QCOMPARE(heard.texts.last(), QStringLiteral("Haus: house; home; building"));
    QTest::keyClick(fx_->Window(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), form.edtEng);
    QCOMPARE(form.edtEng->text(), QStringLiteral("house"));
    QCOMPARE(form.mmoEng->Lines().value(0), QStringLiteral("Haus"));
    QTest::keyClick(fx_->Window(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(fx_->dialogs.Beeps(), 1);
    QCOMPARE(fx_->Spoken().last(), QStringLiteral("Anfang des Verlaufs"));
    QTest::keyClick(fx_->Window(), Qt::Key_Right, Qt::AltModifier);
    QTest::keyClick(fx_->Window(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), form.edtEng);
    QCOMPARE(form.edtEng->text(), QStringLiteral("Zebra"));
    QTest::keyClick(fx_->Window(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(fx_->Spoken().last(), QStringLiteral("Ende des Verlaufs"));
    // Going through the history adds nothing to it.
    QTest::qWait(2 * pause);
    QCOMPARE(form.History().Entries().size(), std::size_t{3});
}

// The new keys claim no key of the table, and the shortcut list names them.
void OutsideWindowTest::newKeysCollideWithNothing() {
    std::set<std::pair<std::uint16_t, int>> keys;
    for (const TMainKey& row : MainKeys()) {
        if (row.Command == TMainCommand::None)
            continue;
        QVERIFY2(keys.insert({row.Key, row.Shift.toInt()}).second,
                 qPrintable(QString::fromUtf16(row.ListLine)));
    }
    const QStringList lines = MainKeyListLines();
    QVERIFY(lines.contains(
        QStringLiteral("ALT+Umschalt+Z = Antwort der Zeile in die Zwischenablage kopieren")));
    QVERIFY(lines.contains(QStringLiteral("ALT+Cursor links/rechts = Zurück/Vor im Verlauf")));
}

// "Verlauf speichern": the next start goes back through the words of the last; without it nothing
// is written.
void OutsideWindowTest::historyKeptAcrossRestartsWhenAsked() {
    const QString historyFile = fx_->environment.Files().HistoryFile();
    fx_->form->LookUpFromOutside(Words(QStringLiteral("house")));
    QVERIFY(!QFileInfo::exists(historyFile));

    QFile settings(fx_->SettingsFile());
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\r\nKeepHistory=1\r\n");
    settings.close();
    fx_->form->LookUpFromOutside(Words(QStringLiteral("Haus")));
    fx_->form->LookUpFromOutside(Words(QStringLiteral("Zebra")));
    QFile kept(historyFile);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("en\thouse\nde\tHaus\nen\tZebra\n"));

    TfrmWort next(fx_->environment);
    next.RestoreHistory();
    QCOMPARE(next.History().Entries().size(), std::size_t{3});
    QCOMPARE(next.History().Entries().back().Word, QStringLiteral("Zebra"));
    QCOMPARE(fx_->dialogs.Messages(), QStringList());
}

void OutsideWindowTest::damagedHistoryFileToldOnceAndLeftUnused() {
    QFile settings(fx_->SettingsFile());
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\r\nKeepHistory=1\r\n");
    settings.close();
    QFile damaged(fx_->environment.Files().HistoryFile());
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray("en\thouse\n\x00\x01garbage", 18));
    damaged.close();
    TfrmWort next(fx_->environment);
    next.RestoreHistory();
    QVERIFY(next.History().Entries().empty());
    QCOMPARE(fx_->dialogs.Messages().size(), 1);
    QVERIFY(fx_->dialogs.Messages().first().contains(u"beschädigt"));
    // The next word replaces it with a whole one.
    next.LookUpFromOutside(Words(QStringLiteral("house")));
    QVERIFY(damaged.open(QIODevice::ReadOnly));
    QCOMPARE(damaged.readAll(), QByteArray("en\thouse\n"));
}

QTEST_MAIN(OutsideWindowTest)
#include "OutsideWindowTest.moc"
