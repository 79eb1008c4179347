// The label print dialog: millimetres rounded half to even, the printer index and orientation
// codes kept in [DMPRINT] on every close, the PDF writer offered as a printer; and the e-mail
// window's address list through a workbook and back.
#include "MailExcel.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "uDQDMPageSetUp.h"
#include "uDQMailSend.h"

#include "ExcelFileOpener.h"
#include "IniFile.h"
#include "xModule.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPrinter>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

QString printSetting(const char *key)
{
    return dq::IniFile(xProgramLogPath("DQDM.INI")).readString("DMPRINT", QString::fromLatin1(key), "<none>");
}

} // namespace

TEST(DMPrintDialog, MillimetresFromPixelsRoundHalfToEven)
{
    const struct {
        int pixels, dpi, mm;
    } cases[] = {
        {3507, 300, 297}, {2480, 300, 210}, {9920, 1200, 210}, {5, 254, 0},  // 0.5 -> 0
        {15, 254, 2},     {25, 254, 2},     {35, 254, 4},      {100, 0, 0},   // 1.5 -> 2, 2.5 -> 2, 3.5 -> 4
    };
    for (const auto &c : cases)
        EXPECT_EQ(dmPixelsToMm(c.pixels, c.dpi), c.mm) << c.pixels << "/" << c.dpi;
    const DMPageMeasure m = dmMeasurePage(3507, 2480, 300, 300);
    EXPECT_DOUBLE_EQ(m.inchY, 3507.0 / 300);
    EXPECT_EQ(m.mmX, 210);
}

TEST(DMPrintDialog, ChoiceWrittenOnEveryCloseAndThePdfWriterOffered)
{
    dqtest::TempProgramFolder folder;
    EXPECT_EQ(dmPrinterNames().last(), dmPdfWriterName());
    // A stored index past the list falls back to the default printer.
    dq::IniFile(xProgramLogPath("DQDM.INI")).writeString("DMPRINT", "PRINTERINDEX", "57");
    {
        QPrinter printer(QPrinter::HighResolution);
        TFormDQDMPageSetUp d(&printer);
        d.show();
        EXPECT_EQ(d.Choice.PrinterIndex, -1);
        EXPECT_FALSE(d.CheckBoxLandScape->isChecked());
        EXPECT_FALSE(d.xEditName->text().isEmpty());
        d.grab().save(dqtest::buildOutputFolder() + QStringLiteral("/label_page_setup.png"));
        d.CheckBoxLandScape->click();
        d.reject(); // cancelled: still written
        EXPECT_EQ(printSetting("ORIENTATIONS"), "0");
        EXPECT_EQ(printSetting("PRINTERINDEX"), "-1");
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
        // Landscape: the page is wider than high, in every unit.
        EXPECT_GT(d.Measure.pixelX, d.Measure.pixelY);
        EXPECT_EQ(d.xEditMMX->text().toInt(), dmPixelsToMm(d.Measure.pixelX, printer.resolution()));
    }
    {
        // The printer setup: cancelled keeps the default printer (-1); confirmed landscape is 2.
        QPrinter printer(QPrinter::HighResolution);
        TFormDQDMPageSetUp d(&printer);
        d.show();
        EXPECT_TRUE(d.CheckBoxLandScape->isChecked());
        d.RunPrinterSetup = [](QPrinter &) { return false; };
        d.PrinterSetting();
        EXPECT_EQ(d.Choice.PrinterIndex, -1);
        d.RunPrinterSetup = [](QPrinter &p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setPageOrientation(QPageLayout::Landscape);
            return true;
        };
        d.PrinterSetting();
        EXPECT_EQ(d.Choice.Orientation, 2);
        EXPECT_EQ(d.Choice.PrinterIndex, int(dmPrinterNames().size()) - 1);
        EXPECT_EQ(d.xEditName->text(), dmPdfWriterName());
        d.accept();
        EXPECT_EQ(printSetting("ORIENTATIONS"), "2");
        EXPECT_EQ(printSetting("PRINTERINDEX"), QString::number(dmPrinterNames().size() - 1));
        EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    }
}

