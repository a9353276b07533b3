// Reads Debian's Ding word list (file de-en of the package trans-de-en) into the rows of the
// tables [en-de] and [de-en]. The reader's parts are the other tools/Ding* files; those in the
// namespace detail serve it alone.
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
// article (WithoutArticle) are headwords of the same translation (tools/DingForms.h).
//
// The rows come in the file's order, except that the rows of one headword (as the lookup
// sees it: schema::FoldKey) swap places so that the basic sense comes first, the same on every
// run. Besides the rows, the most common headwords of each table (at most
// schema::kWordRankLimit), for the completion. How both are ranked: tools/DingRanking.h.
//
// Lines without " :: " and lines whose sub-entries do not pair up are skipped, and so are
// headwords longer than kMaxHeadword; each is listed in `skipped`. An invalid UTF-8 byte
// stops the reading with EImportInputError (the file is most likely in another encoding); a
// file that cannot be read raises EFOpenError.
DingRows ReadDing(const QString& fileName, const ReadProgress& progress = {});
DingRows ParseDing(QByteArrayView data, const QString& fileName, const ReadProgress& progress = {});

} // namespace tarvesk::import
