// Readable failure messages for Qt texts and the dictionary's records.
#pragma once

#include "dictionary/TSQLAbfragen.h"

#include <QString>
#include <ostream>

// GoogleTest calls PrintTo when an assertion fails, so a QString shows as quoted UTF-8 text
// instead of raw bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace tarvesk {

// Defined in the records' namespace, where GoogleTest's argument lookup finds it.
inline void PrintTo(const TWordPair& pair, std::ostream* out) {
    *out << "{\"" << pair.English.toStdString() << "\", \"" << pair.German.toStdString() << "\"}";
}

inline void PrintTo(const TIrrVerb& verb, std::ostream* out) {
    *out << "{\"" << verb.Infinitive.toStdString() << "\", \"" << verb.SimplePast.toStdString()
         << "\", \"" << verb.PastParticiple.toStdString() << "\", \"" << verb.German.toStdString()
         << "\"}";
}

} // namespace tarvesk
