// The consultation prints over DQFRONT.DBF with the templates the project ships: the receipt
// ticket through the text-file target and the raw port (a file standing in for the printer),
// and the ledger in both layouts to the text target, each against a golden file.
#include "CustomerTables.h"
#include "customers/consultations/DQFrontRules.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "customers/prints/uDQPrt3F.h"
#include "customers/prints/uDQPrt3L.h"

#include "Cp949.h"
#include "Dataset.h"
#include "IniFile.h"
#include "PrinterCatalog.h"
#include "PrtPageSetupLogic.h"
#include "uLibDQ.h"
#include "xModule.h"
#include "xPrtOn.h"

#include <QDate>
#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One printer: the PDF writer (no system printer is needed).
class PdfOnlyCatalog : public PrinterCatalog {
public:
    QStringList names() const override { return {kPdfPrinterName}; }
    int defaultIndex() const override { return 0; }
    bool isPdf(int index) const override { return index == 0; }
    PrinterMetrics metrics(int, bool landscape) const override
    {
        auto p = xMakePdfPrinter(landscape);
        const QRect r = p->pageLayout().paintRectPixels(p->resolution());
        return {p->resolution(), p->resolution(), r.width(), r.height()};
    }
    std::unique_ptr<QPrinter> makePrinter(int, bool landscape) const override { return xMakePdfPrinter(landscape); }
};

class DQFrontPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQFRONT.DBF"});
        for (const char *name : {"DQPRT#L1.TXT", "DQPRT#F1.TXT", "DQPRT#F2.TXT"})
            folder.write(QStringLiteral("sys/") + name, readFile(QStringLiteral(DQ_TEST_SOURCE_DIR "/../templates/") + name));
        ASSERT_TRUE(OpenTableDQFRONT(folder.path(), table, false, false));
        dqfront::Entry e;
        e.values = {{"DQFRONT01", "2024.03.05"}, {"DQFRONT02", "10:30"}, {"DQFRONT03", QStringLiteral("김철수")},
                    {"DQFRONT04", QStringLiteral("홍길동/VIP")}, {"DQFRONT05", "02  -555-1234"}, {"DQFRONT12", "010-1234-5678"},
                    {"DQFRONT06", QStringLiteral("견적 문의")}, {"DQFRONT07", "2024.03.06"}, {"DQFRONT09", QStringLiteral("이영희")}};
        e.memo = QStringLiteral("첫째 줄\r\n둘째 줄");
        ASSERT_TRUE(dqfront::save(table, e, true));
        e.values["DQFRONT01"] = "2024.03.07";
        ASSERT_TRUE(dqfront::save(table, e, true));
        ASSERT_TRUE(table.first());
        previousCatalog_ = xSetPrinterCatalog(std::make_shared<PdfOnlyCatalog>());
    }
    void TearDown() override
    {
        xSetPrtSetupAnswerer({});
        xSetPrinterCatalog(previousCatalog_);
    }
    QByteArray golden(const char *name) { return readFile(QStringLiteral(DQ_TEST_SOURCE_DIR "/customers/data/") + name); }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    Dataset table;
    std::shared_ptr<PrinterCatalog> previousCatalog_;
};

TEST_F(DQFrontPrintTest, TicketToTheTextFileMatchesTheGoldenBytesOncePerCopy)
{
    const QByteArray ticket = golden("dqfront_ticket.bin");
    ASSERT_FALSE(ticket.isEmpty());
    ASSERT_TRUE(ticket.startsWith(QByteArray("\x1B\x47\x01\x1B\x4D\x30", 6)));
    ASSERT_TRUE(ticket.endsWith(QByteArray("\r\n\r\n\r\n\r\n\r\n\x1D\x56\x01")));
    const QString out = folder.file("out/ticket.txt");
    QDir().mkpath(folder.file("out"));
    folder.write("out/ticket.txt", "old content");
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) {
        l.controls.range = kRangeCurrent;
        l.controls.copies = "3";
        l.pressTextFile(out);
    });
    TDQPrt3L label;
    label.Table = &table;
    label.Run(QStringLiteral("라벨출력"));
    EXPECT_EQ(readFile(out), ticket + ticket + ticket) << "the chosen file holds three tickets of the current row";
}

TEST_F(DQFrontPrintTest, PrinterTargetWritesToTheRawPortSettingAndAnErrorEndsTheRun)
{
    const QString port = folder.file("port.bin");
    dq::IniFile ini(xProgramLogPath(QStringLiteral("DQFRONT.INI")));
    ASSERT_TRUE(ini.writeString("DQFRONT", "RAWPORT", port));
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) {
        l.controls.range = kRangeFromStart;
        l.pressPrint(folder.file("unused.pdf"));
    });
    TDQPrt3L label;
    label.Table = &table;
    label.Run(QStringLiteral("라벨출력"));
    const QByteArray bytes = readFile(port);
    EXPECT_EQ(bytes.count(QByteArray("\x1D\x56\x01")), 2) << "one cut per row";
    EXPECT_TRUE(bytes.startsWith(golden("dqfront_ticket.bin")));
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();

    ASSERT_TRUE(ini.writeString("DQFRONT", "RAWPORT", folder.file("no/such/folder/port.bin")));
    label.Run(QStringLiteral("라벨출력"));
    ASSERT_EQ(messages.messages.size(), 1) << "the first failed ticket ends the run";
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("출력할 수 없습니다")));
}

