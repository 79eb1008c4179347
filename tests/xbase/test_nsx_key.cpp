// Key values: the order-preserving encodings, key expressions over raw records, and the
// packing of one leaf entry.

#include "NsxKey.h"
#include "NsxPage.h"
#include "NsxTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace dq::xbase;
using nsxtest::MemTable;

namespace {

QByteArray nsxKeyHex(const char *spaced) { return QByteArray::fromHex(QByteArray(spaced).replace(' ', "")); }

} // namespace

// The expected bytes are the big-endian double changed so that plain byte order is numeric order:
// a positive value gets its sign bit set (0.5 is 3F E0, stored as BF E0), a negative one has its
// bits inverted (-1 is BF F0 00, stored as 40 0F FF). Negative zero must give the key of zero, or
// two equal values would get different keys.
TEST(NsxKey, NumericAndDateKeysMatchTheFormatExamples)
{
    struct Case { double value; const char *key; };
    for (const Case c : {Case{0, "80 00 00 00 00 00 00 00"}, Case{-0.0, "80 00 00 00 00 00 00 00"},
                         Case{0.5, "BF E0 00 00 00 00 00 00"}, Case{123.45, "C0 5E DC CC CC CC CC CD"},
                         Case{1000000, "C1 2E 84 80 00 00 00 00"}, Case{-1, "40 0F FF FF FF FF FF FF"}}) {
        EXPECT_EQ(nsxNumberKey(c.value).toHex(' ').toUpper(), QByteArray(c.key)) << c.value;
        // For -0.0 this proves just that a zero comes back, since 0 and -0.0 compare equal.
        EXPECT_EQ(nsxDecodeNumber(reinterpret_cast<const uint8_t *>(nsxNumberKey(c.value).constData())), c.value);
    }
    EXPECT_EQ(nsxJulianDay(2000, 1, 1), 2451545);
    // A date is keyed as the number of its Julian day: 2024-01-15 is 2451545 + 8780 = 2460325, and
    // these bytes are that value as a numeric key.
    EXPECT_EQ(nsxDateKey("20240115").toHex(' ').toUpper(), QByteArray("C1 42 C5 52 80 00 00 00"));
    // A blank date takes the key of zero, so it sorts ahead of dates with a positive day number.
    EXPECT_EQ(nsxDateKey("        "), nsxNumberKey(0));
    EXPECT_EQ(nsxDateKey("20240230"), nsxNumberKey(0)); // not a date
}

TEST(NsxKey, NumericKeysSortLikeTheirValues)
{
    // The fixed seed keeps the values the same from run to run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> dist(-1e9, 1e9);
    std::vector<double> values = {0, -0.0, 1e-300, -1e-300, 1e300, -1e300, 0.5, -0.5};
    for (int i = 0; i < 500; ++i)
        values.push_back(std::floor(dist(rng) * 100) / 100);
    for (double a : values)
        for (double b : {values[0], values[5], values[17], values[123]}) {
            const QByteArray ka = nsxNumberKey(a), kb = nsxNumberKey(b);
            const int c = nsxCompareKeys(reinterpret_cast<const uint8_t *>(ka.constData()),
                                         reinterpret_cast<const uint8_t *>(kb.constData()), 8);
            // Together the two checks pin down the sign of the result: if it is neither below nor
            // equal, a must be greater than b. The pair 0 and -0.0 needs identical keys to pass.
            EXPECT_EQ(c < 0, a < b) << a << " " << b;
            EXPECT_EQ(c == 0, a == b) << a << " " << b;
        }
}

