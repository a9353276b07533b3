// The dictionary's tables as the SQLite and MySQL back ends store them; the import tool writes
// them, the back ends read them.
#pragma once

#include <QString>

namespace tarvesk::schema {

// The lookup key of a headword: simple case folding (ß stays ß, ä stays ä), so that a range
// over an index on it finds what a case-blind, accent-keeping LIKE finds.
inline QString FoldKey(const QString& word) {
    return word.toCaseFolded();
}

// The format the import writes, kept in the one row of "tarvesk_format"; a dictionary without
// that table is of format 1 (three tables only). 2 added "word_rank"; 3 ranks the rows of a
// headword anew (the translation most rows agree on, notes beside English headwords) and keeps
// every letter case of a word in MySQL's "word_rank"; 4 adds the headwords typed without a
// greeting's final mark and Ding's search keys, and ranks every headword of one word; 5 ranks a
// verb with its forms and weighs the words of Ding's example sentences; 6 counts no note beside a
// personal pronoun, so that older files are built again.
inline constexpr int kFormatVersion = 6;
inline constexpr int kFormatVersionUnstamped = 1;

// The most common headwords of each language that "word_rank" holds, phrases among them; it
// holds every other headword of one word after them, which only a slip is looked up among. The
// lookups keep these most common ones in memory.
inline constexpr int kWordRankLimit = 60000;

// SQLite: each table carries a folded copy of its looked-up column, with an index on it.
inline constexpr const char* kSqliteDdl = R"sql(
CREATE TABLE "en-de" (EN_LOOKUP TEXT, DE_TRANS TEXT, EN_FOLD TEXT NOT NULL);
CREATE TABLE "de-en" (DE_LOOKUP TEXT, EN_TRANS TEXT, DE_FOLD TEXT NOT NULL);
CREATE TABLE "irr_verbs" (INF TEXT, SP TEXT, PART TEXT, DE_TRANS TEXT, INF_FOLD TEXT NOT NULL);
)sql";

// Made after the rows are loaded, which is faster than keeping them up to date. The indexes on
// the folded copy's length serve patterns that begin with "_" and have no "%" (every match has
// as many characters as the pattern), which would otherwise scan the whole table.
inline constexpr const char* kSqliteIndexes = R"sql(
CREATE INDEX "en-de_EN_FOLD" ON "en-de" (EN_FOLD);
CREATE INDEX "de-en_DE_FOLD" ON "de-en" (DE_FOLD);
CREATE INDEX "irr_verbs_INF_FOLD" ON "irr_verbs" (INF_FOLD);
CREATE INDEX "en-de_EN_FOLD_LENGTH" ON "en-de" (length(EN_FOLD));
CREATE INDEX "de-en_DE_FOLD_LENGTH" ON "de-en" (length(DE_FOLD));
CREATE INDEX "irr_verbs_INF_FOLD_LENGTH" ON "irr_verbs" (length(INF_FOLD));
)sql";

// MySQL: the collation that ignores letter case but keeps ä ≠ a and ß ≠ ss.
inline constexpr const char* kMySqlDdl = R"sql(
CREATE TABLE `en-de` (EN_LOOKUP VARCHAR(255), DE_TRANS TEXT, KEY `EN_LOOKUP` (EN_LOOKUP))
  CHARACTER SET utf8mb4 COLLATE utf8mb4_uca1400_as_ci;
CREATE TABLE `de-en` (DE_LOOKUP VARCHAR(255), EN_TRANS TEXT, KEY `DE_LOOKUP` (DE_LOOKUP))
  CHARACTER SET utf8mb4 COLLATE utf8mb4_uca1400_as_ci;
CREATE TABLE `irr_verbs` (INF VARCHAR(255), SP VARCHAR(255), PART VARCHAR(255),
  DE_TRANS VARCHAR(255), KEY `INF` (INF))
  CHARACTER SET utf8mb4 COLLATE utf8mb4_uca1400_as_ci;
)sql";

// How common each headword is, and the stamp of the format the import wrote. A dictionary
// without them is of format 1 and completes in the order the database returns.
inline constexpr const char* kSqliteRankDdl = R"sql(
CREATE TABLE "word_rank" (LANG TEXT NOT NULL, WORD TEXT NOT NULL, WORD_FOLD TEXT NOT NULL,
                          SCORE INTEGER NOT NULL, PRIMARY KEY (LANG, WORD));
CREATE INDEX "word_rank_LANG_FOLD_SCORE" ON "word_rank" (LANG, WORD_FOLD, SCORE);
CREATE INDEX "word_rank_LANG_SCORE" ON "word_rank" (LANG, SCORE);
CREATE TABLE "tarvesk_format" (VERSION INTEGER NOT NULL);
)sql";

// The words keep every letter case ("Leben" and "leben"); the folded form is searched in the
// table's collation, which ignores letter case and keeps accents.
inline constexpr const char* kMySqlRankDdl = R"sql(
CREATE TABLE `word_rank` (LANG CHAR(2) NOT NULL, WORD VARCHAR(255) COLLATE utf8mb4_bin NOT NULL,
  WORD_FOLD VARCHAR(255) NOT NULL, SCORE INT NOT NULL, PRIMARY KEY (LANG, WORD),
  KEY `LANG_FOLD_SCORE` (LANG, WORD_FOLD, SCORE), KEY `LANG_SCORE` (LANG, SCORE))
  CHARACTER SET utf8mb4 COLLATE utf8mb4_uca1400_as_ci;
CREATE TABLE `tarvesk_format` (VERSION INT NOT NULL);
)sql";

} // namespace tarvesk::schema
