// A word brought from another program: the command line's words, the primary selection or the
// clipboard. What arrives is whatever the user had marked (a paragraph, a line of a PDF with its
// hyphen and tabs, bytes of another encoding); it becomes one short text that a field can take as
// if it had been typed, or a reason why there is none. And the field it goes to.
#pragma once

#include "dictionary/TSQLAbfragen.h"
#include "lookup/Lookup.h"

#include <QByteArray>
#include <QString>
#include <variant>

namespace tarvesk {

// The longest text taken from outside, in characters: more than any headword, far less than a
// paragraph that would keep the lookup busy.
inline constexpr int kOutsideTextMax = 100;

// Why a text from outside gives nothing to look up.
enum class TOutsideRefusal {
    Empty,  // nothing but blanks and control characters, or nothing at all
    NotUtf8 // bytes that are no UTF-8 text (or carry the replacement character of such bytes)
};

using TOutsideText = std::variant<QString, TOutsideRefusal>;

// The text of the first line that holds any, with control characters dropped, runs of blanks,
// tabs included, made one blank, trimmed, and cut to at most kOutsideTextMax characters at the
// last word boundary within them (a single longer word is cut inside). Only that line must be
// UTF-8.
TOutsideText CleanOutsideText(const QByteArray& utf8);

// What the user is told for a refusal, in the field's status and aloud; `clipboard` when the
// text came from the clipboard alone.
QString RefusalText(TOutsideRefusal refusal, bool clipboard);

// The language asked for on the command line, if any.
enum class TOutsideLanguage { Choose, English, German };

// The field a text goes to: the one asked for; else the German field for a text with ä, ö, ü or
// ß, or one that is a German headword and no English one; else the English field. Abfrage may be
// null (no dictionary): then only the letters decide. A failing query decides nothing either.
TLookupField ChooseOutsideField(const QString& text, TOutsideLanguage language,
                                TSQLAbfrage* Abfrage);

} // namespace tarvesk
