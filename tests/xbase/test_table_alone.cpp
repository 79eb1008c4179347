// A table held alone (opened exclusive) reads its rows in blocks it keeps. What it gives is
// what the file holds, however the rows are reached (one after another, backwards, jumping
// about, across the blocks' borders), after its own changes, appends and rows gathered for
// write-behind, plain or enciphered; and a file another program rewrites or cuts meanwhile is
// never shown or written stale.

#include "DiskFile.h"
#include "XbaseTestSupport.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>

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

// Runs `change` in another process (a program that minds no lock) and waits for it; true when
// it returned true.
bool inAnotherProcess(const std::function<bool()> &change)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::_exit(change() ? 0 : 1);
    }
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether every thread of process pid stands stopped.
bool allStopped(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = ::opendir(tasks.c_str());
    if (!dir)
        return false;
    bool stopped = true;
    while (const dirent *e = ::readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        char stat[512] = {};
        const int fd = ::open((tasks + "/" + e->d_name + "/stat").c_str(), O_RDONLY);
        const ssize_t n = fd >= 0 ? ::read(fd, stat, sizeof stat - 1) : -1;
        if (fd >= 0)
            ::close(fd);
        // "tid (name) S ...": the state follows the last ')'.
        const char *end = n > 0 ? std::strrchr(stat, ')') : nullptr;
        if (n > 0 && (!end || (end[2] != 'T' && end[2] != 't')))
            stopped = false;
    }
    ::closedir(dir);
    return stopped;
}

// Runs `change` in another process while this one stands stopped (every thread, as under
// SIGSTOP or a debugger), then lets this one go on.
bool whileThisProcessStandsStill(const std::function<bool()> &change)
{
    const pid_t holder = ::getpid();
    return inAnotherProcess([&] {
        if (::kill(holder, SIGSTOP) != 0)
            return false;
        while (!allStopped(holder))
            ::usleep(1000);
        const bool changed = change();
        ::kill(holder, SIGCONT);
        return changed;
    });
}

// The kernel's time for a lease to be let go (/proc/sys/fs/lease-break-time) at its least, one
// second, while this lives; put back afterwards. ok() false where it cannot be written.
class ShortLeaseBreak {
public:
    ShortLeaseBreak() : old_(xbasetest::readFile(kPath))
    {
        QFile f(kPath);
        ok_ = !old_.isEmpty() && f.open(QIODevice::WriteOnly) && f.write("1\n") == 2 && f.flush();
    }
    ~ShortLeaseBreak()
    {
        QFile f(kPath);
        if (ok_ && f.open(QIODevice::WriteOnly))
            f.write(old_);
    }
    bool ok() const { return ok_; }

private:
    static constexpr const char *kPath = "/proc/sys/fs/lease-break-time";
    QByteArray old_;
    bool ok_ = false;
};

