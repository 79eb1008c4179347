// The consultations window offscreen: entry and save through its keys, the caller's data for
// one entry only, the selections' messages, the stored width, and two PCs on one folder (a
// second process appends and deletes rows while the window follows them).
#include "CustomerTables.h"
#include "customers/consultations/DQFrontRules.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "customers/consultations/uDQFront.h"
#include "customers/consultations/uDQFrontDialogs.h"
#include "customers/prints/uDQPrt3L.h"

#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "ExcelImportLogic.h"
#include "TFormDBF2Excel.h"
#include "TFormExcel2DBF.h"
#include "DatasetTableModel.h"
#include "IniFile.h"
#include "TxTable.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using dq::xbase::Dataset;

// Fixture of the consultation window tests. The tables are created in a temporary program folder
// before the test body; rows then go in through store() and the window is opened by show(), which
// gives it no path, so the folder must already be in place. The recorder collects message texts
// and questions and supplies the answers to the questions, so no box waits for a user. Tests drive
// the window with key() and compare the boxes, the table's cursor and the grid.
class DQFrontWindowTest : public ::testing::Test {
protected:
    void SetUp() override { dqtest::createTables(folder.path(), {"DQFRONT.DBF", "DQWITH.DBF"}); }
    // gtest runs this before the members are destroyed, so the window goes while the folder and
    // the recorder still exist. A null window is normal here: some tests open none, and the width
    // test deletes its own.
    void TearDown() override
    {
        if (window) {
            window->close();
            delete window;
        }
    }
    // Writes one consultation through dqfront::save, the rules' own way in. The extra values are
    // copied first and the date, time and consultant are set over them, so those three columns
    // cannot be given through more. Done follows from DQFRONT77 alone. A failed ASSERT leaves this
    // helper but not the calling test, which goes on with the row absent.
    void store(const QString &date, const QString &staff, const QHash<QString, QString> &more = {})
    {
        Dataset t;
        ASSERT_TRUE(OpenTableDQFRONT(folder.path(), t, false, false));
        dqfront::Entry e;
        e.values = more;
        e.values["DQFRONT01"] = date;
        e.values["DQFRONT02"] = "10:00";
        e.values["DQFRONT03"] = staff;
        e.done = more.value("DQFRONT77") == dqfront::kDone;
        ASSERT_TRUE(dqfront::save(t, e, true));
    }
    // The interval is set before the window is shown; the two-PC test passes 50 to see changes
    // soon. The pointer is overwritten, so a test that opens a second window must delete the first
    // one itself.
    void show(int interval = 3000)
    {
        window = new TFormDQFront;
        window->RefreshInterval = interval;
        window->show();
        QApplication::processEvents();
    }
    // Sends the key to the widget that has the focus, as a real keyboard would, and to the window
    // itself when nothing has it. The window is activated first because focusWidget() answers for
    // the active window. The events are processed afterwards so that queued work is done before
    // the next expectation.
    void key(int k)
    {
        QApplication::setActiveWindow(window);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key(k));
        QApplication::processEvents();
    }
    // Trimmed, because boxes and fields may carry padding. Where the padding itself matters, as in
    // the customer code "         7", the tests read GetText() or the field directly.
    QString shown(const QString &column) { return window->edit(column)->GetText().trimmed(); }
    QString currentStaff() { return window->table().field("DQFRONT03").trimmed(); }

    // Members are destroyed in reverse order, so the folder outlives the recorder.
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
    TFormDQFront *window = nullptr;
};

// With no settings stored, the defaults show: date order, the filter for all rows, the later of
// the two rows and a width of 1022. The entry begun by F2 then has "_" as consultant and "01 -" as
// mobile number.
TEST_F(DQFrontWindowTest, FreshInstallationOpensOnTheLastRowWithThePresetConsultant)
{
    store("2024.01.01", QStringLiteral("김"));
    store("2024.01.02", QStringLiteral("이"));
    show();
    EXPECT_EQ(window->table().order(), dqfront::OrderDate);
    EXPECT_TRUE(window->SpeedButton77ALL->isChecked());
    EXPECT_EQ(currentStaff(), QStringLiteral("이"));
    EXPECT_EQ(window->width(), 1022);
    key(Qt::Key_F2);
    EXPECT_EQ(window->PanelEntry->title(), QStringLiteral("신규입력"));
    EXPECT_EQ(shown("DQFRONT03"), "_");
    EXPECT_EQ(shown("DQFRONT12"), "01 -");
}

