// The form prints of the older invoice book: each form's cells for a document compared as one
// recording against a golden file, the warnings for long documents and wide numbers, and one
// form through the runner to a text file.
#include "QuotationFixture.h"

#include "SGBookLogic.h"
#include "SGFormPrints.h"

#include "Cp949.h"
#include "PrtPageSetupLogic.h"
#include "uLibDQ.h"
#include "xPrtBoard.h"
#include "xPrtOn.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "PrinterCatalog.h"

using namespace dq::quotation;
using dq::xbase::Dataset;

namespace {

struct Line {
    const char *month, *day, *item, *standard;
    qint64 price, quantity, supply, vat;
    bool included = false;
};

class SGFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createQuotationTables(folder.path(), {"YQDOC.DBF", "YQDOCLST.DBF"});
        ASSERT_TRUE(OpenTableYQDOC(folder.path(), companies, true, false));
        dqtest::addRow(companies, {{"YQDOC01", "         1"}, {"YQDOC03", QStringLiteral("주식회사 가나다라마바사아자")},
                                   {"YQDOC04", QStringLiteral("김대표")}, {"YQDOC05", QStringLiteral("서울시 중구 1")},
                                   {"YQDOC06", QStringLiteral("2층")}, {"YQDOC07", QStringLiteral("도소매")},
                                   {"YQDOC09", QStringLiteral("전자제품")}, {"YQDOC12", "123-45-67891"}});
        ASSERT_TRUE(OpenTableYQDOCLST(folder.path(), lines, true, false));
        settings = SGBookSettings::readForPrint();
    }
    void addLines(const QList<Line> &rows, const QString &doc = "A1")
    {
        for (const Line &l : rows)
            dqtest::addRow(lines, {{"LST01", "         1"}, {"LST02", doc}, {"LST10", "2024"}, {"LST11", l.month},
                                   {"LST12", l.day}, {"LST13", QString::fromUtf8(l.item)}, {"LST14", l.standard},
                                   {"LST15", QString::number(l.price)}, {"LST16", QString::number(l.quantity)},
                                   {"LST17", QString::number(l.supply)}, {"LST18", "10"}, {"LST19", QString::number(l.vat)},
                                   {"LST20", l.included ? "Y" : ""}});
    }
    SGPrintRequest request(const QString &doc = "A1")
    {
        companies.setOrder(1);
        EXPECT_TRUE(companies.seekExact("         1"));
        SGLineStore::narrow(lines, SGLineStore::documentKey("         1", doc));
        SGPrintRequest r;
        r.companies = &companies;
        r.lines = &lines;
        r.company = "         1";
        r.document = doc;
        r.docDate = "2024.05.17";
        r.docType = QStringLiteral("영수");
        r.settings = settings;
        r.title = kTaxInvoiceTitle;
        return r;
    }
    FormSheet sheetOf(const char *printName, const SGPrintRequest &r, QList<int> *breaks = nullptr)
    {
        const SGFormSpec *form = sgFormSpec(printName);
        EXPECT_NE(form, nullptr);
        FormSheet sheet;
        form->layout(sheet, sgFormInput(r, *form), breaks);
        return sheet;
    }
    // The recording against tests/quotation/golden/<name>.txt (written to the build folder
    // when the golden file is missing).
    void expectGolden(const FormSheet &sheet, const QString &name)
    {
        const QString text = sheet.recording();
        QFile golden(QStringLiteral(DQ_TEST_SOURCE_DIR "/quotation/golden/") + name + ".txt");
        if (!golden.exists()) {
            QFile out(dqtest::buildOutputFolder() + "/" + name + ".txt");
            out.open(QIODevice::WriteOnly);
            out.write(text.toUtf8());
            ADD_FAILURE() << "golden file missing: " << name.toStdString();
            return;
        }
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
        EXPECT_EQ(text, QString::fromUtf8(golden.readAll())) << name.toStdString();
    }
    static QStringList textsAt(const FormSheet &sheet, int line)
    {
        QStringList out;
        for (const FormCell &c : sheet.cells)
            if (c.line == line)
                out << c.text;
        return out;
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    Dataset companies, lines;
    SGBookSettings settings;
};

