// Locks that work on SMB and NFS shares: no flock() on any data file, lock state learnt by
// trying, and EACCES (how an SMB share refuses a lock, or a read over another holder's
// mandatory lock) reported as "in use", never as a failing disk.
//
// flock, fcntl and pread are interposed here: the test program's own definitions come
// before the C library's for every call in the program. They count what is asked of data
// files and, when a test says so, refuse it with EACCES as an SMB share would.
#include "XbaseTestSupport.h"

#include "DiskFile.h"
#include "IniFile.h"
#include "Locker.h"
#include "NsxLock.h"
#include "SmtFile.h"

#include <QDirIterator>
#include <QHash>
#include <QRegularExpression>

#include <atomic>
#include <limits>
#include <mutex>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace dq::xbase;

namespace shim {

std::atomic<int> flockOnData{0};
std::atomic<int> lockQueries{0}; // F_GETLK and F_OFD_GETLK on data files

// A refusal to play: locks at `offset` (or reads) on files whose name ends in `suffix`.
struct Refusal {
    std::atomic<bool> active{false};
    char suffix[8] = {};
    int64_t offset = -1; // -1: reads instead of locks
};
Refusal refusal;

QByteArray fdPath(int fd)
{
    char link[64];
    char buf[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, buf, sizeof buf - 1);
    return n > 0 ? QByteArray(buf, int(n)) : QByteArray();
}

bool isDataFile(const QByteArray &path)
{
    static const QRegularExpression data(QStringLiteral("\\.(DBF|NSX|SMT|INI|LCK)$"), QRegularExpression::CaseInsensitiveOption);
    return data.match(QString::fromLocal8Bit(path)).hasMatch();
}

bool refused(int fd, int64_t offset)
{
    if (!refusal.active.load())
        return false;
    if (refusal.offset != offset)
        return false;
    return fdPath(fd).toUpper().endsWith(QByteArray(refusal.suffix));
}

template <typename Fn> Fn next(const char *name) { return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name)); }

// While on: per table, index and memo file, the lowest byte any lock covers and the end of
// the furthest read or write.
struct Extent {
    int64_t lowestLock = std::numeric_limits<int64_t>::max();
    int64_t ioEnd = 0;
};
std::atomic<bool> recording{false};
std::mutex extentsMutex;
QHash<QByteArray, Extent> extents;

void note(int fd, int64_t offset, int64_t length, bool isLock)
{
    if (!recording.load())
        return;
    const QByteArray path = fdPath(fd);
    static const QRegularExpression table(QStringLiteral("\\.(DBF|NSX|SMT)$"), QRegularExpression::CaseInsensitiveOption);
    if (!table.match(QString::fromLocal8Bit(path)).hasMatch())
        return;
    std::lock_guard<std::mutex> hold(extentsMutex);
    Extent &e = extents[path];
    if (isLock)
        e.lowestLock = std::min(e.lowestLock, offset);
    else
        e.ioEnd = std::max(e.ioEnd, offset + length);
}

int fcntlShim(const char *name, int fd, int cmd, void *arg)
{
    using Real = int (*)(int, int, ...);
    static Real realFcntl = next<Real>("fcntl");
    static Real realFcntl64 = next<Real>("fcntl64");
    Real real = std::strcmp(name, "fcntl64") == 0 && realFcntl64 ? realFcntl64 : realFcntl;
    if (cmd == F_GETLK || cmd == F_OFD_GETLK) {
        if (isDataFile(fdPath(fd)))
            ++lockQueries;
    }
    if ((cmd == F_OFD_SETLK || cmd == F_SETLK) && arg) {
        const auto *fl = static_cast<const struct flock *>(arg);
        if (fl->l_type != F_UNLCK)
            note(fd, fl->l_start, fl->l_len, true);
        if (fl->l_type != F_UNLCK && refused(fd, fl->l_start)) {
            errno = EACCES;
            return -1;
        }
    }
    return real(fd, cmd, arg);
}

} // namespace shim

