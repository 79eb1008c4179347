// Several processes on one index file (fork): changes made by one are seen by the other's
// next step, concurrent writers keep the tree whole, the index lock times out with a clear
// status, and an exclusive opener keeps shared openers out.

#include "IoCounts.h"
#include "NsxCursor.h"
#include "NsxFile.h"
#include "NsxTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace dq::xbase;
using nsxtest::Entry;
using nsxtest::MemTable;
using nsxtest::TreeChecker;

namespace {

// Runs body in a child process; returns its pid. The child's exit code is body's result.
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

int waitFor(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

QByteArray nsxSharedName(int i) { return "NAME" + QByteArray::number(i).rightJustified(5, '0'); }

struct Shared {
    QTemporaryDir dir;
    QString path;
    MemTable table{{{"NAME", 'C', 12}, {"CODE", 'C', 6}}};

    Shared() : path(dir.filePath(QStringLiteral("SHARED.NSX")))
    {
        for (int i = 0; i < 500; ++i)
            table.append({nsxSharedName(i * 2), QByteArray::number(i % 37)});
        auto f = NsxFile::create(path, table.fields());
        if (!f.isOk()) { // the tests then fail on the missing file, without touching *f
            ADD_FAILURE() << f.status().message().toStdString();
            return;
        }
        EXPECT_TRUE((*f)->createTags({{QStringLiteral("NAME"), QStringLiteral("NAME")},
                                      {QStringLiteral("CODE"), QStringLiteral("CODE+NAME"), true}}, table.source()).isOk());
    }

    std::unique_ptr<NsxFile> open(int timeoutMs = -1) const
    {
        NsxOpenOptions o;
        o.lockTimeoutMs = timeoutMs;
        auto f = NsxFile::open(path, table.fields(), o);
        return f.isOk() ? std::move(*f) : nullptr;
    }
};

} // namespace

TEST(NsxShared, ChangesByAnotherProcessAreFoundByTheNextSeek)
{
    Shared sh;
    auto mine = sh.open();
    ASSERT_TRUE(mine);
    NsxCursor c(*mine, 0);
    ASSERT_TRUE(c.seek("NAME00999").isOk());
    EXPECT_FALSE(c.found());
    ASSERT_TRUE(c.seek("NAME00020").isOk()); // record 11
    ASSERT_EQ(c.recno(), 11u);
    const uint64_t before = mine->generation();
    ASSERT_TRUE(c.next().isOk());
    EXPECT_EQ(mine->generation(), before); // nothing changed: the cache stays

    const pid_t pid = spawn([&] {
        auto theirs = sh.open();
        if (!theirs)
            return 1;
        // A new record and a changed one, as the dataset would write them.
        MemTable &t = const_cast<MemTable &>(sh.table);
        const uint32_t r = t.append({"NAME00999", "5"});
        if (!theirs->addRecord(r, t.record(r)).isOk())
            return 2;
        const QByteArray old = t.recordCopy(12);
        t.set(12, 0, "NAME00021");
        if (!theirs->updateRecord(12, old.constData(), t.record(12)).isOk())
            return 3;
        return 0;
    });
    ASSERT_EQ(waitFor(pid), 0);

    // The cursor stood on record 12 ("NAME00022"), which moved away: next() goes on from
    // where it was.
    ASSERT_TRUE(c.next().isOk());
    EXPECT_EQ(c.key(), QByteArray("NAME00024   "));
    EXPECT_GT(mine->generation(), before);

    ASSERT_TRUE(c.seek("NAME00999").isOk());
    EXPECT_TRUE(c.found());
    EXPECT_EQ(c.recno(), 501u);
    ASSERT_TRUE(c.seek("NAME00021").isOk());
    EXPECT_TRUE(c.found());
    EXPECT_EQ(c.recno(), 12u);
    ASSERT_TRUE(c.seekExact("NAME00022").isOk());
    EXPECT_FALSE(c.found());
    NsxCursor byCode(*mine, 1);
    ASSERT_TRUE(byCode.seek("5     NAME00999").isOk());
    EXPECT_TRUE(byCode.found());
    EXPECT_EQ(*byCode.keyCount(), 501u);
}

// A read that finds the index changed by another user asks the intent log's look first, with
// its shared lock still held (no writer can be inside a batch meanwhile). Only when the look
// calls for a repair is the lock let go for it, and taken again after: while every writer
// lives the read takes its lock once (on a network folder each lock call is a round trip).
TEST(NsxShared, AReadAfterAnotherUsersChangeLetsItsLockGoOnlyForARepair)
{
    for (const bool repairCalled : {false, true}) {
        SCOPED_TRACE(repairCalled ? "the look calls for a repair" : "every writer lives");
        Shared sh;
        auto mine = sh.open();
        auto theirs = sh.open(0);
        ASSERT_TRUE(mine && theirs);
        NsxCursor c(*mine, 0);
        ASSERT_TRUE(c.seek("NAME00020").isOk());
        int looks = 0, repairs = 0;
        bool heldWhileLooking = false, freeWhileRepairing = false;
        uint64_t hookLocks = 0; // the lock calls of the hooks' own probes
        const auto othersMayWrite = [&] {
            const uint64_t before = ioCounts().locks;
            const bool may = theirs->beginWrite().isOk();
            if (may)
                theirs->endWrite();
            hookLocks += ioCounts().locks - before;
            return may;
        };
        NsxCursor::setReadChangeHook(
            *mine,
            [&]() -> NsxResult<bool> {
                ++looks;
                heldWhileLooking = !othersMayWrite();
                return repairCalled && looks == 1; // once repaired, nothing is left
            },
            [&]() -> NsxStatus {
                ++repairs;
                freeWhileRepairing = othersMayWrite();
                return NsxStatus::ok();
            });
        MemTable &t = sh.table;
        const uint32_t r = t.append({"NAME00999", "5"});
        ASSERT_TRUE(theirs->addRecord(r, t.record(r)).isOk());

        resetIoCounts();
        ASSERT_TRUE(c.seek("NAME00999").isOk());
        EXPECT_TRUE(c.found()) << "the other user's row is read";
        // After a repair the look is made again under the lock taken anew: what a repair of
        // someone else's left meanwhile (failing, its claim let go) is not read as it stands.
        EXPECT_EQ(looks, repairCalled ? 2 : 1);
        EXPECT_TRUE(heldWhileLooking) << "the look runs under the read's lock";
        EXPECT_EQ(repairs, repairCalled ? 1 : 0);
        if (repairCalled)
            EXPECT_TRUE(freeWhileRepairing) << "the repair runs with no index lock held";
        EXPECT_EQ(ioCounts().locks - hookLocks, repairCalled ? 4u : 2u) << "the lock taken and let go";

        // Nothing changed since: no look at all.
        ASSERT_TRUE(c.seek("NAME00020").isOk());
        EXPECT_EQ(looks, repairCalled ? 2 : 1);
    }
}

TEST(NsxShared, ConcurrentWritersKeepTheTreeWhole)
{
    Shared sh;
    const auto writer = [&](int first) {
        auto f = sh.open();
        if (!f)
            return 1;
        for (int i = 0; i < 300; ++i) {
            const int n = first + i * 2;
            if (const NsxStatus s = f->insertKey(0, nsxSharedName(n), uint32_t(1000 + n)); !s) {
                fprintf(stderr, "insert %d: %s\n", n, qPrintable(s.message()));
                return 2;
            }
            if (first == 1 && i % 10 == 0 && i < 250) {
                const NsxStatus s = f->removeKey(0, nsxSharedName(i * 4), uint32_t(i * 2 + 1));
                if (!s) {
                    fprintf(stderr, "remove %d: %s\n", i, qPrintable(s.message()));
                    return 3;
                }
            }
        }
        return 0;
    };
    const pid_t a = spawn([&] { return writer(1); });
    const pid_t b = spawn([&] { return writer(2001); });
    EXPECT_EQ(waitFor(a), 0);
    EXPECT_EQ(waitFor(b), 0);

    std::set<std::pair<QByteArray, uint32_t>> expected;
    for (int i = 0; i < 500; ++i)
        expected.insert({nsxSharedName(i * 2) + "   ", uint32_t(i + 1)});
    for (int first : {1, 2001})
        for (int i = 0; i < 300; ++i) {
            const int n = first + i * 2;
            expected.insert({nsxSharedName(n) + "   ", uint32_t(1000 + n)});
            if (first == 1 && i % 10 == 0 && i < 250)
                expected.erase({nsxSharedName(i * 4) + "   ", uint32_t(i * 2 + 1)});
        }
    auto f = sh.open();
    ASSERT_TRUE(f);
    std::vector<Entry> walked;
    NsxCursor c(*f, 0);
    for (c.first(); c.valid(); c.next())
        walked.push_back(Entry{c.key(), c.recno()});
    std::vector<Entry> want;
    for (const auto &[k, r] : expected)
        want.push_back(Entry{k, r});
    EXPECT_EQ(walked, want);
    f.reset();
    const QByteArray bytes = nsxtest::readAll(sh.path);
    TreeChecker check(bytes, 0);
    EXPECT_EQ(check.run(), "");
}

TEST(NsxShared, AHeldWriteLockMakesOthersTimeOutWithAClearStatus)
{
    Shared sh;
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t pid = spawn([&] {
        auto f = sh.open();
        if (!f || !f->beginWrite().isOk())
            return 1;
        char c = 'L';
        if (::write(toParent[1], &c, 1) != 1)
            return 2;
        if (::read(toChild[0], &c, 1) != 1) // hold the lock until told
            return 3;
        return f->endWrite().isOk() ? 0 : 4;
    });
    char c = 0;
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);

