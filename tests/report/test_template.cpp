// Report templates: loading into lines, cut marks, token fill and the inline markup.
#include "Cp949.h"
#include "MessageRecorder.h"
#include "PrtTemplateText.h"
#include "ReportTestSupport.h"
#include "TestSupport.h"
#include "xModule.h"
#include "xPrtTemplate.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Encodes to the bytes a CP949 template holds. A Korean syllable takes two bytes there against one
// for an ASCII letter, and the width sums in these tests count bytes, not QChars.
QByteArray cp(const QString &s) { return dq::cp949::encode(s); }

// One row of the fill table; `name` appears only in the failure message, so a broken rule can be
// told from its neighbours.
struct FillCase {
    const char *name;
    QString line;
    TPrtFields fields;
    QString expected;
};

// Token width is counted in CP949 bytes. A shorter value is padded to that width, and a longer one
// eats the blanks right behind the token before it pushes the rest of the line to the right.
TEST(TemplateFill, FillsTokensByTheTemplateRules)
{
    const QString kor = QStringLiteral("가나다");
    // In the first row the token .NAME is 5 bytes and 가나다 is 6, so one of the three blanks behind
    // it is used up and two stay. In the .DQM10 row, replacing .DQM1 first would leave a stray 0
    // behind its value, which is why length and not field order decides.
    const FillCase cases[] = {
        {"longer value takes the blanks behind the token", "|.NAME   |", {{".NAME", kor, ""}}, QStringLiteral("|가나다  |")},
        {"shorter value padded to the token width", "|.NAME   |", {{".NAME", "AB", ""}}, "|AB      |"},
        {"equal width replaces exactly", "|.NAME|", {{".NAME", "ABCDE", ""}}, "|ABCDE|"},
        {"longer value without room pushes the rest", "|.NAME|", {{".NAME", kor, ""}}, QStringLiteral("|가나다|")},
        {"token found in any case", "|.name|", {{".NAME", "AB", ""}}, "|AB   |"},
        {"every occurrence, room decided per occurrence", ".NAME   .NAME|", {{".NAME", kor, ""}},
         QStringLiteral("가나다  가나다|")},
        {"longest token first whatever the field order", ".DQM1 .DQM10", {{".DQM1", "A", ""}, {".DQM10", "B", ""}},
         "A     B     "},
        {"value holding its own token is inserted once", "[.X]", {{".X", ".X.X", ""}}, "[.X.X]"},
        {"value holding a later token stays literal", "[.A]", {{".A", ".B", ""}, {".B", "zz", ""}}, "[.B]"},
        {"empty token changes nothing", "abc .A", {{"", "zz", ""}}, "abc .A"},
        {"no fields", "abc", {}, "abc"},
        {"Korean value shorter than token keeps columns", "[.ADDRESS]", {{".ADDRESS", QStringLiteral("서울"), ""}},
         QStringLiteral("[서울    ]")},
    };
    for (const FillCase &c : cases)
        EXPECT_EQ(xFillTemplateLine(c.line, c.fields), c.expected) << c.name;
}

// Checks the rule on a whole form line with two fields, where an error in the first would shift
// the second.
TEST(TemplateFill, ColumnsAfterAFilledTokenStayInPlace)
{
    const QString line = QStringLiteral("|.NAME     |.TEL          |");
    // 홍길동 is 6 bytes in a 10-byte column (.NAME and five blanks), leaving four blanks; the
    // telephone number is 13 bytes in a 14-byte column, leaving one.
    const QString filled = xFillTemplateLine(line, {{".NAME", QStringLiteral("홍길동"), ""}, {".TEL", "010-1234-5678", ""}});
    // Compared in CP949 bytes because the QString gets shorter: three Korean characters stand for
    // six columns.
    EXPECT_EQ(dq::cp949::byteLength(filled), dq::cp949::byteLength(line));
    EXPECT_EQ(filled, QStringLiteral("|홍길동    |010-1234-5678 |"));
}

