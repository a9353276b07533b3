// The password cipher: an XTEA-shaped 64-bit block cipher with its own mixing value, and a text
// layer that enciphers a byte string block by block.
#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>

namespace tarvesk {

using TBlock = std::array<std::uint8_t, 8>;
using TKeyBlock = std::array<std::uint8_t, 16>;

void EncipherBlock(TBlock& Block, const TKeyBlock& Key);
void DecipherBlock(TBlock& Block, const TKeyBlock& Key);
// The first 16 bytes of the key text, filled up with zero bytes.
TKeyBlock KeyBlockOf(const QByteArray& KeyText);
QByteArray EncryptText(const QByteArray& Data, const QByteArray& KeyText);
QByteArray DecryptText(const QByteArray& Data, const QByteArray& KeyText);

} // namespace tarvesk