extern "C" {

int flock(int fd, int operation)
{
    using Real = int (*)(int, int);
    static Real real = shim::next<Real>("flock");
    if (shim::isDataFile(shim::fdPath(fd)))
        ++shim::flockOnData;
    return real(fd, operation);
}

int fcntl(int fd, int cmd, ...)
{
    va_list ap;
    va_start(ap, cmd);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    return shim::fcntlShim("fcntl", fd, cmd, arg);
}

int fcntl64(int fd, int cmd, ...)
{
    va_list ap;
    va_start(ap, cmd);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    return shim::fcntlShim("fcntl64", fd, cmd, arg);
}

ssize_t pwrite(int fd, const void *buf, size_t n, off_t offset)
{
    using Real = ssize_t (*)(int, const void *, size_t, off_t);
    static Real real = shim::next<Real>("pwrite");
    shim::note(fd, offset, int64_t(n), false);
    return real(fd, buf, n, offset);
}

ssize_t pwrite64(int fd, const void *buf, size_t n, off64_t offset)
{
    using Real = ssize_t (*)(int, const void *, size_t, off64_t);
    static Real real = shim::next<Real>("pwrite64");
    shim::note(fd, offset, int64_t(n), false);
    return real(fd, buf, n, offset);
}

ssize_t pread(int fd, void *buf, size_t n, off_t offset)
{
    using Real = ssize_t (*)(int, void *, size_t, off_t);
    static Real real = shim::next<Real>("pread");
    shim::note(fd, offset, int64_t(n), false);
    if (shim::refused(fd, -1)) {
        errno = EACCES;
        return -1;
    }
    return real(fd, buf, n, offset);
}

ssize_t pread64(int fd, void *buf, size_t n, off64_t offset)
{
    using Real = ssize_t (*)(int, void *, size_t, off64_t);
    static Real real = shim::next<Real>("pread64");
    shim::note(fd, offset, int64_t(n), false);
    if (shim::refused(fd, -1)) {
        errno = EACCES;
        return -1;
    }
    return real(fd, buf, n, offset);
}

} // extern "C"

