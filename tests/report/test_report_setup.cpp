// The page-setup dialog's rules: settings per report, presets, page grid, buttons.
#include "IniFile.h"
#include "MessageRecorder.h"
#include "PrinterCatalog.h"
#include "PrtPageComputation.h"
#include "PrtPageSetupLogic.h"
#include "PrtPrintSettings.h"
#include "PrtTemplateEditor.h"
#include "ReportTestSupport.h"
#include "ScratchFile.h"
#include "TestSupport.h"
#include "WinPath.h"
#include "xModule.h"
#include "xPrtOn.h"

#include <QFile>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

// Printers of a test: 600 dpi, 8 x 11 inch printable area.
class FakeCatalog : public PrinterCatalog {
public:
    // Position in this list is the printer's index, so a test that appends a name gets the next
    // free number. Tests change the list before they build the logic that reads it.
    QStringList printers{"Laser", "Dot matrix"};
    int defaultPrinter = 0;
    int pdf = -1;
    QStringList names() const override { return printers; }
    // An empty list has no default, so the index falls to -1 whatever defaultPrinter holds;
    // clearing the list is enough to act out a computer without printers.
    int defaultIndex() const override { return printers.isEmpty() ? -1 : defaultPrinter; }
    bool isPdf(int index) const override { return index == pdf; }
    // The four numbers are horizontal dpi, vertical dpi, width and height in dots. Upright that is
    // 4800 / 600 = 8 inches by 6600 / 600 = 11 inches; landscape swaps only the two sizes.
    PrinterMetrics metrics(int index, bool landscape) const override
    {
        lastMetricsIndex = index;
        return landscape ? PrinterMetrics{600, 600, 6600, 4800} : PrinterMetrics{600, 600, 4800, 6600};
    }
    std::unique_ptr<QPrinter> makePrinter(int, bool landscape) const override { return xMakePdfPrinter(landscape); }
    // Written from the const metrics(), hence mutable. It starts at -2 because -1 already means
    // "no printer chosen", so a test can tell "never asked" from every real index.
    mutable int lastMetricsIndex = -2;
};

// Each test gets its own program folder, message list and printer catalog, so settings written by
// one test are not seen by the next. The fake catalog also replaces the program-wide one for code
// that is not handed a catalog.
class PageSetup : public ::testing::Test {
protected:
    // The members are built before this body runs, so catalog already points to the fake when it
    // is installed. The destructor puts the former one back before the members go.
    PageSetup() { previous_ = xSetPrinterCatalog(catalog); }
    ~PageSetup() override { xSetPrinterCatalog(previous_); }

    // A report without a name becomes DQPRT#91 here. Logics built without presets therefore share
    // one section of the settings file, and a later one opens with what an earlier one wrote.
    PrtPageSetupLogic logic(PrtSetupPresets p = {}) const
    {
        if (p.reportName.isEmpty())
            p.reportName = "DQPRT#91";
        return PrtPageSetupLogic(p, *catalog, xDataFolder());
    }
    // Made anew on each call over the same path, so a check after close() does not lean on an
    // object opened before the write.
    dq::IniFile ini() const { return dq::IniFile(PrtPrintSettings::path()); }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    std::shared_ptr<FakeCatalog> catalog = std::make_shared<FakeCatalog>();

private:
    std::shared_ptr<PrinterCatalog> previous_;
};

