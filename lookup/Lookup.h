// The incremental lookups behind the three input fields of the main window: each key released
// in a field completes its word from the dictionary and shows what belongs to it.
#pragma once

#include "Memo.h"
#include "core/Errors.h"
#include "dictionary/TSQLAbfragen.h"
#include "gui/Dialogs.h"
#include "gui/Keys.h"

#include <QLineEdit>
#include <cstdint>

namespace tarvesk {

// The lookups' one length threshold.
inline constexpr int MinLength = 2;

// Every query fails with this when there is no dictionary object.
TARVESK_DECLARE_ERROR(ENoDictionary, Exception);

// The main window's controls that the lookups read and fill.
struct TLookupFields {
    QLineEdit& edtEng;
    TMemo& mmoEng;
    QLineEdit& edtDeu;
    TMemo& mmoDeu;
    QLineEdit& edtV1;
    QLineEdit& edtV2;
    QLineEdit& edtV3;
    QLineEdit& edtV4;
    // Where a failed query is told.
    IDialogs& Dialogs;
};

// Key-up handlers; Key is the Windows virtual-key code of the released key. Abfrage may be null.
void edtEngKeyUp(const TLookupFields& Fields, TSQLAbfrage* Abfrage, std::uint16_t Key,
                 TShiftState Shift);
// Shared by edtDeu, Edit1, edtV2, edtV3 and edtV4; works on edtDeu and mmoDeu whatever the key
// was released in.
void edtDeuKeyUp(const TLookupFields& Fields, TSQLAbfrage* Abfrage, std::uint16_t Key,
                 TShiftState Shift);
void edtV1KeyUp(const TLookupFields& Fields, TSQLAbfrage* Abfrage, std::uint16_t Key,
                TShiftState Shift);

// "Fehler bei Datenbankzugriff!", the message and the class name, on three lines.
void ShowLookupError(IDialogs& Dialogs, const Exception& Error);

} // namespace tarvesk