TEST(SGFormRules, NetAmountsTotalTextsAndSpacedNumbers)
{
    const struct {
        qint64 price, quantity, supply, vat;
        bool included;
        qint64 outPrice, outSupply, outVat;
    } cases[] = {{11000, 3, 33000, 3300, true, 10000, 30000, 3000},
                 {0, 0, 11000, 0, true, 0, 10000, 1000},
                 {1000, 3, 3000, 300, false, 1000, 3000, 300}};
    for (const auto &c : cases) {
        SGSlot s;
        sgNetAmounts(c.price, c.quantity, c.supply, c.vat, c.included, s);
        EXPECT_EQ(s.price, c.outPrice);
        EXPECT_EQ(s.supply, c.outSupply);
        EXPECT_EQ(s.vat, c.outVat);
    }
    EXPECT_EQ(sgTotalText(2345678, 10), "   2345678");
    EXPECT_EQ(sgBlankCount(2345678, 10), 3);
    EXPECT_EQ(sgTotalText(234567, 9), "   234567");
    EXPECT_EQ(sgBlankCount(2345678, 11), 4);
    EXPECT_EQ(sgTotalText(123456789012LL, 10), "123456789012") << "never cut";
    EXPECT_EQ(sgSpaced("123-45-67891"), "1 2 3 - 4 5 - 6 7 8 9 1 ");
}

TEST_F(SGFormTest, TaxInvoiceFormsAgainstTheirRecordings)
{
    addLines({{"05", "17", "노트북", "15인치", 2345678, 1, 2345678, 234567}});
    const SGPrintRequest r = request();
    const struct {
        const char *print, *golden;
    } forms[] = {{"TDQPrt45", "form45"}, {"TDQPrt43", "form43"}, {"TDQPrt47", "form47"}, {"TDQPrt41", "form41_one_line"}};
    for (const auto &f : forms)
        expectGolden(sheetOf(f.print, r), f.golden);
    // The blank counts of the two digit-box widths.
    EXPECT_TRUE(textsAt(sheetOf("TDQPrt45", r), 14).contains("3"));
    EXPECT_TRUE(textsAt(sheetOf("TDQPrt43", r), 14).contains("4"));
}

TEST_F(SGFormTest, ZeroAndStandardOptionsOnTheA4Form)
{
    addLines({{"05", "17", "부품", "A-1", 500, 0, 0, 0}, {"05", "18", "부품", "", 500, 0, 0, 0}});
    settings.SGS_ZEROHIDE = "Y";
    settings.SGS_ZEROBUGA = "Y";
    settings.SGS_DANOK = "N";
    const FormSheet sheet = sheetOf("TDQPrt45", request());
    expectGolden(sheet, "form45_options");
    const QStringList line1 = textsAt(sheet, 17), line2 = textsAt(sheet, 19);
    EXPECT_TRUE(line1.contains(QStringLiteral("부품/A-1")));
    EXPECT_TRUE(line1.contains("        500")) << "line 1 shows its unit price";
    EXPECT_FALSE(line1.contains("      0")) << "but not its quantity of 0";
    EXPECT_FALSE(line2.contains("        500")) << "lines 2 to 4 show neither";
    EXPECT_TRUE(textsAt(sheet, 14).size() == 3) << "no digit boxes, only the date";
}

TEST_F(SGFormTest, TheBooksScenarioPrintsTwoCopiesWithTheTotals)
{
    addLines({{"05", "17", "키보드", "", 1000, 3, 3000, 300}});
    const FormSheet sheet = sheetOf("TDQPrt45", request());
    for (const int S : {1, sheet.cells.last().line - 28}) {
        const QStringList boxes = textsAt(sheet, S + 13);
        EXPECT_TRUE(boxes.contains("6")) << "blank count at " << S;
        const QString joined = boxes.join("");
        EXPECT_TRUE(joined.contains("3000")) << joined.toStdString();
        EXPECT_TRUE(textsAt(sheet, S + 25).contains(xFormatMask(qint64(3300), "99,999,999,999")));
    }
    int copies = 0;
    for (const FormCell &c : sheet.cells)
        copies += c.text == QStringLiteral("영수");
    EXPECT_EQ(copies, 2);
}

