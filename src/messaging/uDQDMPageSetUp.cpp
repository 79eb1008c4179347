/*
 * Turns a stored printer choice into a configured QPrinter and measures the area it can print on.
 * The dialog loads the choice each time it is shown; apply() then pushes it to the printer and
 * refreshes the read-only fields, and done() applies and saves it a last time. A caller reads
 * Measure after exec(). The printer is borrowed, so it must outlive the dialog; with a null one
 * nothing is measured.
 */
#include "uDQDMPageSetUp.h"

#include "IniFile.h"
#include "xModule.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
const QString kSection = QStringLiteral("DMPRINT");
dq::IniFile ini() { return dq::IniFile(xProgramLogPath(QStringLiteral("DQDM.INI"))); }
} // namespace

// At 254 dpi, 25 pixels are 2.5 mm and give 2, while 35 pixels are 3.5 mm and give 4. An unknown
// resolution (0 or less) gives 0 instead of a division by zero.
int dmPixelsToMm(int pixels, int dpi)
{
    if (dpi <= 0)
        return 0;
    // nearbyint rounds a half to the even neighbour in the default rounding mode.
    return int(std::nearbyint(double(pixels) * 25.4 / double(dpi)));
}

// Vertical values come first in both pairs. Millimetres are computed from the pixels, not from the
// inches: 4725 pixels at 600 dpi are 7.875 inches and 200 mm.
DMPageMeasure dmMeasurePage(int pixelY, int pixelX, int dpiY, int dpiX)
{
    DMPageMeasure m;
    m.pixelY = pixelY;
    m.pixelX = pixelX;
    m.inchY = dpiY > 0 ? double(pixelY) / dpiY : 0;
    m.inchX = dpiX > 0 ? double(pixelX) / dpiX : 0;
    m.mmY = dmPixelsToMm(pixelY, dpiY);
    m.mmX = dmPixelsToMm(pixelX, dpiX);
    return m;
}

DMPrintChoice DMPrintChoice::load()
{
    const dq::IniFile f = ini();
    DMPrintChoice c;
    // Without stored values this means portrait on the default printer.
    c.Orientation = f.readInteger(kSection, QStringLiteral("ORIENTATIONS"), 1);
    c.PrinterIndex = f.readInteger(kSection, QStringLiteral("PRINTERINDEX"), -1);
    return c;
}

bool DMPrintChoice::save() const
{
    dq::IniFile f = ini();
    // Stops at the first failure: if the orientation cannot be written, the printer index is not
    // tried.
    return f.writeInteger(kSection, QStringLiteral("ORIENTATIONS"), Orientation)
           && f.writeInteger(kSection, QStringLiteral("PRINTERINDEX"), PrinterIndex);
}

// Serves as both the shown label and the marker that dmApplyPrinter() compares with to select PDF
// output.
QString dmPdfWriterName() { return QStringLiteral("PDF 파일로 저장"); }

// PrinterIndex is a position in this list. With two system printers they are 0 and 1, and the PDF
// writer is 2.
QStringList dmPrinterNames() { return QPrinterInfo::availablePrinterNames() << dmPdfWriterName(); }

