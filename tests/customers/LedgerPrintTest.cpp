// The statement of transactions: the print ranges as conditions over a customer's ledger,
// the five templates printed to the text target against golden files (DQ_UPDATE_GOLDEN=1
// writes them anew), the settings window and F9 of the ledger window.
#include "CustomerTables.h"
#include "customers/transactions/DQLstLogic.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "customers/transactions/uDQLstMain.h"
#include "customers/transactions/uDQLstSet.h"
#include "customers/prints/uDQPrtR0.h"
#include "customers/prints/xDQScope01.h"
#include "customers/prints/xDQScope44.h"
#include "xEdit.h"

#include "Condition.h"
#include "Cp949.h"
#include "Dataset.h"
#include "PrinterCatalog.h"
#include "PrtPageSetupLogic.h"
#include "PrtTemplateEditor.h"
#include "uLibDQ.h"
#include "xModule.h"
#include "xPrtOn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

// Ten characters with the number to the right. The lines are saved, the ledger is opened and the
// window is set up with this same string, blanks included.
const QString kPrintedCode = "        15";

// Offers a single PDF printer, so the tests do not depend on the printers installed on the
// machine. The one name, the default index 0 and isPdf have to agree with each other.
class LedgerPrintPdfOnlyCatalog : public PrinterCatalog {
public:
    QStringList names() const override { return {kPdfPrinterName}; }
    int defaultIndex() const override { return 0; }
    bool isPdf(int index) const override { return index == 0; }
    PrinterMetrics metrics(int, bool landscape) const override
    {
        // The metrics are read from a real PDF printer of the same orientation, so the page size
        // used for the layout matches what makePrinter delivers.
        auto p = xMakePdfPrinter(landscape);
        const QRect r = p->pageLayout().paintRectPixels(p->resolution());
        return {p->resolution(), p->resolution(), r.width(), r.height()};
    }
    std::unique_ptr<QPrinter> makePrinter(int, bool landscape) const override { return xMakePdfPrinter(landscape); }
};

