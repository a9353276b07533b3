// The lookup step of the three input fields without a window, case by case: on the Access
// fixture and on a SQLite copy of it, on copies damaged behind the dictionary's back, without
// a dictionary, and on a dictionary with more matches than the memo shows.
#include "core/KeyCodes.h"
#include "lookup/Lookup.h"
#include "tests/lookup/FixtureDictionary.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace tarvesk;
using namespace tarvesk::testing;

// QFETCH and addColumn need these types registered with Qt's meta-type system for the data tables
// below.
Q_DECLARE_METATYPE(tarvesk::TLookupField)
Q_DECLARE_METATYPE(tarvesk::TLookupResult)

namespace tarvesk {

// For the failure report of QCOMPARE.
char* toString(const TLookupResult& result) {
    // QTest looks up a toString overload in the value's namespace to print both sides of a failed
    // QCOMPARE. It frees the string it gets, hence qstrdup.
    const auto* shown = std::get_if<TLookupShown>(&result);
    // Any result that is not a TLookupShown prints as leaving the field as is.
    if (!shown)
        return qstrdup("leave as is");
    QStringList parts;
    // The completion prints as its text and its selection's start and length.
    if (shown->Completion) {
        parts << QStringLiteral("completion %1 [%2,%3]")
                     .arg(shown->Completion->Text)
                     .arg(shown->Completion->SelStart)
                     .arg(shown->Completion->SelLength);
    }
    // The results hold either memo entries or verb forms. Entries are joined by " | " so their own
    // newlines stay apart from the joins.
    if (const auto* entries = std::get_if<QStringList>(&shown->Results)) {
        parts << QStringLiteral("memo {%1}").arg(entries->join(QStringLiteral(" | ")));
    } else {
        const auto& forms = std::get<TVerbForms>(shown->Results);
        parts << QStringLiteral("verbs {%1 | %2 | %3}")
                     .arg(forms.SimplePast, forms.PastParticiple, forms.German);
    }
    // The error prints its class name first, then its message.
    if (shown->Error)
        parts << QStringLiteral("error %1: %2").arg(shown->Error->ClassName, shown->Error->Message);
    return qstrdup(parts.join(QStringLiteral("; ")).toUtf8().constData());
}

} // namespace tarvesk

namespace {

// Short names, so each data row names its field in a few letters.
constexpr auto Eng = TLookupField::English;
constexpr auto Deu = TLookupField::German;
constexpr auto Verb = TLookupField::Verb;

// The expected result wherever a key must change neither the field nor the memo.
const TLookupResult kLeaveAsIs = TLeaveAsIs{};

// What a word field shows: its memo's entries, after the completion if there is one.
TLookupResult Memo(QStringList entries, std::optional<TCompletion> completion = std::nullopt) {
    // Built with three members, so the fourth keeps its default. Hits use this; misses use
    // MissMemo or MissVerb, which set the fourth member true.
    return TLookupShown{std::move(completion), std::move(entries), std::nullopt};
}

// A word that finds nothing: the memo says so.
TLookupResult MissMemo(const QString& word) {
    // MissEntries gives the memo lines of a plain miss for the word, so the row need not spell out
    // the miss text.
    return TLookupShown{std::nullopt, MissEntries(word), std::nullopt, true};
}

// A word that finds nothing, with what the memo offers in its place.
TLookupResult MissMemo(QStringList entries) {
    // For misses whose memo offers more, such as near headwords or a compound's parts, each line
    // spelt out in full.
    return TLookupShown{std::nullopt, std::move(entries), std::nullopt, true};
}

// A verb miss shows empty forms. The empty verb field row expects Verbs({}) instead, which is not
// marked a miss.
TLookupResult MissVerb() {
    return TLookupShown{std::nullopt, TVerbForms{}, std::nullopt, true};
}

// The verb row's three forms, after the completion if there is one.
TLookupResult Verbs(TVerbForms forms, std::optional<TCompletion> completion = std::nullopt) {
    return TLookupShown{std::move(completion), std::move(forms), std::nullopt};
}

// The field's text after the completion, and what of it is selected.
TCompletion Completed(const QString& text, int selStart, int selLength) {
    // selStart counts letters of the completed text. For example, "str" completed to "street"
    // gives 3 and 3, the tail not typed.
    return TCompletion{text, selStart, selLength};
}

// Letter keys are passed as their upper-case character codes and digit keys as the digit, beside
// the named keys from vk.
int KeyOf(char c) {
    return static_cast<unsigned char>(c);
}

} // namespace

class LookupStepTest : public QObject {
    Q_OBJECT
private slots:
    // A global data table: QTest runs every test function and every row once for access and once
    // for sqlite, and QFETCH_GLOBAL reads which backend is current.
    void initTestCase_data();
    // Runs once before all tests. It checks the temporary directory and writes the SQLite copy of
    // the fixture, which the sqlite backend and the damaged copies start from.
    void initTestCase();
    // Runs before each row, replacing dictionary_ with a fresh one on the current backend. A row
    // that resets it or opens another file therefore leaves the next row untouched.
    void init();

    void lookup_data();
    void lookup();
    void failures_data();
    void failures();
    void findsTheWordMeant_data();
    void findsTheWordMeant();
    void memoShowsAFixedNumberOfEntries_data();
    void memoShowsAFixedNumberOfEntries();

private:
    // All files of a run live in data_, which QTemporaryDir removes with the test object.
    QString SqliteCopy() const { return data_.filePath(QStringLiteral("dict.sqlite")); }

    QTemporaryDir data_;
    // None of these files has a password.
    TUnattendedPasswordPrompt unattended_;
    // Owned here. When empty, LookupKeyUp gets a null dictionary, as the no-dictionary failures
    // need.
    std::unique_ptr<TSQLAbfrage> dictionary_;
};

void LookupStepTest::initTestCase_data() {
    QTest::addColumn<QString>("backend");
    QTest::newRow("access") << QStringLiteral("access");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
}

void LookupStepTest::initTestCase() {
    QVERIFY(data_.isValid());
    WriteSqliteCopy(SqliteCopy());
}

void LookupStepTest::init() {
    QFETCH_GLOBAL(QString, backend);
    dictionary_ = TSQLAbfrage::CreateAccess(
        QString(), backend == u"access" ? TestDataDir() + "dict.mdb" : SqliteCopy(), unattended_);
}

