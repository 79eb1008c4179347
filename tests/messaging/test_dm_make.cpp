// The anniversary list: the yearly recalculation over DQMS.DBF (dates, age and the customer
// copy of persons; companies keep theirs), the range and search filters, labels then the
// group SMS, the search, order and range dialogs, and the printed list against golden files.
#include "../customers/CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "DMMakeLogic.h"
#include "DMYearlyDates.h"
#include "Dataset.h"
#include "IniFile.h"
#include "PrtPageSetupLogic.h"
#include "uDMMake.h"
#include "uDMMakePSet.h"
#include "uDMSeek.h"
#include "uDMSort.h"
#include "uDQDM.h"
#include "customers/siderecords/uDQFam.h"
#include "xEdit.h"
#include "uDQPrt04.h"
#include "uDQPrt05.h"
#include "uDQScope94.h"
#include "uLibDQ.h"
#include "xModule.h"
#include "xPrtOn.h"
#include "xSMS.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using dq::xbase::Dataset;

namespace {

// One row of DQMS.DBF as plain text. In once, "N" marks a one-time date and "Y" one that returns
// every year; solar is the stored date of this year's occurrence, and mark is the selection mark
// of the list.
struct Anniversary {
    const char *code, *kind, *date, *calendar, *once, *desc, *note, *name, *mobile, *solar, *mark;
};

// Gives each test a fresh folder with two customers, number 1 as record 1 and number 17 as record
// 2. Anniversaries are added by the tests themselves, so one that skips addAnniversaries starts
// with an empty list.
class DMMakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), {"DQM.DBF", "DQMS.DBF"});
        Dataset dqm;
        ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
        // Customer numbers are stored right-justified in ten characters, the same form
        // addAnniversaries gives DQMS00; without the blanks the two tables would not match.
        dqtest::appendRow(dqm, {{"DQM05", "         1"}, {"DQM01", "홍길동"}, {"DQM03", "남"}, {"DQM12", "010-1111-2222"},
                                {"DQM04", "VIP"}, {"DQM32", "서울 종로구"}, {"DQM33", "1-1"}, {"DQM39", "2"}, {"DQM49", "1"}});
        dqtest::appendRow(dqm, {{"DQM05", "        17"}, {"DQM01", "김영희"}, {"DQM12", "010-3333-4444"}, {"DQM39", "1"},
                                {"DQM22", "부산 중구"}, {"DQM23", "2-2"}, {"DQM49", "1"}});
        dqm.close();
    }

    // Appends in list order, so in an empty table the first row is record 1, and the tests address
    // rows by that number. DQMS01 is the kind letter followed by the ten-character code. The age "
    // 40" and lunar date "2026.01.01" are filler: a row that still has them was not recalculated.
    void addAnniversaries(const QList<Anniversary> &rows)
    {
        Dataset t;
        ASSERT_TRUE(OpenTableDQMS(folder.path(), t, false, false));
        for (const Anniversary &a : rows)
            dqtest::appendRow(t, {{"DQMS00", QString::fromUtf8(a.code).rightJustified(10)},
                                  {"DQMS01", QString::fromUtf8(a.kind) + QString::fromUtf8(a.code).rightJustified(10)},
                                  {"DQMS02", a.date}, {"DQMS03", QString::fromUtf8(a.calendar)}, {"DQMS05", a.once},
                                  {"DQMS04", QString::fromUtf8(a.desc)}, {"DQMS08", QString::fromUtf8(a.note)},
                                  {"DQMS06", QString::fromUtf8(a.name)}, {"DQDM11", a.mobile}, {"DQDM05", a.solar},
                                  {"DQDM99", a.mark}, {"DQDM39", "2"}, {"DQDM32", "서울"}, {"DQDM33", "1번지"},
                                  {"DQDM22", "직장주소"}, {"DQDM23", "3층"}, {"DQDM04", " 40"}, {"DQDM02", "남"},
                                  {"DQDM06", "2026.01.01"}, {"DQDM12", "VIP"}});
    }

    // Four of the six rows can be listed: three in May 2026 (records 1, 2 and 4) and one in June
    // (record 3). Record 4 has no mobile number, so a group SMS to May reaches two people. The two
    // excluded rows have May dates and numbers as well, so only the rules on key and date keep
    // them out.
    QList<Anniversary> listRows() const
    {
        return {
            {"1", "M", "1970.05.05", "양", "Y", "생일", "케이크", "홍길동", "010-1111-2222", "2026.05.05", ""},
            {"17", "M", "1980.05.20", "양", "Y", "결혼기념일", "꽃", "김영희", "010-3333-4444", "2026.05.20", ""},
            {"1", "M", "1999.06.01", "양", "Y", "생일", "", "홍길동", "010-1111-2222", "2026.06.01", ""},
            {"9", "M", "1990.05.10", "양", "Y", "생일", "", "이순신", "", "2026.05.10", ""},
            // Left out of every list: no customer key, no real date.
            {"", " ", "1970.01.01", "양", "Y", "생일", "", "키없음", "010-9999-9999", "2026.05.06", ""},
            {"5", "M", "1900.00.00", "양", "Y", "생일", "", "날짜없음", "010-8888-8888", "2026.05.07", ""},
        };
    }

    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
};

