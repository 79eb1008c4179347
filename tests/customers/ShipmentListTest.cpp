// The shipment companions: the sheet import through the import window over a small .xls
// workbook in modes "skip" and "over", the list of every dealer's shipments, the screen
// settings and the shipment report to the text target against a golden file
// (DQ_UPDATE_GOLDEN=1 writes it anew).
#include "../report/BiffFixture.h"
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "customers/transactions/DQModelLogic.h"
#include "customers/transactions/uDQModelAll.h"
#include "customers/transactions/uDQModelMain.h"
#include "customers/transactions/uDQModelSet.h"
#include "customers/transactions/uDQModelimport.h"
#include "customers/prints/uDQPrt3A.h"

#include "Condition.h"
#include "Cp949.h"
#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "PrinterCatalog.h"
#include "PrtPageSetupLogic.h"
#include "TFormExcel2DBF.h"
#include "uLibDQ.h"
#include "xModule.h"
#include "xPrtOn.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;
using dqtest::BiffCell;

// Drives the shipment import, the all-dealers list, the settings window, the dealer window's
// printing and the report, with a new temporary folder and DQMODEL table for each test. The
// fixture opens the table as t and swaps in a printer catalog that offers just the PDF printer,
// which TearDown takes out again. Rows go in through add or importFile and are read back through
// column, a filter on t or a window. Tests that show a list, settings or dealer window close t
// first. Printing needs no user, because an answerer fills in the page setup and sends the report
// to a text file.
class ShipmentListPdfOnlyCatalog : public PrinterCatalog {
public:
    // One name, so index 0 is the whole catalog; defaultIndex and isPdf have to stay in step with
    // this list.
    QStringList names() const override { return {kPdfPrinterName}; }
    int defaultIndex() const override { return 0; }
    bool isPdf(int index) const override { return index == 0; }
    PrinterMetrics metrics(int, bool landscape) const override
    {
        // Measured on a throwaway printer built by the same call as in makePrinter, so the metrics
        // agree with the printer that does the work. The size is the paintable area in pixels at
        // that resolution, without the margins.
        auto p = xMakePdfPrinter(landscape);
        const QRect r = p->pageLayout().paintRectPixels(p->resolution());
        return {p->resolution(), p->resolution(), r.width(), r.height()};
    }
    std::unique_ptr<QPrinter> makePrinter(int, bool landscape) const override { return xMakePdfPrinter(landscape); }
};

// Dealer codes are ten characters, right-aligned: nine spaces and the 3. Filters and comparisons
// here rely on that padding.
const QString kDealer = "         3";

class ShipmentListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQMODEL.DBF"});
        QFile tpl(QStringLiteral(DQ_TEST_SOURCE_DIR "/../templates/DQPRT#A0.TXT"));
        ASSERT_TRUE(tpl.open(QIODevice::ReadOnly));
        folder.write("sys/DQPRT#A0.TXT", tpl.readAll());
        QDir().mkpath(folder.file("LOG"));
        ASSERT_TRUE(OpenTableDQMODEL(folder.path(), t, false, false));
        ASSERT_TRUE(t.setOrder("DQMODEL01"));
        // The catalog is replaced for the whole process, so the old one is kept for TearDown to
        // put back.
        previousCatalog_ = xSetPrinterCatalog(std::make_shared<ShipmentListPdfOnlyCatalog>());
    }
    void TearDown() override
    {
        // Clears the answerer a test may have set; otherwise a later print would still be sent to
        // that test's text file.
        xSetPrtSetupAnswerer({});
        xSetPrinterCatalog(previousCatalog_);
    }
    // Takes the route of the import window: prepare ties the window to a sink over t, loadFile
    // reads the sheet and saveRows writes it. AskMode is replaced before the file is loaded, so
    // the choice between skip and over comes from the argument and nothing waits for a user.
    void importFile(const QString &file, dq::ExcelImportMode mode)
    {
        TDQModelimport import;
        import.Table = &t;
        dq::DatasetExcelTable sink(&t);
        TFormExcel2DBF window;
        import.prepare(window, sink);
        window.AskMode = [mode] { return mode; };
        ASSERT_TRUE(window.loadFile(file)) << messages.messages.join('|').toStdString();
        window.saveRows();
    }
    QString column(const QString &serial, const char *name)
    {
        t.setOrder("DQMODEL01");
        return t.seekExact(serial) ? t.field(name) : QStringLiteral("<none>");
    }
    // Both serials get the same value. Dealer code and name stand seventh and eighth here, whereas
    // a sheet row has them in its last two columns. The function returns nothing because
    // ASSERT_TRUE works in void functions only.
    void add(const char *serial, const char *date, const QString &model, const QString &dealer = kDealer)
    {
        ASSERT_TRUE(DQModelLogic::saveRow(t, true, {serial, serial, date, model, "64GB", "한국수입", dealer, "첫째 대리점", "M-1"}));
    }

    // Declared before t and so destroyed after it: the table goes away before the folder that
    // holds its files.
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    Dataset t;
    std::shared_ptr<PrinterCatalog> previousCatalog_;
};

