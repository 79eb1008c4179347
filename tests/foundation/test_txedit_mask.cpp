// The mask language and editing rules of TxEdit, without a widget.
#include "xEditLib.h"
#include "TextLiterals.h"

#include <gtest/gtest.h>

namespace {


MaskEditor editorWith(const QString &format, const QString &text)
{
    MaskEditor e;
    e.setFormat(format);
    e.setText(text);
    e.placeCaret(0);
    return e;
}

// Types every character of keys; returns how many were refused.
int typeAll(MaskEditor &e, const QString &keys)
{
    int refused = 0;
    for (QChar c : keys)
        if (e.type(c) == MaskEditor::Typed::Refused)
            ++refused;
    return refused;
}

} // namespace

TEST(TxEditMask, FormatKinds)
{
    EXPECT_EQ(FormatKindOf(""), FormatKind::None);
    EXPECT_EQ(FormatKindOf("99,999,999"), FormatKind::Grouping);
    EXPECT_EQ(FormatKindOf("9,999"), FormatKind::Grouping);
    EXPECT_EQ(FormatKindOf("9999.99.99"), FormatKind::Positional);
    // Three "#"s after the comma are not the grouping marker: a positional mask.
    EXPECT_EQ(FormatKindOf("###,###,###"), FormatKind::Positional);
}

TEST(TxEditMask, MaskCharKinds)
{
    struct Row {
        const char *mask;
        int position;
        MaskKind kind;
    } rows[] = {
        {"0", 1, MaskKind::Digit},          {"9", 1, MaskKind::OptDigit},
        {"#", 1, MaskKind::DigitOrSign},    {"L", 1, MaskKind::Letter},
        {"l", 1, MaskKind::OptLetter},      {"A", 1, MaskKind::Alnum},
        {"a", 1, MaskKind::OptAlnum},       {"C", 1, MaskKind::AnyChar},
        {"c", 1, MaskKind::OptAnyChar},     {"99:99", 3, MaskKind::TimeSeparator},
        {"99/99", 3, MaskKind::DateSeparator}, {"!99", 1, MaskKind::RightAlign},
        {">LL", 1, MaskKind::Upper},        {"<LL", 1, MaskKind::Lower},
        {"\\99", 1, MaskKind::Escape},      {"\\99", 2, MaskKind::Literal},
        {"\\\\9", 2, MaskKind::Literal},    {"\\\\9", 3, MaskKind::OptDigit},
        {"999-999", 4, MaskKind::Literal},  {"999-999", 8, MaskKind::None},
        {"999-999;0;_", 8, MaskKind::FieldSeparator}, {"999-999;0;_", 9, MaskKind::Field},
        {"999-999;0;_", 10, MaskKind::FieldSeparator}, {"999-999;0;_", 11, MaskKind::Field},
        // A ";" before the last four characters is a literal.
        {"9;99999", 2, MaskKind::Literal},
        // A double-byte character is a literal of two positions.
        {"99년", 3, MaskKind::Literal},     {"99년", 4, MaskKind::Literal},
        {"99", 0, MaskKind::None},
    };
    for (const Row &r : rows)
        EXPECT_EQ(MaskCharKind(q(r.mask), r.position), r.kind) << r.mask << " @" << r.position;
}

TEST(TxEditMask, PositionsAndLiterals)
{
    const QString date = "9999.99.99";
    EXPECT_EQ(MaskToTextPos(date, 10), 10);
    EXPECT_EQ(MaskToTextPos(">!9999", 6), 4);
    EXPECT_EQ(MaskToTextPos("999-999;0;_", 11), 7);
    EXPECT_EQ(MaskToTextPos(q("99년"), 4), 4);
    EXPECT_EQ(TextToMaskPos(">!9999", 0), 3);
    EXPECT_EQ(TextToMaskPos(date, 9), 10);
    EXPECT_EQ(TextToMaskPos(date, 10), -1);
    EXPECT_TRUE(IsMaskLiteralAt(date, 4));
    EXPECT_TRUE(IsMaskLiteralAt("99:99", 2));
    EXPECT_FALSE(IsMaskLiteralAt(date, 5));
    EXPECT_FALSE(IsMaskLiteralAt(date, 10));

    EXPECT_TRUE(MaskKeepsLiterals(date));
    EXPECT_TRUE(MaskKeepsLiterals("999-999;1;_"));
    EXPECT_FALSE(MaskKeepsLiterals("999-999;0;_"));
    EXPECT_FALSE(MaskKeepsLiterals("999-999;0"));
    EXPECT_EQ(MaskBlankChar("999-999;0;_"), QChar(u'_'));
    EXPECT_EQ(MaskBlankChar("999-999;;*"), QChar(u'*'));
    EXPECT_EQ(MaskBlankChar("999-999;_"), QChar(u' '));
    EXPECT_EQ(MaskBlankChar(date), QChar(u' '));
    EXPECT_EQ(MaskSeparatorChar(u'.'), QChar(u'.'));
}

