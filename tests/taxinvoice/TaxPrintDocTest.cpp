// The print record of a tax invoice and its display rules, and the statutory form as PDF.
#include "TTaxPrintDoc.h"
#include "TaxFixture.h"
#include "TaxTables.h"
#include "uDQPrt3SQuick.h"
#include "xModule.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using taxtest::TaxTablesFixture;

namespace {

TSGSet printSettings(std::initializer_list<std::pair<const char *, const char *>> values = {})
{
    TSGSet s = TaxSettings::load(QStringLiteral("/nonexistent/DQTYPE.INI"));
    for (const auto &[k, v] : values)
        s.setValue(QString::fromLatin1(k), QString::fromLatin1(v));
    return s;
}

TaxLine line(const char *item, qint64 supply, qint64 vat, qint64 quantity = 1, bool included = false)
{
    TaxLine l;
    l.date = QStringLiteral("2024.03.07");
    l.item = QString::fromUtf8(item);
    l.quantity = quantity;
    l.price = quantity ? supply / quantity : supply;
    l.amount = supply;
    l.vat = vat;
    l.included = included;
    return l;
}

} // namespace

class TaxPrintFixture : public TaxTablesFixture {
protected:
    // Stores a document with the given lines and stands the header table on it.
    void storeLines(const QString &number, const QList<TaxLine> &ls, qint64 supply = -1, qint64 vat = -1)
    {
        TaxDocument d = doc(number, {});
        if (supply >= 0) {
            // Header totals of their own: written as an older writer left them.
            store(d);
            appendLinesAsIs(number, ls);
            overwriteHeaderAmounts(number, supply, vat, supply + vat);
            return;
        }
        for (int i = 0; i < ls.size(); ++i)
            d.lines[size_t(i)] = ls[i];
        store(d);
    }
    TTaxPrintDoc load(const TSGSet &s)
    {
        TTaxPrintDoc p;
        p.load(header, lines, s);
        return p;
    }
};

TEST_F(TaxPrintFixture, ItemisedRowsTotalsAndMarker)
{
    const TSGSet marker = printSettings({{"SGS_SSPCOK", "Y"}});
    // Lines at 1, 2 and 5 (3 and 4 removed by an older writer) fill rows 1 to 3; marker in row 4.
    storeLines("A", {line("a", 100, 10), line("b", 200, 20), line("c", 300, 30), line("d", 400, 40), line("e", 500, 50)});
    for (const char *gone : {"A         3", "A         4"}) {
        ASSERT_TRUE(lines.seekExact(QString::fromLatin1(gone)));
        ASSERT_TRUE(lines.lockRecord() && lines.deleteRecord() && lines.unlockRecord());
    }
    TTaxPrintDoc p = load(marker);
    EXPECT_EQ(p.Rows[0].Item.trimmed(), "a");
    EXPECT_EQ(p.Rows[2].Item.trimmed(), "e");
    EXPECT_TRUE(p.Rows[3].isMarker());
    EXPECT_EQ(p.rowView(3, marker).Item, TTaxPrintDoc::kMarkerText);
    EXPECT_EQ(p.rowView(3, marker).Month, QString()); // "xx" is never printed
    EXPECT_EQ(p.SupplyTotal, 800);

    // Five lines: four rows, totals of all five, no marker.
    storeLines("B", {line("a", 100, 10), line("b", 200, 20), line("c", 300, 30), line("d", 400, 40), line("e", 500, 50)});
    p = load(marker);
    EXPECT_EQ(p.Rows[3].Item.trimmed(), "d");
    EXPECT_FALSE(p.Rows[3].isMarker());
    EXPECT_EQ(p.SupplyTotal, 1500);
    EXPECT_EQ(p.VatTotal, 150);
    EXPECT_EQ(p.GrandTotal, 1650);

    // Four lines: no marker either; three: the marker after them.
    storeLines("C", {line("a", 1, 0), line("b", 1, 0), line("c", 1, 0), line("d", 1, 0)});
    EXPECT_FALSE(load(marker).Rows[3].isMarker());
    storeLines("D", {line("a", 1, 0), line("b", 1, 0), line("c", 1, 0)});
    EXPECT_TRUE(load(marker).Rows[3].isMarker());
}