TEST_F(PageSetup, FirstUseShowsTheDefaultsAndWritesThemBack)
{
    PrtPageSetupLogic l = logic();
    l.show();
    EXPECT_EQ(l.caption(), QStringLiteral(" 인쇄작업 DQPRT#91"));
    EXPECT_EQ(l.controls.lpi, "8");
    EXPECT_EQ(l.controls.cpi, "12");
    EXPECT_EQ(l.controls.fontName, QStringLiteral("굴림체"));
    EXPECT_EQ(l.controls.fontSize, "7");
    EXPECT_EQ(l.controls.leftMargin, "2");
    EXPECT_EQ(l.controls.topMargin, "2");
    EXPECT_EQ(l.controls.bottomMargin, "0");
    EXPECT_EQ(l.controls.copies, "1");
    EXPECT_EQ(l.controls.range, QStringLiteral("처음부터"));
    EXPECT_FALSE(l.controls.landscape);
    EXPECT_FALSE(l.locked(PrtSetupControl::Lpi));
    EXPECT_EQ(l.printerName(), "Laser");
    // 11 inches at 8 lines per inch give 88 lines; 8 inches at 12 characters per inch give 96
    // characters.
    EXPECT_DOUBLE_EQ(l.page().lines, 88.0);
    EXPECT_DOUBLE_EQ(l.page().chars, 96.0);
    EXPECT_EQ(l.page().linesText(), "  88 Line");
    EXPECT_EQ(l.page().charsText(), "  96 Char");

    ASSERT_TRUE(l.pressPreview());
    // The checks of the settings file below come after this call because close() is the step that
    // writes them; pressing a button only decides how the dialog ends.
    l.close();
    EXPECT_EQ(l.result().target, "SCR");
    EXPECT_EQ(l.result().page.maxLine(), 88);
    EXPECT_EQ(l.result().printerName, "Laser");
    EXPECT_TRUE(l.takeTold().isEmpty());
    EXPECT_TRUE(messages.messages.isEmpty());

    const dq::IniFile f = ini();
    EXPECT_EQ(f.readString("DQPRT#91", "LPI", ""), "8");
    EXPECT_EQ(f.readString("DQPRT#91", "CPI", ""), "12");
    EXPECT_EQ(f.readString("DQPRT#91", "FONTNAME", ""), QStringLiteral("굴림체"));
    EXPECT_EQ(f.readString("DQPRT#91", "FONTSIZE", ""), "7");
    EXPECT_EQ(f.readString("DQPRT#91", "DUPEPAGE", ""), "1");
    EXPECT_EQ(f.readString("DQPRT#91", "LEFTMARGIN", ""), "2");
    EXPECT_EQ(f.readString("DQPRT#91", "TOPMARGIN", ""), "2");
    EXPECT_EQ(f.readString("DQPRT#91", "BOTTOMMARGIN", ""), "0");
    EXPECT_EQ(f.readString("DQPRT#91", "ORIENTATIONS", ""), "1");
    // The default printer was used without being chosen, so -1 is kept and not Laser's index 0.
    EXPECT_EQ(f.readString("DQPRT#91", "PRINTERINDEX", ""), "-1");
    EXPECT_EQ(f.readString("DQPRT#91", "LOOPMENU", ""), "N");
    EXPECT_EQ(f.readString("DQPRT#91", "FONTBOLD", ""), "N");
    EXPECT_EQ(f.readString("DQPRT#91", "TARGETMODE", ""), QStringLiteral("처음부터"));
    EXPECT_TRUE(f.sectionExists("DQPRT#91"));

    // Built by hand, because the logic() helper would fill in the empty report name and hide the
    // case.
    PrtPageSetupLogic unnamed = PrtPageSetupLogic({}, *catalog, xDataFolder());
    unnamed.show();
    EXPECT_EQ(unnamed.caption(), QStringLiteral(" 인쇄작업 ZORVIN"));
}

TEST_F(PageSetup, PresetsWinLockTheirControlsAndAreWrittenBack)
{
    // The file holds other values than the presets, so the checks below can tell which of the two
    // sources won.
    ini().writeString("DQPRT#C1", "LPI", "9");
    ini().writeString("DQPRT#C1", "TARGETMODE", QStringLiteral("현재이하"));
    PrtSetupPresets p;
    p.reportName = "DQPRT#C1";
    p.lpi = 6;
    p.cpi = "15";
    p.fontSize = 10;
    p.landscape = true;
    p.range = QStringLiteral("현재위치");
    PrtPageSetupLogic l = logic(p);
    l.show();
    EXPECT_EQ(l.controls.lpi, "6");
    EXPECT_EQ(l.controls.cpi, "15");
    EXPECT_EQ(l.controls.fontSize, "10");
    EXPECT_TRUE(l.controls.landscape);
    EXPECT_EQ(l.controls.range, QStringLiteral("현재위치"));
    for (auto c : {PrtSetupControl::Lpi, PrtSetupControl::Cpi, PrtSetupControl::FontSize, PrtSetupControl::Landscape,
                   PrtSetupControl::Range})
        EXPECT_TRUE(l.locked(c));
    for (auto c : {PrtSetupControl::LeftMargin, PrtSetupControl::TopMargin, PrtSetupControl::BottomMargin})
        EXPECT_FALSE(l.locked(c));
    EXPECT_DOUBLE_EQ(l.page().lines, 6.0 * 8); // landscape: 8 inches high
    l.setLandscape(false);                    // a locked box does not move
    EXPECT_TRUE(l.controls.landscape);
    // No button was pressed: close() alone carries the presets into the file, over the 9 and the
    // range seeded above.
    l.close();
    EXPECT_EQ(ini().readString("DQPRT#C1", "LPI", ""), "6");
    EXPECT_EQ(ini().readString("DQPRT#C1", "CPI", ""), "15");
    // The page is landscape, yet 0 is stored when a preset fixed the direction. Where the user is
    // free to choose, the other tests expect 1 for upright and 2 for landscape.
    EXPECT_EQ(ini().readString("DQPRT#C1", "ORIENTATIONS", ""), "0");
    EXPECT_EQ(ini().readString("DQPRT#C1", "TARGETMODE", ""), QStringLiteral("현재위치"));
}