TEST_F(DMMakeTest, YearlyRecalculationRefreshesPersonsAndLeavesCompaniesTheirCopy)
{
    addAnniversaries({
        {"1", "M", "1970.05.05", "양", "Y", "생일", "", "옛이름", "010-0000-0000", "", ""},
        {"1", "M", "1980.12.05", "음", "Y", "생일", "", "", "", "", ""},
        {"1", "M", "2020.03.01", "양", "N", "개업", "", "", "", "", ""},
        {"1", "M", "1996.02.29", "양", "Y", "생일", "", "", "", "", ""},
        {"1", "M", "1990.02.30", "음", "Y", "생일", "", "", "", "", ""},
        // A company numbered like a person: its copy stays its own.
        {"1", "C", "2001.07.07", "양", "Y", "창립일", "", "한빛상사", "010-7777-7777", "", ""},
        // A person no longer in DQM.DBF: the copy is emptied, labels and SMS skip it.
        {"44", "M", "1985.08.08", "양", "Y", "생일", "", "지운사람", "010-5555-5555", "", ""},
        // Rows that belong to no customer or have no real date are left as they are.
        {"", " ", "1970.01.01", "양", "Y", "생일", "", "키없음", "010-9999-9999", "2026.05.06", ""},
        {"", " ", "", "양", "Y", "", "", "", "", "", ""},
        {"5", "M", "1900.00.00", "양", "Y", "생일", "", "날짜없음", "010-8888-8888", "2026.05.07", ""},
    });
    Dataset dqms, dqm;
    ASSERT_TRUE(OpenTableDQMS(folder.path(), dqms, false, false));
    ASSERT_TRUE(OpenTableDQM(folder.path(), dqm, false, false));
    // The customer table is ordered by number for the lookups, while the anniversaries are walked
    // without an index order.
    ASSERT_TRUE(dqm.setOrder(QStringLiteral("DQM05")));
    dqms.setOrder(0);
    QString error;
    int calls = 0;
    // Ten rows less the three without a customer or a real date make 7. The company and the
    // deleted person count as well, and the progress callback runs once for each counted row.
    EXPECT_EQ(DMMakeLogic::recalculate(dqms, dqm, 2026, ReadDMRecord, [&](int, int) { ++calls; }, &error), 7)
        << error.toStdString();
    EXPECT_EQ(calls, 7);
    // These rows must still hold the filler age and lunar date from addAnniversaries; a changed
    // value would show that the recalculation wrote to them.
    const struct {
        uint32_t rec;
        const char *solar, *name;
    } untouched[] = {{8, "2026.05.06", "키없음"}, {9, "", ""}, {10, "2026.05.07", "날짜없음"}};
    for (const auto &u : untouched) {
        ASSERT_TRUE(dqms.go(u.rec));
        EXPECT_EQ(dqms.field("DQDM05").trimmed(), QString::fromLatin1(u.solar)) << u.rec;
        EXPECT_EQ(dqms.field("DQDM04"), " 40") << u.rec;
        EXPECT_EQ(dqms.field("DQDM06"), "2026.01.01") << u.rec;
        EXPECT_EQ(dqms.field("DQMS06").trimmed(), QString::fromUtf8(u.name)) << u.rec;
    }

    // Persons take name, mobile number and SMS flag from customer 1, so "옛이름" in record 1 is
    // replaced. The company's SMS flag stays empty because addAnniversaries never fills DQDM49.
    // The deleted person gets "0" in both choices, not a blank.
    struct Expect {
        uint32_t rec;
        const char *name, *mobile, *choice, *sms;
    } expects[] = {
        {1, "홍길동", "010-1111-2222", "2", "1"}, {2, "홍길동", "010-1111-2222", "2", "1"},
        {3, "홍길동", "010-1111-2222", "2", "1"}, {4, "홍길동", "010-1111-2222", "2", "1"},
        {5, "홍길동", "010-1111-2222", "2", "1"}, {6, "한빛상사", "010-7777-7777", "2", ""},
        {7, "", "", "0", "0"},
    };
    for (const Expect &e : expects) {
        ASSERT_TRUE(dqms.go(e.rec));
        const QString date = dqms.field("DQMS02");
        // The expected dates come from dmYearlyDates itself, so this loop proves only that the row
        // stores what the function returns; fixed dates are checked after it.
        const DMYearlyDates d = dmYearlyDates(date, dqms.field("DQMS03"), dqms.field("DQMS05") == "N", 2026);
        EXPECT_EQ(dqms.field("DQDM05"), d.solar) << e.rec;
        EXPECT_EQ(dqms.field("DQDM06"), d.lunar) << e.rec;
        EXPECT_EQ(dqms.field("DQDM04"), d.age) << e.rec;
        EXPECT_EQ(dqms.field("DQMS06").trimmed(), QString::fromUtf8(e.name)) << e.rec;
        EXPECT_EQ(dqms.field("DQDM11").trimmed(), QString::fromLatin1(e.mobile)) << e.rec;
        EXPECT_EQ(dqms.field("DQDM39").trimmed(), QString::fromLatin1(e.choice)) << e.rec;
        EXPECT_EQ(dqms.field("DQDM49").trimmed(), QString::fromLatin1(e.sms)) << e.rec;
        // Both fields are split out of DQMS01: "M         1" gives the code "         1" and the
        // kind "M".
        EXPECT_EQ(dqms.field("DQMS00"), dqms.field("DQMS01").mid(1, 10)) << e.rec;
        EXPECT_EQ(dqms.field("DQDM13"), dqms.field("DQMS01").left(1)) << e.rec;
    }
    // The concrete cases: solar every year, a twelfth-month lunar date in January, a one-time
    // date keeping its own, 29 February in a common year, the age in the Korean count.
    const char *const solar[] = {"2026.05.05", nullptr, "2020.03.01", "2026.02.28"};
    // The nullptr skips record 2, whose day in January depends on the lunar conversion and is
    // checked by its prefix below.
    for (uint32_t r = 1; r <= 4; ++r) {
        dqms.go(r);
        if (solar[r - 1])
            EXPECT_EQ(dqms.field("DQDM05"), QString::fromLatin1(solar[r - 1])) << r;
    }
    dqms.go(2);
    EXPECT_TRUE(dqms.field("DQDM05").startsWith("2026.01")) << dqms.field("DQDM05").toStdString();
    EXPECT_EQ(dqms.field("DQDM06"), "2025.12.05");
    EXPECT_EQ(dqms.field("DQDM04"), " 47");
    dqms.go(3);
    EXPECT_EQ(dqms.field("DQDM04"), "  7");
    dqms.go(5); // lunar 30th of a month that has 29 days in 2026 (or its own 30th)
    EXPECT_TRUE(dqms.field("DQDM05").startsWith("2026.")) << dqms.field("DQDM05").toStdString();
    dqms.go(6);
    EXPECT_EQ(dqms.field("DQDM05"), "2026.07.07");
    // Customer 1 has "서울 종로구" in DQM32, so plain "서울" shows that the company kept its own address
    // although its number is the same.
    EXPECT_EQ(dqms.field("DQDM32").trimmed(), "서울");
}

