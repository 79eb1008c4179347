// Address labels with a recording canvas.
#include "LabelLayout.h"
#include "SmsFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// One drawText call as the canvas saw it. The page and font are copied from the canvas state of
// that moment, so later setFont and newPage calls don't alter entries already recorded.
struct Drawn {
    int page, x, y;
    QString font;
    int size;
    QString text;
};

// Stands in for a printer and keeps what would have been painted. The defaults describe A4 at 300
// dpi: 210 mm / 25.4 * 300 is 2480 pixels, 297 mm gives 3508. Page starts at 1 and moves only on
// newPage, so it ends at 1 plus the number of page breaks, whether or not a page got text.
class RecordingCanvas : public LabelCanvas {
public:
    int w = 2480, h = 3508, dpi = 300;
    double wmm = 210, hmm = 297;
    int page = 1;
    QString font;
    int size = 0;
    QList<Drawn> drawn;
    int pageWidthPx() const override { return w; }
    int pageHeightPx() const override { return h; }
    double pageWidthMm() const override { return wmm; }
    double pageHeightMm() const override { return hmm; }
    int dpiY() const override { return dpi; }
    void setFont(const QString &n, int s) override { font = n, size = s; }
    void drawText(int x, int y, const QString &t) override { drawn.append({page, x, y, font, size, t}); }
    void newPage() override { ++page; }
    // Trimming serves only to drop blank lines; the kept texts retain their own blanks, so exact
    // spacing can be compared.
    QStringList texts(int p) const
    {
        QStringList out;
        for (const Drawn &d : drawn)
            if (d.page == p && !d.text.trimmed().isEmpty())
                out << d.text;
        return out;
    }
};

// A forward-only cursor over rows in memory. Past the end, or for a field the row lacks, value
// gives an empty string. Nothing rewinds it, so a walk to the end uses it up and the next walk
// needs a new object.
class Rows : public LabelRows {
public:
    QList<QMap<QString, QString>> rows;
    int at = 0;
    bool atEnd() override { return at >= rows.size(); }
    void next() override { ++at; }
    QString value(const QString &f) override { return at < rows.size() ? rows[at].value(f) : QString(); }
};

// With home false the three home fields stay empty, which stands for a table that has no second
// address. The work address and name roles are the same either way.
LabelRoles personRoles(bool home = true)
{
    LabelRoles r;
    r.AddressChoiceField = "DQM39";
    r.WorkZipField = "DQM21";
    r.WorkAddr1Field = "DQM22";
    r.WorkAddr2Field = "DQM23";
    if (home) {
        r.HomeZipField = "DQM31";
        r.HomeAddr1Field = "DQM32";
        r.HomeAddr2Field = "DQM33";
    }
    r.NameField = "DQM01";
    r.NumberField = "DQM05";
    r.TitleField = "DQM26";
    return r;
}

// Rows differ only in the number at the end of the second address line, so a printed label can be
// traced to its row. The work address begins with 서울, which labels() counts, and the number field
// carries leading blanks to show that they get trimmed.
Rows people(int n, const QString &choice = "1")
{
    Rows rows;
    for (int i = 0; i < n; ++i)
        rows.rows.append({{"DQM39", choice}, {"DQM21", "123-456"}, {"DQM22", QStringLiteral("서울 중구")},
                          {"DQM23", QStringLiteral("직장%1").arg(i)}, {"DQM31", "987-654"}, {"DQM32", QStringLiteral("경기")},
                          {"DQM33", QStringLiteral("집%1").arg(i)}, {"DQM01", QStringLiteral("홍길동")}, {"DQM05", "      1004"}});
    return rows;
}

// Gives a copy, so a test may change its values without touching the built-in list. An unknown key
// yields an empty layout.
TPaperData layout(const QString &key)
{
    for (const TPaperData &p : labelBuiltInLayouts())
        if (p.Key == key)
            return p;
    return {};
}

// Counts labels by their first work address line, one for each label. It suits rows printed from
// the work address only, since the home address begins with 경기.
int labels(const RecordingCanvas &c, int page)
{
    int n = 0;
    for (const Drawn &d : c.drawn)
        n += d.page == page && d.text.startsWith(QStringLiteral("서울"));
    return n;
}

} // namespace