TEST_F(SGFormTest, ContinuousFormTakesStoredAmountsAndPrintsWideUnitPricesWhole)
{
    addLines({{"05", "17", "A", "", 1000, 1, 1000, 100, true}, {"05", "18", "B", "", 12345, 1, 2000, 200}});
    const FormSheet sheet = sheetOf("TDQPrt41", request());
    EXPECT_TRUE(textsAt(sheet, 16).contains("3000"));
    EXPECT_TRUE(textsAt(sheet, 24).contains("12345"));
    EXPECT_TRUE(textsAt(sheet, 35).contains("   ==="));
    const SGFormSpec *form = sgFormSpec("TDQPrt41");
    EXPECT_EQ(sgOverflowWarning(sgFormInput(request(), *form).doc, 4, false),
              QStringLiteral("2번째 줄의 단가(12345)이(가) 인쇄칸(4자리)보다 넓어 칸을 넘어 인쇄됩니다."));
}

TEST_F(SGFormTest, StatementPagesOfFifteenWithTheDocumentTotalsOnEveryPage)
{
    QList<Line> thirty;
    for (int i = 1; i <= 30; ++i)
        thirty << Line{"05", "17", "ITEM", "", 100, 1, 100, 10};
    const struct {
        int lines, pages;
    } cases[] = {{15, 1}, {16, 2}, {30, 2}};
    int stored = 0;
    for (const auto &c : cases) {
        addLines(thirty.mid(0, c.lines - stored));
        stored = c.lines;
        QList<int> breaks;
        const FormSheet sheet = sheetOf("TDQPrt46", request(), &breaks);
        EXPECT_EQ(breaks.size(), c.pages - 1) << c.lines;
        int pageTexts = 0, totals = 0;
        for (const FormCell &f : sheet.cells) {
            pageTexts += f.text.contains(" / ");
            totals += f.text == xFormatMask(qint64(c.lines) * 110, "99,999,999,999");
        }
        EXPECT_EQ(pageTexts, c.pages > 1 ? 2 * c.pages : 0) << c.lines;
        EXPECT_EQ(totals, 2 * c.pages) << "the whole document's total on both copies of every page";
        if (c.lines == 16)
            expectGolden(sheet, "form46_16_lines");
    }
}

TEST_F(SGFormTest, LongDocumentsAreToldBeforeTheDialog)
{
    QList<Line> twenty;
    for (int i = 1; i <= 20; ++i)
        twenty << Line{"05", "17", "ITEM", "", 100, 1, 100, 10};
    addLines(twenty);
    const SGFormSpec *form = sgFormSpec("TDQPrt42");
    const SGFormInput in = sgFormInput(request(), *form);
    EXPECT_EQ(in.doc.entries.size(), 18);
    EXPECT_EQ(in.doc.grandTotal, 18 * 110);
    messages.answers = {false};
    xSetPrtSetupAnswerer([](PrtPageSetupLogic &) { ADD_FAILURE() << "no dialog after a no"; });
    sgRunForm(*form, request());
    xSetPrtSetupAnswerer({});
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions[0].contains(QStringLiteral("18줄까지")));
    EXPECT_TRUE(messages.questions[0].contains(QStringLiteral("2줄은 인쇄되지 않습니다")));
    FormSheet sheet;
    form->layout(sheet, in, nullptr);
    expectGolden(sheet, "form42_20_lines");
}

TEST_F(SGFormTest, A4FormThroughTheRunnerToATextFile)
{
    addLines({{"05", "17", "키보드", "", 1000, 3, 3000, 300}});
    const QString out = folder.file("out/form45.txt");
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) {
        EXPECT_EQ(l.controls.range, kRangeCurrent);
        l.pressTextFile(out);
    });
    sgRunForm(*sgFormSpec("TDQPrt45"), request());
    xSetPrtSetupAnswerer({});
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = dq::cp949::decode(f.readAll());
    EXPECT_EQ(text.count(QStringLiteral("키보드")), 2);
    EXPECT_EQ(text.count(QStringLiteral("3,300")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("주식회사 가나다라마바사아자")));
}