TEST_F(PageSetup, PitchOfZeroOrNoNumberIsRefusedWithAMessage)
{
    // One row is a full set of the three values that decide whether a page has room for text; name
    // only labels a failed check.
    struct Case {
        const char *name;
        QString lpi, cpi, bottom;
    };
    // The last row has a sound pitch: 11 inches at 8 lpi are 88 lines, and a bottom margin of 88
    // leaves none of them to print on.
    const Case cases[] = {{"lpi zero", "0", "12", "0"},  {"cpi zero", "8", "0", "0"},       {"cpi emptied", "8", "", "0"},
                          {"cpi text", "8", "ab", "0"},  {"lpi text", "x", "12", "0"},      {"negative", "-8", "12", "0"},
                          {"bottom margin eats the page", "8", "12", "88"}};
    for (const Case &c : cases) {
        messages.messages.clear();
        PrtPageSetupLogic l = logic();
        l.show();
        // Set after show(), which loads the controls. All three are given in every case, so no
        // case depends on what the shared section happens to hold.
        l.controls.lpi = c.lpi;
        l.controls.cpi = c.cpi;
        l.controls.bottomMargin = c.bottom;
        // False means the dialog stays open. The three buttons that produce output apply the same
        // check, so none of them can get past a page without room.
        EXPECT_FALSE(l.pressPreview()) << c.name;
        EXPECT_FALSE(l.pressPrint()) << c.name;
        EXPECT_FALSE(l.pressTextFile(folder.file("out.txt"))) << c.name;
        // Each refused press adds one text, so three presses give three equal ones. The logic only
        // queues them for its caller to show, which is why the message recorder stays empty.
        const QStringList told = l.takeTold();
        ASSERT_EQ(told.size(), 3) << c.name;
        EXPECT_FALSE(told[0].isEmpty()) << c.name;
        EXPECT_EQ(told[1], told[0]) << c.name;
        EXPECT_EQ(told[2], told[0]) << c.name;
        EXPECT_TRUE(messages.messages.isEmpty()) << c.name;
        l.close(); // closing with the values stays possible and divides by nothing
        EXPECT_EQ(l.result().target, "") << c.name;
    }
    // Lenient reading: "8줄" is 8.
    PrtPageSetupLogic ok = logic();
    ok.show();
    ok.controls.lpi = QStringLiteral("8줄");
    ok.controls.cpi = "12";
    ok.controls.bottomMargin = "0"; // the cases above closed with their values
    EXPECT_TRUE(ok.pressPreview());
}

