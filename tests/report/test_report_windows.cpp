// The report windows offscreen: preview, status and page setup.
#include "Cp949.h"
#include "MessageRecorder.h"
#include "PrinterCatalog.h"
#include "PrtFileCanvas.h"
#include "PrtPageSetupLogic.h"
#include "ReportTestSupport.h"
#include "ScratchFile.h"
#include "TestSupport.h"
#include "xModule.h"
#include "xPrtBoard.h"
#include "xPrtPageSetUp.h"
#include "xPrtStat.h"
#include "IniFile.h"
#include "PrtFonts.h"
#include "PrtPrintSettings.h"
#include "ReportRowSource.h"
#include "TFormPrtTemplateEdit.h"
#include "xDBReport.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs act on the modal dialog of type T once it shows (looked for every 20 ms, 5 s at most).
template <typename T>
void whenModal(const std::function<void(T *)> &act, int tries = 250)
{
    // Must be armed before the dialog opens, because a modal dialog blocks its caller; the timer
    // then fires inside the dialog's own event loop. The closure holds copies, since this function
    // has long returned by then. If the tries run out, act is never called.
    QTimer::singleShot(20, [act, tries] {
        if (auto *d = qobject_cast<T *>(QApplication::activeModalWidget()); d && d->isVisible())
            act(d);
        else if (tries > 0)
            whenModal<T>(act, tries - 1);
    });
}

