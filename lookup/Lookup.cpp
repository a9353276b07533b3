#include "Lookup.h"

#include <QStringList>
#include <algorithm>

namespace tarvesk {

namespace {

TSQLAbfrage& Dictionary(TSQLAbfrage* Abfrage) {
    if (!Abfrage)
        throw ENoDictionary(QStringLiteral("Es ist keine Datenbank geöffnet."));
    return *Abfrage;
}

// Puts the first completion into the field, with the completed tail selected behind what was
// typed.
template <typename Record>
void TakeCompletion(QLineEdit& field, int typedLength, const std::vector<Record>& list,
                    QString Record::*column) {
    if (list.empty())
        return;
    const QString completed = list.front().*column;
    field.setText(completed);
    if (completed.size() > typedLength)
        field.setSelection(typedLength, completed.size() - typedLength);
    else
        field.setCursorPosition(completed.size());
}

// One memo entry: each ";" starts a new line, and nothing at or below a blank ends it.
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

void ListEntries(TMemo& memo, const TWordPairList& list, QString TWordPair::*column) {
    QStringList entries;
    const std::size_t shown = std::min(list.size(), kMemoEntries);
    entries.reserve(static_cast<qsizetype>(shown) + 1);
    for (std::size_t i = 0; i < shown; ++i)
        entries << MemoEntry(list[i].*column);
    if (list.size() > kMemoEntries)
        entries << QStringLiteral("… und weitere Einträge");
    memo.SetEntries(entries);
}

template <typename Record>
using Query = void (TSQLAbfrage::*)(const QString&, std::vector<Record>&, bool, std::size_t);

// Only the first completion goes into the field; a short word would otherwise fetch thousands.
constexpr std::size_t kCompletionRows = 1;
// The memo's entries and one more, which tells that there are more.
constexpr std::size_t kMemoRows = kMemoEntries + 1;
// The verb row shows the first record only.
constexpr std::size_t kVerbRows = 1;

// The two queries of one key release: the completion of the field's word, when asked for, and
// then the lookup of the word the field holds. False after a failure, which the user has seen;
// the handler then ends.
template <typename Record>
bool CompleteAndLookUp(IDialogs& dialogs, QLineEdit& field, TSQLAbfrage* Abfrage, int Len,
                       bool complete, Query<Record> completion, QString Record::*completedColumn,
                       Query<Record> lookup, std::size_t lookupRows, std::vector<Record>& List) {
    try {
        if (complete) {
            (Dictionary(Abfrage).*completion)(field.text(), List, true, kCompletionRows);
            TakeCompletion(field, Len, List, completedColumn);
            List.clear();
        }
        (Dictionary(Abfrage).*lookup)(field.text(), List, false, lookupRows);
    } catch (const Exception& error) {
        ShowLookupError(dialogs, error);
        return false;
    }
    return true;
}

} // namespace

void ShowLookupError(IDialogs& Dialogs, const Exception& Error) {
    Dialogs.ShowMessage(QStringLiteral("Fehler bei Datenbankzugriff!\n") + Error.Message() + u'\n' +
                        Error.ClassName());
}

void edtEngKeyUp(const TLookupFields& Fields, TSQLAbfrage* Abfrage, std::uint16_t Key,
                 TShiftState) {
    if (Key == vk::Down) {
        Fields.edtDeu.setFocus();
        return;
    }
    const int Len = Fields.edtEng.text().size();
    Fields.mmoEng.Clear();
    TWordPairList List;
    if (CompleteAndLookUp(Fields.Dialogs, Fields.edtEng, Abfrage, Len,
                          Len > MinLength && Key != vk::Back, &TSQLAbfrage::GetEnglish,
                          &TWordPair::English, &TSQLAbfrage::GetGerman, kMemoRows, List))
        ListEntries(Fields.mmoEng, List, &TWordPair::German);
}

void edtDeuKeyUp(const TLookupFields& Fields, TSQLAbfrage* Abfrage, std::uint16_t Key,
                 TShiftState) {
    if (Key == vk::Up) {
        Fields.edtEng.setFocus();
        return;
    }
    if (Key == vk::Down) {
        Fields.edtV1.setFocus();
        return;
    }
    const int Len = Fields.edtDeu.text().size();
    if (Len < MinLength)
        return;
    Fields.mmoDeu.Clear();
    TWordPairList List;
    if (CompleteAndLookUp(Fields.Dialogs, Fields.edtDeu, Abfrage, Len, Key != vk::Back,
                          &TSQLAbfrage::GetGerman, &TWordPair::German, &TSQLAbfrage::GetEnglish,
                          kMemoRows, List))
        ListEntries(Fields.mmoDeu, List, &TWordPair::English);
}

void edtV1KeyUp(const TLookupFields& Fields, TSQLAbfrage* Abfrage, std::uint16_t Key, TShiftState) {
    if (Key == vk::Up) {
        Fields.edtDeu.setFocus();
        return;
    }
    const int Len = Fields.edtV1.text().size();
    Fields.edtV2.clear();
    Fields.edtV3.clear();
    Fields.edtV4.clear();
    TIrrVerbList List;
    if (!CompleteAndLookUp(Fields.Dialogs, Fields.edtV1, Abfrage, Len,
                           Len > MinLength && Key != vk::Back, &TSQLAbfrage::GetIrrVerbs,
                           &TIrrVerb::Infinitive, &TSQLAbfrage::GetIrrVerbs, kVerbRows, List) ||
        List.empty())
        return;
    // As stored: the verb fields show ";" and trailing blanks unchanged.
    Fields.edtV2.setText(List.front().SimplePast);
    Fields.edtV3.setText(List.front().PastParticiple);
    Fields.edtV4.setText(List.front().German);
}

} // namespace tarvesk
