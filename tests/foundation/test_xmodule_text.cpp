// Text, number, code, telephone and address helpers of xModule.
#include "Cp949.h"
#include "test_xmodule_print.h"
#include "xModule.h"
#include "TextLiterals.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {


// The width rules must hold on the bytes that reach the disk, not only on QString lengths.
void expectBytes(const QString &text, int width)
{
    // The encoded size is checked because a Hangul character is one QChar but two bytes in CP949.
    // Decoding back catches a character cut in half, since a lone lead byte would not return the
    // same text.
    const QByteArray b = dq::cp949::encode(text);
    EXPECT_EQ(b.size(), width) << text.toStdString();
    EXPECT_EQ(dq::cp949::decode(b), text);
}

} // namespace

// Both pad functions cut a text that is too long and fill one that is too short, counting CP949
// bytes. A double-byte character that would cross the limit is dropped whole and a blank takes its
// place. For "A똠B" at width 2, A uses one byte and 똠 would end at byte 3, so the result is "A ".
// That blank stands on the right even for xPadLeft. Left filling shows where the whole text fits,
// as with "똠똠" at width 5.
TEST(XModuleText, CharactersWhoseTrailByteIsALetterAreNeverSplit)
{
    // 갂 = 81 41 and 똠 = 8C 63: their trail bytes are 'A' and 'c', which a rule counting
    // bytes above 'z' takes for single-byte characters.
    ASSERT_EQ(dq::cp949::encode(u(u"갂")), QByteArray("\x81\x41"));
    ASSERT_EQ(dq::cp949::encode(u(u"똠")), QByteArray("\x8C\x63"));

    struct Case {
        QString text;
        int width;
        QString padRight, padLeft;
    } cases[] = {
        {u(u"갂갂갂"), 3, u(u"갂 "), u(u"갂 ")},
        {u(u"A똠B"), 2, u(u"A "), u(u"A ")},
        {u(u"A똠B"), 3, u(u"A똠"), u(u"A똠")},
        {u(u"똠똠"), 5, u(u"똠똠 "), u(u" 똠똠")},
        {u(u"가나다"), 5, u(u"가나 "), u(u"가나 ")},
        {u(u"가"), 1, u(u" "), u(u" ")},
        {QStringLiteral("98765"), 3, QStringLiteral("987"), QStringLiteral("987")},
        {QStringLiteral("AB"), 4, QStringLiteral("AB  "), QStringLiteral("  AB")},
    };
    for (const Case &c : cases) {
        // The trace names the row in a failure message, as the loop would otherwise report the
        // same source line for each row.
        SCOPED_TRACE(c.text.toStdString() + " width " + std::to_string(c.width));
        EXPECT_EQ(xPadRight(c.text, c.width), c.padRight);
        EXPECT_EQ(xPadLeft(c.text, c.width), c.padLeft);
        expectBytes(xPadRight(c.text, c.width), c.width);
        expectBytes(xPadLeft(c.text, c.width), c.width);
    }
    EXPECT_EQ(xPadLeft(QStringLiteral("7"), 4, '0'), QStringLiteral("0007"));
    // A NUL filler is taken as a blank, so no zero byte ends up in the padded text.
    EXPECT_EQ(xPadRight(QStringLiteral("7"), 3, '\0'), QStringLiteral("7  "));
    // The number is padded as finished text, so the zeros go in front of the minus sign and the
    // sign counts towards the width.
    EXPECT_EQ(xIntToStrPad(-42, 6, '0'), QStringLiteral("000-42"));
    EXPECT_EQ(xIntToStrPad(12345678901LL, 12), QStringLiteral(" 12345678901"));
}

