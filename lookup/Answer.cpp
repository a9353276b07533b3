/*
 * Turns a lookup's shown result into the parts a screen reader says, each tagged English or
 * German. It also builds the messages for misses, overlong input and database errors. AnswerParts
 * picks the case (error, dropped characters, miss, verb forms or plain entries), and AnswerText
 * joins the parts' texts.
 */
#include "Answer.h"

#include "Lookup.h"

namespace tarvesk {

namespace {

// The lines an answer reads, as the memo shows them from its top; more would keep the user
// waiting for the next word.
constexpr qsizetype kSpokenLines = 3;

// Each entry is split at its line breaks, blank lines are skipped, and collecting stops at
// kSpokenLines. For example, entries {"a\n\n b", "c\nd"} give a, b, c.
QStringList FirstLines(const QStringList& entries) {
    QStringList lines;
    for (const QString& entry : entries) {
        for (const QString& line : entry.split(u'\n')) {
            if (const QString shown = line.trimmed(); !shown.isEmpty())
                lines << shown;
            if (lines.size() == kSpokenLines)
                return lines;
        }
    }
    return lines;
}

} // namespace

QString NoEntryLine(const QString& Text, bool Similar) {
    // The word is set between German quotation marks. With Similar, the line ends as a heading for
    // the suggestions that follow it.
    QString line = QStringLiteral("Kein Eintrag für „") + Text + QStringLiteral("“");
    if (Similar)
        line += QStringLiteral(". Ähnliche Wörter:");
    return line;
}

QStringList MissEntries(const QString& Word) {
    return {NoEntryLine(Word, false)};
}

QString DroppedLine(qsizetype Dropped) {
    return QStringLiteral("Zu langer Text: das Feld nimmt höchstens %1 Zeichen, die übrigen %2 "
                          "wurden weggelassen.")
        .arg(MaxFieldLength)
        .arg(Dropped);
}

std::vector<TAnswerPart> AnswerParts(TLookupField Field, const QString& Word,
                                     const TLookupShown& Shown) {
    constexpr auto En = TLanguage::English;
    constexpr auto De = TLanguage::German;
    if (Word.isEmpty() || Shown.Error)
        return {};
    // The verb row has no memo to show it in: said before its answer.
    if (Shown.Dropped > 0 && Field == TLookupField::Verb) {
        TLookupShown rest = Shown;
        rest.Dropped = 0;
        std::vector<TAnswerPart> parts{{De, DroppedLine(Shown.Dropped)}};
        // The recursive call sees Dropped at zero, so it goes only one level deep and the notice
        // about dropped characters is said first.
        for (TAnswerPart& part : AnswerParts(Field, Word, rest))
            parts.push_back(std::move(part));
        return parts;
    }
    if (Shown.Miss) {
        // One or two letters are the start of a word more often than a word looked for: their
        // miss is shown, not said.
        if (Word.trimmed().size() <= MinLength)
            return {};
        // When Results holds a string list, those lines are the heading and the suggestions;
        // otherwise only the no-entry line is said.
        const auto* entries = std::get_if<QStringList>(&Shown.Results);
        QStringList lines = entries ? *entries : MissEntries(Word);
        const QString first = lines.takeFirst();
        // The first line heads the rest. For example, {"Kein Eintrag für „hous“. Ähnliche
        // Wörter:", "house", "housing"} is said as that heading, a space, then "house, housing".
        return {{De, lines.isEmpty() ? first : first + u' ' + lines.join(QStringLiteral(", "))}};
    }
    if (Field == TLookupField::Verb) {
        const auto& forms = std::get<TVerbForms>(Shown.Results);
        QStringList said{Word.trimmed()};
        // Blank past forms are left out, so go, went, gone gives "go, went, gone". A German
        // meaning, where there is one, follows as its own part.
        for (const QString& form : {forms.SimplePast, forms.PastParticiple})
            if (!form.trimmed().isEmpty())
                said << form.trimmed();
        std::vector<TAnswerPart> parts{{En, said.join(QStringLiteral(", "))}};
        if (const QString german = forms.German.trimmed(); !german.isEmpty())
            parts.push_back({De, german});
        return parts;
    }
    const QStringList said = FirstLines(std::get<QStringList>(Shown.Results));
    if (said.isEmpty())
        return {};
    const bool english = Field == TLookupField::English;
    // The word comes first in the field's language, then the translations in the other. AnswerText
    // joins them as, for example, "house: Haus; Gebäude".
    return {{english ? En : De, Word.trimmed()},
            {english ? De : En, said.join(QStringLiteral("; "))}};
}

QString AnswerText(const std::vector<TAnswerPart>& Parts) {
    QStringList texts;
    for (const TAnswerPart& part : Parts)
        texts << part.Text;
    return texts.join(QStringLiteral(": "));
}

QString AnswerText(TLookupField Field, const QString& Word, const TLookupShown& Shown) {
    return AnswerText(AnswerParts(Field, Word, Shown));
}

QString LookupErrorText(const TLookupError& Error) {
    // The message and the class name each stand on a line of their own below the heading.
    return QStringLiteral("Fehler bei Datenbankzugriff!\n") + Error.Message + u'\n' +
           Error.ClassName;
}

} // namespace tarvesk
