// The cash-receipt print: the masked identity number, the receipt printer's bytes through a
// file standing for LPT1 and through a pseudo-terminal standing for a COM port, the test
// page, and the page print through the form runner to a text file and to the PDF writer.
#include "ECashPrintFixture.h"

#include "ComPortMap.h"
#include "Cp949.h"
#include "ECashPrintReceipt.h"
#include "ECashPrintSettings.h"
#include "PrinterCatalog.h"
#include "PrtPageSetupLogic.h"
#include "TFormDQECashPrint.h"
#include "xPrtOn.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

using ecashtest::ECashPrintFixture;

namespace {

// The master side of a pseudo-terminal pair: the program writes to the slave as to a COM port.
class PtyPrinter {
public:
    // Leaves slave_ empty when opening, granting or unlocking fails, so a test checks slave()
    // before it uses the port. O_NOCTTY keeps the pseudo-terminal from becoming the test process's
    // controlling terminal.
    PtyPrinter()
    {
        fd_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (fd_ >= 0 && grantpt(fd_) == 0 && unlockpt(fd_) == 0)
            slave_ = QString::fromLocal8Bit(ptsname(fd_));
    }
    ~PtyPrinter()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    QString slave() const { return slave_; }
    // What arrived, until size bytes or a generous limit.
    QByteArray read(qsizetype size)
    {
        // Returns short when the ten seconds run out, so the caller's comparison shows what did
        // arrive. It can also return more than size: with size 1 and three bytes waiting, one read
        // takes all three.
        QByteArray got;
        const QDeadlineTimer limit(10000);
        while (got.size() < size && !limit.hasExpired()) {
            // Polling in 20 ms slices lets the loop look at the deadline again; a plain read would
            // block for good when nothing comes.
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
                char buf[512];
                const ssize_t n = ::read(fd_, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, n);
            }
        }
        return got;
    }

private:
    int fd_ = -1;
    QString slave_;
};

QByteArray readAll(const QString &path)
{
    // A file that can't be opened and an empty file both give an empty array, so tests that care
    // about the difference ask QFile::exists.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hex in lines of 16 bytes, as the golden files hold it.
QByteArray hexLines(const QByteArray &bytes)
{
    QByteArray out;
    // mid clips at the end, so the last line may be shorter: 18 bytes give one line of 16 and one
    // of 2.
    for (qsizetype i = 0; i < bytes.size(); i += 16)
        out += bytes.mid(i, 16).toHex(' ') + '\n';
    return out;
}

// A catalog with the PDF writer as its one printer, index 0 and default, so the page print runs
// the same on a machine with no printer installed.
class PdfOnlyCatalog : public PrinterCatalog {
public:
    QStringList names() const override { return {kPdfPrinterName}; }
    int defaultIndex() const override { return 0; }
    bool isPdf(int index) const override { return index == 0; }
    PrinterMetrics metrics(int, bool landscape) const override
    {
        // The page size is measured on a printer built for the same orientation as the one
        // makePrinter hands out, so layout and output agree. The rectangle is in pixels at that
        // printer's resolution.
        auto p = xMakePdfPrinter(landscape);
        const QRect r = p->pageLayout().paintRectPixels(p->resolution());
        return {p->resolution(), p->resolution(), r.width(), r.height()};
    }
    std::unique_ptr<QPrinter> makePrinter(int, bool landscape) const override { return xMakePdfPrinter(landscape); }
};

} // namespace