// Each row gives the field, its text as it stands when a key comes up, that key, and the whole
// expected result.
void LookupStepTest::lookup_data() {
    QTest::addColumn<TLookupField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<TLookupResult>("expected");

    // The memo of "house" on the fixture, one entry per stored row.
    const QStringList house{QStringLiteral("Haus"), QStringLiteral("Gebäude\nBau"),
                            QStringLiteral("Hausen")};
    // Fifty lines of "lang", each after the first joined by a newline and a blank, as the row with
    // fifty parts expects.
    QString longEntry = QStringLiteral("lang");
    for (int i = 1; i < 50; ++i)
        longEntry += QStringLiteral("\n lang");
    const TVerbForms arise{QStringLiteral("arose"), QStringLiteral("arisen"),
                           QStringLiteral("entstehen")};

    // The English field: translations at every length, the completion from the third letter.
    QTest::newRow("en: two letters list their translations, complete nothing")
        << Eng << QStringLiteral("st") << KeyOf('T') << MissMemo(QStringLiteral("st"));
    // Two letters find the headword, but the English completion starts at the third letter, so
    // none is shown.
    QTest::newRow("en: two letters that are a headword")
        << Eng << QStringLiteral("go") << KeyOf('O') << Memo({QStringLiteral("gehen")});
    // "str" becomes "street": start 3, length 3, so the three letters not typed are selected.
    QTest::newRow("en: the third letter completes, the tail selected")
        << Eng << QStringLiteral("str") << KeyOf('R')
        << Memo({QStringLiteral("Straße")}, Completed(QStringLiteral("street"), 3, 3));
    // A completion equal to the text puts the caret at its end, 5, with nothing selected.
    QTest::newRow("en: a completion no longer than the text selects nothing")
        << Eng << QStringLiteral("house") << KeyOf('E')
        << Memo(house, Completed(QStringLiteral("house"), 5, 0));
    // "househ" has 6 letters and completes to "household", which has 9, so 3 are selected.
    QTest::newRow("en: typed on past a whole word")
        << Eng << QStringLiteral("househ") << KeyOf('H')
        << Memo({QStringLiteral("Haushalt")}, Completed(QStringLiteral("household"), 6, 3));
    QTest::newRow("en: nothing begins with it")
        << Eng << QStringLiteral("househx") << KeyOf('X') << MissMemo(QStringLiteral("househx"));
    // Backspace skips the completion, so the memo is for "hous" itself, which is no headword, and
    // the row is a miss. Right on the same text completes to "house" in the next row.
    QTest::newRow("en: Backspace completes nothing")
        << Eng << QStringLiteral("hous") << vk::Back << MissMemo(QStringLiteral("hous"));
    QTest::newRow("en: a key that changes nothing looks up again")
        << Eng << QStringLiteral("hous") << vk::Right
        << Memo(house, Completed(QStringLiteral("house"), 4, 1));
    // An empty English field still queries and shows one entry, while an empty German field leaves
    // its memo as it was.
    QTest::newRow("en: an empty field still lists its translations")
        << Eng << QString() << vk::Back << Memo({QStringLiteral("leer")});
    QTest::newRow("en: one letter that is no word says so")
        << Eng << QStringLiteral("z") << KeyOf('Z') << MissMemo(QStringLiteral("z"));
    // "ZEB" completes to the stored "Zebra", selecting the two letters not typed, from 3.
    QTest::newRow("en: the stored letter case")
        << Eng << QStringLiteral("ZEB") << KeyOf('B')
        << Memo({QStringLiteral("Zebra")}, Completed(QStringLiteral("Zebra"), 3, 2));
    // Up looks up again in the English field, and Down is the key that leaves field and memo. The
    // German field leaves both for Up and Down, and the verb field only for Up.
    QTest::newRow("en: Up is an ordinary key")
        << Eng << QStringLiteral("Zebra") << vk::Up
        << Memo({QStringLiteral("Zebra")}, Completed(QStringLiteral("Zebra"), 5, 0));
    QTest::newRow("en: Down leaves field and memo")
        << Eng << QStringLiteral("Zebra") << vk::Down << kLeaveAsIs;
    // Each ";" a new line; trailing blanks and a trailing ";" leave no empty line.
    QTest::newRow("en: two parts")
        << Eng << QStringLiteral("apple") << KeyOf('E')
        << Memo({QStringLiteral("Apfel\n Äpfel")}, Completed(QStringLiteral("apple"), 5, 0));
    QTest::newRow("en: two parts with a blank")
        << Eng << QStringLiteral("housing") << KeyOf('G')
        << Memo({QStringLiteral("Wohnung\n Gehäuse")}, Completed(QStringLiteral("housing"), 7, 0));
    // The stored entry has fifty parts and a trailing "; ", and the memo ends with the fiftieth
    // line, with no empty one after it.
    QTest::newRow("en: fifty parts and a trailing \"; \"")
        << Eng << QStringLiteral("long") << KeyOf('G')
        << Memo({longEntry}, Completed(QStringLiteral("long"), 4, 0));

    // The German field: nothing below two letters, the completion from the second.
    QTest::newRow("de: one letter leaves the memo as it was")
        << Deu << QStringLiteral("H") << KeyOf('H') << kLeaveAsIs;
    QTest::newRow("de: an empty field leaves the memo as it was")
        << Deu << QString() << vk::Back << kLeaveAsIs;
    // In the German field the second letter completes: "Ha" becomes "Haus", 2 and 2.
    QTest::newRow("de: the second letter completes")
        << Deu << QStringLiteral("Ha") << KeyOf('A')
        << Memo({QStringLiteral("house"), QStringLiteral("home\n building")},
                Completed(QStringLiteral("Haus"), 2, 2));
    QTest::newRow("de: another word")
        << Deu << QStringLiteral("Ze") << KeyOf('E')
        << Memo({QStringLiteral("zebra")}, Completed(QStringLiteral("Zebra"), 2, 3));
    QTest::newRow("de: Up leaves field and memo")
        << Deu << QStringLiteral("Str") << vk::Up << kLeaveAsIs;
    QTest::newRow("de: Down leaves field and memo")
        << Deu << QStringLiteral("Str") << vk::Down << kLeaveAsIs;
    // Right is an ordinary key in the German field and completes "Hausb" to "Hausboot", with 3
    // letters selected.
    QTest::newRow("de: a key released in the verb results looks up the German text")
        << Deu << QStringLiteral("Hausb") << vk::Right
        << Memo({QStringLiteral("houseboat")}, Completed(QStringLiteral("Hausboot"), 5, 3));
    // "är", typed in lower case, finds "Ärger" and shows it in its stored case, 2 and 3.
    QTest::newRow("de: umlauts and the stored case")
        << Deu << QStringLiteral("är") << KeyOf('R')
        << Memo({QStringLiteral("trouble\n anger")}, Completed(QStringLiteral("Ärger"), 2, 3));
    // Backspace makes no completion, so "Är" alone is a miss.
    QTest::newRow("de: Backspace completes nothing")
        << Deu << QStringLiteral("Är") << vk::Back << MissMemo(QStringLiteral("Är"));
    // The stored trailing ";" adds no empty line after "practice".
    QTest::newRow("de: a trailing \";\" leaves no empty line")
        << Deu << QStringLiteral("Üb") << KeyOf('B')
        << Memo({QStringLiteral("exercise\n practice")}, Completed(QStringLiteral("Übung"), 2, 3));

    // The verb field: the forms at every length, the completion from the third letter.
    QTest::newRow("verb: one letter, no infinitive")
        << Verb << QStringLiteral("b") << KeyOf('B') << MissVerb();
    // An empty verb field shows empty forms without marking a miss, unlike one letter above.
    QTest::newRow("verb: an empty field") << Verb << QString() << vk::Back << Verbs({});
    // Two letters show an infinitive's forms without completing. A ";" in the forms is kept,
    // whereas memo entries break there.
    QTest::newRow("verb: a two-letter infinitive shows its forms, \";\" as stored")
        << Verb << QStringLiteral("be") << KeyOf('E')
        << Verbs({QStringLiteral("was; were"), QStringLiteral("been"), QStringLiteral("sein")});
    QTest::newRow("verb: the third letter completes")
        << Verb << QStringLiteral("beg") << KeyOf('G')
        << Verbs({QStringLiteral("began"), QStringLiteral("begun"),
                  QStringLiteral("beginnen; anfangen")},
                 Completed(QStringLiteral("begin"), 3, 2));
    // "lie" is stored twice, and the first row's forms are shown.
    QTest::newRow("verb: stored twice, the first row")
        << Verb << QStringLiteral("lie") << KeyOf('E')
        << Verbs({QStringLiteral("lay"), QStringLiteral("lain"), QStringLiteral("liegen")},
                 Completed(QStringLiteral("lie"), 3, 0));
    // NULL columns come out as empty strings; "nul" completes to "nulverb", with 4 letters
    // selected.
    QTest::newRow("verb: NULL columns show empty")
        << Verb << QStringLiteral("nul") << KeyOf('L')
        << Verbs({QStringLiteral("x"), QString(), QString()},
                 Completed(QStringLiteral("nulverb"), 3, 4));
    QTest::newRow("verb: completed") << Verb << QStringLiteral("ari") << KeyOf('I')
                                     << Verbs(arise, Completed(QStringLiteral("arise"), 3, 2));
    // Backspace makes no completion, and "ari" is no infinitive, so the verb row is a miss.
    QTest::newRow("verb: Backspace completes nothing")
        << Verb << QStringLiteral("ari") << vk::Back << MissVerb();
    // Down looks up again in the verb field, unlike in the other two fields.
    QTest::newRow("verb: Down is an ordinary key")
        << Verb << QStringLiteral("ari") << vk::Down
        << Verbs(arise, Completed(QStringLiteral("arise"), 3, 2));
    QTest::newRow("verb: Up leaves the verb row")
        << Verb << QStringLiteral("arise") << vk::Up << kLeaveAsIs;

    // A text longer than a field holds, pasted whole: looked up as cut to the field's length,
    // which the field is given; the rest is dropped and said first.
    const QString pasted = QStringLiteral("house ") + QString(MaxFieldLength, u'x');
    // pasted is "house " and MaxFieldLength x's, so it is 6 longer than the field. cut keeps its
    // first MaxFieldLength letters, and 6 are dropped.
    const QString cut = pasted.left(MaxFieldLength);
    // The expected result puts the cut text into the field with the caret at its end and nothing
    // selected. TellDropped then adds the notice of the dropped count, here 6.
    const auto dropped = [&](TLookupShown shown) {
        shown.Completion = Completed(cut, MaxFieldLength, 0);
        TellDropped(shown, pasted.size() - MaxFieldLength);
        return TLookupResult(shown);
    };
    // The cut text is no headword, so both the English and the verb field expect a miss beside the
    // notice.
    QTest::newRow("en: a text longer than the field, cut")
        << Eng << pasted << KeyOf('V')
        << dropped({std::nullopt, MissEntries(cut), std::nullopt, true});
    QTest::newRow("verb: a text longer than the field, cut")
        << Verb << pasted << KeyOf('V')
        << dropped({std::nullopt, TVerbForms{}, std::nullopt, true});
}