namespace {

// Refuses like an SMB share while it lives.
class RefuseWithEacces {
public:
    RefuseWithEacces(const char *suffix, int64_t offset)
    {
        std::snprintf(shim::refusal.suffix, sizeof shim::refusal.suffix, "%s", suffix);
        shim::refusal.offset = offset;
        shim::refusal.active = true;
    }
    ~RefuseWithEacces() { shim::refusal.active = false; }
};

class ShareLocksTest : public xbasetest::XbaseTest {
protected:
    void SetUp() override
    {
        createSample();
        Dataset ds(&env);
        openOn(ds, "T.DBF", true);
        ASSERT_TRUE(ds.createTag("NAME", "NAME"));
        ASSERT_TRUE(ds.close());
        Dataset w(&env);
        openOn(w);
        addRow(w, "KIM", 1, "A", "first memo");
        addRow(w, "LEE", 2, "B", "second memo");
    }
};

// What a person's work does to the files: two users on one table with an index and memos,
// saves, appends, a refused exclusive open, a table lock, index work alone, a settings write.
TEST_F(ShareLocksTest, NoFlockAndNoLockQueryOnAnyDataFile)
{
    shim::flockOnData = 0;
    shim::lockQueries = 0;
    {
        Dataset a(&env), b(&env);
        openOn(a);
        openOn(b);
        ASSERT_TRUE(a.setOrder(1));
        ASSERT_TRUE(a.seek("LEE"));
        ASSERT_TRUE(a.lockRecord());
        ASSERT_TRUE(a.setField("NOTE", "changed memo"));
        ASSERT_TRUE(a.unlockRecord());
        addRow(b, "PARK", 3, "C", "third memo");
        ASSERT_TRUE(b.lockTable());
        ASSERT_TRUE(b.unlockTable());
        Dataset alone(&env);
        alone.setFolder(folder());
        alone.setTableName("T.DBF");
        alone.setExclusive(true);
        EXPECT_FALSE(alone.open());
        EXPECT_EQ(alone.lastError().code(), Status::Code::InUse);
    }
    {
        Dataset alone(&env);
        openOn(alone, "T.DBF", true);
        ASSERT_TRUE(alone.reindex());
        ASSERT_TRUE(alone.pack());
    }
    dq::IniFile ini(file("LOG/DQUSER.INI"));
    ASSERT_TRUE(ini.writeString("SERVER", "AutoSaveMode", "1"));
    auto foreign = DiskFile::open(file("T.DBF"), DiskFile::Access::ReadWrite);
    ASSERT_TRUE(foreign.isOk());
    EXPECT_FALSE(foreign->isLockedByOther(kShareModeOffset, 1, DiskFile::LockKind::Exclusive));

    EXPECT_EQ(shim::flockOnData.load(), 0) << "flock() on a data file: an SMB share turns it into a whole-file lock";
    EXPECT_EQ(shim::lockQueries.load(), 0) << "F_GETLK does not see other processes' locks on an SMB share";
}

// A share's locks are mandatory (SMB) or met by whole-page reads (NFS), and an SMB client may
// read or write through another program's handle of the file: no lock may cover a byte that is
// read or written, the memo file's header included.
TEST_F(ShareLocksTest, EveryLockLiesBeyondTheBytesReadAndWritten)
{
    {
        std::lock_guard<std::mutex> hold(shim::extentsMutex);
        shim::extents.clear();
    }
    shim::recording = true;
    {
        Dataset a(&env), b(&env);
        openOn(a);
        openOn(b);
        ASSERT_TRUE(a.setOrder(1));
        ASSERT_TRUE(a.seek("LEE"));
        EXPECT_EQ(a.field("NOTE"), "second memo");
        ASSERT_TRUE(a.lockRecord());
        ASSERT_TRUE(a.setField("NOTE", QString(300, QLatin1Char('x'))));
        ASSERT_TRUE(a.unlockRecord());
        addRow(b, "PARK", 3, "C", "third memo");
        ASSERT_TRUE(b.go(1));
        EXPECT_EQ(b.field("NOTE"), "first memo");
    }
    shim::recording = false;
    std::lock_guard<std::mutex> hold(shim::extentsMutex);
    int memoFiles = 0;
    for (auto it = shim::extents.cbegin(); it != shim::extents.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        memoFiles += it.key().toUpper().endsWith(".SMT") && it->lowestLock != std::numeric_limits<int64_t>::max();
        EXPECT_GE(it->lowestLock, it->ioEnd);
    }
    EXPECT_EQ(memoFiles, 1);
}

// The same, for what the running program does not reach here: no source of the engine or of
// the settings layer calls flock() or asks F_GETLK.
TEST(ShareLockSources, NoFlockOrLockQueryInTheSources)
{
    const QString src = QStringLiteral(DQ_TEST_SOURCE_DIR "/../src");
    ASSERT_TRUE(QDir(src).exists()) << src.toStdString();
    static const QRegularExpression banned(QStringLiteral("(?<!struct )\\bflock\\s*\\(|F_(OFD_)?GETLK|LOCK_(SH|EX|NB)\\b"));
    int files = 0;
    for (QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        ++files;
        const QString text = QString::fromUtf8(xbasetest::readFile(path));
        int line = 1;
        for (const QString &l : text.split(QLatin1Char('\n'))) {
            const QString code = l.section(QStringLiteral("//"), 0, 0);
            EXPECT_FALSE(banned.match(code).hasMatch()) << path.toStdString() << ":" << line << ": " << l.toStdString();
            ++line;
        }
    }
    EXPECT_GT(files, 50);
}

// EACCES is what an SMB share answers for a lock held elsewhere and for a read or write over
// another holder's lock: "in use" in every case, the Korean message saying so.
TEST_F(ShareLocksTest, EaccesReadsAsInUseNeverAsAnIoError)
{
    const int64_t nsxLock = 0x7FFFFFFE;
    struct Case {
        const char *what;
        const char *suffix;
        int64_t offset;
        Status::Code expected;
    } cases[] = {
        {"shared open of the table", ".DBF", kShareModeOffset, Status::Code::InUse},
        {"shared open of the index", ".NSX", kShareModeOffset, Status::Code::InUse},
        {"record lock", ".DBF", -2, Status::Code::LockTimeout},
        {"index lock of a save", ".NSX", nsxLock, Status::Code::LockTimeout},
        {"memo lock", ".SMT", kSmtLockOffset, Status::Code::LockTimeout},
        {"read of a record", ".DBF", -1, Status::Code::LockTimeout},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Dataset ds(&env);
        Status got;
        if (c.offset == kShareModeOffset) {
            RefuseWithEacces refuse(c.suffix, c.offset);
            ds.setFolder(folder());
            ds.setTableName("T.DBF");
            EXPECT_FALSE(ds.open());
            got = ds.lastError();
        } else {
            openOn(ds);
            ASSERT_TRUE(ds.go(2));
            // The record lock of row 2 sits where the table's scheme puts it.
            Locker locker(env.lockScheme, true, 0, 1);
            const int64_t offset = c.offset == -2 ? locker.recordRange(2).offset : c.offset;
            RefuseWithEacces refuse(c.suffix, offset);
            bool ok = true;
            if (c.offset == -1) {
                ok = ds.go(1);
            } else {
                ok = ds.lockRecord();
                if (ok) {
                    ok = ds.setField(c.suffix == QByteArray(".SMT") ? "NOTE" : "NAME", "ZZZ");
                    if (ok)
                        ok = ds.unlockRecord();
                }
            }
            EXPECT_FALSE(ok);
            got = ds.lastError();
            ds.unlockRecord();
        }
        EXPECT_EQ(got.code(), c.expected) << got.message().toStdString();
        EXPECT_NE(got.code(), Status::Code::IoError);
        EXPECT_TRUE(got.userMessage().contains(xbasetest::ko("사용 중"))) << got.userMessage().toStdString();
    }
}

} // namespace