// Without SGMAIN.INI the supplier's second address line and the bottom-margin line were never
// saved: every form prints them blank, never "_".
TEST_F(SGFormTest, SettingsNeverSavedPrintNoUnderscore)
{
    addLines({{"05", "17", "키보드", "", 1000, 3, 3000, 300}});
    ASSERT_FALSE(QFile::exists(SGBookSettings::path()));
    for (const SGFormSpec &form : sgFormSpecs()) {
        const QString out = folder.file(QStringLiteral("out/%1.txt").arg(form.printName));
        xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) { l.pressTextFile(out); });
        sgRunForm(form, request());
        xSetPrtSetupAnswerer({});
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << form.printName.toStdString();
        const QString text = dq::cp949::decode(f.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("키보드"))) << form.printName.toStdString();
        EXPECT_FALSE(text.contains(QLatin1Char('_'))) << form.printName.toStdString() << "\n" << text.toStdString();
    }
}

// The preview shows the form laid out as the text file does: the preview canvas's records are
// the form's lines, each value at its line and column, not one value per line.
TEST_F(SGFormTest, PreviewShowsTheFormLaidOutAsTheTextFile)
{
    addLines({{"05", "17", "키보드", "", 1000, 3, 3000, 300}, {"05", "18", "마우스", "", 500, 2, 1000, 100}});
    const QString out = folder.file("out/form45.txt");
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) { l.pressTextFile(out); });
    sgRunForm(*sgFormSpec("TDQPrt45"), request());
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList fileLines = dq::cp949::decode(f.readAll()).remove('\r').split('\n');
    while (!fileLines.isEmpty() && fileLines.last().isEmpty())
        fileLines.removeLast();

    QList<QStringList> pages;
    const PrtBoardShower previous = xSetPrtBoardShower([&](const QString &file, int) {
        PreviewPages p;
        ASSERT_TRUE(p.load(file));
        for (int n = 1; n <= p.pageCount(); ++n)
            pages << p.page(n);
    });
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) { l.pressPreview(); });
    sgRunForm(*sgFormSpec("TDQPrt45"), request());
    xSetPrtSetupAnswerer({});
    xSetPrtBoardShower(previous);
    ASSERT_EQ(pages.size(), 1);
    QStringList shown = pages[0];
    while (!shown.isEmpty() && shown.last().isEmpty())
        shown.removeLast();
    EXPECT_EQ(shown, fileLines);
    ASSERT_GE(shown.size(), 18);
    EXPECT_EQ(dq::cp949::encode(shown[6]).mid(51, dq::cp949::byteLength(QStringLiteral("주식회사 가나다라마바사아자"))),
              dq::cp949::encode(QStringLiteral("주식회사 가나다라마바사아자")))
        << shown.join('\n').toStdString();
    EXPECT_TRUE(shown[17].contains(QStringLiteral("키보드")) && shown[17].contains(QStringLiteral("3,000")))
        << "the item line holds all its values";
}