TEST_F(TaxPrintFixture, UnitPricesAmountsAndDisplayRules)
{
    struct Case {
        const char *name;
        TSGSet settings;
        qint64 quantity;
        int32_t supply, unitPrice;
    } cases[] = {
        {"plain", printSettings(), 3, 10000, 3666}, // stored price 11000 / 3
        {"ORGDAN", printSettings({{"SGS_ORGDAN", "Y"}}), 3, 10000, 3333},
        {"NEWDAN", printSettings({{"SGS_NEWDAN", "Y"}}), 3, 10000, 3666},
        {"quantity 0 ORGDAN", printSettings({{"SGS_ORGDAN", "Y"}}), 0, 10000, 11000},
        {"quantity 0 NEWDAN", printSettings({{"SGS_NEWDAN", "Y"}}), 0, 10000, 11000},
    };
    int n = 0;
    for (const Case &c : cases) {
        TaxLine l = line("vat included", 11000, 1000, c.quantity, true);
        l.price = c.quantity ? 11000 / c.quantity : 11000;
        storeLines(QString::number(++n), {l});
        const TTaxPrintDoc p = load(c.settings);
        EXPECT_EQ(p.Rows[0].Supply, c.supply) << c.name;
        EXPECT_EQ(p.Rows[0].UnitPrice, c.unitPrice) << c.name;
    }

    // Zero amounts under SGS_ZEROBUGA; a grand total of 0 shows no cells.
    const TSGSet zero = printSettings({{"SGS_ZEROBUGA", "Y"}});
    storeLines("Z", {line("free", 5000, 0)});
    TTaxPrintDoc p = load(zero);
    EXPECT_EQ(p.rowView(0, zero).Supply, QString());
    EXPECT_EQ(p.rowView(0, zero).Vat, QString());
    EXPECT_EQ(p.rowView(0, printSettings()).Supply, QStringLiteral("5,000"));
    storeLines("Z0", {line("nothing", 0, 0)});
    p = load(zero);
    EXPECT_EQ(p.headerView(zero).BlankCount, QString());
    EXPECT_EQ(p.headerView(zero).GrandTotal, QString());

    // 1,234,500: three blank cells, digits in the last seven.
    storeLines("M", {line("big", 1234500, 123450)});
    p = load(printSettings());
    EXPECT_EQ(p.SupplyText, QStringLiteral("   1234500"));
    EXPECT_EQ(p.BlankCells, 3);
    const TTaxHeaderView h = p.headerView(printSettings());
    EXPECT_EQ(h.SupplyCells[2], QString());
    EXPECT_EQ(h.SupplyCells[3], QStringLiteral("1"));
    EXPECT_EQ(h.SupplyCells[9], QStringLiteral("0"));
    EXPECT_EQ(h.VatCells[3], QStringLiteral("1")); // tax 123,450 fills the last six tax cells
    EXPECT_EQ(h.VatCells[2], QString());
    EXPECT_EQ(h.GrandTotal, QStringLiteral("1,357,950"));
    EXPECT_EQ(p.overflowText(), QString());
    EXPECT_EQ(TTaxPrintDoc::spaced(QStringLiteral("123-45-67890")), QStringLiteral("1 2 3 - 4 5 - 6 7 8 9 0 "));
    EXPECT_EQ(TTaxPrintDoc::spaced(QStringLiteral("12")).size(), 24);
    EXPECT_EQ(TTaxPrintDoc::centredUnit(QStringLiteral("EA")), QStringLiteral("  EA  "));

    // A quantity above the mask prints whole.
    storeLines("Q", {line("many", 1234000, 0, 1234)});
    EXPECT_EQ(load(printSettings()).rowView(0, printSettings()).Quantity, QStringLiteral("1,234"));
}