// The input method starts each box in its language: Latin for dates, times and numbers,
// Hangul (no Latin preference) for names and texts.
TEST_F(DQFrontWindowTest, EachBoxAsksForItsInputLanguage)
{
    show();
    key(Qt::Key_F2);
    // Six of the thirteen boxes tested below expect the Latin hint; the other seven must be
    // without it, so a hint set on every box fails as surely as one forgotten.
    const QStringList latin = {"DQFRONT01", "DQFRONT02", "DQFRONT05", "DQFRONT07", "DQFRONT08", "DQFRONT12"};
    for (const char *c : {"DQFRONT01", "DQFRONT02", "DQFRONT03", "DQFRONT04", "DQFRONT05", "DQFRONT06", "DQFRONT07",
                          "DQFRONT08", "DQFRONT09", "DQFRONT11", "DQFRONT12", "DQFRONT13", "DQFRONT16"}) {
        const bool wantLatin = latin.contains(QLatin1String(c));
        TxEdit *e = window->edit(QString::fromLatin1(c));
        // The focus is moved first, so the hint is read from the box in the state in which an
        // input method would ask for it.
        e->setFocus();
        const auto hints = Qt::InputMethodHints(e->inputMethodQuery(Qt::ImHints).toInt());
        EXPECT_EQ(hints.testFlag(Qt::ImhPreferLatin), wantLatin) << c;
    }
}

// One entry from start to end: caller's data taken over, handler picked, saved by F12, then a
// second entry given up by Escape. The steps build on each other; the saved row and its consultant
// are what the later expectations compare with.
TEST_F(DQFrontWindowTest, EntryWithHandlerPickerSavedByF12AndEscapeDiscardsThenCloses)
{
    // The handler picker lists the rows of DQWITH, so it needs one to choose. The table is closed
    // again before the window is opened.
    Dataset with;
    dqtest::openPlain(with, folder.path(), "DQWITH.DBF");
    dqtest::appendRow(with, {{"DQFRONT09", QStringLiteral("최처리")}});
    with.close();
    store("2024.01.01", QStringLiteral("김"));
    show();
    // The caller's data is only handed over here and appears in the boxes when F2 starts the
    // entry. The customer code is right-aligned in ten characters and must arrive with its spaces.
    window->TakeCaller("         7", QStringLiteral("홍길동"), "010-1234-5678");
    key(Qt::Key_F2);
    EXPECT_EQ(shown("DQFRONT12"), "010-1234-5678");
    EXPECT_EQ(window->edit("DQFRONT10")->GetText(), "         7");
    EXPECT_EQ(shown("DQFRONT04"), QStringLiteral("홍길동"));
    window->edit("DQFRONT06")->SetText(QStringLiteral("견적 문의"));
    window->edit("DQFRONT03")->SetText(QStringLiteral("김"));

    // "*처 리 자": the picker's choice, with today's date and the time.
    QTimer::singleShot(0, [] {
        // The picker is modal and runs inside the mouseClick below, which does not return until it
        // closes. The button press is therefore queued beforehand and is delivered by the picker's
        // own event loop. The cast gives null for any other modal widget, and then nothing is
        // pressed.
        if (auto *picker = qobject_cast<TFormDQTable *>(QApplication::activeModalWidget()))
            picker->BtnSelect->click();
    });
    QTest::mouseClick(window->picker("LabelHandler"), Qt::LeftButton);
    EXPECT_EQ(shown("DQFRONT09"), QStringLiteral("최처리"));
    EXPECT_EQ(shown("DQFRONT07"), xDateToText(QDate::currentDate()));
    // Only the length is compared, five characters as in "10:00", because the minute may change
    // between the click and the check.
    EXPECT_EQ(shown("DQFRONT08").size(), 5);
    window->grab().save(dqtest::buildOutputFolder() + "/uDQFront.png");

    const int rows = window->model()->rowCount();
    key(Qt::Key_F12);
    EXPECT_EQ(window->PanelEntry->title(), QStringLiteral("자료조회"));
    EXPECT_EQ(window->model()->rowCount(), rows + 1);
    EXPECT_EQ(window->table().field("DQFRONT06").trimmed(), QStringLiteral("견적 문의"));
    // DQFRONT65 is derived on saving: name and subject joined without the space, a comma, then the
    // digits of the mobile number. "홍길동", "견적 문의" and "010-1234-5678" give "홍길동견적문의,01012345678".
    EXPECT_EQ(window->table().field("DQFRONT65").trimmed(), QStringLiteral("홍길동견적문의,01012345678"));
    // The grid's current row and the table's cursor are two separate positions; after the save
    // both must stand on the new record.
    EXPECT_EQ(window->model()->recNoAt(window->DBGrid1->currentIndex().row()), window->table().recNo());

    // The caller's data served one entry only.
    key(Qt::Key_F2);
    EXPECT_EQ(shown("DQFRONT10"), "");
    EXPECT_EQ(shown("DQFRONT12"), "01 -");
    EXPECT_EQ(shown("DQFRONT03"), QStringLiteral("김")) << "the last consultant is preset";
    window->edit("DQFRONT06")->SetText(QStringLiteral("버릴 값"));
    // Escape has two stages. During an entry it drops the typed values and returns to viewing,
    // leaving two records, the stored one and the one saved by F12. A second Escape, while
    // viewing, closes the window.
    key(Qt::Key_Escape);
    EXPECT_EQ(window->PanelEntry->title(), QStringLiteral("자료조회"));
    EXPECT_EQ(shown("DQFRONT06"), QStringLiteral("견적 문의")) << "Esc shows the stored row again";
    EXPECT_EQ(int(window->table().recordCount()), 2);
    EXPECT_TRUE(window->isVisible());
    key(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible()) << "Esc while viewing closes";
    // The last consultant is kept in the settings for the next entry. The default "_" is also the
    // preset of a fresh installation, so reading "김" proves that a value was written.
    EXPECT_EQ(xReadString("DQFrontx2", "Name", "_"), QStringLiteral("김"));
}