// Values the dialog refused are never kept: closed after the refusal (인쇄취소[Esc]), the
// settings file is as the last good print left it, and the next print opens with those.
TEST_F(PageSetup, CancelAfterARefusedValueKeepsTheLastGoodSettings)
{
    // Leaves a file with 15 and 11, both different from the first-use defaults 12 and 7. A fall
    // back to the defaults would thus show up in the checks below.
    PrtPageSetupLogic good = logic();
    good.show();
    good.controls.cpi = "15";
    good.controls.fontSize = "11";
    EXPECT_TRUE(good.pressPreview());
    good.close();
    QFile file(PrtPrintSettings::path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are kept, so a change to any key counts, not just to the two edited here.
    const QByteArray before = file.readAll();
    file.close();

    const struct {
        const char *name;
        QString cpi, fontSize;
    } cases[] = {{"CPI and size emptied", "", ""}, {"CPI emptied", "", "11"}, {"size emptied", "15", ""}};
    for (const auto &c : cases) {
        PrtPageSetupLogic l = logic();
        l.show();
        l.controls.cpi = c.cpi;
        l.controls.fontSize = c.fontSize;
        l.pressPreview();
        // Cancel answers true, meaning the dialog may close; close() then has to leave the file
        // alone although the controls still hold the emptied values.
        EXPECT_TRUE(l.pressCancel());
        l.close();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before) << c.name;
        file.close();
        // A fresh logic reads the file as the next print would, so this also proves that the kept
        // values are loaded again.
        PrtPageSetupLogic next = logic();
        next.show();
        EXPECT_EQ(next.controls.cpi.trimmed(), "15") << c.name;
        EXPECT_EQ(next.controls.fontSize.trimmed(), "11") << c.name;
    }
}

// Every print dialog's title names the report alone, also where the report is named after its
// template file.
TEST_F(PageSetup, TitlesNameTheReportWithoutTheFileExtension)
{
    // The ending is dropped whether written .TXT or .txt, and the name is put in capitals:
    // dqprt#l1.txt becomes DQPRT#L1.
    const std::pair<const char *, const char *> cases[] = {
        {"DQPRT#91", " 인쇄작업 DQPRT#91"}, {"DQPRT#56.TXT", " 인쇄작업 DQPRT#56"}, {"dqprt#l1.txt", " 인쇄작업 DQPRT#L1"}};
    for (const auto &[name, title] : cases) {
        PrtSetupPresets p;
        p.reportName = QString::fromUtf8(name);
        // The caption is ready before show(), as it needs only the presets.
        EXPECT_EQ(logic(p).caption(), QString::fromUtf8(title)) << name;
    }
}

// 문서파일 proposes the report's own name, never the scratch file the preview and the Excel
// step overwrite; the scratch file itself is refused.
TEST_F(PageSetup, DocumentFileIsNeverTheScratchFile)
{
    PrtSetupPresets p;
    p.title = QStringLiteral("고객관리대장");
    PrtPageSetupLogic l = logic(p);
    l.show();
    // The report name here is DQPRT#91, so the proposal shows that the file is named after the
    // title, inside the DOC folder of the program folder.
    EXPECT_EQ(l.textFileProposal(), dq::winJoin(dq::programFolder(), QStringLiteral("DOC\\고객관리대장.TXT")));
    EXPECT_FALSE(xIsScratchFile(l.textFileProposal()));
    EXPECT_FALSE(l.pressTextFile(xScratchFilePath()));
    // The same path in small letters is refused too, so the comparison must ignore case.
    EXPECT_FALSE(l.pressTextFile(xScratchFilePath().toLower()));
    EXPECT_EQ(l.takeTold(), (QStringList{kScratchFileRefused, kScratchFileRefused}));
    EXPECT_TRUE(l.pressTextFile(l.textFileProposal()));
}

TEST_F(PageSetup, WithoutAPrinterPrintingIsRefusedAndPreviewWorks)
{
    // The catalog is shared with the code under test, so emptying the list here is seen by the
    // logic built next.
    catalog->printers.clear();
    PrtPageSetupLogic l = logic();
    l.show();
    EXPECT_FALSE(l.hasPrinter());
    EXPECT_EQ(l.printerName(), "");
    // With no printer to ask, a fixed page of 4676 by 6744 dots stands in, which keeps the line
    // and character counts usable for the preview.
    EXPECT_EQ(l.page().metrics.width, 4676);
    EXPECT_EQ(l.page().metrics.height, 6744);
    EXPECT_FALSE(l.printerSetupAllowed());
    // Unlike a refused value, this press answers true: the dialog closes and the run ends with
    // EXIT, since no change in the dialog could supply a printer.
    EXPECT_TRUE(l.pressPrint());
    l.close();
    EXPECT_EQ(l.result().target, "EXIT");
    EXPECT_EQ(l.takeTold(),
              (QStringList{kNoPrinterMessage + QStringLiteral("\r미리보기 기능은 가능하므로 출력상태를 확인하려면 미리보기를 하세요"),
                           kNoPrinterMessage}));
    EXPECT_TRUE(l.takeTold().isEmpty()) << "taken once";
    EXPECT_TRUE(messages.messages.isEmpty());

    PrtPageSetupLogic preview = logic();
    preview.show();
    EXPECT_TRUE(preview.pressPreview());
}