// The "문서파일" output of a form is the form laid out as lines of text, as the paper shows
// it: every value on its line and at its column (CP949 bytes), the parts-of-a-line shifts of
// the two address lines kept apart, and a value too long for its room pushing the next one
// right instead of running into it. Read back line by line.
TEST_F(SGFormTest, TextFileShowsTheFormLaidOut)
{
    addLines({{"05", "17", "키보드", "", 1000, 3, 3000, 300}, {"05", "18", "마우스", "", 500, 2, 1000, 100}});
    const QString out = folder.file("out/form45.txt");
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) { l.pressTextFile(out); });
    sgRunForm(*sgFormSpec("TDQPrt45"), request());
    xSetPrtSetupAnswerer({});
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = f.readAll().split('\n');
    auto show = [&] {
        QString all;
        for (int i = 0; i < rows.size(); ++i)
            all += QString::asprintf("%3d|", i + 1) + dq::cp949::decode(rows[i]).remove('\r') + "\n";
        return all.toStdString();
    };
    // The value at a line (1-based) and byte column (1-based), blanks before it as in its box:
    // there whole, set off by a blank from what comes before and after it.
    auto expectAt = [&](int line, int col, const QString &value) {
        ASSERT_LE(line, rows.size()) << show();
        const QByteArray row = rows[line - 1].chopped(rows[line - 1].endsWith('\r') ? 1 : 0);
        qsizetype lead = 0;
        while (lead < value.size() && value.at(lead) == ' ')
            ++lead;
        const QByteArray bytes = dq::cp949::encode(value.mid(lead));
        const qsizetype at = col - 1 + lead;
        EXPECT_EQ(row.mid(at, bytes.size()), bytes) << value.toStdString() << " at " << line << ":" << col << "\n" << show();
        if (at > 0)
            EXPECT_EQ(row.at(at - 1), ' ') << value.toStdString() << " runs into what is before it\n" << show();
        if (at + bytes.size() < row.size())
            EXPECT_EQ(row.at(at + bytes.size()), ' ') << value.toStdString() << " runs into what follows\n" << show();
    };
    // The first copy starts one line below the top, half a line and half a column further: its
    // values sit one line lower and one column to the right of the form's positions; the
    // second copy starts five lines below the first copy's last line, 0.4 of a line lower:
    // no whole line. Numbers stand right-aligned in their masks' widths.
    const struct {
        int line, col;
        const char *value;
        int width;
    } first[] = {
        {5, 55, "1 2 3 - 4 5 - 6 7 8 9 1", 0}, // S+3 col 54: the customer's number
        {7, 52, "주식회사 가나다라마바사아자", 0}, // S+5 col 51: the customer's name ...
        {7, 80, "김대표", 0},                     // ... which pushes the representative (col 74) right
        {8, 52, "서울시 중구 1", 0},              // S+7 col 51 at -0.3 of a line: the first address line
        {9, 52, "2층", 0},                        // ... and at +0.5 the second, on a line of its own
        {11, 52, "도소매", 0},                    // S+9 col 51 / 67
        {11, 68, "전자제품", 0},
        {15, 9, "2024", 0},                       // S+13 col 8 (+0.7 column)
        {15, 14, "05", 0},                        // col 13 (+0.4)
        {15, 18, "17", 0},                        // col 17 (+0.4)
        {18, 9, "05", 0},                         // line 1 at S+16: month col 8 (+0.7)
        {18, 12, "17", 0},                        // day col 11 (+0.3)
        {18, 15, "키보드", 0},                    // item col 14
        {18, 40, "3", 7},                         // quantity "999,999" col 40 (-0.2)
        {18, 47, "1,000", 11},                    // unit price "999,999,999" col 47 (-0.4)
        {18, 57, "3,000", 13},                    // supply "9,999,999,999" col 56
        {18, 69, "300", 13},                      // VAT col 68
        {20, 9, "05", 0},                         // line 2 at S+18
        {20, 12, "18", 0},
        {20, 15, "마우스", 0},
        {20, 57, "1,000", 13},
        {27, 10, "4,400", 14},                    // S+25 col 9 (+0.2 line): "99,999,999,999"
        {26, 78, "영수", 0},                      // S+25 col 77 (-0.3 line)
    };
    for (const auto &v : first)
        expectAt(v.line, v.col, QString::fromUtf8(v.value).rightJustified(v.width));
    // The second copy: the same values, with its own base shift (0.4 of a line: no whole line).
    int second = -1;
    for (int i = 20; i < rows.size(); ++i)
        if (dq::cp949::decode(rows[i]).contains(QStringLiteral("키보드"))) {
            second = i + 1;
            break;
        }
    ASSERT_GT(second, 18) << show();
    expectAt(second, 9, "05");
    expectAt(second, 15, QStringLiteral("키보드"));
    expectAt(second, 57, QStringLiteral("3,000").rightJustified(13));
    expectAt(second + 2, 15, QStringLiteral("마우스"));
    expectAt(second - 9, 52, QStringLiteral("서울시 중구 1")); // S+7 of the second copy
    expectAt(second - 8, 52, QStringLiteral("2층"));
    expectAt(second - 7, 52, QStringLiteral("도소매"));
    // Nothing is printed twice on a copy and no line holds stray values: the file has the
    // two copies' lines and no more.
    int items = 0;
    for (const QByteArray &r : rows)
        items += dq::cp949::decode(r).count(QStringLiteral("키보드"));
    EXPECT_EQ(items, 2) << show();
    EXPECT_LT(rows.size(), 95) << "one line per value no more";

    // The statement's second copy puts the supplier's two address lines half a line apart
    // on one line of the form: in the file the second takes the line below, in its column.
    settings.SGS_FRADDR2 = QStringLiteral("본관 3층");
    const QString statement = folder.file("out/form46.txt");
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) { l.pressTextFile(statement); });
    sgRunForm(*sgFormSpec("TDQPrt46"), request());
    xSetPrtSetupAnswerer({});
    QFile s46(statement);
    ASSERT_TRUE(s46.open(QIODevice::ReadOnly));
    const QStringList lines46 = dq::cp949::decode(s46.readAll()).remove('\r').split('\n');
    const QString address = settings.SGS_FRADDR1.trimmed(), addressTwo = settings.SGS_FRADDR2.trimmed();
    ASSERT_FALSE(address.isEmpty());
    int copies = 0;
    for (int i = 0; i + 1 < lines46.size(); ++i) {
        const qsizetype at = lines46[i].indexOf(address);
        if (at < 0)
            continue;
        ++copies;
        EXPECT_EQ(lines46[i].mid(at + address.size()).trimmed().left(addressTwo.size()) == addressTwo, false)
            << "the second line runs on after the first\n" << lines46.join('\n').toStdString();
        EXPECT_EQ(lines46[i + 1].mid(at, addressTwo.size()), addressTwo) << lines46.join('\n').toStdString();
    }
    EXPECT_EQ(copies, 2);
}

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

