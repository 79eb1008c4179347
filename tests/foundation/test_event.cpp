// The audit log: rows written under their record lock (also against a second process), the
// export range filter, the recall of deleted customers and the viewer window.
#include "MessageRecorder.h"
#include "SchemaTables.h"
#include "TestSupport.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "IniFile.h"
#include "uDQEvent.h"
#include "uLibDQ.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

using dq::DQEventLogic;
using dq::xbase::Dataset;

namespace {

// Runs body in a forked copy of the test process and hands its return value over as the exit code.
// The child leaves by _exit, so it never returns into the test runner and never runs the fixture's
// clean-up, which would touch the folder the parent still uses. A body that throws ends with 99.
pid_t spawn(const std::function<int()> &body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    return pid;
}

// Collects one child. The result is 0 only if the body returned 0; -1 means waitpid did not
// deliver that process, and -2 that it was ended by a signal rather than by exiting.
int waitFor(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// Runs body(i) in n processes that all start at one signal, as PCs started together do.
// Returns each process's exit code.
std::vector<int> runTogether(int n, const std::function<int(int)> &body)
{
    // The pipe is the starting gate: each child blocks on reading it until the parent has forked
    // them all.
    int go[2];
    if (::pipe(go) != 0)
        return std::vector<int>(size_t(n), -3);
    std::vector<pid_t> children;
    for (int i = 0; i < n; ++i) {
        children.push_back(spawn([&, i] {
            ::close(go[1]);
            // The child has given up its own write end just before. Otherwise the read could not
            // report end of file when the parent closes the pipe without having written, and the
            // child would wait for ever instead of returning 90.
            char c = 0;
            if (::read(go[0], &c, 1) != 1)
                return 90;
            return body(i);
        }));
    }
    ::close(go[0]);
    // One byte per child, because each child takes exactly one: for six processes six bytes go in,
    // and nobody is left waiting.
    const QByteArray signal(n, 'g');
    const bool sent = ::write(go[1], signal.constData(), size_t(n)) == n;
    ::close(go[1]);
    std::vector<int> codes;
    // Collected in the order of starting, so codes[i] belongs to body(i). If the start signal
    // could not be written in full, the children are killed first, so that waiting for them cannot
    // hang.
    for (pid_t pid : children)
        codes.push_back(sent ? waitFor(pid) : (::kill(pid, SIGKILL), waitFor(pid)));
    return codes;
}

// Gives each test its own program folder with an empty audit table and a fixed clock. The clock
// belongs to DQEventLogic and not to the fixture, so it outlives a test unless TearDown takes it
// back.
class EventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = program_.path(); // no DQUSER.INI: the data folder is the program folder
        const auto st = dqtest::createSchemaTable(folder_, QStringLiteral("DQEVENT.DBF"));
        ASSERT_TRUE(st.isOk()) << st.message().toStdString();
        // Rows written under this clock carry 2024.03.01 and 09:05; the seconds are not stored.
        // Forked children inherit it with the rest of the memory.
        DQEventLogic::setClock([] { return QDateTime(QDate(2024, 3, 1), QTime(9, 5, 42)); });
    }

    // The index built, as after the first open of a new installation.
    void buildIndex()
    {
        // Only the side effect counts: xEventOpen builds the missing index on disk, and the table
        // object itself is dropped at once.
        Dataset t;
        open(t);
    }
    void TearDown() override { DQEventLogic::setClock({}); }

    // Fills the caller's table instead of returning one, because ASSERT_TRUE can only be used in a
    // function returning void.
    void open(Dataset &table)
    {
        table.setTableName(QStringLiteral("DQEVENT.DBF"));
        ASSERT_TRUE(xEventOpen(folder_, table, false, false)) << xOpenTableMessage(table).toStdString();
    }

    // Stores the user id where xEventAdd picks it up for the rows that follow. Rows already
    // written keep the user they were written with.
    void setUserId(const QString &id)
    {
        QDir().mkpath(program_.file(QStringLiteral("LOG")));
        dq::IniFile ini(program_.file(QStringLiteral("LOG/DQSTRING.INI")));
        ASSERT_TRUE(ini.writeString(QStringLiteral("PASS"), QStringLiteral("ID"), id));
    }

