// Dataset behaviour: creating, appending, editing, deleting, recalling, packing and zapping
// tables with memos, navigation, visibility of deleted rows, locking rules within one
// program, and the column accessors.

#include "XbaseTestSupport.h"

#include "DiskFile.h"
#include "SmtFile.h"

#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <thread>

using namespace dq::xbase;
using xbasetest::ko;
using xbasetest::readFile;

namespace {

// Checks Dataset against real files: a test creates the sample table in its folder, opens it,
// changes rows and compares the results. What reached the disk is mostly checked through a second
// Dataset or the raw file bytes, because the first one also shows changes still in memory. In
// shared use an edit follows a fixed order of go, lock, set and unlock, and the unlock writes the
// row. Tests of locks and visibility open several datasets on one environment, whose settings they
// change to shorten waits, show deleted rows or take the NFS path.
class DatasetTest : public xbasetest::XbaseTest {};

// Walks the rows the dataset currently shows, so deleted rows, a query and the order all affect
// the list. It moves the current row and leaves the dataset past the end.
QStringList names(Dataset &ds)
{
    QStringList out;
    for (bool ok = ds.first(); ok; ok = ds.next())
        out << ds.field("NAME").trimmed();
    return out;
}

TEST_F(DatasetTest, CreateAppendEditAndReadBackWithMemosAndKoreanText)
{
    createSample();
    Dataset ds(&env);
    openOn(ds);
    // An empty table is at both ends at once and has no current row; row numbers start at 1, so 0
    // stands for none.
    EXPECT_TRUE(ds.eof() && ds.bof());
    EXPECT_EQ(ds.recNo(), 0u);
    EXPECT_EQ(ds.fields(), QStringList({"NAME", "AMOUNT", "CODE", "NOTE"}));
    EXPECT_EQ(ds.fieldType("amount"), 'N');
    EXPECT_EQ(ds.fieldType("NOTE"), 'M');
    // An unknown column gives type 0 here, so callers can test for a column by its type.
    EXPECT_EQ(ds.fieldType("NOPE"), 0);

    addRow(ds, ko("홍길동"), 1234.5, "A1", ko("첫 메모\r\n둘째 줄"));
    addRow(ds, "Lee", -3, "B2");
    EXPECT_EQ(ds.recordCount(), 2u);

    ASSERT_TRUE(ds.first());
    EXPECT_EQ(ds.recNo(), 1u);
    // Three Korean characters take 6 bytes in CP949, so four blanks fill the 10-byte column. The
    // text has 7 characters while fieldBytes returns 10 bytes.
    EXPECT_EQ(ds.field("NAME"), ko("홍길동") + "    ") << "C columns read full width";
    EXPECT_EQ(ds.fieldBytes("NAME").size(), 10);
    EXPECT_EQ(ds.field("AMOUNT"), QString("1234.50"));
    EXPECT_DOUBLE_EQ(ds.fieldNumber("AMOUNT"), 1234.5);
    EXPECT_EQ(ds.field("NOTE"), ko("첫 메모\r\n둘째 줄"));
    ASSERT_TRUE(ds.next());
    EXPECT_EQ(ds.field("NOTE"), QString()) << "a memo never assigned reads empty";
    EXPECT_DOUBLE_EQ(ds.fieldNumber("AMOUNT"), -3);

    // Edit: a longer memo, a cut Korean name (no half character), a number.
    ASSERT_TRUE(ds.go(1));
    ASSERT_TRUE(ds.lockRecord());
    // Six Korean characters need 12 bytes. The cut has to fall between characters, which leaves
    // five of them in exactly 10 bytes and no padding to trim later.
    ASSERT_TRUE(ds.setField("NAME", ko("가나다라마바")));
    ASSERT_TRUE(ds.setField("NOTE", QString(300, 'm')));
    ASSERT_TRUE(ds.setFieldNumber("AMOUNT", 0.5));
    EXPECT_TRUE(ds.isModified());
    EXPECT_EQ(ds.field("NOTE"), QString(300, 'm')) << "pending memo reads back before it is written";
    ASSERT_TRUE(ds.unlockRecord());
    ASSERT_TRUE(ds.commit());

    // A dataset opened after the commit has nothing of the first one's pending state, so these
    // values come from the files.
    Dataset other(&env);
    openOn(other);
    EXPECT_EQ(other.field("NAME"), ko("가나다라마") ) << "10 bytes hold five Korean characters";
    EXPECT_EQ(other.field("NOTE"), QString(300, 'm'));
    EXPECT_EQ(other.field("AMOUNT"), QString("0.50"));
}

TEST_F(DatasetTest, NavigationEofBofAndGo)
{
    createSample();
    Dataset ds(&env);
    openOn(ds);
    for (const char *n : {"a", "b", "c"})
        addRow(ds, n, 0);
    // The walk in names() ends past the last row, which is the state the next checks rely on.
    EXPECT_EQ(names(ds), QStringList({"a", "b", "c"}));
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 3u) << "past the end the last row stays current";
    EXPECT_EQ(ds.field("NAME").trimmed(), QString("c"));

