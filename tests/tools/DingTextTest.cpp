#include "tools/DingText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <tuple>
#include <utility>
#include <vector>

using namespace tarvesk::import;

namespace {

TEST(FindInvalidUtf8, FindsTheFirstBadSequence) {
    const std::tuple<QByteArray, qsizetype, unsigned char> cases[] = {
        {"Ärger € 𝄞 ok", -1, 0},
        {"ab\x80", 2, 0x80},           // continuation byte alone
        {"a\xC3", 1, 0xC3},            // cut short at the end
        {"a\xC0\x80", 1, 0xC0},        // overlong
        {"\xE0\x80\x80", 0, 0xE0},     // overlong three-byte form
        {"x\xED\xA0\x80", 1, 0xED},    // surrogate
        {"\xF4\x90\x80\x80", 0, 0xF4}, // beyond U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0xF5},
        {"Gr\xFC\xDF"
         "e",
         2, 0xFC}, // Latin-1
    };
    for (const auto& [bytes, offset, byte] : cases) {
        const Utf8Error error = FindInvalidUtf8(bytes);
        EXPECT_EQ(error.offset, offset) << bytes.toHex().constData();
        // Valid text has no bad byte to name.
        if (offset < 0)
            continue;
        EXPECT_EQ(error.byte, byte) << bytes.toHex().constData();
    }
}

TEST(SubEntryWords, DropsAnnotationsAndSplitsSynonyms) {
    const std::pair<const char*, QStringList> cases[] = {
        {"Abholung {f}; Abholen {n} (von jdm./etw.)", {"Abholung", "Abholen"}},
        // A ";" inside an annotation does not split.
        {"to go {went; gone} [coll.]", {"to go"}},
        {"Eel (on a (daily) menu) [cook.]; eels", {"Eel", "eels"}},
        {"  a   b ;; c ", {"a b", "c"}},
        {"(nur eine Anmerkung) {f}", {}},
        // Abbreviations between slashes, also with ";" or "/" inside.
        {"Nordosten {m} /NO/", {"Nordosten"}},
        {"per Adresse /p. A.; p. Adr./; bei", {"per Adresse", "bei"}},
        {"kilometres per hour /km/h/", {"kilometres per hour"}},
        {"smiley /:-)/ [comp.]", {"smiley"}},
        // Slashes that are text.
        {"jdn./etw. ansehen", {"jdn./etw. ansehen"}},
        {"hinaustragen / hinuntertragen", {"hinaustragen / hinuntertragen"}},
        // Search keys in angle brackets, nested too; comparisons stay.
        {"weel [archaic] <weely>", {"weel"}},
        {"name-dropping <name-drop> <name--dropping <namedrop>>", {"name-dropping"}},
        {"plastic sheeting (thickness > 0.25 mm)", {"plastic sheeting"}},
        {"Stärke < 0,25 mm", {"Stärke < 0,25 mm"}},
        // A bracket without its partner is text.
        {"öffnende runde Klammer / ( /", {"öffnende runde Klammer / ( /"}},
        {"geburtenstarke Jahrgänge (der Nachkriegszeit",
         {"geburtenstarke Jahrgänge (der Nachkriegszeit"}},
        {"to forgive sb. {forgave; forgiven}, to pardon sb.", {"to forgive sb., to pardon sb."}},
    };
    for (const auto& [entry, words] : cases)
        EXPECT_EQ(SubEntryWords(QString::fromUtf8(entry)), words) << entry;
}

TEST(LabelledSubEntryWords, CountsTheLabelsAndNotesBesideEachWord) {
    const struct {
        const char* entry;
        std::vector<int> labels;
        std::vector<int> notes;
    } cases[] = {
        {"Ruinenhügel {m} [archaeol.]", {1}, {0}},
        // A label after the word's tags, and regional labels that mark only a spelling.
        {"etw. anschaffen; ankaufen {vt} [econ.] [fin.]", {0, 2}, {0, 0}},
        {"colour [Br.]; color [Am.]", {0, 0}, {0, 0}},
        {"Armut {f} [soc.]; Not [selten] {f}; Elend", {1, 1, 0}, {0, 0, 0}},
        // Labels inside other brackets are part of those.
        {"Zeit {f} (nur [veraltet] so)", {0}, {1}},
        {"now (on top of it); then", {0, 0}, {1, 0}},
    };
    for (const auto& c : cases) {
        std::vector<int> labels, notes;
        for (const LabelledWord& word : LabelledSubEntryWords(QString::fromUtf8(c.entry))) {
            labels.push_back(word.labels);
            notes.push_back(word.notes);
        }
        EXPECT_EQ(labels, c.labels) << c.entry;
        EXPECT_EQ(notes, c.notes) << c.entry;
    }
}

} // namespace