// The caption must match in full, key hint and inner blanks included, as in "미리보기[F6]" or "작 게".
// The first match wins; without one the result is null.
QPushButton *button(QWidget &w, const QString &text)
{
    for (QPushButton *b : w.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// A preview file of three pages.
void writePreview(const QString &path)
{
    PreviewCanvas c(path);
    ASSERT_TRUE(c.begin());
    // Each page has a heading, a rule and five rows, so 7 lines a page and 21 in the file. begin()
    // already opens page 1, hence newPage() only from the second page on.
    for (int page = 1; page <= 3; ++page) {
        if (page > 1)
            c.newPage();
        c.text({PrtTextOp::Kind::Text, 1, 1, QStringLiteral("              #B14고객 목록#L   (%1쪽)").arg(page)});
        c.text({PrtTextOp::Kind::Text, 2, 1, QString(44, '=')});
        // Numbers run on across pages while the code restarts: the last row of page 2 is (2 - 1) *
        // 5 + 5 = 10 with code A005, which the tests look for as "  10 A005".
        for (int i = 1; i <= 5; ++i)
            c.text({PrtTextOp::Kind::Text, 2 + i, 1,
                    QStringLiteral("%1 A%2  홍길동%3  010-1111-2222    12,000원").arg((page - 1) * 5 + i, 4).arg(i, 3, 10, QChar('0')).arg(i)});
    }
    ASSERT_TRUE(c.end());
}

TEST(PrtBoard, ShowsPagesNavigatesZoomsAndSavesAScreenshot)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    // Comes after the temporary program folder is set up, so that the scratch path is asked for
    // while that folder is in force.
    writePreview(xScratchFilePath());

    TFormPrtBoard board;
    // Page count and file are given before show(), as the window opens on page 1 of that file.
    board.PageCount = 3;
    board.FileName = xScratchFilePath();
    board.resize(900, 500);
    board.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&board));
    EXPECT_EQ(board.windowTitle(), QStringLiteral(" 미리보기"));
    EXPECT_EQ(board.pageLabel(), "Page: 1 / 3");
    // The marks #B14 and #L are not shown but leave blanks of their own width, so columns keep
    // their place: 14 + 4 = 18 blanks before the heading and 3 + 2 = 5 after it.
    EXPECT_TRUE(board.pageText().startsWith(QStringLiteral("                  고객 목록     (1쪽)")));
    EXPECT_TRUE(board.findChild<QPlainTextEdit *>()->isReadOnly());

    button(board, QStringLiteral("마지막페이지"))->click();
    EXPECT_EQ(board.pageLabel(), "Page: 3 / 3");
    EXPECT_TRUE(board.pageText().contains(QStringLiteral("(3쪽)")));
    // The scroll bar counts pages from 1, so value 2 is page 2; moving it must change the label
    // and the text together.
    board.findChild<QScrollBar *>()->setValue(2);
    EXPECT_EQ(board.pageLabel(), "Page: 2 / 3");
    EXPECT_TRUE(board.pageText().contains("  10 A005"));

    // Normal size comes last, so the screenshot below is taken at 9 points.
    const std::pair<QString, int> sizes[] = {{QStringLiteral("더작게"), 4}, {QStringLiteral("작 게"), 6}, {QStringLiteral("크게"), 12},
                                             {QStringLiteral("보 통"), 9}};
    for (const auto &[caption, points] : sizes) {
        button(board, caption)->click();
        EXPECT_EQ(board.textPointSize(), points) << caption.toStdString();
    }
    button(board, QStringLiteral("첫페이지"))->click();
    EXPECT_EQ(board.pageLabel(), "Page: 1 / 3");
    // Lets pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    const QString shot = dqtest::buildOutputFolder() + "/prtboard.png";
    ASSERT_TRUE(board.grab().save(shot));
    EXPECT_GT(QFile(shot).size(), 1000);

    QTest::keyClick(&board, Qt::Key_Escape);
    EXPECT_FALSE(board.isVisible());
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST(PrtBoard, SavesAndPrintsEveryPage)
{
    dqtest::TempProgramFolder folder;
    writePreview(xScratchFilePath());
    PreviewPages pages;
    ASSERT_TRUE(pages.load(xScratchFilePath()));

    ASSERT_TRUE(xPrtBoardSaveText(pages, folder.file("saved.txt")));
    // The file is written in CP949 with CRLF line ends. Skipping empty parts drops the piece after
    // the final line end, which would otherwise count as a line.
    const QStringList lines = dq::cp949::decode(folder.read("saved.txt")).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 21);
    // Pages of 7 lines put the heading of page 3 at index 2 * 7 = 14.
    EXPECT_TRUE(lines[14].contains(QStringLiteral("(3쪽)")));
    QString error;
    // A folder that does not exist makes the save fail; the reason comes back through the pointer
    // instead of a message box.
    EXPECT_FALSE(xPrtBoardSaveText(pages, folder.file("no/such/folder/x.txt"), &error));
    EXPECT_FALSE(error.isEmpty());

    const QString pdf = dqtest::buildOutputFolder() + "/prtboard-print.pdf";
    auto printer = xMakePdfPrinter(false);
    printer->setOutputFileName(pdf);
    ASSERT_TRUE(xPrtBoardPrint(pages, *printer, QFont("NanumGothicCoding", 9)));
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // Only reading the PDF back needs the tool. Saving and printing have been checked by now, so
    // its absence skips the rest and fails nothing.
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext missing (poppler-utils)";
    QProcess p;
    p.start(pdftotext, {pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    // pdftotext ends each page with a form feed, so the last split piece is empty and dropped,
    // leaving one piece for each sheet.
    const QStringList sheets = QString::fromUtf8(p.readAllStandardOutput()).split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_TRUE(sheets[2].contains(QStringLiteral("(3쪽)")));
}

TEST(PrtBoard, MissingFileIsReported)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    TFormPrtBoard board;
    board.FileName = folder.file("none.txt");
    // Called without showing the window: the failure is both returned and reported, once.
    EXPECT_FALSE(board.openFile());
    ASSERT_EQ(messages.messages.size(), 1);
}