TEST_F(DQFrontWindowTest, SameSelectionsTellWhenNothingElseMatchesAndStayOnTheRow)
{
    store("2024.01.01", QStringLiteral("김"), {{"DQFRONT10", "         1"}, {"DQFRONT05", "02  -555-1234"}});
    // Record numbers follow the order of storing, so customer 1 owns records 1 and 3 and customer
    // 2 owns record 2. The number here has the six digits 025551, too few to be searched for,
    // while record 1 has nine.
    store("2024.01.02", QStringLiteral("이"), {{"DQFRONT10", "         2"}, {"DQFRONT05", "02  -555-1"}});
    store("2024.01.03", QStringLiteral("박"), {{"DQFRONT10", "         1"}});
    show();
    struct Case {
        const char *name;
        uint32_t row;
        QToolButton *button;
        QString message;
        int count; // rows shown after
    };
    const QList<Case> cases = {
        {"only one consultation of customer 2", 2, window->SpeedButton10Sam, QStringLiteral("동일한 고객번호의 이전"), 3},
        {"customer 1 has two", 3, window->SpeedButton10Sam, QString(), 2},
        {"number of 6 digits", 2, window->SpeedButton05Sam, QStringLiteral("비정상적이므로"), 3},
        {"number found once", 1, window->SpeedButton05Sam, QStringLiteral("동일한 전화번호의 이전"), 3},
    };
    // ShowAll comes first because a successful selection leaves the list filtered: the second case
    // ends with 2 rows and the third needs all 3 again. The messages are cleared after the move,
    // so what is found below comes from the button.
    for (const Case &c : cases) {
        window->ShowAll();
        ASSERT_TRUE(window->GotoRecord(c.row));
        messages.messages.clear();
        c.button->click();
        QApplication::processEvents();
        if (c.message.isEmpty())
            EXPECT_TRUE(messages.messages.isEmpty()) << c.name;
        else
            EXPECT_TRUE(!messages.messages.isEmpty() && messages.messages[0].contains(c.message)) << c.name;
        EXPECT_EQ(window->model()->rowCount(), c.count) << c.name;
        // A selection that finds nothing must leave no trace: the button for all rows stays down
        // and the cursor stays on the row the user was on.
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(window->SpeedButton77ALL->isChecked()) << c.name;
            EXPECT_EQ(window->table().recNo(), c.row) << c.name;
        }
    }
}

