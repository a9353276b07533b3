// Reads Debian's Ding word list (file de-en of the package trans-de-en) into the rows of the
// tables [en-de] and [de-en].
#pragma once

#include "core/Errors.h"
#include "tools/DictionaryWriter.h"

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace tarvesk::import {

// Input that stops the import: the message names the file and the line.
TARVESK_DECLARE_ERROR(EImportInputError, Exception);

// The longest headword that the tables' columns hold, in characters.
inline constexpr qsizetype kMaxHeadword = 255;

// A line or a headword left out of the dictionary, and why.
struct InputIssue {
    QString fileName;
    qint64 line = 0;
    QString message;
    QString ToString() const;
};

struct DingRows {
    std::vector<std::pair<QString, QString>> enDe; // English headword, German translation
    std::vector<std::pair<QString, QString>> deEn; // German headword, English translation
    // The most common headwords of each table, most common first (see ParseDing).
    std::vector<WordScore> enRank;
    std::vector<WordScore> deRank;
    std::vector<InputIssue> skipped;
    qint64 duplicatesEnDe = 0;
    qint64 duplicatesDeEn = 0;
};

// Called now and then with the bytes read so far and the file's size.
using ReadProgress = std::function<void(qint64 done, qint64 total)>;

// Besides the words as Ding writes them, a verb's bare form (BareVerb), the forms of its
// sub-entries without their pronouns (WithoutPronoun) and a main entry's noun without its
// article (WithoutArticle) are headwords of the same translation.
//
// The rows come in the file's order, except that the rows of one headword (as the lookup
// sees it: schema::FoldKey) swap places so that the basic sense comes first. Ding gives the
// senses that matter the most examples and forms, and labels the special ones, so a row
// ranks higher
//   - the more sub-entries its line has (the line of "Zeit" has dozens, that of "Frist" a few);
//   - the more often the first word of its translation occurs across the main entries (first
//     sub-entries) of the file, a phrase as often as its rarest word;
//   - the fewer labels stand beside its headword and the first word of its translation;
//   - the nearer its headword stands to the front of its sub-entry;
//   - when it comes from the first sub-entry of its line, not from a form or an example;
//   - the fewer words the first word of its translation has;
//   - when it is a German verb ("kaufen") rather than the noun made of it ("Kaufen") or a word
//     that only stands on a verb's line ("langsam" in "langsam etw. tun");
//   - when it is the main entry of a line that compares it ("alt | älter | am ältesten :: old"
//     before "alt (gewohnt, unverändert) :: usual");
//   - when Ding's English example sentences use its English headword as the row has it: as a
//     verb ("I can't sleep": schlafen before Schlaf) or as a noun ("The police came.");
// counts weigh by their powers of two. A row that Ding gives more than once ranks as its best
// line tells. On equal rank the rows keep the file's order, so that
// the order is the same on every run.
//
// Besides the rows, the most common headwords of each table (at most schema::kWordRankLimit),
// for the completion: a headword is as common as it occurs as a word across every sub-entry
// of its side (a phrase: as a whole synonym), plus the number of its rows.
//
// Lines without " :: " and lines whose sub-entries do not pair up are skipped, and so are
// headwords longer than kMaxHeadword; each is listed in `skipped`. An invalid UTF-8 byte
// stops the reading with EImportInputError (the file is most likely in another encoding); a
// file that cannot be read raises EFOpenError.
DingRows ReadDing(const QString& fileName, const ReadProgress& progress = {});
DingRows ParseDing(QByteArrayView data, const QString& fileName, const ReadProgress& progress = {});

} // namespace tarvesk::import
