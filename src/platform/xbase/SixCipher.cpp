/*
 * Scrambles buffers in place with a keystream: a 32-bit state is folded from an 8-byte key, then
 * advanced once per byte to give a rotation and an addend. The constructor sends the password
 * through the same routine to make the key, and the record helpers apply it behind the flag byte.
 * Nothing carries over between calls, so decryption must start at the byte where encryption
 * started.
 */
#include "SixCipher.h"

namespace dq::xbase {

namespace {

uint32_t swap16(uint32_t s) { return (s << 16) | (s >> 16); }

uint16_t keyWord(const std::array<uint8_t, 8> &k, int i) { return uint16_t(k[size_t(i)] | (k[size_t(i) + 1] << 8)); }

uint8_t rotr8(uint8_t v, int s) { return s == 0 ? v : uint8_t((v >> s) | (v << (8 - s))); }
uint8_t rotl8(uint8_t v, int s) { return s == 0 ? v : uint8_t((v << s) | (v >> (8 - s))); }

} // namespace

SixCipher::SixCipher(const QByteArray &password)
{
    if (password.isEmpty())
        return;
    std::array<uint8_t, 8> p{};
    for (int i = 0; i < 8 && i < password.size(); ++i)
        p[size_t(i)] = uint8_t(password[i]);
    // A copy is enciphered because run() still reads the key while it changes the data.
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = char(p[size_t(i)]);
    run(p, bytes, 8, true);
    for (int i = 0; i < 8; ++i)
        key_[size_t(i)] = uint8_t(bytes[i]);
    active_ = true;
}

void SixCipher::run(const std::array<uint8_t, 8> &key, char *data, int64_t n, bool encrypt)
{
    uint32_t s = 0;
    for (int i = 0; i < 7; ++i)
        s = swap16(s) * 17u + keyWord(key, i);
    s |= 1u;
    uint16_t k = uint16_t(s & 0xFFFF);
    s = swap16(s);
    for (int64_t j = 0; j < n; ++j) {
        const int shift = k & 7;
        const uint8_t in = uint8_t(data[j]);
        // Decryption undoes the two steps in reverse order, subtracting before it rotates back.
        if (encrypt)
            data[j] = char(uint8_t(rotr8(in, shift) + uint8_t(k & 0xFF)));
        else
            data[j] = char(rotl8(uint8_t(in - uint8_t(k & 0xFF)), shift));
        s *= 0x278DDE6Du;
        // The index stops at 6 because keyWord() also reads the byte after it.
        k = uint16_t(((s >> 16) | 1u) + keyWord(key, int(j % 7)));
    }
}

void SixCipher::encryptRecord(char *record, int length) const
{
    const bool deleted = record[0] == '*' || record[0] == 'D';
    run(key_, record + 1, length - 1, true);
    record[0] = deleted ? 'D' : 'E';
}

void SixCipher::decryptRecord(char *record, int length) const
{
    if (!isEncryptedRecord(record))
        return;
    const bool deleted = record[0] == 'D';
    run(key_, record + 1, length - 1, false);
    record[0] = deleted ? '*' : ' ';
}

} // namespace dq::xbase
