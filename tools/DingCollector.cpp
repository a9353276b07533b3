#include "tools/DingCollector.h"

#include "tools/DingWordClass.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <future>
#include <string_view>
#include <variant>

namespace tarvesk::import::detail {

namespace {

// A line's sub-entries, German and English side by side.
struct SubEntries {
    QList<QStringView> german;
    QList<QStringView> english;
};

// The sub-entries of a line, or why the line cannot be read.
std::variant<SubEntries, QString> SplitLine(QStringView line) {
    const qsizetype separator = line.indexOf(QLatin1String(" :: "));
    if (separator < 0)
        return QStringLiteral("no \" :: \" between the German and the English side");
    const QStringView german = line.left(separator);
    const QStringView english = line.mid(separator + 4);
    if (english.contains(QLatin1String(" :: ")))
        return QStringLiteral("more than one \" :: \"");
    SubEntries entries{german.split(u" | "), english.split(u" | ")};
    if (entries.german.size() != entries.english.size()) {
        return QStringLiteral("%1 German and %2 English sub-entries do not pair up")
            .arg(entries.german.size())
            .arg(entries.english.size());
    }
    return entries;
}

// The words of a sub-entry as the rows of the other side show them.
QString Translation(const std::vector<LabelledWord>& words) {
    QStringList joined;
    for (const LabelledWord& word : words)
        joined << word.word;
    return joined.join(QStringLiteral("; "));
}

QString Shortened(const QString& text) {
    constexpr qsizetype kShown = 40;
    return text.size() <= kShown ? text : text.left(kShown) + QStringLiteral("…");
}

} // namespace

std::size_t RowHash::operator()(const Row& row) const noexcept {
    const std::hash<std::u16string_view> hash;
    const auto view = [](const QString& text) {
        return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                   static_cast<std::size_t>(text.size()));
    };
    return hash(view(row.first)) * 31 + hash(view(row.second));
}

Collector::Table::Table(std::vector<Row>& rows, qint64& duplicates, Side side)
    : rows(&rows), duplicates(&duplicates), side(side) {}

Collector::Collector(DingRows& rows, const QString& fileName, qsizetype bytes)
    : rows_(rows), fileName_(fileName), deEn_(rows.deEn, rows.duplicatesDeEn, Side::German),
      enDe_(rows.enDe, rows.duplicatesEnDe, Side::English) {
    // Ding makes a row of each table for about every 20 bytes; room for them spares the
    // rehashing of a growing set.
    const auto expected = static_cast<std::size_t>(bytes / 20);
    for (Table* table : {&deEn_, &enDe_}) {
        table->seen.reserve(expected);
        table->rows->reserve(expected);
        table->hints.reserve(expected);
    }
}

void Collector::AddLine(qint64 lineNumber, QStringView line) {
    auto split = SplitLine(line);
    if (QString* reason = std::get_if<QString>(&split)) {
        Skip(lineNumber, std::move(*reason));
        return;
    }
    const auto& [german, english] = std::get<SubEntries>(split);
    line_ = {
        lineNumber, static_cast<int>(german.size()), ComparesFirst(german), false, false, {}, {},
        false};
    deEn_.lineHeadwords.clear();
    enDe_.lineHeadwords.clear();
    for (qsizetype i = 0; i < german.size(); ++i)
        AddSubEntryPair(i, german[i], english[i]);
}

// Each table is ordered with what the other shows first, before either moves a row (the hints
// stay where the rows were read); the two tables go side by side.
void Collector::Finish() {
    auto germanFirstsSoon = std::async(std::launch::async, [this] {
        return FirstTranslationsOf(*deEn_.rows, deEn_.hints, deEn_.side, englishCounts_, nullptr);
    });
    const FirstTranslations englishFirsts =
        FirstTranslationsOf(*enDe_.rows, enDe_.hints, enDe_.side, germanCounts_, &englishUsage_);
    const FirstTranslations germanFirsts = germanFirstsSoon.get();
    auto german = std::async(std::launch::async, [&] {
        OrderByRank(*deEn_.rows, deEn_.hints, deEn_.side, englishCounts_, nullptr, &englishFirsts);
        rows_.deRank = RankHeadwords(*deEn_.rows, germanCommonness_, germanNouns_, germanVerbs_);
    });
    OrderByRank(*enDe_.rows, enDe_.hints, enDe_.side, germanCounts_, &englishUsage_, &germanFirsts);
    AddEnglishPlurals(*enDe_.rows, englishNouns_);
    rows_.enRank = RankHeadwords(*enDe_.rows, englishCommonness_, englishNouns_, englishVerbs_);
    german.get();
}

void Collector::Skip(qint64 lineNumber, QString message) {
    rows_.skipped.push_back({fileName_, lineNumber, std::move(message)});
}