void LookupStepTest::lookup() {
    QFETCH(TLookupField, field);
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(TLookupResult, expected);
    // The key column is an int for QTest, while LookupKeyUp takes a 16-bit code; the dictionary
    // passed may be null.
    QCOMPARE(LookupKeyUp(field, text, static_cast<std::uint16_t>(key), dictionary_.get()),
             expected);
}

// Each row names what goes wrong, what is left shown, and which query's error is expected.
void LookupStepTest::failures_data() {
    QTest::addColumn<TLookupField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    // Run on a SQLite copy just opened; none: no dictionary at all.
    QTest::addColumn<QByteArray>("damage");
    // What is shown beside the error.
    QTest::addColumn<TLookupResult>("expected");
    // The query whose failure is reported, and its word; none: no query is made.
    QTest::addColumn<QString>("failing");
    // The word the failing query is given, which may be a completed word rather than the text
    // typed.
    QTest::addColumn<QString>("word");

    // An empty damage means no dictionary at all, not an undamaged one.
    const QByteArray none;
    // Without a dictionary, one English letter still makes a lookup, which fails on "h" and leaves
    // the memo empty.
    QTest::newRow("no dictionary: en, one letter")
        << Eng << QStringLiteral("h") << KeyOf('H') << none << Memo({}) << QStringLiteral("lookup")
        << QStringLiteral("h");
    // One German letter asks nothing, so no error is expected and the memo is left as it was.
    QTest::newRow("no dictionary: de, one letter asks nothing")
        << Deu << QStringLiteral("H") << KeyOf('H') << none << kLeaveAsIs << QString() << QString();
    // Two German letters ask for a completion first, and that is the query that fails.
    QTest::newRow("no dictionary: de, two letters")
        << Deu << QStringLiteral("Ha") << KeyOf('A') << none << Memo({})
        << QStringLiteral("completion") << QStringLiteral("Ha");
    QTest::newRow("no dictionary: verb, one letter")
        << Verb << QStringLiteral("b") << KeyOf('B') << none << Verbs({})
        << QStringLiteral("lookup") << QStringLiteral("b");
    // Three verb letters fail in the completion; the single letter above fails in the lookup.
    QTest::newRow("no dictionary: verb, three letters")
        << Verb << QStringLiteral("beg") << KeyOf('G') << none << Verbs({})
        << QStringLiteral("completion") << QStringLiteral("beg");

    // With "en-de" dropped, two letters fail in the translations because no completion is asked.
    // Three letters fail in the completion, which ends the step with an empty memo. Backspace
    // skips the completion and fails in the translations.
    const QByteArray noEnDe("DROP TABLE \"en-de\"");
    QTest::newRow("en-de gone: short texts fail in the translations")
        << Eng << QStringLiteral("ho") << KeyOf('O') << noEnDe << Memo({})
        << QStringLiteral("lookup") << QStringLiteral("ho");
    QTest::newRow("en-de gone: a failed completion ends the lookup")
        << Eng << QStringLiteral("hou") << KeyOf('U') << noEnDe << Memo({})
        << QStringLiteral("completion") << QStringLiteral("hou");
    QTest::newRow("en-de gone: Backspace goes to the translations")
        << Eng << QStringLiteral("hou") << vk::Back << noEnDe << Memo({})
        << QStringLiteral("lookup") << QStringLiteral("hou");
    // Dropping only the translation column lets "hous" complete to "house", 4 and 1. That stays
    // shown while the translations of "house", not of the text typed, fail.
    QTest::newRow("translations gone: the completed word stays")
        << Eng << QStringLiteral("hous") << KeyOf('S')
        << QByteArray("ALTER TABLE \"en-de\" DROP COLUMN DE_TRANS")
        << Memo({}, Completed(QStringLiteral("house"), 4, 1)) << QStringLiteral("lookup")
        << QStringLiteral("house");
    QTest::newRow("de-en gone: a failed completion ends the lookup")
        << Deu << QStringLiteral("Ha") << KeyOf('A') << QByteArray("DROP TABLE \"de-en\"")
        << Memo({}) << QStringLiteral("completion") << QStringLiteral("Ha");
    // The German counterpart: "Ha" completes to "Haus", and the translations of "Haus" fail.
    QTest::newRow("English translations gone: the completed word stays")
        << Deu << QStringLiteral("Ha") << KeyOf('A')
        << QByteArray("ALTER TABLE \"de-en\" DROP COLUMN EN_TRANS")
        << Memo({}, Completed(QStringLiteral("Haus"), 2, 2)) << QStringLiteral("lookup")
        << QStringLiteral("Haus");
    // Dropping SP leaves the verb completion working: "begin" stays shown, the forms are empty,
    // and their query fails.
    QTest::newRow("verb details gone: the fields stay empty, the completion stays")
        << Verb << QStringLiteral("beg") << KeyOf('G')
        << QByteArray("ALTER TABLE irr_verbs DROP COLUMN SP")
        << Verbs({}, Completed(QStringLiteral("begin"), 3, 2)) << QStringLiteral("lookup")
        << QStringLiteral("begin");
}

