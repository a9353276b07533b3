// The completion of a field's text: the headword that goes into the field, with the completed
// tail selected behind what was typed.
#pragma once

#include "Lookup.h"
#include "WordSide.h"

#include <QStringList>
#include <cstddef>
#include <optional>

namespace tarvesk {

// Only the first completion goes into the field; a short word would otherwise fetch thousands.
constexpr std::size_t kCompletionRows = 1;

// The completed word, with the completed tail selected behind what was typed.
TCompletion CompletionOf(const QString& completed, int typedLength);

// The completion of a word field. Without ranks (Access files, imports before ranks) the first
// headword the database returns, as ever, trying the umlaut spellings after the text. With
// ranks: the text itself when it is a headword; else the most common headword that begins with
// the text or one of its umlaut spellings (the letters typed unless another spelling is far more
// common); then the letter case typed kept where it can be (KeepTypedCase).
std::optional<TCompletion> CompleteWord(TSQLAbfrage& dictionary, const TWordSide& side,
                                        const QStringList& spellings);

} // namespace tarvesk
