// Ding's file read as text: the check that its bytes are UTF-8, and the words of a sub-entry
// without the annotations around them, with the labels that stood beside each.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace tarvesk::import {

// Where the first byte that is no valid UTF-8 stands, and its value.
struct Utf8Error {
    qsizetype offset = -1; // -1: valid
    unsigned char byte = 0;
};
Utf8Error FindInvalidUtf8(QByteArrayView bytes);

// The words of one sub-entry: annotations {…}, […], (…) (nested too), <…> and /…/ dropped,
// split at ";", blanks trimmed and collapsed, empty ones left out.
QStringList SubEntryWords(QStringView subEntry);

// A word of a sub-entry with the number of labels ([archaeol.], [ugs.], [slang] …) that stood
// beside it; the regional ones [Br.] and [Am.] do not count, since they mark a spelling, not a
// rarer sense. Notes (…) beside it are counted apart.
struct LabelledWord {
    QString word;
    int labels = 0;
    int notes = 0;
};
std::vector<LabelledWord> LabelledSubEntryWords(QStringView subEntry);

} // namespace tarvesk::import
