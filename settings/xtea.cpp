/*
 * Enciphers and deciphers 8-byte blocks over two little-endian words and a 16-byte key in 32
 * cycles, and applies that block by block to whole byte strings. TransformText zero-fills the last
 * partial block, so output length is always a multiple of 8 and deciphered text keeps those
 * trailing zero bytes. DecipherBlock undoes EncipherBlock by running its steps backwards from the
 * final sum.
 */
#include "xtea.h"

#include <algorithm>

namespace tarvesk {

namespace {

constexpr std::uint32_t kDelta = 0x9E3779B9u;
constexpr int kCycles = 32;
constexpr std::uint32_t kDecipherStart = kDelta * kCycles; // 0xC6EF3720, modulo 2^32

// Byte 0 is the lowest byte, and PutWord writes it back the same way, so blocks read alike on any
// platform.
std::uint32_t Word(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

void PutWord(std::uint8_t* p, std::uint32_t w) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(w >> (8 * i));
}

// Not XTEA's mixing: the key word is added to the sum of the shift term and (x xor s), which is
// what the stored passwords of existing installations were enciphered with.
std::uint32_t Mix(std::uint32_t x, std::uint32_t s, std::uint32_t k) {
    return k + (((x << 4) ^ (x >> 5)) + (x ^ s));
}

std::array<std::uint32_t, 4> KeyWords(const TKeyBlock& key) {
    return {Word(&key[0]), Word(&key[4]), Word(&key[8]), Word(&key[12])};
}

template <typename BlockOp>
QByteArray TransformText(const QByteArray& data, const QByteArray& keyText, BlockOp op) {
    const TKeyBlock key = KeyBlockOf(keyText);
    const qsizetype n = data.size();
    // Rounds up to whole blocks: 13 bytes give ((13-1)/8+1)*8 = 16; empty input gives an empty
    // result and runs no block.
    QByteArray result(n == 0 ? 0 : ((n - 1) / 8 + 1) * 8, '\0');
    for (qsizetype p = 0; p < n; p += 8) {
        TBlock block{};
        const qsizetype take = std::min<qsizetype>(8, n - p);
        std::copy_n(data.constData() + p, take, block.begin());
        op(block, key);
        std::copy(block.begin(), block.end(), result.begin() + p);
    }
    return result;
}

} // namespace

void EncipherBlock(TBlock& Block, const TKeyBlock& Key) {
    const auto k = KeyWords(Key);
    std::uint32_t y = Word(&Block[0]);
    std::uint32_t z = Word(&Block[4]);
    std::uint32_t s = 0;
    for (int i = 0; i < kCycles; ++i) {
        // y's key word is picked by the sum before adding kDelta, z's by bits 11 and 12 of the sum
        // after it; DecipherBlock must pick them in the mirrored order.
        y += Mix(z, s, k[s & 3]);
        s += kDelta;
        z += Mix(y, s, k[(s >> 11) & 3]);
    }
    PutWord(&Block[0], y);
    PutWord(&Block[4], z);
}

void DecipherBlock(TBlock& Block, const TKeyBlock& Key) {
    const auto k = KeyWords(Key);
    std::uint32_t y = Word(&Block[0]);
    std::uint32_t z = Word(&Block[4]);
    std::uint32_t s = kDecipherStart;
    for (int i = 0; i < kCycles; ++i) {
        z -= Mix(y, s, k[(s >> 11) & 3]);
        s -= kDelta;
        y -= Mix(z, s, k[s & 3]);
    }
    PutWord(&Block[0], y);
    PutWord(&Block[4], z);
}

TKeyBlock KeyBlockOf(const QByteArray& KeyText) {
    TKeyBlock key{};
    std::copy_n(KeyText.constData(), std::min<qsizetype>(KeyText.size(), 16), key.begin());
    return key;
}

QByteArray EncryptText(const QByteArray& Data, const QByteArray& KeyText) {
    return TransformText(Data, KeyText, EncipherBlock);
}

QByteArray DecryptText(const QByteArray& Data, const QByteArray& KeyText) {
    return TransformText(Data, KeyText, DecipherBlock);
}

} // namespace tarvesk