TEST_F(PageSetup, PrinterChoiceOrientationAndStaleIndex)
{
    // The catalog has two printers, so 5 is out of range, as after printers were removed since the
    // last print.
    ini().writeInteger("DQPRT#91", "PRINTERINDEX", 5);
    PrtPageSetupLogic l = logic();
    l.show();
    EXPECT_EQ(l.printerName(), "Laser"); // index 5 is gone: the default printer
    EXPECT_EQ(l.settings().printerIndex, -1);

    // Sets printer and direction in one step, as the printer dialog returns them. The page is
    // recomputed at once from the metrics of index 1: 12 characters by 11 inches, 132.
    l.applyPrinterSetup(1, true);
    EXPECT_EQ(l.printerName(), "Dot matrix");
    EXPECT_TRUE(l.controls.landscape);
    EXPECT_EQ(catalog->lastMetricsIndex, 1);
    EXPECT_DOUBLE_EQ(l.page().chars, 12.0 * 11);
    l.close();
    EXPECT_EQ(ini().readString("DQPRT#91", "ORIENTATIONS", ""), "2");
    EXPECT_EQ(ini().readString("DQPRT#91", "PRINTERINDEX", ""), "1");

    // Picks up the stored 2 as landscape. No preset fixes the direction, so the box can be
    // cleared, and 1 is stored in its place.
    PrtPageSetupLogic again = logic();
    again.show();
    EXPECT_TRUE(again.controls.landscape);
    again.setLandscape(false);
    again.close();
    EXPECT_EQ(ini().readString("DQPRT#91", "ORIENTATIONS", ""), "1");
}

TEST_F(PageSetup, PdfWriterAndTextFileAskForAFileOrShowTheDialogAgain)
{
    // Appended after the two others, so its index is 2; pdf and the saved PRINTERINDEX must both
    // match that position.
    catalog->printers << kPdfPrinterName;
    catalog->pdf = 2;
    ini().writeInteger("DQPRT#91", "PRINTERINDEX", 2);

    PrtPageSetupLogic cancelled = logic();
    cancelled.show();
    EXPECT_TRUE(cancelled.printerIsPdf());
    // An empty name means the file dialog was cancelled. The press still closes this showing, and
    // LOOP asks the caller to show the print dialog again instead of ending the run.
    EXPECT_TRUE(cancelled.pressPrint(""));
    cancelled.close();
    EXPECT_EQ(cancelled.result().target, "LOOP");

    PrtPageSetupLogic pdf = logic();
    pdf.show();
    EXPECT_TRUE(pdf.pressPrint(folder.file("out.pdf")));
    pdf.close();
    EXPECT_EQ(pdf.result().target, "PRT");
    EXPECT_EQ(pdf.result().pdfFileName, folder.file("out.pdf"));
    EXPECT_TRUE(pdf.result().printerIsPdf);

    PrtPageSetupLogic text = logic();
    text.show();
    // The text file follows the same rule as the PDF writer: no name gives LOOP, a name gives the
    // target and is handed on in the result.
    EXPECT_TRUE(text.pressTextFile(""));
    text.close();
    EXPECT_EQ(text.result().target, "LOOP");
    PrtPageSetupLogic text2 = logic();
    text2.show();
    EXPECT_TRUE(text2.pressTextFile(folder.file("out.txt")));
    text2.close();
    EXPECT_EQ(text2.result().target, "TXT");
    EXPECT_EQ(text2.result().textFileName, folder.file("out.txt"));

    PrtPageSetupLogic excel = logic(); // Excel only where the report allows it
    excel.show();
    EXPECT_FALSE(excel.pressExcel());
    // The two permissions are independent: Excel must be switched on by the report, while preview
    // is on unless switched off. A button that is not permitted answers false.
    PrtSetupPresets allowed;
    allowed.excelEnabled = true;
    allowed.previewEnabled = false;
    PrtPageSetupLogic excel2 = logic(allowed);
    excel2.show();
    EXPECT_TRUE(excel2.pressExcel());
    EXPECT_FALSE(excel2.pressPreview());
}

