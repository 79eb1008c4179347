// A table held alone (opened exclusive) reads its rows in blocks it keeps. What it gives is
// what the file holds, however the rows are reached (one after another, backwards, jumping
// about, across the blocks' borders), after its own changes, appends and rows gathered for
// write-behind, plain or enciphered; and a file another program cuts meanwhile is told
// damaged, as a read from the file tells it.

#include "XbaseTestSupport.h"

#include <QElapsedTimer>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

using namespace dq::xbase;
using xbasetest::ko;

namespace {

// Rows of 225 bytes: more than a block holds several times over, the last block part full.
constexpr uint32_t kRows = 1500;

class TableAloneTest : public xbasetest::XbaseTest {
protected:
    // The table T.DBF, or PW.DBF with a password.
    static QString tableOf(const QByteArray &password) { return password.isEmpty() ? "T.DBF" : "PW.DBF"; }

    void open(Dataset &ds, bool alone, const QByteArray &password)
    {
        if (!password.isEmpty())
            ds.setPasswordBytes(password);
        openOn(ds, tableOf(password), alone);
    }

    // The sample table's columns but the memo (an enciphered table has none), and a wide one,
    // with kRows rows "n<i>", closed.
    void fill(const QByteArray &password)
    {
        CreateOptions o;
        o.password = password;
        std::vector<ColumnSpec> columns = sampleColumns();
        columns.back() = {"REST", 'C', 200, 0};
        ASSERT_TRUE(Dataset::create(folder(), tableOf(password), columns, o, &env).isOk());
        Dataset ds(&env);
        open(ds, true, password);
        ds.setFastAppend(true);
        for (uint32_t i = 1; i <= kRows; ++i) {
            ASSERT_TRUE(ds.appendBlank());
            ASSERT_TRUE(ds.setField("NAME", QString("n%1").arg(i)));
            ASSERT_TRUE(ds.setFieldNumber("AMOUNT", i));
        }
        ASSERT_TRUE(ds.close());
    }