TEST(ECashPrintMask, MasksTheDigitsOfEachKindOfNumber)
{
    // Positions count digits only, and separators are copied through. In 123-45-67890 digits 3 to
    // 6 are 3, 4, 5 and 6, which gives 12*-**-*7890. Each kind stands with and without hyphens so
    // both forms must hide the same digits, and text without digits comes back unchanged.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"010-1234-5678", "010-****-5678"},      // telephone: digits 4 to 7
        {"01012345678", "010****5678"},
        {"8001011234567", "800101*******"},      // resident number keeps six digits
        {"800101-1234567", "800101-*******"},
        {"123-45-67890", "12*-**-*7890"},        // business number: digits 3 to 6
        {"1234567890", "12****7890"},
        {"1234-5678-9012-3456", "1234-5678-****-3456"}, // card: digits 9 to 12
        {"1234567890123456", "12345678****3456"},
        {"", ""},
        {"  - -  ", "  - -  "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ECashPrint::maskIdentity(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(ECashPrintBytes, TemplateCodesSpeedsAndTheEndOfTheTemplate)
{
    const TPrtFields fields = {{".EC18", "1000-00001", {}}, {".EC15", "홍길동", {}}};
    // One line for each rule: codes alone on a line, a code followed by text that is dropped ("
    // here"), codes inside text, the cut, the barcode, and .EOF, after which nothing prints.
    const QStringList lines = {".LOGO1", ".DESC3 here", " .R1C2.EC15.R1C1", ".CUT", ".BARCO", ".EOF", "not printed"};
    const QByteArray serial = ECashPrint::receiptBytes(lines, fields, false, "1000-00001");
    const QByteArray lpt = ECashPrint::receiptBytes(lines, fields, true, "1000-00001");
    // The leading space survives, .R1C2 becomes 1d 21 10, .EC15 becomes the field's value and
    // .R1C1 becomes 1d 21 00. The size bytes go through the encoder unchanged, being plain control
    // characters and "!".
    const QByteArray name = dq::cp949::encode(QStringLiteral(" ") + QChar(0x1d) + QStringLiteral("!") + QChar(0x10)
                                              + QStringLiteral("홍길동") + QChar(0x1d) + QStringLiteral("!") + QChar(0));
    // In order: the six bytes that begin a receipt, four for .LOGO1, four for .DESC3, the text
    // line, then four for .CUT. Only the text line gets a line end.
    const QByteArray common = QByteArray::fromHex("1b47011b4d30" "1c700100" "1c700500") + name + "\r\n"
                              + QByteArray::fromHex("1d564200");
    // Added after the last template line on either port: five line ends to feed the paper, then
    // the closing three bytes.
    const QByteArray tail = QByteArray("\r\n\r\n\r\n\r\n\r\n") + QByteArray::fromHex("1d5601");
    auto hex = [](const QByteArray &b) { return b.toHex(' ').toStdString(); };
    // The same template differs by port: with the third argument false .BARCO goes out as ordinary
    // text, with true it becomes the barcode bytes and the receipt number.
    EXPECT_EQ(hex(serial), hex(common + ".BARCO\r\n" + tail));
    // QByteArray(1, 0) is a single zero byte closing the barcode number. It is built this way
    // because a zero inside a C string literal would end the string there.
    EXPECT_EQ(hex(lpt), hex(common + QByteArray::fromHex("1d683c1d6b04") + "1000-00001" + QByteArray(1, 0) + "\r\n" + tail));

    // A character the code page lacks prints as "?"; the rest of the line stays.
    EXPECT_TRUE(ECashPrint::receiptBytes({QStringLiteral("가\u0e01나")}, {}, false, {}).contains(dq::cp949::encode(QStringLiteral("가?나"))));

    // Without an .EOF the template ends at 99. In lines .EOF stands at index 5, so indexes 0 to 4
    // are printed.
    QStringList ninetyNine(ECashPrint::kTemplateLines, QStringLiteral("x"));
    EXPECT_EQ(ECashPrint::templateEnd(ninetyNine), 99);
    EXPECT_EQ(ECashPrint::templateEnd(lines), 5);

    // Blanks around the number are ignored. What is not an accepted speed falls back to 9600,
    // including 57600, although the higher 115200 is accepted.
    for (const auto &[text, rate] : std::initializer_list<std::pair<const char *, int>>{
             {"1200", 1200}, {" 38400 ", 38400}, {"115200", 115200}, {"14400", 14400}, {"57600", 9600}, {"", 9600}, {"fast", 9600}})
        EXPECT_EQ(ECashPrint::baudRate(QString::fromLatin1(text)), rate) << text;
    // The heading depends on the kind column. #F20 and #L are codes for the form runner, and the
    // PDF test below checks that #F20 does not reach the paper.
    EXPECT_EQ(ECashPrint::heading(QStringLiteral("개인")), QStringLiteral("#F20 현금영수증(소득공제)#L"));
    EXPECT_EQ(ECashPrint::heading(QStringLiteral("사업")), QStringLiteral("#F20 현금영수증(지출증빙)#L"));
}

// Adds the printer settings and a print object whose LPT1 is a file in the temporary folder, so
// each test picks its port through the INI as a user would.
class ECashReceiptPrinter : public ECashPrintFixture {
protected:
    void settings(const QString &direct, const QString &port, const QString &baud)
    {
        // A failed ASSERT leaves only this helper, not the calling test, and it compiles only
        // because the helper returns void.
        ASSERT_TRUE(ECashPrintSettings::save({{"PR1ON", direct}, {"P1Port", port}, {"P1Baud", baud}}, iniPath()));
    }
    QString iniPath() const { return program.file(QStringLiteral("LOG/DQTYPE.INI")); }
    // recnos are the record numbers to print; an empty list is enough for TestPrint. The print
    // works on the fixture's own table, so it could move the current row. SettingsPath must be the
    // file settings() wrote.
    TFormDQECashPrint holder(const QList<uint32_t> &recnos)
    {
        TFormDQECashPrint p(folder, &table, recnos);
        p.SettingsPath = iniPath();
        p.Port.lptTarget = program.file(QStringLiteral("out/lpt1.bin"));
        p.Port.programFolder = folder;
        return p;
    }
};

TEST_F(ECashReceiptPrinter, ReceiptBytesThroughTheLptFileMatchTheGoldenHex)
{
    const uint32_t first = addReceipt(QStringLiteral("1000-00001"), QStringLiteral("010-1234-5678"));
    const uint32_t second = addReceipt(QStringLiteral("1000-00002"), QStringLiteral("123-45-67890"), QStringLiteral("사업"));
    // The current row is deliberately not the one printed, so the recNo check below shows that
    // printing puts the table back where it was.
    table.go(second);
    settings(QStringLiteral("Y"), QStringLiteral("LPT1"), QStringLiteral("9600"));
    // The folder has to exist first: the port file is not opened in a missing folder, as the
    // no/such/folder case further down shows.
    QDir().mkpath(program.file(QStringLiteral("out")));
    ASSERT_TRUE(holder({first}).PrintReceipts());
    EXPECT_EQ(table.recNo(), second); // the register's row stays
    const QByteArray bytes = readAll(program.file(QStringLiteral("out/lpt1.bin")));
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("1b47011b4d30")));
    // The same three bytes the test page sends before its line in double height and width.
    // Together with the .R2C2 check below this shows the code was replaced, not printed.
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("1d2112")));
    EXPECT_TRUE(bytes.contains("010-****-5678"));
    EXPECT_TRUE(bytes.contains(dq::cp949::encode(QStringLiteral("현금영수증(소득공제)"))));
    EXPECT_TRUE(bytes.endsWith(QByteArray("\r\n\r\n\r\n\r\n\r\n") + QByteArray::fromHex("1d5601")));
    EXPECT_FALSE(bytes.contains(".R2C2"));
    // This golden file is also what the pseudo-terminal test expects, so a change to the receipt's
    // layout has to hold for both ports.
    EXPECT_EQ(hexLines(bytes), ecashtest::golden(QStringLiteral("receipt56.hex"), hexLines(bytes)))
        << hexLines(bytes).toStdString();
    EXPECT_TRUE(messages.messages.isEmpty());

    // Both given rows, one receipt after the other.
    QFile::remove(program.file(QStringLiteral("out/lpt1.bin")));
    // The file was removed first, so what is read next can only come from this print.
    ASSERT_TRUE(holder({first, second}).PrintReceipts());
    const QByteArray two = readAll(program.file(QStringLiteral("out/lpt1.bin")));
    // Each receipt begins with these six bytes, so counting them counts receipts.
    EXPECT_EQ(two.count(QByteArray::fromHex("1b47011b4d30")), 2);
    // The first receipt is byte for byte what it was alone, so a following receipt changes nothing
    // in it.
    EXPECT_TRUE(two.startsWith(bytes));
    EXPECT_TRUE(two.contains("12*-**-*7890"));

    // A given row deleted meanwhile (by another PC) is left out.
    table.go(first);
    // The row is deleted under its lock, and each step runs only if the one before succeeded.
    ASSERT_TRUE(table.lockRecord() && table.deleteRecord() && table.unlockRecord());
    QFile::remove(program.file(QStringLiteral("out/lpt1.bin")));
    ASSERT_TRUE(holder({first, second}).PrintReceipts());
    const QByteArray left = readAll(program.file(QStringLiteral("out/lpt1.bin")));
    // One receipt is left, and the missing telephone number shows it is the second one.
    EXPECT_EQ(left.count(QByteArray::fromHex("1b47011b4d30")), 1);
    EXPECT_FALSE(left.contains("010-****-5678"));
}

