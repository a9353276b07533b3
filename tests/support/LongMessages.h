// The longest texts the program's boxes show: the start-up's message with a path and what to
// install, and an error of a database server, which can run to many lines.
#pragma once

#include <QString>

namespace tarvesk::testing {

inline QString LongestStartupMessage() {
    return QStringLiteral("Datenbank nicht gefunden: /usr/share/tarvesk/dictionary.sqlite. Das "
                          "Wörterbuch des Systems wird aus der Wortliste des Pakets trans-de-en "
                          "gebaut; installieren Sie es (apt-get install --reinstall trans-de-en). "
                          "Anwendung wird geschloßen");
}

// Taller than a laptop's screen at 200%, even in lines as wide as the screen.
inline QString ServerErrorOfManyLines() {
    QString error;
    for (int i = 0; i < 12; ++i)
        error += QStringLiteral("Fehler bei Datenbankzugriff: You have an error in your SQL "
                                "syntax near 'SELECT * FROM en-de WHERE Wort LIKE' %1. ")
                     .arg(i);
    return error;
}

} // namespace tarvesk::testing