    // Rows as "date|time|kind|action|old|new|user" in the given order.
    static QStringList rows(Dataset &table, int order = 0)
    {
        // The order is put back at the end, but the record is not: the table is left past its last
        // row, so a caller that needs a certain row must go to it again.
        const int before = table.order();
        table.setOrder(order);
        QStringList out;
        for (table.first(); !table.eof(); table.next()) {
            QStringList cells;
            for (const QString &f : DQEventLogic::columnNames())
                cells << table.field(f).trimmed();
            out << cells.join(QLatin1Char('|'));
        }
        table.setOrder(before);
        return out;
    }

    // Appends rows straight through the logic with the given dates.
    void addRows(Dataset &table, const QList<QStringList> &data)
    {
        // Each entry is date, kind, action, old number and, if given, new number. value(4) yields
        // an empty string for the shorter entries, while the first four must be there.
        for (const QStringList &r : data) {
            // The row is captured by value since the clock function stays installed after this
            // pass of the loop. After the last entry the clock keeps showing that entry's date
            // until it is set again.
            DQEventLogic::setClock([r] {
                return QDateTime(QDate::fromString(r[0], QStringLiteral("yyyy.MM.dd")), QTime(10, 0));
            });
            ASSERT_TRUE(DQEventLogic::append(table, r[1], r[2], r[3], r.value(4)));
        }
    }

    dqtest::TempProgramFolder program_;
    QString folder_;
};

// Writes one row before and one after a user id is stored, then reads both back as text. The
// padded "      1004" shows as 1004 because rows() trims each cell, and the missing new number
// leaves an empty cell between two bars.
TEST_F(EventTest, RowCarriesDateTimeKindActionNumbersAndUser)
{
    dqtest::MessageRecorder messages;
    Dataset table;
    open(table);
    EXPECT_EQ(table.orderName(), QStringLiteral("DQEVENT01"));
    ASSERT_TRUE(xEventAdd(QStringLiteral("DQM"), QStringLiteral("입력"), QStringLiteral("      1004"), QString(), table));
    setUserId(QStringLiteral("kim01"));
    ASSERT_TRUE(xEventAdd(QStringLiteral("ONE"), QStringLiteral("변경"), QStringLiteral("1004"), QStringLiteral("1005"), table));
    EXPECT_EQ(rows(table), QStringList({"2024.03.01|09:05|DQM|입력|1004||ZORVIN", "2024.03.01|09:05|ONE|변경|1004|1005|KIM01"}));
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_FALSE(table.isRecordLocked());

    // Both tags hold the rows: the customer number is found.
    ASSERT_TRUE(table.setOrder(QStringLiteral("DQEVENT05")));
    // The key is sought with its leading blanks, ten characters wide, just as the number was
    // handed to xEventAdd.
    EXPECT_TRUE(table.seek(QStringLiteral("      1004")));

    // A closed table: told, nothing written.
    table.close();
    // The recorder was empty up to here, so the single message counted next comes from this
    // refusal.
    EXPECT_FALSE(xEventAdd(QStringLiteral("DQC"), QStringLiteral("삭제"), QStringLiteral("1"), QString(), table));
    EXPECT_EQ(messages.messages.size(), 1);
}