// The error shown is the one the failing query raises, as it raises it; the rest is what was
// shown before the failure, with the memo or the verb fields cleared.
void LookupStepTest::failures() {
    QFETCH_GLOBAL(QString, backend);
    QFETCH(TLookupField, field);
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(QByteArray, damage);
    QFETCH(TLookupResult, expected);
    QFETCH(QString, failing);
    QFETCH(QString, word);
    // An empty damage runs the step without any dictionary.
    if (damage.isEmpty()) {
        dictionary_.reset();
    } else {
        // The damage is SQL run on a SQLite file, so access rows with damage are skipped.
        if (backend != u"sqlite")
            QSKIP("a SQLite copy is damaged");
        const QString file = data_.filePath(QStringLiteral("broken.sqlite"));
        // QFile::copy does not overwrite an existing file, so an earlier row's copy is removed
        // first.
        QFile::remove(file);
        QVERIFY(QFile::copy(SqliteCopy(), file));
        // The dictionary opens the copy before the damage, so the change is made behind its back.
        dictionary_ = TSQLAbfrage::CreateAccess(QString(), file, unattended_);
        ExecSql(file, damage.constData());
        // A failed QVERIFY inside ExecSql returns only from the helper, so this check stops the
        // row.
        if (QTest::currentTestFailed())
            return;
    }

    // The step runs first; only afterwards is the failing query asked on its own.
    const TLookupResult result =
        LookupKeyUp(field, text, static_cast<std::uint16_t>(key), dictionary_.get());

    // Rows with a failing query learn the expected error by asking that query directly with its
    // word and keeping what it raises. The comparison is therefore against the dictionary's own
    // message and class.
    if (!failing.isEmpty()) {
        std::optional<TLookupError> error;
        if (!dictionary_) {
            // Without a dictionary the expected error is fixed: this message and the class
            // ENoDictionary.
            error = TLookupError{QStringLiteral("Es ist keine Datenbank geöffnet."),
                                 QStringLiteral("ENoDictionary")};
        } else {
            const bool completion = failing == u"completion";
            TWordPairList pairs;
            TIrrVerbList verbs;
            try {
                // The field and the kind of query pick the call. A completion asks the field's own
                // language; a lookup asks the other. For example, the English field's lookup of
                // "ho" calls GetGerman, and the German field's completion of "Ha" calls GetGerman
                // too.
                if (field == Verb)
                    dictionary_->GetIrrVerbs(word, verbs, completion);
                else if ((field == Eng) == completion)
                    dictionary_->GetEnglish(word, pairs, completion);
                else
                    dictionary_->GetGerman(word, pairs, completion);
            } catch (const Exception& raised) {
                // The expected error keeps the exception's message and class name as raised.
                error = TLookupError{raised.Message(), raised.ClassName()};
            }
        }
        // If the query succeeds on its own, the row names the wrong query or word.
        QVERIFY2(error, "the failing query succeeds on its own");
        QVERIFY(!error->Message.isEmpty());
        // Class names are expected to begin with E, as ENoDictionary does.
        QVERIFY(error->ClassName.startsWith(u'E'));
        // Only rows whose expected result is a TLookupShown name a failing query, so std::get
        // finds one here.
        std::get<TLookupShown>(expected).Error = error;
    }
    // The whole result is compared: completion, results, error and miss mark.
    QCOMPARE(result, expected);
}