    // Every row's image as a shared open reads it.
    std::map<uint32_t, QByteArray> sharedRows(const QByteArray &password)
    {
        Dataset ds(&env);
        open(ds, false, password);
        std::map<uint32_t, QByteArray> rows;
        const uint32_t n = ds.recordCount();
        for (uint32_t r = 1; r <= n; ++r) {
            EXPECT_TRUE(ds.go(r)) << r;
            rows[r] = ds.recordBytes();
        }
        return rows;
    }
};

// Reached one after another, backwards and jumping about, the rows held alone are the rows a
// shared open reads; changed, appended (by single rows and by write-behind) and read back at
// once while held alone, they are what a shared open reads afterwards. Plain and enciphered.
TEST_F(TableAloneTest, RowsReadAloneAreTheRowsReadShared)
{
    for (const QByteArray password : {QByteArray(), QByteArray("SECRET")}) {
        SCOPED_TRACE(password.isEmpty() ? "plain" : "enciphered");
        fill(password);
        std::map<uint32_t, QByteArray> expected = sharedRows(password);
        ASSERT_EQ(expected.size(), size_t(kRows));

        Dataset ds(&env);
        open(ds, true, password);
        std::map<uint32_t, QByteArray> forward, backward, jumping;
        for (bool ok = ds.first(); ok; ok = ds.next())
            forward[ds.recNo()] = ds.recordBytes();
        for (bool ok = ds.last(); ok && !ds.bof(); ok = ds.prior())
            backward[ds.recNo()] = ds.recordBytes();
        for (uint32_t i = 0; i < kRows; ++i) {
            const uint32_t r = (i * 611) % kRows + 1; // 611 and 1500 share no factor: every row once
            ASSERT_TRUE(ds.go(r)) << r;
            jumping[r] = ds.recordBytes();
        }
        EXPECT_EQ(forward, expected);
        EXPECT_EQ(backward, expected);
        EXPECT_EQ(jumping, expected);

        // Changes of rows already read, on both sides of every border: each row after a
        // multiple of 7 and its neighbour; read back before anything else is read.
        std::map<uint32_t, QString> names;
        for (uint32_t r = 1; r <= kRows; ++r)
            names[r] = QString("n%1").arg(r);
        for (uint32_t r = 7; r < kRows; r += 7) {
            for (uint32_t at : {r, r + 1}) {
                ASSERT_TRUE(ds.go(at));
                names[at] = QString("c%1").arg(at);
                ASSERT_TRUE(ds.setField("NAME", names[at]));
                ASSERT_TRUE(ds.commit()) << ds.lastError().message().toStdString();
            }
        }
        for (uint32_t r = 1; r <= kRows; ++r) {
            ASSERT_TRUE(ds.go(r)) << r;
            EXPECT_EQ(ds.field("NAME").trimmed(), names[r]) << "held alone, changed, row " << r;
        }
        // Appends, each row read back at once with the one before it, by single rows and
        // then gathered for write-behind.
        for (bool fast : {false, true}) {
            ds.setFastAppend(fast);
            for (int i = 0; i < 40; ++i) {
                ASSERT_TRUE(ds.appendBlank());
                const uint32_t r = ds.recNo();
                names[r] = QString("a%1").arg(r);
                ASSERT_TRUE(ds.setField("NAME", names[r]));
                ASSERT_TRUE(ds.commit()) << ds.lastError().message().toStdString();
                ASSERT_TRUE(ds.go(r - 1));
                EXPECT_EQ(ds.field("NAME").trimmed(), names[r - 1]);
                ASSERT_TRUE(ds.go(r));
                EXPECT_EQ(ds.field("NAME").trimmed(), names[r]);
            }
        }
        ds.setFastAppend(false);
        for (uint32_t i = 0; i < names.size(); ++i) {
            const uint32_t r = (i * 611) % uint32_t(names.size()) + 1;
            ASSERT_TRUE(ds.go(r)) << r;
            EXPECT_EQ(ds.field("NAME").trimmed(), names[r]) << "held alone, row " << r;
        }
        ASSERT_TRUE(ds.close());

        const std::map<uint32_t, QByteArray> after = sharedRows(password);
        ASSERT_EQ(after.size(), names.size());
        Dataset shared(&env);
        open(shared, false, password);
        for (const auto &[r, name] : names) {
            ASSERT_TRUE(shared.go(r));
            EXPECT_EQ(shared.field("NAME").trimmed(), name) << "shared, row " << r;
        }
    }
}

// Every row is read (and kept) while the table is held alone; then another process cuts the
// file to half its rows. A row past the cut is refused as damage, told in Korean, within a
// short while; a row before it is still read.
TEST_F(TableAloneTest, RowsKeptBeforeAnotherProgramCutsTheFileAreRefusedAsDamaged)
{
    fill({});
    Dataset ds(&env);
    open(ds, true, {});
    for (uint32_t r = 1; r <= kRows; ++r)
        ASSERT_TRUE(ds.go(r)) << r;
    const qint64 half = QFileInfo(file("T.DBF")).size() / 2;

    const QByteArray native = QFile::encodeName(file("T.DBF"));
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::_exit(::truncate(native.constData(), off_t(half)) == 0 ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    bool refused = false;
    QElapsedTimer clock;
    clock.start();
    while (!refused && clock.elapsed() < 2000)
        refused = !ds.go(kRows);
    ASSERT_TRUE(refused) << "the row past the cut was still read " << clock.elapsed() << " ms after it";
    EXPECT_TRUE(ds.errorText().startsWith(ko("자료 파일이 손상되었습니다."))) << ds.errorText().toStdString();
    EXPECT_TRUE(ds.go(1)) << ds.errorText().toStdString();
    EXPECT_EQ(ds.field("NAME").trimmed(), QString("n1"));
}

} // namespace
