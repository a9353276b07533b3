/*
 * Checks the conversion from text to integer against two tables. Each accepted text must give its
 * value. Each rejected text must raise the conversion error, with that class name and a German
 * message that quotes the text. The integer-to-text direction is checked at zero, at a negative
 * value and at both ends of the 32-bit range.
 */
#include "core/IntConv.h"
#include "core/Errors.h"

#include <gtest/gtest.h>

using namespace tarvesk;

namespace {

struct Good {
    const char* text;
    std::int32_t value;
};

class StrToIntAccepts : public ::testing::TestWithParam<Good> {};

TEST_P(StrToIntAccepts, Value) {
    EXPECT_EQ(StrToInt(QString::fromUtf8(GetParam().text)), GetParam().value) << GetParam().text;
}

// Hex digits give a 32-bit pattern read as signed, so $FFFFFFFF is -1 and 0x80000000 is INT32_MIN.
// A minus before the prefix negates, so -$10 is -16. Leading spaces are skipped, and leading zeros
// don't count toward the length.
INSTANTIATE_TEST_SUITE_P(
    Table, StrToIntAccepts,
    ::testing::Values(Good{"0", 0}, Good{"7", 7}, Good{"   7", 7}, Good{"+7", 7}, Good{"-5", -5},
                      Good{"007", 7}, Good{"2147483647", INT32_MAX}, Good{"-2147483648", INT32_MIN},
                      Good{"$10", 16}, Good{"x10", 16}, Good{"X1f", 31}, Good{"0x1F", 31},
                      Good{"0X1f", 31}, Good{"-$10", -16}, Good{"$FFFFFFFF", -1},
                      Good{"0x80000000", INT32_MIN}, Good{"$7FFFFFFF", INT32_MAX}, Good{"-0x1", -1},
                      Good{"  -$a", -10}, Good{"000000000000012", 12}, Good{"$00000001", 1}));

class StrToIntRejects : public ::testing::TestWithParam<const char*> {};

TEST_P(StrToIntRejects, WithMessage) {
    const QString text = QString::fromUtf8(GetParam());
    try {
        StrToInt(text);
        // FAIL comes after the call, so a text that converts is reported together with that text.
        FAIL() << "accepted " << GetParam();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.ClassName(), QStringLiteral("EConvertError"));
        EXPECT_EQ(e.Message(), QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text));
    }
}

// Only spaces may lead, so a tab, a trailing space, a full-width digit or an exponent fails.
// Decimal text fails one past either end of the range. Hex fails beyond eight digits or with a
// sign after the prefix.
INSTANTIATE_TEST_SUITE_P(Table, StrToIntRejects,
                         ::testing::Values("", " ", "-", "+", "abc", "7 ", "7a", "1.5", "--1",
                                           "+-1", "2147483648", "-2147483649",
                                           "99999999999999999999", "$", "0x", "x", "$G",
                                           "$100000000", "0x123456789", "\t7", "$-1", "0x 1", "１",
                                           "1e3"));

TEST(IntToStr, DecimalWithMinus) {
    EXPECT_EQ(IntToStr(0), QStringLiteral("0"));
    EXPECT_EQ(IntToStr(-5), QStringLiteral("-5"));
    EXPECT_EQ(IntToStr(INT32_MIN), QStringLiteral("-2147483648"));
    EXPECT_EQ(IntToStr(INT32_MAX), QStringLiteral("2147483647"));
}

} // namespace