TEST(Labels, PagesAndChoices)
{
    dqtest::TempProgramFolder folder;
    // The placed count is in labels, not rows: choice 3 prints both addresses and takes two slots.
    // L25 has 2 columns by 5 rows, so the eleventh label opens page 2, while exactly ten must not.
    // With nothing placed the printer reports 0 pages, yet the recording canvas still stands on
    // its first page, hence the last 1.
    const struct {
        const char *key;
        int rows;
        const char *choice;
        bool home;
        int placed, pages, lastPage;
    } cases[] = {
        {"L25", 11, "1", true, 11, 2, 2}, // 10 + 1, no blank page after
        {"L25", 10, "1", true, 10, 1, 1}, // no page break
        {"L25", 1, "3", true, 2, 1, 1},   // two slots
        {"L25", 1, "3", false, 1, 1, 1},  // without home fields one
        {"L25", 2, "0", true, 0, 0, 1},   // skipped
        {"L25", 1, "7", true, 1, 1, 1},   // not 0..3: first address, walk moves on
    };
    for (const auto &c : cases) {
        // A new canvas for each case, because the page number carries on from earlier breaks and
        // lastPage would be off.
        RecordingCanvas canvas;
        LabelPrinter printer(layout(c.key), personRoles(c.home), canvas, LabelSender());
        Rows rows = people(c.rows, c.choice);
        EXPECT_EQ(printer.collect(rows), c.placed) << c.key << " " << c.rows << " " << c.choice;
        EXPECT_EQ(printer.pages(), c.pages) << c.rows;
        EXPECT_EQ(canvas.page, c.lastPage) << c.rows;
        // Holds for the skipped rows too: a row that prints nothing must still be stepped over, or
        // the walk would never end.
        EXPECT_TRUE(rows.atEnd());
    }
    // F7 on 3 x 10 fills the page with the current row.
    RecordingCanvas canvas;
    LabelPrinter printer(layout("L3A"), personRoles(), canvas, LabelSender());
    Rows rows = people(3);
    EXPECT_EQ(printer.printCurrent(rows), 30);
    EXPECT_EQ(labels(canvas, 1), 30);
    // printCurrent repeats one row and leaves the cursor on it, unlike collect, which walks to the
    // end.
    EXPECT_EQ(rows.at, 0);
    Rows zero = people(1, "0");
    RecordingCanvas c2;
    LabelPrinter p2(layout("L3A"), personRoles(), c2, LabelSender());
    // Choice 0 means no label here as well, so the page is not filled with blanks and no page is
    // counted.
    EXPECT_EQ(p2.printCurrent(zero), 0);
    EXPECT_EQ(p2.pages(), 0);
}

TEST(Labels, ComposeNameLineZipAndAir)
{
    TPaperData p = layout("L25");
    Rows rows = people(1);
    // Reads through a reference to the rows, whose cursor stays on row 0, so each composition
    // below sees the same person and only the layout switches and the address choice differ.
    auto field = [&rows](const QString &f) { return rows.value(f); };
    QStringList lines = labelLines(p, labelCompose(p, personRoles(), field, "1"));
    // One of the two blanks belongs to the honorific itself, which is stored as " 귀하"; the other
    // is put in between the name and it.
    EXPECT_EQ(lines[3], QStringLiteral("홍길동  귀하"));
    EXPECT_EQ(lines[4], QString("1 2 3 - 4 5 6"));
    p.values["SEQOK"] = "Y";
    lines = labelLines(p, labelCompose(p, personRoles(), field, "1"));
    // The field holds "      1004"; the padding is gone inside the brackets.
    EXPECT_EQ(lines[3], QStringLiteral("홍길동 ( 1004 )   귀하"));
    // The same layout is reused, so the number switch goes off again before the air mail form is
    // tried.
    p.values["SEQOK"] = "N";
    p.values["AIROK"] = "Y";
    lines = labelLines(p, labelCompose(p, personRoles(), field, "2"));
    // Air mail turns the order round: name first, then the second address line, then the first
    // with an unspaced zip. Choice 2 takes the home fields. Two empty lines keep the list at five,
    // the length the drawing expects of a label.
    EXPECT_EQ(lines, QStringList({QStringLiteral("홍길동  귀하"), QStringLiteral("집0"), QStringLiteral("경기 987-654"), "", ""}));

    // Company ledger: the representative without a title, or the contact with it.
    LabelRoles c;
    // No name field is set, so the name line has to come from the representative or the contact.
    // The DAMDANGOK switch picks between them, and only the contact gets the title in front.
    c.WorkAddr1Field = "A";
    c.RepresentativeField = "REP";
    c.ContactField = "CON";
    c.TitleField = "TIT";
    auto cf = [](const QString &f) { return f == "REP" ? QStringLiteral("대표") : f == "CON" ? QStringLiteral("담당") : f == "TIT" ? QStringLiteral("과장") : QString(); };
    TPaperData q = layout("L25");
    EXPECT_EQ(labelLines(q, labelCompose(q, c, cf, "1"))[3], QStringLiteral("대표  귀하"));
    q.values["DAMDANGOK"] = "Y";
    EXPECT_EQ(labelLines(q, labelCompose(q, c, cf, "1"))[3], QStringLiteral("과장 담당  귀하"));
}

