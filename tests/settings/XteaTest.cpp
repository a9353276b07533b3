/*
 * Checks the XTEA helpers by their results: block enciphering and deciphering, how keys are cut or
 * filled, lengths in whole blocks, and zero padding on the way back. EncryptText and DecryptText
 * are tested on fixed bytes, on each other's output, and against the block functions run by hand.
 */
#include "settings/xtea.h"

#include <gtest/gtest.h>

namespace tarvesk {
namespace {

QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);
}

TEST(Xtea, WorkedExamplesWithTheEmptyKey) {
    TBlock block{};
    EncipherBlock(block, KeyBlockOf({}));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block.data()), 8), Hex("aa2296e56c61f345"));
    DecipherBlock(block, KeyBlockOf({}));
    EXPECT_EQ(block, TBlock{});

    EXPECT_EQ(EncryptText("abc", {}), Hex("32d731d984f9f984"));
    // Decryption returns whole blocks, so three bytes in come back as eight, and the last five are
    // zero.
    EXPECT_EQ(DecryptText(Hex("32d731d984f9f984"), {}), Hex("6162630000000000"));

    EXPECT_EQ(EncryptText("abcdefghi", {}), Hex("ca8bd71b3658c199408e32acc4936397"));
    // The second block was enciphered from "i" and seven zero bytes.
    EXPECT_EQ(EncryptText("abcdefghi", {}).mid(8), EncryptText("i", {}));
}

TEST(Xtea, ResultLengthIsRoundedUpToWholeBlocks) {
    const struct {
        qsizetype in, out;
    } cases[] = {{0, 0}, {1, 8}, {7, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 24}};
    for (const auto& c : cases) {
        const QByteArray data(c.in, 'x');
        EXPECT_EQ(EncryptText(data, "key").size(), c.out) << c.in;
        EXPECT_EQ(DecryptText(data, "key").size(), c.out) << c.in;
    }
}

TEST(Xtea, OnlyTheFirstSixteenKeyBytesCountAndShortKeysAreZeroFilled) {
    const QByteArray data = "password";
    EXPECT_EQ(EncryptText(data, "0123456789abcdefXYZ"), EncryptText(data, "0123456789abcdef"));
    EXPECT_EQ(EncryptText(data, QByteArray("short\0\0\0", 8)), EncryptText(data, "short"));
    EXPECT_EQ(EncryptText(data, QByteArray(16, '\0')), EncryptText(data, {}));
    EXPECT_NE(EncryptText(data, "0123456789abcdeF"), EncryptText(data, "0123456789abcdef"));
}

TEST(Xtea, BlocksAreEncipheredEachOnTheirOwn) {
    const QByteArray twice = EncryptText("sameblk!sameblk!", "k");
    // The two equal eight-byte halves encipher to equal halves, so no block depends on the one
    // before it.
    EXPECT_EQ(twice.left(8), twice.mid(8));
}

TEST(Xtea, DecryptingGivesTheInputFollowedByZeroBytes) {
    const QByteArray key = "the installation's key";
    for (const QByteArray& data :
         {QByteArray("p"), QByteArray("exactly8"), QByteArray("\x00\xff\x80 binary\x01", 12),
          QByteArray(33, 'z')}) {
        QByteArray expected = data;
        // This pads with zero bytes up to the next multiple of eight: 12 bytes gain 4 and 33 gain
        // 7, while the outer % 8 makes an input of 8 gain none.
        expected.append(QByteArray((8 - data.size() % 8) % 8, '\0'));
        EXPECT_EQ(DecryptText(EncryptText(data, key), key), expected);
    }
}

TEST(Xtea, AShortLastBlockIsZeroFilledBeforeDeciphering) {
    // The first eight bytes are the first block of the nine-byte example above, and the three
    // after them are the start of a block that DecryptText must zero-fill.
    const QByteArray cipher = Hex("ca8bd71b3658c199408e32");
    const QByteArray plain = DecryptText(cipher, {});
    ASSERT_EQ(plain.size(), 16);
    EXPECT_EQ(plain.left(8), "abcdefgh");
    TBlock last{0x40, 0x8e, 0x32, 0, 0, 0, 0, 0};
    DecipherBlock(last, KeyBlockOf({}));
    EXPECT_EQ(plain.mid(8), QByteArray(reinterpret_cast<const char*>(last.data()), 8));
}

} // namespace
} // namespace tarvesk