// Gives each load test its own temporary folder and catches the messages the loader raises, so a
// test can assert both the text and the absence of one.
class TemplateLoad : public ::testing::Test {
protected:
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
};

TEST_F(TemplateLoad, MissingFileGivesTheMessageAndFalse)
{
    // The slots start with old text to show that a failed load empties them. The number of slots
    // belongs to the caller and stays 5.
    QStringList lines(5, "old");
    const QString name = folder.file("sys/DQPRT#99.TXT");
    EXPECT_FALSE(xLoadTemplate(name, lines));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0], QStringLiteral("출력양식이 존재하지않습니다: ") + name
                                        + QStringLiteral("\r\r홈페이지를 방문해서 출력양식을 다운받으십시오.\r"
                                                         "출력양식을 설치해야만 인쇄작업이 가능합니다.\r"));
    EXPECT_EQ(lines, QStringList(5, QString()));
}

TEST_F(TemplateLoad, FileFoundWithoutRegardToCase)
{
    // Folder and file are written in a different case from the name asked for below, so on a
    // case-sensitive file system the load works only if the path lookup ignores case.
    folder.write("SYS/dqprt#91.txt", cp(QStringLiteral("첫줄\r\n둘째줄\r\n")));
    const QString path = xTemplatePath(folder.path(), "DQPRT#91");
    // Three slots for two lines: the line ends are stripped and the final one adds no line, so the
    // third slot stays empty.
    QStringList lines(3);
    ASSERT_TRUE(xLoadTemplate(path, lines));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("첫줄"), QStringLiteral("둘째줄"), QString()}));
    EXPECT_TRUE(messages.messages.isEmpty());
    // A name with a "." is taken as it stands.
    EXPECT_TRUE(xTemplatePath(folder.path(), "dqprt#91.txt").endsWith("SYS/dqprt#91.txt"));
}