TEST(Labels, Geometry)
{
    // Worked through for L35: the top margin is 10 * 7016 / 297 = 236 pixels and the row margin is
    // -47. Row 1 starts at 236 + 1403.2 - 47 = 1592. For the columns, 3 mm is 70 pixels, so column
    // 2 starts at 3306.7 + 140 = 3446. The margin is cut to whole pixels before it is multiplied,
    // and the sum is cut once more at the end; rounding at other steps shifts later rows by a
    // pixel or more.
    const struct {
        const char *key;
        int w, h;
        double wmm, hmm;
        const char *top, *rowMargin, *colMargin, *pcol;
        QList<int> rowTop, colLeft;
    } cases[] = {
        // A4 at 300 dpi: rows 701.6 apart, -2 mm = Trunc(-2*3508/297) = -23 per row, truncated once.
        {"L25", 2480, 3508, 210, 297, "0", "-2", "-2", "0", {0, 678, 1357, 2035, 2714}, {0, 1217}},
        // A negative top counts as 0; a positive one is added.
        {"L25", 2480, 3508, 210, 297, "-5", "0", "0", "0", {0, 701, 1403, 2104, 2806}, {0, 1240}},
        {"L35", 4960, 7016, 210, 297, "10", "-2", "3", "0", {236, 1592, 2948, 4304, 5660}, {0, 1723, 3446}},
        // Strips are spaced by PCOLMARGIN.
        {"D31", 2480, 3508, 210, 297, "0", "0", "-2", "5", {0}, {0, 885, 1771}},
        // US letter at 600 dpi.
        {"L26", 5100, 6600, 215.9, 279.4, "0", "0", "0", "0", {0, 1100, 2200, 3300, 4400, 5500}, {0, 2550}},
    };
    for (const auto &c : cases) {
        TPaperData p = layout(c.key);
        p.values["TOPMARGIN"] = c.top;
        p.values["ROWMARGIN"] = c.rowMargin;
        p.values["COLMARGIN"] = c.colMargin;
        p.values["PCOLMARGIN"] = c.pcol;
        const LabelGeometry g = labelGeometry(p, c.w, c.h, c.wmm, c.hmm);
        EXPECT_EQ(g.rowTop, c.rowTop) << c.key << " " << c.top;
        EXPECT_EQ(g.colLeft, c.colLeft) << c.key << " " << c.top;
    }
    // Points to pixels at 72 points to the inch, rounded to nearest: 10 * 300 / 72 is 41.67 and
    // gives 42.
    EXPECT_EQ(labelFontHeight(10, 300), 42);
    EXPECT_EQ(labelFontHeight(12, 600), 100);
}