// The start is a byte position counted from 1, and text before it goes to neither output. Line
// breaks are copied but take no width, so "AB\r\nCD" at width 4 fits completely. When the head is
// full, one break character right after it is dropped: "\n" disappears, but of "\r\n" the "\n"
// stays at the front of the rest. Width 0 means no limit, and a start past the end leaves both
// outputs empty.
TEST(XModuleText, SplitDbcsKeepsWholeCharactersAndSkipsLineBreaksInTheWidth)
{
    struct Case {
        QString text;
        int start, width;
        QString head, rest;
    } cases[] = {
        {u(u"가나다"), 1, 3, u(u"가"), u(u"나다")},
        {u(u"가나다"), 1, 4, u(u"가나"), u(u"다")},
        {u(u"가나다"), 3, 2, u(u"나"), u(u"다")},
        {u(u"갂갂갂"), 1, 3, u(u"갂"), u(u"갂갂")},
        {u(u"A똠똠"), 1, 4, u(u"A똠"), u(u"똠")},
        {u(u"AB\r\nCD"), 1, 4, u(u"AB\r\nCD"), QString()},
        {u(u"ABCD\r\nEF"), 1, 4, u(u"ABCD"), u(u"\nEF")},
        {u(u"ABCD\nEF"), 1, 4, u(u"ABCD"), u(u"EF")},
        {u(u"ABCDEF"), 1, 0, u(u"ABCDEF"), QString()},
        {u(u"ABC"), 9, 2, QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString rest, head;
        // The rest comes before the head in the argument list. Both are QString, so swapping them
        // would still compile.
        xSplitDbcs(c.text, c.start, c.width, rest, head);
        EXPECT_EQ(head, c.head);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(XModuleText, CopyPadCenterAndSmallTextRules)
{
    // The spare width is halved and rounded down, with the same number of blanks on each side.
    // Here 7 - 2 = 5 gives two and two, so the result is 6 long and not 7. Text wider than the
    // field comes back uncut.
    EXPECT_EQ(xCenter(QStringLiteral("AB"), 7), QStringLiteral("  AB  "));
    EXPECT_EQ(xCenter(QStringLiteral("ABCDEF"), 4), QStringLiteral("ABCDEF"));
    EXPECT_EQ(xCenter(u(u"가나"), 8), u(u"  가나  "));

    // xCopyPad takes a start counted from 1 and a byte count, and fills up with blanks when the
    // text ends early. A count of 0 returns the text instead of an empty string.
    EXPECT_EQ(xCopyPad(QStringLiteral("ABCDEF"), 2, 3), QStringLiteral("BCD"));
    EXPECT_EQ(xCopyPad(QStringLiteral("ABC"), 2, 5), QStringLiteral("BC   "));
    EXPECT_EQ(xCopyPad(QStringLiteral("ABC"), 1, 0), QStringLiteral("ABC"));
    // Bytes 2 to 5 are the second half of 가, all of 나 and the first half of 다. Each half turns
    // into one blank, which keeps the result at 4 bytes.
    EXPECT_EQ(xCopyPad(u(u"가나다"), 2, 4), u(u" 나 ")); // half characters at both edges
    expectBytes(xCopyPad(u(u"똠똠똠"), 2, 3), 3);

    EXPECT_EQ(xSpaces(3), QStringLiteral("   "));
    EXPECT_EQ(xSpaces(-1), QString());
    EXPECT_EQ(xRepeatText(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(xRepeatText(QStringLiteral("ab"), 0), QString());
    // The search ignores case, so both X and x are replaced.
    EXPECT_EQ(xReplaceAll(QStringLiteral("aXbxc"), QStringLiteral("x"), QStringLiteral("--")), QStringLiteral("a--b--c"));
    // Replaced text must not be searched again, or a replacement that contains the pattern would
    // never come to an end. An empty pattern leaves the text as it is.
    EXPECT_EQ(xReplaceAll(QStringLiteral("aaa"), QStringLiteral("a"), QStringLiteral("aa")), QStringLiteral("aaaaaa"));
    EXPECT_EQ(xReplaceAll(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
    // A date mask with nothing filled in counts as blank, although it holds dots. A dot elsewhere
    // does not, as " ." shows.
    EXPECT_TRUE(xIsBlank(QStringLiteral("    .  .  ")));
    EXPECT_TRUE(xIsBlank(QStringLiteral("  \t")));
    EXPECT_FALSE(xIsBlank(QStringLiteral(" .")));
    EXPECT_EQ(xByteLen(u(u"A가똠")), 5);
    EXPECT_TRUE(xIsDigits(QString()));
    EXPECT_FALSE(xIsDigits(QStringLiteral("12a")));
    // Counting stops at the first empty entry, so the "c" behind the gap is not counted. A list
    // without an empty entry is counted to its end.
    EXPECT_EQ(xCountFilled({QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c")}), 2);
    EXPECT_EQ(xCountFilled(QStringList(99, QStringLiteral("x"))), 99);
    // The minus sign is dropped unless the second argument asks for it, and a text without digits
    // gives "0" rather than an empty string.
    EXPECT_EQ(xDigitsOnly(QStringLiteral(" -1,2a3")), QStringLiteral("123"));
    EXPECT_EQ(xDigitsOnly(QStringLiteral(" -1,2a3"), true), QStringLiteral("-123"));
    EXPECT_EQ(xDigitsOnly(QStringLiteral("abc")), QStringLiteral("0"));
    EXPECT_EQ(xIIf(true, 1, 2), 1);
    EXPECT_EQ(xMaxInt(-3, 2), 2);

    EXPECT_EQ(xMessageText(u(u" 안녕 \r\n ")), u(u".안녕"));
    // The widget overload reads the text of the edit. Like any QWidget, it needs a QApplication to
    // exist before this test runs.
    QLineEdit edit(u(u"문자 "));
    EXPECT_EQ(xMessageText(&edit), u(u"문자"));
}

// Letters, blanks and thousands separators are passed over, and the value ends at the decimal
// point, so "-12.7" gives -12. Text without digits is a valid 0. The ok flag turns false when the
// value leaves the 32-bit range, and the result is then 0, so a caller needs the flag to tell the
// two zeros apart.
TEST(XModuleText, LenientIntegersAndTheirRange)
{
    struct Case {
        QString text;
        qint64 value;
        bool ok;
    } cases[] = {
        {u(u"2,345원"), 2345, true},
        {QStringLiteral("-12.7"), -12, true},
        {QStringLiteral("ab12"), 12, true},
        {QStringLiteral("    .  .  "), 0, true},
        {QStringLiteral(""), 0, true},
        {QStringLiteral("-"), 0, true},
        {QStringLiteral(" 1 2 3 "), 123, true},
        {QStringLiteral("2147483647"), 2147483647, true},
        {QStringLiteral("-2147483648"), -2147483648LL, true},
        {QStringLiteral("2147483648"), 0, false},
        {QStringLiteral("99,999,999,999"), 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Starting from the opposite of the expected flag makes the row fail if the function
        // forgets to write it.
        bool ok = !c.ok;
        EXPECT_EQ(xStrToInt(c.text, &ok), c.value);
        EXPECT_EQ(ok, c.ok);
    }
    bool ok = false;
    EXPECT_EQ(xStrToInt64(QStringLiteral("99,999,999,999"), &ok), 99999999999LL);
    EXPECT_TRUE(ok);
    // Twenty nines exceed the qint64 maximum of 9223372036854775807, so the 64-bit variant reports
    // failure in the same way.
    EXPECT_EQ(xStrToInt64(QStringLiteral("99999999999999999999"), &ok), 0);
    EXPECT_FALSE(ok);

    EXPECT_DOUBLE_EQ(xStrToFloat(QStringLiteral("1,234.5")), 1234.5);
    EXPECT_DOUBLE_EQ(xStrToFloat(QStringLiteral(" 7 ")), 7.0);
    // The float variant is stricter than the integer one: a stray letter makes the whole text 0
    // instead of being skipped.
    EXPECT_DOUBLE_EQ(xStrToFloat(QStringLiteral("12a")), 0.0);
}

// A mask with commas formats an amount, aligned right to the length of the mask: "7,654,321" has 9
// characters and ",999,999,999" has 12, so three blanks lead. Other masks place digits from the
// left and put in the separators. They stop when the digits run out, so "12" gets no trailing dot,
// and they cut surplus digits. Input that already has its separators comes out unchanged, so
// formatting twice does no harm.
TEST(XModuleText, FormatMask)
{
    struct Case {
        QString value, mask, result;
    } cases[] = {
        {QStringLiteral("7654321"), QStringLiteral(",999,999,999"), QStringLiteral("   7,654,321")},
        {QStringLiteral("-5678"), QStringLiteral(",999,999"), QStringLiteral("  -5,678")},
        {QStringLiteral("654321"), QStringLiteral(",999,999,999"), QStringLiteral("     654,321")},
        {QStringLiteral(""), QStringLiteral(",999"), QStringLiteral("   0")},
        {QStringLiteral("1,234"), QStringLiteral("999,999"), QStringLiteral("  1,234")},
        {QStringLiteral("20240305"), QStringLiteral("9999.99.99"), QStringLiteral("2024.03.05")},
        {QStringLiteral("2024.03.05"), QStringLiteral("9999.99.99"), QStringLiteral("2024.03.05")},
        {QStringLiteral("1230"), QStringLiteral("99:99"), QStringLiteral("12:30")},
        {QStringLiteral("12:30"), QStringLiteral("99:99"), QStringLiteral("12:30")},
        {QStringLiteral("1234567890"), QStringLiteral("999-99-99999"), QStringLiteral("123-45-67890")},
        {QStringLiteral("123-45-67890"), QStringLiteral("999-99-99999"), QStringLiteral("123-45-67890")},
        {QStringLiteral("12345"), QStringLiteral("999"), QStringLiteral("123")},
        {QStringLiteral("12"), QStringLiteral("9999.99.99"), QStringLiteral("12")},
        {QStringLiteral(""), QStringLiteral("9999.99.99"), QString()},
        {QStringLiteral("123"), QString(), QString()},
        // Amounts the mask has no room for are shown whole, never without their leading digits.
        {QStringLiteral("1234567890"), QStringLiteral(",999,999,999"), QStringLiteral("1,234,567,890")},
        {QStringLiteral("-1234"), QStringLiteral(",999"), QStringLiteral("-1,234")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString() + " | " + c.mask.toStdString());
        EXPECT_EQ(xFormatMask(c.value, c.mask), c.result);
    }
    EXPECT_EQ(xFormatMask(Q_INT64_C(123456789012), QStringLiteral(",999,999,999,999")), QStringLiteral(" 123,456,789,012"));
}

// Leading blanks count as room but are not returned: "       999" may grow to "1000", while a bare
// "999" may not. A code ending in a letter gets a "1" appended and is then cut from the left to
// its old length, so "ABC" becomes "BC1". An empty code starts at "1". The row that ends in 5808
// passes the qint64 maximum, so the count must not go through a signed 64-bit integer.
TEST(XModuleText, NextCodeKeepsItsWidthOrFails)
{
    struct Case {
        QString code, next;
        bool ok;
    } cases[] = {
        {QStringLiteral("         5"), QStringLiteral("6"), true},
        {QStringLiteral("A0099"), QStringLiteral("A0100"), true},
        {QStringLiteral("0009"), QStringLiteral("0010"), true},
        {QStringLiteral(""), QStringLiteral("1"), true},
        {QStringLiteral("   "), QStringLiteral("1"), true},
        {QStringLiteral("0"), QStringLiteral("1"), true},
        {QStringLiteral("2147483648"), QStringLiteral("2147483649"), true},
        {QStringLiteral("2199999999"), QStringLiteral("2200000000"), true},
        {QStringLiteral("9223372036854775807"), QStringLiteral("9223372036854775808"), true},
        {QStringLiteral("ABC"), QStringLiteral("BC1"), true},
        {QStringLiteral(" ABC"), QStringLiteral("ABC1"), true},
        {QStringLiteral("       999"), QStringLiteral("1000"), true},
        {u(u"가-009"), u(u"가-010"), true},
        // A run of nines that needs a digit more than the code has room for.
        {QStringLiteral("999"), QString(), false},
        {QStringLiteral("A99"), QString(), false},
        {QStringLiteral("9999999999"), QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("[" + c.code.toStdString() + "]");
        bool ok = !c.ok;
        EXPECT_EQ(xIncCode(c.code, &ok), c.next);
        EXPECT_EQ(ok, c.ok);
    }
    EXPECT_EQ(xIncCode(QStringLiteral("999")), QString()); // no ok flag: still no longer code
}

// A leading one is left out before 십, 백 and 천 in the lower groups, as in 십 for 10 and 백이십만 for
// 1200000. From 억 upwards it is spelled out, as in 일십억 and 일조일천억. The minimum qint64 is included
// because its magnitude has no positive qint64 counterpart, so simply negating the value would
// overflow.
TEST(XModuleText, KoreanAmounts)
{
    struct Case {
        qint64 value;
        const char16_t *text;
    } cases[] = {
        {0, u"영"},
        {1, u"일"},
        {10, u"십"},
        {11, u"십일"},
        {-11, u"-십일"},
        {10000, u"일만"},
        {15000, u"일만오천"},
        {30000000, u"삼천만"},
        {1200000, u"백이십만"},
        {100000000, u"일억"},
        {1000000000, u"일십억"},
        {1000010000, u"일십억일만"},
        {2147483647, u"이십일억사천칠백사십팔만삼천육백사십칠"},
        {1100000000000, u"일조일천억"},
        {100000000000000000LL, u"일십경"},
        {std::numeric_limits<qint64>::min(), u"-구백이십이경삼천삼백칠십이조삼백육십팔억오천사백칠십칠만오천팔백팔"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(xKoreanAmount(c.value), u(c.text));
    }
}

TEST(XModuleText, VatIsTheTaxPartOfATaxInclusiveAmount)
{
    struct Case {
        qint64 amount, vat;
    } cases[] = {
        {11000, 1000}, {3000, 272}, {110, 10}, {1000, 90}, {-1000, -91}, {0, 0}, {1, 0}, {5, 0}, {-5, -1},
        {1100000000000LL, 100000000000LL}, {439208192231179800LL, 39928017475561800LL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(xVatOf(c.amount), c.vat);
        EXPECT_EQ(xVatOf(c.amount, 0), c.vat); // the rate does not enter
    }
}

// Empty and all-zero numbers pass as "not given". Others need ten digits with a matching last one.
// For 220-81-6251 the weights 1, 3, 7, 1, 3, 7, 1, 3, 5 add up to 83, the carry from the last
// product 1 * 5 is 0, and 10 - 3 gives the check digit 7. That is why the same number ending in 8
// is refused.
TEST(XModuleText, BusinessRegistrationNumbers)
{
    struct Case {
        QString text;
        bool valid;
    } cases[] = {
        {QStringLiteral("000-00-00000"), true},
        {QStringLiteral(""), true},
        {QStringLiteral(" - - "), true},
        {QStringLiteral("123-45-67891"), true},
        {QStringLiteral("1234567891"), true},
        {QStringLiteral("220-81-62517"), true},
        {QStringLiteral("220-81-62518"), false},
        {QStringLiteral("123-45-6789"), false},
        {QStringLiteral("12345678901"), false},
        {QStringLiteral("104-81-00000"), true},
        {u(u"가나-81-0000"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(xCheckBizNo(c.text), c.valid);
    }
}

// Area codes are filled with blanks before the first dash so that 02 and 031 line up, while mobile
// prefixes such as 010 get no filler. Anything but digits is ignored on input, and a number
// without an area code keeps its two groups. Digits beyond the eleventh of an 010 number are
// dropped.
TEST(XModuleText, PhoneNumbersLineUpByTheirArea)
{
    struct Case {
        QString text, result;
    } cases[] = {
        {QStringLiteral("0223456789"), QStringLiteral("02  -2345-6789")},
        {QStringLiteral("022345678"), QStringLiteral("02  -234-5678")},
        {QStringLiteral("01023456789"), QStringLiteral("010-2345-6789")},
        {QStringLiteral("0112345678"), QStringLiteral("011-234-5678")},
        {QStringLiteral("011234567"), QStringLiteral("011-234-567")},
        {QStringLiteral("0313456789"), QStringLiteral("031 -345-6789")},
        {QStringLiteral("03134567890"), QStringLiteral("031 -3456-7890")},
        {QStringLiteral("050712345678"), QStringLiteral("0507 -1234-5678")},
        {QStringLiteral("2345-6789"), QStringLiteral("2345-6789")},
        {QStringLiteral("(02) 2345-6789 내선"), QStringLiteral("02  -2345-6789")},
        {QStringLiteral("010234567891"), QStringLiteral("010-2345-6789")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(xPhoneFormat(c.text), c.result);
    }
}

// Where several mobile numbers occur, the last one is taken and the earlier one stays in the rest.
// The blank after the number goes with it, which leaves a single blank between 홍 and x. An
// overlong run is cut after 15 characters and the remainder goes to the rest.
TEST(XModuleText, PickMobileSplitsTheNumberOffTheText)
{
    struct Case {
        QString text, rest, mobile;
    } cases[] = {
        {u(u"홍길동 010-1234-5678"), QString(), QStringLiteral("010-1234-5678")},
        {u(u"02-123-4567 홍 011-222-3333 x"), u(u"02-123-4567 홍 x"), QStringLiteral("011-222-3333 ")},
        {u(u"사무실 02-123-4567"), QStringLiteral("02-123-4567"), QString()},
        {u(u"010-1111-2222 019-3333-4444"), QStringLiteral("010-1111-2222"), QStringLiteral("019-3333-4444")},
        {QStringLiteral("016-12345678901234"), QStringLiteral("234"), QStringLiteral("016-12345678901")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString rest, mobile;
        xPickMobile(c.text, rest, mobile);
        EXPECT_EQ(mobile, c.mobile);
        // Without a mobile number the text must come back whole, so the expected rest is then the
        // input and not the table entry.
        EXPECT_EQ(rest, c.mobile.isEmpty() ? c.text : c.rest);
    }
}

// Part 1 is the address down to the district name and part 2 is what follows, with the blank
// between them in neither. The head ends at 유구읍 although a 리 follows, but runs on through 반곡리
// after 서면.
TEST(XModuleText, SplitAddress)
{
    struct Case {
        QString address, head, rest;
    } cases[] = {
        {u(u"서울시 강남구 역삼동 123-4 5층"), u(u"서울시 강남구 역삼동"), u(u"123-4 5층")},
        {u(u"부산 해운대구 우동 1413"), u(u"부산 해운대구 우동"), u(u"1413")},
        {u(u"경기도 용인시 처인구 김량장동 12"), u(u"경기도 용인시 처인구 김량장동"), u(u"12")},
        {u(u"충청남도 공주시 유구읍 석남리 5"), u(u"충청남도 공주시 유구읍"), u(u"석남리 5")},
        {u(u"강원도 홍천군 서면 반곡리 3"), u(u"강원도 홍천군 서면 반곡리"), u(u"3")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(xSplitAddress(c.address, 1), c.head);
        EXPECT_EQ(xSplitAddress(c.address, 2), c.rest);
    }
    // No pattern: the first 40 bytes, cut on a character boundary.
    const QString plain = QStringLiteral("X") + QString(25, QChar(0xAC00));
    // X takes 1 byte and 19 characters take 38, which makes 39. A twentieth would end at byte 41,
    // so it moves to part 2 with the other five.
    EXPECT_EQ(xSplitAddress(plain, 1), QStringLiteral("X") + QString(19, QChar(0xAC00)));
    EXPECT_EQ(xSplitAddress(plain, 2), QString(6, QChar(0xAC00)));
}

// A line that is full gets a break even at the end of the text, while a shorter last line gets
// none. Blanks left over after the last full line are dropped. A text with <br>, in any case,
// follows another rule: each piece before a tag gives one line cut to the width, so 나다 is lost at
// width 3, and the piece after the last tag is kept at full length.
TEST(XModuleText, WrapText)
{
    const QString crlf = QStringLiteral("\r\n");
    struct Case {
        QString text;
        int width;
        QString result;
    } cases[] = {
        {QStringLiteral("01234567890123456789"), 10, QStringLiteral("0123456789\r\n0123456789\r\n")},
        {QStringLiteral("0123456789012"), 10, QStringLiteral("0123456789\r\n012")},
        {QStringLiteral("short"), 10, QStringLiteral("short")},
        {QStringLiteral("0123456789   "), 10, QStringLiteral("0123456789\r\n")},
        {QStringLiteral("abc"), 0, QString()},
        {u(u"가갂똠나"), 3, u(u"가\r\n갂\r\n똠\r\n나")},
        {u(u"A갂똠B"), 4, u(u"A갂\r\n똠B")},
        // A character wider than the line gets a line of its own instead of stalling.
        {u(u"가나"), 1, u(u"가\r\n나\r\n")},
        {u(u"ab<br>가나다<Br>xyz"), 3, u(u"ab\r\n가\r\nxyz")},
        {u(u"0123456789<BR>tail beyond width"), 4, u(u"0123\r\ntail beyond width")},
        {u(u"<br>"), 5, u(u"\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(xWrapText(c.text, c.width), c.result);
    }
    // Every line of a long mixed text stays within the width in CP949 bytes.
    QString mixed;
    // The pieces are 5 and 4 bytes long, so the line ends fall at changing places within
    // characters. The last index, 199, adds "똠갂A", so the text does not end in a blank that
    // wrapping might drop.
    for (int i = 0; i < 200; ++i)
        mixed += u(i % 3 ? u"똠갂A" : u"x가 ");
    for (int w : {1, 2, 3, 7, 16, 80}) {
        const QStringList lines = xWrapText(mixed, w).split(crlf);
        // At width 1 a double-byte character still needs two bytes, hence the lower limit of 2.
        for (const QString &l : lines)
            EXPECT_LE(dq::cp949::encode(l).size(), std::max(w, 2));
        // Joining the lines without their breaks must give the source again, which shows that
        // wrapping neither loses nor adds a character.
        EXPECT_EQ(lines.join(QString()), mixed);
    }
    // The lines are trimmed and joined without a separator before wrapping, giving 가나다라마바. At 4
    // bytes that makes three full lines, each with its break.
    EXPECT_EQ(xRewrapMemo(u(u"  가나다 \n라마 \r\n바"), 4), u(u"가나\r\n다라\r\n마바\r\n"));
    QPlainTextEdit memo(u(u"  abc\n def"));
    EXPECT_EQ(xRewrapMemo(&memo, 16), QStringLiteral("abcdef"));
}

// Lines are trimmed and empty ones skipped. Width 0 joins them with commas. Otherwise each line is
// filled with blanks and ended by "\n", and a longer line is not cut but filled to the next
// multiple of the width: 가나다 has 6 bytes, so at width 4 it gets two blanks to reach 8.
TEST(XModuleText, MemoJoin)
{
    EXPECT_EQ(xMemoJoin(u(u" a \n\n b\n  \n"), 0), QStringLiteral("a,b"));
    EXPECT_EQ(xMemoJoin(QStringLiteral("abc\n\n0123456789AB\n"), 5),
              QStringLiteral("abc  \n0123456789AB")); // trailing blanks of the result go
    EXPECT_EQ(xMemoJoin(u(u"가나다\nA"), 4), u(u"가나다  \nA"));
    EXPECT_EQ(xMemoJoin(QString(), 4), QString());
    QPlainTextEdit memo(QStringLiteral("x\ny"));
    EXPECT_EQ(xMemoJoin(&memo, 0), QStringLiteral("x,y"));
}
