// The ledgers' grid and table agree on the current row, and the ledgers show when the user
// comes back what changed meanwhile: the transaction ledger's F2 ... F12 then F4 and F3 act
// on the line just added (person and company), after a delete of the first, a middle or the
// last line all of them stand on the next line, and the personal and company ledgers and the
// transaction ledger read again on return the rows another window or PC changed or added. So
// do the side lists (employees, anniversaries, consultations), their counters with them.
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"
#include "customers/companies/uDQCorpMember.h"
#include "customers/consultations/DQFrontRules.h"
#include "customers/consultations/uDQFront.h"
#include "customers/ledgers/uCorpRep.h"
#include "customers/ledgers/uPriRep.h"
#include "customers/transactions/DQLstLogic.h"
#include "customers/siderecords/uDQDays.h"
#include "customers/transactions/uDQLstMain.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "uLibDQ.h"
#include "uOpenerTable.h"
#include "uTableSchema.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using dq::xbase::Dataset;

// The record the grid highlights.
uint32_t highlighted(QTableView *grid)
{
    const QModelIndex i = grid->currentIndex();
    return i.isValid() ? i.data(Qt::UserRole).toUInt() : 0;
}

void key(QWidget *window, Qt::Key k)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(target, k);
    QApplication::processEvents();
}

// Another window takes the focus and the window is then activated again by the user.
void leaveAndComeBack(QWidget *window, const std::function<void()> &meanwhile)
{
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    meanwhile();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QApplication::processEvents();
}

class TransactionLedgerRows : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override { dqtest::createTables(folder.path(), {"DQLST.DBF"}); }
    void addLine(const QString &date, const QString &content, qint64 amount) { addLineOf(kCode, date, content, amount); }
    void addLineOf(const QString &code, const QString &date, const QString &content, qint64 amount)
    {
        Dataset t;
        ASSERT_TRUE(DQLstLogic::open(folder.path(), t, code, kind()));
        DQLstLogic::Line l;
        l.date = date;
        l.content = content;
        l.amount = amount;
        QString error;
        ASSERT_TRUE(DQLstLogic::saveLine(t, true, code, kind(), l, &error)) << error.toStdString();
    }
    QString kind() const { return QString::fromLatin1(GetParam()); }
    // "content:remarks" of the customer's live lines in record order.
    QStringList stored()
    {
        Dataset t;
        t.setFolder(folder.path());
        t.setTableName("DQLST.DBF");
        QStringList out;
        if (!t.open())
            return out;
        for (bool more = t.first(); more && !t.eof(); more = t.next())
            out << t.field("DQLST03").trimmed() + ":" + t.field("DQLST09").trimmed();
        return out;
    }

    const QString kCode = "        15";
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
};

TEST_P(TransactionLedgerRows, TheLineJustAddedIsTheOneF4AndF3ActOn)
{
    for (int i = 1; i <= 40; ++i)
        addLine(QString("2026.01.%1").arg(1 + i % 28, 2, 10, QChar('0')), QString("상품%1").arg(i), 1000 * i);
    TFormDQLstMain w;
    w.CustomerCode = kCode;
    w.CustomerName = "홍 길동";
    w.CustomerKind = kind();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.table().go(1);
    w.grid()->syncToTable();

    key(&w, Qt::Key_F2);
    ASSERT_EQ(w.mode(), TFormDQLstMain::Mode::New);
    w.xEditLST02->SetText("2026.12.16");
    w.xEditLST03->setFocus();
    w.xEditLST03->SetText("테스트");
    w.xEditLST04->setFocus();
    QTest::keyClicks(w.xEditLST04, "7000");
    key(&w, Qt::Key_F12); // the caret still in the amount box
    ASSERT_EQ(w.mode(), TFormDQLstMain::Mode::View) << messages.messages.join("|").toStdString();
    const uint32_t added = 41;
    EXPECT_EQ(w.table().recNo(), added);
    EXPECT_EQ(highlighted(w.DBGrid1), added);
    EXPECT_EQ(w.xEditLST03->GetText().trimmed(), "테스트");

    messages.answers.push_back(false);
    key(&w, Qt::Key_F4);
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions[0].startsWith("2026.12.16 테스트")) << messages.questions[0].toStdString();

    key(&w, Qt::Key_F3);
    ASSERT_EQ(w.mode(), TFormDQLstMain::Mode::Edit);
    w.xEditLST09->setFocus();
    QTest::keyClicks(w.xEditLST09, "EDITED");
    key(&w, Qt::Key_F12);
    ASSERT_EQ(w.mode(), TFormDQLstMain::Mode::View) << messages.messages.join("|").toStdString();
    const QStringList rows = stored();
    ASSERT_EQ(rows.size(), 41);
    EXPECT_EQ(rows[0], "상품1:");
    EXPECT_EQ(rows[40], "테스트:EDITED");

    // The line is deleted with F4 and yes: the grid and the panel go on together to a line
    // that is stored, and F3 then edits that line.
    messages.answers.push_back(true);
    key(&w, Qt::Key_F4);
    EXPECT_NE(w.table().recNo(), added);
    EXPECT_FALSE(w.table().isDeleted());
    EXPECT_EQ(highlighted(w.DBGrid1), w.table().recNo());
    EXPECT_EQ(w.xEditLST03->GetText().trimmed(), w.table().field("DQLST03").trimmed());
    w.close();
}