namespace {

// The calls a person's save makes on a shared table of 18 tags with a memo, while another
// user saves between (so every save finds the index changed by someone else): each call is
// a round trip on a network share. Printed for the record and held to a ceiling.
TEST(ShareRoundTrips, SaveOnATableOfEighteenTagsWhileAnotherUserSaves)
{
    QTemporaryDir dir;
    Environment env;
    env.lockTimeoutMs = 2000;
    std::vector<ColumnSpec> columns;
    for (int i = 1; i <= 18; ++i)
        columns.push_back({QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), 'C', 12, 0});
    columns.push_back({"NOTE", 'M', 10, 0});
    ASSERT_TRUE(Dataset::create(dir.path(), "P.DBF", columns, {}, &env).isOk());
    {
        Dataset ds(&env);
        ds.setFolder(dir.path());
        ds.setTableName("P.DBF");
        ds.setExclusive(true);
        ASSERT_TRUE(ds.open());
        for (int i = 0; i < 300; ++i) {
            ASSERT_TRUE(ds.appendBlank());
            for (int c = 1; c <= 18; ++c)
                ASSERT_TRUE(ds.setField(QStringLiteral("C%1").arg(c, 2, 10, QLatin1Char('0')), QStringLiteral("%1-%2").arg((i * 7919 + c) % 1000).arg(c)));
        }
        std::vector<NsxTagSpec> tags;
        for (int c = 1; c <= 18; ++c)
            tags.push_back({QStringLiteral("C%1").arg(c, 2, 10, QLatin1Char('0')), QStringLiteral("C%1").arg(c, 2, 10, QLatin1Char('0'))});
        ASSERT_TRUE(ds.buildIndex(tags));
    }
    Dataset me(&env), other(&env);
    for (Dataset *d : {&me, &other}) {
        d->setFolder(dir.path());
        d->setTableName("P.DBF");
        ASSERT_TRUE(d->open());
        ASSERT_TRUE(d->setOrder(1));
    }
    const auto save = [](Dataset &d, uint32_t recno, int round, bool append) {
        if (append) {
            ASSERT_TRUE(d.appendBlank());
        } else {
            ASSERT_TRUE(d.go(recno));
        }
        ASSERT_TRUE(d.lockRecord());
        for (int c = 1; c <= 18; ++c)
            if (append || c <= 3)
                ASSERT_TRUE(d.setField(QStringLiteral("C%1").arg(c, 2, 10, QLatin1Char('0')), QStringLiteral("r%1-%2").arg(round).arg(c)));
        ASSERT_TRUE(d.setField("NOTE", QStringLiteral("memo of round %1").arg(round)));
        ASSERT_TRUE(d.unlockRecord());
        ASSERT_TRUE(d.commit());
    };
    const int rounds = 20;
    IoCounts total;
    for (int r = 0; r < rounds; ++r) {
        save(other, uint32_t(1 + r * 13 % 300), r, r % 2 == 0);
        resetIoCounts();
        save(me, uint32_t(1 + r * 17 % 300), r, r % 2 == 1);
        const IoCounts n = ioCounts();
        total.locks += n.locks;
        total.reads += n.reads;
        total.writes += n.writes;
        total.stats += n.stats;
        total.syncs += n.syncs;
    }
    std::printf("calls per save: %.1f (locks %.1f, reads %.1f, writes %.1f, sizes %.1f, flushes %.1f)\n",
                double(total.total()) / rounds, double(total.locks) / rounds, double(total.reads) / rounds,
                double(total.writes) / rounds, double(total.stats) / rounds, double(total.syncs) / rounds);
    EXPECT_LE(total.total() / rounds, 400u);
}