TEST_F(ECashReceiptPrinter, ThePtyReceivesTheSameBytesAtNineThousandSixHundred)
{
    const uint32_t row = addReceipt(QStringLiteral("1000-00001"), QStringLiteral("010-1234-5678"));
    PtyPrinter printer;
    ASSERT_FALSE(printer.slave().isEmpty());
    // COM7 is mapped to the slave's path in the program folder, and the print finds it there
    // because holder() passes the same folder.
    ASSERT_TRUE(dq::ComPortMap::setDevicePath(7, printer.slave(), folder));
    // The blanks around COM7 must be ignored, and 12345 is not an accepted speed, so the port
    // should open at 9600.
    settings(QStringLiteral("Y"), QStringLiteral(" COM7 "), QStringLiteral("12345"));
    ASSERT_TRUE(holder({row}).PrintReceipts()) << messages.messages.join("|").toStdString();
    // Line ends and blanks are taken out of the golden hex to turn it back into the raw bytes.
    const QByteArray expected = QByteArray::fromHex(ecashtest::golden(QStringLiteral("receipt56.hex")).replace('\n', ' ').replace(' ', ""));
    const QByteArray got = printer.read(expected.size());
    EXPECT_EQ(hexLines(got), hexLines(expected));

    // The speed the port was opened at, and the test page.
    int baud = 0;
    QString error;
    TECashSet s = TECashSet::load(iniPath());
    ECashPrint::PortTarget target;
    target.programFolder = folder;
    // The received bytes can't show the speed, so sendToPrinter reports through its last argument
    // which one it used.
    ASSERT_TRUE(ECashPrint::sendToPrinter(s, "x", target, &error, &baud)) << error.toStdString();
    EXPECT_EQ(baud, 9600);
    // Reading the "x" also empties the terminal, so the test page is compared from its own first
    // byte.
    EXPECT_EQ(printer.read(1), QByteArray("x"));
    ASSERT_TRUE(holder({}).TestPrint());
    const QByteArray page = printer.read(ECashPrint::testPageBytes().size());
    EXPECT_EQ(page, ECashPrint::testPageBytes());
    EXPECT_TRUE(page.contains(QByteArray::fromHex("1d2112") + dq::cp949::encode(QStringLiteral("세로2배+가로2배확대")) + "\r\n\r\n"));
    EXPECT_TRUE(page.endsWith(dq::cp949::encode(QStringLiteral("정상크기")) + QByteArray("\r\n").repeated(7) + QByteArray::fromHex("1d5601")));
}