    auto mine = sh.open(150);
    ASSERT_EQ(mine, nullptr); // even opening reads the tags under the lock
    NsxOpenOptions slow;
    slow.lockTimeoutMs = 150;
    auto refused = NsxFile::open(sh.path, sh.table.fields(), slow);
    ASSERT_FALSE(refused.isOk());
    EXPECT_EQ(refused.status().code(), NsxStatus::Code::LockTimeout);
    EXPECT_EQ(refused.status().file(), sh.path);
    EXPECT_TRUE(refused.status().userMessage().contains(QStringLiteral("다른 사용자")));

    ASSERT_EQ(::write(toChild[1], "g", 1), 1);
    EXPECT_EQ(waitFor(pid), 0);
    mine = sh.open(150);
    ASSERT_TRUE(mine);
    NsxCursor cur(*mine, 0);
    EXPECT_TRUE(cur.first().isOk());
    ::close(toChild[0]); ::close(toChild[1]); ::close(toParent[0]); ::close(toParent[1]);
}

TEST(NsxShared, ExclusiveAndSharedOpenersExcludeEachOther)
{
    Shared sh;
    NsxOpenOptions exclusive;
    exclusive.exclusive = true;
    auto ex = NsxFile::open(sh.path, sh.table.fields(), exclusive);
    ASSERT_TRUE(ex.isOk());
    auto shared = NsxFile::open(sh.path, sh.table.fields());
    ASSERT_FALSE(shared.isOk());
    EXPECT_EQ(shared.status().code(), NsxStatus::Code::InUse);
    // The exclusive user still counts its changes for the next sharer.
    const uint16_t v = (*ex)->version();
    ASSERT_TRUE((*ex)->insertKey(0, "NAME77777", 777).isOk());
    EXPECT_EQ((*ex)->version(), uint16_t(v + 1));
    ex->reset();
    shared = NsxFile::open(sh.path, sh.table.fields());
    ASSERT_TRUE(shared.isOk());
    auto second = NsxFile::open(sh.path, sh.table.fields(), exclusive);
    EXPECT_EQ(second.status().code(), NsxStatus::Code::InUse);
}

TEST(NsxShared, ReadOnlyHandlesRefuseChanges)
{
    Shared sh;
    NsxOpenOptions ro;
    ro.readOnly = true;
    auto f = NsxFile::open(sh.path, sh.table.fields(), ro);
    ASSERT_TRUE(f.isOk());
    EXPECT_EQ((*f)->insertKey(0, "X", 1).code(), NsxStatus::Code::ReadOnly);
    NsxCursor c(**f, 0);
    EXPECT_TRUE(c.first().isOk());
    EXPECT_EQ(c.recno(), 1u);
}
