#include "OutsideText.h"

#include <QStringDecoder>

namespace tarvesk {

namespace {

// The first line with anything but blanks in it; the whole text when it has no line break.
QByteArray FirstLine(const QByteArray& bytes) {
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
            ++end;
        const QByteArray line = bytes.mid(start, end - start);
        if (!line.trimmed().isEmpty())
            return line;
        start = end + 1;
    }
    return {};
}

bool IsBlank(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Control and format characters (a soft hyphen, a direction mark) are nothing a dictionary
// holds; a tab parts words like a blank.
bool IsDropped(QChar c) {
    if (c == u'\t')
        return false;
    const auto category = c.category();
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

QString Cut(const QString& text) {
    if (text.size() <= kOutsideTextMax)
        return text;
    // The blank right after the limit ends a whole word too.
    const qsizetype blank = text.lastIndexOf(u' ', kOutsideTextMax);
    if (blank > 0)
        return text.left(blank);
    qsizetype end = kOutsideTextMax;
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

bool HasGermanLetter(const QString& text) {
    for (const QChar c : text)
        if (QStringView(u"äöüßÄÖÜẞ").contains(c))
            return true;
    return false;
}

bool HasHeadword(TSQLAbfrage& dictionary, TLanguage language, const QString& text) {
    TWordPairList found;
    // The translations of a headword; one row says enough.
    if (language == TLanguage::English)
        dictionary.GetGerman(text, found, false, 1);
    else
        dictionary.GetEnglish(text, found, false, 1);
    return !found.empty();
}

} // namespace

TOutsideText CleanOutsideText(const QByteArray& utf8) {
    const QByteArray line = FirstLine(utf8);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(line);
    if (decoder.hasError() || decoded.contains(QChar::ReplacementCharacter))
        return TOutsideRefusal::NotUtf8;
    QString text;
    text.reserve(decoded.size());
    bool blank = false;
    for (const QChar c : decoded) {
        if (IsDropped(c))
            continue;
        if (IsBlank(c)) {
            blank = !text.isEmpty();
            continue;
        }
        if (blank)
            text += u' ';
        blank = false;
        text += c;
    }
    if (text.isEmpty())
        return TOutsideRefusal::Empty;
    return Cut(text);
}

QString RefusalText(TOutsideRefusal refusal, bool clipboard) {
    switch (refusal) {
    case TOutsideRefusal::Empty:
        return clipboard ? QStringLiteral("Zwischenablage leer") : QStringLiteral("Keine Auswahl");
    case TOutsideRefusal::NotUtf8:
        return QStringLiteral("Kein lesbarer Text");
    }
    return {};
}

TLookupField ChooseOutsideField(const QString& text, TOutsideLanguage language,
                                TSQLAbfrage* Abfrage) {
    if (language == TOutsideLanguage::English)
        return TLookupField::English;
    if (language == TOutsideLanguage::German || HasGermanLetter(text))
        return TLookupField::German;
    if (Abfrage) {
        try {
            if (HasHeadword(*Abfrage, TLanguage::German, text) &&
                !HasHeadword(*Abfrage, TLanguage::English, text))
                return TLookupField::German;
        } catch (const Exception&) {
            // The lookup that follows meets the same failure and shows it.
        }
    }
    return TLookupField::English;
}

} // namespace tarvesk