    ASSERT_TRUE(ds.last());
    // From row 3 two steps back reach row 1. The third fails, sets bof and keeps row 1 current, so
    // skip(2) below counts from row 1 and lands on row 3.
    ASSERT_TRUE(ds.prior());
    ASSERT_TRUE(ds.prior());
    EXPECT_FALSE(ds.prior());
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.recNo(), 1u);

    EXPECT_TRUE(ds.skip(2));
    EXPECT_EQ(ds.recNo(), 3u);
    EXPECT_FALSE(ds.go(4));
    EXPECT_FALSE(ds.go(0));
    // A successful go clears the end marks that the earlier moves left behind.
    EXPECT_TRUE(ds.go(2));
    EXPECT_FALSE(ds.eof() || ds.bof());
    // Order 0 is the plain row order of the file and can be chosen without an index.
    EXPECT_TRUE(ds.setOrder(0));
    EXPECT_FALSE(ds.setOrder(1)) << "index orders come from the index layer";
}

// A move that finds no row (an empty table, the end reached) is no failure, also after an
// earlier step failed: callers take a false move with an error set for a failed one.
TEST_F(DatasetTest, AMoveThatFindsNoRowLeavesNoErrorAfterAnEarlierFailure)
{
    createSample();
    Dataset ds(&env);
    openOn(ds);
    // Leaves an error in lastError() on purpose, for the move after it to clear. An ASSERT that
    // fails in here leaves the lambda, not the whole test.
    const auto failSomething = [&] {
        ASSERT_FALSE(ds.setOrder(7));
        ASSERT_FALSE(ds.lastError().isOk());
    };
    for (const auto &[name, move] : std::vector<std::pair<const char *, std::function<bool()>>>{
             {"first", [&] { return ds.first(); }},
             {"last", [&] { return ds.last(); }},
             {"next", [&] { return ds.next(); }},
             {"prior", [&] { return ds.prior(); }},
         }) {
        SCOPED_TRACE(name);
        // Fails too, as the table is empty. Its result does not matter, because failSomething()
        // sets a known error right before the move.
        ds.go(1);
        failSomething();
        EXPECT_FALSE(move()) << "the table has no row";
        EXPECT_TRUE(ds.lastError().isOk()) << ds.lastError().message().toStdString();
    }
    addRow(ds, "a", 0);
    ASSERT_TRUE(ds.last());
    // Same check with a row in the table: last() stands on the only row, so next() runs off the
    // end instead of finding nothing at all.
    failSomething();
    EXPECT_FALSE(ds.next());
    EXPECT_TRUE(ds.eof());
    EXPECT_TRUE(ds.lastError().isOk()) << "the end reached";
}

TEST_F(DatasetTest, DeletedRowsAreHiddenByDefaultAndShownOnRequest)
{
    createSample();
    Dataset ds(&env);
    openOn(ds);
    for (const char *n : {"a", "b", "c", "d"})
        addRow(ds, n, 0);
    for (uint32_t r : {1u, 3u}) {
        ASSERT_TRUE(ds.go(r));
        ASSERT_TRUE(ds.lockRecord());
        ASSERT_TRUE(ds.deleteRecord());
        EXPECT_TRUE(ds.isDeleted());
        ASSERT_TRUE(ds.unlockRecord());
    }
    EXPECT_EQ(names(ds), QStringList({"b", "d"}));
    // queryCount counts the rows a walk would show, here b and d, while recordCount counts the
    // rows in the file, deleted ones included.
    EXPECT_EQ(ds.queryCount(), 2);
    EXPECT_EQ(ds.recordCount(), 4u);
    EXPECT_TRUE(ds.go(1)) << "go reaches deleted rows";
    EXPECT_TRUE(ds.isDeleted());

    ds.setShowDeleted(true);
    EXPECT_EQ(names(ds), QStringList({"a", "b", "c", "d"}));
    // With deleted rows shown, the query picks rows 1 and 3. The count of 2 equals the one above
    // but stands for the other two rows.
    ASSERT_TRUE(ds.setQuery("DELETED()"));
    EXPECT_EQ(ds.queryCount(), 2);
    ds.clearQuery();

    // Recall brings a row back; the global setting applies to datasets without their own.
    ASSERT_TRUE(ds.go(3));
    ASSERT_TRUE(ds.lockRecord());
    ASSERT_TRUE(ds.recall());
    ASSERT_TRUE(ds.unlockRecord());
    Dataset other(&env);
    openOn(other);
    // Row 3 is back and row 1 is still deleted, so the walk starts at b.
    EXPECT_EQ(names(other), QStringList({"b", "c", "d"}));
    // The dataset is already open when the setting changes, and the next walk follows it: the
    // value is looked up when rows are walked, not fixed at open.
    env.deletedHidden = false;
    EXPECT_EQ(names(other), QStringList({"a", "b", "c", "d"}));
}