TEST_F(DQFrontWindowTest, StoredWidthIsClampedAndWrittenOnClose)
{
    dq::IniFile ini(TFormDQFront::settingsPath());
    // The window opens between 1022 and 1154 wide: 900 is raised to 1022, 1300 is lowered to 1154
    // and 1100 is kept. Closing writes the width really used, so a stored value outside the range
    // is replaced.
    for (auto [stored, opened] : {std::pair{"900", 1022}, std::pair{"1300", 1154}, std::pair{"1100", 1100}}) {
        ASSERT_TRUE(ini.writeString("DQFRONT", "WIDTH", stored));
        show();
        EXPECT_EQ(window->width(), opened) << stored;
        window->close();
        EXPECT_EQ(ini.readString("DQFRONT", "WIDTH", ""), QString::number(opened));
        delete window;
        // Reset so that TearDown does not delete the window a second time if the test ends here.
        window = nullptr;
    }
}

TEST_F(DQFrontWindowTest, RangeDeleteAsksWithTheCountAndNoDeletesNothing)
{
    // Two of the four dates lie on the ends of the range and two lie one day outside it. The
    // expected count of 2 therefore holds only if both ends are included and nothing beyond them.
    for (const char *d : {"2023.12.31", "2024.01.01", "2024.01.31", "2024.02.01"})
        store(d, QString::fromLatin1(d));
    show();
    // No comes before yes, because yes removes the rows the other case counts. The same range is
    // asked both times; the table must hold 4 rows after no and 2 after yes.
    for (bool answer : {false, true}) {
        TFormDQFrontComp comp(&window->table(), window);
        comp.xEditFrom->SetText("2024.01.01");
        comp.xEditTo->SetText("2024.01.31");
        messages.questions.clear();
        // The answer has to be in place before the click, since the question is asked and answered
        // within it.
        messages.answers.push_back(answer);
        comp.BtnOK->click();
        ASSERT_EQ(messages.questions.size(), 1);
        EXPECT_TRUE(messages.questions[0].contains("2024.01.01 ~ 2024.01.31"));
        EXPECT_TRUE(messages.questions[0].contains(QStringLiteral("2건")));
        Dataset t;
        ASSERT_TRUE(OpenTableDQFRONT(folder.path(), t, false, false));
        EXPECT_EQ(t.queryCount(), answer ? 2 : 4);
    }
}

TEST_F(DQFrontWindowTest, AnExportReadBackSkipsEveryRowOrRewritesThemInPlace)
{
    store("2024.01.01", QStringLiteral("김철수"), {{"DQFRONT10", "         7"}, {"DQFRONT06", QStringLiteral("견적")}});
    // The first two rows share date and time, and "김" is the beginning of "김철수". A match that
    // compared less than the full consultant would take one row for the other and write into the
    // wrong record.
    store("2024.01.01", QStringLiteral("김"), {{"DQFRONT05", "02  -555-1234"}});
    store("2024.01.02", QStringLiteral("이"), {{"DQFRONT77", dqfront::kDone}});
    show();
    const QString file = folder.file("front.xlsx");
    {
        // The block ends the exporter before the table is changed. The source is declared before
        // the exporter, so it is destroyed after it.
        dq::DatasetExcelTable source(&window->table());
        TFormDBF2Excel exporter(window);
        window->prepareExport(exporter, source);
        exporter.TargetFile = file;
        ASSERT_TRUE(exporter.prepare());
        ASSERT_EQ(exporter.saveWorkbook(), dq::Dbf2ExcelLogic::SaveResult::Saved);
    }
    // The table changes after the export: "over" puts the exported values back in place.
    ASSERT_TRUE(window->GotoRecord(1));
    ASSERT_TRUE(window->table().lockRecord() && window->table().setField("DQFRONT06", QStringLiteral("바뀐 제목"))
                && window->table().unlockRecord());
    // Skip runs first and must leave the changed subject alone; Over runs second and brings back
    // the exported one. AskMode gives the answer a user would otherwise be asked for. Three
    // records after either run show that rows were matched and not appended.
    for (auto mode : {dq::ExcelImportMode::Skip, dq::ExcelImportMode::Over}) {
        dq::DatasetExcelTable sink(&window->table());
        TFormExcel2DBF importer;
        window->prepareImport(importer, sink);
        importer.AskMode = [mode] { return mode; };
        ASSERT_TRUE(importer.loadFile(file));
        importer.saveRows();
        EXPECT_EQ(int(window->table().recordCount()), 3) << "no second copy of any row";
    }
    Dataset t;
    // The table is opened anew so that the values are read from the file and not from the window's
    // dataset. DQFRONT10 is compared untrimmed: the leading spaces of the code must survive the
    // trip through the workbook.
    ASSERT_TRUE(OpenTableDQFRONT(folder.path(), t, false, false));
    ASSERT_TRUE(t.go(1));
    EXPECT_EQ(t.field("DQFRONT06").trimmed(), QStringLiteral("견적"));
    EXPECT_EQ(t.field("DQFRONT10"), "         7");
    ASSERT_TRUE(t.go(3));
    EXPECT_EQ(t.field("DQFRONT77"), dqfront::kDone);
}

