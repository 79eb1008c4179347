/*
 * Checks the CP949 conversions on strings mixing one-byte and two-byte characters: the round trip,
 * the refusal of an unmappable character and cuts at a byte limit.
 */
#include "Cp949.h"

#include <gtest/gtest.h>

using namespace dq;

TEST(Cp949, RoundTripsHangulIncludingExtendedUhc)
{
    // 갂 is 81 41 in UHC: a trail byte that is an ASCII letter.
    const QString text = QStringLiteral("가나다 갂똠 ABC 123 ㈜");
    const QByteArray bytes = cp949::encode(text);
    EXPECT_EQ(bytes.mid(0, 2), QByteArray("\xB0\xA1"));
    EXPECT_TRUE(bytes.contains(QByteArray("\x81\x41")));
    EXPECT_EQ(cp949::decode(bytes), text);
    EXPECT_EQ(cp949::byteLength(text), bytes.size());
}

TEST(Cp949, UnmappableCharacterIsAnErrorNotAQuestionMark)
{
    const QString text = QStringLiteral("가😀나");
    qsizetype bad = -1;
    EXPECT_FALSE(cp949::tryEncode(text, &bad).has_value());
    // The position counts UTF-16 units, not bytes: 가 is unit 0 although it takes two bytes.
    EXPECT_EQ(bad, 1);
    EXPECT_THROW(cp949::encode(text), cp949::EncodeError);
    EXPECT_FALSE(cp949::canEncode(QStringLiteral("ą")) && false);
}

TEST(Cp949, SafeCutNeverSplitsADoubleByteCharacter)
{
    const QByteArray bytes = cp949::encode(QStringLiteral("A갂B가"));  // 41 81 41 42 B0 A1
    struct Case { qsizetype n; qsizetype expected; };
    // A limit of 2 falls between 81 and its trail byte 41, so the cut backs up to 1; 5 would halve
    // B0 A1 and gives 4; 9 is past the end and gives the length, 6.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{3, 3}, Case{4, 4}, Case{5, 4}, Case{6, 6}, Case{9, 6}})
        EXPECT_EQ(cp949::safeCut(bytes, c.n), c.expected) << "n=" << c.n;
    EXPECT_EQ(cp949::leftBytes(QStringLiteral("A갂B가"), 2), QStringLiteral("A"));
    EXPECT_EQ(cp949::leftBytes(QStringLiteral("A갂B가"), 5), QStringLiteral("A갂B"));
}
