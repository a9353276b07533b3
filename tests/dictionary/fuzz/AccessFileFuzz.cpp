// Opens a mutated Access file and queries it: the only outcomes allowed are results and errors.
#include "core/Errors.h"
#include "dictionary/TSQLAbfragen.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tarvesk;
    // The ACE reader takes Jet 3, Jet 4 and Access 2007+ files alike.
    static const QString file = QDir::temp().filePath(
        QStringLiteral("tarvesk-fuzz-%1.accdb").arg(QCoreApplication::applicationPid()));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        out.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    testing::ScriptedDialogs dialogs; // a password prompt is cancelled
    try {
        auto abfrage = TSQLAbfrage::CreateAccess("", file, dialogs);
        TWordPairList pairs;
        TIrrVerbList verbs;
        abfrage->GetEnglish("ho", pairs, true);
        abfrage->GetGerman("house", pairs, false);
        abfrage->GetGerman(QStringLiteral("Ä%e_"), pairs, true);
        abfrage->GetEnglish("%", pairs, false);
        abfrage->GetIrrVerbs("g", verbs, true);
        abfrage->GetIrrVerbs("go", verbs, false);
    } catch (const Exception&) {
        // A clear error is a fine outcome for a damaged file.
    }
    QFile::remove(file);
    return 0;
}
