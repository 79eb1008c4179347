#pragma once
// The SIx table-password cipher for DBF records.
//
// Key: the first 8 bytes of the password (NUL-padded) enciphered with themselves.
// Each record is enciphered on its own (the stream restarts per record) over bytes
// 1..len-1; byte 0 becomes 'E' (live) or 'D' (deleted). Readers decide per record from
// byte 0, so plain and enciphered records may be mixed in one table. No check value of the
// password exists: a wrong password reads as garbage, never as an error.

#include <QByteArray>

#include <array>
#include <cstdint>

namespace dq::xbase {

class SixCipher {
public:
    SixCipher() = default;
    // An empty password means no encryption (isActive() false).
    explicit SixCipher(const QByteArray &password);

    bool isActive() const { return active_; }
    const std::array<uint8_t, 8> &key() const { return key_; }

    void encrypt(char *data, int64_t n) const { run(key_, data, n, true); }
    void decrypt(char *data, int64_t n) const { run(key_, data, n, false); }

    // Record helpers. A record whose byte 0 is 'E' or 'D' is enciphered.
    static bool isEncryptedRecord(const char *record) { return record[0] == 'E' || record[0] == 'D'; }
    // In place: plain record (flag ' ' or '*') to its stored form.
    void encryptRecord(char *record, int length) const;
    // In place: stored record to plain. Plain records are left alone.
    void decryptRecord(char *record, int length) const;

    static void run(const std::array<uint8_t, 8> &key, char *data, int64_t n, bool encrypt);

private:
    bool active_ = false;
    std::array<uint8_t, 8> key_{};
};

} // namespace dq::xbase