void LookupStepTest::findsTheWordMeant_data() {
    QTest::addColumn<TLookupField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<TLookupResult>("expected");

    // Completion to the most common headword that begins with the text, not the first key.
    QTest::newRow("en: the common word, not the first key")
        << Eng << QStringLiteral("hou") << KeyOf('U')
        << Memo({QStringLiteral("Haus"), QStringLiteral("Gebäude")},
                Completed(QStringLiteral("house"), 3, 2));
    // "thei" goes to "their", ranked 950 in the table below, not to "theileriasis", ranked 1.
    QTest::newRow("en: their, not theileriasis")
        << Eng << QStringLiteral("thei") << KeyOf('I')
        << Memo({QStringLiteral("ihr")}, Completed(QStringLiteral("their"), 4, 1));
    // "schon", ranked 1000, wins over "Schoapapagei", ranked 1.
    QTest::newRow("de: schon, not Schoapapagei")
        << Deu << QStringLiteral("scho") << KeyOf('O')
        << Memo({QStringLiteral("already")}, Completed(QStringLiteral("schon"), 4, 1));
    // "the" is itself a headword, ranked 200, and stays though "their" ranks 950. Its stored "der;
    // die; das" becomes three lines.
    QTest::newRow("en: a headword typed wins over a more common longer one")
        << Eng << QStringLiteral("the") << KeyOf('E')
        << Memo({QStringLiteral("der\n die\n das")}, Completed(QStringLiteral("the"), 3, 0));
    // "fir", ranked 20, stays against "first", ranked 800. One letter more, "firs", is no headword
    // and completes to "first", 4 and 1.
    QTest::newRow("en: a headword typed stays, though a longer one is far more common")
        << Eng << QStringLiteral("fir") << KeyOf('R')
        << Memo({QStringLiteral("Tanne")}, Completed(QStringLiteral("fir"), 3, 0));
    QTest::newRow("en: the next letter then completes")
        << Eng << QStringLiteral("firs") << KeyOf('S')
        << Memo({QStringLiteral("erste")}, Completed(QStringLiteral("first"), 4, 1));
    // "houbara" has no rank, yet as a whole headword typed it is kept.
    QTest::newRow("en: a headword too rare to be ranked wins as typed")
        << Eng << QStringLiteral("houbara") << KeyOf('A')
        << Memo({QStringLiteral("Kragentrappe")}, Completed(QStringLiteral("houbara"), 7, 0));
    // "Leben" (700) and "leben" (650) differ only in case. The case typed picks both the
    // completion and whose row comes first in the memo.
    QTest::newRow("de: the letter case typed, of one word in two cases")
        << Deu << QStringLiteral("Lebe") << KeyOf('E')
        << Memo({QStringLiteral("life"), QStringLiteral("to live")},
                Completed(QStringLiteral("Leben"), 4, 1));
    // In lower case the verb's row leads, though the noun ranks higher.
    QTest::newRow("de: the lower case typed, its rows first")
        << Deu << QStringLiteral("lebe") << KeyOf('E')
        << Memo({QStringLiteral("to live"), QStringLiteral("life")},
                Completed(QStringLiteral("leben"), 4, 1));

    // The letters typed stay in their case, so that the next letter goes on from them.
    QTest::newRow("de: a longer headword in the case typed, if not far rarer")
        << Deu << QStringLiteral("frag") << KeyOf('G')
        << Memo({QStringLiteral("to ask"), QStringLiteral("questions")},
                Completed(QStringLiteral("fragen"), 4, 2));
    // "frag" goes on to lower-case "fragen" (54), though "Frage" ranks 210. Typed in full, "frage"
    // keeps the letters typed and shows the row of "Frage".
    QTest::newRow("de: a headword typed in full in another case keeps the letters typed")
        << Deu << QStringLiteral("frage") << KeyOf('E')
        << Memo({QStringLiteral("question")}, Completed(QStringLiteral("frage"), 5, 0));
    // Capitals alone pick no case: "HOUSE" shows the stored "house", and so does "housE" below.
    QTest::newRow("en: letters typed in capitals show the headword as stored")
        << Eng << QStringLiteral("HOUSE") << KeyOf('E')
        << Memo({QStringLiteral("Haus"), QStringLiteral("Gebäude")},
                Completed(QStringLiteral("house"), 5, 0));
    QTest::newRow("en: so do letters of mixed case, as Caps Lock leaves them after a completion")
        << Eng << QStringLiteral("housE") << KeyOf('E')
        << Memo({QStringLiteral("Haus"), QStringLiteral("Gebäude")},
                Completed(QStringLiteral("house"), 5, 0));
    // "fragen" typed in full shows the rows of both "fragen" and "Fragen".
    QTest::newRow("de: the next letter then finds the verb")
        << Deu << QStringLiteral("fragen") << KeyOf('N')
        << Memo({QStringLiteral("to ask"), QStringLiteral("questions")},
                Completed(QStringLiteral("fragen"), 6, 0));

    // Umlauts and ß written out; a headword really spelt so keeps its place.
    QTest::newRow("de: oe for ö, the rest of the word selected")
        << Deu << QStringLiteral("schoe") << KeyOf('E')
        << Memo({QStringLiteral("beautiful")}, Completed(QStringLiteral("schön"), 4, 1));
    // Written-out letters count as one in the selection. "schoe" (5 letters) ends at 4 in "schön",
    // leaving 1 selected. "fuer" (4 letters) is "für" with the caret at 3, not "Fuerteventura",
    // which ranks 5 against 1000.
    QTest::newRow("de: fuer is für, not Fuerteventura")
        << Deu << QStringLiteral("fuer") << KeyOf('R')
        << Memo({QStringLiteral("for")}, Completed(QStringLiteral("für"), 3, 0));
    // "STRASSE" has 7 letters and ends at 6 in "Straße".
    QTest::newRow("de: ss for ß in capitals")
        << Deu << QStringLiteral("STRASSE") << KeyOf('E')
        << Memo({QStringLiteral("street")}, Completed(QStringLiteral("Straße"), 6, 0));
    // "Feuer" is a headword as typed, so its ue stays.
    QTest::newRow("de: a headword spelt with ue")
        << Deu << QStringLiteral("Feuer") << KeyOf('R')
        << Memo({QStringLiteral("fire")}, Completed(QStringLiteral("Feuer"), 5, 0));
    // "Mass" keeps its ss: the test expects "Masse" (200) over "Maße" (250).
    QTest::newRow("de: typing on in the letters typed, unless another spelling is far commoner")
        << Deu << QStringLiteral("Mass") << KeyOf('S')
        << Memo({QStringLiteral("mass")}, Completed(QStringLiteral("Masse"), 4, 1));
    // "weiss" becomes "weiß" (800) over "Weissagung" (30); the 5 letters typed end at 4.
    QTest::newRow("de: ss for ß where that is far more common")
        << Deu << QStringLiteral("weiss") << KeyOf('S')
        << Memo({QStringLiteral("white")}, Completed(QStringLiteral("weiß"), 4, 0));
    // A capital keeps "Hab" on the noun "Habe" (100) against "haben" (5000). "hab" in small
    // letters goes to "haben", 3 and 2.
    QTest::newRow("de: a capital goes on in a noun, however common a verb")
        << Deu << QStringLiteral("Hab") << KeyOf('B')
        << Memo({QStringLiteral("belongings")}, Completed(QStringLiteral("Habe"), 3, 1));
    QTest::newRow("de: small letters go on to the commoner verb")
        << Deu << QStringLiteral("hab") << KeyOf('B')
        << Memo({QStringLiteral("to have")}, Completed(QStringLiteral("haben"), 3, 2));
    // "heiss" is "heiß" (300), not the longer "heißen" (900).
    QTest::newRow("de: another spelling typed in full is that word, not a longer one")
        << Deu << QStringLiteral("heiss") << KeyOf('S')
        << Memo({QStringLiteral("hot")}, Completed(QStringLiteral("heiß"), 4, 0));
    // "Masse" typed in full stays, though "Maße" ranks 250 against 200.
    QTest::newRow("de: Masse as typed though Maße is more common")
        << Deu << QStringLiteral("Masse") << KeyOf('E')
        << Memo({QStringLiteral("mass")}, Completed(QStringLiteral("Masse"), 5, 0));
    // In "fürt" the ü stands for the ue of "Fuerteventura", so 4 letters typed cover 5, and the
    // other 8 of its 13 are selected.
    QTest::newRow("de: an umlaut the completion put in, then written out")
        << Deu << QStringLiteral("fürt") << KeyOf('T')
        << Memo({QStringLiteral("Fuerteventura")},
                Completed(QStringLiteral("Fuerteventura"), 5, 8));
    // "doppelgaenger" (13 letters) is the whole of "doppelgänger" (12).
    QTest::newRow("en: ae in the English field")
        << Eng << QStringLiteral("doppelgaenger") << KeyOf('R')
        << Memo({QStringLiteral("Doppelgänger")}, Completed(QStringLiteral("doppelgänger"), 12, 0));
    // After Backspace no completion is made, yet "fuer" still finds the row of "für".
    QTest::newRow("de: written out, after Backspace")
        << Deu << QStringLiteral("fuer") << vk::Back << Memo({QStringLiteral("for")});

    // A miss: the near headwords, most common first, or a compound's parts.
    QTest::newRow("en: one edit away, most common first")
        << Eng << QStringLiteral("hosue") << KeyOf('E')
        << MissMemo(QStringList{QStringLiteral("Kein Eintrag für „hosue“. Ähnliche Wörter:"),
                                QStringLiteral("house: Haus"),
                                QStringLiteral("hose: Schlauch; Hose")});
    // Above, "hosue" is one edit from "house" (900) and from "hose" (300). Both are listed by rank
    // as word and translation, and "horse" (500), two edits off, is left out. "hxuxe" has nothing
    // one edit away, so two edits find "house".
    QTest::newRow("en: two edits when none is one away")
        << Eng << QStringLiteral("hxuxe") << KeyOf('E')
        << MissMemo(QStringList{QStringLiteral("Kein Eintrag für „hxuxe“. Ähnliche Wörter:"),
                                QStringLiteral("house: Haus")});
    // "untill" offers "until" (120), not "untilled" (4).
    QTest::newRow("en: a doubled letter is a slip, not the start of a rare word")
        << Eng << QStringLiteral("untill") << KeyOf('L')
        << MissMemo(QStringList{QStringLiteral("Kein Eintrag für „untill“. Ähnliche Wörter:"),
                                QStringLiteral("until: bis")});
    // "finals" (340) ranks between "final" (341) and "finally" (43), yet is not offered.
    QTest::newRow("en: a plural counted with its singular is not offered beside it")
        << Eng << QStringLiteral("finaly") << KeyOf('Y')
        << MissMemo(QStringList{QStringLiteral("Kein Eintrag für „finaly“. Ähnliche Wörter:"),
                                QStringLiteral("final: Finale"),
                                QStringLiteral("finally: schließlich")});
    // "kr" goes to "kräftig" (70), though ten capitalised k nouns rank 71 to 212; 5 of its 7
    // letters are selected.
    QTest::newRow("de: lower case goes on in lower case behind nouns and their plurals")
        << Deu << QStringLiteral("kr") << KeyOf('R')
        << Memo({QStringLiteral("strong")}, Completed(QStringLiteral("kräftig"), 2, 5));
    // "thirt" completes to "thirty" (9) and is not offered "third" (109).
    QTest::newRow("en: a rare word still being typed is no slip")
        << Eng << QStringLiteral("thirt") << KeyOf('T')
        << Memo({QStringLiteral("dreißig")}, Completed(QStringLiteral("thirty"), 5, 1));
    // "Regenschirm" has no rank, yet it is offered for "regenschrim".
    QTest::newRow("de: a slip before a headword too rare to be ranked")
        << Deu << QStringLiteral("regenschrim") << KeyOf('M')
        << MissMemo(QStringList{QStringLiteral("Kein Eintrag für „regenschrim“. Ähnliche Wörter:"),
                                QStringLiteral("Regenschirm: umbrella")});
    // With no near headword, the memo holds only the miss line.
    QTest::newRow("en: nothing near")
        << Eng << QStringLiteral("xqz") << KeyOf('Z')
        << MissMemo(QStringList{QStringLiteral("Kein Eintrag für „xqz“")});
    // Phrases as users type them.
    QTest::newRow("en: a greeting's rows before the exercise of the same name, any capital")
        << Eng << QStringLiteral("good morning") << KeyOf('G')
        << Memo({QStringLiteral("Guten Morgen!"), QStringLiteral("Rumpfaufrichten")},
                Completed(QStringLiteral("good morning"), 12, 0));
    // Above, both "Good morning" and "good morning" are shown, the greeting's row first. Here the
    // final "!" typed with key 1 is dropped, and "Gute Besserung" is found with no completion.
    QTest::newRow("de: a final \"!\" typed, the headword without it")
        << Deu << QStringLiteral("gute Besserung!") << KeyOf('1')
        << Memo({QStringLiteral("get well soon")});
    // "to give up" finds "give up" without a completion; "to ans" then completes behind the "to",
    // 6 and 3.
    QTest::newRow("en: a leading \"to\", the verb's headword without it")
        << Eng << QStringLiteral("to give up") << KeyOf('P') << Memo({QStringLiteral("aufgeben")});
    QTest::newRow("en: the verb completes behind the \"to\" typed")
        << Eng << QStringLiteral("to ans") << KeyOf('S')
        << Memo({QStringLiteral("antworten")}, Completed(QStringLiteral("to answer"), 6, 3));
    // "die Straßenbahn" finds "Straßenbahn", not "Die Straße".
    QTest::newRow("de: an article before a noun")
        << Deu << QStringLiteral("die Straßenbahn") << KeyOf('N') << Memo({QStringLiteral("tram")});
    // "living room" finds "living-room", not "living room set".
    QTest::newRow("en: the exact phrase, hyphenated, before a longer rare one")
        << Eng << QStringLiteral("living room") << KeyOf('M')
        << Memo({QStringLiteral("Wohnzimmer")});
    // "look forward to" finds "look forward", not "look forward to excitedly".
    QTest::newRow("en: a final preposition Ding leaves out, before a longer rare phrase")
        << Eng << QStringLiteral("look forward to") << KeyOf('O')
        << Memo({QStringLiteral("sich auf etw. freuen")});
    // "a la" completes to "a la carte" (90) over "la" (4), 4 and 6.
    QTest::newRow("en: a longer phrase far more common than the exact one")
        << Eng << QStringLiteral("a la") << KeyOf('A')
        << Memo({QStringLiteral("à la carte")}, Completed(QStringLiteral("a la carte"), 4, 6));
    // "afraid" finds "be afraid", not "afraid of water"; "aware" finds "be aware" though
    // "awareness" ranks 900.
    QTest::newRow("en: an adjective Ding gives only after \"to be\", not a rarer phrase")
        << Eng << QStringLiteral("afraid") << KeyOf('D') << Memo({QStringLiteral("Angst haben")});
    QTest::newRow("en: an adjective after \"to be\" before a longer word however common")
        << Eng << QStringLiteral("aware") << KeyOf('E') << Memo({QStringLiteral("bewusst")});
    QTest::newRow("en: an adjective found only after \"to be\"")
        << Eng << QStringLiteral("asleep") << KeyOf('P') << Memo({QStringLiteral("schlafen")});
    // "piec" completes to "piece" (503), though "piece of information" ranks 507.
    QTest::newRow("en: a word being typed goes on to a word, not to a phrase beginning with it")
        << Eng << QStringLiteral("piec") << KeyOf('C')
        << Memo({QStringLiteral("Stück")}, Completed(QStringLiteral("piece"), 4, 1));
    // "than" goes to "thank you" (900) over "thankful" (20), 4 and 5.
    QTest::newRow("en: unless the phrase is far more common")
        << Eng << QStringLiteral("than") << KeyOf('N')
        << Memo({QStringLiteral("danke")}, Completed(QStringLiteral("thank you"), 4, 5));
    // Both near headwords are offered, "Spielzeug" (13) before "Spielzüge" (6).
    QTest::newRow("de: a swap weighed against an umlaut written out: the commoner word")
        << Deu << QStringLiteral("Spielzüg") << KeyOf('G')
        << MissMemo(QStringList{QStringLiteral("Kein Eintrag für „Spielzüg“. Ähnliche Wörter:"),
                                QStringLiteral("Spielzeug: toy"),
                                QStringLiteral("Spielzüge: plays")});
    // "Gebaeud" completes to "Gebäude" (90) over "Gebeugte" (4); the 7 letters typed end at 6.
    QTest::newRow("de: the umlaut where that word is the commoner")
        << Deu << QStringLiteral("Gebaeud") << KeyOf('D')
        << Memo({QStringLiteral("building")}, Completed(QStringLiteral("Gebäude"), 6, 1));
    // "Erdbeere" ranks 3, below "Erdbeben" (20), yet it is the one offered.
    QTest::newRow("de: a slip of a common word among the least common ranks")
        << Deu << QStringLiteral("Erdbere") << KeyOf('E')
        << MissMemo(QStringList{QStringLiteral("Kein Eintrag für „Erdbere“. Ähnliche Wörter:"),
                                QStringLiteral("Erdbeere: strawberry")});

    // A compound miss shows "word = part + part", then each part with its translation.
    QTest::newRow("de: a compound, the longest last part")
        << Deu << QStringLiteral("Haustürschlüssel") << KeyOf('L')
        << MissMemo(QStringList{QStringLiteral("Haustürschlüssel = Haustür + Schlüssel"),
                                QStringLiteral("Haustür: front door"),
                                QStringLiteral("Schlüssel: key")});
    // The joining s is dropped, and the parts are shown as stored, capitals included.
    QTest::newRow("de: a compound joined by s, typed in lower case")
        << Deu << QStringLiteral("lebensfeuer") << KeyOf('R')
        << MissMemo(QStringList{QStringLiteral("lebensfeuer = Leben + Feuer"),
                                QStringLiteral("Leben: life"), QStringLiteral("Feuer: fire")});

    // Guesses are for words: a text of 40 letters is still split, one of 41 only said to miss.
    QTest::newRow("de: a compound of 40 letters")
        << Deu << QStringLiteral("Donaudampfschifffahrtsgesellschaftsfeuer") << KeyOf('R')
        << MissMemo(QStringList{
               QStringLiteral("Donaudampfschifffahrtsgesellschaftsfeuer = "
                              "Donaudampfschifffahrtsgesellschaft + Feuer"),
               QStringLiteral("Donaudampfschifffahrtsgesellschaft: Danube Steam Shipping Company"),
               QStringLiteral("Feuer: fire")});
    // One letter more than the 40 letters above gives only the plain miss line.
    QTest::newRow("de: 41 letters are no word to guess from")
        << Deu << QStringLiteral("Donaudampfschifffahrtsgesellschaftenfeuer") << KeyOf('R')
        << MissMemo(QStringLiteral("Donaudampfschifffahrtsgesellschaftenfeuer"));
}