TEST_F(EventTest, RowIsNeverWrittenWithoutItsLock)
{
    // Built before the fork, since the child opens the table directly and not through xEventOpen,
    // and the parent's own open then finds the index ready while the child holds its lock.
    buildIndex();
    // A second process holds the table lock beyond the lock time-out.
    int ready[2];
    // Two pipes keep the processes in step: over ready the child tells that it holds the lock,
    // over release the parent lets it end. No step depends on sleeping for long enough.
    ASSERT_EQ(::pipe(ready), 0);
    int release[2];
    ASSERT_EQ(::pipe(release), 0);
    // The exit code names the step that failed: 1 for opening or locking, 2 for reporting, 3 for
    // waiting. The lock is held for as long as the child blocks in its last read.
    const pid_t child = spawn([&] {
        Dataset t;
        t.setFolder(folder_);
        t.setTableName(QStringLiteral("DQEVENT.DBF"));
        if (!t.open() || !t.lockTable())
            return 1;
        char c = 1;
        if (::write(ready[1], &c, 1) != 1)
            return 2;
        return ::read(release[0], &c, 1) == 1 ? 0 : 3;
    });
    // Blocks until the child has its lock; without this the append below could get in first and
    // succeed.
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);

    dqtest::MessageRecorder messages;
    Dataset table;
    open(table);
    // The append waits for the new row's lock up to the lock time-out: keep it short here.
    int &timeout = dq::xbase::Environment::global().lockTimeoutMs;
    // timeout is a reference into the global environment, so the old value must come back even
    // when an ASSERT leaves the test early. The scope guard sees to that.
    const int savedTimeout = timeout;
    timeout = 1000;
    auto restore = qScopeGuard([&] { timeout = savedTimeout; });
    const uint32_t before = table.recordCount();
    EXPECT_FALSE(xEventAdd(QStringLiteral("DQM"), QStringLiteral("삭제"), QStringLiteral("7"), QString(), table));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages[0].contains(QStringLiteral("DQEVENT.DBF")));
    // A refused append must leave no blank row behind, so the count is compared as well as the
    // return value.
    EXPECT_EQ(table.recordCount(), before);

    ASSERT_EQ(::write(release[1], &c, 1), 1);
    // Waiting for the child's end before trying again makes sure its lock is gone, so the same
    // call now succeeds and adds exactly one row.
    EXPECT_EQ(waitFor(child), 0);
    EXPECT_TRUE(xEventAdd(QStringLiteral("DQM"), QStringLiteral("삭제"), QStringLiteral("7"), QString(), table));
    EXPECT_EQ(table.recordCount(), before + 1);
}

TEST_F(EventTest, TwoProcessesAppendingAtOnceLoseNoRow)
{
    constexpr int kRows = 150;
    // Runs in a child process, so it reports through its return value: 1 if the open failed, 2 if
    // an append did.
    auto writer = [this](const QString &kind) {
        Dataset t;
        t.setTableName(QStringLiteral("DQEVENT.DBF"));
        if (!xEventOpen(folder_, t, true, false))
            return 1;
        for (int i = 0; i < kRows; ++i)
            if (!DQEventLogic::append(t, kind, QStringLiteral("입력"), QString::number(i), QString()))
                return 2;
        return 0;
    };
    // Both find the index missing at the same moment: one builds it, the other waits for it.
    const std::vector<int> codes = runTogether(2, [&](int i) { return writer(i == 0 ? QStringLiteral("DQM") : QStringLiteral("DQC")); });
    ASSERT_EQ(codes, std::vector<int>({0, 0}));

    Dataset table;
    open(table);
    EXPECT_EQ(table.recordCount(), uint32_t(2 * kRows));
    // Counts rows by kind and number, as in DQM/0 or DQC/149. With 300 rows in the table and 300
    // different keys, no row is lost, doubled or mixed from two writers.
    QHash<QString, int> seen;
    for (const QString &r : rows(table)) {
        const QStringList cells = r.split(QLatin1Char('|'));
        // Checked before the cells are indexed, as a short row would otherwise be read past its
        // end.
        ASSERT_EQ(cells.size(), 7);
        EXPECT_EQ(cells[0], QStringLiteral("2024.03.01"));
        EXPECT_EQ(cells[3], QStringLiteral("입력"));
        seen[cells[2] + QLatin1Char('/') + cells[4]]++;
    }
    EXPECT_EQ(seen.size(), 2 * kRows);
    // Every row is keyed in the number tag too.
    ASSERT_TRUE(table.setOrder(QStringLiteral("DQEVENT05")));
    EXPECT_EQ(table.keyCount(), 2 * kRows);
    // A sample is enough after the key count: 0, 37, 74, 111 and 148.
    for (int i = 0; i < kRows; i += 37)
        EXPECT_TRUE(table.seekExact(QString::number(i))) << i;
}

