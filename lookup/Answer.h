// What the user is told of a lookup besides the fields: the lines a memo shows for a word that
// finds nothing, the answer spoken from a field, and the box of a failed query.
#pragma once

#include "core/Language.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tarvesk {

// The lookup step's values, declared in Lookup.h, which includes this header.
enum class TLookupField;
struct TLookupShown;
struct TLookupError;

// The first line a word field lists when nothing is found for its text; with Similar, the near
// headwords follow it.
QString NoEntryLine(const QString& Text, bool Similar);

// What a memo shows, and what is said, when the word finds nothing: "Kein Eintrag für „word“".
QStringList MissEntries(const QString& Word);

// The line that says that a text too long for a field was cut and how much was dropped.
QString DroppedLine(qsizetype Dropped);

// One part of a spoken answer, in the language it is to be read in.
struct TAnswerPart {
    TLanguage Language = TLanguage::English;
    QString Text;
    bool operator==(const TAnswerPart&) const = default;
};

// The answer as it is spoken from the field, in parts by language (see AnswerText): the word,
// then its entries; the verb row's forms, then the meaning; a miss in one German part, unless
// the text has MinLength letters or fewer.
std::vector<TAnswerPart> AnswerParts(TLookupField Field, const QString& Word,
                                     const TLookupShown& Shown);

// The answer as it is spoken from the field: the field's word (Word: its text once the
// completion is in) and the first three lines its memo shows, whether of one entry or several
// ("house: Haus; jdn./etw. unterbringen; beherbergen"), the verb row as "go, went, gone: gehen", a
// miss as its entries. Empty for an empty field and after a failure, whose box speaks for itself.
QString AnswerText(TLookupField Field, const QString& Word, const TLookupShown& Shown);
// The parts as one text, the word and its entries separated by ": ".
QString AnswerText(const std::vector<TAnswerPart>& Parts);

// The lookup error message: "Fehler bei Datenbankzugriff!", the message and the class name, on
// three lines.
QString LookupErrorText(const TLookupError& Error);

} // namespace tarvesk