TEST(MailExcel, AddressListThroughAWorkbookAndBack)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    const dq::ExcelFileOpener previous = dq::setExcelFileOpener([](const QString &) { return true; });
    EXPECT_EQ(MailExcel::defaultFileName(QDate(2026, 12, 14)), "MAIL--26-12-14.XLSX");
    TFormDQMailSend w;
    w.Mode = "N";
    w.show();
    w.MyGrid->item(0, 1)->setText("hong@example.com");
    w.MyGrid->item(0, 2)->setText(QStringLiteral("홍길동"));
    w.MyGrid->item(2, 1)->setText("=cmd|' /C calc'!A0"); // kept as text, never a formula
    const QString file = folder.file("mail.xlsx");
    ASSERT_TRUE(w.ExportExcel(file));
    EXPECT_EQ(messages.questions.size(), 1);

    QList<QStringList> rows;
    ASSERT_TRUE(MailExcel::read(file, rows));
    ASSERT_EQ(rows.size(), 999); // the header row and 998 grid rows
    EXPECT_EQ(rows[0], QStringList({QStringLiteral(" 순번"), QStringLiteral("이메일"), QStringLiteral("이름")}));
    EXPECT_EQ(rows[1], QStringList({"    1", "hong@example.com", QStringLiteral("홍길동")}));

    TFormDQMailSend back;
    back.Mode = "N";
    back.show();
    ASSERT_TRUE(back.ImportExcel(file));
    EXPECT_EQ(back.MyGrid->rowCount(), 998);
    EXPECT_EQ(back.rows().value(0).address, "hong@example.com");
    EXPECT_EQ(back.rows().value(0).name, QStringLiteral("홍길동"));
    EXPECT_EQ(back.rows().value(2).address, "=cmd|' /C calc'!A0");
    EXPECT_EQ(back.MyGrid->item(1, 0)->text(), "    2");

    // A file that is no workbook is told, the grid kept.
    folder.write("not.xlsx", "plain text");
    EXPECT_FALSE(back.ImportExcel(folder.file("not.xlsx")));
    EXPECT_EQ(messages.messages.last(), QStringLiteral("엑셀(Excel)이 설치되어있지 않거나 파일을 열수 없습니다."));
    EXPECT_EQ(back.rows().value(0).address, "hong@example.com");
    dq::setExcelFileOpener(previous);
    w.close();
    back.close();
}

#include "Dataset.h"
#include "uDQDM.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>

// F7 without a printer chosen by the caller: the print dialog comes up, the PDF writer is
// the printer, the page it measured places the label, and the PDF shows the lines.
TEST(DMPrintDialog, LabelsPrintThroughTheDialogToThePdfWriter)
{
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    using namespace dq::xbase;
    ASSERT_TRUE(Dataset::create(folder.path(), "DQMS.DBF",
                                {{"DQDM39", 'C', 1}, {"DQDM22", 'C', 40}, {"DQMS06", 'C', 20}})
                    .ok());
    Dataset t;
    t.setFolder(folder.path());
    t.setTableName("DQMS.DBF");
    ASSERT_TRUE(t.open());
    ASSERT_TRUE(t.appendBlank());
    t.setField("DQDM39", "1");
    t.setField("DQDM22", QStringLiteral("서울 종로구 세종로"));
    t.setField("DQMS06", QStringLiteral("홍길동"));
    ASSERT_TRUE(t.unlockRecord());
    t.first();
    // Never a real printer: the PDF writer is the stored choice.
    DMPrintChoice choice;
    choice.PrinterIndex = int(dmPrinterNames().size()) - 1;
    ASSERT_TRUE(choice.save());

    TFormDQDM w;
    w.Table = &t;
    w.Roles.AddressChoiceField = "DQDM39";
    w.Roles.WorkAddr1Field = "DQDM22";
    w.Roles.NameField = "DQMS06";
    const QString pdf = folder.file("f7.pdf");
    w.choosePdfFile = [pdf] { return pdf; };
    QString caption, printerName;
    QTimer::singleShot(0, [&] {
        if (auto *d = qobject_cast<TFormDQDMPageSetUp *>(QApplication::activeModalWidget())) {
            caption = d->windowTitle();
            printerName = d->xEditName->text();
            d->accept();
        }
    });
    EXPECT_GT(w.printCurrent(), 0); // the current row fills one page
    EXPECT_TRUE(caption.startsWith(QStringLiteral(" 인쇄작업 ( "))) << caption.toStdString();
    EXPECT_EQ(printerName, dmPdfWriterName());
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("세종로"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("홍길동")));

    // Cancelled in the dialog: nothing printed, the choice still written.
    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<TFormDQDMPageSetUp *>(QApplication::activeModalWidget()))
            d->reject();
    });
    EXPECT_EQ(w.printCurrent(), 0);
    EXPECT_EQ(printSetting("PRINTERINDEX"), QString::number(choice.PrinterIndex));
}