TEST(PrtStat, ShowsTheStatusAndCancels)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    TFormPrtStat stat(QStringLiteral("고객 목록"));
    stat.show();
    EXPECT_EQ(stat.windowTitle(), QStringLiteral(" 인쇄중"));
    EXPECT_EQ(stat.status(), QStringLiteral("현재 인쇄중인 페이지 : 1"));
    stat.SetStatus(QStringLiteral("현재 인쇄중인 페이지 : 2"));
    EXPECT_EQ(stat.status(), QStringLiteral("현재 인쇄중인 페이지 : 2"));
    EXPECT_FALSE(stat.Cancelled);
    // click() runs its handler before it returns, so flag, window and message can be checked right
    // away. The window hides itself and leaves Cancelled set for whoever drives the print.
    button(stat, QStringLiteral("인쇄취소[F12]"))->click();
    EXPECT_TRUE(stat.Cancelled);
    EXPECT_FALSE(stat.isVisible());
    EXPECT_EQ(messages.messages, QStringList{QStringLiteral("인쇄가 취소되었습니다.")});
}

// The plain printer is the default and the PDF writer has index 1. A test reaches the PDF path
// only by saving that index, and otherwise prints without a file dialog.
class FixedCatalog : public PrinterCatalog {
public:
    QStringList names() const override { return {"Laser", kPdfPrinterName}; }
    int defaultIndex() const override { return 0; }
    bool isPdf(int index) const override { return index == 1; }
    PrinterMetrics metrics(int, bool landscape) const override
    {
        return landscape ? PrinterMetrics{600, 600, 6600, 4800} : PrinterMetrics{600, 600, 4800, 6600};
    }
    std::unique_ptr<QPrinter> makePrinter(int, bool landscape) const override { return xMakePdfPrinter(landscape); }
};

TEST(PrtPageSetUpWindow, ShowsTheSettingsLocksPresetsAndClosesOnAButton)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    FixedCatalog catalog;
    // Needed for the template button: it is enabled only where the report's template exists.
    folder.write("sys/DQPRT#91.TXT", "line\r\n");

    PrtSetupPresets p;
    p.reportName = "DQPRT#91";
    // Pitch and range are preset, and both are drop-down lists, which is why two locked lists are
    // counted below.
    p.lpi = 6;
    p.range = QStringLiteral("처음부터");
    p.previewEnabled = true;
    p.excelEnabled = false;
    // The window works on this object and does not keep the outcome to itself, so the test reads
    // page and result from it, also after the window has closed.
    PrtPageSetupLogic logic(p, catalog, xDataFolder());
    TFormPrtPageSetUp dialog(logic);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" 인쇄작업 DQPRT#91"));
    EXPECT_TRUE(button(dialog, QStringLiteral("양식변경[F8]"))->isEnabled());
    EXPECT_FALSE(button(dialog, QStringLiteral("엑셀저장[F9]"))->isEnabled());
    EXPECT_TRUE(button(dialog, QStringLiteral("미리보기[F6]"))->isEnabled());
    const QList<QComboBox *> combos = dialog.findChildren<QComboBox *>();
    int lockedLists = 0;
    for (QComboBox *c : combos)
        if (!c->isEnabled())
            ++lockedLists; // LPI and the range
    EXPECT_EQ(lockedLists, 2);
    bool sawMaxLine = false;
    // 11 inches at the preset 6 lpi are 66 lines. This has to be read before the landscape box is
    // clicked, as that changes the page.
    for (QLineEdit *e : dialog.findChildren<QLineEdit *>())
        sawMaxLine |= e->text() == "  66 Line";
    EXPECT_TRUE(sawMaxLine);
    QApplication::processEvents();
    ASSERT_TRUE(dialog.grab().save(dqtest::buildOutputFolder() + "/prtpagesetup.png"));

    // The landscape box recomputes the page at once.
    for (QCheckBox *b : dialog.findChildren<QCheckBox *>())
        if (b->text() == QStringLiteral("넓은방향"))
            b->click();
    // Landscape leaves 8 inches of height: 8 * 6 = 48 lines.
    EXPECT_DOUBLE_EQ(logic.page().lines, 48.0);

    QTest::keyClick(&dialog, Qt::Key_F6);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(logic.result().target, "SCR");
    EXPECT_EQ(logic.result().page.maxLine(), 48);
    EXPECT_TRUE(messages.messages.isEmpty());
}