// After F4 and yes on the first, a middle or the last line, the grid, the panel, F3 and a
// second F4 agree on one stored line: the next one (the one before when the last went). Other
// customers' lines around the customer's put its lines amid the index.
TEST_P(TransactionLedgerRows, AfterADeleteTheGridThePanelF3AndF4AgreeOnTheNextLine)
{
    struct Case {
        const char *name;
        int ups;       // Up presses from the last line to the line deleted
        int deleted;   // its index in lines
        int next;      // the line shown afterwards
    };
    const Case cases[] = {{"first", 2, 0, 1}, {"middle", 1, 1, 2}, {"last", 0, 2, 1}};
    const std::pair<const char *, const char *> lines[] = {
        {"2026.11.01", "앞줄"}, {"2026.12.01", "상품"}, {"2026.12.16", "테스트"}};
    const QString before = "         1", after = "       999";
    for (int n = 0; n < 3; ++n) {
        addLineOf(before, QString("2026.11.%1").arg(n + 1, 2, 10, QChar('0')), QString("앞고객%1").arg(n), 100);
        addLineOf(after, QString("2026.10.%1").arg(n + 1, 2, 10, QChar('0')), QString("뒤고객%1").arg(n), 100);
    }
    int customer = 136;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QString::number(customer++).rightJustified(10, ' ');
        for (const auto &[date, content] : lines)
            addLineOf(code, date, content, 1000);
        messages.questions.clear();
        messages.messages.clear();
        TFormDQLstMain w;
        w.CustomerCode = code;
        w.CustomerKind = kind();
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        for (int i = 0; i < c.ups; ++i)
            key(&w, Qt::Key_Up);
        ASSERT_EQ(w.xEditLST03->GetText().trimmed(), lines[c.deleted].second);
        messages.answers.push_back(true);
        key(&w, Qt::Key_F4);
        ASSERT_EQ(messages.questions.size(), 1);
        EXPECT_TRUE(messages.questions[0].startsWith(QString("%1 %2").arg(lines[c.deleted].first, lines[c.deleted].second)))
            << messages.questions[0].toStdString();

        const QString next = lines[c.next].second;
        const uint32_t rec = w.table().recNo();
        EXPECT_EQ(w.table().field("DQLST03").trimmed(), next);
        EXPECT_FALSE(w.table().isDeleted());
        EXPECT_EQ(highlighted(w.DBGrid1), rec) << "the grid";
        EXPECT_EQ(w.xEditLST03->GetText().trimmed(), next) << "the panel";
        EXPECT_EQ(w.LabelCount->text(), "2 건");

        key(&w, Qt::Key_F3);
        ASSERT_EQ(w.mode(), TFormDQLstMain::Mode::Edit);
        EXPECT_EQ(w.xEditLST03->GetText().trimmed(), next) << "F3";
        EXPECT_EQ(w.table().recNo(), rec);
        key(&w, Qt::Key_Escape);
        ASSERT_EQ(w.mode(), TFormDQLstMain::Mode::View);

        messages.answers.push_back(false);
        key(&w, Qt::Key_F4);
        ASSERT_EQ(messages.questions.size(), 2);
        const QString nextDate = lines[c.next].first;
        EXPECT_TRUE(messages.questions[1].startsWith(nextDate + " " + next)) << messages.questions[1].toStdString();
        EXPECT_EQ(highlighted(w.DBGrid1), rec);
        w.close();

        QStringList live;
        for (const QString &line : stored())
            if (!line.contains("고객"))
                live << line;
        QStringList expected;
        for (int i = 0; i < 3; ++i)
            if (i != c.deleted)
                expected << QString(lines[i].second) + ":";
        EXPECT_EQ(live.mid(live.size() - 2), expected);
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
    }
}

