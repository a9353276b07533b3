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

// A word of a sub-entry with how much the labels beside it mark a rarer sense: two units for
// each of register, age or region ([ugs.], [veraltet], [Ös.]), one for each of a subject
// ([bot.], [cook.]: onions are botany and cookery and still everyday), none for [Br.] and
// [Am.], which mark a spelling. Notes (…) beside it are counted apart.
struct LabelledWord {
    QString word;
    int labels = 0;
    int notes = 0;
};
std::vector<LabelledWord> LabelledSubEntryWords(QStringView subEntry);

// The search keys <…> of a sub-entry: other spellings and forms of its words by which Ding finds
// it ("<Erdbeere>" beside "Kulturerdbeere", "<purest>"), split at ";", blanks collapsed.
QStringList SearchKeys(QStringView subEntry);

} // namespace tarvesk::import
