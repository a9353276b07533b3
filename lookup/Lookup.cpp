#include "Lookup.h"

#include "Completion.h"
#include "Miss.h"
#include "Spelling.h"
#include "WordSide.h"
#include "core/KeyCodes.h"
#include "dictionary/Schema.h"

#include <algorithm>

namespace tarvesk {

namespace {

TSQLAbfrage& Dictionary(TSQLAbfrage* Abfrage) {
    if (!Abfrage)
        throw ENoDictionary(QStringLiteral("Es ist keine Datenbank geöffnet."));
    return *Abfrage;
}

// One memo entry: each ";" starts a new line, and blanks and control characters at its end are
// dropped.
QString MemoEntry(QString text) {
    text.replace(u';', u'\n');
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).unicode() <= 32)
        --end;
    text.truncate(end);
    return text;
}

// A memo shows at most this many entries, and then a line that says there are more: more than
// anyone reads in large print, and a wildcard that matches the whole table costs no more than
// these rows.
constexpr std::size_t kMemoEntries = 200;

QStringList MemoEntries(const TWordPairList& list, QString TWordPair::*column) {
    QStringList entries;
    const std::size_t shown = std::min(list.size(), kMemoEntries);
    entries.reserve(static_cast<qsizetype>(shown) + 1);
    for (std::size_t i = 0; i < shown; ++i)
        entries << MemoEntry(list[i].*column);
    if (list.size() > kMemoEntries)
        entries << QStringLiteral("… und weitere Einträge");
    return entries;
}

// The memo's entries and one more, which tells that there are more.
constexpr std::size_t kMemoRows = kMemoEntries + 1;
// The verb row shows the first record only.
constexpr std::size_t kVerbRows = 1;

// A key release in the verb field: the completion of the infinitive, when asked for, then the
// verb the field then holds. A failure ends it: the error is shown with the completion taken
// before it, and the verb forms stay empty. A text that found nothing, neither completion nor
// verb, after queries that did not fail, is a miss; an empty field is none: nothing was asked
// for.
TLookupShown LookUpVerb(const QString& text, TSQLAbfrage* abfrage, bool complete) {
    TLookupShown shown;
    TIrrVerbList verbs;
    try {
        QString verb = text;
        if (complete) {
            Dictionary(abfrage).GetIrrVerbs(verb, verbs, true, kCompletionRows);
            if (!verbs.empty()) {
                shown.Completion =
                    CompletionOf(verbs.front().Infinitive, static_cast<int>(text.size()));
                verb = shown.Completion->Text;
            }
            verbs.clear();
        }
        Dictionary(abfrage).GetIrrVerbs(verb, verbs, false, kVerbRows);
    } catch (const Exception& error) {
        shown.Error = TLookupError{error.Message(), error.ClassName()};
        verbs.clear();
    }
    // As stored: the verb fields show ";" and trailing blanks unchanged.
    shown.Results = verbs.empty() ? TVerbForms{}
                                  : TVerbForms{verbs.front().SimplePast,
                                               verbs.front().PastParticiple, verbs.front().German};
    shown.Miss = verbs.empty() && !shown.Error && !shown.Completion && !text.isEmpty();
    return shown;
}

// The spellings a text is looked up in: those with its umlauts written out for a word, the text
// as it stands for anything longer (their count grows with the text's length).
QStringList WordSpellings(const QString& text) {
    return text.size() <= kLongestWord ? UmlautSpellings(text) : QStringList{text};
}

// The completion, when asked for, then the translations of the field's word. A text that
// finds nothing is a miss with an empty memo, for the caller to fill; a text taken for a slip
// of the fingers is a miss whose memo lists what may have been meant. A failure leaves in
// `shown` what was found before it.
void FindWord(TSQLAbfrage& dictionary, const TWordSide& side, const QString& text, bool complete,
              TLookupShown& shown) {
    const QStringList spellings = WordSpellings(text);
    if (complete)
        shown.Completion = CompleteWord(dictionary, side, spellings);
    if (shown.Completion && LikelyTypo(dictionary, side, spellings, *shown.Completion)) {
        shown.Completion.reset();
        shown.Miss = true;
        shown.Results = MissGuesses(dictionary, side, text, spellings);
        return;
    }
    TWordPairList list;
    QString word = shown.Completion ? shown.Completion->Text : text;
    (dictionary.*side.translations)(word, list, false, kMemoRows);
    // Without a completion the text may still be a headword with its umlauts written out.
    for (qsizetype i = 1; i < spellings.size() && list.empty() && !shown.Completion; ++i) {
        word = spellings[i];
        (dictionary.*side.translations)(word, list, false, kMemoRows);
    }
    // "Leben" is the noun and "leben" the verb: the rows of the letter case in the field come
    // first, each in the dictionary's order. A phrase's capital is mostly that of a sentence
    // ("Good morning" and the exercise "good morning"): its rows keep the dictionary's order.
    if (!word.contains(u' '))
        std::stable_partition(list.begin(), list.end(),
                              [&](const TWordPair& pair) { return pair.*side.headword == word; });
    shown.Miss = list.empty() && !text.isEmpty() && !shown.Completion;
    shown.Results = MemoEntries(list, side.translation);
}

bool FoundNothing(const TLookupShown& shown) {
    return shown.Miss && std::get<QStringList>(shown.Results).isEmpty();
}

