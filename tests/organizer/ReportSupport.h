#pragma once
// Running the organizer's reports to a text file or the Excel step without a screen.
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "Cp949.h"
#include "PrinterCatalog.h"
#include "PrtExcelStep.h"
#include "PrtPageSetupLogic.h"
#include "ScratchFile.h"
#include "xPrtOn.h"

#include <QFile>
#include <QPrinter>

#include <gtest/gtest.h>

namespace dqtest {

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

// Installs the answers of the output dialog: a text file with lastLine printable lines, or
// the Excel step, whose rows are kept.
class ReportHarness {
public:
    explicit ReportHarness(TempProgramFolder &folder) : folder_(folder)
    {
        catalog_ = xSetPrinterCatalog(std::make_shared<PdfOnlyCatalog>());
        excel_ = xSetPrtExcelStep([this](const QString &, const QString &file) {
            ScratchFileReader r;
            if (r.open(file))
                for (qint64 i = 0; i < r.recordCount(); ++i)
                    excelRows << ScratchFileReader::splitItems(r.joined(i));
        });
    }
    ~ReportHarness()
    {
        xSetPrtSetupAnswerer({});
        xSetPrtExcelStep(excel_);
        xSetPrinterCatalog(catalog_);
    }
    // Copies a shipped template into the data folder's sys folder.
    void shipTemplate(const QString &name)
    {
        QFile shipped(QStringLiteral(DQ_TEST_SOURCE_DIR "/../templates/") + name);
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << name.toStdString();
        folder_.write("sys/" + name, shipped.readAll());
    }
    // The next run writes a text file of pages with lastLine lines (90 lines a page at 8 lpi).
    QString toTextFile(int lastLine)
    {
        const QString out = folder_.file(QStringLiteral("out/report%1.txt").arg(++runs_));
        xSetPrtSetupAnswerer([out, lastLine](PrtPageSetupLogic &l) {
            l.controls.lpi = "8";
            l.controls.bottomMargin = QString::number(90 - lastLine);
            l.controls.range = kRangeFromStart;
            l.pressTextFile(out);
        });
        return out;
    }
    void toExcel()
    {
        xSetPrtSetupAnswerer([](PrtPageSetupLogic &l) {
            l.controls.range = kRangeFromStart;
            l.pressExcel();
        });
    }
    static QString read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? dq::cp949::decode(f.readAll()) : QString();
    }
    // Compares with tests/organizer/golden/<name>; DQ_UPDATE_GOLDEN=1 writes it instead.
    static void expectGolden(const QString &outFile, const QString &name)
    {
        const QString golden = QStringLiteral(DQ_TEST_SOURCE_DIR "/organizer/golden/") + name;
        QFile out(outFile);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << outFile.toStdString();
        const QByteArray got = out.readAll();
        if (qEnvironmentVariableIsSet("DQ_UPDATE_GOLDEN")) {
            QFile g(golden);
            ASSERT_TRUE(g.open(QIODevice::WriteOnly));
            g.write(got);
            return;
        }
        QFile g(golden);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << golden.toStdString();
        EXPECT_EQ(dq::cp949::decode(got).toStdString(), dq::cp949::decode(g.readAll()).toStdString()) << name.toStdString();
    }

    QList<QStringList> excelRows;
    MessageRecorder messages;

private:
    TempProgramFolder &folder_;
    std::shared_ptr<PrinterCatalog> catalog_;
    PrtExcelStep excel_;
    int runs_ = 0;
};

} // namespace dqtest