// After a refused try the range is let go again (an SMB client may hold the server's grant
// by then), but never where this file holds a lock of its own.
TEST_F(ShareLocksTest, ARefusedTryKeepsOurOwnLocksAndLeavesNoneBehind)
{
    auto ours = DiskFile::open(file("T.DBF"), DiskFile::Access::ReadWrite);
    auto theirs = DiskFile::open(file("T.DBF"), DiskFile::Access::ReadWrite);
    ASSERT_TRUE(ours && theirs);
    ASSERT_TRUE(ours->tryLock(1000, 1, DiskFile::LockKind::Exclusive));   // a record of ours
    ASSERT_TRUE(theirs->tryLock(1500, 1, DiskFile::LockKind::Exclusive)); // a record of theirs

    EXPECT_FALSE(ours->tryLock(900, 1000, DiskFile::LockKind::Exclusive)) << "the table range holds their record";
    EXPECT_FALSE(theirs->tryLock(1000, 1, DiskFile::LockKind::Exclusive)) << "our record lock survived the refusal";

    EXPECT_FALSE(ours->tryLock(1500, 1, DiskFile::LockKind::Exclusive));
    theirs->unlock(1500, 1);
    EXPECT_TRUE(theirs->tryLock(1500, 1, DiskFile::LockKind::Exclusive)) << "a refused try left nothing held";
    EXPECT_TRUE(ours->isLockedByOther(1500, 1, DiskFile::LockKind::Shared));
}