// How common a headword is, 0 when it is not ranked.
qint64 ScoreOf(TSQLAbfrage& dictionary, const TWordSide& side, const QString& word) {
    TRankedWordList ranked;
    dictionary.GetRanked(side.language, word, ranked, 1);
    return !ranked.empty() && schema::FoldKey(ranked.front().Word) == schema::FoldKey(word)
               ? ranked.front().Score
               : 0;
}

// What the field shows when a phrase form (PhraseForms) of its text finds what the text as typed
// does not: the first form that finds anything; or, where the text's completion went on to a
// longer headword, a form that is a headword itself, unless the longer one is far more common
// ("to give up" is "give up", not "to give up the ghost"); the same words joined otherwise
// must be the more common; a word with "be" before it always ("aware": "be aware"). The field keeps
// the letters typed, and a completion of the form goes on behind them.
std::optional<TLookupShown> FindPhraseForm(TSQLAbfrage& dictionary, const TWordSide& side,
                                           const QString& text, bool complete,
                                           const TLookupShown& shown) {
    const bool english = side.language == TLanguage::English;
    const bool stretched = shown.Completion && shown.Completion->SelLength > 0;
    for (const TPhraseForm& form : PhraseForms(text, english)) {
        // The form's words complete as a text of their own length would.
        const bool completeForm = complete && !stretched && !form.shortened && !form.added &&
                                  form.words.size() >= (english ? MinLength + 1 : MinLength);
        if (stretched) {
            TWordPairList list;
            (dictionary.*side.translations)(form.words, list, false, 1);
            if (list.empty())
                continue;
            // "aware" is a word of "to be aware", not the start of "awareness": not weighed.
            if (!form.added && dictionary.HasWordRank()) {
                const qint64 longer = ScoreOf(dictionary, side, shown.Completion->Text);
                const qint64 score = ScoreOf(dictionary, side, form.words);
                if (form.rejoined ? score <= longer
                                  : longer >= kCommonerByFar * std::max<qint64>(score, 1))
                    continue;
            } else if (!form.added && form.rejoined) {
                continue;
            }
        }
        TLookupShown found;
        FindWord(dictionary, side, form.words, completeForm, found);
        if (found.Miss)
            continue;
        if (found.Completion && found.Completion->SelLength > 0)
            found.Completion = TCompletion{form.lead + found.Completion->Text,
                                           int(form.lead.size()) + found.Completion->SelStart,
                                           found.Completion->SelLength};
        else
            found.Completion.reset();
        return found;
    }
    return std::nullopt;
}

// A key release in a word field: what the text finds, or a phrase form of it, or what a miss
// lists. A failure ends it: the error is shown with the completion taken before it, and the
// memo stays empty.
TLookupShown LookUpWord(const TWordSide& side, const QString& text, TSQLAbfrage* abfrage,
                        bool complete) {
    TLookupShown shown;
    try {
        TSQLAbfrage& dictionary = Dictionary(abfrage);
        FindWord(dictionary, side, text, complete, shown);
        if (FoundNothing(shown) || (shown.Completion && shown.Completion->SelLength > 0)) {
            if (auto form = FindPhraseForm(dictionary, side, text, complete, shown))
                return *form;
        }
        if (FoundNothing(shown))
            shown.Results = MissGuesses(dictionary, side, text, WordSpellings(text));
    } catch (const Exception& error) {
        shown.Error = TLookupError{error.Message(), error.ClassName()};
        shown.Results = QStringList();
    }
    return shown;
}

} // namespace

std::optional<TLookupField> FocusMove(TLookupField Field, std::uint16_t Key) {
    switch (Field) {
    case TLookupField::English:
        // Up means nothing here: an ordinary key.
        if (Key == vk::Down)
            return TLookupField::German;
        break;
    case TLookupField::German:
        if (Key == vk::Up)
            return TLookupField::English;
        if (Key == vk::Down)
            return TLookupField::Verb;
        break;
    case TLookupField::Verb:
        // Down means nothing here: an ordinary key.
        if (Key == vk::Up)
            return TLookupField::German;
        break;
    }
    return std::nullopt;
}

void TellDropped(TLookupShown& Shown, qsizetype dropped) {
    if (dropped <= 0)
        return;
    Shown.Dropped = dropped;
    if (auto* entries = std::get_if<QStringList>(&Shown.Results))
        entries->prepend(DroppedLine(dropped));
}

TLookupResult LookupKeyUp(TLookupField Field, const QString& Text, std::uint16_t Key,
                          TSQLAbfrage* Abfrage) {
    if (FocusMove(Field, Key))
        return TLeaveAsIs{};
    if (Text.size() > MaxFieldLength) {
        const QString cut = Text.left(MaxFieldLength);
        TLookupResult result = LookupKeyUp(Field, cut, Key, Abfrage);
        // Even a German text too short to look up cannot be this long: there is always a result.
        auto& shown = std::get<TLookupShown>(result);
        if (!shown.Completion)
            shown.Completion = CompletionOf(cut, static_cast<int>(cut.size()));
        TellDropped(shown, Text.size() - cut.size());
        return result;
    }
    const int Len = static_cast<int>(Text.size());
    switch (Field) {
    case TLookupField::English:
        return LookUpWord(kEnglishSide, Text, Abfrage, Len > MinLength && Key != vk::Back);
    case TLookupField::German:
        // Too short to look up: the memo keeps what it showed.
        if (Len < MinLength)
            return TLeaveAsIs{};
        return LookUpWord(kGermanSide, Text, Abfrage, Key != vk::Back);
    case TLookupField::Verb:
        return LookUpVerb(Text, Abfrage, Len > MinLength && Key != vk::Back);
    }
    return TLookupShown{};
}

} // namespace tarvesk
