// The quotation print: layout 0 through the form runner to a text file against a golden file,
// layouts 3 and 4 on the PDF writer read back with pdftotext, and the range "처음부터" giving
// every quotation its own lines.
#include "QuotationFixture.h"

#include "QuotationLogic.h"
#include "QuotationSettings.h"
#include "uDQPrtE0.h"

#include "Cp949.h"
#include "PrtPageSetupLogic.h"
#include "uLibDQ.h"
#include "xPrtOn.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace dq::quotation;
using dq::xbase::Dataset;

namespace {

// The "-" argument sends the text to standard output, and "-layout" keeps words roughly where they
// stand on the page. The result is empty when the tool is not installed, which the caller uses to
// skip; the wait is limited to 30 seconds.
QString pdfText(const QString &pdf, const QStringList &options = {"-layout"})
{
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.start(tool, options + QStringList{pdf, "-"});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Quotations are stored through the real save and then printed by TDQPrtE0 from the same two open
// tables. Output is caught in one of two ways: an answerer that acts in place of the page setup
// dialog and chooses a text file, or a page handler that receives the finished page.
class QuotationPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createQuotationTables(folder.path(), {"DQGJ.DBF", "DQGJS.DBF"});
        // The forms are copied from the source tree into the sys folder of the temporary program
        // folder, so the test prints with the real templates and can delete one without touching
        // the source.
        for (const char *t : {"DQPRT#E0.TXT", "DQPRT#E4.TXT"}) {
            QFile shipped(QStringLiteral(DQ_TEST_SOURCE_DIR "/../templates/") + t);
            ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
            folder.write(QStringLiteral("sys/") + t, shipped.readAll());
        }
        ASSERT_TRUE(OpenTableDQGJ(folder.path(), header, true, false));
        ASSERT_TRUE(OpenTableDQGJS(folder.path(), lines, true, false));
    }
    // Both hooks are set through static or free functions and would outlast the test, while their
    // lambdas refer to its fixture and locals. Clearing them keeps a later print from calling into
    // destroyed objects.
    void TearDown() override
    {
        xSetPrtSetupAnswerer({});
        TDQPrtE0::setPageHandler({});
    }
    // The date is fixed so that the golden text does not change from day to day. Totals are
    // computed here because save is given them as part of the entry. The checks are EXPECT, since
    // ASSERT cannot be used in a function that returns a value.
    QString store(const QString &buyer, const QList<QuotationRow> &rows, const QString &memo = QString())
    {
        QuotationEntry e = QuotationStore::newEntry(header);
        e.date = "2024.03.05";
        e.buyer = buyer;
        e.person = QStringLiteral("김담당");
        e.memo = memo;
        for (int i = 0; i < rows.size(); ++i)
            e.rows[i] = rows[i];
        const QuotationTotals t = computeTotals(e.rows, e.vatKind);
        e.supply = t.supply, e.vat = t.vat, e.total = t.total;
        EXPECT_EQ(QuotationStore::save(header, lines, e, QuotationMode::New), QuotationStore::SaveResult::Saved);
        return e.number;
    }
    void print()
    {
        TDQPrtE0 p;
        p.Header = &header;
        p.Lines = &lines;
        p.Run(kQuotationPrintTitle);
    }
    QString printToText(const QString &range)
    {
        const QString out = folder.file("out/quotation.txt");
        // Installed before print(), because the print calls it while running. It picks the range
        // first and then presses the text file button, which starts the output with the controls
        // as they stand.
        xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) {
            l.controls.range = range;
            l.pressTextFile(out);
        });
        print();
        QFile f(out);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // The text file is written in code page 949, so it is decoded before any Korean text is
        // compared.
        return dq::cp949::decode(f.readAll());
    }
    // Reads the settings, changes the form alone and writes them back, so the other values stay as
    // they were.
    void setLayout(const char *form)
    {
        QuotationSettings s = QuotationSettings::readForPrint();
        s.form = form;
        ASSERT_TRUE(s.write());
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    Dataset header, lines;
};

QuotationRow quotationPrintRow(const QString &name, qint64 price, qint64 quantity)
{
    return {name, QStringLiteral("STD"), price, quantity, price * quantity};
}