void Collector::AddSubEntryPair(qsizetype index, QStringView germanEntry,
                                QStringView englishEntry) {
    const SubEntryPair pair{index, LabelledSubEntryWords(germanEntry),
                            LabelledSubEntryWords(englishEntry)};
    // An entry that is all annotation has no words to look up or to show.
    if (pair.german.empty() || pair.english.empty())
        return;
    CountWords(pair);
    const WordClass wordClass = ClassOf(germanEntry);
    const bool germanVerb = IsGermanVerb(wordClass, pair.english);
    if (index == 0) {
        line_.verb = germanVerb;
        line_.noun = IsNoun(germanEntry);
        line_.mainGerman = pair.german;
        line_.mainEnglish = pair.english;
    }
    AddGermanHeadwords(pair, germanVerb);
    AddEnglishHeadwords(pair, AreEnglishVerbs(wordClass, pair.german),
                        IsPersonalPronoun(germanEntry));
    AddNounForms(pair, germanEntry);
    AddVerbForms(pair);
    AddSearchKeys(deEn_, pair, germanEntry);
    AddSearchKeys(enDe_, pair, englishEntry);
}

// "Taschenlampe {f} | Taschenlampen {pl} :: pocket lamp | pocket lamps": the words of the main
// entry and of the plural pair up by their place.
void Collector::AddNounForms(const SubEntryPair& pair, QStringView germanEntry) {
    if (pair.index != 1 || !line_.noun || !germanEntry.contains(u"{pl}"))
        return;
    const auto add = [](NounForms& forms, const std::vector<LabelledWord>& singular,
                        const std::vector<LabelledWord>& plural) {
        if (singular.size() != plural.size())
            return;
        for (std::size_t i = 0; i < singular.size(); ++i)
            forms.emplace_back(singular[i].word, plural[i].word);
    };
    add(germanNouns_, line_.mainGerman, pair.german);
    add(englishNouns_, line_.mainEnglish, pair.english);
}

// "bleiben {vi} | bleibend | geblieben | er/sie bleibt | ich/er/sie blieb | … :: to stay |
// staying | stayed | stays | stayed | …": the forms of a verb's line, up to the first sub-entry
// that holds more than a word (its examples), each with the verb of the main entry at its place.
void Collector::AddVerbForms(const SubEntryPair& pair) {
    if (!line_.verb || pair.index == 0 || line_.formsEnded)
        return;
    const auto verbOf = [](const LabelledWord& word, Side side) {
        QStringView text = word.word;
        if (side == Side::English && text.startsWith(QLatin1String("to ")))
            text = text.sliced(3);
        const QString bare = BareVerb(text, side);
        return bare.isEmpty() ? text.toString() : bare;
    };
    const auto formsOf = [](const std::vector<LabelledWord>& words, Side side) {
        QStringList forms;
        for (const LabelledWord& word : words) {
            const QString form = WithoutPronoun(word.word, side);
            if (form.isEmpty() || form.contains(u' '))
                return QStringList();
            forms << form;
        }
        return forms;
    };
    const QStringList german = formsOf(pair.german, Side::German);
    const QStringList english = formsOf(pair.english, Side::English);
    if (german.isEmpty() || english.isEmpty()) {
        line_.formsEnded = true;
        return;
    }
    const auto add = [&](VerbForms& verbs, const std::vector<LabelledWord>& main,
                         const QStringList& forms, Side side) {
        for (qsizetype i = 0; i < forms.size(); ++i) {
            const auto at = std::size_t(i) < main.size() && main.size() == std::size_t(forms.size())
                                ? std::size_t(i)
                                : 0;
            if (QString verb = verbOf(main[at], side); verb != forms[i] && !verb.contains(u' '))
                verbs.emplace_back(std::move(verb), forms[i]);
        }
    };
    add(germanVerbs_, line_.mainGerman, german, Side::German);
    add(englishVerbs_, line_.mainEnglish, english, Side::English);
}

// A search key is a headword of its sub-entry's translation, below the sub-entry's own words:
// Ding finds the line by it ("Erdbeere" finds "Kulturerdbeere").
void Collector::AddSearchKeys(Table& table, const SubEntryPair& pair, QStringView entry) {
    const bool german = table.side == Side::German;
    const std::vector<LabelledWord>& words = german ? pair.german : pair.english;
    const QString translation = Translation(german ? pair.english : pair.german);
    for (const QString& key : SearchKeys(entry)) {
        if (std::any_of(words.begin(), words.end(),
                        [&](const LabelledWord& word) { return word.word == key; }))
            continue;
        const RowHints hints{
            .labels = 0,
            .notes = 0,
            .lineSize = line_.size,
            .position = static_cast<int>(words.size()),
            .fromSubEntry = true,
        };
        AddRow(table, key, translation, hints);
    }
}

void Collector::CountWords(const SubEntryPair& pair) {
    // Only the main entries count: every verb lists its forms, which would make "buying" more
    // common than "buy".
    const bool mainEntry = pair.index == 0;
    for (const LabelledWord& word : pair.german) {
        if (mainEntry)
            germanCounts_.Add(word.word);
        germanCommonness_.Add(word.word);
        if (!mainEntry && Commonness::IsSentence(word.word))
            germanCommonness_.AddSentence(word.word, false);
    }
    for (const LabelledWord& word : pair.english) {
        if (mainEntry)
            englishCounts_.Add(word.word);
        englishCommonness_.Add(word.word);
        if (!mainEntry && Commonness::IsSentence(word.word))
            englishCommonness_.AddSentence(word.word, true);
        if (!mainEntry && EnglishUsage::IsSentence(word.word))
            englishUsage_.AddSentence(word.word);
    }
}