TEST(Labels, SettingsLenientAndAllWritten)
{
    dqtest::TempProgramFolder folder;
    // Settings edited by hand must not stop the window: a paper number beyond the list falls back
    // to 1, 2.5 reads as 2 and text reads as 0. L35 and the others without a section keep their
    // built-in values, as the -2 of the second layout shows.
    folder.write("LOG/DQDM.INI", "[SET]\r\nPAPERNO=40\r\n[L25]\r\nTOPMARGIN=2.5\r\nROWMARGIN=abc\r\n");
    EXPECT_EQ(labelPaperNo(), 1);
    QList<TPaperData> l = labelLoadLayouts();
    EXPECT_EQ(l[0].mm("TOPMARGIN"), 2);
    EXPECT_EQ(l[0].mm("ROWMARGIN"), 0);
    EXPECT_EQ(l[1].v("ROWMARGIN"), QString("-2"));
    labelSaveLayouts(l, 7);
    EXPECT_EQ(labelPaperNo(), 7);
    // The file held one layout section before the save; afterwards each built-in layout has its
    // own.
    const QByteArray ini = folder.read("LOG/DQDM.INI");
    for (const TPaperData &p : labelBuiltInLayouts())
        EXPECT_TRUE(ini.contains("[" + p.Key.toLatin1() + "]")) << p.Key.toStdString();
}

#include "LabelPaintCanvas.h"

#include <QPrinter>
#include <QProcess>

TEST(Labels, PrintedPdfShowsTheLines)
{
    dqtest::TempProgramFolder folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.file("labels.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    {
        // The block ends the canvas before the file is read. A PDF is complete only once painting
        // on the printer has ended.
        LabelPaintCanvas canvas(printer);
        ASSERT_TRUE(canvas.isActive());
        LabelPrinter p(layout("L25"), personRoles(), canvas, LabelSender());
        // Eleven rows put the last one, 직장10, alone on the second page, so the text check below
        // also covers the page break.
        Rows rows = people(11);
        EXPECT_EQ(p.collect(rows), 11);
    }
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", folder.file("labels.pdf"), "-"});
    // Also fails when pdftotext is not installed, since a process that never started cannot
    // finish.
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("직장0"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("직장10")));
    EXPECT_TRUE(text.contains(QStringLiteral("귀하")));
    // pdftotext ends each page with a form feed, so counting them counts the pages.
    EXPECT_EQ(text.count(QChar('\f')), 2); // two pages
    // The blanks of a line are blanks in the PDF's text (searchable, copied as typed), never
    // the control character the stand-in font maps onto its blank glyph.
    EXPECT_TRUE(text.contains(QStringLiteral("서울 중구"))) << text.toStdString();
    for (QChar c : text)
        ASSERT_FALSE(c.unicode() < 0x20 && c != u'\n' && c != u'\f' && c != u'\r') << "control character " << int(c.unicode());
    QFile::copy(folder.file("labels.pdf"), dqtest::buildOutputFolder() + "/labels.pdf");
}

// The honorific " 귀하" keeps its blank through every save and read of the layouts: the name
// line ends in two blanks and "귀하" on the first run and on every later one.
TEST(Labels, HonorificKeepsItsLeadingBlankRunAfterRun)
{
    dqtest::TempProgramFolder folder;
    for (int run = 1; run <= 3; ++run) {
        // The first pass loads before this test has saved anything; the second and third load what
        // the pass before wrote. A blank lost in either saving or reading would show from the
        // second pass on.
        QList<TPaperData> layouts = labelLoadLayouts();
        ASSERT_FALSE(layouts.isEmpty());
        EXPECT_EQ(layouts[0].v("TOIS"), QStringLiteral(" 귀하")) << "run " << run;
        RecordingCanvas canvas;
        LabelPrinter printer(layouts[0], personRoles(), canvas, LabelSender());
        Rows rows = people(1);
        printer.collect(rows);
        EXPECT_TRUE(canvas.texts(1).contains(QStringLiteral("홍길동  귀하"))) << "run " << run << ": "
                                                                            << canvas.texts(1).join('|').toStdString();
        labelSaveLayouts(layouts, 1);
    }
}

#include "PrinterCatalog.h"

#include <QRegularExpression>