TEST_F(DMMakeTest, RangeFiltersAreBuiltWithBoundValues)
{
    // The texts hold the characters that can open or close a string in an xBase expression: both
    // quotes and the square brackets. The filter must stay valid with them and simply match no
    // row.
    DMMakeRange r{"2026.05.01", "2026.05.31", "생\"일'[", "V]IP"};
    const dq::xbase::Condition c = DMMakeLogic::rangeFilter(r);
    ASSERT_TRUE(c.isValid());
    addAnniversaries(listRows());
    Dataset t;
    ASSERT_TRUE(OpenTableDQMS(folder.path(), t, false, false));
    ASSERT_TRUE(t.setCondition(c));
    EXPECT_EQ(t.queryCount(), 0);
    // Pasted into an expression, this text would add an .or. .T. and match every row. A count of 0
    // shows that it is compared as plain text.
    ASSERT_TRUE(t.setCondition(DMMakeLogic::seekFilter(2, "\" .or. .T. .or. \"")));
    EXPECT_EQ(t.queryCount(), 0);
    // The defaults of a fresh installation and the range written back.
    const DMMakeRange d = DMMakeRange::load(QDate(2026, 2, 10));
    EXPECT_EQ(d.FromDate, "2026.02.01");
    // The range ends on day 31 in every month, February included. No real day of the month sorts
    // after "2026.02.31" as text, so the month's length need not be known.
    EXPECT_EQ(d.ToDate, "2026.02.31");
    EXPECT_EQ(d.Description, "") << "the file's default \"_\" is no description";
    EXPECT_EQ(d.Classification, "");
    // The round trip also shows that quotes and brackets survive being written and read back.
    ASSERT_TRUE(r.save());
    const DMMakeRange back = DMMakeRange::load();
    EXPECT_EQ(back.Description, r.Description);
    EXPECT_EQ(back.Classification, r.Classification);
}

