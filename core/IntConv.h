// The integer conversion of every number read from settings.ini or typed by the user.
#pragma once

#include <QString>
#include <cstdint>

namespace tarvesk {

// Leading blanks, an optional sign, then decimal digits or hexadecimal digits after "$", "x",
// "X", "0x" or "0X"; nothing may follow. Decimal values must fit 32 bits; hexadecimal values
// have at most eight digits and are taken as two's complement. Raises EConvertError.
std::int32_t StrToInt(const QString& text);

// Decimal text, "-" before a negative number.
QString IntToStr(std::int32_t value);

} // namespace tarvesk