TEST_F(DatasetTest, SharedChangesNeedTheRecordLock)
{
    createSample();
    Dataset ds(&env);
    openOn(ds);
    addRow(ds, "a", 1);
    ASSERT_TRUE(ds.first());
    EXPECT_FALSE(ds.setField("NAME", "x"));
    EXPECT_EQ(ds.lastError().code(), Status::Code::NotLocked);
    EXPECT_FALSE(ds.deleteRecord());
    // A refused change leaves nothing pending, so a later unlock or close has nothing to write by
    // mistake.
    EXPECT_FALSE(ds.isModified());

    ASSERT_TRUE(ds.lockTable());
    EXPECT_TRUE(ds.setField("NAME", "x")) << "the table lock stands in for record locks";
    ASSERT_TRUE(ds.unlockTable());
    EXPECT_FALSE(ds.setField("NAME", "y"));

    // The reader finds x: unlockTable wrote the change made under the table lock, and the refused
    // y did not reach the file.
    Dataset reader(&env);
    openOn(reader);
    EXPECT_EQ(reader.field("NAME").trimmed(), QString("x"));
}

TEST_F(DatasetTest, TwoDatasetsOfOneProgramExcludeEachOther)
{
    // The refusals below have to wait out the lock time, so a short one keeps the test quick.
    env.lockTimeoutMs = 50;
    createSample();
    Dataset a(&env), b(&env);
    openOn(a);
    addRow(a, "a", 1);
    openOn(b);
    ASSERT_TRUE(a.first());
    ASSERT_TRUE(a.lockRecord());
    ASSERT_TRUE(b.first());
    EXPECT_FALSE(b.lockRecord());
    EXPECT_EQ(b.lastError().code(), Status::Code::LockTimeout);
    // A table lock covers all rows, so it cannot be had while another dataset holds even one of
    // them.
    EXPECT_FALSE(b.lockTable());

    // Closing the other dataset must not drop a's lock (it would with process-wide locks).
    b.close();
    // POSIX record locks are dropped when a process closes any descriptor of the file. That c is
    // still refused after b has closed shows that a's lock does not depend on b's descriptor.
    Dataset c(&env);
    openOn(c);
    EXPECT_FALSE(c.lockRecord());

    // Lock, then re-read: c sees a's change once a has unlocked.
    ASSERT_TRUE(a.setField("NAME", "changed"));
    ASSERT_TRUE(a.unlockRecord());
    EXPECT_EQ(c.field("NAME").trimmed(), QString("a")) << "no automatic refresh";
    // Taking the lock reads the row again, so an edit starts from what the other dataset wrote and
    // not from the copy read earlier.
    ASSERT_TRUE(c.lockRecord());
    EXPECT_EQ(c.field("NAME").trimmed(), QString("changed"));

    // skip(0) re-reads the row without a lock.
    Dataset stale(&env);
    openOn(stale);
    ASSERT_TRUE(c.setField("NAME", "again"));
    ASSERT_TRUE(c.unlockRecord());
    EXPECT_EQ(stale.field("NAME").trimmed(), QString("changed"));
    ASSERT_TRUE(stale.skip(0));
    EXPECT_EQ(stale.field("NAME").trimmed(), QString("again"));

    // Opened by hand because the open has to fail: a, c and stale still use the table, and one
    // shared user is enough to refuse exclusive use.
    Dataset excl(&env);
    excl.setFolder(folder());
    excl.setTableName("T.DBF");
    excl.setExclusive(true);
    EXPECT_FALSE(excl.open());
    EXPECT_EQ(excl.lastError().code(), Status::Code::InUse);
    EXPECT_FALSE(excl.lastError().userMessage().isEmpty());
}

