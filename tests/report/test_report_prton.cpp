// The print engine: page grid, page breaks, Excel rows, markup layout and the PDF printer.
#include "Cp949.h"
#include "PrinterCanvas.h"
#include "PrinterCatalog.h"
#include "PrtPageGrid.h"
#include "ReportTestSupport.h"
#include "TestSupport.h"
#include "xPrtOn.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

TEST(PrtPageGrid, PlacesLinesAndColumnsOnPrinterPixels)
{
    PrtPageGrid g;
    g.pageHeight = 6600; // 11 inches at 600 dpi
    g.pageWidth = 4800;
    g.maxLine = 88;      // LPI 8
    g.maxChar = 96;      // CPI 12
    g.topMargin = 2;
    g.leftMargin = 2;
    g.topFine = 7;
    g.leftFine = -3;
    EXPECT_EQ(g.y(1), 150 + 7);
    EXPECT_EQ(g.y(0), 75 + 7);
    EXPECT_EQ(g.x(1), 100 - 3);
    EXPECT_EQ(g.x(1) - g.x(0), 50); // column 0 and column 1 lie one column apart
    // Half a line is 37.5 pixels and is rounded up to 38.
    EXPECT_EQ(g.lineShift(0.5), 38);
    EXPECT_EQ(g.advance(4), 200);

    // The page can be asked for positions before it is set up, and then answers 0.
    PrtPageGrid empty; // no lines or columns: nothing divides by zero
    EXPECT_FALSE(empty.valid());
    EXPECT_EQ(empty.y(10), 0);
    EXPECT_EQ(empty.x(10), 0);
}

class PrtEngine : public ::testing::Test {
protected:
    PrtEngine()
    {
        prt.MaxLine = 88;
        prt.BottomMargin = 0;
        prt.LastLine = 88;
        prt.PageCount = 1;
        auto c = std::make_unique<RecordingCanvas>();
        // The plain pointer is taken before ownership moves into the engine. It stays usable as
        // long as prt keeps this canvas, so a test must not set another one and go on reading it.
        canvas = c.get();
        xPrtSetCanvas(prt, std::move(c));
    }
    TxPrtOn prt;
    RecordingCanvas *canvas = nullptr;
};

TEST_F(PrtEngine, ALinePastTheLastLineStartsANewPage)
{
    xPrtText(prt, 88, 1, "last");
    EXPECT_EQ(xPrtLine(prt), 88);
    xPrtText(prt, 89, 5, "next");
    EXPECT_EQ(xPrtLine(prt), 0);
    EXPECT_EQ(prt.PageCount, 2);
    ASSERT_EQ(canvas->kinds(), (QStringList{"text", "page", "text"}));
    EXPECT_EQ(canvas->events[2].op.line, 0); // printed on line 0 of the new page
    EXPECT_EQ(canvas->events[2].op.col, 5);

    // The shifted and dotted variants keep their line after the break.
    xPrtTextShift(prt, 90, 1, "shift", 0.5, 0.25);
    // The engine's current line goes back to 0 as for plain text, but the recorded operation keeps
    // the 90 it was given. The two values differ on purpose in this test.
    EXPECT_EQ(xPrtLine(prt), 0);
    EXPECT_EQ(canvas->events.last().op.line, 90);
    EXPECT_EQ(canvas->events.last().op.kind, PrtTextOp::Kind::Shift);
    xPrtTextDots(prt, 91, 1, "dots", 3, 4);
    EXPECT_EQ(canvas->events.last().op.line, 91);
    EXPECT_EQ(canvas->events.last().op.dotsRight, 4);
    EXPECT_EQ(prt.PageCount, 4);

    xPrtNewPage(prt);
    EXPECT_EQ(prt.PageCount, 5);
    EXPECT_EQ(xPrtLine(prt), 0);
}

TEST_F(PrtEngine, ExcelRowsLeaveOutSequenceAndPrintOnlyFields)
{
    // The members are token, value and caption. The sequence token is left out in capitals and
    // small letters alike, and so are a token ending in an underscore and an empty token.
    const TPrtFields fields{{".SEQ", "1", QStringLiteral("순번")},
                           {".DQM01", "A01", QStringLiteral("코드")},
                           {".DQM05", QStringLiteral("홍길동"), QStringLiteral("이름")},
                           {".ADDR1_", QStringLiteral("주소"), QStringLiteral("주소")},
                           {".NOCAP", "x", ""},
                           {"", "y", QStringLiteral("빈토큰")},
                           {".seq", "2", "s"}};
    prt.Target = "SCR";
    xPrtExcelRow(prt, fields); // other targets: nothing
    EXPECT_TRUE(canvas->events.isEmpty());

    prt.Target = "EXC";
    xPrtExcelRow(prt, fields);
    ASSERT_EQ(canvas->events.size(), 1);
    EXPECT_EQ(canvas->events[0].captions, (QStringList{QStringLiteral("코드"), QStringLiteral("이름")}));
    // There is one value more than there are captions: a field without a caption still delivers
    // its value "x" but adds no heading. Code that pairs the two lists by index has to allow for
    // that.
    EXPECT_EQ(canvas->events[0].values, (QStringList{"A01", QStringLiteral("홍길동"), "x"}));
}