// ---- Two PCs -----------------------------------------------------------------------------

// The second PC: appends a row ("append") or deletes the first row ("delete") of the folder
// in DQ_FRONT_FOLDER.
TEST(DQFrontAgent, DISABLED_Run)
{
    // The environment carries the orders because this runs in a process of its own, started by
    // runAgent(). The name keeps it out of ordinary runs, where no folder is given.
    const QString folder = qEnvironmentVariable("DQ_FRONT_FOLDER");
    const QString action = qEnvironmentVariable("DQ_FRONT_ACTION");
    Dataset t;
    ASSERT_TRUE(OpenTableDQFRONT(folder, t, false, false));
    if (action == QLatin1String("append")) {
        dqfront::Entry e;
        // The date lies after those the window test stores, so the new row comes last in date
        // order, where the window looks for new rows.
        e.values = {{"DQFRONT01", "2099.12.31"}, {"DQFRONT02", "23:59"}, {"DQFRONT03", qEnvironmentVariable("DQ_FRONT_STAFF")}};
        ASSERT_TRUE(dqfront::save(t, e, true));
    } else {
        t.setOrder(0);
        // With no index active, go(1) reaches the first record by its number. The chain stops at
        // the first step that fails; the commit writes the deletion out before the process ends.
        ASSERT_TRUE(t.go(1) && t.lockRecord() && t.deleteRecord() && t.unlockRecord() && t.commit());
    }
}

// Starts this same test program again with just the agent test selected. waitForFinished runs no
// event loop for the window, so the change is complete on return and the window can notice it only
// in the wait that follows.
void runAgent(const QString &folder, const QString &action, const QString &staff = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DQ_FRONT_FOLDER", folder);
    env.insert("DQ_FRONT_ACTION", action);
    env.insert("DQ_FRONT_STAFF", staff);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(),
            {"--gtest_filter=DQFrontAgent.DISABLED_Run", "--gtest_also_run_disabled_tests", "--gtest_brief=1"});
    ASSERT_TRUE(p.waitForFinished(60000));
    // gtest exits with a nonzero code when an assertion in the agent failed; its output is then
    // shown here.
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
}

TEST_F(DQFrontWindowTest, RowsOfAnotherPcAreFollowedWhileTheClockRuns)
{
    store("2024.01.01", QStringLiteral("첫째"));
    store("2024.01.02", QStringLiteral("둘째"));
    store("2024.01.03", QStringLiteral("셋째"));
    show(50);
    ASSERT_EQ(currentStaff(), QStringLiteral("셋째"));

    // A row deleted there does not move the cursor.
    runAgent(folder.path(), "delete");
    // Long enough for several refreshes at the interval of 50, so a cursor moved by the deletion
    // would show.
    QTest::qWait(300);
    EXPECT_EQ(currentStaff(), QStringLiteral("셋째"));

    // A row appended there comes into view within a timer period.
    runAgent(folder.path(), "append", QStringLiteral("다른PC"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return currentStaff() == QStringLiteral("다른PC"); }, 10000));
    EXPECT_EQ(window->model()->recNoAt(window->DBGrid1->currentIndex().row()), window->table().recNo());

    // With the clock stopped nothing is followed until it runs again.
    window->SpeedButtonClock->click();
    // The cursor is put on an older row. If the stopped clock still followed the other PC, the
    // append below would move it; once the clock runs again, the new row is taken up although the
    // cursor was not at the end.
    ASSERT_TRUE(window->GotoRecord(2));
    runAgent(folder.path(), "append", QStringLiteral("또다른"));
    QTest::qWait(300);
    EXPECT_EQ(window->table().recNo(), 2u) << "a stopped clock follows nothing";
    window->SpeedButtonClock->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return currentStaff() == QStringLiteral("또다른"); }, 10000));
}


