// What a word field lists when its text finds nothing: the parts of a new compound, the near
// headwords, or the headwords behind a slip of the fingers; and when a completion is rather such
// a slip than the word meant.
#pragma once

#include "Lookup.h"
#include "WordSide.h"

#include <QStringList>

namespace tarvesk {

// What a word field lists when nothing is found for its text: a compound's parts, the near
// headwords, or only that there is no entry.
QStringList MissGuesses(TSQLAbfrage& dictionary, const TWordSide& side, const QString& text,
                        const QStringList& spellings);

// Whether the text is more likely a common word typed slightly wrong than the beginning of its
// rare completion: "untill" is "until", not "untilled"; "wierd" is "weird", not "Wierde". An
// umlaut written out is weighed against the same two letters swapped by how common each word
// is: "Spielzueg" is "Spielzeug", not "Spielzüge".
// `spellings` are the text's (UmlautSpellings), the letters typed first.
bool LikelyTypo(TSQLAbfrage& dictionary, const TWordSide& side, const QStringList& spellings,
                const TCompletion& completion);

} // namespace tarvesk
