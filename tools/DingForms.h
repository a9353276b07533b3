// The forms in which users type what Ding writes: a verb without its object words, a verb's
// form without its pronoun, a noun without its article.
#pragma once

#include <QString>
#include <QStringView>

namespace tarvesk::import {

enum class Side { German, English };

// A verb phrase as users type it: object and placeholder words ("sth.", "sb.'s", "oneself",
// "etw.", "jdn./etw.", "sich" …) taken away wherever they stand, and in German the
// preposition that governs one of them too ("sich an etw. erinnern" gives "erinnern"). An
// English "to" at the start is kept. Empty when nothing but such words is left.
QString BareVerb(QStringView phrase, Side side);

// A verb form without its leading personal pronoun or pronoun group ("ich/er/sie ging" gives
// "ging", "he/she goes" gives "goes"); the phrase itself when it does not start with one or
// what follows is no short form but a sentence.
QString WithoutPronoun(QStringView form, Side side);

// A noun as users type it: a leading article or possessive placeholder ("die Polizei",
// "the police", "jds. Alter", "sb.'s age") taken away when one word is left; else the phrase
// itself. Ding writes some nouns only so.
QString WithoutArticle(QStringView phrase, Side side);

} // namespace tarvesk::import