// The words pdftotext finds in a PDF with the left and top edge of each, in points.
struct PdfWord {
    double x, y;
    QString text;
};
// Runs pdftotext with -bbox and picks the word elements out of its HTML. Positions are in points
// from the top left corner of the page. Words are split at blanks, so a line such as the name with
// its honorific comes back as separate entries. A time-out or a missing tool gives an empty list,
// which callers must check before they loop over it.
QList<PdfWord> pdfWords(const QString &pdf)
{
    QProcess run;
    run.start("pdftotext", {"-bbox", pdf, "-"});
    if (!run.waitForFinished(30000))
        return {};
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QList<PdfWord> out;
    for (auto m = word.globalMatch(html); m.hasNext();) {
        const auto w = m.next();
        out.append({w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3)});
    }
    return out;
}

// On the PDF writer (A4 with margins of 17 and 16 points) every layout's first label, and the
// postcard with the sender block at the default gap of -2 mm, lie inside the printable area:
// no line starts left of or above it, none loses its first characters, and a sender block
// never saved prints no "_".
TEST(Labels, FirstLabelAndPostcardLieInsideThePrintableArea)
{
    dqtest::TempProgramFolder folder;
    const QMarginsF margins = xMakePdfPrinter(false)->pageLayout().margins(QPageLayout::Point);
    int n = 0;
    // Takes each layout by value, so switching the sender block on stays within this pass.
    for (TPaperData p : labelBuiltInLayouts()) {
        p.values["SENDOK"] = "Y";
        const QString pdf = folder.file(QStringLiteral("first-%1.pdf").arg(p.Key));
        {
            // The canvas is declared after the printer and so is destroyed before it, as painting
            // must end before its device goes. Both are gone when the words are read.
            std::unique_ptr<QPrinter> printer = xMakePdfPrinter(false);
            printer->setOutputFileName(pdf);
            LabelPaintCanvas canvas(*printer);
            ASSERT_TRUE(canvas.isActive());
            LabelPrinter labels(p, personRoles(), canvas, LabelSender::load());
            Rows rows = people(1);
            ASSERT_EQ(labels.collect(rows), 1) << p.Key.toStdString();
        }
        const QList<PdfWord> words = pdfWords(pdf);
        ASSERT_FALSE(words.isEmpty()) << p.Key.toStdString();
        QStringList texts;
        for (const PdfWord &w : words) {
            // Word positions and margins are both in points; the half point allows for rounding.
            EXPECT_GE(w.x, margins.left() - 0.5) << p.Key.toStdString() << " " << w.text.toStdString();
            EXPECT_GE(w.y, margins.top() - 0.5) << p.Key.toStdString() << " " << w.text.toStdString();
            texts << w.text;
        }
        EXPECT_TRUE(texts.contains(QStringLiteral("홍길동"))) << p.Key.toStdString() << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("귀하"))) << p.Key.toStdString() << texts.join('|').toStdString();
        EXPECT_FALSE(texts.contains(QStringLiteral("_"))) << p.Key.toStdString();
        ++n;
    }
    // Guards against an empty list, with which the loop would check nothing, and has to be changed
    // when a layout is added or removed.
    EXPECT_EQ(n, 22);
}

#include "uDQDMPageSetUp.h"

