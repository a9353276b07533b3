/*
 * Classifies German sub-entries of Ding by their curly-brace tags and by spelling. ClassOf scans
 * every {…} tag for a verb or non-verb class. IsGermanVerb and AreEnglishVerbs take that class
 * and, when it is Untagged, decide from the other language's words: English "to …" or German
 * infinitives. LooksLikeInfinitive is the spelling test behind the German side. IsNoun and
 * IsPersonalPronoun look for exact tags. ComparesFirst finds superlatives "am …sten" among a
 * line's later sub-entries.
 */
#include "tools/DingWordClass.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace tarvesk::import::detail {

namespace {

// A German verb phrase ends in its infinitive ("Abendbrot essen", "sich erinnern").
bool LooksLikeGermanVerb(const std::vector<LabelledWord>& words) {
    // True as soon as one word's last blank-separated piece looks like an infinitive. With no
    // blank, lastIndexOf gives -1 and the slice starts at 0, so "erinnern" is tested whole, and
    // "sich erinnern" is tested as "erinnern".
    return std::any_of(
        words.begin(), words.end(),
        [](const LabelledWord& word) {
            return LooksLikeInfinitive(
                QStringView(word.word).sliced(word.word.lastIndexOf(QLatin1Char(' ')) + 1));
        });
}

// "am ältesten", "am schwächsten; am flauesten".
bool IsSuperlative(QStringView entry) {
    // Only the first word after "am " is tested: a blank or ";" cuts it off, so "am schwächsten;
    // am flauesten" is tested as "schwächsten".
    if (!entry.startsWith(u"am "))
        return false;
    QStringView word = entry.sliced(3);
    for (const char end : {' ', ';'})
        if (const qsizetype at = word.indexOf(QLatin1Char(end)); at >= 0)
            word.truncate(at);
    return word.endsWith(u"sten");
}

} // namespace

// A verb tag returns Verb at once, even after non-verb tags in the same entry. NonVerb needs at
// least one listed class and no verb tag. Noun tags such as {m} are not in the set, so a plain
// noun comes out Untagged. Tags are split at runs of ";", "," and blanks, so "{adj; adv}" yields
// two words. An unclosed "{" ends the scan.
WordClass ClassOf(QStringView germanSubEntry) {
    static const QSet<QString> kNonVerbClasses = {
        QStringLiteral("adj"),  QStringLiteral("adv"),    QStringLiteral("prp"),
        QStringLiteral("conj"), QStringLiteral("interj"), QStringLiteral("num"),
        QStringLiteral("art"),  QStringLiteral("pron"),   QStringLiteral("ppron"),
    };
    bool nonVerb = false;
    qsizetype from = 0;
    while ((from = germanSubEntry.indexOf(QLatin1Char('{'), from)) >= 0) {
        const qsizetype to = germanSubEntry.indexOf(QLatin1Char('}'), from);
        if (to < 0)
            break;
        const QStringView tag = germanSubEntry.sliced(from + 1, to - from - 1);
        static const QRegularExpression kSeparators(QStringLiteral("[;, ]+"));
        for (const QString& word : tag.toString().split(kSeparators, Qt::SkipEmptyParts)) {
            if (word == QLatin1String("v") || word == QLatin1String("vi") ||
                word == QLatin1String("vt") || word == QLatin1String("vr"))
                return WordClass::Verb;
            nonVerb = nonVerb || kNonVerbClasses.contains(word);
        }
        from = to + 1;
    }
    return nonVerb ? WordClass::NonVerb : WordClass::Untagged;
}

// For an Untagged entry, all_of over an empty English list is true.
bool IsGermanVerb(WordClass germanClass, const std::vector<LabelledWord>& english) {
    return germanClass == WordClass::Verb ||
           (germanClass == WordClass::Untagged &&
            std::all_of(
                english.begin(), english.end(),
                [](const LabelledWord& word) {
                    return word.word.startsWith(QLatin1String("to "));
                }));
}

bool AreEnglishVerbs(WordClass germanClass, const std::vector<LabelledWord>& german) {
    return germanClass == WordClass::Verb ||
           (germanClass == WordClass::Untagged && LooksLikeGermanVerb(german));
}

bool IsNoun(QStringView germanSubEntry) {
    return germanSubEntry.contains(u"{m}") || germanSubEntry.contains(u"{f}") ||
           germanSubEntry.contains(u"{n}");
}

bool IsPersonalPronoun(QStringView germanSubEntry) {
    return germanSubEntry.contains(u"{ppron}");
}

// "essen" passes; "Kaufen" (upper case) and "langsam" (no final "n") fail. An empty word fails
// before front() is read.
bool LooksLikeInfinitive(QStringView word) {
    return !word.isEmpty() && word.front().isLower() && word.endsWith(QLatin1Char('n'));
}

// Skips the first sub-entry, which is the positive form. The list must hold at least one element,
// since begin() + 1 is taken unchecked.
bool ComparesFirst(const QList<QStringView>& germanSubEntries) {
    return std::any_of(germanSubEntries.begin() + 1, germanSubEntries.end(), IsSuperlative);
}

} // namespace tarvesk::import::detail