TEST_F(ShipmentListTest, WorkbookImportInSkipAndOver)
{
    // AB1 is a prefix of AB10, so a seek by prefix would take AB1 for a stored serial and skip it,
    // or overwrite the wrong row. Skip adds AB1 alone, 1 + 1 = 2 records; over then finds both
    // serials and the count stays 2.
    add("AB10", "2024.01.02", "옛모델");
    QList<QList<BiffCell>> sheet;
    auto row = [](std::initializer_list<const char *> cells) {
        QList<BiffCell> r;
        // An empty string becomes an empty cell, while " " is still a label. The last row
        // therefore tests a serial that is present but blank.
        for (const char *c : cells)
            r << (*c ? BiffCell::label(QString::fromUtf8(c)) : BiffCell::empty());
        return r;
    };
    // The heading row must not become a record; the counts of 2 below leave no room for it.
    sheet << row({"부터", "까지", "출고일자", "모델", "사양", "수입원", "맵시리얼", "코드", "판매점"});
    sheet << row({"AB1", "AB1", "2024.3.5", "새모델 1", "32GB", "가나수입", "MAP 1", "123", "새 대리점"});
    sheet << row({"AB10", "AB19", "2024.3.6", "바뀐모델", "128GB", "다라수입", "MAP 2", "3", "첫째 대리점"});
    sheet << row({" ", "X", "2024.3.7", "번호없음", "", "", "", "", ""});
    folder.write("ship.xls", dqtest::compoundFile(dqtest::biff8WorkbookStream(QStringLiteral("Sheet1"), sheet)));

    importFile(folder.file("ship.xls"), dq::ExcelImportMode::Skip);
    EXPECT_EQ(t.recordCount(), 2u) << "AB1 is new though AB10 starts with it; AB10 exists; the blank serial is empty";
    EXPECT_EQ(column("AB10", "DQMODEL04").trimmed(), "옛모델");
    EXPECT_EQ(column("AB1", "DQMODEL04").trimmed(), "새모델 1");
    EXPECT_EQ(column("AB1", "DQMODEL03"), "2024.03.05");
    EXPECT_EQ(column("AB1", "DQMODEL07"), "       123") << "the dealer code right-aligned in 10";
    // The search column joins first serial, model, standard, importer, dealer name and map serial
    // with the spaces taken out. Date and dealer code are not part of it.
    EXPECT_EQ(column("AB1", "DQMODEL66").trimmed(), "AB1새모델132GB가나수입새대리점MAP1");

    importFile(folder.file("ship.xls"), dq::ExcelImportMode::Over);
    EXPECT_EQ(t.recordCount(), 2u);
    EXPECT_EQ(column("AB10", "DQMODEL04").trimmed(), "바뀐모델") << "over rewrites the row of that serial";
    EXPECT_EQ(column("AB10", "DQMODEL02").trimmed(), "AB19");
    EXPECT_EQ(column("AB1", "DQMODEL04").trimmed(), "새모델 1") << "and never the row of a longer serial";
    EXPECT_TRUE(messages.messages.isEmpty() || !messages.messages.join('|').contains("오류"))
        << messages.messages.join('|').toStdString();
}