void Collector::AddGermanHeadwords(const SubEntryPair& pair, bool verbEntry) {
    const QString translation = Translation(pair.english);
    int position = 0;
    for (const LabelledWord& word : pair.german) {
        const RowHints hints{
            .labels = word.labels + pair.english.front().labels,
            .notes = 0, // kNoteWeight: beside English headwords only
            .lineSize = line_.size,
            .position = position++,
            .fromSubEntry = pair.index > 0,
            .germanVerb = verbEntry && LooksLikeInfinitive(word.word),
            .compared = line_.compared && pair.index == 0,
        };
        AddHeadword(deEn_, word.word, verbEntry, translation, hints);
    }
}

void Collector::AddEnglishHeadwords(const SubEntryPair& pair, bool verbs, bool pronoun) {
    const QString translation = Translation(pair.german);
    int position = 0;
    for (const LabelledWord& word : pair.english) {
        // Ding writes an English verb as "to go"; its headword is "go".
        const bool verb =
            verbs && word.word.startsWith(QLatin1String("to ")) && word.word.size() > 3;
        const RowHints hints{
            .labels = word.labels + pair.german.front().labels,
            .notes = pronoun ? 0 : word.notes,
            .lineSize = line_.size,
            .position = position++,
            .fromSubEntry = pair.index > 0,
            .englishVerb = verb,
            .compared = line_.compared && pair.index == 0,
        };
        AddHeadword(enDe_, verb ? word.word.sliced(3) : word.word, verb, translation, hints);
    }
}

// The word as written, or without its pronoun when it is a verb's form, and the forms users
// type in its place: a verb's bare form, a main entry's noun without its article.
void Collector::AddHeadword(Table& table, const QString& word, bool verb,
                            const QString& translation, const RowHints& hints) {
    // The sub-entries after a verb's first one hold its forms.
    const bool form = line_.verb && hints.fromSubEntry;
    QString headword = word;
    if (form) {
        QString bare = WithoutPronoun(word, table.side);
        // "I know" adds nothing to the verb "know" of the same line.
        if (bare != word && table.lineHeadwords.contains(bare))
            return;
        headword = std::move(bare);
    }
    AddLineHeadword(table, headword, translation, hints);
    if (verb) {
        AddBareVerbs(table, headword, translation, hints);
    } else if (!hints.fromSubEntry) {
        // Examples ("die Ästhetik seiner Gedichte") give no noun.
        if (const QString noun = WithoutArticle(headword, table.side); noun != headword)
            AddRow(table, noun, translation, hints);
    }
    // "Good morning!" is typed without its mark.
    if (const QString phrase = WithoutFinalMark(headword); phrase != headword)
        AddRow(table, phrase, translation, hints);
}

void Collector::AddBareVerbs(Table& table, const QString& headword, const QString& translation,
                             const RowHints& hints) {
    // Ding joins English verbs with a comma at times ("to forgive sb., to pardon sb.") and
    // gives other ways to say it after a slash ("to look forward / to look forwards").
    static const QRegularExpression kNextVerb(QStringLiteral(", to | / to "));
    const QStringList phrases =
        table.side == Side::English ? headword.split(kNextVerb) : QStringList{headword};
    for (const QString& phrase : phrases)
        if (const QString bare = BareVerb(phrase, table.side); !bare.isEmpty() && bare != headword)
            AddLineHeadword(table, bare, translation, hints);
}

// On a verb's line the headword is kept, so that the verb's forms do not repeat it.
void Collector::AddLineHeadword(Table& table, const QString& headword, const QString& translation,
                                const RowHints& hints) {
    AddRow(table, headword, translation, hints);
    if (line_.verb)
        table.lineHeadwords.insert(headword);
}

void Collector::AddRow(Table& table, const QString& headword, const QString& translation,
                       const RowHints& hints) {
    // A character takes one or two UTF-16 units.
    const qsizetype characters =
        headword.size() > kMaxHeadword ? headword.toUcs4().size() : headword.size();
    if (characters > kMaxHeadword) {
        Skip(line_.number, QStringLiteral("headword of %1 characters, more than %2: \"%3\"")
                               .arg(characters)
                               .arg(kMaxHeadword)
                               .arg(Shortened(headword)));
        return;
    }
    Row row(headword, translation);
    const auto [found, added] = table.seen.try_emplace(row, table.rows->size());
    if (!added) {
        ++*table.duplicates;
        table.hints[found->second].Merge(hints);
        return;
    }
    table.rows->push_back(std::move(row));
    table.hints.push_back(hints);
}

} // namespace tarvesk::import::detail