TEST_F(PageSetup, TemplateEditorGetsThePathAsOneArgument)
{
    QString program;
    QStringList args;
    // Takes the place of starting a real process and notes what would be started. It writes into
    // locals of this test, so it must not stay installed after the test ends.
    const PrtProcessStarter previous = xSetPrtProcessStarter([&](const QString &p, const QStringList &a) {
        program = p;
        args = a;
        return true;
    });

    PrtSetupPresets p;
    // Blanks, both kinds of quotes and a semicolon would break up a command line put together as
    // text. They must arrive unchanged inside one argument.
    p.reportName = QStringLiteral("DQPRT#9 '1\"; rm -rf x");
    PrtPageSetupLogic missing = logic(p);
    missing.show();
    EXPECT_FALSE(missing.templateExists());
    // Without a template file nothing is started, yet the press answers true and the run ends with
    // EXIT.
    EXPECT_TRUE(missing.pressEditTemplate());
    EXPECT_TRUE(program.isEmpty());
    missing.close();
    EXPECT_EQ(missing.result().target, "EXIT");

    // Stored in small letters while the report name is in capitals: the file is still found, and
    // the argument checked below carries the spelling on disk.
    folder.write(QStringLiteral("SYS/dqprt#9 '1\"; rm -rf x.txt"), "line\r\n");
    // The program path has a blank as well, so it must be passed whole and not be cut into a
    // program and arguments.
    ini().writeString("TEMPLATE-EDITOR", "PROGRAM", "/opt/my editor/edit");
    PrtPageSetupLogic l = logic(p);
    l.show();
    ASSERT_TRUE(l.templateExists());
    EXPECT_TRUE(l.pressEditTemplate());
    EXPECT_EQ(program, "/opt/my editor/edit");
    ASSERT_EQ(args.size(), 1);
    EXPECT_EQ(args[0], folder.path() + QStringLiteral("/SYS/dqprt#9 '1\"; rm -rf x.txt"));

    // An editor that does not start is reported.
    xSetPrtProcessStarter([](const QString &, const QStringList &) { return false; });
    messages.messages.clear();
    // A failed start still answers true. The error goes straight to the message box and not into
    // the queued texts, so it is the recorder that is checked.
    EXPECT_TRUE(l.pressEditTemplate());
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains("/opt/my editor/edit"));
    xSetPrtProcessStarter(previous);
}