// A month of one dealer over two pages: the foot lines stand on every page with no totals,
// another dealer's and another month's rows stay out.
TEST_F(ShipmentListTest, ReportMatchesTheGoldenFile)
{
    // Serials SN100 to SN113 on 2024.03.01 to 2024.03.14; the day is padded to two digits because
    // dates are stored as fixed-width text.
    for (int i = 0; i < 14; ++i)
        add(qPrintable(QStringLiteral("SN%1").arg(100 + i)), qPrintable(QStringLiteral("2024.03.%1").arg(i + 1, 2, 10, QChar('0'))),
            QStringLiteral("모델 %1").arg(i));
    // Each of these two fails one half of the filter: SN900 has the right month but another
    // dealer, SN901 the right dealer but April.
    add("SN900", "2024.03.05", "다른점 모델", "         4");
    add("SN901", "2024.04.01", "다음달 모델");
    ASSERT_TRUE(t.setCondition(DQModelLogic::dealerCondition(kDealer)));
    // Any record but the first will do, so that the recNo check below shows the report putting the
    // position back.
    t.go(2);
    const QString out = folder.file("a0.txt");
    // Four lines per inch leave room for fewer rows on a page, which spreads the fourteen over
    // more than one. The controls are filled in before pressTextFile.
    xSetPrtSetupAnswerer([out](PrtPageSetupLogic &l) {
        l.controls.range = kRangeFromStart;
        l.controls.lpi = "4";
        l.pressTextFile(out);
    });
    TDQPrt3A::PrintRange(t, kDealer, "첫째 대리점", 2, "2024.03", "");
    EXPECT_EQ(t.recNo(), 2u);
    // 14 rows of March plus SN901 of April: the month filter is gone and the dealer's condition is
    // back.
    EXPECT_EQ(t.queryCount(), 15) << "the dealer's rows again";

    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = dq::cp949::decode(f.readAll());
    // The print date changes daily, so it is masked before the text is compared or stored.
    text.replace(xDateToText(QDate::currentDate()), "YYYY.MM.DD");
    EXPECT_TRUE(text.contains("모델출고현황 ( 첫째 대리점, 월별:2024.03 )"));
    EXPECT_FALSE(text.contains("SN900"));
    EXPECT_FALSE(text.contains("SN901"));
    EXPECT_GT(text.count("출고관리 - 일련번호현황"), 1) << "the foot on every page";
    const QString path = QStringLiteral(DQ_TEST_SOURCE_DIR "/customers/golden/shipments_A0.txt");
    // The variable counts as set whatever its value, even 0. The run then writes the golden file
    // and compares nothing with it.
    if (qEnvironmentVariableIsSet("DQ_UPDATE_GOLDEN")) {
        QFile g(path);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(text.toUtf8());
    } else {
        QFile g(path);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly));
        EXPECT_EQ(text.toStdString(), QString::fromUtf8(g.readAll()).toStdString());
    }

    QString title;
    dq::xbase::Condition c;
    // Kind 3 is a period with both ends included: the 2nd, 3rd and 4th give three rows. The name
    // goes into the title, not the filter, so kind 1 on 2024.03.05 finds two rows, SN104 and the
    // other dealer's SN900. Kind 0 gives no condition.
    EXPECT_TRUE(TDQPrt3A::rangeCondition("점", 3, "2024.03.02", "2024.03.04", title, c));
    EXPECT_EQ(title, "모델출고현황 ( 점, 기간별:2024.03.02 ~ 2024.03.04 )");
    ASSERT_TRUE(t.setCondition(c));
    EXPECT_EQ(t.queryCount(), 3);
    EXPECT_TRUE(TDQPrt3A::rangeCondition("점", 1, "2024.03.05", "", title, c));
    ASSERT_TRUE(t.setCondition(c));
    EXPECT_EQ(t.queryCount(), 2);
    EXPECT_FALSE(TDQPrt3A::rangeCondition("점", 0, "", "", title, c));
}