// The ticket's port is a device this PC does not have: a message names the port setting and
// nothing is created in its place. The print button asks for no PDF file on the way.
TEST_F(DQFrontPrintTest, ATicketToAMissingDeviceSaysSoAndCreatesNothing)
{
    const QString device = QStringLiteral("/dev/dq-test-no-such-lp%1").arg(QCoreApplication::applicationPid());
    ASSERT_FALSE(QFileInfo::exists(device));
    dq::IniFile ini(xProgramLogPath(QStringLiteral("DQFRONT.INI")));
    ASSERT_TRUE(ini.writeString("DQFRONT", "RAWPORT", device));
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) {
        l.controls.range = kRangeCurrent;
        l.pressPrint(); // no PDF file: this print does not go to the system printer
    });
    TDQPrt3L label;
    label.Table = &table;
    label.Run(QStringLiteral("라벨출력"));
    EXPECT_FALSE(QFileInfo::exists(device));
    ASSERT_EQ(messages.messages.size(), 1) << "the print ran and failed once";
    EXPECT_TRUE(messages.messages[0].contains(device)) << messages.messages[0].toStdString();
    // The port is set in the consultation window's settings, not by hand in an INI file.
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("{ 환경설정 - 2. 접수증 프린터 }"))) << messages.messages[0].toStdString();
    EXPECT_FALSE(messages.messages[0].contains(QStringLiteral(".INI"))) << messages.messages[0].toStdString();
}

TEST_F(DQFrontPrintTest, PreviewShowsTheFilledLinesWithoutPrinterCommands)
{
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) {
        l.controls.range = kRangeCurrent;
        l.pressPreview();
    });
    TDQPrt3L label;
    label.Table = &table;
    label.ShowPreview = false;
    label.Run(QStringLiteral("라벨출력"));
    const QString text = label.PreviewLines.join('\n');
    EXPECT_TRUE(text.contains(QStringLiteral("상담일시 : 2024.03.05")));
    EXPECT_TRUE(text.contains(QStringLiteral("첫째 줄")));
    EXPECT_FALSE(text.contains(".R"));
    EXPECT_FALSE(text.contains(QChar(0x1D)));
}

// The ledger in both layouts to the text target, today's date masked: the first row's memo
// has eight lines (the six-line block prints lines 1 to 6, then lines 7 and 8 follow once
// each), enough rows for a page break (no separator right after a head), addresses from the
// provider for rows with a customer code only.
TEST_F(DQFrontPrintTest, LedgerLayoutsMatchTheGoldenFiles)
{
    ASSERT_TRUE(table.go(1) && table.lockRecord());
    ASSERT_TRUE(table.setField("DQFRONT88", "m1\r\nm2\r\nm3\r\nm4\r\nm5\r\nm6\r\nm7\r\n" + QString(70, 'x')));
    ASSERT_TRUE(table.setField("DQFRONT10", "         7"));
    ASSERT_TRUE(table.setField("DQFRONT06", QStringLiteral("가") + QString(38, 'y') + QStringLiteral("나다")));
    ASSERT_TRUE(table.unlockRecord());
    for (int i = 0; i < 8; ++i) {
        dqfront::Entry e;
        e.values = {{"DQFRONT01", QStringLiteral("2024.04.%1").arg(i + 10)}, {"DQFRONT03", QStringLiteral("박%1").arg(i)}};
        ASSERT_TRUE(dqfront::save(table, e, true));
    }
    const QString today = xDateToText(QDate::currentDate());
    struct Case {
        QString form;
        const char *golden;
    };
    for (const Case &c : {Case{"1", "dqfront_ledger1.txt"}, Case{"2", "dqfront_ledger2.txt"}}) {
        const QString out = folder.file("ledger" + c.form + ".txt");
        xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) {
            l.controls.range = kRangeFromStart;
            l.controls.lpi = "4";
            l.pressTextFile(out);
        });
        table.setOrder(dqfront::OrderDate);
        table.first();
        TDQPrt3F ledger;
        ledger.Table = &table;
        ledger.ReportForm = c.form;
        QStringList asked;
        ledger.GuestAddress = [&asked](const QString &code, aGuestData &addr) {
            asked << code;
            addr = {QStringLiteral("서울 종로구"), QStringLiteral("세종로 1")};
        };
        ledger.Run(kConsultLedgerTitle);
        EXPECT_EQ(asked, QStringList({"         7"})) << "only the row with a customer code asks for its address";
        QByteArray text = readFile(out);
        text.replace(today.toLatin1(), "YYYY.MM.DD");
        const QString dump = QStringLiteral(DQ_TEST_BINARY_DIR "/") + c.golden;
        QFile f(dump);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        EXPECT_EQ(text, golden(c.golden)) << "layout " << c.form.toStdString() << ", written to " << dump.toStdString();
    }
}

} // namespace