// Read without a lock, a row another PC has not finished handing to the server can come back
// as zeros (a network client may send the later page of a write first, and keep serving what
// it cached). The row is read again; while its writer still holds the row's lock the read
// waits for that lock, since the writer's client hands the row over before it lets the lock
// go. On NFS a read after a lock of the file taken once more comes first (the client drops
// its cached pages then), so a row that reached the server is read without waiting for the
// rest of its writer's save. A row that stays zeros is read a few times, not for ever.
TEST_F(DatasetTest, ARowStillOnItsWayFromAnotherPcIsReadAgainUntilItIsThere)
{
    createSample();
    {
        // The inner block closes the writer, so both rows are in the file before its bytes are
        // read below.
        Dataset writer(&env);
        openOn(writer);
        addRow(writer, "a", 1);
        addRow(writer, "b", 2);
    }
    const QString path = QDir(folder()).filePath("T.DBF");
    QByteArray file = readFile(path);
    // Header length at offset 8 and record length at offset 10, low byte first. The casts matter:
    // the length 162 is stored as A2 00, and a signed char would turn A2 into a negative number.
    const int header = uchar(file[8]) | uchar(file[9]) << 8;
    const int length = uchar(file[10]) | uchar(file[11]) << 8;
    const QByteArray row = file.mid(header + length, length);
    // The first byte of a record is its deletion mark, a blank for a live row. It confirms that
    // the slice starts at row 2, offset 162 + 35 = 197.
    ASSERT_EQ(row[0], ' ');
    // Writes row 2 through a plain QFile, past the Dataset and its locks. ReadWrite keeps the rest
    // of the file, and the bytes are out when f closes at the end of the lambda.
    const auto storeRow = [&](const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::ReadWrite) && f.seek(header + length) && f.write(bytes) == bytes.size();
    };
    enum class Arrives { AtTheSecondRead, AtTheThirdRead, WhenItsWriterLetsGo, Never };
    // mostReads limits how often row 2 may be read from its offset. A row that is there at the
    // second read may cost 2 reads, and one that stays zeros must end after 4.
    const struct {
        Arrives arrives;
        bool writesWait; // NFS
        int mostReads;
    } cases[] = {
        {Arrives::AtTheSecondRead, false, 2},     {Arrives::WhenItsWriterLetsGo, false, 3}, {Arrives::Never, false, 4},
        {Arrives::AtTheThirdRead, true, 3},       {Arrives::WhenItsWriterLetsGo, true, 4},  {Arrives::Never, true, 4},
    };
    // On a folder that really lies on NFS every case takes the NFS path: its bounds hold there.
    const bool nfsFolder = DiskFile::open(path, DiskFile::Access::ReadOnly)->writesWaitOnThisPc();
    const auto mostReadsOnNfs = [](Arrives a) {
        return a == Arrives::AtTheSecondRead ? 2 : a == Arrives::AtTheThirdRead ? 3 : 4;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.arrives) << (c.writesWait ? " on NFS" : ""));
        // Makes a local disk take the NFS path, so both ways of waiting can be tested without a
        // network folder.
        env.writesWaitOnLocalDisk = c.writesWait;
        // The other PC is still saving row 2: it holds the row's lock (until it is stored, or
        // past the reader's wait where the row reaches the server before).
        Dataset otherPc(&env);
        // otherPc reads and locks row 2 while it is still whole. The zeros go in afterwards,
        // because taking the lock reads the row again and would meet them itself.
        openOn(otherPc);
        ASSERT_TRUE(otherPc.go(2));
        const bool held = c.arrives == Arrives::WhenItsWriterLetsGo || c.arrives == Arrives::AtTheThirdRead;
        if (held)
            ASSERT_TRUE(otherPc.lockRecord());
        ASSERT_TRUE(storeRow(QByteArray(length, '\0')));
        std::thread saving;
        if (c.arrives == Arrives::WhenItsWriterLetsGo)
            saving = std::thread([&] {
                // The pause gives the reader time to meet the zeros and start waiting. The row is
                // stored before the unlock, in the order the reader depends on: once the lock is
                // free, the row is there.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                EXPECT_TRUE(storeRow(row));
                EXPECT_TRUE(otherPc.unlockRecord());
            });
        Dataset reader(&env);
        openOn(reader);
        // Atomic because the saving thread runs beside the reader while the probe is set.
        std::atomic<int> reads{0};
        io::setFaultProbeForTests([&](io::Op op, const QString &p, int64_t offset) {
            // Counts just the reads that start at row 2 of the table. Storing the row inside the
            // probe at read n lets that same read find it, which the tight bounds above rely on.
            if (op == io::Op::Read && p.endsWith("T.DBF") && offset == header + length) {
                const int n = ++reads;
                if ((n == 2 && c.arrives == Arrives::AtTheSecondRead) || (n == 3 && c.arrives == Arrives::AtTheThirdRead))
                    storeRow(row);
            }
            return 0;
        });
        QElapsedTimer took;
        took.start();
        const bool went = reader.go(2);
        // The probe holds references to locals of this round, so it is removed as soon as the move
        // is done and before the other datasets work on the file again.
        io::setFaultProbeForTests({});
        // Joined before the ASSERT below can leave the test, since destroying a thread that is
        // still joinable ends the program. In the other held case the lock is given back here,
        // after the reader has finished.
        if (saving.joinable())
            saving.join();
        else if (held)
            EXPECT_TRUE(otherPc.unlockRecord());
        env.writesWaitOnLocalDisk = false;
        ASSERT_TRUE(went) << reader.lastError().message().toStdString();
        if (c.arrives != Arrives::Never) {
            EXPECT_EQ(reader.field("NAME").trimmed(), QString("b"));
        } else {
            // The move succeeds even when the row stays zeros, so this branch checks that it was
            // read more than once; the upper bound follows for all cases.
            EXPECT_GT(reads.load(), 1);
        }
        EXPECT_LE(reads.load(), nfsFolder ? mostReadsOnNfs(c.arrives) : c.mostReads);
        if (c.arrives == Arrives::AtTheThirdRead)
            EXPECT_LT(took.elapsed(), 2000) << "the row was there: its writer's lock was not waited for";
    }
}