// The print dialog measures the page the labels are drawn on: the printable area, in pixels
// and in millimetres alike. A distance in millimetres then lands that far from the printable
// area's corner on the paper, on a page with margins too.
TEST(Labels, TheDialogsPageMeasureIsThePrintableAreaTheLabelsAreDrawnIn)
{
    dqtest::TempProgramFolder folder;
    const QString pdf = folder.file("measured.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageMargins(QMarginsF(17, 16, 17, 16), QPageLayout::Point);
    DMPrintChoice choice;
    choice.PrinterIndex = int(dmPrinterNames().size()) - 1; // the PDF writer
    const DMPageMeasure m = dmApplyPrinter(printer, choice);
    const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Point);
    // Without margins the paper and the printable area would be the same and the comparisons below
    // would prove nothing.
    ASSERT_GT(margins.left(), 1.0) << "a page with margins";
    const QRectF printable = printer.pageLayout().paintRect(QPageLayout::Millimeter);
    EXPECT_EQ(m.mmX, qRound(printable.width()));
    EXPECT_EQ(m.mmY, qRound(printable.height()));

    TPaperData p = labelBuiltInLayouts().first();
    p.values["LEFTMARGIN"] = "100";
    p.values["TOPMARGIN"] = "0";
    printer.setOutputFileName(pdf);
    {
        LabelPaintCanvas canvas(printer);
        ASSERT_TRUE(canvas.isActive());
        // Height comes first, then width. Swapping the two would scale horizontal distances by the
        // page height.
        canvas.setPageMm(m.mmY, m.mmX);
        EXPECT_EQ(canvas.pageWidthPx(), m.pixelX);
        EXPECT_EQ(canvas.pageHeightPx(), m.pixelY);
        LabelPrinter labels(p, personRoles(), canvas, LabelSender::load());
        Rows rows = people(1);
        ASSERT_EQ(labels.collect(rows), 1);
    }
    const QList<PdfWord> words = pdfWords(pdf);
    ASSERT_FALSE(words.isEmpty());
    double left = 1e9;
    for (const PdfWord &w : words)
        left = std::min(left, w.x);
    // With a left margin of 17 points this is 17 + 283.5 = 300.5. Had the measure given the full
    // A4 width of 210 mm for a printable 198 mm, the text would start about 16 points too far
    // left, well outside the tolerance of 2.
    const double expected = margins.left() + 100 * 72 / 25.4;
    EXPECT_NEAR(left, expected, 2.0) << "100 mm from the printable area's left edge";
}

#include "Dataset.h"
#include "uDQDM.h"
#include "Dataset.h"
#include "uDQDM.h"

TEST(Labels, SelectedPrintPutsBackTheCallersFilter)
{
    dqtest::TempProgramFolder folder;
    using namespace dq::xbase;
    ASSERT_TRUE(Dataset::create(folder.path(), "DQMS.DBF",
                                {{"DQDM39", 'C', 1}, {"DQDM21", 'C', 7}, {"DQDM22", 'C', 40}, {"DQDM23", 'C', 40},
                                 {"DQMS06", 'C', 20}, {"DQDM99", 'C', 4}, {"DQMS04", 'C', 10}})
                    .ok());
    Dataset t;
    t.setFolder(folder.path());
    t.setTableName("DQMS.DBF");
    ASSERT_TRUE(t.open());
    // Rows 1, 3 and 5 are marked and rows 0 to 3 are in the caller's range, so row 5 is marked but
    // outside it. That row tells replacing the range apart from narrowing it.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(t.appendBlank());
        t.setField("DQDM39", "1");
        t.setField("DQDM22", QStringLiteral("주소%1").arg(i));
        t.setField("DQMS06", QStringLiteral("이름%1").arg(i));
        t.setField("DQDM99", i % 2 ? "0001" : "");
        t.setField("DQMS04", i < 4 ? "IN" : "OUT");
        t.unlockRecord();
    }
    // The caller's range: four rows; two of them marked.
    ASSERT_TRUE(t.setCondition(Field("DQMS04").equals("IN")));
    ASSERT_EQ(t.queryCount(), 4);
    t.first();
    t.next();
    // The second row of the range, not the first, so that a cursor merely sent back to the top
    // would be noticed.
    const uint32_t current = t.recNo();
    TFormDQDM w;
    // The window only points at the table, which is declared earlier and therefore outlives it.
    w.Table = &t;
    w.SelectedFilter = Field("DQDM99").equals("0001");
    w.Roles.AddressChoiceField = "DQDM39";
    w.Roles.WorkAddr1Field = "DQDM22";
    w.Roles.NameField = "DQMS06";
    const QString pdf = folder.file("sel.pdf");
    // Supplies the printer directly, so no print dialog opens and waits for a user.
    w.choosePrinter = [pdf] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    };
    // Three, not two: while the selected rows print, the mark filter takes the place of the
    // caller's range.
    EXPECT_EQ(w.printSelected(), 3); // rows 1, 3, 5 carry the mark
    // The range is in force again and the current row is where it was.
    EXPECT_EQ(t.queryCount(), 4);
    EXPECT_EQ(t.recNo(), current);
    w.grab().save(dqtest::buildOutputFolder() + "/label_window.png");
}

#include "uDQDMSet.h"

#include <QLineEdit>

