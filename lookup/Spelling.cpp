#include "Spelling.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace tarvesk {

namespace {

struct Span {
    qsizetype at;
    qsizetype length;
    QString other;
};

// The umlaut for a written-out pair, in the letter case of its first letter; and back.
QString Umlaut(QChar first, QChar second) {
    const QChar a = first.toLower();
    const QChar b = second.toLower();
    const bool upper = first.isUpper();
    if (b == u'e') {
        if (a == u'a')
            return upper ? QStringLiteral("Ä") : QStringLiteral("ä");
        if (a == u'o')
            return upper ? QStringLiteral("Ö") : QStringLiteral("ö");
        if (a == u'u')
            return upper ? QStringLiteral("Ü") : QStringLiteral("ü");
    }
    if (a == u's' && b == u's')
        return QStringLiteral("ß");
    return QString();
}

QString WrittenOut(QChar c) {
    switch (c.unicode()) {
    case u'ä':
        return QStringLiteral("ae");
    case u'ö':
        return QStringLiteral("oe");
    case u'ü':
        return QStringLiteral("ue");
    case u'Ä':
        return QStringLiteral("Ae");
    case u'Ö':
        return QStringLiteral("Oe");
    case u'Ü':
        return QStringLiteral("Ue");
    case u'ß':
        return QStringLiteral("ss");
    default:
        return QString();
    }
}

constexpr int kMaxSpans = 4;

} // namespace

QStringList UmlautSpellings(const QString& text) {
    std::vector<Span> spans;
    for (qsizetype i = 0; i < text.size() && spans.size() < kMaxSpans;) {
        if (i + 1 < text.size()) {
            const QString umlaut = Umlaut(text[i], text[i + 1]);
            if (!umlaut.isEmpty()) {
                spans.push_back({i, 2, umlaut});
                i += 2;
                continue;
            }
        }
        const QString out = WrittenOut(text[i]);
        if (!out.isEmpty())
            spans.push_back({i, 1, out});
        ++i;
    }
    std::vector<unsigned> masks;
    for (unsigned mask = 0; mask < (1u << spans.size()); ++mask)
        masks.push_back(mask);
    std::stable_sort(masks.begin(), masks.end(),
                     [](unsigned a, unsigned b) { return std::popcount(a) < std::popcount(b); });
    QStringList spellings;
    for (const unsigned mask : masks) {
        QString spelling;
        qsizetype from = 0;
        for (std::size_t k = 0; k < spans.size(); ++k) {
            if (!(mask & (1u << k)))
                continue;
            spelling += QStringView(text).mid(from, spans[k].at - from);
            spelling += spans[k].other;
            from = spans[k].at + spans[k].length;
        }
        spelling += QStringView(text).mid(from);
        spellings << spelling;
    }
    return spellings;
}

QStringList OneEditAway(const QString& word, const QString& alphabet) {
    QStringList edits;
    const qsizetype n = word.size();
    edits.reserve(n + (n + 1) * alphabet.size() + n * alphabet.size() + n);
    for (qsizetype i = 0; i < n; ++i)
        edits << QString(word).remove(i, 1);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (word[i] == word[i + 1])
            continue;
        QString swapped = word;
        std::swap(swapped[i], swapped[i + 1]);
        edits << swapped;
    }
    for (qsizetype i = 0; i <= n; ++i)
        for (const QChar c : alphabet)
            edits << QString(word).insert(i, c);
    for (qsizetype i = 0; i < n; ++i) {
        for (const QChar c : alphabet) {
            if (c == word[i])
                continue;
            QString replaced = word;
            replaced[i] = c;
            edits << replaced;
        }
    }
    return edits;
}

} // namespace tarvesk