TEST_F(DatasetTest, ExclusiveOpenRefusesSharedOpensAndLockFreeWriting)
{
    createSample();
    Dataset ex(&env);
    openOn(ex, "T.DBF", true);
    addRow(ex, "a", 1);
    ASSERT_TRUE(ex.first());
    EXPECT_TRUE(ex.setField("NAME", "b")) << "exclusive use needs no record lock";
    Dataset shared(&env);
    shared.setFolder(folder());
    shared.setTableName("T.DBF");
    EXPECT_FALSE(shared.open());
    EXPECT_EQ(shared.lastError().code(), Status::Code::InUse);
    // Closing frees the table and writes the edit, so the dataset refused just before can open it
    // now and read b.
    ASSERT_TRUE(ex.close());
    EXPECT_TRUE(shared.open());
    EXPECT_EQ(shared.field("NAME").trimmed(), QString("b"));
}

TEST_F(DatasetTest, PackRemovesDeletedRowsAndCompactsMemos)
{
    createSample();
    {
        Dataset ds(&env);
        openOn(ds);
        // Odd rows get memos of 70 * i characters, so r1, r3 and r5 have 70, 210 and 350. Rows 1,
        // 2 and 5 are deleted next, which leaves one row with a memo and two without.
        for (int i = 1; i <= 6; ++i)
            addRow(ds, QString("r%1").arg(i), i, "", i % 2 ? QString(70 * i, QChar('a' + i)) : QString());
        for (uint32_t r : {1u, 2u, 5u}) {
            ASSERT_TRUE(ds.go(r));
            ASSERT_TRUE(ds.lockRecord());
            ASSERT_TRUE(ds.deleteRecord());
            ASSERT_TRUE(ds.unlockRecord());
        }
        // A replaced memo leaves a hole for the pack to close.
        ASSERT_TRUE(ds.go(3));
        ASSERT_TRUE(ds.lockRecord());
        ASSERT_TRUE(ds.setField("NOTE", "short"));
        ASSERT_TRUE(ds.unlockRecord());
        EXPECT_FALSE(ds.pack()) << "pack needs exclusive use";
    }
    const qint64 smtBefore = readFile(file("T.SMT")).size();
    // A file replaced by a new one of the same name would have another inode, so equal numbers
    // before and after prove the rewrite in place.
    auto inode = [&](const char *name) {
        struct stat st {};
        ::stat(QFile::encodeName(file(name)).constData(), &st);
        return st.st_ino;
    };
    const auto dbfInode = inode("T.DBF"), smtInode = inode("T.SMT");
    Dataset ds(&env);
    openOn(ds, "T.DBF", true);
    ASSERT_TRUE(ds.pack()) << ds.lastError().message().toStdString();
    EXPECT_EQ(inode("T.DBF"), dbfInode) << "packed in place, not replaced";
    EXPECT_EQ(inode("T.SMT"), smtInode) << "memo file rewritten in place, not replaced";
    EXPECT_EQ(ds.recordCount(), 3u);
    // Deleted rows are shown for this walk, so the list proves that they are gone and not merely
    // hidden.
    ds.setShowDeleted(true);
    EXPECT_EQ(names(ds), QStringList({"r3", "r4", "r6"}));
    ASSERT_TRUE(ds.go(1));
    EXPECT_EQ(ds.field("NOTE"), QString("short"));
    ASSERT_TRUE(ds.go(2));
    EXPECT_EQ(ds.field("NOTE"), QString());
    ds.close();

    const QByteArray dbf = readFile(file("T.DBF"));
    const int headerLength = 32 + 4 * 32 + 2, recordLength = 35;
    // 162 bytes of header, 3 * 35 of rows and the closing 0x1A make 268.
    EXPECT_EQ(dbf.size(), headerLength + 3 * recordLength + 1);
    EXPECT_EQ(dbf.back(), char(0x1A));
    const QByteArray smt = readFile(file("T.SMT"));
    EXPECT_LT(smt.size(), smtBefore);
    EXPECT_EQ(smt.size(), 512 + 5) << "one 5-byte value from the first data block";
    auto header = SmtHeader::parse(smt.left(512), "T.SMT");
    ASSERT_TRUE(header.isOk());
    // The 512-byte header takes up blocks 0 to 15 of 32 bytes each. The value "short" sits in
    // block 16, so 17 is the next free one.
    EXPECT_EQ(header->nextFree, 17u);
    EXPECT_TRUE(header->freeList.empty());
}