TEST_F(QuotationPrintTest, LayoutZeroMatchesTheGoldenText)
{
    // 150000 x 2 + 20000 x 3 = 360000, plus 10% VAT of 36000, makes the 396000 looked for below.
    // The memo has a line break, so the golden text covers a memo of two lines.
    store(QStringLiteral("대한상사"), {quotationPrintRow(QStringLiteral("모니터"), 150000, 2), quotationPrintRow(QStringLiteral("키보드"), 20000, 3)},
          QStringLiteral("납기: 발주 후 7일\n설치 포함"));
    const QString text = printToText(kRangeCurrent);
    EXPECT_TRUE(text.contains(QStringLiteral("360,000 원")));
    EXPECT_TRUE(text.contains(QStringLiteral("36,000 원")));
    EXPECT_TRUE(text.contains(QStringLiteral("396,000 원")));
    EXPECT_TRUE(text.contains(QStringLiteral("서비스"))) << "no DQGJ.INI: the print's own supplier values";
    EXPECT_TRUE(text.contains(QStringLiteral("소프트웨어개발")));
    // Form markers must not reach the output. With two lines stored, the form's place for a third
    // name has to come out blank and not as ".NAME_03".
    EXPECT_FALSE(text.contains(QStringLiteral(".EOF")));
    EXPECT_FALSE(text.contains(QStringLiteral(".NAME_03")));
    EXPECT_TRUE(text.contains(QStringLiteral("세율 10 %"))) << "the rate the VAT was worked out with";

    QFile golden(QStringLiteral(DQ_TEST_SOURCE_DIR "/quotation/golden/quotation_layout0.txt"));
    // Without a golden file the test fails but leaves its output in the build folder as UTF-8, the
    // encoding the comparison reads, so it can be checked and put in place.
    if (!golden.exists()) {
        QFile out(dqtest::buildOutputFolder() + "/quotation_layout0.txt");
        out.open(QIODevice::WriteOnly);
        out.write(text.toUtf8());
        FAIL() << "golden file missing; output left in the build folder";
    }
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(text, QString::fromUtf8(golden.readAll()));
}

TEST_F(QuotationPrintTest, FromTheStartEveryQuotationPrintsItsOwnLines)
{
    store(QStringLiteral("갑상사"), {quotationPrintRow("AAA-LINE", 1000, 1)});
    store(QStringLiteral("을상사"), {quotationPrintRow("BBB-LINE", 2000, 1), quotationPrintRow("CCC-LINE", 3000, 1)});
    const QString text = printToText(kRangeFromStart);
    // The two buyers' names divide the text: what belongs to the first quotation must stand before
    // the second name, the rest after it.
    const qsizetype first = text.indexOf(QStringLiteral("갑상사")), second = text.indexOf(QStringLiteral("을상사"));
    ASSERT_GE(first, 0);
    ASSERT_GT(second, first);
    // Equal first and last positions mean the line was printed exactly once and not repeated under
    // the second quotation.
    EXPECT_EQ(text.indexOf("AAA-LINE"), text.lastIndexOf("AAA-LINE"));
    EXPECT_LT(text.indexOf("AAA-LINE"), second);
    EXPECT_GT(text.indexOf("BBB-LINE"), second);
    EXPECT_GT(text.indexOf("CCC-LINE"), second);
}

TEST_F(QuotationPrintTest, PageLayoutsOnThePdfWriterShowTheAmountAndTheirLineCount)
{
    QList<QuotationRow> fifteen = {quotationPrintRow(QStringLiteral("모니터"), 150000, 2), quotationPrintRow(QStringLiteral("키보드"), 20000, 3)};
    for (int i = 3; i <= 15; ++i)
        fifteen << quotationPrintRow(QStringLiteral("ITEM%1").arg(i, 2, 10, QLatin1Char('0')), 0, 1);
    store(QStringLiteral("대한상사"), fifteen);
    const struct {
        const char *form;
        const char *lastShown, *firstHidden;
    } cases[] = {{"3", "ITEM11", "ITEM12"}, {"4", "ITEM12", "ITEM13"}};
    for (const auto &c : cases) {
        setLayout(c.form);
        const QString pdf = dqtest::buildOutputFolder() + QStringLiteral("/quotation_layout%1.pdf").arg(c.form);
        // A PDF left by an earlier run would satisfy the exists check even if nothing was printed.
        QFile::remove(pdf);
        // The printer lives only inside the handler, so the PDF is finished by the time print()
        // returns and the file is read.
        TDQPrtE0::setPageHandler([&](const QuotationPage &page) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            EXPECT_TRUE(printQuotationPage(printer, page));
        });
        print();
        ASSERT_TRUE(QFile::exists(pdf)) << c.form;
        const QString text = pdfText(pdf);
        // GTEST_SKIP returns from the whole test, so without the tool neither the second layout
        // nor the marker check below is run.
        if (text.isEmpty())
            GTEST_SKIP() << "pdftotext missing (poppler-utils)";
        // pdftotext joins Korean words (or reads the blanks between them as control
        // characters); the words are compared without blanks.
        EXPECT_TRUE(QString(text).remove(QRegularExpression("[\\s\\x01-\\x1f]")).contains(QStringLiteral("삼십구만육천원정"))) << c.form;
        EXPECT_TRUE(text.contains(QStringLiteral("￦396,000"))) << c.form;
        EXPECT_TRUE(text.contains(c.lastShown)) << c.form;
        EXPECT_FALSE(text.contains(c.firstHidden)) << c.form;
    }
    // Layout 4 needs its marker file; without it nothing prints.
    QFile::remove(folder.file("sys/DQPRT#E4.TXT"));
    bool handed = false;
    // The layout is still 4 from the last pass of the loop. This handler also replaces the one
    // that holds a reference to that pass's file name.
    TDQPrtE0::setPageHandler([&](const QuotationPage &) { handed = true; });
    print();
    EXPECT_FALSE(handed);
    EXPECT_FALSE(messages.messages.isEmpty());
}

} // namespace