// The words of a PDF page with their boxes (pdftotext -bbox).
struct Word {
    QString text;
    double x = 0, y = 0;
};
QList<Word> pdfWords(const QString &pdf)
{
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    QList<Word> words;
    if (tool.isEmpty())
        return words;
    QProcess p;
    p.start(tool, {"-bbox", pdf, "-"});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.append({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

TEST_F(SGFormTest, A4FormOnThePdfWriterKeepsItsValuesAndShiftsByPartsOfALine)
{
    addLines({{"05", "17", "키보드", "", 1000, 3, 3000, 300}});
    const auto previous = xSetPrinterCatalog(std::make_shared<PdfOnlyCatalog>());
    const QString pdf = dqtest::buildOutputFolder() + "/form45.pdf";
    QFile::remove(pdf);
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) { l.pressPrint(pdf); });
    sgRunForm(*sgFormSpec("TDQPrt45"), request());
    xSetPrtSetupAnswerer({});
    xSetPrinterCatalog(previous);
    ASSERT_TRUE(QFile::exists(pdf));
    const QList<Word> words = pdfWords(pdf);
    if (words.isEmpty())
        GTEST_SKIP() << "pdftotext missing (poppler-utils)";
    auto find = [&](const QString &text) {
        for (const Word &w : words)
            if (w.text == text)
                return w;
        ADD_FAILURE() << "no word " << text.toStdString();
        return Word{};
    };
    int totals = 0;
    for (const Word &w : words)
        totals += w.text == "3,300";
    EXPECT_EQ(totals, 2) << "the grand total on both copies";
    // The customer's two address lines share a line and column but are shifted by -0.3 and
    // +0.5 of a line; name (S+5) and business type (S+9) lie four lines apart with the same shift.
    const Word first = find(QStringLiteral("서울시")), second = find(QStringLiteral("2층"));
    const Word name = find(QStringLiteral("샘플상사")), type = find(QStringLiteral("서비스"));
    const double line = (type.y - name.y) / 4;
    ASSERT_GT(line, 5);
    EXPECT_NEAR((second.y - first.y) / line, 0.8, 0.1);
    EXPECT_NEAR(second.x, first.x, 1.0);
}

} // namespace