TEST_F(DatasetTest, ZapEmptiesTableAndMemoFileInPlace)
{
    createSample();
    Dataset ds(&env);
    openOn(ds, "T.DBF", true);
    for (int i = 0; i < 3; ++i)
        addRow(ds, "x", i, "", "memo text");
    ASSERT_TRUE(ds.zap());
    EXPECT_EQ(ds.recordCount(), 0u);
    EXPECT_TRUE(ds.eof() && ds.bof());
    EXPECT_FALSE(ds.first());
    // Adding a row after the zap checks that the emptied files are still usable. Its memo "again"
    // is 5 bytes long, so a size of 512 + 5 means it went into the first data block and the old
    // texts are gone.
    addRow(ds, "after", 1, "", "again");
    ds.close();
    EXPECT_EQ(readFile(file("T.SMT")).size(), 512 + 5);
    Dataset check(&env);
    openOn(check);
    EXPECT_EQ(names(check), QStringList({"after"}));
    EXPECT_EQ(check.field("NOTE"), QString("again"));
}

TEST_F(DatasetTest, ValuesThatDoNotFitAreRefused)
{
    createSample();
    Dataset ds(&env);
    openOn(ds);
    addRow(ds, "a", 1);
    ASSERT_TRUE(ds.first());
    ASSERT_TRUE(ds.lockRecord());
    // With two decimals 1e9 is written as 1000000000.00, 13 characters, more than the column
    // holds. A number that does not fit is refused and not cut.
    EXPECT_FALSE(ds.setFieldNumber("AMOUNT", 1e9));
    EXPECT_FALSE(ds.setField("AMOUNT", "12x"));
    EXPECT_FALSE(ds.setFieldNumber("NAME", 1));
    EXPECT_FALSE(ds.setField("NOPE", "1"));
    EXPECT_EQ(ds.lastError().code(), Status::Code::NotFound);
    EXPECT_FALSE(ds.setField("NAME", QString::fromUtf8("\xF0\x9F\x98\x80"))) << "an emoji has no CP949 form";
    EXPECT_EQ(ds.lastError().code(), Status::Code::InvalidArgument);
    // Blanks around a number are dropped and the value is rounded to the column's two decimals:
    // 42.129 becomes 42.13.
    EXPECT_TRUE(ds.setField("AMOUNT", " 42.129 "));
    EXPECT_EQ(ds.field("AMOUNT"), QString("42.13"));
    // Text is treated differently from numbers: what goes past the 10 bytes is cut off and the
    // call still succeeds.
    EXPECT_TRUE(ds.setField("NAME", "way too long for ten"));
    EXPECT_EQ(ds.field("NAME"), QString("way too lo"));
    ASSERT_TRUE(ds.unlockRecord());
}