TEST_F(ECashReceiptPrinter, PortsThatWillNotOpenAreToldAndGetNothing)
{
    const uint32_t row = addReceipt(QStringLiteral("1000-00001"), QStringLiteral("010-1234-5678"));
    // The mapping itself succeeds; it is opening the missing path that has to fail.
    ASSERT_TRUE(dq::ComPortMap::setDevicePath(9, program.file(QStringLiteral("no/such/tty")), folder));
    settings(QStringLiteral("Y"), QStringLiteral("COM9"), QStringLiteral("9600"));
    EXPECT_FALSE(holder({row}).PrintReceipts());
    EXPECT_FALSE(holder({}).TestPrint());
    settings(QStringLiteral("Y"), QStringLiteral("LPT1"), QStringLiteral("9600"));
    // A named object, because its LPT target is pointed at a missing folder after holder() has set
    // the usual one.
    TFormDQECashPrint lpt = holder({row});
    lpt.Port.lptTarget = program.file(QStringLiteral("no/such/folder/lpt1.bin"));
    EXPECT_FALSE(lpt.PrintReceipts());
    // One message for each failed try, in the order above: two for COM9, from the receipt and the
    // test page, then one that names LPT1.
    EXPECT_EQ(messages.messages, (QStringList{QStringLiteral("프린터가 연결되지 않습니다"), QStringLiteral("프린터가 연결되지 않습니다"),
                                              QStringLiteral("LPT1 프린터가 연결되지 않습니다")}));
    // A missing template: the loader's message and no output at all.
    QFile::remove(program.file(QStringLiteral("sys/DQPRT#56.TXT")));
    // With the folder in place the LPT file could be created, so its absence below is due to the
    // missing template alone.
    QDir().mkpath(program.file(QStringLiteral("out")));
    messages.messages.clear();
    EXPECT_FALSE(holder({row}).PrintReceipts());
    EXPECT_EQ(messages.messages.size(), 1);
    EXPECT_FALSE(QFile::exists(program.file(QStringLiteral("out/lpt1.bin"))));
}