TEST_P(TransactionLedgerRows, AnotherPcsLineShowsWhenTheUserComesBack)
{
    addLine("2026.03.01", "첫줄", 1000);
    TFormDQLstMain w;
    w.CustomerCode = kCode;
    w.CustomerKind = kind();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.LabelCount->text(), "1 건");
    leaveAndComeBack(&w, [&] { addLine("2026.03.02", "둘째줄", 2000); });
    EXPECT_EQ(w.LabelCount->text(), "2 건");
    EXPECT_EQ(w.DBGrid1->model()->rowCount(), 2);
    w.close();
}

INSTANTIATE_TEST_SUITE_P(PersonAndCompany, TransactionLedgerRows, ::testing::Values("M", "C"));

// The personal and company ledgers: a row changed by a window the ledger opened (or by
// another PC) is read again when the user comes back; a row added shows too.
template <class Ledger> struct LedgerKind;
template <> struct LedgerKind<TFormPriRep> {
    static QStringList tables() { return {"DQM.DBF", "DQEVENT.DBF", "DQSYNC.DBF"}; }
    static bool open(const QString &folder, Dataset &t) { return OpenTableDQM(folder, t, false, false); }
};
template <> struct LedgerKind<TFormCorpRep> {
    static QStringList tables() { return {"DQC.DBF", "DQEVENT.DBF"}; }
    static bool open(const QString &folder, Dataset &t) { return OpenTableDQC(folder, t, false, false); }
};

template <class Ledger> class LedgerComeBack : public ::testing::Test {
protected:
    void SetUp() override
    {
        dqtest::createTables(folder.path(), LedgerKind<Ledger>::tables());
        Dataset t;
        ASSERT_TRUE(LedgerKind<Ledger>::open(folder.path(), t));
        dqtest::appendRow(t, {{"DQM05", "         1"}, {"DQM01", "라마상사"}, {"DQM39", "0"}});
    }
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
};
using LedgerKinds = ::testing::Types<TFormPriRep, TFormCorpRep>;
TYPED_TEST_SUITE(LedgerComeBack, LedgerKinds);

TYPED_TEST(LedgerComeBack, ARowChangedElsewhereIsReadAgainOnReturn)
{
    TypeParam ledger;
    ledger.show();
    ledger.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ledger));
    ASSERT_TRUE(ledger.table().isOpen());
    QAbstractItemModel *grid = ledger.DBGrid1->model();
    EXPECT_EQ(grid->index(0, 1).data().toString(), "제외");
    leaveAndComeBack(&ledger, [&] {
        // What the record window opened with F7 stores: the mailing choice ticked, and a
        // second company added meanwhile.
        Dataset t;
        ASSERT_TRUE(LedgerKind<TypeParam>::open(this->folder.path(), t));
        ASSERT_TRUE(t.go(1));
        ASSERT_TRUE(t.lockRecord());
        ASSERT_TRUE(t.setField("DQM39", "1"));
        ASSERT_TRUE(t.unlockRecord());
        ASSERT_TRUE(t.commit());
        dqtest::appendRow(t, {{"DQM05", "         2"}, {"DQM01", "바사상사"}, {"DQM39", "2"}});
    });
    ASSERT_EQ(ledger.table().recNo(), 1u);
    EXPECT_EQ(ledger.table().field("DQM39").trimmed(), "1") << "the row the prints read";
    EXPECT_EQ(ledger.model()->rowCount(), 2);
    const int row = ledger.DBGrid1->currentIndex().row();
    ASSERT_GE(row, 0);
    EXPECT_EQ(highlighted(ledger.DBGrid1), 1u);
    EXPECT_NE(grid->index(row, 1).data().toString(), "제외");
    ledger.close();
}

// The personal and company ledgers: F4 and yes on the first, a middle or the last customer;
// the grid and the table then stand on one stored customer, the next one (the one before when
// the last went), which a second F4 would delete, and the counter counts the rest.
template <class Ledger> class LedgerDelete : public ::testing::Test {
protected:
    void SetUp() override
    {
        QStringList tables;
        for (const dq::TableSchema &t : dq::allTableSchemas())
            if (t.period == dq::PeriodKind::None && !t.fileName.contains('<') && !t.fileName.startsWith("ZIP"))
                tables << t.fileName;
        dqtest::createTables(folder.path(), tables);
    }
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
};
TYPED_TEST_SUITE(LedgerDelete, LedgerKinds);