// A lock taken once more (on NFS it makes the client read the file from the server again)
// changes nothing for anyone: a shared hold stays shared and held, and a range this file does
// not hold is not taken.
TEST_F(ShareLocksTest, ALockTakenAgainStaysAsItWasAndTakesNothingNew)
{
    auto ours = DiskFile::open(file("T.DBF"), DiskFile::Access::ReadWrite);
    auto theirs = DiskFile::open(file("T.DBF"), DiskFile::Access::ReadWrite);
    ASSERT_TRUE(ours && theirs);
    ASSERT_TRUE(ours->tryLock(2000, 1, DiskFile::LockKind::Shared));
    ASSERT_TRUE(theirs->tryLock(2000, 1, DiskFile::LockKind::Shared));

    EXPECT_TRUE(ours->lockAgain(2000, 1, DiskFile::LockKind::Shared));
    EXPECT_FALSE(theirs->tryLock(2000, 1, DiskFile::LockKind::Exclusive)) << "our shared hold is still there";
    theirs->unlock(2000, 1);
    EXPECT_TRUE(theirs->isLockedByOther(2000, 1, DiskFile::LockKind::Exclusive)) << "held once, after two takes";
    ours->unlock(2000, 1);
    EXPECT_FALSE(theirs->isLockedByOther(2000, 1, DiskFile::LockKind::Exclusive)) << "one unlock lets it go";

    EXPECT_FALSE(ours->lockAgain(3000, 1, DiskFile::LockKind::Shared)) << "not held: nothing to take again";
    EXPECT_TRUE(theirs->tryLock(3000, 1, DiskFile::LockKind::Exclusive));
}

// The pause between tries of a lock held elsewhere: short at first on a local disk, growing
// to the cap and never beyond it, spread at random so writers do not retry in step, and never
// shorter than the server takes to answer a try.
TEST(ShareLockRetryPause, GrowsToTheCapWithASpreadAndFollowsTheServer)
{
    using std::chrono::microseconds;
    using io::retryPause;
    const microseconds local{2}; // a refused try on a local disk
    // First pause: under a millisecond locally, whatever the random draw.
    for (double r : {0.0, 0.5, 0.999}) {
        EXPECT_LT(retryPause(1, local, r), microseconds(1000)) << r;
        EXPECT_GT(retryPause(1, local, r), microseconds(0)) << r;
    }
    // The middle of the spread grows from about 1.5 ms and never passes the cap.
    microseconds before{0};
    for (int n = 2; n <= 40; ++n) {
        const microseconds mid = retryPause(n, local, 0.5);
        EXPECT_GE(mid, before) << n;
        EXPECT_LE(retryPause(n, local, 0.999), io::kRetryPauseCap) << n;
        before = mid;
    }
    EXPECT_GE(retryPause(2, local, 0.5), microseconds(1000));
    EXPECT_LE(retryPause(2, local, 0.5), microseconds(2000));
    EXPECT_GE(retryPause(40, local, 0.0), io::kRetryPauseCap / 2);
    // Two waiters with different draws pause differently, by up to half the pause.
    const microseconds low = retryPause(4, local, 0.0), high = retryPause(4, local, 0.999);
    EXPECT_LT(low, high);
    EXPECT_GE(high - low, (low + high) / 5);
    // A slow server: at least twice the time a try took, but bounded.
    struct Case {
        int refused;
        microseconds attempt;
        microseconds atLeast;
    };
    const Case cases[] = {
        {1, microseconds(3000), microseconds(6000)},
        {2, microseconds(5000), microseconds(10000)},
        {30, microseconds(40000), microseconds(80000)},
        {30, microseconds(10000000), io::kSlowServerPauseMost},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refused);
        const microseconds p = retryPause(c.refused, c.attempt, 0.5);
        EXPECT_GE(p, c.atLeast);
        EXPECT_LE(p, io::kSlowServerPauseMost);
    }
}

} // namespace