// Keeps one customer's ledger open in t for the whole test. add fills it, selected queries it, and
// settings and printToText decide how the next print runs and where it goes.
class LedgerPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQLST.DBF"});
        // Copies the five templates, R0 to R4, into the program folder's sys directory. No other
        // form number has a template there.
        for (int i = 0; i <= 4; ++i) {
            const QString name = QStringLiteral("DQPRT#R%1.TXT").arg(i);
            QFile t(QStringLiteral(DQ_TEST_SOURCE_DIR "/../templates/") + name);
            ASSERT_TRUE(t.open(QIODevice::ReadOnly)) << name.toStdString();
            folder.write("sys/" + name, t.readAll());
        }
        QDir().mkpath(folder.file("LOG"));
        ASSERT_TRUE(DQLstLogic::open(folder.path(), t, kPrintedCode, "C"));
        // The catalog is global, so the former one is kept for TearDown to put back.
        previousCatalog_ = xSetPrinterCatalog(std::make_shared<LedgerPrintPdfOnlyCatalog>());
    }
    void TearDown() override
    {
        // An answerer set by printToText stays installed until here and would otherwise reach into
        // the next test.
        xSetPrtSetupAnswerer({});
        xSetPrinterCatalog(previousCatalog_);
    }
    // Stores a line the way the ledger computes it: price 12345 gives a VAT of 1234, and quantity
    // 3 gives (12345 + 1234) * 3 = 40737.
    void add(const char *date, const QString &content, const QString &remarks, qint64 price, qint64 qty, qint64 deposit)
    {
        DQLstLogic::Line l;
        l.date = date;
        l.content = content;
        l.remarks = remarks;
        l.unitPrice = price;
        l.vat = DQLstLogic::vatOf(price);
        l.quantity = qty;
        l.amount = DQLstLogic::amountOf(qty, price, l.vat);
        l.deposit = deposit;
        QString error;
        ASSERT_TRUE(DQLstLogic::saveLine(t, true, kPrintedCode, "C", l, &error)) << error.toStdString();
    }
    // The contents of the lines a range selects, in ledger order.
    QString selected(const DQLstPrintRange &r, QString *title = nullptr)
    {
        QString t1;
        dq::xbase::Condition c;
        if (!TDQPrtR0::rangeCondition("한빛상사 ", r, t1, c))
            return "<none>";
        if (title)
            *title = t1;
        EXPECT_TRUE(t.setCondition(c)) << c.text().toStdString();
        QStringList out;
        for (bool more = t.first(); more && !t.eof(); more = t.next())
            out << t.field("DQLST03").trimmed();
        // Removes the condition again, so that one range does not narrow the next.
        t.clearQuery();
        return out.join('|');
    }
    // Saves the settings that the next print or settings window reads. Without a text the closing
    // line becomes "_".
    void settings(int form, bool lineOk, const QString &line = QString())
    {
        DQLstPrintSettings s;
        s.Form = form;
        s.GLineOK = lineOk;
        s.GLine = line.isEmpty() ? QStringLiteral("_") : line;
        ASSERT_TRUE(s.save());
    }
    QString printed(const QString &out)
    {
        // A file that cannot be opened gives an empty string, which the callers notice as missing
        // text.
        QFile f(out);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        // The text target writes CP949, so the bytes are decoded before anything is searched or
        // compared.
        QString text = dq::cp949::decode(f.readAll());
        // Today's date is replaced by a fixed mask; otherwise the golden files would match on one
        // day only.
        text.replace(xDateToText(QDate::currentDate()), "YYYY.MM.DD");
        return text;
    }
    void compareGolden(const QString &name, const QString &text)
    {
        const QString path = QStringLiteral(DQ_TEST_SOURCE_DIR "/customers/golden/") + name;
        // In update mode the golden file is overwritten and nothing is compared, so such a run
        // proves nothing about the text.
        if (qEnvironmentVariableIsSet("DQ_UPDATE_GOLDEN")) {
            QFile g(path);
            ASSERT_TRUE(g.open(QIODevice::WriteOnly));
            g.write(text.toUtf8());
            return;
        }
        QFile g(path);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(text.toStdString(), QString::fromUtf8(g.readAll()).toStdString()) << name.toStdString();
    }
    void printToText(const QString &out)
    {
        // Answers the print setup in place of a user. The path is captured by value because the
        // answerer is called after this method has returned.
        xSetPrtSetupAnswerer([out](PrtPageSetupLogic &l) {
            l.controls.range = kRangeFromStart;
            l.controls.lpi = "4";
            l.pressTextFile(out);
        });
    }
    // Lines of three months with contents and remarks that hold quotes.
    void addSample()
    {
        // Other tests count on these lines: six in all and four of them in March 2024. A change
        // here means new expected lists and counts there.
        add("2024.02.28", "사과", "", 1000, 1, 0);
        add("2024.03.01", "사과", "x\"abc\"y", 12345, 3, 10000);
        add("2024.03.15", "배", "abc", 5000, 2, 0);
        add("2024.03.15", "사과즙", "", 3000, 1, 3300);
        add("2024.03.31", "a\"b", "", 100, 1, 0);
        add("2024.04.01", "사과", "", 2000, 1, 0);
    }

    // Declared first and so destroyed last, after the dataset that has its files open in this
    // folder.
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    Dataset t;
    std::shared_ptr<PrinterCatalog> previousCatalog_;
};

