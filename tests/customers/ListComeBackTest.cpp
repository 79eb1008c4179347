// The list windows of a customer's side rows on two PCs: the employees (" 사원정보관리"), the
// anniversaries (" 기념일관리") and the consultations ("상담관리"). Another process on the same
// folder adds a row and deletes one while the user is in another window; when the user comes
// back the list shows the stored rows, and the window's counter always tells the rows shown,
// also after the window's own F4.
#include "CustomerTables.h"
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "customers/companies/uDQCorpMember.h"
#include "customers/consultations/DQFrontRules.h"
#include "customers/consultations/uDQFront.h"
#include "customers/siderecords/uDQDays.h"

#include "Dataset.h"
#include "uLibDQ.h"
#include "uOpenerTable.h"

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

// Another window takes the keyboard, meanwhile runs, and the user comes back.
void comeBackAfter(QWidget *window, const std::function<void()> &meanwhile)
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
             comeBackAfter(w.get(), [&] {
                 ASSERT_TRUE(comeBackElsewhere([&] { return l.add(folder.path(), "TWO") && l.add(folder.path(), "THREE"); }));
             });
         },
         3},
        {"another PC deleted one",
         [&] {
             comeBackAfter(w.get(), [&] { ASSERT_TRUE(comeBackElsewhere([&] { return l.remove(folder.path(), "ONE"); })); });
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
