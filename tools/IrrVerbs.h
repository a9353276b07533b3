// The list of irregular English verbs for the table [irr_verbs]: a tab-separated file of
// infinitive, simple past, past participle and German meaning, one verb a line, alternatives
// joined by "; ", "#" lines as comments.
#pragma once

#include "tools/DingReader.h"

#include <QByteArrayView>
#include <QString>
#include <array>
#include <utility>
#include <vector>

namespace tarvesk::import {

struct VerbList {
    QString fileName;
    std::vector<std::array<QString, 4>> verbs;
    std::vector<qint64> lines; // the line of each verb
};

// The list that comes with the program.
inline constexpr const char* kBuiltInVerbs = ":/tarvesk/irr_verbs.tsv";

// Raises EImportInputError, with file and line, for a line that does not hold four fields,
// an empty field or alternative, a field longer than a column holds, a verb listed twice or
// a byte that is no UTF-8; EFOpenError when the file cannot be read.
VerbList ReadVerbs(const QString& fileName);
VerbList ParseVerbs(QByteArrayView data, const QString& fileName);

// Each German meaning must be one of Ding's translations of the verb or of a phrase that
// begins with it ("to go" → "gehen", "to buy sth." → "etw. kaufen"), objects and their
// prepositions left aside, so that the verb list and the dictionary agree; lists those that
// are not.
std::vector<InputIssue> MeaningsNotInDing(const VerbList& verbs,
                                          const std::vector<std::pair<QString, QString>>& enDe);

} // namespace tarvesk::import