TEST(Labels, SenderSettingsAndAirSenderLines)
{
    dqtest::TempProgramFolder folder;
    TFormDQDMSet w;
    // With no sender saved yet the boxes show placeholder texts.
    EXPECT_EQ(w.Edits[0]->text(), QString("_"));
    EXPECT_EQ(w.Edits[4]->text(), QString("02-xxx-xxxx"));
    const QStringList values = {QStringLiteral("서울 중구"), QStringLiteral("세종대로 1"), QStringLiteral("상호"), "04524", "02-1"};
    for (int i = 0; i < 5; ++i)
        w.Edits[i]->setText(values[i]);
    w.saveAndClose();
    const LabelSender s = LabelSender::load();
    EXPECT_EQ(s.lines(false), QStringList({values[0], values[1], values[2], values[3]}));
    // The air mail order puts the zip first and joins the first address line with the name; an
    // empty line fills it up to four. The phone number, the fifth value, appears in neither form.
    EXPECT_EQ(s.lines(true), QStringList({values[3], values[1], values[0] + " " + values[2], ""}));

    // A strip with the sender: the recipient block starts below it, moved right by COLMARGIN.
    TPaperData p = layout("D21");
    p.values["SENDOK"] = "Y";
    p.values["COLMARGIN"] = "10";
    RecordingCanvas canvas;
    LabelPrinter printer(p, personRoles(), canvas, s);
    Rows rows = people(1);
    printer.collect(rows);
    // Four sender lines come first, then the five of the recipient, so entry 4 is the recipient's
    // first line.
    ASSERT_GE(canvas.drawn.size(), 9);
    EXPECT_EQ(canvas.drawn[0].text, values[0]);
    // 10 mm on this canvas is 24800 / 210, cut to 118 pixels.
    EXPECT_EQ(canvas.drawn[4].x, canvas.drawn[0].x + int(10 * 2480 / 210));
    EXPECT_GT(canvas.drawn[4].y, canvas.drawn[3].y);
}

#include "LabelSampleView.h"
#include "uFontChange.h"

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

// The window draws the chosen layout with sample lines; a right click on the name line opens
// the font dialog with that line as its sample, and the size chosen there is what the layout
// keeps in DQDM.INI and what the sample then draws.
TEST(Labels, SampleSheetRightClickSetsTheLinesFont)
{
    dqtest::TempProgramFolder folder;
    TFormDQDM w;
    w.Roles = personRoles(false);
    w.resize(900, 640);
    w.show();
    const QRect name = w.Sample->lineRect("T3");
    ASSERT_TRUE(name.isValid()) << "the sample draws the name line";
    EXPECT_TRUE(w.Sample->lineRect("T1").isValid());
    QString sample;
    // Queued before the click because the font dialog is modal: the click does not return until
    // the dialog closes, and the timer fires inside the dialog's own event loop. If some other
    // window is active, the sample stays empty and the check after the click fails.
    QTimer::singleShot(0, [&] {
        auto *font = qobject_cast<TFormFontChange *>(QApplication::activeModalWidget());
        if (!font)
            return;
        sample = font->SampleText;
        font->SpinEditSize->setValue(20);
        QTest::keyClick(font, Qt::Key_F12);
    });
    QTest::mouseClick(w.Sample, Qt::RightButton, Qt::NoModifier, name.center());
    EXPECT_FALSE(sample.isEmpty()) << "the dialog shows the clicked line";
    // The earlier rectangle is a copy taken before the change, so the line is asked for again and
    // compared with it.
    EXPECT_GT(w.Sample->lineRect("T3").height(), name.height()) << "the sample draws the bigger name";
    w.grab().save(dqtest::buildOutputFolder() + "/TFormDQDM.png");
    const QString key = labelBuiltInLayouts().at(w.ComboBoxSelPaper->currentIndex()).Key;
    w.reject();
    const QList<TPaperData> saved = labelLoadLayouts();
    // The combo box, the built-in list and the loaded list share one order, so the same index
    // names the same layout in all three. The size is found here although the window was closed
    // with reject.
    EXPECT_EQ(saved.at(w.ComboBoxSelPaper->currentIndex()).v("FONTSIZET3"), "20") << key.toStdString();
}