TEST_F(DMMakeTest, ListWindowRangeSearchLabelsAndGroupSms)
{
    addAnniversaries(listRows());
    TFormDMMake w;
    int smsRecipients = -1;
    // Counts the recipients in place of sending. The list is built inside the hook, while the
    // table still has the filter the window set for the SMS; -1 would mean the hook never ran.
    w.SmsSend = [&](TxSMS &sms) {
        DatasetSmsRows rows(*sms.Table);
        smsRecipients = xSmsBuildRecipientList(sms, rows).block.RecipientCount;
        return true;
    };
    w.SmsShow = [] {};
    w.show();
    ASSERT_TRUE(w.table() && w.table()->isOpen());
    EXPECT_EQ(w.shownRows(), 4);
    EXPECT_EQ(w.TitleLine->text(), DMMakeLogic::kHint);

    // The range twice: the second replaces the first.
    w.ApplyRange({"2026.05.01", "2026.05.31", "생일", ""});
    // Records 1 and 4. Record 3 is a birthday too, but in June.
    EXPECT_EQ(w.shownRows(), 2);
    w.ApplyRange({"2026.05.01", "2026.05.31", "결혼기념일", ""});
    EXPECT_EQ(w.shownRows(), 1);
    EXPECT_EQ(w.TitleLine->text(), "2026.05.01~2026.05.31 / 결혼기념일");
    w.ApplyRange({"2026.05.01", "2026.05.31", "", ""});
    EXPECT_EQ(w.shownRows(), 3);
    // ApplyRange also saves the range, so the next load starts from it.
    EXPECT_EQ(DMMakeRange::load().ToDate, "2026.05.31");

    // Labels of the marked row (F9 there), then the group SMS still reaches the range only.
    w.table()->first();
    w.ToggleMark();
    EXPECT_EQ(w.MarkedCount, 1);
    int placed = -1;
    // Runs the label window without showing it: the printer is replaced by a PDF file in the test
    // folder, and printSelected returns the number of labels placed.
    w.RunLabels = [&](TFormDQDM &labels) {
        labels.choosePrinter = [&] {
            auto pr = std::make_unique<QPrinter>(QPrinter::HighResolution);
            pr->setOutputFormat(QPrinter::PdfFormat);
            pr->setOutputFileName(folder.file("labels.pdf"));
            return pr;
        };
        placed = labels.printSelected();
    };
    w.PrintLabels();
    EXPECT_EQ(placed, 1);
    // Printing works on the marked row alone, yet the list must come back to its three rows of the
    // range.
    EXPECT_EQ(w.shownRows(), 3);
    w.SendSmsAll(); // the marked row alone
    EXPECT_EQ(smsRecipients, 1);
    w.table()->first();
    w.ToggleMark(); // unmarked again
    EXPECT_EQ(w.MarkedCount, 0);
    w.PrintLabels();
    w.SendSmsAll(); // every row of the range with a mobile number (not the whole table)
    // Three rows lie in the range and record 4 has no mobile number. The whole table would have
    // given more, since record 3 in June has one.
    EXPECT_EQ(smsRecipients, 2);
    EXPECT_EQ(w.shownRows(), 3);

    // A search drops the range.
    w.RunSeekDialog = [](QWidget *, uint32_t &) { return false; };
    w.Search();
    EXPECT_EQ(w.shownRows(), 4);
    EXPECT_EQ(w.TitleLine->text(), DMMakeLogic::kHint);

    // The customer jump hands the code and kind.
    QString code, kind;
    w.OnOpenCustomer = [&](QObject *, const QString &, const QString &c, const QString &k, const QString &, const QString &) {
        code = c;
        kind = k;
        return true;
    };
    w.table()->go(2);
    w.OpenCustomer();
    EXPECT_EQ(code, "        17");

    // The yearly recalculation from the pop-up item, answered yes.
    messages.answers.push_back(true);
    w.Recalculate(true);
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions[0].contains("생년월일을 다시 계산합니다"));
    w.table()->go(2);
    // The window takes the year from today's date, so the expected year is computed too. The
    // anniversary is solar, so its month and day are the same in every year.
    EXPECT_EQ(w.table()->field("DQDM05"), QStringLiteral("%1.05.20").arg(QDate::currentDate().year()));
    w.grab().save(dqtest::buildOutputFolder() + "/dm_make.png");
    w.close();

    // Without the customer table the recalculation refuses, rather than empty every copy.
    TFormDMMake broken;
    // Only the opening of the customer table fails here: the window's own list still opens, as the
    // reads below show. Had the recalculation gone on, each person would have looked deleted and
    // lost the copied name.
    broken.OpenTable = [](const QString &, Dataset &, bool, bool) { return false; };
    broken.show();
    // Cleared so that the count below covers the refusal alone.
    messages.messages.clear();
    broken.Recalculate(false);
    EXPECT_EQ(messages.messages.size(), 1);
    broken.table()->go(2);
    EXPECT_EQ(broken.table()->field("DQMS06").trimmed(), QStringLiteral("김영희"));
    broken.close();
}