// Without a printer, 인쇄시작[F5] tells the user so and ends the run; the window shows the
// text the rules give.
TEST(PrtPageSetUpWindow, PrintWithoutAPrinterTellsTheUserAndEndsTheRun)
{
    // Only the list and the default index change. Both are needed: an empty list with a default of
    // 0 would still point to a printer.
    class NoPrinters : public FixedCatalog {
    public:
        QStringList names() const override { return {}; }
        int defaultIndex() const override { return -1; }
    } catalog;
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    PrtSetupPresets p;
    p.reportName = "DQPRT#93";
    PrtPageSetupLogic logic(p, catalog, xDataFolder());
    TFormPrtPageSetUp dialog(logic);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_F5);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(logic.result().target, "EXIT");
    // Comparing the whole list shows that opening the window told nothing by itself; the one text
    // comes from pressing F5.
    EXPECT_EQ(messages.messages, QStringList{kNoPrinterMessage});
}

TEST(PrtPageSetUpWindow, EscapeCancelsAndTheWindowButtonLeavesNoTarget)
{
    dqtest::TempProgramFolder folder;
    FixedCatalog catalog;
    PrtSetupPresets p;
    p.reportName = "DQPRT#92";
    {
        PrtPageSetupLogic logic(p, catalog, xDataFolder());
        TFormPrtPageSetUp dialog(logic);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_FALSE(button(dialog, QStringLiteral("양식변경[F8]"))->isEnabled()); // no template
        // Each block has its own logic and window, so no target is carried over. Escape is a
        // decision and gives EXIT.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(logic.result().target, "EXIT");
    }
    {
        PrtPageSetupLogic logic(p, catalog, xDataFolder());
        TFormPrtPageSetUp dialog(logic);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Closing by the window frame presses no button, so the target stays empty, which a caller
        // can tell from EXIT.
        dialog.close();
        EXPECT_EQ(logic.result().target, "");
    }
    {
        // AutoPrint presses the print button by itself; on the PDF writer its file dialog
        // would come up, so this printer is the plain one.
        p.autoPrint = true;
        PrtPageSetupLogic logic(p, catalog, xDataFolder());
        TFormPrtPageSetUp dialog(logic);
        dialog.show();
        // The press comes after show() has returned, so events must be processed until the window
        // is gone, for 5 seconds at most.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 5000));
        EXPECT_EQ(logic.result().target, "PRT");
        EXPECT_EQ(logic.result().printerName, "Laser");
    }
}