// A template saved as UTF-8 (with or without a byte-order mark) reads as the Korean it holds,
// laid out in CP949 positions; a CP949 one stays CP949; the editor reads both and writes
// CP949.
TEST_F(TemplateLoad, Utf8TemplatesReadAsTheirText)
{
    // The amount token is followed directly by Korean text, so a wrong decoding would spoil the
    // text on either side of both tokens.
    const QString text = QStringLiteral("고객명: .NAME   금액: .AMOUNT원");
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {{"UTF-8", text.toUtf8() + "\r\n"},
                 {"UTF-8 with BOM", "\xEF\xBB\xBF" + text.toUtf8() + "\n"},
                 {"CP949", cp(text) + "\r\n"}};
    // The order inside the loop matters: the loader must read the file before the editor saves
    // over the same path, because the save turns every case into CP949.
    for (const auto &c : cases) {
        folder.write("sys/DQPRT#U1.TXT", c.bytes);
        QStringList lines(2);
        ASSERT_TRUE(xLoadTemplate(folder.file("sys/DQPRT#U1.TXT"), lines)) << c.name;
        EXPECT_EQ(lines[0], text) << c.name;
        // The third member of the field is left at its default. The 6-byte name replaces the
        // 5-byte token and takes one of the three blanks behind it, as in the fill tests.
        const QString filled = xFillTemplateLine(lines[0], {{".NAME", QStringLiteral("홍길동")}});
        EXPECT_TRUE(filled.startsWith(QStringLiteral("고객명: 홍길동"))) << c.name << filled.toStdString();

        PrtTemplateText edit;
        ASSERT_TRUE(edit.load(folder.file("sys/DQPRT#U1.TXT"))) << c.name;
        EXPECT_EQ(edit.text.section('\n', 0, 0), text) << c.name;
        ASSERT_TRUE(edit.save(folder.file("sys/DQPRT#U1.TXT"))) << c.name;
        QFile saved(folder.file("sys/DQPRT#U1.TXT"));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        // Compares the beginning only, which leaves the line ending written by the editor open. It
        // also shows that no byte-order mark is put in front.
        EXPECT_TRUE(saved.readAll().startsWith(cp(text))) << c.name << ": the editor writes CP949";
    }
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(TemplateLoad, FewerLinesThanSlotsLeaveEmptySlots)
{
    QByteArray text;
    // Even lines end in CR LF and odd ones in a bare LF, so both endings have to work within one
    // file.
    for (int i = 0; i < 10; ++i)
        text += "line" + QByteArray::number(i) + (i % 2 ? "\n" : "\r\n");
    folder.write("t.txt", text);
    QStringList lines(20);
    ASSERT_TRUE(xLoadTemplate(folder.file("t.txt"), lines));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(lines[i], "line" + QString::number(i));
    for (int i = 10; i < 20; ++i)
        EXPECT_TRUE(lines[i].isEmpty()) << i;
}

TEST_F(TemplateLoad, LongLinesKeep254BytesWithoutSplittingACharacter)
{
    const QByteArray exact(254, 'a');
    const QByteArray long300(300, 'b');
    // 253 ASCII bytes then Korean: byte 254 would be the first half of a character.
    const QByteArray straddle = QByteArray(253, 'c') + cp(QStringLiteral("가나다"));
    // The part of a long line past the limit has to be dropped, not carried on: if the last 46
    // bytes of the 300 became a line of their own, the third slot would not hold the c's.
    folder.write("t.txt", exact + "\r\n" + long300 + "\r\n" + straddle + "\r\n");
    QStringList lines(3);
    ASSERT_TRUE(xLoadTemplate(folder.file("t.txt"), lines));
    EXPECT_EQ(lines[0].size(), 254);
    EXPECT_EQ(lines[1], QString(254, 'b'));
    EXPECT_EQ(lines[2], QString(253, 'c'));
}

TEST_F(TemplateLoad, CutMarksMoveDownTheSlots)
{
    QByteArray text;
    for (int i = 0; i < 20; ++i) {
        QByteArray line = "L" + QByteArray::number(i);
        // Two marks in one line and in different case: both are taken out of the text, yet the
        // target slot gets a single #FCUT.
        if (i == 3)
            line += " .FCUT x .fcut";
        if (i == 10)
            line += ".WCUT";
        if (i == 15) // its target (20) lies past the last slot
            line += ".FCUT";
        text += line + "\r\n";
    }
    folder.write("t.txt", text);

    QStringList lines(20);
    ASSERT_TRUE(xLoadTemplate(folder.file("t.txt"), lines, TemplateWindowsKind::Other));
    EXPECT_EQ(lines[3], "L3  x ");
    EXPECT_EQ(lines[8], "L8#FCUT");
    EXPECT_EQ(lines[10], "L10");
    EXPECT_EQ(lines[14], "L14#WCUT");
    // The mark is removed from its own line even though there is no slot to move it to.
    EXPECT_EQ(lines[15], "L15");
    EXPECT_EQ(lines[19], "L19");

    QStringList xp(20);
    ASSERT_TRUE(xLoadTemplate(folder.file("t.txt"), xp, TemplateWindowsKind::XP));
    EXPECT_EQ(xp[8], "L8");
    EXPECT_EQ(xp[9], "L9#FCUT");

    // Without a kind the platform's (xWindowsKind) is used.
    QStringList platform(20);
    ASSERT_TRUE(xLoadTemplate(folder.file("t.txt"), platform));
    EXPECT_EQ(platform, xWindowsKind() == "XP" ? xp : lines);

    // Fewer than five lines: marks stay as they are.
    QStringList few(4);
    ASSERT_TRUE(xLoadTemplate(folder.file("t.txt"), few));
    EXPECT_EQ(few[3], "L3 .FCUT x .fcut");
}

// A null `kind` stands for no markup, and a null `stripped` tells the loop to skip the strip
// checks for that row.
struct MarkupCase {
    const char *name;
    QString text;
    bool markup;
    QChar kind;
    QString stripped;
};

// Stripping puts blanks where the markers were: four for the start marker such as #B14 and two for
// #L, so the text keeps its columns. A text without valid markup comes back unchanged.
TEST(TemplateMarkup, TestKindAndStrip)
{
    // When several kinds occur in one text, the reported kind follows a fixed precedence and not
    // the position: W wins over F, and F wins although the J run stands before it.
    const MarkupCase cases[] = {
        {"bold run", QStringLiteral("#B14굵게#L 보통"), true, 'B', QStringLiteral("    굵게   보통")},
        {"size not two digits", QStringLiteral("#F1X큰글씨#L"), false, QChar(), QStringLiteral("#F1X큰글씨#L")},
        {"template name is no marker", "DQPRT#F1#L", false, QChar(), "DQPRT#F1#L"},
        {"PRT prefix anywhere disables that letter", "DQPRT#B1 #B12x#L", false, QChar(), "DQPRT#B1 #B12x#L"},
        {"no end mark", "#B12abc", false, QChar(), "#B12abc"},
        {"OCR size", "#BOC67890#L", true, 'B', "    67890  "},
        {"W processed first", "#W12a#L #F09b#L", true, 'W', "    a       b  "},
        {"F before B U J", "#J10a#L #F09b#L", true, 'F', QString()},
        {"lower case is no marker", "#b12x#l", false, QChar(), "#b12x#l"},
        {"end mark only before the marker", "#L #B12x", false, QChar(), "#L #B12x"},
        {"two runs of one kind", "#U09a#L-#U10b#L", true, 'U', "    a  -    b  "},
    };
    for (const MarkupCase &c : cases) {
        EXPECT_EQ(xPrtHasMarkup(c.text), c.markup) << c.name;
        EXPECT_EQ(xPrtMarkupKind(c.text), c.kind) << c.name;
        // Tests for null and not for empty, so a row could still expect an empty result.
        if (!c.stripped.isNull()) {
            EXPECT_EQ(xPrtMarkupStrip(c.text), c.stripped) << c.name;
            EXPECT_EQ(dq::cp949::byteLength(xPrtMarkupStrip(c.text)), dq::cp949::byteLength(c.text)) << c.name;
        }
    }
}

// Splitting drops the markers instead of blanking them, and text between runs keeps its own
// blanks.
TEST(TemplateMarkup, SplitGivesPlainPiecesAndRuns)
{
    const QList<PrtMarkupPiece> pieces = xPrtMarkupSplit(QStringLiteral("수신: #B14가나다#L 귀하 #BOC123#L"));
    // Two plain pieces and two runs; the text ends with a #L, and no empty piece is added after
    // it.
    ASSERT_EQ(pieces.size(), 4);
    EXPECT_EQ(pieces[0].text, QStringLiteral("수신: "));
    EXPECT_TRUE(pieces[0].kind.isNull());
    EXPECT_EQ(pieces[1].text, QStringLiteral("가나다"));
    EXPECT_EQ(pieces[1].kind, QChar('B'));
    EXPECT_EQ(pieces[1].pointSize, 14);
    EXPECT_FALSE(pieces[1].ocr);
    EXPECT_EQ(pieces[2].text, QStringLiteral(" 귀하 "));
    EXPECT_EQ(pieces[3].text, "123");
    EXPECT_TRUE(pieces[3].ocr);
    // An OC marker carries no digits for a size, so the run gets 12 points.
    EXPECT_EQ(pieces[3].pointSize, 12);

    const QList<PrtMarkupPiece> plain = xPrtMarkupSplit("no markup");
    ASSERT_EQ(plain.size(), 1);
    EXPECT_EQ(plain[0].text, "no markup");
}

} // namespace