// On a dictionary that says how common its headwords are.
void LookupStepTest::findsTheWordMeant() {
    QFETCH_GLOBAL(QString, backend);
    // The ranked file is SQLite, so the access backend skips these rows.
    if (backend != u"sqlite")
        QSKIP("the dictionary is written for the case");
    QFETCH(TLookupField, field);
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(TLookupResult, expected);
    const QString file = data_.filePath(QStringLiteral("ranked.sqlite"));
    // The first row to run writes the file, and the rest reuse it, since data_ lasts over all
    // rows.
    if (!QFile::exists(file)) {
        import::DictionaryRows rows;
        // Rows are appended in order. For a headword stored twice, such as "house", that order is
        // the memo's order.
        const auto en = [&](const char* word, const char* translation) {
            rows.enDe.emplace_back(QString::fromUtf8(word), QString::fromUtf8(translation));
        };
        const auto de = [&](const char* word, const char* translation) {
            rows.deEn.emplace_back(QString::fromUtf8(word), QString::fromUtf8(translation));
        };
        en("doppelgänger", "Doppelgänger");
        en("Good morning", "Guten Morgen!");
        en("good morning", "Rumpfaufrichten");
        en("final", "Finale");
        en("finals", "Finalspiele");
        en("finally", "schließlich");
        en("give", "geben");
        en("give up", "aufgeben");
        en("to give up the ghost", "den Geist aufgeben");
        en("look forward", "sich auf etw. freuen");
        en("look forward to excitedly", "etw. entgegenfiebern");
        en("living room set", "Sitzgarnitur");
        en("living-room", "Wohnzimmer");
        en("answer", "antworten");
        en("piece", "Stück");
        en("be afraid", "Angst haben");
        en("afraid of water", "wasserscheu");
        en("be asleep", "schlafen");
        en("be aware", "bewusst");
        en("awareness", "Bewusstsein");
        en("piece of information", "Information");
        en("thank you", "danke");
        en("thankful", "dankbar");
        en("la", "la (Note)");
        en("a la carte", "à la carte");
        en("houbara", "Kragentrappe");
        en("house", "Haus");
        en("house", "Gebäude");
        en("hose", "Schlauch; Hose");
        en("horse", "Pferd");
        en("fir", "Tanne");
        en("first", "erste");
        en("the", "der; die; das");
        en("theileriasis", "Theileriose");
        en("their", "ihr");
        en("third", "dritte");
        en("thirty", "dreißig");
        en("until", "bis");
        en("untilled", "unbebaut");
        // Ten capitalised k nouns, each its own translation, ranked 71 to 212 below, all above
        // "kräftig" at 70.
        for (const char* noun : {"Kraft", "Kräfte", "Krankheit", "Krankheiten", "Krieg", "Kriege",
                                 "Kritik", "Kritiken", "Kreis", "Kreise"})
            de(noun, noun);
        de("kräftig", "strong");
        de("Donaudampfschifffahrtsgesellschaft", "Danube Steam Shipping Company");
        de("Feuer", "fire");
        de("Gebäude", "building");
        de("Gebeugte", "the bowed");
        de("Gute Besserung", "get well soon");
        de("Spielzeug", "toy");
        de("Spielzüge", "plays");
        de("Straßenbahn", "tram");
        de("Die Straße", "the street");
        de("Erdbeben", "earthquake");
        de("Erdbeere", "strawberry");
        de("Frage", "question");
        de("Fragen", "questions");
        de("fragen", "to ask");
        de("Fuerteventura", "Fuerteventura");
        de("für", "for");
        de("Haus", "house");
        de("heiß", "hot");
        de("Habe", "belongings");
        de("haben", "to have");
        de("heißen", "to be called");
        de("weiß", "white");
        de("Weissagung", "prophecy");
        de("Haustür", "front door");
        de("Leben", "life");
        de("leben", "to live");
        de("Masse", "mass");
        de("Maße", "dimensions");
        de("Regenschirm", "umbrella");
        de("Schlüssel", "key");
        de("Schoapapagei", "Schoa parrot");
        de("schon", "already");
        de("schön", "beautiful");
        de("Straße", "street");
        de("Tür", "door");
        import::WriteSqlite(rows, file);
        // Replaces the ranks WriteSqlite computed with these scores. Headwords left out, such as
        // "houbara" or "Regenschirm", are unranked.
        AddWordRank(file, {{"en", QStringLiteral("doppelgänger"), 10},
                           {"en", QStringLiteral("house"), 900},
                           {"en", QStringLiteral("give"), 700},
                           {"en", QStringLiteral("final"), 341},
                           {"en", QStringLiteral("finals"), 340},
                           {"en", QStringLiteral("finally"), 43},
                           {"en", QStringLiteral("give up"), 40},
                           {"en", QStringLiteral("living-room"), 5},
                           {"en", QStringLiteral("answer"), 300},
                           {"en", QStringLiteral("la"), 4},
                           {"en", QStringLiteral("piece"), 503},
                           {"en", QStringLiteral("piece of information"), 507},
                           {"en", QStringLiteral("awareness"), 900},
                           {"en", QStringLiteral("thank you"), 900},
                           {"en", QStringLiteral("thankful"), 20},
                           {"de", QStringLiteral("Habe"), 100},
                           {"de", QStringLiteral("haben"), 5000},
                           {"de", QStringLiteral("heiß"), 300},
                           {"de", QStringLiteral("heißen"), 900},
                           {"en", QStringLiteral("a la carte"), 90},
                           {"de", QStringLiteral("Gebäude"), 90},
                           {"de", QStringLiteral("Kraft"), 212},
                           {"de", QStringLiteral("Kräfte"), 211},
                           {"de", QStringLiteral("Krankheit"), 166},
                           {"de", QStringLiteral("Krankheiten"), 165},
                           {"de", QStringLiteral("Krieg"), 89},
                           {"de", QStringLiteral("Kriege"), 88},
                           {"de", QStringLiteral("Kritik"), 81},
                           {"de", QStringLiteral("Kritiken"), 80},
                           {"de", QStringLiteral("Kreis"), 72},
                           {"de", QStringLiteral("Kreise"), 71},
                           {"de", QStringLiteral("kräftig"), 70},
                           {"de", QStringLiteral("Gebeugte"), 4},
                           {"de", QStringLiteral("Spielzeug"), 13},
                           {"de", QStringLiteral("Spielzüge"), 6},
                           {"de", QStringLiteral("Straßenbahn"), 9},
                           {"de", QStringLiteral("Erdbeben"), 20},
                           {"de", QStringLiteral("Erdbeere"), 3},
                           {"en", QStringLiteral("hose"), 300},
                           {"en", QStringLiteral("horse"), 500},
                           {"en", QStringLiteral("the"), 200},
                           {"en", QStringLiteral("fir"), 20},
                           {"en", QStringLiteral("first"), 800},
                           {"en", QStringLiteral("theileriasis"), 1},
                           {"en", QStringLiteral("their"), 950},
                           {"en", QStringLiteral("third"), 109},
                           {"en", QStringLiteral("thirty"), 9},
                           {"en", QStringLiteral("until"), 120},
                           {"en", QStringLiteral("untilled"), 4},
                           {"de", QStringLiteral("Feuer"), 300},
                           {"de", QStringLiteral("Frage"), 210},
                           {"de", QStringLiteral("Fragen"), 73},
                           {"de", QStringLiteral("fragen"), 54},
                           {"de", QStringLiteral("Fuerteventura"), 5},
                           {"de", QStringLiteral("für"), 1000},
                           {"de", QStringLiteral("Haus"), 900},
                           {"de", QStringLiteral("weiß"), 800},
                           {"de", QStringLiteral("Weissagung"), 30},
                           {"de", QStringLiteral("Haustür"), 100},
                           {"de", QStringLiteral("Leben"), 700},
                           {"de", QStringLiteral("leben"), 650},
                           {"de", QStringLiteral("Masse"), 200},
                           {"de", QStringLiteral("Maße"), 250},
                           {"de", QStringLiteral("Schlüssel"), 400},
                           {"de", QStringLiteral("Schoapapagei"), 1},
                           {"de", QStringLiteral("schon"), 1000},
                           {"de", QStringLiteral("schön"), 800},
                           {"de", QStringLiteral("Straße"), 600},
                           {"de", QStringLiteral("Tür"), 500}});
        // A failed QVERIFY inside AddWordRank only returns from it, so the row stops here.
        if (QTest::currentTestFailed())
            return;
    }
    // Each row opens the file anew, replacing the dictionary that init opened.
    dictionary_ = TSQLAbfrage::CreateAccess(QString(), file, unattended_);
    QCOMPARE(LookupKeyUp(field, text, static_cast<std::uint16_t>(key), dictionary_.get()),
             expected);
}