TEST(NsxKey, PrefixCompareIsTheSeekRule)
{
    const auto cmp = [](const char *text, const char *key) {
        return nsxComparePrefix(reinterpret_cast<const uint8_t *>(text), std::strlen(text),
                                reinterpret_cast<const uint8_t *>(key), std::strlen(key));
    };
    EXPECT_EQ(cmp("12", "123  "), 0);
    EXPECT_EQ(cmp("12", "12   "), 0);
    EXPECT_LT(cmp("12 ", "123  "), 0); // a blank sorts below a digit
    EXPECT_GT(cmp("124", "123  "), 0);
    EXPECT_GT(cmp("123456", "12345"), 0); // longer than the key: no match
    // With no bytes to compare, an empty search text matches the key.
    EXPECT_EQ(cmp("", "abc"), 0);
    // Bytes compare unsigned: a Hangul lead byte sorts after ASCII.
    EXPECT_GT(cmp("\xB0\xA1", "zz"), 0);
    // The keys differ in the last byte alone, so the prefix value has to take in the third byte of
    // a key this short.
    const uint8_t a[] = {0x41, 0x42, 0x43}, b[] = {0x41, 0x42, 0x44};
    EXPECT_LT(nsxKeyPrefix(a, 3), nsxKeyPrefix(b, 3));
}

TEST(NsxKey, ExpressionsBuildKeysFromRawRecords)
{
    MemTable t({{"NAME", 'C', 6}, {"CITY", 'C', 4}, {"AMOUNT", 'N', 8, 2}, {"BDATE", 'D', 8}, {"OK", 'L', 1}});
    t.append({"KIM", "SEOU", "123.45", "20240115", "T"});
    const char *rec = t.record(1);

    struct Case { const char *expr; NsxKeyType type; QByteArray key; };
    // Fields keep their full width inside a key, so KIM brings its three blanks along before SEOU.
    // Field names match in either case. STR without sizes uses the field's own 8 and 2, while
    // STR(AMOUNT,10,1) rounds 123.45 to 123.5 and pads it on the left to 10.
    const std::vector<Case> cases = {
        {"NAME", NsxKeyType::Character, "KIM   "},
        {"name + city", NsxKeyType::Character, "KIM   SEOU"},
        {"CITY+NAME", NsxKeyType::Character, "SEOUKIM   "},
        {"AMOUNT", NsxKeyType::Numeric, nsxNumberKey(123.45)},
        {"BDATE", NsxKeyType::Date, nsxDateKey("20240115")},
        {"OK", NsxKeyType::Logical, "T"},
        {"NAME+DTOS(BDATE)", NsxKeyType::Character, "KIM   20240115"},
        {"STR(AMOUNT,10,1)+NAME", NsxKeyType::Character, "     123.5KIM   "},
        {"STR(AMOUNT)", NsxKeyType::Character, "  123.45"},
    };
    for (const Case &c : cases) {
        NsxResult<NsxKeyExpr> e = NsxKeyExpr::compile(QString::fromLatin1(c.expr), t.fields());
        // This has to stop the test, because the lines below dereference the result.
        ASSERT_TRUE(e.isOk()) << c.expr << ": " << e.status().message().toStdString();
        EXPECT_EQ(e->type(), c.type) << c.expr;
        // The length is known from the expression before any record is read, and the built key
        // must have exactly that size.
        EXPECT_EQ(e->length(), c.key.size()) << c.expr;
        EXPECT_EQ(e->build(rec), c.key) << c.expr;
    }

    // Covers an empty text, a dangling plus, an unknown field, mixed types, an unsupported
    // function, a wrong argument type, a missing operator and an unsupported one.
    for (const char *bad : {"", "NAME+", "NOPE", "NAME+AMOUNT", "UPPER(NAME)", "DTOS(NAME)", "NAME CITY", "NAME-CITY"}) {
        NsxResult<NsxKeyExpr> e = NsxKeyExpr::compile(QString::fromLatin1(bad), t.fields());
        EXPECT_FALSE(e.isOk()) << bad;
        EXPECT_EQ(e.status().code(), NsxStatus::Code::InvalidArgument) << bad;
    }
}

TEST(NsxKey, LongConcatenationsStopAt250Bytes)
{
    MemTable t({{"A", 'C', 200}, {"B", 'C', 100}});
    t.append({QByteArray(200, 'a'), QByteArray(100, 'b')});
    NsxResult<NsxKeyExpr> e = NsxKeyExpr::compile(QStringLiteral("A+B"), t.fields());
    ASSERT_TRUE(e.isOk());
    // 200 + 100 is 300 bytes; the expression still compiles, and the cut leaves the first 50 bytes
    // of B.
    EXPECT_EQ(e->length(), 250);
    EXPECT_EQ(e->build(t.record(1)), QByteArray(200, 'a') + QByteArray(50, 'b'));
}