// Runs each range against the sample lines and then checks the titles that rangeCondition builds
// beside the condition.
TEST_F(LedgerPrintTest, RangesSelectTheirLines)
{
    addSample();
    // A range is kind, from, to, content and remark. Kind 1 is a day, 2 a month, 3 a period with
    // both ends included, 4 all dates and 0 no choice. The month 2024.03 with remark " abc " finds
    // 사과 and 배: the blanks around the text are ignored, and x"abc"y holds it too.
    struct Case {
        DQLstPrintRange range;
        const char *lines;
    } cases[] = {
        {{1, "2024.03.15", "", "", ""}, "배|사과즙"},
        {{2, "2024.03", "", "", ""}, "사과|배|사과즙|a\"b"},
        {{3, "2024.02.28", "2024.03.01", "", ""}, "사과|사과"},
        {{4, "", "", "사과", ""}, "사과|사과|사과"},       // the whole content, not 사과즙
        {{4, "", "", " ", ""}, "사과|사과|배|사과즙|a\"b|사과"}, // "공 백": all contents
        {{2, "2024.03", "", "", " abc "}, "사과|배"},      // remarks holding abc
        {{4, "", "", "a\"b", ""}, "a\"b"},
        {{4, "", "", "", "\"abc\""}, "사과"},
        {{1, "    .  .  ", "", "", ""}, ""},              // an empty date field matches nothing
        {{0, "2024.03.15", "", "", ""}, "<none>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(selected(c.range).toStdString(), c.lines) << c.range.Kind << " " << c.range.FromDate.toStdString();
    QString title;
    // selected passes the customer's name with a blank at the end; the titles show it without.
    selected({2, "2024.03", "", "", ""}, &title);
    EXPECT_EQ(title, "거래내역서 ( 한빛상사, 월별:2024.03 )");
    selected({3, "2024.03.01", "2024.03.31", "", ""}, &title);
    EXPECT_EQ(title, "거래내역서 ( 한빛상사, 기간별:2024.03.01 ~ 2024.03.31 )");
    selected({4, "", "", "", ""}, &title);
    EXPECT_EQ(title, "거래내역서 ( 한빛상사 )");
}

// Every template to the text target with a page break: the page foot carries the sums so
// far, the grand total comes once after the last line, the closing line only on the last
// page and only with "Y"; a content whose 20th byte starts a Korean character is cut to 19.
TEST_F(LedgerPrintTest, StatementsMatchTheGoldenFiles)
{
    // The first record has the long content and the amounts that the field checks at the end of
    // this test read back.
    add("2024.03.01", "ABCDEFGHIJKLMNOPQRS가나다라마바사아자차카타파하", "비고는스무바이트를넘는긴글입니다", 12345, 3, 10000);
    // Two lines a day from 2024.03.02 (i = 0 and 1) to 2024.03.13 (i = 22 and 23), with a deposit
    // of 500 on each odd i. The number of lines is what forces the page break, so fewer could
    // leave a single page.
    for (int i = 0; i < 24; ++i)
        add(qPrintable(QStringLiteral("2024.03.%1").arg(i / 2 + 2, 2, 10, QChar('0'))), QStringLiteral("품목%1").arg(i),
            "", 1000 * (i + 1), 1, i % 2 ? 500 : 0);
    // A negative price brings a return into the sums, and its late date puts it after the other
    // lines.
    add("2024.03.30", "반품", "", -5000, 1, 0);
    for (int form = 0; form <= 4; ++form) {
        // Form 1 alone is printed without the closing line, which covers the case of the text
        // being set but switched off.
        const bool lineOk = form != 1;
        settings(form, lineOk, "위와 같이 거래하였음을 확인합니다.");
        const QString out = folder.file(QStringLiteral("r%1.txt").arg(form));
        printToText(out);
        // Kind 4 with empty texts selects the customer's whole ledger.
        TDQPrtR0::PrintRange(t, "한빛상사", {4, "", "", "", ""});
        const QString text = printed(out);
        // Stops here on missing output, since the counts below would then fail for the wrong
        // reason.
        ASSERT_FALSE(text.isEmpty()) << form;
        EXPECT_GT(text.count(QStringLiteral("누    계")), 1) << "a foot on every page";
        EXPECT_EQ(text.count(QStringLiteral("합    계")), 1);
        EXPECT_EQ(text.count(QStringLiteral("위와 같이 거래하였음을 확인합니다.")), lineOk ? 1 : 0);
        if (lineOk)
            EXPECT_GT(text.indexOf(QStringLiteral("위와 같이")), text.lastIndexOf(QStringLiteral("합    계")));
        compareGolden(QStringLiteral("ledger_R%1.txt").arg(form), text);
    }
    EXPECT_EQ(messages.messages.filter("텍스트 화일로 생성되었습니다").size(), 5) << messages.messages.join('|').toStdString();
    // Together with the check above: one message for each form and no others, so no print reported
    // an error.
    EXPECT_EQ(messages.messages.size(), 5);

    // Goes to the record added first; recordFields reads from the current record.
    t.go(1);
    const TPrtFields f = TDQPrtR0::recordFields(t, 1);
    // An unknown token gives an empty string, so a renamed field fails the comparison.
    auto value = [&f](const char *token) {
        for (const TPrtField &x : f)
            if (x.Token == QLatin1String(token))
                return x.Value;
        return QString();
    };
    EXPECT_EQ(value(".LST03_20"), "ABCDEFGHIJKLMNOPQRS") << "19 bytes: the 20th would halve 가";
    // 19 letters and five Korean characters of two bytes make 29 bytes; a sixth would end at byte
    // 31, beyond the limit of 30.
    EXPECT_EQ(value(".LST03_30"), "ABCDEFGHIJKLMNOPQRS가나다라마");
    // Quantity 3 times price and VAT, (12345 + 1234) * 3, with blanks on the left up to the
    // column's width.
    EXPECT_EQ(value(".LST04"), "           40,737");
    EXPECT_EQ(value(".LST12"), "     1,234");
}

TEST_F(LedgerPrintTest, AnUnknownFormStopsAtTheMissingTemplate)
{
    addSample();
    // SetUp provides no template for form 7, so the print has to give up with one message and
    // without an output file.
    settings(7, true);
    const QString out = folder.file("r7.txt");
    printToText(out);
    TDQPrtR0::PrintRange(t, "한빛상사", {4, "", "", "", ""});
    EXPECT_FALSE(QFile::exists(out));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_FALSE(t.hasQuery()) << "the ledger shows all lines again";
}

// Follows the settings through the window and back: defaults on a fresh folder, a change stored
// with F12, and then a stored form that the list does not offer.
TEST_F(LedgerPrintTest, SettingsWindowReadsWritesAndOpensTheTemplate)
{
    QStringList started;
    // Records the command instead of starting an editor. The starter is global and refers to the
    // local list, so the former one is put back at the end.
    auto previous = xSetPrtProcessStarter([&started](const QString &program, const QStringList &args) {
        started << program + " " + args.join(' ');
        return true;
    });
    {
        TFormDQLstSet w;
        w.show();
        EXPECT_EQ(w.ComboForm->currentIndex(), 0);
        EXPECT_EQ(w.EditLine->text(), "_") << "GLineOK without GLINE prints _";
        EXPECT_FALSE(w.CheckLine->isChecked());
        w.ComboForm->setCurrentIndex(3);
        // Opens the template of the form chosen in the list, before anything has been saved.
        w.EditForm();
        ASSERT_EQ(started.size(), 1);
        EXPECT_TRUE(started[0].contains("DQPRT#R3.TXT", Qt::CaseInsensitive)) << started[0].toStdString();
        w.CheckLine->setChecked(true);
        w.EditLine->setText("끝");
        QTest::keyClick(&w, Qt::Key_F12);
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    // Read anew from storage, so this checks what F12 wrote and not what the window still holds.
    const DQLstPrintSettings s = DQLstPrintSettings::load();
    EXPECT_EQ(s.Form, 3);
    EXPECT_TRUE(s.GLineOK);
    EXPECT_EQ(s.GLine, "끝");
    settings(7, false);
    {
        TFormDQLstSet w;
        w.show();
        EXPECT_EQ(w.ComboForm->currentIndex(), -1) << "FORM 7 chooses no template";
        // With no form chosen nothing may be started, so the count stays at the one call made
        // above.
        w.EditForm();
        EXPECT_EQ(started.size(), 1);
    }
    xSetPrtProcessStarter(previous);
}

TEST_F(LedgerPrintTest, F9PrintsTheRangeAndTheLedgerShowsAllLinesAgain)
{
    addSample();
    // The window opens the ledger itself, so the fixture's dataset is closed first.
    t.close();
    settings(0, false);
    TFormDQLstMain w;
    w.CustomerCode = kPrintedCode;
    w.CustomerKind = "C";
    w.CustomerName = "한빛상사";
    w.show();
    ASSERT_EQ(w.DBGrid1->model()->rowCount(), 6);
    // Moves off the first line; otherwise a print that forgot the position could go unnoticed.
    w.table().go(2);
    int asked = 0;
    // Stands in for the range dialog and counts how often it is asked for.
    w.AskRange = [&asked](QWidget *) {
        ++asked;
        return DQLstPrintRange{2, "2024.03", "", "", ""};
    };
    const QString out = folder.file("f9.txt");
    printToText(out);
    QTest::keyClick(&w, Qt::Key_F9);
    EXPECT_EQ(asked, 1);
    const QString text = printed(out);
    EXPECT_TRUE(text.contains("거래내역서 ( 한빛상사, 월별:2024.03 )"));
    // The dot at the end matters: the title holds "2024.03 )" without it, and printed has masked
    // today's date, so just the four March lines are counted.
    EXPECT_EQ(text.count("2024.03."), 4);
    EXPECT_FALSE(text.contains("2024.04.01"));
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 6);
    EXPECT_EQ(w.table().recNo(), 2u) << "the line that was current";
    // Printing puts its own condition on the same table, so the ledger's condition has to be set
    // again afterwards, not merely removed.
    EXPECT_EQ(w.table().query(), DQLstLogic::lineCondition(kPrintedCode, "C").text()) << "the ledger's own condition again";

    w.AskRange = [](QWidget *) { return DQLstPrintRange{}; };
    // The answerer still points to this path, so an unwanted print would create the file again and
    // be noticed.
    QFile::remove(out);
    QTest::keyClick(&w, Qt::Key_F9);
    EXPECT_FALSE(QFile::exists(out)) << "cancelled: nothing printed";
    w.close();
}

// Each block opens a fresh dialog, so no choice carries over. F12 and the OK button are both used
// to accept.
TEST_F(LedgerPrintTest, RangeDialogAnswersTheChosenOption)
{
    const QString today = xDateToText(QDate::currentDate());
    {
        TFormDQScope01 d;
        d.show();
        EXPECT_TRUE(d.xEditDay->isVisible());
        EXPECT_FALSE(d.xEditMonth->isVisible());
        // The first eight characters of today's date are year and month with their dots, so the
        // period starts on the first of this month.
        EXPECT_EQ(d.xEditFrom->GetText(), today.left(8) + "01");
        d.RadioMonth->setChecked(true);
        EXPECT_FALSE(d.xEditDay->isVisible());
        EXPECT_TRUE(d.xEditMonth->isVisible());
        d.EditContent->setText("사과");
        d.EditRemark->setText("a\"b");
        QTest::keyClick(&d, Qt::Key_F12);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        const DQLstPrintRange r = d.range();
        EXPECT_EQ(r.Kind, 2);
        // A month is handed over as the first seven characters, such as 2024.03, the form the
        // month condition expects.
        EXPECT_EQ(r.FromDate, today.left(7));
        EXPECT_EQ(r.Content, "사과");
        EXPECT_EQ(r.Remark, "a\"b");
    }
    {
        TFormDQScope01 d;
        d.show();
        // The period's end is left untouched, which shows that it starts out as today.
        d.RadioPeriod->setChecked(true);
        d.BitBtnOk->click();
        EXPECT_EQ(d.range().Kind, 3);
        EXPECT_EQ(d.range().ToDate, today);
    }
    {
        TFormDQScope01 d;
        d.show();
        d.BitBtnCancel->click();
        // A cancelled dialog answers kind 0, for which rangeCondition builds no condition.
        EXPECT_EQ(d.range().Kind, 0);
    }
    {
        TFormDQScope44 d; // the shipment report's dates: no "전  체"
        d.show();
        // The pointer stays null in this dialog, so code shared with other range dialogs has to
        // check it before use.
        EXPECT_EQ(d.RadioAll, nullptr);
        QTest::keyClick(&d, Qt::Key_F12);
        // Accepting without any input gives a single day, today.
        EXPECT_EQ(d.Kind, 1);
        EXPECT_EQ(d.FromDate, today);
    }
}

} // namespace
