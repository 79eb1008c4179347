// The audit viewer's Excel export: the month chosen in the viewer reaches the workbook in
// customer-number order with the audit captions, and the viewer's table comes back as it was.
#include "DQEventExcelExport.h"
#include "Dataset.h"
#include "ExcelFileOpener.h"
#include "IniFile.h"
#include "MessageRecorder.h"
#include "TFormDBF2Excel.h"
#include "TestSupport.h"
#include "WorkbookReader.h"
#include "uDQEvent.h"
#include "uTableSchema.h"

#include <QApplication>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

using dq::DQEventLogic;
using dq::xbase::Dataset;

TEST(EventExcelExport, ViewerExportsTheChosenMonthInNumberOrder)
{
    dqtest::TempProgramFolder program;
    dqtest::MessageRecorder messages;
    messages.answers = {false}; // do not open the file afterwards
    const dq::ExcelFileOpener previousOpener = dq::setExcelFileOpener([](const QString &) { return true; });

    // The audit table of the data folder (the program folder while no server is set).
    {
        const dq::TableSchema *schema = dq::findTableSchema(u"DQEVENT.DBF");
        std::vector<dq::xbase::ColumnSpec> columns;
        for (const dq::ColumnSchema &c : schema->columns)
            columns.push_back({c.name, char(c.type), c.width, c.decimals});
        ASSERT_TRUE(Dataset::create(program.path(), QStringLiteral("DQEVENT.DBF"), columns).isOk());
        Dataset t;
        t.setTableName(QStringLiteral("DQEVENT.DBF"));
        ASSERT_TRUE(xEventOpen(program.path(), t, false, false));
        const QList<QPair<QDate, QString>> rows = {{{2024, 2, 28}, "       900"}, {{2024, 3, 2}, "       300"},
                                                   {{2024, 3, 31}, "       100"}, {{2024, 4, 1}, "       200"}};
        for (const auto &r : rows) {
            DQEventLogic::setClock([d = r.first] { return QDateTime(d, QTime(11, 30)); });
            ASSERT_TRUE(DQEventLogic::append(t, QStringLiteral("DQM"), QStringLiteral("삭제"), r.second, QString()));
        }
        DQEventLogic::setClock({});
    }
    // The export window remembers the column choice per name; the first three columns here.
    dq::IniFile ini(program.file(QStringLiteral("LOG/DBF2XLS.INI")));
    ASSERT_TRUE(ini.writeString(QStringLiteral("DQEVENT"), QStringLiteral("F01"), QStringLiteral("변경전번호")));
    ASSERT_TRUE(ini.writeString(QStringLiteral("DQEVENT"), QStringLiteral("F02"), QStringLiteral("작업일자")));
    ASSERT_TRUE(ini.writeString(QStringLiteral("DQEVENT"), QStringLiteral("F03"), QStringLiteral("작업")));

    const QString target = program.file(QStringLiteral("DOC/events.xlsx"));
    TFormDQEvent viewer;
    viewer.AskRange = [] { return DQScope92Logic::Result{2, QStringLiteral("2024.03"), QString()}; };
    viewer.ExportToExcel = [&](QWidget *parent, Dataset &table) {
        // Save as soon as the export window is up, then close it.
        QTimer::singleShot(0, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *form = qobject_cast<TFormDBF2Excel *>(w); form && form->isVisible()) {
                    form->saveWorkbook();
                    form->reject();
                }
        });
        dq::runEventExcelExport(parent, table, target);
    };
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    const uint32_t row = viewer.table()->recNo();
    ASSERT_TRUE(viewer.ExportRange());
    EXPECT_EQ(viewer.table()->recNo(), row);
    EXPECT_EQ(viewer.table()->orderName(), QStringLiteral("DQEVENT01"));
    EXPECT_FALSE(viewer.table()->hasQuery());
    viewer.reject();

    dq::ExcelSheet sheet;
    dq::WorkbookError error;
    ASSERT_TRUE(dq::readWorkbookFirstSheet(target, &sheet, &error)) << error.text.toStdString();
    EXPECT_EQ(sheet.text(0, 0), QStringLiteral("변경전번호"));
    EXPECT_EQ(sheet.text(0, 1), QStringLiteral("작업일자"));
    EXPECT_EQ(sheet.text(0, 2), QStringLiteral("작업"));
    EXPECT_EQ(sheet.text(1, 0).trimmed(), QStringLiteral("100"));
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("2024.03.31"));
    EXPECT_EQ(sheet.text(2, 0).trimmed(), QStringLiteral("300"));
    EXPECT_EQ(sheet.text(2, 2), QStringLiteral("삭제"));
    EXPECT_TRUE(sheet.text(3, 0).isEmpty());
    dq::setExcelFileOpener(previousOpener);
}
