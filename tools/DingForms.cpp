/*
 * Turns Ding's written phrases into the forms users type: a verb phrase without its placeholder
 * object words, a verb form without its leading pronouns, a two-word noun without its article.
 * Text is split on spaces into views of the input, so nothing is copied until the result is built.
 * Slashed alternatives such as "jdn./etw." count only when every alternative is on the list.
 * WithoutArticle and WithoutPronoun hand back the input unchanged when their pattern does not fit.
 */
#include "tools/DingForms.h"

#include <QRegularExpression>
#include <QStringTokenizer>
#include <QVarLengthArray>
#include <algorithm>
#include <span>

namespace tarvesk::import {

namespace {

// A linear, exact and case-sensitive search; the lists here hold at most 22 words.
template <std::size_t N> bool IsOneOf(QStringView word, const QStringView (&words)[N]) {
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

bool IsObjectPart(QStringView part, Side side) {
    static constexpr QStringView kGerman[] = {u"etw.", u"jdn.", u"jdm.", u"jds.", u"jd.", u"sich"};
    static constexpr QStringView kEnglish[] = {
        u"sth.",    u"sb.",       u"sb.'s",    u"sb.’s",   u"sth.'s",
        u"sth.’s",  u"one's",     u"one’s",    u"oneself", u"o.s.",
        u"someone", u"something", u"somebody", u"himself", u"herself",
    };
    return side == Side::German ? IsOneOf(part, kGerman) : IsOneOf(part, kEnglish);
}

// How many tokens from `at` on make one object word: "jdn./etw." and "sb./sth." are one,
// "einer Sache" and "jdm./einer Sache" are two.
qsizetype ObjectLength(std::span<const QStringView> tokens, std::size_t at, Side side) {
    // "Sache" after the token marks the German "einer Sache", and only then may "einer" or "eine"
    // pass as object parts.
    const bool thing = side == Side::German && at + 1 < tokens.size() && tokens[at + 1] == u"Sache";
    for (const QStringView part : QStringTokenizer(tokens[at], QLatin1Char('/'))) {
        const bool article = thing && (part == u"einer" || part == u"eine");
        if (!article && !IsObjectPart(part, side))
            return 0;
    }
    // "contains" also matches "einer", so "jdm./einer Sache" gives 2 and swallows "Sache", while
    // "etw. Sache" gives 1 and "Sache" stays a word.
    return thing && tokens[at].contains(u"eine") ? 2 : 1;
}

bool IsGermanPreposition(QStringView token) {
    static constexpr QStringView kPrepositions[] = {
        u"an",  u"auf", u"aus",   u"bei",   u"durch",    u"für",       u"gegen", u"hinter",
        u"in",  u"mit", u"nach",  u"neben", u"ohne",     u"über",      u"um",    u"unter",
        u"von", u"vor", u"wegen", u"zu",    u"zwischen", u"gegenüber",
    };
    return IsOneOf(token, kPrepositions);
}

// Every slashed part must be a pronoun of the side, so "ich/er/sie" passes.
bool IsPronounGroup(QStringView token, Side side) {
    static constexpr QStringView kGerman[] = {u"ich", u"du", u"er", u"sie", u"es", u"wir", u"ihr"};
    static constexpr QStringView kEnglish[] = {u"I", u"you", u"he", u"she", u"it", u"we", u"they"};
    for (const QStringView part : QStringTokenizer(token, QLatin1Char('/')))
        if (!(side == Side::German ? IsOneOf(part, kGerman) : IsOneOf(part, kEnglish)))
            return false;
    return true;
}

} // namespace

QString BareVerb(QStringView phrase, Side side) {
    QVarLengthArray<QStringView, 16> tokens;
    for (const QStringView token : QStringTokenizer(phrase, QLatin1Char(' '), Qt::SkipEmptyParts))
        tokens.push_back(token);
    const std::span<const QStringView> all(tokens.data(), static_cast<std::size_t>(tokens.size()));
    QString bare;
    bare.reserve(phrase.size());
    for (std::size_t i = 0; i < all.size();) {
        if (const qsizetype object = ObjectLength(all, i, side); object > 0) {
            i += static_cast<std::size_t>(object);
            continue;
        }
        // A preposition drops only with a following object: in "sich an etw. erinnern", "sich"
        // goes alone and "an etw." together, leaving "erinnern"; "an" before a plain word stays.
        if (side == Side::German && i + 1 < all.size() && IsGermanPreposition(all[i])) {
            if (const qsizetype object = ObjectLength(all, i + 1, side); object > 0) {
                i += 1 + static_cast<std::size_t>(object);
                continue;
            }
        }
        if (!bare.isEmpty())
            bare += QLatin1Char(' ');
        bare += all[i++];
    }
    // "to sth." leaves a bare "to", which counts as empty like a phrase of objects only.
    return bare == QLatin1String("to") ? QString() : bare;
}

QString WithoutArticle(QStringView phrase, Side side) {
    static constexpr QStringView kGerman[] = {u"der", u"die", u"das", u"jds."};
    static constexpr QStringView kEnglish[] = {u"the", u"sb.'s", u"sb.’s", u"one's", u"one’s"};
    const qsizetype blank = phrase.indexOf(QLatin1Char(' '));
    if (blank <= 0)
        return phrase.toString();
    const QStringView rest = phrase.sliced(blank + 1);
    const QStringView first = phrase.left(blank);
    // Only two words qualify: "die Polizei" gives "Polizei", while "die rote Karte" stays whole.
    if (rest.isEmpty() || rest.contains(QLatin1Char(' ')) ||
        !(side == Side::German ? IsOneOf(first, kGerman) : IsOneOf(first, kEnglish)))
        return phrase.toString();
    return rest.toString();
}

QString WithoutPronoun(QStringView form, Side side) {
    // A form is the pronoun and up to three words; more, or a sentence mark, is an example.
    constexpr qsizetype kLongestForm = 3;
    const qsizetype blank = form.indexOf(QLatin1Char(' '));
    if (blank <= 0 || !IsPronounGroup(form.left(blank), side))
        return form.toString();
    const QStringView rest = form.sliced(blank + 1).trimmed();
    static const QRegularExpression kSentenceMarks(QStringLiteral("[.!?,;:…\"“”„‚‘’«»]"));
    // kLongestForm counts blanks, so three words pass: "he goes to the shop" stays whole, as does
    // any rest with punctuation or quotes.
    if (rest.isEmpty() || rest.count(QLatin1Char(' ')) >= kLongestForm ||
        rest.contains(kSentenceMarks))
        return form.toString();
    return rest.toString();
}

} // namespace tarvesk::import