// Several programs started together on a fresh data folder: each opens the audit table
// (whose index is missing) and a month's cash table (missing altogether) and writes to both.
// Every open succeeds, every row is kept, and both indexes hold every row.
TEST_F(EventTest, ProgramsStartedTogetherOnAFreshFolderAllOpenAndWrite)
{
    constexpr int kPrograms = 6;
    constexpr int kRows = 20;
    // Every round takes a new folder, so the index and the cash table are missing again and the
    // race to create them is run twice.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir data;
        const QString folder = data.path();
        ASSERT_TRUE(dqtest::createSchemaTable(folder, QStringLiteral("DQEVENT.DBF")).isOk());
        const std::vector<int> codes = runTogether(kPrograms, [&](int i) {
            Dataset events;
            events.setTableName(QStringLiteral("DQEVENT.DBF"));
            if (!xEventOpen(folder, events, true, false)) {
                // The reason goes to stderr because the child can pass only a number back to the
                // test.
                fprintf(stderr, "audit open: %s\n", qPrintable(xOpenTableMessage(events)));
                return 1;
            }
            Dataset cash;
            if (!OpenTableCoinMonth(folder, cash, true, false, QStringLiteral("202412"))) {
                fprintf(stderr, "cash open: %s\n", qPrintable(xOpenTableMessage(cash)));
                return 2;
            }
            for (int r = 0; r < kRows; ++r) {
                // Gives each program its own block of numbers: program 3 writes 300 to 319. With
                // 20 rows each, the blocks cannot overlap.
                const QString no = QString::number(i * 100 + r);
                if (!DQEventLogic::append(events, QStringLiteral("DQM"), QStringLiteral("입력"), no, QString()))
                    return 3;
                // The chain stops at the first step that fails. The record is unlocked after every
                // row, so the other programs get their turn.
                if (!cash.appendBlank() || !cash.setField(QStringLiteral("DQB02"), QStringLiteral("%1-%2").arg(i).arg(r))
                    || !cash.unlockRecord())
                    return 4;
            }
            return 0;
        });
        EXPECT_EQ(codes, std::vector<int>(kPrograms, 0));

        Dataset events;
        events.setTableName(QStringLiteral("DQEVENT.DBF"));
        ASSERT_TRUE(xEventOpen(folder, events, false, false));
        EXPECT_EQ(events.recordCount(), uint32_t(kPrograms * kRows));
        ASSERT_TRUE(events.setOrder(QStringLiteral("DQEVENT05")));
        EXPECT_EQ(events.keyCount(), kPrograms * kRows);
        Dataset cash;
        ASSERT_TRUE(OpenTableCoinMonth(folder, cash, false, false, QStringLiteral("202412")));
        EXPECT_EQ(cash.recordCount(), uint32_t(kPrograms * kRows));
        // Tags are numbered from 1. Each one must hold 6 * 20 = 120 keys, so a row missing from a
        // single tag is noticed too.
        for (int order = 1; order <= cash.tagCount(); ++order) {
            ASSERT_TRUE(cash.setOrder(order));
            EXPECT_EQ(cash.keyCount(), kPrograms * kRows) << order;
        }
    }
}

TEST_F(EventTest, ExportRangeKeepsTheDayTheWholeMonthOrBothEndsOfAPeriod)
{
    Dataset table;
    open(table);
    // The rows lie on the edges of the ranges: 29 February and 1 April just outside March, 1 and
    // 31 March just inside it.
    addRows(table, {{"2024.02.29", "DQM", "입력", "1"},
                    {"2024.03.01", "DQM", "입력", "2"},
                    {"2024.03.15", "DQC", "수정", "3"},
                    {"2024.03.31", "DQM", "삭제", "4"},
                    {"2024.04.01", "DQC", "입력", "5"}});
    // The range starts with its mode: 1 takes the single day, 2 the month given as "2024.03", 3
    // the period with both end days included.
    struct Case {
        DQScope92Logic::Result range;
        QStringList numbers;
    };
    const Case cases[] = {
        {{1, "2024.03.15", ""}, {"3"}},
        {{2, "2024.03", ""}, {"2", "3", "4"}},
        {{3, "2024.02.29", "2024.03.15"}, {"1", "2", "3"}},
        {{3, "2024.03.31", "2024.04.01"}, {"4", "5"}},
    };
    ASSERT_TRUE(table.setOrder(QStringLiteral("DQEVENT01")));
    // A known place to come back to. Record 2 is itself outside the first and the last range, so
    // returning to it works only once the filter is off.
    table.go(2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.range.FromDate.toStdString());
        QStringList exported;
        int orderDuringExport = -1;
        // The callback runs while order and filter are in force and finds the table already on the
        // first matching row, which is why its loop does not call first().
        ASSERT_TRUE(DQEventLogic::exportRange(table, c.range, [&] {
            orderDuringExport = table.order();
            for (; !table.eof(); table.next())
                exported << table.field(QStringLiteral("DQEVENT05")).trimmed();
        }));
        EXPECT_EQ(exported, c.numbers);
        EXPECT_EQ(orderDuringExport, 2);
        // Order, filter and row are back.
        EXPECT_EQ(table.order(), 1);
        EXPECT_FALSE(table.hasQuery());
        EXPECT_EQ(table.recNo(), 2u);
    }
    bool ran = false;
    // Mode 0 is no range: the call returns false and the callback is not run.
    EXPECT_FALSE(DQEventLogic::exportRange(table, {0, "", ""}, [&] { ran = true; }));
    EXPECT_FALSE(ran);
}

