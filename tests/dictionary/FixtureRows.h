// The rows of the small Access fixtures in tests/data, in their stored order; a null QString is
// a NULL. The tests load them into SQLite files and MySQL databases of their own.
#pragma once

#include <QString>
#include <array>
#include <vector>

namespace tarvesk::testing {

struct FixturePair {
    QString lookup;
    QString translation;
};

inline QString LongMemo() {
    return QStringLiteral("lang; ").repeated(50);
}

inline const std::vector<FixturePair>& FixtureEnDe() {
    static const std::vector<FixturePair> rows{
        {"house", "Haus"},
        {"house", QStringLiteral("Gebäude;Bau;")},
        {"house", "Hausen"},
        {"household", "Haushalt"},
        {"housing", QStringLiteral("Wohnung; Gehäuse")},
        {"Hour", "Stunde"},
        {"hour", "Uhrzeit"},
        {"houseboat", "Hausboot"},
        {"apple", QStringLiteral("Apfel; Äpfel")},
        {"go", "gehen"},
        {"to", "zu"},
        {"100%", "hundertprozentig"},
        {"snake_case", "Schlangenschreibweise"},
        {"snakeXcase", QString()},
        {"don't", "nicht tun"},
        {"O'Brien's", "O'Briens"},
        {"nullword", QString()},
        {QStringLiteral(""), "leer"},
        {"street", QStringLiteral("Straße")},
        {"Zebra", "Zebra"},
        {"long", LongMemo()},
    };
    return rows;
}

inline const std::vector<FixturePair>& FixtureDeEn() {
    static const std::vector<FixturePair> rows{
        {"Haus", "house"},
        {"Haus", "home; building"},
        {"Haushalt", "household"},
        {"Hausboot", "houseboat"},
        {QStringLiteral("Ärger"), "trouble; anger"},
        {QStringLiteral("ärgern"), "to annoy"},
        {QStringLiteral("Straße"), "street; road"},
        {QStringLiteral("Übung"), "exercise; practice;"},
        {"gehen", "to go; to walk"},
        {"Apfel", "apple"},
        {"Zebra", "zebra"},
        {"Nullwort", QString()},
        {QStringLiteral("Maß"), "measure"},
        {"Masse", "mass"},
    };
    return rows;
}

inline const std::vector<std::array<QString, 4>>& FixtureIrrVerbs() {
    static const std::vector<std::array<QString, 4>> rows{
        {"go", "went", "gone", "gehen"},
        {"be", "was; were", "been", "sein"},
        {"begin", "began", "begun", "beginnen; anfangen"},
        {"bet", "bet", "bet", "wetten"},
        {"do", "did", "done", "tun; machen"},
        {"get", "got", "got; gotten", "bekommen"},
        {"give", "gave", "given", "geben"},
        {"lie", "lay", "lain", "liegen"},
        {"lie", "lied", "lied", QStringLiteral("lügen")},
        {"arise", "arose", "arisen", "entstehen"},
        {"nulverb", "x", QString(), QString()},
    };
    return rows;
}

// The ranks of a dictionary that says how common its headwords are: language, word, score. One
// word per letter case: MySQL's key on (LANG, WORD) ignores letter case.
struct FixtureRank {
    const char* lang;
    QString word;
    int score;
};

inline const std::vector<FixtureRank>& FixtureRanks() {
    static const std::vector<FixtureRank> rows{
        {"en", "house", 900},
        {"en", "hour", 800},
        {"en", "household", 300},
        {"en", "housing", 200},
        {"en", "houseboat", 10},
        {"en", "100%", 5},
        {"en", "snake_case", 5},
        {"en", "snakeXcase", 6},
        {"de", "Haus", 900},
        {"de", "Masse", 100},
        {"de", QStringLiteral("Maße"), 200},
        {"de", QStringLiteral("Ärger"), 40},
        {"de", QStringLiteral("ärgern"), 60},
    };
    return rows;
}

} // namespace tarvesk::testing
