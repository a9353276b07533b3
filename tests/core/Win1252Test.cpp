/*
 * Checks the single-byte Windows-1252 conversion. All 256 bytes decode to 256 characters and
 * encode back unchanged, and German and typographic characters map both ways. A character without
 * a byte makes encoding return no value. The search for the first such character gives its index,
 * or -1 when there is none.
 */
#include "core/Win1252.h"

#include <gtest/gtest.h>

using namespace tarvesk;

TEST(Win1252, EveryByteSurvivesTheRoundTrip) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = DecodeWin1252(all);
    ASSERT_EQ(text.size(), 256);
    const auto back = EncodeWin1252(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Win1252, GermanAndTypographicCharacters) {
    const auto bytes = EncodeWin1252(QString::fromUtf8("Größe ändern €„“–"));
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, QByteArray("Gr\xF6\xDF"
                                 "e \xE4ndern \x80\x84\x93\x96"));
    EXPECT_EQ(DecodeWin1252(*bytes), QString::fromUtf8("Größe ändern €„“–"));
}

TEST(Win1252, RefusesWhatItCannotHold) {
    EXPECT_FALSE(EncodeWin1252(QString::fromUtf8("Kennw\u0151rt")).has_value());
    EXPECT_FALSE(EncodeWin1252(QString::fromUtf8("\u03b1")).has_value());
    EXPECT_FALSE(EncodeWin1252(QString(QChar(0x0080))).has_value()); // C1 whose byte is €
    EXPECT_EQ(FirstNonWin1252(QString::fromUtf8("ab\u03b1c")), 2);
    EXPECT_EQ(FirstNonWin1252(QString::fromUtf8("Kennwört")), -1);
}
