#include "Lookup.h"

#include "Completion.h"
#include "Miss.h"
#include "Spelling.h"
#include "WordSide.h"
#include "core/KeyCodes.h"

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

// A key release in a word field: the completion, when asked for, then the translations of
// the field's word, then what a miss shows. A failure ends it: the error is shown with the
// completion taken before it, and the memo stays empty.
TLookupShown LookUpWord(const TWordSide& side, const QString& text, TSQLAbfrage* abfrage,
                        bool complete) {
    TLookupShown shown;
    try {
        TSQLAbfrage& dictionary = Dictionary(abfrage);
        const QStringList spellings =
            text.size() <= kLongestWord ? UmlautSpellings(text) : QStringList{text};
        if (complete)
            shown.Completion = CompleteWord(dictionary, side, spellings);
        if (shown.Completion && LikelyTypo(dictionary, side, text, *shown.Completion)) {
            shown.Completion.reset();
            shown.Miss = true;
            shown.Results = MissGuesses(dictionary, side, text, spellings);
            return shown;
        }
        TWordPairList list;
        QString word = shown.Completion ? shown.Completion->Text : text;
        (dictionary.*side.translations)(word, list, false, kMemoRows);
        // Without a completion the text may still be a headword with its umlauts written out.
        for (qsizetype i = 1; i < spellings.size() && list.empty() && !shown.Completion; ++i) {
            word = spellings[i];
            (dictionary.*side.translations)(word, list, false, kMemoRows);
        }
        // "Leben" is the noun and "leben" the verb: the rows of the letter case in the field
        // come first, each in the dictionary's order.
        std::stable_partition(list.begin(), list.end(),
                              [&](const TWordPair& pair) { return pair.*side.headword == word; });
        if (!list.empty() || text.isEmpty() || shown.Completion) {
            shown.Results = MemoEntries(list, side.translation);
            return shown;
        }
        shown.Miss = true;
        shown.Results = MissGuesses(dictionary, side, text, spellings);
    } catch (const Exception& error) {
        shown.Error = TLookupError{error.Message(), error.ClassName()};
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