TEST(PrtMarkupLayout, RunsTakeTheirStyleAndTheMarkersTakeNoRoom)
{
    PrtPageGrid g;
    g.pageWidth = 4800;
    g.maxChar = 96; // 50 pixels a column
    const PrtPageFont page{QStringLiteral("굴림체"), 7, false};
    // A marker is a style letter with a two-digit size, and #L returns to the page font. The two
    // Hangul syllables take two columns each, so the next run starts 4 * 50 = 200 pixels further
    // on, whatever the larger point size.
    const QList<PrtDrawRun> runs = xPrtLayoutRuns(g, 100, QStringLiteral("#B14굵게#L 보통"), page);
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].text, QStringLiteral("굵게"));
    EXPECT_EQ(runs[0].x, 100);
    EXPECT_EQ(runs[0].pointSize, 14);
    EXPECT_TRUE(runs[0].bold);
    EXPECT_EQ(runs[1].text, QStringLiteral(" 보통"));
    EXPECT_EQ(runs[1].x, 100 + 4 * 50); // four columns further on
    EXPECT_EQ(runs[1].pointSize, 7);
    EXPECT_FALSE(runs[1].bold);

    struct Case {
        QString text;
        bool bold, italic, underline;
        QString font;
        int size;
    };
    // The letter decides the style: J adds italic to bold, W adds underline to bold, while F and U
    // change nothing but the size. BOC has no digits and selects its own font at 12 points.
    const Case cases[] = {{"#F09a#L", false, false, false, QStringLiteral("굴림체"), 9},
                          {"#U10a#L", false, false, false, QStringLiteral("굴림체"), 10},
                          {"#J11a#L", true, true, false, QStringLiteral("굴림체"), 11},
                          {"#W12a#L", true, false, true, QStringLiteral("굴림체"), 12},
                          {"#BOCa#L", true, false, false, "OCR-Bold", 12}};
    for (const Case &c : cases) {
        const QList<PrtDrawRun> r = xPrtLayoutRuns(g, 0, c.text, page);
        ASSERT_EQ(r.size(), 1) << c.text.toStdString();
        EXPECT_EQ(r[0].bold, c.bold) << c.text.toStdString();
        EXPECT_EQ(r[0].italic, c.italic) << c.text.toStdString();
        EXPECT_EQ(r[0].underline, c.underline) << c.text.toStdString();
        EXPECT_EQ(r[0].fontName, c.font) << c.text.toStdString();
        EXPECT_EQ(r[0].pointSize, c.size) << c.text.toStdString();
    }
}

TEST(PdfPrinter, HasThePageOfAPcWithoutAPrinter)
{
    auto portrait = xMakePdfPrinter(false);
    const QRect r = portrait->pageLayout().paintRectPixels(portrait->resolution());
    EXPECT_EQ(portrait->resolution(), 600);
    // At 600 dots per inch 4676 pixels are about 7.79 inches and 6744 are 11.24. The tolerance
    // leaves room for rounding of the page size and margins.
    EXPECT_NEAR(r.width(), 4676, 5);
    EXPECT_NEAR(r.height(), 6744, 10);
    auto landscape = xMakePdfPrinter(true);
    const QRect l = landscape->pageLayout().paintRectPixels(landscape->resolution());
    EXPECT_GT(l.width(), l.height());
}

TEST(PdfPrinter, DrawsTheLinesOfAPageWithMarkup)
{
    const QString pdf = dqtest::buildOutputFolder() + "/prton-canvas.pdf";
    // A PDF left by an earlier run would otherwise satisfy the check that the file exists.
    QFile::remove(pdf);
    auto printer = xMakePdfPrinter(false);
    // The output name has to be set before the printer is moved into the canvas, as the local
    // pointer is empty after that.
    printer->setOutputFileName(pdf);
    PrtPageGrid g;
    g.pageWidth = 4676;
    g.pageHeight = 6744;
    g.maxLine = 90;
    g.maxChar = 94;
    g.topMargin = 2;
    g.leftMargin = 2;
    PrinterCanvas canvas(std::move(printer), g, PrtPageFont{QStringLiteral("굴림체"), 10, false}, "canvas test");
    ASSERT_TRUE(canvas.begin());
    canvas.text({PrtTextOp::Kind::Text, 1, 1, QStringLiteral("첫 페이지 FIRST")});
    canvas.text({PrtTextOp::Kind::Text, 3, 1, QStringLiteral("수신: #B14홍길동#L 귀하")});
    canvas.newPage();
    canvas.text({PrtTextOp::Kind::Shift, 1, 1, QStringLiteral("둘째 SECOND"), 0.5, 0.5});
    // The document is complete once end has returned, so the file is examined after it and not
    // before.
    ASSERT_TRUE(canvas.end());
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_GT(QFile(pdf).size(), 1000);

    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // By now the drawing itself has been checked. Without the tool just the comparison of the text
    // is left out, and the test is reported as skipped.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext missing: text of the PDF not checked";
    QProcess p;
    // The final "-" makes pdftotext write to standard output, which is read below without a second
    // file.
    p.start(pdftotext, {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // pdftotext guesses blanks from glyph gaps; compare without them.
    const QString squeezed = withoutBlanks(text);
    EXPECT_TRUE(squeezed.contains(QStringLiteral("첫페이지FIRST"))) << text.toStdString();
    EXPECT_TRUE(squeezed.contains(QStringLiteral("수신:홍길동귀하"))) << text.toStdString();
    EXPECT_FALSE(text.contains("#B14"));
    // pdftotext ends each page with a form feed, so two of them prove that newPage started a
    // second page.
    EXPECT_EQ(text.count(QChar('\f')), 2) << "two pages";
}

} // namespace