DMPageMeasure dmApplyPrinter(QPrinter &printer, DMPrintChoice &choice)
{
    const QStringList names = dmPrinterNames();
    // With three names, 0 to 2 are kept, and 3 or -5 become -1. The correction is made in the
    // caller's choice, so it is also what gets saved.
    if (choice.PrinterIndex >= names.size() || choice.PrinterIndex < -1)
        choice.PrinterIndex = -1;
    QString name = choice.PrinterIndex < 0 ? QPrinterInfo::defaultPrinterName() : names[choice.PrinterIndex];
    if (name.isEmpty())
        name = dmPdfWriterName();
    if (name == dmPdfWriterName()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(name);
    }
    // Only 1 means portrait. The check box stores 0 for landscape and the system dialog's result
    // is stored as 2; both land here as landscape.
    printer.setPageOrientation(choice.Orientation == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
    // The printable area, as the labels are drawn in it (LabelPaintCanvas): its pixels and
    // its millimetres both, so that a distance in millimetres lands that far on the paper.
    printer.setFullPage(false);
    // Measured last, because output format, printer and orientation all change the printable
    // rectangle.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    return dmMeasurePage(page.height(), page.width(), printer.resolution(), printer.resolution());
}

TFormDQDMPageSetUp::TFormDQDMPageSetUp(QPrinter *printer, QWidget *parent)
    : QDialog(parent)
    , printer_(printer)
{
    setObjectName(QStringLiteral("FormDQDMPageSetUp"));
    setWindowTitle(QStringLiteral(" 인쇄작업"));
    auto *g = new QGridLayout;
    auto box = [] {
        auto *e = new QLineEdit;
        e->setReadOnly(true);
        return e;
    };
    g->addWidget(new QLabel(QStringLiteral("프린터")), 0, 0);
    g->addWidget(xEditName = box(), 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("세로")), 1, 1);
    g->addWidget(new QLabel(QStringLiteral("가로")), 1, 2);
    const char *const rows[] = {"Pixel", "Inch", "mm"};
    // Addresses of the member pointers, one row per unit with height before width, so that the
    // loop can create each field and store it in its member.
    QLineEdit **cells[3][2] = {{&xEditPixelY, &xEditPixelX}, {&xEditInchY, &xEditInchX}, {&xEditMMY, &xEditMMX}};
    for (int r = 0; r < 3; ++r) {
        g->addWidget(new QLabel(QString::fromLatin1(rows[r])), r + 2, 0);
        g->addWidget(*cells[r][0] = box(), r + 2, 1);
        g->addWidget(*cells[r][1] = box(), r + 2, 2);
    }
    CheckBoxLandScape = new QCheckBox(QStringLiteral("넓은방향"));
    // clicked fires for the user only, so setChecked() in apply() does not overwrite a stored 2
    // with 0. The new orientation reaches the printer at the next apply(), at the latest in
    // done().
    connect(CheckBoxLandScape, &QCheckBox::clicked, this, [this](bool on) { Choice.Orientation = on ? 0 : 1; });
    auto *setting = new QPushButton(QStringLiteral("프린터설정[F3]"));
    auto *start = new QPushButton(QStringLiteral("인쇄시작[F5]"));
    auto *cancel = new QPushButton(QStringLiteral("인쇄취소[Esc]"));
    setting->setObjectName(QStringLiteral("BitBtnPrtSetting"));
    start->setObjectName(QStringLiteral("BitBtnPrtAll"));
    cancel->setObjectName(QStringLiteral("BitBtnCancel"));
    for (QPushButton *b : {setting, start, cancel})
        b->setAutoDefault(false);
    connect(setting, &QPushButton::clicked, this, &TFormDQDMPageSetUp::PrinterSetting);
    connect(start, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CheckBoxLandScape);
    buttons->addStretch();
    buttons->addWidget(setting);
    buttons->addWidget(start);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addLayout(buttons);
}

void TFormDQDMPageSetUp::apply()
{
    if (!printer_)
        return;
    Measure = dmApplyPrinter(*printer_, Choice);
    CheckBoxLandScape->setChecked(Choice.Orientation != 1);
    xEditName->setText(printer_->outputFormat() == QPrinter::PdfFormat ? dmPdfWriterName() : printer_->printerName());
    xEditPixelY->setText(QString::number(Measure.pixelY));
    xEditPixelX->setText(QString::number(Measure.pixelX));
    xEditInchY->setText(QString::number(Measure.inchY, 'f', 2));
    xEditInchX->setText(QString::number(Measure.inchX, 'f', 2));
    xEditMMY->setText(QString::number(Measure.mmY));
    xEditMMX->setText(QString::number(Measure.mmX));
}

void TFormDQDMPageSetUp::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    // Replaces whatever Choice held before the window was shown.
    Choice = DMPrintChoice::load();
    apply();
}

void TFormDQDMPageSetUp::PrinterSetting()
{
    if (!printer_)
        return;
    // The system dialog starts from the default printer. If it is cancelled, the index stays -1
    // and the default printer remains selected.
    Choice.PrinterIndex = -1;
    apply();
    bool ok;
    if (RunPrinterSetup) {
        ok = RunPrinterSetup(*printer_);
    } else {
        QPrintDialog dialog(printer_, this);
        ok = dialog.exec() == QDialog::Accepted;
    }
    if (ok) {
        // The system dialog changes the printer object itself, so its result has to be read back
        // into Choice; otherwise the apply() below would undo it.
        Choice.Orientation = printer_->pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
        const QString name = printer_->outputFormat() == QPrinter::PdfFormat ? dmPdfWriterName() : printer_->printerName();
        // A name that is not in the list gives -1, which is the default printer again.
        Choice.PrinterIndex = int(dmPrinterNames().indexOf(name));
    }
    apply();
}

void TFormDQDMPageSetUp::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F3: PrinterSetting(); return;
    // Esc is left to QDialog, which rejects.
    case Qt::Key_F5: accept(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void TFormDQDMPageSetUp::done(int result)
{
    // However it ends: the page sizes belong to the final printer and orientation.
    apply();
    // Saved after apply(), so an index corrected there is stored in its corrected form.
    Choice.save();
    QDialog::done(result);
}
