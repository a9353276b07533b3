/*
 * Reads the tab-separated list of irregular verbs into a VerbList and checks each German meaning
 * against Ding's English–German pairs. ParseVerbs checks every line and throws EImportInputError
 * at the first fault, giving file and line. It keeps `lines` index-parallel to `verbs`, so later
 * reports can point back into the file. ReadVerbs only opens the file and hands its bytes to
 * ParseVerbs. MeaningsNotInDing passes both the list's meanings and Ding's translations through
 * WithoutObjects before comparing them, so that "jdn. befreien" and "befreien" match.
 */
#include "tools/IrrVerbs.h"

#include "tools/DingText.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>

namespace tarvesk::import {

namespace {

// The same separator splits the list's fields and Ding's translations, so both sides break into
// alternatives alike.
const QString kAlternatives = QStringLiteral("; ");

// Ding names the objects of a verb and the prepositions that take them ("jdn. von etw.
// befreien"); the verb list gives the bare verb ("befreien").
QString WithoutObjects(const QString& phrase) {
    // Words that stand for an object and are dropped wherever they stand.
    static const QSet<QString> kObjects = {
        QStringLiteral("etw."), QStringLiteral("jdn."), QStringLiteral("jdm."),
        QStringLiteral("jds."), QStringLiteral("jd."),  QStringLiteral("sich"),
    };
    // A preposition is dropped only when an object follows it; otherwise it stays, as in "zu
    // Hause".
    static const QSet<QString> kPrepositions = {
        QStringLiteral("an"),  QStringLiteral("auf"), QStringLiteral("aus"),  QStringLiteral("für"),
        QStringLiteral("in"),  QStringLiteral("mit"), QStringLiteral("über"), QStringLiteral("von"),
        QStringLiteral("vor"), QStringLiteral("zu"),
    };
    // "jdn./etw." and "auf/in" name alternatives.
    const auto allOf = [](const QString& word, const QSet<QString>& set) {
        // A word without '/' yields one part and is checked as it is; "jdn./etw." counts only if
        // every part is in the set, and an empty part, as in "jdn./", fails.
        const QStringList parts = word.split(QLatin1Char('/'));
        return std::all_of(
            parts.begin(), parts.end(), [&](const QString& part) { return set.contains(part); });
    };
    // "einer Sache" is recognised at the position of "einer", so the caller must skip "Sache" as
    // well.
    const auto isObject = [&](const QStringList& words, qsizetype i) {
        return allOf(words[i], kObjects) ||
               (words[i] == QLatin1String("einer") && i + 1 < words.size() &&
                words[i + 1] == QLatin1String("Sache"));
    };
    const QStringList words = phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList kept;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // Tracing "jdn. von etw. befreien": "jdn." is dropped, "von" is followed by "etw." so i
        // moves onto "etw.", which the next check drops, and "befreien" is kept.
        if (allOf(words[i], kPrepositions) && i + 1 < words.size() && isObject(words, i + 1))
            ++i;
        if (isObject(words, i)) {
            // Steps over "Sache" as well; for every other object only the one word is skipped.
            i += words[i] == QLatin1String("einer") ? 1 : 0;
            continue;
        }
        kept << words[i];
    }
    return kept.join(QLatin1Char(' '));
}

} // namespace

VerbList ParseVerbs(QByteArrayView data, const QString& fileName) {
    VerbList list;
    list.fileName = fileName;
    QSet<QString> infinitives;
    qint64 lineNumber = 0;
    // Every line counts towards lineNumber, including comments and blank lines, so messages match
    // the file. The empty piece after a final '\n' is skipped as blank.
    for (QByteArray bytes : data.toByteArray().split('\n')) {
        ++lineNumber;
        const auto fail = [&](const QString& message) {
            throw EImportInputError(
                QStringLiteral("%1:%2: %3").arg(fileName).arg(lineNumber).arg(message));
        };
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        // Checked on the raw bytes, because fromUtf8 would silently replace a bad byte rather than
        // report it.
        if (const Utf8Error error = FindInvalidUtf8(bytes); error.offset >= 0) {
            fail(
                QStringLiteral("invalid UTF-8 byte 0x%1").arg(error.byte, 2, 16, QLatin1Char('0')));
        }
        const QString line = QString::fromUtf8(bytes);
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())
            continue;
        // Split keeps empty fields, so "a\t\tb\tc" has four fields; its empty one is caught by the
        // alternative check.
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 4) {
            fail(QStringLiteral("%1 fields, expected 4 separated by tabs (infinitive, simple past, "
                                "past participle, German meaning)")
                     .arg(fields.size()));
        }
        std::array<QString, 4> verb;
        for (std::size_t i = 0; i < 4; ++i) {
            const QString& field = fields[static_cast<qsizetype>(i)];
            // An empty field splits into one empty alternative and fails here. A ';' left over
            // after splitting on "; ", as in "went;gone" or "went ;gone", also fails.
            for (const QString& alternative : field.split(kAlternatives)) {
                if (alternative.trimmed().isEmpty() || alternative != alternative.trimmed() ||
                    alternative.contains(QLatin1Char(';'))) {
                    fail(QStringLiteral("field %1 \"%2\" has an empty alternative or stray blanks")
                             .arg(i + 1)
                             .arg(field));
                }
            }
            // Counts code points, so a character outside the BMP counts once, not as two UTF-16
            // units. The limit applies to the whole field, separators included.
            if (field.toUcs4().size() > kMaxHeadword) {
                fail(QStringLiteral("field %1 is longer than %2 characters")
                         .arg(i + 1)
                         .arg(kMaxHeadword));
            }
            verb[i] = field;
        }
        // Duplicates are found by exact, case-sensitive comparison of the infinitive field.
        if (infinitives.contains(verb[0]))
            fail(QStringLiteral("\"%1\" is listed twice").arg(verb[0]));
        infinitives.insert(verb[0]);
        list.verbs.push_back(std::move(verb));
        list.lines.push_back(lineNumber);
    }
    return list;
}

VerbList ReadVerbs(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
    return ParseVerbs(file.readAll(), fileName);
}

std::vector<InputIssue> MeaningsNotInDing(const VerbList& verbs,
                                          const std::vector<std::pair<QString, QString>>& enDe) {
    QHash<QString, QSet<QString>> translations;
    // Only the list's infinitives get a set. Ding pairs for any other verb are ignored, and every
    // infinitive has a key even when Ding has nothing for it.
    for (const auto& verb : verbs.verbs)
        translations.insert(verb[0], {});
    for (const auto& [headword, translation] : enDe) {
        // Keys on the headword's first blank-separated word, so "buy sth." adds its translations
        // to "buy"; the match is exact.
        if (const auto found = translations.find(headword.section(QLatin1Char(' '), 0, 0));
            found != translations.end())
            for (const QString& word : translation.split(kAlternatives))
                found->insert(WithoutObjects(word));
    }
    std::vector<InputIssue> issues;
    for (std::size_t i = 0; i < verbs.verbs.size(); ++i) {
        const auto& verb = verbs.verbs[i];
        for (const QString& meaning : verb[3].split(kAlternatives)) {
            // Each alternative of the meaning field is checked on its own, and each miss is
            // reported with the verb's line.
            if (!translations.value(verb[0]).contains(WithoutObjects(meaning))) {
                issues.push_back({verbs.fileName, verbs.lines[i],
                                  QStringLiteral("\"%1\" is no German translation of \"%2\" in "
                                                 "the Ding data")
                                      .arg(meaning, verb[0])});
            }
        }
    }
    return issues;
}

} // namespace tarvesk::import