// 200 rows "n1".."n200", held alone, walked once and row 10 changed. Then another program
// writes the same-size file of another table's rows ("o1".."o200") over it in place, or cuts
// it to nothing (a copy or sync tool at a live table), or only reads it, and one step follows.
// The same while this process stands still (stopped, in a debugger, swapped out) for longer
// than the kernel waits for the table's watch to be let go, so the other program gets in
// before this one is told. And a rewrite that starts while an index build or a pack is under
// way, once every row was read (as the index is written). After a rewrite no step shows an
// old row or an index of their keys, and each is refused as damage or shows only the new
// rows; over the cut file none goes through; and nothing of ours is written over the new
// file: the rewritten table keeps every row as copied in (the edit's other columns too), the
// cut one stays empty. A file only read is no change: every step goes through.
TEST_F(TableAloneTest, AFileAnotherProgramRewritesOrCutsIsNeverShownOrWrittenStale)
{
    enum class Change { Rewrite, Cut, Read, RewriteWhileStill, CutWhileStill, ReadWhileStill, RewriteAsIndexIsWritten };
    struct Step {
        const char *name;
        // The step on the table held alone; the names of the rows it showed go into `shown`.
        std::function<bool(Dataset &, QStringList &shown)> run;
    };
    const auto name = [](Dataset &ds) { return ds.field("NAME").trimmed(); };
    // The keys of the two names the NAME tag holds, read from the index alone.
    const auto keysHeld = [](Dataset &ds, QStringList &shown) {
        for (const QString key : {"n50", "o50"}) {
            bool held = false;
            if (!ds.holdsKey("NAME", key, &held))
                return false;
            if (held)
                shown << key;
        }
        return true;
    };
    const std::vector<Step> steps = {
        {"walk", [&](Dataset &ds, QStringList &shown) {
             for (bool ok = ds.first(); ok && !ds.eof(); ok = ds.next())
                 shown << name(ds);
             return ds.lastError().isOk();
         }},
        {"go", [&](Dataset &ds, QStringList &shown) {
             for (uint32_t r = 7; r <= 200; r += 7) {
                 if (!ds.go(r))
                     return false;
                 shown << name(ds);
             }
             return true;
         }},
        {"seek", [&](Dataset &ds, QStringList &shown) {
             if (!ds.setOrder("NAME") || !ds.seek("n50"))
                 return false;
             shown << name(ds);
             return true;
         }},
        {"edit of another column", [&](Dataset &ds, QStringList &) {
             return ds.setFieldNumber("AMOUNT", 99) && ds.commit();
         }},
        {"pack", [&](Dataset &ds, QStringList &shown) {
             if (!ds.pack() || !keysHeld(ds, shown))
                 return false;
             for (bool ok = ds.first(); ok && !ds.eof(); ok = ds.next())
                 shown << name(ds);
             return ds.lastError().isOk();
         }},
        {"index build", [&](Dataset &ds, QStringList &shown) {
             // The keys of the rows the file holds: one of the two names.
             return ds.reindex() && keysHeld(ds, shown) && shown.size() == 1;
         }},
    };
    // The steps each change is followed (or raced) by.
    const auto stepsAfter = [](Change change) -> std::vector<std::string> {
        switch (change) {
        case Change::RewriteWhileStill:
        case Change::CutWhileStill:
            return {"walk", "edit of another column", "index build"};
        case Change::ReadWhileStill:
            return {"walk"};
        case Change::RewriteAsIndexIsWritten:
            return {"pack", "index build"};
        default:
            return {"walk", "go", "seek", "edit of another column", "pack", "index build"};
        }
    };
    const auto changeName = [](Change change) {
        switch (change) {
        case Change::Rewrite: return "rewritten, ";
        case Change::Cut: return "cut, ";
        case Change::Read: return "read, ";
        case Change::RewriteWhileStill: return "rewritten while this process stood still, ";
        case Change::CutWhileStill: return "cut while this process stood still, ";
        case Change::ReadWhileStill: return "read while this process stood still, ";
        case Change::RewriteAsIndexIsWritten: return "rewritten as the index is written, ";
        }
        return "";
    };
    QStringList leftOut;
    const auto table = [&](const QString &file, const QString &prefix) {
        ASSERT_TRUE(Dataset::create(folder(), file, sampleColumns(), {}, &env).isOk());
        Dataset ds(&env);
        openOn(ds, file, true);
        for (int i = 1; i <= 200; ++i)
            addRow(ds, prefix + QString::number(i), i);
        ASSERT_TRUE(ds.buildIndex({{"NAME", "NAME"}}));
        ASSERT_TRUE(ds.close());
    };
    // Watched (a disk of this PC) and by the file's stamp alone (as on a network folder).
    const auto watchesBack = qScopeGuard([] { io::setWatchesOffForTests(false); });
    const auto probeBack = qScopeGuard([] { io::setFaultProbeForTests({}); });
    for (const bool watched : {true, false}) {
        for (const Change change : {Change::Rewrite, Change::Cut, Change::Read, Change::RewriteWhileStill,
                                    Change::CutWhileStill, Change::ReadWhileStill, Change::RewriteAsIndexIsWritten}) {
            const bool still = change == Change::RewriteWhileStill || change == Change::CutWhileStill
                               || change == Change::ReadWhileStill;
            const bool cuts = change == Change::Cut || change == Change::CutWhileStill;
            const bool reads = change == Change::Read || change == Change::ReadWhileStill;
            const std::vector<std::string> after = stepsAfter(change);
            for (const Step &step : steps) {
                if (std::find(after.begin(), after.end(), step.name) == after.end())
                    continue;
                const std::string row = std::string(watched ? "watched, " : "stamp, ") + changeName(change) + step.name;
                SCOPED_TRACE(row);
                // Watched, the other program waits for the kernel's time-out, cut short here.
                std::optional<ShortLeaseBreak> shortBreak;
                if (still && watched && !shortBreak.emplace().ok()) {
                    leftOut << QString::fromStdString(row);
                    continue;
                }
                io::setWatchesOffForTests(!watched);
                for (const QString f : {"T.DBF", "T.NSX", "T.SMT", "O.DBF", "O.NSX", "O.SMT"})
                    QFile::remove(file(f));
                table("T.DBF", "n");
                table("O.DBF", "o");
                const QByteArray other = xbasetest::readFile(file("O.DBF"));
                ASSERT_EQ(other.size(), QFileInfo(file("T.DBF")).size());

                Dataset ds(&env);
                openOn(ds, "T.DBF", true);
                for (bool ok = ds.first(); ok && !ds.eof(); ok = ds.next()) {
                }
                ASSERT_TRUE(ds.lastError().isOk());
                ASSERT_TRUE(ds.go(10) && ds.setFieldNumber("AMOUNT", 10.5) && ds.commit());
                const QByteArray path = QFile::encodeName(file("T.DBF"));
                const auto rewrite = [&] {
                    const int fd = ::open(path.constData(), O_WRONLY);
                    const bool written = fd >= 0 && ::pwrite(fd, other.constData(), size_t(other.size()), 0) == other.size();
                    return ::close(fd) == 0 && written;
                };
                const auto cut = [&] { return ::truncate(path.constData(), 0) == 0; };
                const auto read = [&] {
                    QByteArray bytes(other.size(), '\0');
                    const int fd = ::open(path.constData(), O_RDONLY);
                    const bool done = fd >= 0 && ::pread(fd, bytes.data(), size_t(bytes.size()), 0) == bytes.size();
                    return ::close(fd) == 0 && done;
                };
                std::function<bool()> changeIt = rewrite;
                if (cuts)
                    changeIt = cut;
                else if (reads)
                    changeIt = read;
                bool raced = false;
                if (change == Change::RewriteAsIndexIsWritten) {
                    // The index is written once every row was read: the other program's copy
                    // starts at its first write, and has ended when the write goes on.
                    const QString index = file("T.NSX");
                    io::setFaultProbeForTests([&, index](io::Op op, const QString &at, int64_t) {
                        if (op == io::Op::Write && at == index && !raced) {
                            raced = true;
                            EXPECT_TRUE(inAnotherProcess(rewrite));
                        }
                        return 0;
                    });
                } else if (still) {
                    ASSERT_TRUE(whileThisProcessStandsStill(changeIt));
                } else {
                    ASSERT_TRUE(inAnotherProcess(changeIt));
                }

                QStringList shown;
                const bool ok = step.run(ds, shown);
                io::setFaultProbeForTests({});
                if (change == Change::RewriteAsIndexIsWritten)
                    ASSERT_TRUE(raced) << "no index was written";
                if (reads) {
                    EXPECT_TRUE(ok) << ds.errorText().toStdString();
                    EXPECT_EQ(shown.filter(QRegularExpression("^[^n]")), QStringList());
                    continue;
                }
                EXPECT_EQ(shown.filter(QRegularExpression("^[^o]")), QStringList()) << "old rows shown";
                if (ok)
                    EXPECT_FALSE(cuts) << "went through over the cut file";
                else
                    EXPECT_TRUE(ds.errorText().startsWith(ko("자료 파일이 손상되었습니다."))) << ds.errorText().toStdString();
                ds.close();

                if (cuts) {
                    EXPECT_EQ(QFileInfo(file("T.DBF")).size(), 0) << "written over the cut file";
                    continue;
                }
                EXPECT_EQ(xbasetest::readFile(file("T.DBF")).mid(32), other.mid(32)) << "the copied-in rows changed";
            }
        }
    }
    if (!leftOut.isEmpty())
        std::cout << "[ SKIPPED  ] the kernel's lease-break time cannot be lowered here; left out: "
                  << leftOut.join("; ").toStdString() << std::endl;
}

} // namespace