TEST_F(TaxPrintFixture, SummaryAndOverflow)
{
    const TSGSet summary = printSettings({{"SGS_DETOK", "N"}, {"SGS_SSPCOK", "Y"}});
    storeLines("S", {line("사과", 100, 10), line("배", 200, 20), line("감", 300, 30), line("귤", 400, 40)});
    const TTaxPrintDoc p = load(summary);
    EXPECT_EQ(p.Rows[0].Item, QStringLiteral("사과 외3건"));
    EXPECT_EQ(p.Rows[0].Month, QStringLiteral("03"));
    EXPECT_EQ(p.Rows[0].UnitPrice, 1000);
    EXPECT_TRUE(p.Rows[1].isMarker());
    const TTaxRowView v = p.rowView(0, summary);
    EXPECT_EQ(v.Quantity, QString());
    EXPECT_EQ(v.UnitPrice, QString());
    EXPECT_EQ(v.Supply, QStringLiteral("1,000"));

    // Ten billion has eleven digits: refused, never cut.
    storeLines("O", {line("huge", 2000000000, 0), line("huge", 2000000000, 0), line("huge", 2000000000, 0),
                     line("huge", 2000000000, 0), line("huge", 2000000000, 0)},
               2000000000, 0);
    EXPECT_FALSE(load(printSettings()).overflowText().isEmpty());
}

TEST_F(TaxPrintFixture, StatutoryFormAsPdf)
{
    storeLines("P1", {line("사과", 1234500, 123450)});
    storeLines("P2", {line("배", 500, 50)});
    // Both marked: the table narrowed to them as the list does.
    ASSERT_TRUE(header.setOrder(TaxTables::OrderNumber));
    TFormDQPrt3SQuick form;
    form.TaxTable = &header;
    form.LineTable = &lines;
    form.Batch = true;
    form.DocCount = 2;
    form.Settings = printSettings();
    const QString pdf = dqtest::buildOutputFolder() + "/uDQPrt3SQuick.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(form.render(printer));

    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+2")));

    QProcess bbox;
    bbox.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    ASSERT_TRUE(bbox.waitForFinished());
    const QString html = QString::fromUtf8(bbox.readAllStandardOutput());
    // Words with their left edge in millimetres from the paper's corner.
    struct Word {
        double x, y;
        QString text;
    };
    QList<Word> words;
    const QRegularExpression re("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const double ptToMm = 25.4 / 72.0;
        words.append({(m.captured(1).toDouble() + m.captured(3).toDouble()) / 2 * ptToMm, m.captured(2).toDouble() * ptToMm,
                      m.captured(5)});
    }
    auto wordAt = [&](double xMid, double yTop) {
        for (const Word &w : words)
            if (qAbs(w.x - xMid) < 1.6 && qAbs(w.y - yTop) < 1.5)
                return w.text;
        return QString();
    };
    const double rowTop = 10.0 + 64.8;
    const char *digits[] = {"1", "2", "3", "4", "5", "0", "0"};
    for (int n = 4; n <= 10; ++n) // cells of the upper copy, centred in their 3.2 mm labels
        EXPECT_EQ(wordAt(10.0 + 41.8 + 4.23 * (n - 1) + 1.6, rowTop), QString::fromLatin1(digits[n - 4])) << n;
    EXPECT_EQ(wordAt(10.0 + 41.8 + 4.23 * 2 + 1.6, rowTop), QString()); // a blank cell
    bool blankCount = false;
    for (const Word &w : words)
        blankCount |= w.text == "3" && qAbs(w.x - (10.0 + 32.3 + 7.7 / 2)) < 0.5 && qAbs(w.y - rowTop) < 1.5;
    EXPECT_TRUE(blankCount);
    // The lower copy repeats the data 138.1 mm lower.
    EXPECT_EQ(wordAt(10.0 + 41.8 + 4.23 * 3 + 1.6, rowTop + 138.1), QStringLiteral("1"));
    // Settings never saved (the supplier's second address line, the bottom line) print blank.
    for (const Word &w : words)
        EXPECT_FALSE(w.text.contains(QLatin1Char('_'))) << w.text.toStdString();

    QProcess png;
    png.start("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", pdf, dqtest::buildOutputFolder() + "/uDQPrt3SQuick"});
    EXPECT_TRUE(png.waitForFinished());
}