// The index lock of readers: shared where the file system keeps shared locks of two handles
// apart (a local disk, NFS), so four writers' looks at the index do not take turns; on an SMB
// share exclusive, as a writer's. A writer waits for a reader and a reader for a writer either way.
TEST(NsxIndexLock, ReadersShareTheByteExceptOnAnSmbShareAndWritersStayAlone)
{
    using nsx::NsxLock;
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("T.NSX"));
    const int fd1 = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    const int fd2 = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd1, 0);
    ASSERT_GE(fd2, 0);
    for (const bool sharedReaders : {true, false}) {
        SCOPED_TRACE(sharedReaders ? "readers share" : "an SMB share");
        NsxLock a, b;
        a.attach(fd1, 0x7FFFFFFE, sharedReaders);
        b.attach(fd2, 0x7FFFFFFE, sharedReaders);
        ASSERT_EQ(a.lock(NsxLock::Mode::Shared, 0), NsxLock::Result::Locked);
        EXPECT_EQ(b.lock(NsxLock::Mode::Shared, 0), sharedReaders ? NsxLock::Result::Locked : NsxLock::Result::TimedOut);
        b.unlock();
        EXPECT_EQ(b.lock(NsxLock::Mode::Exclusive, 0), NsxLock::Result::TimedOut) << "a writer waits for a reader";
        a.unlock();
        ASSERT_EQ(b.lock(NsxLock::Mode::Exclusive, 0), NsxLock::Result::Locked);
        EXPECT_EQ(a.lock(NsxLock::Mode::Shared, 0), NsxLock::Result::TimedOut) << "a reader waits for a writer";
        b.unlock();
    }
    ::close(fd1);
    ::close(fd2);
}

namespace {

// A share client answers a plain size from attributes it cached a moment ago (cifs: up to a
// second). After another PC wrote a memo, the memo file's size seen here is the one before
// that write while its header, read under the memo lock, already counts the new blocks:
// neither a memo edit nor a read of the other PC's memo may take that for a damaged file.
TEST_F(ShareLocksTest, AMemoFileSizeCachedBeforeAnotherPcsWriteIsAskedAgain)
{
    Dataset pc1(&env), pc2(&env);
    openOn(pc1);
    openOn(pc2);
    const QString smt = QDir(folder()).absoluteFilePath("T.SMT");
    const int64_t before = QFileInfo(smt).size();

    ASSERT_TRUE(pc1.go(1));
    ASSERT_TRUE(pc1.lockRecord());
    ASSERT_TRUE(pc1.setField("NOTE", QString(3000, QChar('x'))));
    ASSERT_TRUE(pc1.unlockRecord()) << pc1.lastError().message().toStdString();
    ASSERT_TRUE(pc1.commit());
    ASSERT_GT(QFileInfo(smt).size(), before + 1024);

    io::setCachedSizeProbeForTests([&](const QString &path, int64_t size) {
        return path.endsWith(QLatin1String(".SMT"), Qt::CaseInsensitive) ? std::min(size, before) : size;
    });
    struct EndProbe {
        ~EndProbe() { io::setCachedSizeProbeForTests({}); }
    } endProbe;

    ASSERT_TRUE(pc2.go(1));
    EXPECT_EQ(pc2.field("NOTE"), QString(3000, QChar('x'))) << pc2.lastError().message().toStdString();
    ASSERT_TRUE(pc2.go(2));
    ASSERT_TRUE(pc2.lockRecord());
    EXPECT_TRUE(pc2.setField("NOTE", QString(2000, QChar('y')))) << pc2.lastError().message().toStdString();
    EXPECT_TRUE(pc2.unlockRecord()) << pc2.lastError().message().toStdString();
    ASSERT_TRUE(pc2.commit());

    io::setCachedSizeProbeForTests({});
    Dataset check(&env);
    openOn(check);
    ASSERT_TRUE(check.go(1));
    EXPECT_EQ(check.field("NOTE"), QString(3000, QChar('x')));
    ASSERT_TRUE(check.go(2));
    EXPECT_EQ(check.field("NOTE"), QString(2000, QChar('y')));
}

} // namespace
