// Tax invoices on the pre-printed papers: the layouts' places through the PDF writer and
// their values through the text target.
#include "Cp949.h"
#include "MessageRecorder.h"
#include "PrinterCatalog.h"
#include "PrtPageSetupLogic.h"
#include "TaxFixture.h"
#include "TaxTables.h"
#include "uDQPrt3S.h"
#include "xPrtOn.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using taxtest::TaxTablesFixture;

namespace {

// Offers the PDF writer as the sole printer, at index 0, so the layouts do not depend on the
// printers installed. Metrics and printers both come from xMakePdfPrinter, so places are computed
// for the same page that is drawn.
class PdfOnlyCatalog : public PrinterCatalog {
public:
    QStringList names() const override { return {kPdfPrinterName}; }
    int defaultIndex() const override { return 0; }
    bool isPdf(int index) const override { return index == 0; }
    // Measures a temporary printer of the same orientation. The one resolution serves both
    // directions, and the size is the paintable area in device pixels, not the whole sheet.
    PrinterMetrics metrics(int, bool landscape) const override
    {
        auto p = xMakePdfPrinter(landscape);
        const QRect r = p->pageLayout().paintRectPixels(p->resolution());
        return {p->resolution(), p->resolution(), r.width(), r.height()};
    }
    std::unique_ptr<QPrinter> makePrinter(int, bool landscape) const override { return xMakePdfPrinter(landscape); }
};

} // namespace

class TaxTextLayoutsFixture : public TaxTablesFixture {
protected:
    void SetUp() override
    {
        TaxTablesFixture::SetUp();
        // The catalog is shared by the whole process, so the one replaced is kept for TearDown to
        // put back.
        previous_ = xSetPrinterCatalog(std::make_shared<PdfOnlyCatalog>());
        TaxDocument d = doc("1000-00001", {"사과"});
        d.lines[0].amount = 1234500;
        d.lines[0].vat = 123450;
        d.lines[0].quantity = 1234;
        // The line was changed after doc() built it, so the sums are taken again before the
        // document is stored.
        TaxAmounts::sumLines(d);
        d.text.insert("DQTAX08", "2층");
        store(d);
    }
    // The answerers refer to locals of the test body, which are gone by now.
    void TearDown() override
    {
        xSetPrtSetupAnswerer({});
        xSetPrinterCatalog(previous_);
    }
    // Despite its name this prints nothing: it prepares the object, and the caller's Run() does
    // the printing.
    TDQPrt3S print(const char *form)
    {
        TDQPrt3S p;
        p.TaxTable = &header;
        p.LineTable = &lines;
        p.Settings = TaxSettings::load("/nonexistent/DQTYPE.INI");
        p.Settings.setValue("SGS_SFORM", QString::fromLatin1(form));
        p.Settings.setValue("SGS_FRADDR2", " ");
        return p;
    }
    std::shared_ptr<PrinterCatalog> previous_;
    dqtest::MessageRecorder messages;
};

TEST_F(TaxTextLayoutsFixture, SecondCopyOfS2Is33LinesBelowTheFirst)
{
    const QString pdf = dqtest::buildOutputFolder() + "/uDQPrt3S-S2.pdf";
    // The build folder keeps its files between runs, so an old PDF would satisfy the check below.
    QFile::remove(pdf);
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) { l.pressPrint(pdf); });
    TDQPrt3S p = print("1");
    p.Run("세금계산서 인쇄");
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess bbox;
    // Needs pdftotext on the path. With -bbox it writes each word with its box in points, and "-"
    // sends that to standard output.
    bbox.start("pdftotext", {"-bbox", pdf, "-"});
    ASSERT_TRUE(bbox.waitForFinished());
    const QString html = QString::fromUtf8(bbox.readAllStandardOutput());
    // The document number of each copy: 33 lines apart at 6 lines per inch (12 points).
    QList<double> tops;
    const QRegularExpression re("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\"[^>]*>1000-00001</word>");
    for (auto it = re.globalMatch(html); it.hasNext();)
        tops << it.next().captured(1).toDouble();
    ASSERT_EQ(tops.size(), 2) << html.left(2000).toStdString();
    // The engine's line pitch, from the issue year (L+13) and the first row (L+16) of copy 1.
    auto topOf = [&](const QString &word) {
        // Takes the first match, which is copy 1. A word that is not found gives 0, which throws
        // the pitch out of its range below.
        const QRegularExpression w("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\"[^>]*>" + word + "</word>");
        return w.match(html).captured(1).toDouble();
    };
    const double pitch = (topOf("사과") - topOf("2024")) / 3;
    EXPECT_NEAR(pitch, 12.0, 0.2); // six lines per inch
    // At 12 points a line the distance is 32.9 x 12 = 394.8 points. The measured pitch is used
    // because an error of 0.02 points a line would already add up to 0.66, more than the
    // tolerance.
    EXPECT_NEAR(tops[1] - tops[0], (33 - 0.1) * pitch, 0.5); // copy 2's base shift is 0.1 line less
}

TEST_F(TaxTextLayoutsFixture, LayoutValuesAndRefusals)
{
    const QString out = program.file("out/s.txt");
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) { l.pressTextFile(out); });
    // Every form prints to the same path, so the file is removed first and a form that writes
    // nothing fails at the open.
    auto text = [&](const char *form) {
        QFile::remove(out);
        TDQPrt3S p = print(form);
        p.Run("세금계산서 인쇄");
        QFile f(out);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << form;
        return dq::cp949::decode(f.readAll());
    };
    // The setting is one less than the layout's number: "1" prints S2, "3" prints S4 and "4"
    // prints S5.
    const QString s4 = text("3");
    EXPECT_TRUE(s4.contains("1234")) << "a quantity above 999 prints whole";
    // Looks for a quantity cut to three digits. The spaces around it matter: "1234" and an amount
    // such as "123,450" do not match.
    EXPECT_FALSE(s4.contains(QRegularExpression("(^|\\s)123(\\s|$)")));
    const QString s5 = text("4");
    for (const char *digit : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"})
        EXPECT_TRUE(s5.contains(QString::fromLatin1(digit)));
    EXPECT_TRUE(s5.contains("○")); // "청구": the lower circle
    const QString s2 = text("1");
    EXPECT_TRUE(s2.contains("#F09") == false) << "markers never reach the text";

    // A form value outside 1 to 4 is refused with a message.
    TDQPrt3S bad = print("7");
    bad.Run("세금계산서 인쇄");
    // This check is fatal because last() may not be called on an empty list.
    ASSERT_FALSE(messages.messages.isEmpty());
    EXPECT_TRUE(messages.messages.last().contains("양식(7)"));
}