TEST(TxEditMask, Directives)
{
    MaskDirectives d = MaskDirectivesAt(">LL<LL<>LL", 2);
    EXPECT_TRUE(d.upper);
    EXPECT_FALSE(d.lower);
    d = MaskDirectivesAt(">LL<LL<>LL", 5);
    EXPECT_TRUE(d.lower);
    EXPECT_FALSE(d.upper);
    d = MaskDirectivesAt(">LL<LL<>LL", 9);
    EXPECT_FALSE(d.lower);
    EXPECT_FALSE(d.upper);
    EXPECT_TRUE(MaskDirectivesAt("99!", 1).rightAligned);
    EXPECT_TRUE(MaskDirectivesAt("99-99", 3).literal);
    EXPECT_FALSE(MaskDirectivesAt("99-99", 2).literal);
}

TEST(TxEditMask, LayIntoMask)
{
    struct Row {
        const char *mask, *value, *laid;
    } rows[] = {
        {"9999.99.99", "", "    .  .  "},
        {"9999.99.99", "20240105", "2024.01.05"},
        {"999-999", "987", "987-   "},
        {"###-###", "987654", "987-654"},
        // Characters beyond the mask stay at the end.
        {"###-###", "987-654", "987--654"},
        {"", "987654", "987654"},
        {"!999-999", "12", "   - 12"},
        {"!99:99", "930", " 9:30"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(LayIntoMask(q(r.mask), q(r.value), u' '), q(r.laid)) << r.mask << " / " << r.value;
    EXPECT_EQ(LayIntoMask("999-999", "", u'_'), QString("___-___"));
}

TEST(TxEditMask, PadMaskField)
{
    EXPECT_EQ(PadMaskField("2024.1.5", 5, 6, 2, u' ', false), QString("2024.1 .5"));
    EXPECT_EQ(PadMaskField("2024.1.5", 5, 6, 2, u' ', true), QString("2024. 1.5"));
    EXPECT_EQ(PadMaskField("20240105.", 0, 8, 4, u' ', false), QString("2024."));
    EXPECT_EQ(PadMaskField("20240105.", 0, 8, 4, u' ', true), QString("0105."));
    // A cut never leaves half a double-byte character.
    EXPECT_EQ(PadMaskField(q("가나"), 0, 4, 3, u' ', false), q("가 "));
}

// Text written and read back through a format: what the control shows and what Text gives.
TEST(TxEditMask, TextWriteAndRead)
{
    struct Row {
        const char *format, *value, *shown, *text;
    } rows[] = {
        {"9999.99.99", "2024.01.05", "2024.01.05", "2024.01.05"},
        {"9999.99.99", "2024.1.5", "2024.1 .5 ", "2024.1 .5 "},
        {"9999.99.99", "", "    .  .  ", "    .  .  "},
        {"9999.99.99", "20240105", "2024.  .  ", "2024.  .  "},
        {"999-999", "987654", "987-   ", "987-   "},
        {"##:##", "9:5", "9 :5 ", "9 :5 "},
        // Empty Text of every format the windows use.
        {"####.##.##", "", "    .  .  ", "    .  .  "},
        {"9999.99", "", "    .  ", "    .  "},
        {"9999", "", "    ", "    "},
        {"99", "", "  ", "  "},
        {"99:99", "", "  :  ", "  :  "},
        {"##:##", "", "  :  ", "  :  "},
        {"99.99", "", "  .  ", "  .  "},
        {"999-999", "", "   -   ", "   -   "},
        {"###-###", "", "   -   ", "   -   "},
        {"999-99-99999", "", "   -  -     ", "   -  -     "},
        {"999999-9999999", "", "      -       ", "      -       "},
        {"####-#########", "", "    -         ", "    -         "},
        {"###-##########", "", "   -          ", "   -          "},
        {"9999999999", "", "          ", "          "},
        // A value longer than the mask is cut; right-aligned masks cut at the front.
        {"9999", "12345", "1234", "1234"},
        {"!9999", "12345", "2345", "2345"},
        {"!9999", "12", "  12", "  12"},
        // Masks that leave the literals out of Text, with their own blank.
        {"999-999;0;_", "987654", "987-654", "987654"},
        {"999-999;0;_", "98", "98_-___", "98"},
        {"999-999;0;_", "", "___-___", ""},
        {"999-999;1;_", "", "___-___", "   -   "},
        // Double-byte characters take two positions; a cut never splits one.
        {"CCCC", "가나", "가나", "가나"},
        {"CCC", "가나", "가 ", "가 "},
        {"CCCCCC", "a가", "a가   ", "a가   "},
        // Grouping and plain formats.
        {"99,999,999", "9876543", " 9,876,543", " 9,876,543"},
        {"", "anything 가", "anything 가", "anything 가"},
    };
    for (const Row &r : rows) {
        MaskEditor e;
        e.setFormat(q(r.format));
        e.setText(q(r.value));
        EXPECT_EQ(e.shownText(), q(r.shown)) << r.format << " / " << r.value;
        EXPECT_EQ(e.text(), q(r.text)) << r.format << " / " << r.value;
        EXPECT_FALSE(e.modified());
    }
}

TEST(TxEditMask, FormatGrouped)
{
    struct Row {
        const char *value, *format, *shown;
    } rows[] = {
        {"9876543", "99,999,999", " 9,876,543"},
        {"5,678", "99,999,999", "     5,678"},
        {"", "99,999,999", "          "},
        {"-500", "99,999,999", "      -500"},
        {"987654321098", "99,999,999", "54,321,098"},
        {" 9,876,543", "99,999,999", " 9,876,543"},
        {"1234", "9,999", "1,234"},
        {"123", "999,999", "    123"},
        {"1234567890123", "9,999,999,999,999", "1,234,567,890,123"},
        // A negative value filling every "9" keeps all its digits (one character wider).
        {"-99999999", "99,999,999", "-99,999,999"},
        {"12a3", "9,999", "  123"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(FormatGrouped(q(r.value), q(r.format)), q(r.shown)) << r.value << " / " << r.format;
}

TEST(TxEditMask, SwitchingFormats)
{
    struct Row {
        const char *from, *text, *to, *shown;
    } rows[] = {
        {"999-999", "987-654", "###-###", "987-654"},
        {"999-999", "987-654", "", "987654"},
        {"", "987654", "###-###", "987-654"},
        // A plain text is taken as it is, literals and all.
        {"", "987-654", "###-###", "987--654"},
        // Characters beyond the new mask stay at the end.
        {"9999.99.99", "2024.01.05", "9999.99", "2024.0105"},
    };
    for (const Row &r : rows) {
        MaskEditor e;
        e.setFormat(q(r.from));
        e.setText(q(r.text));
        e.setFormat(q(r.to));
        EXPECT_EQ(e.shownText(), q(r.shown)) << r.from << " -> " << r.to;
    }
    MaskEditor e;
    e.setFormat("999-999");
    EXPECT_EQ(e.textPositions(), 7);
    e.setFormat("");
    EXPECT_EQ(e.textPositions(), 0);
}

TEST(TxEditMask, TypingIntoADate)
{
    struct Row {
        const char *format, *start, *keys, *shown;
        int caret;   // selection start afterwards
        int refused; // characters refused with a beep
    } rows[] = {
        // "." after "20" jumps to the month without a beep.
        {"9999.99.99", "", "20.", "20  .  .  ", 5, 0},
        {"9999.99.99", "", "20240105", "2024.01.05", 10, 0},
        {"9999.99.99", "", "a", "    .  .  ", 0, 1},
        {"9999.99.99", "", "+", "    .  .  ", 0, 1},
        {"####.##.##", "", "+", "+   .  .  ", 1, 0},
        {"####.##.##", "", "- 1", "- 1 .  .  ", 3, 0},
        {"9999.99.99", "2024.01.05", "1999", "1999.01.05", 5, 0},
        // Typing past the last position is refused.
        {"99", "12", "345", "34", 2, 1},
        {"99:99", "", "9:", "9 :  ", 3, 0},
        {">LLL", "", "abc", "ABC", 3, 0},
        {"<LLL", "", "ABC", "abc", 3, 0},
        {"<>LLL", "", "aBc", "aBc", 3, 0},
        {"LLL", "", "a1b", "ab ", 2, 1},
        {"AAA", "", "a1-", "a1 ", 2, 1},
        {"ccc", "", "a-+", "a-+", 3, 0},
        // A Korean character needs two positions of the same mask letter.
        {"LL", "", "가", "가", 2, 0},
        {"Ll", "", "가", "가", 2, 0},
        {"L9", "", "가", "  ", 0, 1},
        {"99", "", "가", "  ", 0, 1},
        {"LLLL", "", "가나", "가나", 4, 0},
        {"LLL", "", "가나", "가 ", 2, 1},
    };
    for (const Row &r : rows) {
        MaskEditor e = editorWith(q(r.format), q(r.start));
        const int refused = typeAll(e, q(r.keys));
        EXPECT_EQ(e.shownText(), q(r.shown)) << r.format << " keys " << r.keys;
        EXPECT_EQ(e.selStart(), r.caret) << r.format << " keys " << r.keys;
        EXPECT_EQ(refused, r.refused) << r.format << " keys " << r.keys;
    }
}

TEST(TxEditMask, KoreanCharacterIsNotSplit)
{
    MaskEditor e = editorWith("LLLL", q("a가"));
    EXPECT_EQ(e.shownText(), q("a가 "));
    // Position 1 starts 가; writing 나 at 0 would split it.
    e.placeCaret(0);
    EXPECT_EQ(e.type(QChar(u'나')), MaskEditor::Typed::Refused);
    // A caret placed on the trail half goes back to the lead half.
    e.placeCaret(2);
    EXPECT_EQ(e.selStart(), 1);
    EXPECT_EQ(e.selEnd(), 3);
    EXPECT_TRUE(e.oneCharSelected());
    // A single-byte character written over a Korean one blanks the other half.
    EXPECT_EQ(e.type(u'b'), MaskEditor::Typed::Accepted);
    EXPECT_EQ(e.shownText(), q("ab  "));
    EXPECT_EQ(e.selStart(), 2);
}

TEST(TxEditMask, CaretSkipsLiterals)
{
    MaskEditor e = editorWith("9999.99.99", "2024.01.05");
    e.placeCaret(3);
    e.right();
    EXPECT_EQ(e.selStart(), 5);
    EXPECT_EQ(e.selEnd(), 6);
    e.left();
    EXPECT_EQ(e.selStart(), 3);
    e.home(false);
    EXPECT_EQ(e.selStart(), 0);
    e.left();
    EXPECT_EQ(e.selStart(), 0);
    e.end(false);
    EXPECT_EQ(e.selStart(), 10);
    EXPECT_FALSE(e.hasSelection());
    e.left();
    EXPECT_EQ(e.selStart(), 9);
    e.right();
    EXPECT_EQ(e.selStart(), 10);
    EXPECT_FALSE(e.hasSelection());

    EXPECT_EQ(e.nextEditable(4), 5);
    EXPECT_EQ(e.previousEditable(7), 6);
    EXPECT_EQ(e.previousEditable(-1), 0);

    // Shift moves grow the selection one character at a time.
    e.placeCaret(0);
    e.shiftRight();
    EXPECT_EQ(e.selectedText(), QString("20"));
    e.shiftRight();
    EXPECT_EQ(e.selectedText(), QString("202"));
    e.shiftLeft();
    EXPECT_EQ(e.selectedText(), QString("20"));
    e.home(true);
    EXPECT_EQ(e.selStart(), 0);
    e.placeCaret(5);
    e.end(true);
    EXPECT_EQ(e.selectedText(), QString("01.05"));
}

TEST(TxEditMask, DeletingBlanksInputPositions)
{
    MaskEditor e = editorWith("9999.99.99", "2024.01.05");
    // Delete blanks the character at the caret, which stays there.
    e.placeCaret(5);
    EXPECT_TRUE(e.deleteKey());
    EXPECT_EQ(e.shownText(), QString("2024. 1.05"));
    EXPECT_EQ(e.selStart(), 5);
    EXPECT_TRUE(e.modified());
    // Backspace blanks the editable position before the caret, skipping the literal.
    EXPECT_TRUE(e.backspace());
    EXPECT_EQ(e.shownText(), QString("202 . 1.05"));
    EXPECT_EQ(e.selStart(), 3);
    // Backspace on the first position does nothing.
    e.placeCaret(0);
    EXPECT_FALSE(e.backspace());
    // A wider selection keeps its literals and the caret goes to its start.
    e.setSelection(2, 8);
    EXPECT_TRUE(e.deleteKey());
    EXPECT_EQ(e.shownText(), QString("20  .  .05"));
    EXPECT_EQ(e.selStart(), 2);
    // Backspace at the end blanks the last position.
    e.end(false);
    EXPECT_TRUE(e.backspace());
    EXPECT_EQ(e.shownText(), QString("20  .  .0 "));
    EXPECT_EQ(e.selStart(), 9);
    // Typing over a wide selection blanks it first.
    e.setSelection(0, 10);
    typeAll(e, "1");
    EXPECT_EQ(e.shownText(), QString("1   .  .  "));
}

TEST(TxEditMask, CutAndPaste)
{
    struct Row {
        const char *format, *start;
        int from, to;
        const char *clip, *shown;
        int caret;
    } rows[] = {
        {"9999.99.99", "", 0, 0, "20240105", "2024.01.05", 10},
        {"9999.99.99", "", 0, 0, "2024.01.05", "2024.01.05", 10},
        {"9999.99.99", "", 0, 1, "2024", "2024.  .  ", 5},
        // A refused character becomes a blank and still takes its position.
        {"9999.99.99", "", 0, 1, "20x4", "20 4.  .  ", 5},
        {"9999.99.99", "2024.01.05", 5, 7, "12", "2024.12.05", 8},
        // Longer pastes are cut at the last position.
        {"999-999", "", 0, 1, "1234567890", "123-456", 7},
        {"LLLL", "", 0, 1, "가나다", "가나", 4},
        {"99LL", "", 0, 1, "1가", "1   ", 3},
    };
    for (const Row &r : rows) {
        MaskEditor e = editorWith(q(r.format), q(r.start));
        e.setSelection(r.from, r.to);
        e.paste(q(r.clip));
        EXPECT_EQ(e.shownText(), q(r.shown)) << r.format << " paste " << r.clip;
        EXPECT_EQ(e.selStart(), r.caret) << r.format << " paste " << r.clip;
    }
    MaskEditor e = editorWith("9999.99.99", "2024.01.05");
    e.setSelection(2, 7);
    EXPECT_EQ(e.cut(), QString("24.01"));
    EXPECT_EQ(e.shownText(), QString("20  .  .05"));
}

TEST(TxEditMask, InputCheckAndRestore)
{
    MaskEditor e = editorWith("0000", "");
    int pos = -1;
    EXPECT_TRUE(e.checkText("", &pos));
    EXPECT_FALSE(e.checkText("    ", &pos));
    EXPECT_EQ(pos, 0);
    EXPECT_FALSE(e.checkText("12 4", &pos));
    EXPECT_EQ(pos, 2);
    EXPECT_TRUE(e.checkText("1234", &pos));
    // "C" takes a space but not the blank character.
    MaskEditor c = editorWith("CC;1;_", "");
    EXPECT_TRUE(c.checkText("a ", &pos));
    EXPECT_FALSE(c.checkText("a_", &pos));
    EXPECT_EQ(pos, 1);
    // No mask the windows ship has a required position.
    for (const char *f : {"9999.99.99", "####.##.##", "99:99", "999-999", "###-##########"})
        EXPECT_TRUE(editorWith(f, "").checkText(editorWith(f, "").shownText(), &pos)) << f;

    MaskEditor d = editorWith("9999.99.99", "2024.01.05");
    typeAll(d, "19");
    EXPECT_TRUE(d.modified());
    EXPECT_TRUE(d.restoreText());
    EXPECT_EQ(d.shownText(), QString("2024.01.05"));
    EXPECT_FALSE(d.modified());
    EXPECT_FALSE(d.restoreText());
}

TEST(TxEditMask, ByteAndCharIndexes)
{
    const TextCells cells = ToCells(q("a가b"));
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(ByteToCharIndex(cells, 0), 0);
    EXPECT_EQ(ByteToCharIndex(cells, 1), 1);
    EXPECT_EQ(ByteToCharIndex(cells, 3), 2);
    EXPECT_EQ(ByteToCharIndex(cells, 4), 3);
    EXPECT_EQ(CharToByteIndex(cells, 2), 3);
    EXPECT_EQ(CharToByteIndex(cells, 3), 4);
    EXPECT_EQ(FromCells(cells), q("a가b"));
}