TEST_F(PageSetup, SetupCopiesTheChoicesIntoTheEngineAndLocksMarginsOnTheNextShowing)
{
    QList<std::array<bool, 4>> locks;
    int calls = 0;
    // Answers in place of the window: xPrtSetup() hands over the logic, and the presses made here
    // decide the target. The locks are noted first, as they stand when the dialog opens.
    const PrtSetupAnswerer previous = xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) {
        locks.append({l.locked(PrtSetupControl::LeftMargin), l.locked(PrtSetupControl::TopMargin),
                      l.locked(PrtSetupControl::BottomMargin), l.locked(PrtSetupControl::Range)});
        // The first showing ends in LOOP and the second in preview, which lets the test compare
        // the locks before and after the engine has taken over the margins.
        if (++calls == 1) {
            l.controls.copies = "3";
            l.controls.topFine = "12";
            l.pressTextFile(""); // save dialog cancelled
        } else {
            l.pressPreview();
        }
    });
    // Saved on purpose to differ from the expected range. Without RangeFree the list report has to
    // ignore it and start from the beginning.
    ini().writeString("DQPRT#91", "TARGETMODE", QStringLiteral("현재이하"));

    TxPrtOn prt;
    prt.RangeMode = "ALL";
    prt.ExcelAllowed = true;
    ASSERT_TRUE(xPrtSetup(prt, "DQPRT#91"));
    EXPECT_EQ(prt.Target, "LOOP");
    EXPECT_EQ(prt.Copies, 3);
    EXPECT_EQ(prt.TopFine, 12);
    EXPECT_EQ(prt.LeftMargin, 2);
    EXPECT_EQ(prt.TopMargin, 2);
    // 6600 / 600 * 8 = 88 lines and 4800 / 600 * 12 = 96 characters. The bottom margin is 0, so
    // the last usable line is 88 as well.
    EXPECT_EQ(prt.MaxLine, 88);
    EXPECT_EQ(prt.MaxChar, 96);
    EXPECT_EQ(prt.LastLine, 88);
    EXPECT_EQ(prt.PageHeight, 6600);
    EXPECT_EQ(prt.PageWidth, 4800);
    EXPECT_EQ(prt.LoopMenu, "N");
    EXPECT_EQ(prt.Range, QStringLiteral("처음부터")); // a list report without a free range
    EXPECT_EQ(prt.PrinterName, "Laser");

    // The same engine object is passed again and now carries margins of 2 from the first showing.
    // That locks left and top, while the bottom margin of 0 stays open.
    ASSERT_TRUE(xPrtSetup(prt, "DQPRT#91"));
    EXPECT_EQ(prt.Target, "SCR");
    ASSERT_EQ(locks.size(), 2);
    EXPECT_EQ(locks[0], (std::array<bool, 4>{false, false, false, true}));
    EXPECT_EQ(locks[1], (std::array<bool, 4>{true, true, false, true})); // non-zero margins fixed

    // A free range shows the saved one.
    ini().writeString("DQPRT#92", "TARGETMODE", QStringLiteral("현재이하"));
    // Cancelling still copies the range into the engine, so the cases below can check it without
    // producing any output.
    xSetPrtSetupAnswerer([](PrtPageSetupLogic &l) { l.pressCancel(); });
    TxPrtOn free;
    free.RangeMode = "ALL";
    free.RangeFree = true;
    xPrtSetup(free, "DQPRT#92");
    EXPECT_EQ(free.Range, QStringLiteral("현재이하"));
    EXPECT_EQ(free.Target, "EXIT");
    TxPrtOn form;
    // A report of mode ONE takes the current position and ignores the range saved in this section;
    // FromStart turns that into the beginning.
    form.RangeMode = "ONE";
    xPrtSetup(form, "DQPRT#92");
    EXPECT_EQ(form.Range, QStringLiteral("현재위치"));
    TxPrtOn fromStart;
    fromStart.RangeMode = "ONE";
    fromStart.FromStart = true;
    xPrtSetup(fromStart, "DQPRT#92");
    EXPECT_EQ(fromStart.Range, QStringLiteral("처음부터"));
    xSetPrtSetupAnswerer(previous);
}

TEST(PageComputation, LinesKeepTheirFractionAndCharactersAreRounded)
{
    // The resolutions differ by direction, so mixing them up would show: 3960 / 360 = 11 inches
    // give 66 lines, and 2480 / 300 * 15 gives 124 characters. 11 inches are 279.4 mm, cut to 279.
    const PrtPageLayout a = xPrtComputePage(true, {300, 360, 2480, 3960}, 6, 15);
    EXPECT_DOUBLE_EQ(a.lines, 3960.0 / 360 * 6);
    EXPECT_DOUBLE_EQ(a.chars, std::round(15 * 2480.0 / 300));
    EXPECT_EQ(a.maxChar(), 124);
    EXPECT_EQ(a.heightMm(), 279);
    // False means no printer, so the four ones are ignored and the fixed page is used. The 89.92
    // lines keep their fraction; only maxLine() rounds them, to 90.
    const PrtPageLayout none = xPrtComputePage(false, {1, 1, 1, 1}, 8, 12);
    EXPECT_EQ(none.metrics.width, 4676);
    EXPECT_EQ(none.maxLine(), 90); // 6744 / 600 * 8 = 89.92
    // A pitch of zero gives a page of zero lines and characters, which refusal() then turns into a
    // text for the user.
    const PrtPageLayout zero = xPrtComputePage(true, {600, 600, 4800, 6600}, 0, 0);
    EXPECT_EQ(zero.lines, 0);
    EXPECT_EQ(zero.chars, 0);
    EXPECT_FALSE(zero.refusal(0).isEmpty());
}

} // namespace
