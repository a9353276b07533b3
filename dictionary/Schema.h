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

} // namespace tarvesk::schema