// The presets are a help for the eye. A user who types only a subject must get a row with
// consultant and mobile number empty, and no rest of the "01 -" preset in the derived DQFRONT65
// either.
TEST_F(DQFrontWindowTest, ThePresetConsultantAndMobileAreShownButNotStored)
{
    show();
    key(Qt::Key_F2);
    EXPECT_EQ(shown("DQFRONT03"), "_");
    EXPECT_EQ(shown("DQFRONT12"), "01 -");
    QTest::mouseClick(window->edit("DQFRONT06"), Qt::LeftButton);
    // Typed as key events and not through SetText, so that the box really has the caret and
    // unsaved typing when F12 arrives.
    QTest::keyClicks(window->edit("DQFRONT06"), "ASK");
    key(Qt::Key_F12); // the caret still in the subject
    EXPECT_EQ(window->PanelEntry->title(), QStringLiteral("자료조회")) << messages.messages.join("|").toStdString();
    Dataset t;
    dqtest::openPlain(t, folder.path(), "DQFRONT.DBF");
    ASSERT_TRUE(t.first() && !t.eof());
    EXPECT_EQ(t.field("DQFRONT06").trimmed(), "ASK");
    EXPECT_EQ(t.field("DQFRONT03").trimmed(), "");
    EXPECT_EQ(t.field("DQFRONT12").trimmed(), "");
    EXPECT_FALSE(t.field("DQFRONT65").contains(",01")) << t.field("DQFRONT65").toStdString();
    // In view mode every box is grey, the subject left last with F12 too.
    window->DBGrid1->setFocus();
    QApplication::processEvents();
    // The first box serves as the sample for grey; the check against white keeps the comparison
    // below from passing when every box is still in its entry colour.
    const QColor grey = window->edit("DQFRONT01")->palette().color(QPalette::Base);
    EXPECT_NE(grey, QColor(Qt::white));
    for (const char *c : {"DQFRONT03", "DQFRONT04", "DQFRONT06", "DQFRONT09"})
        EXPECT_EQ(window->edit(c)->palette().color(QPalette::Base), grey) << c;
}


// The consultation ticket's raw port is typed into the settings window (F12 with the caret in
// its box) and the ticket print takes it from there; an emptied box keeps the default.
TEST_F(DQFrontWindowTest, TheTicketPortIsTypedIntoTheSettingsWindow)
{
    EXPECT_EQ(TDQPrt3L::portSetting(), "LPT1");
    // The order counts: COM3 is stored first, so the second case shows that emptying the box leads
    // from a stored port back to LPT1, not merely that nothing was ever stored.
    for (const auto &[typed, used] : {std::pair<QString, QString>{"COM3", "COM3"}, {"", "LPT1"}}) {
        TFormDQFrontSet settings;
        settings.show();
        EXPECT_EQ(settings.xEditRawPort->text(), TDQPrt3L::portSetting());
        settings.xEditRawPort->setFocus();
        settings.xEditRawPort->selectAll();
        // The box opens with the port in use, so it is cleared before typing. For the empty case
        // keyClicks sends nothing and the box is left empty when F12 accepts the window.
        QTest::keyClick(settings.xEditRawPort, Qt::Key_Delete);
        QTest::keyClicks(settings.xEditRawPort, typed);
        QTest::keyClick(settings.xEditRawPort, Qt::Key_F12);
        EXPECT_EQ(settings.result(), QDialog::Accepted);
        EXPECT_EQ(TDQPrt3L::portSetting(), used);
    }
}

} // namespace