TEST_F(DatasetTest, SettersByPositionWriteWhatTheSettersByNameWrite)
{
    createSample();
    Dataset ds(&env);
    openOn(ds);
    // Row 1 by name, row 2 by position: the records must come out alike.
    ASSERT_TRUE(ds.appendBlank());
    // The appended row can be set without a lockRecord call, since appendBlank leaves it locked in
    // shared use; unlockRecord then writes it.
    ASSERT_TRUE(ds.setField("NAME", ko("홍길동")) && ds.setFieldNumber("AMOUNT", 12.345) && ds.setFieldBytes("CODE", "C9")
                && ds.setField("NOTE", ko("메모")));
    ASSERT_TRUE(ds.unlockRecord());
    ASSERT_TRUE(ds.appendBlank());
    // Positions count from 0 in the order of the column list: NAME, AMOUNT, CODE, NOTE. That makes
    // -1, 4 and 7 below positions without a column.
    ASSERT_TRUE(ds.setField(0, ko("홍길동")) && ds.setFieldNumber(1, 12.345) && ds.setFieldBytes(2, "C9") && ds.setField(3, ko("메모")));
    // Refusals: no such column, a number into a character column, text with no CP949 form.
    const struct {
        std::function<bool()> set;
        Status::Code code;
    } refused[] = {
        {[&] { return ds.setField(-1, "x"); }, Status::Code::NotFound},
        {[&] { return ds.setFieldBytes(4, "x"); }, Status::Code::NotFound},
        {[&] { return ds.setFieldNumber(7, 1); }, Status::Code::NotFound},
        {[&] { return ds.setFieldNumber(0, 1); }, Status::Code::InvalidArgument},
        {[&] { return ds.setField(0, QString::fromUtf8("\xF0\x9F\x98\x80")); }, Status::Code::InvalidArgument},
    };
    for (size_t i = 0; i < std::size(refused); ++i) {
        EXPECT_FALSE(refused[i].set()) << i;
        EXPECT_EQ(ds.lastError().code(), refused[i].code) << i;
    }
    ASSERT_TRUE(ds.unlockRecord());
    ASSERT_TRUE(ds.go(1));
    const QByteArray byName = ds.recordBytes();
    ASSERT_TRUE(ds.go(2));
    // Compares bytes 1 to 24, which are NAME, AMOUNT and CODE. The deletion mark and the memo
    // pointer at offset 25 are left out, because equal memos of two rows lie in different blocks;
    // the memo is compared as text instead.
    EXPECT_EQ(ds.recordBytes().mid(1, 24), byName.mid(1, 24));
    EXPECT_EQ(ds.field(3), ko("메모"));
    // Shared use without the record lock is refused by position too.
    EXPECT_FALSE(ds.setField(0, "x"));
    EXPECT_EQ(ds.lastError().code(), Status::Code::NotLocked);
}

TEST_F(DatasetTest, CancelDropsPendingChanges)
{
    createSample();
    Dataset ds(&env);
    openOn(ds);
    addRow(ds, "keep", 1, "", "memo");
    ASSERT_TRUE(ds.lockRecord());
    ASSERT_TRUE(ds.setField("NAME", "drop"));
    ASSERT_TRUE(ds.setField("NOTE", "gone"));
    // Cancel has to come before the unlock, which would write the pending name and memo. The other
    // dataset then finds the old values of both.
    ASSERT_TRUE(ds.cancelChanges());
    ASSERT_TRUE(ds.unlockRecord());
    Dataset other(&env);
    openOn(other);
    EXPECT_EQ(other.field("NAME").trimmed(), QString("keep"));
    EXPECT_EQ(other.field("NOTE"), QString("memo"));
}