// A family birthday typed in the family window, with its calendar, is in the list's default
// range (this month), which F10 sets with an empty description: keys typed into the list
// before never reach the range dialog's boxes or DQDMMAKE.INI.
TEST_F(DMMakeTest, AFamilyBirthdayIsListedInTheDefaultRange)
{
    dqtest::createTables(folder.path(), {"DQFAM.DBF"});
    const QDate today = QDate::currentDate();
    // Typed as digits without dots, for example 19850510 in May. The 10th exists in every month,
    // so the birthday falls in this month's range on whatever day the test runs.
    const QString birthday = QStringLiteral("1985%1%2").arg(today.month(), 2, 10, QLatin1Char('0')).arg(10);
    {
        TFormDQFam family;
        family.CustomerKey = QStringLiteral("M         1");
        family.CustomerName = QStringLiteral("홍길동");
        family.show();
        family.activateWindow();
        // The keys below go to whichever widget has the focus, and there is one only while the
        // window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&family));
        family.xEditRelation[0]->setFocus();
        // Return moves the focus to the next box, so the focused widget is fetched anew each time
        // and the texts must stand in the order of the boxes: relation, name, birthday, calendar.
        for (const QString &text : {QStringLiteral("처"), QStringLiteral("김미영"), birthday, QStringLiteral("양")}) {
            QWidget *box = QApplication::focusWidget();
            dqtest::typeText(box, text);
            QTest::keyClick(box, Qt::Key_Return);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        ASSERT_EQ(family.result(), QDialog::Accepted) << messages.messages.join("|").toStdString();
    }

    TFormDMMake w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The family window created this row; the test adds no anniversaries of its own.
    EXPECT_EQ(w.shownRows(), 1);
    QTest::keyClicks(w.DBGrid1, "abc_");
    QString description = "<not shown>";
    // The timer is set before F10 is pressed because the dialog is modal: keyClick returns only
    // after it has closed, so the reply has to come from the dialog's own event loop. If the
    // dialog is not found, description keeps "<not shown>" and the check fails.
    QTimer::singleShot(0, &w, [&] {
        auto *range = qobject_cast<TFormDQScope94 *>(QApplication::activeModalWidget());
        if (!range)
            return;
        description = range->xEditDesc->text();
        QTest::keyClick(range, Qt::Key_F12);
    });
    QTest::keyClick(w.DBGrid1, Qt::Key_F10);
    EXPECT_EQ(description, "") << "the file's default \"_\" is an empty box";
    const QString month = today.toString("yyyy.MM");
    EXPECT_EQ(w.TitleLine->text(), month + ".01~" + month + ".31");
    ASSERT_EQ(w.shownRows(), 1);
    w.table()->first();
    // This text was never typed: the family window supplied it, while the calendar is the one
    // entered above.
    EXPECT_EQ(w.table()->field("DQMS04").trimmed(), QStringLiteral("생일기념"));
    EXPECT_EQ(w.table()->field("DQMS03"), QStringLiteral("양"));
    const dq::IniFile ini(xProgramLogPath("DQDMMAKE.INI"));
    EXPECT_EQ(ini.readString("DMMAKE", "DESC", "<none>"), "");
    EXPECT_EQ(ini.readString("DMMAKE", "FROMDATE", ""), month + ".01");
    w.close();
}

// Behind the label window (a modal dialog) the list keeps showing its rows.
TEST_F(DMMakeTest, TheListStaysFilledBehindTheLabelWindow)
{
    addAnniversaries(listRows());
    TFormDMMake w;
    w.show();
    ASSERT_EQ(w.shownRows(), 4);
    const QAbstractItemModel *grid = w.DBGrid1->model();
    // Finds the column by its heading, so the check does not depend on the order of the columns.
    auto names = [&] {
        QStringList shown;
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                if (grid->headerData(c, Qt::Horizontal).toString() == QStringLiteral("고객정보"))
                    shown << grid->index(r, c).data().toString();
        return shown;
    };
    const QStringList before = names();
    ASSERT_EQ(before.size(), 4) << "a name column";
    QStringList behind;
    int rowsBehind = -1;
    w.RunLabels = [&](TFormDQDM &) {
        // Lets pending events run while the label window would be open, so that a list emptied by
        // a delayed update shows up here.
        QApplication::processEvents();
        rowsBehind = grid->rowCount();
        behind = names();
    };
    w.BitBtnDM->click();
    EXPECT_EQ(rowsBehind, 4);
    EXPECT_EQ(behind, before);
    // Read once more, because the return from the labels could also disturb the list.
    EXPECT_EQ(names(), before);
    w.close();
}

TEST_F(DMMakeTest, SearchWindowFindsByNumberNameAndNote)
{
    addAnniversaries(listRows());
    // The numbers in rec are places in listRows. Customer 1 owns records 1 and 3, and the search
    // by number settles on record 1. Item 4 looks at this year's date: record 2 has 2026.05.20
    // there, while its original date is 1980.05.20.
    struct Case {
        int item;
        const char *text;
        uint32_t rec; // 0: not found
    } cases[] = {
        {1, "17", 2},       // typed without its leading blanks
        {1, "1", 1},        // "1" is not "17"
        {1, "99", 0},
        {2, "김영", 2},      // one row: chosen at once
        {3, "케이크", 1},    // the note
        {4, "2026.05.20", 2},
        {2, "\"", 0},
    };
    for (const Case &c : cases) {
        TFormDMSeek s;
        s.DataFolder = folder.path();
        s.show();
        s.setItem(c.item);
        s.EditSeek->setText(QString::fromUtf8(c.text));
        messages.messages.clear();
        s.Search();
        EXPECT_EQ(s.FoundRecNo, c.rec) << c.item << " " << c.text;
        // value(0) gives an empty text when no message came, so the check fails instead of reading
        // past the end of the list.
        if (c.rec == 0)
            EXPECT_EQ(messages.messages.value(0), "해당자료가 없습니다. 찾을 자료를 다시 입력하세요") << c.text;
        s.close();
    }
    // Several rows: the count is told and the user picks.
    TFormDMSeek s;
    s.DataFolder = folder.path();
    s.show();
    s.setItem(2);
    s.EditSeek->setText("홍길동");
    s.Search();
    // Records 1 and 3 both match, so nothing is chosen until Choose() takes the current row. The
    // test accepts either record, as the order of the rows found is not its subject.
    EXPECT_EQ(s.FoundRecNo, 0u);
    EXPECT_EQ(s.ResultLine->text(), "해당자료가 2개 존재합니다.");
    EXPECT_EQ(s.shownRows(), 2);
    s.Choose();
    EXPECT_TRUE(s.FoundRecNo == 1 || s.FoundRecNo == 3);
    EXPECT_EQ(xReadFound("DMMakeSeek"), 2);
}

TEST_F(DMMakeTest, SortAndRangeDialogs)
{
    addAnniversaries(listRows());
    Dataset t;
    ASSERT_TRUE(OpenTableDQMS(folder.path(), t, false, false));
    TFormDMSort sort;
    // The dialog works on the caller's table through this pointer, so the new order can be read
    // from t straight away.
    sort.Table = &t;
    sort.show();
    sort.choose(6);
    EXPECT_EQ(t.orderName(), "DQDM05");
    sort.choose(4);
    EXPECT_EQ(t.orderName(), "DQMS08");

    TFormDQScope94 scope;
    scope.FromDate = "2026.05.01";
    scope.ToDate = "2026.05.31";
    scope.Description = "_";
    scope.show();
    scope.xEditDesc->setText("  생일  ");
    scope.xEditBunru->setText(" VIP ");
    // Confirm trims the blanks around both texts before handing them back in the public fields.
    scope.Confirm();
    EXPECT_TRUE(scope.Confirmed);
    EXPECT_EQ(scope.Description, "생일");
    EXPECT_EQ(scope.Classification, "VIP");
    TFormDQScope94 cancelled;
    cancelled.FromDate = "2026.01.01";
    cancelled.show();
    cancelled.xEditFrom->setText("2027.01.01");
    // The edited date stays in the box: after a cancel, FromDate must still be the value it was
    // opened with.
    cancelled.reject();
    EXPECT_FALSE(cancelled.Confirmed);
    EXPECT_EQ(cancelled.FromDate, "2026.01.01");
}

// Adds printing to a text file and comparison with stored output. Templates are not there by
// default: a test has to ship() those it needs before it prints.
class DMMakePrintTest : public DMMakeTest {
protected:
    void ship(const QString &name)
    {
        QFile shipped(QStringLiteral(DQ_TEST_SOURCE_DIR "/../templates/") + name + ".TXT");
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << name.toStdString();
        folder.write("sys/" + name + ".TXT", shipped.readAll());
    }
    // Returns what the run printed, or nothing if no file was written; the old file is removed
    // first so that an earlier printout cannot pass for a new one. Today's date becomes a fixed
    // text, as the golden files would otherwise match on one day only.
    QByteArray printed(const std::function<void()> &run)
    {
        const QString out = folder.file("out/list.txt");
        QFile::remove(out);
        xSetPrtSetupAnswerer([&](PrtPageSetupLogic &l) { l.pressTextFile(out); });
        run();
        // The answerer refers to the local variable out, so it must be taken away before this
        // function returns.
        xSetPrtSetupAnswerer({});
        QFile f(out);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll().replace(xDateToText(QDate::currentDate()).toLatin1(), "YYYY.MM.DD");
    }
    void compareGolden(const QString &name, const QByteArray &text)
    {
        QFile golden(QStringLiteral(DQ_TEST_SOURCE_DIR "/messaging/golden/") + name + ".txt");
        // With the variable set, the golden file is rewritten first and then compared with itself,
        // so such a run passes and the new files have to be read by eye.
        if (qEnvironmentVariableIsSet("DQ_WRITE_GOLDEN")) {
            ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
            golden.write(text);
            golden.close();
        }
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(text, golden.readAll()) << name.toStdString();
    }
};

TEST_F(DMMakePrintTest, ListPrintedWithAndWithoutMarksMatchesGoldenFiles)
{
    ship("DQPRT#04");
    ship("DQPRT#05");
    addAnniversaries(listRows());
    TFormDMMake w;
    w.show();
    w.ApplyRange({"2026.05.01", "2026.05.31", "", ""});
    // The marked case stands last because its marks stay in the table and would change the output
    // of any case after it.
    struct Case {
        const char *form, *noLine, *golden;
        bool mark;
    } cases[] = {{"1", "N", "dm_list_04", false}, {"2", "N", "dm_list_05", false},
                 {"2", "Y", "dm_list_05_noline", false}, {"1", "N", "dm_list_04_marked", true}};
    for (const Case &c : cases) {
        if (c.mark && w.MarkedCount == 0) {
            w.table()->go(2);
            w.ToggleMark();
            EXPECT_EQ(w.MarkedCount, 1);
            // A row outside the range marked as well (by another list's hand): still printed.
            Dataset other;
            // Record 3 is the June row. It is written through a second Dataset, so it has to be
            // locked, unlocked and committed for the window's own table to see the change; w.Mark
            // makes it count as marked for this window.
            ASSERT_TRUE(OpenTableDQMS(folder.path(), other, false, false));
            ASSERT_TRUE(other.go(3) && other.lockRecord());
            ASSERT_TRUE(other.setField("DQDM99", w.Mark) && other.unlockRecord() && other.commit());
        }
        w.RunPrintSettings = [&](QWidget *, DMMakePrintSettings &s) {
            s.Form = c.form;
            s.NoLine = c.noLine;
            return true;
        };
        compareGolden(c.golden, printed([&] { w.PrintReport(); }));
        // A marked report reaches beyond the range, so the list must be back on its three May rows
        // afterwards.
        EXPECT_EQ(w.shownRows(), 3) << c.golden;
    }
    w.close();
}

TEST_F(DMMakePrintTest, SettingsWindowAndMissingTemplate)
{
    addAnniversaries(listRows());
    TFormDMMakePSet p;
    p.DefaultTitle = "기념일현황";
    p.show();
    EXPECT_EQ(p.xEditRepTitle->text(), "기념일현황");
    // The two-line choice is a default of the window, so the test switches to the other button to
    // see that Confirm saves a changed value.
    EXPECT_TRUE(p.RadioButtonM2->isChecked());
    p.RadioButtonM1->setChecked(true);
    p.Confirm();
    EXPECT_EQ(p.ReportName, "DQPRT#04");
    const dq::IniFile ini(xProgramLogPath("DMMakePSet.INI"));
    EXPECT_EQ(ini.readString("DMMakePSet", "RFORM", ""), "1");
    EXPECT_EQ(ini.readString("DMMakePSet", "RNOLINE", ""), "N");

    Dataset t;
    ASSERT_TRUE(OpenTableDQMS(folder.path(), t, false, false));
    // The Excel output leaves the sequence number out: ten columns in the two-line form,
    // seven in the one-line form; a row whose mailing choice is not "1" gives the home address.
    ASSERT_TRUE(t.first());
    TDQPrt04 four;
    four.Table = &t;
    // The first field is the sequence number, hence the size less one. The rows have mailing
    // choice "2", so the address is built from DQDM32 and DQDM33, "서울" and "1번지", and not from the
    // workplace fields.
    const TPrtFields f4 = four.rowFields(1);
    EXPECT_EQ(f4.size() - 1, 10);
    EXPECT_EQ(f4.last().Value, QStringLiteral("서울 1번지"));
    TDQPrt05 five;
    five.Table = &t;
    EXPECT_EQ(five.rowFields(1).size() - 1, 7);
    bool asked = false;
    // No template was shipped in this test, so Run has to fail with a message before it asks for
    // the page setup; asked shows whether it got that far.
    xSetPrtSetupAnswerer([&](PrtPageSetupLogic &) { asked = true; });
    TDQPrt05 r;
    r.Table = &t;
    EXPECT_FALSE(r.Run("x"));
    // Removed because the lambda refers to the local variable asked.
    xSetPrtSetupAnswerer({});
    EXPECT_FALSE(asked);
    EXPECT_FALSE(messages.messages.isEmpty());
}

} // namespace