// A report run through the real dialog: the PDF writer proposes a file named after the
// report's title, the font box takes no typed text, and "양식변경[F8]" opens the template in
// the program's own editor when no editor program is installed.
TEST(PrtPageSetUpWindow, PdfFileAfterTheTitleFontsOnlyAndTheOwnTemplateEditor)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    // The report builds its own print dialog and takes the printers from the program-wide catalog,
    // so the fake has to be installed there and put back at the end.
    const std::shared_ptr<PrinterCatalog> previous = xSetPrinterCatalog(std::make_shared<FixedCatalog>());
    dq::IniFile settings(PrtPrintSettings::path());
    ASSERT_TRUE(settings.writeString("DQPRT#31", "PRINTERINDEX", "1")); // the PDF writer
    // A program that cannot be found, so that F8 has to fall back to the program's own editor.
    ASSERT_TRUE(settings.writeString("TEMPLATE-EDITOR", "PROGRAM", "no-such-editor-here"));
    // Ends with a line end, so text typed at the very end starts a third line; the last check
    // relies on that.
    folder.write("sys/DQPRT#31.TXT", dq::cp949::encode(QStringLiteral("  .TITLE\r\n  순번 내용\r\n")));
    MemoryRowSource rows({"A"}, {{"1"}});
    // Arms the answer first and then calls Run(), which blocks until the print dialogs are done.
    // The row source lives outside, so it serves both runs.
    auto run = [&](const std::function<void(QDialog *)> &inDialog) {
        whenModal<QDialog>([inDialog](QDialog *d) {
            d->activateWindow();
            // Keys go where the focus is, so the dialog must be the active window before any are
            // sent.
            if (QTest::qWaitForWindowActive(d))
                inDialog(d);
        });
        TxDBReport report;
        report.Title = QStringLiteral("연중행사내역 ");
        report.ReportName = "DQPRT#31";
        report.Table = &rows;
        report.Run();
    };

    QString proposed, fontShown;
    run([&](QDialog *setup) {
        auto *font = setup->findChild<QComboBox *>("ComboBoxFont");
        ASSERT_NE(font, nullptr);
        font->setFocus();
        // Typed as a user would. The box must keep a font from its list, so this text may appear
        // neither in the box nor in the settings.
        QTest::keyClicks(font, "zznofontzz");
        fontShown = font->currentText();
        whenModal<QFileDialog>([&](QFileDialog *files) {
            proposed = files->selectedFiles().value(0);
            files->reject();
        });
        // Armed above because this call does not return while the file dialog is open. The next
        // wait is set up only afterwards: a QFileDialog is a QDialog too and would be taken for
        // the print window.
        QTest::keyClick(setup, Qt::Key_F5);
        // The file dialog cancelled, the run shows the print window again: Esc there.
        whenModal<QDialog>([](QDialog *again) {
            again->activateWindow();
            if (QTest::qWaitForWindowActive(again))
                QTest::keyClick(again, Qt::Key_Escape);
        });
    });
    // The title ends in a blank, which the proposed file name drops.
    EXPECT_EQ(QFileInfo(proposed).fileName(), QStringLiteral("연중행사내역.PDF")) << proposed.toStdString();
    EXPECT_NE(fontShown, "zznofontzz");
    const QString stored = dq::IniFile(PrtPrintSettings::path()).readString("DQPRT#31", "FONTNAME", "");
    // Which fonts are installed differs by computer, so the default name or any installed family
    // is accepted.
    EXPECT_TRUE(stored == kPrtDefaultFontName || QFontDatabase::families().contains(stored)) << stored.toStdString();

    bool edited = false;
    run([&](QDialog *setup) {
        whenModal<TFormPrtTemplateEdit>([&](TFormPrtTemplateEdit *editor) {
            edited = true;
            EXPECT_LE(editor->frameGeometry().width(), 1366);
            EXPECT_LE(editor->frameGeometry().height(), 768);
            editor->grab().save(dqtest::buildOutputFolder() + "/TFormPrtTemplateEdit.png");
            // Moves the cursor behind the last line end, so the typed text is added and replaces
            // nothing.
            QTest::keyClick(editor->editor(), Qt::Key_End, Qt::ControlModifier);
            dqtest::typeText(editor->editor(), QStringLiteral("  합계"));
            // Saves the template and closes the editor. No further dialog is answered here, as the
            // run ends after the template was edited instead of showing the print window again.
            QTest::keyClick(editor->editor(), Qt::Key_F12);
        });
        QTest::keyClick(setup, Qt::Key_F8);
    });
    // The checks inside the editor count only if it opened; without this flag a run in which it
    // never came up would skip them unnoticed.
    EXPECT_TRUE(edited) << messages.messages.join("|").toStdString();
    QFile saved(folder.file("sys/DQPRT#31.TXT"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Read from disk and decoded, so the check covers the CP949 encoding too. The old lines are
    // unchanged, and no line end is added after the new one.
    EXPECT_EQ(dq::cp949::decode(saved.readAll()), QStringLiteral("  .TITLE\r\n  순번 내용\r\n  합계"));
    xSetPrinterCatalog(previous);
}

} // namespace
