// The planner and the annual-events list on an offscreen screen: F2 adds a day, a typed time
// re-sorts the slots with the focus on its text, an annual event is saved and listed, the
// annual-events report prints an unknown mark blank; screenshots of both windows.
#include "MessageRecorder.h"
#include "OrganizerTables.h"
#include "ReportSupport.h"

#include "DatasetTableModel.h"
#include "YearDataLogic.h"
#include "YearWindows.h"
#include "BookDialogs.h"
#include "uDQStatYang.h"
#include "xEdit.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

using dq::xbase::Dataset;

class YearWindows : public ::testing::Test {
protected:
    void SetUp() override { dqtest::createOrganizerTables(folder.path(), {"DQMS.DBF"}); }
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
};

TEST_F(YearWindows, PlannerAddsADayAndSortsATypedTime)
{
    TFormYearMain window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(window.table().isOpen());
    const int before = int(window.table().recordCount());
    window.addDay("02.30");
    EXPECT_EQ(messages.messages.size(), 1) << "a date that does not exist is refused";
    window.addDay("03.01");
    window.addDay("03.01");
    EXPECT_EQ(int(window.table().recordCount()), before + 1) << "one row per date";
    EXPECT_EQ(window.table().field("DATE"), QString::number(window.shownYear()) + ".03.01");

    window.timeEdit(0)->setFocus();
    window.timeEdit(0)->SetText("10:00");
    window.textEdit(0)->setFocus();
    window.timeEdit(1)->setFocus();
    window.timeEdit(1)->SetText("08:00");
    window.textEdit(1)->setFocus(); // leaving the time re-sorts
    QApplication::processEvents();
    EXPECT_EQ(window.table().field("H01"), "08:00");
    EXPECT_EQ(window.table().field("H02"), "10:00");
    EXPECT_EQ(QApplication::focusWidget(), window.textEdit(0)) << "the focus follows the time to slot 1";
    window.grab().save(dqtest::buildOutputFolder() + "/TFormYearMain.png");
    window.close();
}

TEST_F(YearWindows, AnnualEventsListAndReport)
{
    {
        Dataset dqms;
        dqtest::openWith("OpenTableDQMS", folder.path(), dqms);
        dqtest::addRow(dqms, {{"DQMS02M", "12.25"}, {"DQMS03", QStringLiteral("양")}, {"DQMS04", QStringLiteral("성탄절")}, {"DQMS05", "Y"}});
        dqtest::addRow(dqms, {{"DQMS02M", "01.01"}, {"DQMS03", "  "}, {"DQMS04", QStringLiteral("모름")}, {"DQMS05", "Y"}});
        dqtest::addRow(dqms, {{"DQMS02M", "05.05"}, {"DQMS04", QStringLiteral("일회성")}, {"DQMS05", "N"}});
    }
    TFormYearData window;
    window.show();
    EXPECT_EQ(window.model()->rowCount(), 2);
    QTest::keyClick(&window, Qt::Key_F2);
    window.panel()->edit("DQMS02M")->SetText("02.30");
    window.panel()->edit("DQMS04")->SetText(QStringLiteral("없는날"));
    QTest::keyClick(&window, Qt::Key_F12);
    EXPECT_EQ(window.mode(), QStringLiteral("신규입력")) << "02.30 is refused";
    window.panel()->edit("DQMS02M")->SetText("03.01");
    window.panel()->edit("DQMS03")->SetText(QStringLiteral("양"));
    window.panel()->edit("DQMS04")->SetText(QStringLiteral("삼일절"));
    QTest::keyClick(&window, Qt::Key_F12);
    EXPECT_EQ(window.mode(), QStringLiteral("자료조회"));
    EXPECT_EQ(window.model()->rowCount(), 3);
    EXPECT_EQ(window.model()->data(window.model()->index(1, 2)).toString(), QStringLiteral("삼일절")) << "month-and-day order";
    window.grab().save(dqtest::buildOutputFolder() + "/TFormYearData.png");
    window.close();

    dqtest::ReportHarness harness(folder);
    harness.shipTemplate("dqprt#31.txt");
    const QString out = harness.toTextFile(60);
    TDQPrt31 report;
    report.DataFolder = folder.path();
    report.Today = QDate(2024, 1, 2);
    ASSERT_TRUE(report.Print(QStringLiteral("연중행사내역 ")));
    const QString text = dqtest::ReportHarness::read(out);
    EXPECT_TRUE(text.contains(QStringLiteral("01.01         모름"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("12.25     양  성탄절")));
    EXPECT_FALSE(text.contains(QStringLiteral("일회성")));
    EXPECT_FALSE(text.contains(QStringLiteral("*음")));
}

} // namespace