TEST_F(ECashReceiptPrinter, PagePrintMatchesTheGoldenTextAndThePdfShowsTheHeading)
{
    const uint32_t a = addReceipt(QStringLiteral("1000-00001"), QStringLiteral("010-1234-5678"));
    addReceipt(QStringLiteral("1000-00002"), QStringLiteral("555-55-55555"), QStringLiteral("사업"));
    const uint32_t c = addReceipt(QStringLiteral("1000-00003"), QStringLiteral("1234567890123456"), QStringLiteral("사업"));
    // PR1ON set to N sends PrintReceipts to the page print, so the port and speed no longer matter
    // and the setup answerer is asked.
    settings(QStringLiteral("N"), QStringLiteral("COM1"), QStringLiteral("9600"));
    const QString out = program.file(QStringLiteral("out/receipt.txt"));
    // Answers in place of the print setup dialog: it picks the range from the start and prints to
    // a text file. It captures out by reference, which lives as long as the test.
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) {
        l.controls.range = kRangeFromStart;
        l.pressTextFile(out);
    });
    ASSERT_TRUE(holder({a, c}).PrintReceipts());
    const QByteArray text = readAll(out);
    // Both sides are decoded from CP949, so a mismatch reads as Korean text and not as bytes.
    EXPECT_EQ(dq::cp949::decode(text), dq::cp949::decode(ecashtest::golden(QStringLiteral("receipt56.txt"), text)))
        << dq::cp949::decode(text).toStdString();
    EXPECT_FALSE(dq::cp949::decode(text).contains(QStringLiteral("555-55")));

    const QString pdf = dqtest::buildOutputFolder() + QStringLiteral("/ecash_receipt.pdf");
    // A PDF left by an earlier run would satisfy the exists check, so it goes first. The new one
    // stays in the build output folder to be looked at.
    QFile::remove(pdf);
    auto previous = xSetPrinterCatalog(std::make_shared<PdfOnlyCatalog>());
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) {
        l.controls.range = kRangeFromStart;
        l.pressPrint(pdf);
    });
    ASSERT_TRUE(holder({a, c}).PrintReceipts());
    xSetPrinterCatalog(previous);
    ASSERT_TRUE(QFile::exists(pdf));
    // Only the check of the words needs pdftotext. When it is missing the test is skipped here,
    // after the text file and the PDF have been made.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        GTEST_SKIP() << "pdftotext missing (poppler-utils)";
    QProcess p;
    p.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    // Layout mode spreads the text with blanks, line ends and form feeds, so all of them are
    // removed and only strings without blanks are looked for.
    const QString words = QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("[\\s\\x01-\\x1f]")));
    EXPECT_TRUE(words.contains(QStringLiteral("현금영수증(소득공제)"))) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("현금영수증(지출증빙)"))) << words.toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("010-****-5678")));
    EXPECT_FALSE(words.contains(QStringLiteral("#F20")));
}