TEST(NsxKey, LeafEntryPackingFollowsTheFormat)
{
    using namespace dq::xbase::nsx;
    // The second value is the fill byte dropped from the end of a key: blank for characters, 00
    // for numbers.
    KeyFormat ch{8, 0x20};
    KeyFormat num{8, 0x00};
    struct Case {
        const char *name;
        KeyFormat fmt;
        // Width in bytes of the record number, stored low byte first at the start of the entry.
        int R;
        QByteArray prev; // empty: none
        QByteArray key;
        uint32_t rec;
        const char *bytes;
    };
    // After the record number comes the entry's total size, then the count of bytes shared with
    // the previous key, then the rest. KIMURA after KIM shares 3, so 2 + 1 + 1 + 3 gives 07. A key
    // equal to the previous one ends after the size. FF introduces a run as count and byte, so a
    // lone FF in a key must itself be written as FF 01.
    const std::vector<Case> cases = {
        {"raw first key", ch, 2, {}, "ABCDEFGH", 6, "06 00 0C 00 41 42 43 44 45 46 47 48"},
        {"trailing blanks dropped", ch, 2, "ABCDEFGH", "KIM     ", 1, "01 00 07 00 4B 49 4D"},
        {"same as previous", ch, 2, "KIM     ", "KIM     ", 4, "04 00 03"},
        {"shared prefix", ch, 2, "KIM     ", "KIMURA  ", 3, "03 00 07 03 55 52 41"},
        {"run of four or more", ch, 2, "LEE     ", "P0000000", 5, "05 00 08 00 50 FF 07 30"},
        {"run of FF", num, 2, {}, nsxKeyHex("40 0F FF FF FF FF FF FF"), 2, "02 00 09 00 40 0F FF 06 FF"},
        {"zeros dropped", num, 2, nsxKeyHex("40 0F FF FF FF FF FF FF"), nsxKeyHex("80 00 00 00 00 00 00 00"), 6, "06 00 05 00 80"},
        {"packed run of CC", num, 2, nsxKeyHex("BF E0 00 00 00 00 00 00"), nsxKeyHex("C0 5E DC CC CC CC CC CD"), 1, "01 00 0B 00 C0 5E DC FF 04 CC CD"},
        {"single FF", num, 2, {}, nsxKeyHex("12 FF 34 00 00 00 00 00"), 9, "09 00 08 00 12 FF 01 34"},
        {"three-byte record number", ch, 3, {}, "AB      ", 0x123456, "56 34 12 07 00 41 42"},
        {"all blank", ch, 2, "AB      ", "        ", 7, "07 00 04 00"},
    };
    for (const Case &c : cases) {
        uint8_t out[260];
        // A null previous key stands for the first entry of a leaf, which has nothing to share.
        const int n = encodeLeafEntry(out, c.R, c.prev.isEmpty() ? nullptr : reinterpret_cast<const uint8_t *>(c.prev.constData()),
                                      reinterpret_cast<const uint8_t *>(c.key.constData()), c.rec, c.fmt);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(out), n).toHex(' ').toUpper(), QByteArray(c.bytes)) << c.name;
    }
    // A 250-byte key that does not pack, with 4-byte record numbers: size 256 is written as 0.
    KeyFormat big{250, 0x20};
    QByteArray key(250, 'x');
    // Cycling through a, b, c leaves no equal neighbours and no trailing blank, so the key is
    // stored whole: 4 + 1 + 1 + 250 = 256.
    for (int i = 0; i < 250; ++i)
        key[i] = char('a' + i % 3);
    uint8_t out[260];
    EXPECT_EQ(encodeLeafEntry(out, 4, nullptr, reinterpret_cast<const uint8_t *>(key.constData()), 1, big), 256);
    // The size byte follows the four record number bytes. Zero is free to mean 256, since even a
    // repeated key takes R + 1 bytes.
    EXPECT_EQ(out[4], 0);
}
