// The personal data card printed from the record window's print button over DQM.DBF with the
// template the project ships: the current person to a text file, every person to the PDF
// writer read back with pdftotext.
#include "CustomerTables.h"
#include "customers/CustomerWindows.h"
#include "MessageRecorder.h"
#include "customers/persons/PersonSave.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/PriMainServices.h"
#include "TestSupport.h"
#include "customers/prints/uDQPrt11.h"
#include "customers/persons/uPriMain.h"

#include "Cp949.h"
#include "Dataset.h"
#include "PrinterCatalog.h"
#include "PrtPageSetupLogic.h"
#include "uLibDQ.h"
#include "xPrtOn.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

// Offers one printer, the PDF writer, at index 0, which is also the default, so the tests run the
// same whatever printers the machine has installed.
class DataCardPrintPdfOnlyCatalog : public PrinterCatalog {
public:
    QStringList names() const override { return {kPdfPrinterName}; }
    int defaultIndex() const override { return 0; }
    bool isPdf(int index) const override { return index == 0; }
    // Measured on a PDF printer made the same way as in makePrinter, so the sizes given for an
    // orientation are those of the printer that draws it. The width and height are the paintable
    // area in pixels, margins left out.
    PrinterMetrics metrics(int, bool landscape) const override
    {
        auto p = xMakePdfPrinter(landscape);
        const QRect r = p->pageLayout().paintRectPixels(p->resolution());
        return {p->resolution(), p->resolution(), r.width(), r.height()};
    }
    std::unique_ptr<QPrinter> makePrinter(int, bool landscape) const override { return xMakePdfPrinter(landscape); }
};

// SetUp stores two persons, one with a memo; each test installs its answerer for the print setup
// and then calls printFrom, whose click runs the print.
class DataCardPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF", "DQSYNC.DBF"});
        QFile shipped(QStringLiteral(DQ_TEST_SOURCE_DIR "/../templates/DQPRT#11.TXT"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        folder.write("sys/DQPRT#11.TXT", shipped.readAll());
        // Numbers are padded to ten characters, the form the code order is searched by. The two
        // persons have opposite mailing flags: 1 work, 2 home.
        store("         1", {{"DQM01", "김철수"}, {"DQM24", "대한상사"}}, true, false);
        store("         2", {{"DQM01", "이영희"}, {"DQM32", "서울 종로구 세종로"}}, false, true);
        // The memo's file name carries the number without padding. Its second line is 90
        // characters long, past the 76 a card line keeps.
        folder.write("MEMO/DQM-2.TXT", dq::cp949::encode(QStringLiteral("첫 메모줄\r\n") + QString(90, 'x') + "\r\n"));
        registerCustomerWindows([](const QString &, CustomerWindowFactory) {});
        // The replaced catalog is kept so that TearDown can put it back.
        previousCatalog_ = xSetPrinterCatalog(std::make_shared<DataCardPrintPdfOnlyCatalog>());
    }
    void TearDown() override
    {
        // The answerers capture locals of the test body by reference; those are gone by now, so
        // none may stay installed for a later test.
        xSetPrtSetupAnswerer({});
        xSetPrinterCatalog(previousCatalog_);
    }
    void store(const QString &code, const PersonFields &fields, bool dmWork, bool dmHome)
    {
        Dataset dqm, events;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        events.setTableName("DQEVENT.DBF");
        ASSERT_TRUE(dq::openerByName("xEventOpen")(folder.path(), events, false, false));
        PersonEntry entry;
        entry.person = fields;
        entry.person.insert("DQM05", code);
        entry.dmWork = dmWork;
        entry.dmHome = dmHome;
        PersonSaveContext c;
        c.dataFolder = folder.path();
        c.mode = PersonMode::Insert;
        ASSERT_EQ(PersonSave::save(dqm, events, entry, c), PersonSave::Result::Saved);
    }
    // Shows the record window on the person with code, then presses its print button.
    void printFrom(const QString &code)
    {
        TFormPriMain window;
        window.show();
        // The order comes first, because the seek looks the code up in the order then active.
        window.table().setOrder(PersonTable::OrderCode);
        ASSERT_TRUE(window.table().seekExact(code));
        window.ShowCustomer();
        ASSERT_TRUE(window.SpeedButtonPRT->isEnabled());
        QTest::mouseClick(window.SpeedButtonPRT, Qt::LeftButton);
        EXPECT_EQ(window.table().field("DQM05"), code) << "the person shown stays current";
        // Queued before close(), so that a question asked on closing finds its answer waiting.
        messages.answers.push_back(true);
        window.close();
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    std::shared_ptr<PrinterCatalog> previousCatalog_;
};


TEST_F(DataCardPrintTest, PrintButtonWritesTheCurrentPersonsCardToATextFile)
{
    const QString out = folder.file("out/card.txt");
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) {
        EXPECT_EQ(l.controls.range, kRangeCurrent); // the record window prints the person shown
        l.pressTextFile(out);
    });
    printFrom("         2");
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = dq::cp949::decode(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("이영희")));
    EXPECT_FALSE(text.contains(QStringLiteral("김철수")));
    EXPECT_TRUE(text.contains(QStringLiteral("관리번호 : 2 ")));
    // Home, from dmHome set and dmWork not set for person 2.
    EXPECT_TRUE(text.contains(QStringLiteral("우편발송 : 자  택")));
    EXPECT_TRUE(text.contains(QStringLiteral("서울 종로구 세종로")));
    EXPECT_TRUE(text.contains(QStringLiteral("[메  모]")));
    EXPECT_TRUE(text.contains(QStringLiteral("   첫 메모줄")));
    EXPECT_TRUE(text.contains(QString(76, 'x') + "\r\n")) << "memo lines are cut at 76 bytes";
    // Needed beside the line above: an uncut run of 90 also ends in 76 x and a line break, so only
    // this check shows the cut.
    EXPECT_FALSE(text.contains(QString(77, 'x')));
    ASSERT_FALSE(messages.messages.isEmpty());
    EXPECT_TRUE(messages.messages.last().startsWith(QStringLiteral("보고서가 텍스트 화일로 생성되었습니다.")));
}

TEST_F(DataCardPrintTest, EveryPersonOnAPageOfThePdfWriter)
{
    const QString pdf = dqtest::buildOutputFolder() + "/data_cards.pdf";
    // The build folder outlives a run; without the removal an older PDF would satisfy the exists
    // check.
    QFile::remove(pdf);
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) {
        // Printing starts at the first person although the window stands on person 2, hence two
        // pages with person 1 on the first.
        l.controls.range = kRangeFromStart;
        l.pressPrint(pdf);
    });
    printFrom("         2");
    ASSERT_TRUE(QFile::exists(pdf));
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // Skipped only after the PDF is known to exist, so that much is tested without the tool too.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext missing (poppler-utils)";
    QProcess p;
    p.start(pdftotext, {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    // pdftotext ends each page with a form feed, so two pages split into three parts, the last one
    // empty and dropped.
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("김철수")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("대한상사")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("이영희")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("첫 메모줄")));
}

} // namespace