TEST_F(DatasetTest, FastAppendInExclusiveUseWritesEverythingOnceSwitchedOff)
{
    createSample();
    Dataset ds(&env);
    openOn(ds, "T.DBF", true);
    ds.setFastAppend(true);
    ds.setCommitLevel(CommitLevel::Full);
    // Row number is i + 1, so row 250 holds "249". Every 50th i from 0 to 450 brings a memo, ten
    // in all.
    for (int i = 0; i < 500; ++i)
        addRow(ds, QString::number(i), i, "", i % 50 == 0 ? QString("memo %1").arg(i) : QString());
    EXPECT_EQ(ds.recordCount(), 500u);
    ASSERT_TRUE(ds.go(250));
    EXPECT_EQ(ds.field("NAME").trimmed(), QString("249")) << "rows still in memory read back";
    // Switching fast append off writes what is still in memory. The file is read while ds is open,
    // so the size and the count cannot be the work of close().
    ds.setFastAppend(false);
    const QByteArray dbf = readFile(file("T.DBF"));
    EXPECT_EQ(dbf.size(), 32 + 4 * 32 + 2 + 500 * 35 + 1);
    // The row count in the header, low byte first: 500 is 0x1F4, stored as f4 01 00 00.
    EXPECT_EQ(dbf.mid(4, 4), QByteArray::fromHex("f4010000"));
    ds.close();
    Dataset check(&env);
    openOn(check);
    ASSERT_TRUE(check.go(451));
    EXPECT_EQ(check.field("NOTE"), QString("memo 450"));
    EXPECT_DOUBLE_EQ(check.fieldNumber("AMOUNT"), 450);
}

TEST_F(DatasetTest, CreateLikeCopiesColumnsAndCreateRefusesBadLayouts)
{
    createSample();
    ASSERT_TRUE(Dataset::createLike(folder(), "COPY", file("T.DBF"), &env).isOk());
    Dataset ds(&env);
    openOn(ds, "COPY.DBF");
    EXPECT_EQ(ds.fields(), QStringList({"NAME", "AMOUNT", "CODE", "NOTE"}));
    // Names alone would not show a full copy, so the decimals are checked as well.
    EXPECT_EQ(ds.layout().find("AMOUNT")->decimals, 2u);
    EXPECT_TRUE(QFile::exists(file("COPY.SMT")));

    // In order: no columns, width 0, width 255, a name starting with a digit, a 12-character name,
    // two names differing just in case, 4 decimals in a width of 5 (the point takes the last place
    // and no digit fits before it), an unknown type, and a memo column 4 wide instead of 10.
    const struct {
        std::vector<ColumnSpec> cols;
    } bad[] = {
        {{}},
        {{{"A", 'C', 0, 0}}},
        {{{"A", 'C', 255, 0}}},
        {{{"1A", 'C', 2, 0}}},
        {{{"TOOLONGNAME1", 'C', 2, 0}}},
        {{{"A", 'C', 2, 0}, {"a", 'C', 2, 0}}},
        {{{"A", 'N', 5, 4}}},
        {{{"A", 'X', 5, 0}}},
        {{{"A", 'M', 4, 0}}},
    };
    for (const auto &b : bad)
        EXPECT_EQ(Dataset::create(folder(), "BAD", b.cols, {}, &env).code(), Status::Code::InvalidArgument);
    // A name already in use is refused, so create cannot overwrite a table. The password case
    // after it fails for another reason: the sample columns include a memo.
    EXPECT_EQ(Dataset::create(folder(), "T", sampleColumns(), {}, &env).code(), Status::Code::InvalidArgument) << "exists";
    CreateOptions pw;
    pw.password = "x";
    EXPECT_EQ(Dataset::create(folder(), "PWMEMO", sampleColumns(), pw, &env).code(), Status::Code::NotSupported);
}

TEST_F(DatasetTest, TableNamesAreFoundWithoutRegardToCase)
{
    ASSERT_TRUE(Dataset::create(folder(), "lower.dbf", sampleColumns(), {}, &env).isOk());
    EXPECT_TRUE(QFile::exists(file("lower.smt")));
    Dataset ds(&env);
    // The file on disk is lower.dbf. Writing and reading a memo through this dataset shows that
    // lower.smt is found from the differently written name too.
    openOn(ds, "LOWER.DBF");
    addRow(ds, "a", 1, "", "m");
    EXPECT_EQ(ds.field("NOTE"), QString("m"));
    Dataset missing(&env);
    missing.setFolder(folder());
    missing.setTableName("NOPE");
    EXPECT_FALSE(missing.open());
    EXPECT_EQ(missing.lastError().code(), Status::Code::NotFound);
}

TEST_F(DatasetTest, AccessorFailuresReachTheErrorHandler)
{
    createSample();
    QList<Status> seen;
    env.errorHandler = [&](const Status &s) { seen << s; };
    Dataset ds(&env);
    openOn(ds);
    // field() returns just text, so an empty result could also be an empty column. The one report
    // to the handler, with the table's name in it, tells the two apart.
    EXPECT_EQ(ds.field("NOPE"), QString());
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].code(), Status::Code::NotFound);
    EXPECT_TRUE(seen[0].message().contains("T.DBF"));
}

} // namespace