TEST_F(EventTest, RecallHandsNumberAndKindOverAndNotesTheOutcome)
{
    Dataset table;
    open(table);
    // Records 2 and 3 are the deletions. Record 1 serves for the refusal.
    addRows(table, {{"2024.03.01", "DQM", "입력", "      1004"},
                    {"2024.03.02", "DQM", "삭제", "      1004"},
                    {"2024.03.03", "DQC", "삭제", "        17"},
                    {"2024.03.04", "ALL", "정리", "ALLCLEAR"}});
    for (const char *action : {"입력", "수정", "변경", "자동", "정리", ""})
        EXPECT_FALSE(DQEventLogic::canRecall(QString::fromUtf8(action))) << action;
    EXPECT_TRUE(DQEventLogic::canRecall(QStringLiteral("삭제")));

    QList<QPair<QString, QString>> calls;
    bool answer = true;
    // answer is captured by reference, so changing it later makes the same callback report a
    // failure.
    TRestoreDeletedEvent restore = [&](const QString &code, const QString &kind) {
        calls << qMakePair(code, kind);
        return answer;
    };
    table.go(1);
    EXPECT_EQ(DQEventLogic::recall(table, restore), DQEventLogic::RecallResult::NotAllowed);
    EXPECT_TRUE(calls.isEmpty());

    table.go(2);
    EXPECT_EQ(DQEventLogic::recall(table, restore), DQEventLogic::RecallResult::Recalled);
    // recall goes on to the next record by itself, so the second call acts on record 3 without a
    // go() in between.
    EXPECT_EQ(table.recNo(), 3u); // moved on
    answer = false;
    EXPECT_EQ(DQEventLogic::recall(table, restore), DQEventLogic::RecallResult::Failed);
    // The refused row is absent from the calls, and the numbers arrive with their leading blanks,
    // not trimmed.
    EXPECT_EQ(calls, (QList<QPair<QString, QString>>{{"      1004", "DQM"}, {"        17", "DQC"}}));
    table.go(2);
    EXPECT_EQ(table.field(QStringLiteral("DQEVENT06")).trimmed(), QStringLiteral("복구성공"));
    EXPECT_EQ(table.field(QStringLiteral("DQEVENT04")).trimmed(), QStringLiteral("삭제")); // may be tried again
    table.go(3);
    EXPECT_EQ(table.field(QStringLiteral("DQEVENT06")).trimmed(), QStringLiteral("복구실패"));
    EXPECT_FALSE(table.isRecordLocked());

    EXPECT_EQ(DQEventLogic::actionColor(QStringLiteral("삭제"), false), QColor(Qt::red));
    EXPECT_EQ(DQEventLogic::actionColor(QStringLiteral("수정"), false), QColor(Qt::blue));
    EXPECT_EQ(DQEventLogic::actionColor(QStringLiteral("수정"), true), QColor(Qt::yellow));
    // An invalid colour means that the action has none of its own.
    EXPECT_FALSE(DQEventLogic::actionColor(QStringLiteral("입력"), false).isValid());
}