TEST_F(ShipmentListTest, ListOfAllDealersDeletesAndShowsThePosition)
{
    add("SN1", "2024.03.01", "가");
    add("SN2", "2024.03.02", "나", "         4");
    add("SN3", "2024.03.03", "다", "         5");
    t.close();
    {
        TFormDQModelAll w;
        w.show();
        EXPECT_EQ(w.DBGrid1->model()->rowCount(), 3) << "every dealer's rows";
        EXPECT_EQ(w.LabelPosition->text(), "3 / 3");
        EXPECT_EQ(w.columnColor(0), QColor(Qt::yellow)) << "ordered by the first serial";
        EXPECT_EQ(w.columnColor(3), QColor(218, 237, 250));
        EXPECT_EQ(w.columnColor(7), QColor(Qt::white));
        w.DBGrid1->selectRow(1);
        EXPECT_EQ(w.LabelPosition->text(), "2 / 3");
        // Queued before the key press, because the question is asked and answered while F4 is
        // being handled.
        messages.answers.push_back(true);
        QTest::keyClick(&w, Qt::Key_F4);
        ASSERT_EQ(messages.questions.size(), 1);
        EXPECT_TRUE(messages.questions[0].contains("확실히 삭제하겠습니까 ?"));
        EXPECT_TRUE(messages.questions[0].startsWith("SN2"));
        int shown = 0;
        for (bool more = w.table().first(); more && !w.table().eof(); more = w.table().next())
            ++shown;
        EXPECT_EQ(shown, 2) << "the deleted row is not listed";
        w.grab().save(dqtest::buildOutputFolder() + "/DQModelAll.png");
        w.close();
    }
    // Opened again once the window is gone, so the seeks test what was really stored.
    ASSERT_TRUE(OpenTableDQMODEL(folder.path(), t, false, false));
    ASSERT_TRUE(t.setOrder("DQMODEL01"));
    EXPECT_FALSE(t.seekExact("SN2"));
    EXPECT_TRUE(t.seekExact("SN3"));
}

TEST_F(ShipmentListTest, SettingsWindowRetitlesTheDealerWindow)
{
    t.close();
    {
        TFormDQModelSet s;
        s.show();
        EXPECT_FALSE(s.CheckTitle[0]->isChecked());
        EXPECT_EQ(s.EditTitle[0]->text(), "기 기 명");
        s.CheckTitle[0]->setChecked(true);
        s.EditTitle[0]->setText("기종");
        s.CheckEnglish[2]->setChecked(true);
        QTest::keyClick(&s, Qt::Key_F12);
        EXPECT_EQ(s.result(), QDialog::Accepted);
    }
    // Index 0 of the window's boxes belongs to column 4 and index 2 to column 6. Column 5 was not
    // ticked and keeps its default title.
    EXPECT_EQ(DQModelLogic::title(4), "기종");
    EXPECT_EQ(DQModelLogic::title(5), "제품사양");
    EXPECT_TRUE(DQModelLogic::alphanumeric(6));
    EXPECT_FALSE(DQModelLogic::alphanumeric(4));
}

TEST_F(ShipmentListTest, DealerWindowPrintsItsRowsOfTheRange)
{
    add("SN1", "2024.03.01", "가");
    add("SN2", "2024.03.02", "나", "         4");
    add("SN3", "2024.04.03", "다");
    t.close();
    TFormDQModelMain w;
    w.DealerCode = kDealer;
    w.DealerName = "첫째 대리점";
    w.show();
    ASSERT_EQ(w.RowCount, 2);
    // Stands in for the range question: 2 is the month kind, as in PrintRange. Of the dealer's two
    // rows SN3 falls out by month, while SN2 falls out by dealer.
    w.AskRange = [](QWidget *, QString &from, QString &) {
        from = "2024.03";
        return 2;
    };
    const QString out = folder.file("dealer.txt");
    xSetPrtSetupAnswerer([out](PrtPageSetupLogic &l) {
        l.controls.range = kRangeFromStart;
        l.pressTextFile(out);
    });
    QTest::keyClick(&w, Qt::Key_F9);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = dq::cp949::decode(f.readAll());
    EXPECT_TRUE(text.contains("SN1"));
    EXPECT_FALSE(text.contains("SN2"));
    EXPECT_FALSE(text.contains("SN3"));
    EXPECT_EQ(w.RowCount, 2) << "the dealer's rows again";
    w.close();
}

} // namespace