TYPED_TEST(LedgerDelete, AfterADeleteTheGridAndTheTableStandOnTheNextCustomer)
{
    struct Case {
        const char *name;
        int ups, deleted, next;
    };
    const Case cases[] = {{"first", 2, 0, 1}, {"middle", 1, 1, 2}, {"last", 0, 2, 1}};
    int code = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString n = QString::number(&c - cases);
        const QStringList names = {n + "가상사", n + "나상사", n + "다상사"};
        {
            // Three customers of this case after those of the cases before, in number and name order.
            Dataset t;
            ASSERT_TRUE(LedgerKind<TypeParam>::open(this->folder.path(), t));
            for (const QString &name : names)
                dqtest::appendRow(t, {{"DQM05", QString::number(code++).rightJustified(10, ' ')}, {"DQM01", name}, {"DQM39", "0"}});
        }
        TypeParam ledger;
        ledger.show();
        ledger.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ledger));
        ASSERT_TRUE(ledger.table().isOpen());
        for (int i = 0; i < c.ups; ++i)
            key(&ledger, Qt::Key_Up);
        ASSERT_EQ(ledger.table().field("DQM01").trimmed(), names[c.deleted]);
        ASSERT_EQ(highlighted(ledger.DBGrid1), ledger.table().recNo());
        this->messages.answers.push_back(true);
        key(&ledger, Qt::Key_F4);
        ASSERT_EQ(this->messages.questions.size(), 1);
        this->messages.questions.clear();
        EXPECT_FALSE(ledger.table().isDeleted());
        EXPECT_EQ(ledger.table().field("DQM01").trimmed(), names[c.next]);
        EXPECT_EQ(highlighted(ledger.DBGrid1), ledger.table().recNo()) << "the grid";
        const int left = 2 * (&c - cases) + 2; // this case's two and one left by each case before
        EXPECT_EQ(ledger.StaticTextRec->text().section(" / ", 1).toStdString(), std::to_string(left))
            << ledger.StaticTextRec->text().toStdString();
        EXPECT_TRUE(this->messages.messages.isEmpty()) << this->messages.messages.join("|").toStdString();
        ledger.close();
    }
}

// The list windows of a customer's side rows on two PCs: the employees (" 사원정보관리"), the
// anniversaries (" 기념일관리") and the consultations ("상담관리"). Another process on the same
// folder adds a row and deletes one while the user is in another window; when the user comes
// back the list shows the stored rows, and the window's counter always tells the rows shown,
// also after the window's own F4.
const QString kComeBackCompany = "         7";
const QString kComeBackPerson = "M        42";

// Runs work in a process of its own (another PC on the same folder); true when it succeeded.
bool comeBackElsewhere(const std::function<bool()> &work)
{
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool comeBackAppend(Dataset &t, const QHash<QString, QString> &values)
{
    if (!t.appendBlank())
        return false;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!t.setField(it.key(), it.value()))
            return false;
    return t.unlockRecord() && t.commit();
}

// Deletes the first live row whose column holds value.
bool comeBackDelete(Dataset &t, const QString &column, const QString &value)
{
    for (bool more = t.first(); more && !t.eof(); more = t.next())
        if (t.field(column).trimmed() == value)
            return t.lockRecord() && t.deleteRecord() && t.unlockRecord() && t.commit();
    return false;
}

// The rows the grid shows, read to the end (the list drops the rows deleted ones leave over).
int comeBackGridRows(QTableView *grid)
{
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            grid->model()->index(r, 0).data(Qt::UserRole);
        QApplication::processEvents();
    }
    int n = 0;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        n += grid->model()->index(r, 0).data(Qt::UserRole).toUInt() != 0;
    return n;
}

// One list window: its tables, how it opens, how another PC adds and deletes its rows (by a
// text column), and the number its counter tells.
struct ComeBackList {
    const char *name;
    QStringList tables;
    std::function<QWidget *()> open;
    std::function<bool(const QString &folder, const QString &text)> add;
    std::function<bool(const QString &folder, const QString &text)> remove;
    std::function<QString(QLabel *)> counted; // the count in the counter's text
    const char *grid;
    const char *counter;
};

QString comeBackAfterColon(QLabel *l) { return l->text().section(':', 1).trimmed(); }