void LookupStepTest::memoShowsAFixedNumberOfEntries_data() {
    // The rows added, the entries expected before the "more" line, and whether that line comes.
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("more");
    // "z%" finds "Zebra" and the added rows.
    QTest::newRow("just the memo's entries") << 199 << 200 << false;
    QTest::newRow("one more") << 200 << 200 << true;
    QTest::newRow("thousands more") << 5000 << 200 << true;
}

// Whole entries only, each of them a match, none twice; then a line that says there are more.
void LookupStepTest::memoShowsAFixedNumberOfEntries() {
    QFETCH_GLOBAL(QString, backend);
    if (backend != u"sqlite")
        QSKIP("the dictionary is written for the case");
    QFETCH(int, added);
    QFETCH(int, shown);
    QFETCH(bool, more);
    import::DictionaryRows rows = FixtureRows();
    // The expected entries: "Zebra", and each added row's translation with its ";" turned into a
    // newline.
    QSet<QString> translations{QStringLiteral("Zebra")};
    // Headwords from z0000 on, four digits padded with zeros, so every one begins with z.
    for (int i = 0; i < added; ++i) {
        rows.enDe.emplace_back(QStringLiteral("z%1").arg(i, 4, 10, QChar(u'0')),
                               QStringLiteral("Zahl;%1").arg(i));
        translations << QStringLiteral("Zahl\n%1").arg(i);
    }
    const QString file = data_.filePath(QStringLiteral("many.sqlite"));
    // The file is rewritten for each row, since the added count differs.
    QFile::remove(file);
    import::WriteSqlite(rows, file);
    dictionary_ = TSQLAbfrage::CreateAccess(QString(), file, unattended_);

    // The text "z%" with key 5; the test then requires no completion and no error.
    const TLookupResult result =
        LookupKeyUp(Eng, QStringLiteral("z%"), KeyOf('5'), dictionary_.get());
    const auto* memo = std::get_if<TLookupShown>(&result);
    QVERIFY(memo);
    QVERIFY(!memo->Completion);
    QVERIFY(!memo->Error);
    QStringList entries = std::get<QStringList>(memo->Results);
    // The last entry is the "more" line exactly when more is expected.
    QCOMPARE(entries.last() == QStringLiteral("… und weitere Einträge"), more);
    if (more)
        entries.removeLast();
    QCOMPARE(entries.size(), shown);
    // The same count in a set shows that no entry appears twice.
    QCOMPARE(QSet<QString>(entries.begin(), entries.end()).size(), shown);
    // Each entry must be one expected translation whole, not a part of one.
    for (const QString& entry : entries)
        QVERIFY2(translations.contains(entry), qPrintable(entry));
}

QTEST_GUILESS_MAIN(LookupStepTest)

#include "LookupStepTest.moc"
