/*
 * Checks, by tables of input and expected output, three functions that cut a Ding phrase down to
 * the word a user would look up on a given language side: BareVerb drops object words,
 * WithoutPronoun drops leading pronouns of a short verb form, and WithoutArticle drops an article
 * before a single noun. Each failing row names its input through the streamed message.
 */
#include "tools/DingForms.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <tuple>
#include <utility>
#include <vector>

using namespace tarvesk::import;

namespace {

TEST(BareVerb, TakesAwayObjectWordsWhereverTheyStand) {
    // English drops sb., sth., one’s and oneself wherever they stand but keeps prepositions and
    // particles, so "look sth. up" gives "look up"; German drops jdm., etw., sich and a
    // preposition before such a word, so "sich an jdn./etw. erinnern" gives "erinnern" while "in
    // Ordnung" stays. Object words alone give an empty string.
    const std::tuple<Side, const char*, const char*> cases[] = {
        {Side::English, "know sth.", "know"},
        {Side::English, "tell sb. sth.", "tell"},
        {Side::English, "look sth. up", "look up"},
        {Side::English, "make up one’s mind", "make up mind"},
        {Side::English, "remember sb./sth.", "remember"},
        {Side::English, "pull oneself together", "pull together"},
        {Side::English, "take sb.'s place", "take place"},
        // English prepositions belong to the verb.
        {Side::English, "believe in sth.", "believe in"},
        {Side::English, "go", "go"},
        {Side::English, "sth.", ""},
        {Side::German, "etw. kaufen", "kaufen"},
        {Side::German, "jdm. etw. sagen", "sagen"},
        {Side::German, "sich an jdn./etw. erinnern", "erinnern"},
        {Side::German, "jdn./etw. mit jdm./einer Sache vergleichen", "vergleichen"},
        {Side::German, "mit jdm. bekannt sein", "bekannt sein"},
        {Side::German, "etw. in Ordnung bringen", "in Ordnung bringen"},
        {Side::German, "sich", ""},
    };
    // The texts go through fromUtf8 so that the curly apostrophe in "one’s" arrives as one
    // character beside the straight one in "sb.'s".
    for (const auto& [side, phrase, bare] : cases)
        EXPECT_EQ(BareVerb(QString::fromUtf8(phrase), side), QString::fromUtf8(bare)) << phrase;
}

TEST(WithoutPronoun, TakesAwayALeadingPronounOfAShortForm) {
    // Only a single or slash-joined pronoun before a short form goes; a capital letter, a closing
    // full stop, a comma clause, a word like "erst" that merely begins with a pronoun, a lone "I"
    // and the longer English phrases stay untouched.
    const std::tuple<Side, const char*, const char*> cases[] = {
        {Side::German, "ich/er/sie ging", "ging"},
        {Side::German, "er/sie kennt sich aus", "kennt sich aus"},
        {Side::German, "du kennst", "kennst"},
        {Side::German, "wir/sie gingen", "gingen"},
        {Side::English, "I/he/she went", "went"},
        {Side::English, "he/she has/had gone", "has/had gone"},
        // Sentences and words that only begin like a pronoun stay.
        {Side::German, "Ich gehe nach Hause.", "Ich gehe nach Hause."},
        {Side::German, "ich gehe nach Hause.", "ich gehe nach Hause."},
        {Side::German, "ich/er/sie ginge, wenn es ginge", "ich/er/sie ginge, wenn es ginge"},
        {Side::German, "erst recht", "erst recht"},
        {Side::English, "I", "I"},
        {Side::English, "it’s raining", "it’s raining"},
        {Side::English, "you know what I mean", "you know what I mean"},
    };
    for (const auto& [side, form, bare] : cases)
        EXPECT_EQ(WithoutPronoun(QString::fromUtf8(form), side), QString::fromUtf8(bare)) << form;
}

TEST(WithoutArticle, TakesAwayTheArticleBeforeOneWord) {
    // Genitive object words count as articles, so "jds. Alter" gives "Alter"; "Diener" shows that
    // a word beginning with an article's letters is no article.
    const std::tuple<Side, const char*, const char*> cases[] = {
        {Side::German, "die Polizei", "Polizei"},
        {Side::German, "jds. Alter", "Alter"},
        {Side::English, "the police", "police"},
        {Side::English, "sb.’s age", "age"},
        // More than one word, a name, or an article alone stays.
        {Side::German, "der Nahe Osten", "der Nahe Osten"},
        {Side::English, "The Hague", "The Hague"},
        {Side::English, "the", "the"},
        {Side::German, "Diener", "Diener"},
    };
    for (const auto& [side, phrase, noun] : cases) {
        EXPECT_EQ(WithoutArticle(QString::fromUtf8(phrase), side), QString::fromUtf8(noun))
            << phrase;
    }
}

} // namespace