const std::vector<ComeBackList> &comeBackLists()
{
    static const std::vector<ComeBackList> lists = {
        {"employees", {"DQM.DBF", "DQCMEM.DBF"},
         [] {
             auto *w = new TFormDQCorpMember;
             w->CompanyCode = kComeBackCompany;
             w->CompanyName = QStringLiteral("칠칠상사");
             return w;
         },
         [](const QString &folder, const QString &text) {
             Dataset t;
             return OpenTableDQCMEM(folder, t, true, false)
                    && comeBackAppend(t, {{"DQCMEM06", kComeBackCompany}, {"DQCMEM04", text}, {"DQCMEM05", "안함"}});
         },
         [](const QString &folder, const QString &text) {
             Dataset t;
             return OpenTableDQCMEM(folder, t, true, false) && comeBackDelete(t, "DQCMEM04", text);
         },
         [](QLabel *l) { return l->text().section(' ', 0, 0); }, "DBGrid", "StaticTextCount"},
        {"anniversaries", {"DQM.DBF", "DQMS.DBF"},
         [] {
             auto *w = new TFormDQDays;
             w->CustomerKey = kComeBackPerson;
             w->CustomerName = QStringLiteral("박영희");
             return w;
         },
         [](const QString &folder, const QString &text) {
             Dataset t;
             return OpenTableDQMS(folder, t, true, false)
                    && comeBackAppend(t, {{"DQMS01", kComeBackPerson}, {"DQMS02", "2020.05.05"}, {"DQMS03", "양"}, {"DQMS04", text}});
         },
         [](const QString &folder, const QString &text) {
             Dataset t;
             return OpenTableDQMS(folder, t, true, false) && comeBackDelete(t, "DQMS04", text);
         },
         comeBackAfterColon, "DBGrid1", "LabelCount"},
        {"consultations", {"DQFRONT.DBF", "DQWITH.DBF"},
         [] {
             auto *w = new TFormDQFront;
             w->RefreshInterval = 3600 * 1000; // only the return reads the rows again
             return w;
         },
         [](const QString &folder, const QString &text) {
             Dataset t;
             dqfront::Entry e;
             e.values["DQFRONT01"] = "2026.12.16";
             e.values["DQFRONT02"] = "10:00";
             e.values["DQFRONT03"] = text;
             return OpenTableDQFRONT(folder, t, false, false) && dqfront::save(t, e, true);
         },
         [](const QString &folder, const QString &text) {
             Dataset t;
             return OpenTableDQFRONT(folder, t, false, false) && comeBackDelete(t, "DQFRONT03", text);
         },
         [](QLabel *l) { return l->text().section(" / ", 1).trimmed(); }, "DBGrid1", "StaticTextRec"},
    };
    return lists;
}

class ListComeBack : public ::testing::TestWithParam<size_t> {
protected:
    const ComeBackList &list() const { return comeBackLists()[GetParam()]; }
    dqtest::TempProgramFolder folder;
    dqtest::MessageRecorder messages;
};

TEST_P(ListComeBack, AnotherPcsRowsShowOnReturnAndTheCounterTellsTheRowsShown)
{
    const ComeBackList &l = list();
    dqtest::createTables(folder.path(), l.tables);
    ASSERT_TRUE(l.add(folder.path(), "ONE"));
    std::unique_ptr<QWidget> w(l.open());
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    auto *grid = w->findChild<QTableView *>(l.grid);
    auto *counter = w->findChild<QLabel *>(l.counter);
    ASSERT_TRUE(grid && counter);
    struct Step {
        const char *what;
        std::function<void()> act;
        int rows;
    };
    const Step steps[] = {
        {"opened", [] {}, 1},
        {"another PC added two",
         [&] {
             leaveAndComeBack(w.get(), [&] {
                 ASSERT_TRUE(comeBackElsewhere([&] { return l.add(folder.path(), "TWO") && l.add(folder.path(), "THREE"); }));
             });
         },
         3},
        {"another PC deleted one",
         [&] {
             leaveAndComeBack(w.get(), [&] { ASSERT_TRUE(comeBackElsewhere([&] { return l.remove(folder.path(), "ONE"); })); });
         },
         2},
        {"F4 and yes here, twice",
         [&] {
             for (int i = 0; i < 2; ++i) {
                 messages.answers.push_back(true);
                 QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), Qt::Key_F4);
                 QApplication::processEvents();
             }
         },
         0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(comeBackGridRows(grid), s.rows);
        EXPECT_EQ(l.counted(counter), QString::number(s.rows)) << counter->text().toStdString();
    }
    EXPECT_EQ(messages.questions.size(), 2);
    w->close();
}

INSTANTIATE_TEST_SUITE_P(SideLists, ListComeBack, ::testing::Range(size_t(0), comeBackLists().size()),
                         [](const ::testing::TestParamInfo<size_t> &i) { return std::string(comeBackLists()[i.param].name); });

} // namespace
