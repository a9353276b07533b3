// A word list that cannot be right never replaces a dictionary: one without a single entry (an
// empty file, or comments only), or one that would cost an existing dictionary a fifth of its
// headwords or more, as a list cut short by a full disk or a broken download does (half of
// Ding's lines still give 53 % of its headwords; a new Ding release grows).
#pragma once

#include "core/Errors.h"
#include "tools/DictionaryWriter.h"

#include <QString>
#include <optional>

namespace tarvesk::import {

// The word list was refused; nothing was written.
TARVESK_DECLARE_ERROR(EWordListRefused, Exception);

// The distinct headwords of both directions.
qint64 HeadwordCount(const DictionaryRows& rows);
// Those of an existing SQLite dictionary; nothing when there is no file, or it is no dictionary
// of ours (then there is nothing to keep).
std::optional<qint64> SqliteHeadwordCount(const QString& fileName);

// A new list must keep at least this share of an existing dictionary's headwords.
inline constexpr qint64 kKeptPercent = 80;

// Raises EWordListRefused, naming `wordList` and `target`, when `rows` hold no entry in either
// direction, or, unless `allowShrink`, fewer than kKeptPercent % of the `existing` headwords of
// `target`.
void CheckWordList(const QString& wordList, const DictionaryRows& rows, const QString& target,
                   std::optional<qint64> existing, bool allowShrink);

} // namespace tarvesk::import