TEST_F(EventTest, ViewerListsSortsExportsAndRecalls)
{
    {
        // The inner block ends this table's life before the form opens the same file. The rows are
        // stored as 300, 200, 100, which is neither date order (200, 300, 100) nor number order
        // (100, 200, 300).
        Dataset table;
        open(table);
        addRows(table, {{"2024.03.05", "DQM", "입력", "       300"},
                        {"2024.03.01", "DQM", "삭제", "       200"},
                        {"2024.03.09", "DQC", "수정", "       100"}});
    }
    dqtest::MessageRecorder messages;
    QList<QString> restored;
    TFormDQEvent form;
    // The form's hooks are replaced by functions that answer at once, so no dialog waits for a
    // user during the test.
    form.OnRestoreDeleted = [&](const QString &code, const QString &kind) {
        restored << kind + QLatin1Char(':') + code.trimmed();
        return true;
    };
    QStringList exported;
    form.AskRange = [] { return DQScope92Logic::Result{2, "2024.03", ""}; };
    form.ExportToExcel = [&](QWidget *, Dataset &t) {
        for (; !t.eof(); t.next())
            exported << t.field(QStringLiteral("DQEVENT05")).trimmed();
    };
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(form.isOpen());
    EXPECT_EQ(form.windowTitle(), QStringLiteral(" 이벤트관리자"));
    EXPECT_EQ(form.model()->rowCount(), 3);
    EXPECT_EQ(form.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("시 간"));
    EXPECT_EQ(form.highlightedColumn(), QStringLiteral("DQEVENT01"));
    // Opened on the last row in date order: 2024.03.09, a change, not recallable.
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), 2);
    EXPECT_FALSE(form.BitBtnRestore->isEnabled());
    QTest::keyClick(form.DBGrid1, Qt::Key_F2);
    EXPECT_TRUE(restored.isEmpty());

    form.SortByCode();
    EXPECT_EQ(form.highlightedColumn(), QStringLiteral("DQEVENT05"));
    form.grab().save(dqtest::buildOutputFolder() + QStringLiteral("/uDQEvent.png"));
    // Columns count from 0, so 4 is DQEVENT05. In number order 100 comes first although it has the
    // latest date.
    EXPECT_EQ(form.model()->index(0, 4).data().toString().trimmed(), QStringLiteral("100"));

    // The deleted customer: the button comes on, F2 recalls it and the row shows the outcome.
    form.DBGrid1->setCurrentIndex(form.model()->index(1, 0));
    ASSERT_TRUE(form.BitBtnRestore->isEnabled());
    QTest::keyClick(form.DBGrid1, Qt::Key_F2);
    EXPECT_EQ(restored, QStringList({"DQM:200"}));
    EXPECT_EQ(form.model()->index(1, 5).data().toString().trimmed(), QStringLiteral("복구성공"));
    // As in the logic, a recall moves on: from row 1 (200) to row 2 (300).
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), 2);

    // Export of March in number order; the grid comes back to its order and row.
    const uint32_t row = form.table()->recNo();
    ASSERT_TRUE(form.ExportRange());
    EXPECT_EQ(exported, QStringList({"100", "200", "300"}));
    EXPECT_EQ(form.table()->orderName(), QStringLiteral("DQEVENT05"));
    EXPECT_EQ(form.table()->recNo(), row);
    EXPECT_FALSE(form.table()->hasQuery());

    form.AskFont = [](QString &name, QString &size) {
        name = QStringLiteral("굴림체");
        size = QStringLiteral("14");
        return true;
    };
    form.ChangeFont();
    EXPECT_EQ(form.DBGrid1->font().pointSize(), 14);

    // Escape both hides the window and closes its table. The layout file looked for next is
    // expected in LOG afterwards, under the plain name or another one beginning with uDQEvent.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.isOpen());
    EXPECT_TRUE(QFileInfo::exists(program_.file(QStringLiteral("LOG/uDQEvent.INI")))
                || !QDir(program_.file(QStringLiteral("LOG"))).entryList({QStringLiteral("uDQEvent*")}, QDir::Files, QDir::Name).isEmpty());
    // Checked last, so it covers the whole run: a message at any earlier step fails the test and
    // its text is printed.
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(QLatin1Char('\n')).toStdString();
}

} // namespace
