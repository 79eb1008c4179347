// Seeded damage to the three files of a table (DBF, SMT memo, NSX index): flipped bytes, cut
// files, changed fields. Each case runs in a child process under a time-out, so a crash or a
// hang fails the case instead of the test program. Every call must come back with an error or
// with an answer that agrees with the files: walks visit a row once, in key order.
//
// CI runs a few seeds. DQ_MUTATION_SEEDS=n (and DQ_MUTATION_FIRST=k) runs more, as
// scripts/mutate.sh does in a sanitizer build.

#include "XbaseTestSupport.h"

#include "Condition.h"

#include <QRegularExpression>
#include <QSet>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace dq::xbase;

namespace {

// Builds one undamaged table of 240 rows with three index orders, then for each seed copies its
// files to a new folder, damages the copy and checks it. damage() takes the kind of harm from the
// seed and rewrites the files as plain bytes; exercise() opens the result through Dataset, then
// walks, seeks, queries and writes it; inChild() runs that in a forked process and turns its end
// into a number, where only 0 passes. The offsets used in damage() follow from the field widths in
// the create call, so the two must change together.
constexpr int kMutationRows = 240;
const char *const kTables[] = {"T.DBF", "T.SMT", "T.NSX"};

// One damage, described for the failure message.
struct Damage {
    std::string what;
};

// An unset variable, text that is no number, zero and negative values all give the fallback, so a
// caller cannot ask for 0 through this function.
int envInt(const char *name, int fallback)
{
    const int v = qEnvironmentVariableIntValue(name);
    return v > 0 ? v : fallback;
}

// The range is half open, from up to but not including to. The XOR mask is 1 to 255, never 0, so a
// single flip always changes its byte; an empty buffer or range is left as it is.
void flipBytes(QByteArray &b, std::mt19937 &rng, qsizetype from, qsizetype to, int n)
{
    if (b.isEmpty() || to <= from)
        return;
    for (int i = 0; i < n; ++i) {
        const qsizetype at = from + qsizetype(rng() % uint32_t(to - from));
        if (at < b.size())
            b[at] = char(uint8_t(b[at]) ^ uint8_t(1 + rng() % 255));
    }
}

// Damages the files of the table in `dir` after the seed.
Damage damage(const QString &dir, uint32_t seed, uint32_t headerLength, uint32_t recordLength)
{
    // The product wraps at 32 bits, which spreads neighbouring seeds far apart; seed 0 still
    // starts the generator at 17.
    std::mt19937 rng(seed * 2654435761u + 17);
    const auto path = [&](int i) { return dir + "/" + kTables[i]; };
    QByteArray dbf = xbasetest::readFile(path(0)), smt = xbasetest::readFile(path(1)), nsx = xbasetest::readFile(path(2));
    // Record numbers start at 1. With this table a record is 1 flag byte + 10 + 10 + 4 + 10 = 35
    // bytes, so record 3 starts 70 bytes after the header.
    const auto recordAt = [&](uint32_t r) { return qsizetype(headerLength + (r - 1) * recordLength); };
    Damage d;
    // Twelve seeds in a row cover each kind once, so the default 24 cover each twice.
    const int kind = int(seed % 12);
    switch (kind) {
    case 0:
        d.what = "DBF header bytes flipped";
        flipBytes(dbf, rng, 0, headerLength, 1 + int(rng() % 3));
        break;
    case 1:
        d.what = "DBF record bytes flipped";
        flipBytes(dbf, rng, headerLength, dbf.size(), 1 + int(rng() % 8));
        break;
    case 2: {
        d.what = "DBF key fields changed";
        for (int i = 0, n = 1 + int(rng() % 4); i < n; ++i) {
            const uint32_t r = 1 + rng() % kMutationRows;
            const qsizetype at = recordAt(r) + 1 + qsizetype(rng() % 24); // NAME, AMOUNT, CODE
            // One time in three a blank, otherwise a character from '0' to 'z' (48 + 74 = 122).
            // The index is not told, so its keys no longer match the record.
            dbf[at] = char(rng() % 3 == 0 ? ' ' : '0' + rng() % 75);
        }
        break;
    }
    case 3:
        d.what = "DBF cut short";
        // The new length is 0 to size - 1, so the file always loses something and may end up
        // empty.
        dbf.truncate(qsizetype(rng() % uint32_t(dbf.size())));
        break;
    case 4:
        d.what = "DBF memo pointers changed";
        for (int i = 0, n = 1 + int(rng() % 4); i < n; ++i) {
            // 25 skips the flag byte, NAME, AMOUNT and CODE (1 + 10 + 10 + 4).
            const qsizetype memo = recordAt(1 + rng() % kMutationRows) + 25; // NOTE, 10 bytes
            flipBytes(dbf, rng, memo, memo + 10, 1);
        }
        break;
    case 5:
        d.what = "SMT bytes flipped";
        // About half of the cases stay within the first 512 bytes, so the start of the file is hit
        // far more often than chance over the whole file would allow.
        flipBytes(smt, rng, 0, rng() % 2 ? std::min<qsizetype>(smt.size(), 512) : smt.size(), 1 + int(rng() % 8));
        break;
    case 6:
        d.what = "SMT cut short";
        smt.truncate(qsizetype(rng() % uint32_t(smt.size())));
        break;
    case 7:
        d.what = "NSX bytes flipped";
        flipBytes(nsx, rng, 0, nsx.size(), 1 + int(rng() % 6));
        break;
    case 8:
        d.what = "NSX cut short";
        nsx.truncate(qsizetype(rng() % uint32_t(nsx.size())));
        break;
    case 9: {
        d.what = "NSX root header field changed";
        // Offsets 2 to 13 lie after the signature and before the tag table at 14: the tag count,
        // the free list pointer and the file size.
        const qsizetype at = qsizetype(2 + rng() % 12);
        // Either a near miss, the old value moved by -2 to +2, or a random byte. The near miss may
        // be 0, so some cases leave the file as it was.
        nsx[at] = char(rng() % 2 ? uint8_t(nsx[at]) + int(rng() % 5) - 2 : rng());
        break;
    }
    case 10: {
        d.what = "NSX page header changed";
        // Pages are 1024 bytes and page 0 is the root header, so it is left out: a file of 20
        // pages gives pages 1 to 19. The file must have at least two pages, or the modulus would
        // be 0.
        const qsizetype page = qsizetype(1 + rng() % uint32_t(nsx.size() / 1024 - 1)) * 1024;
        const qsizetype at = page + qsizetype(rng() % 6);
        nsx[at] = char(rng() % 2 ? uint8_t(nsx[at]) + int(rng() % 5) - 2 : rng());
        break;
    }
    default:
        d.what = "DBF key field and NSX bytes changed together";
        // The first byte of NAME changes while the index keeps the old key; the flip below starts
        // at 1024 to spare the root header.
        dbf[recordAt(1 + rng() % kMutationRows) + 1] = char('a' + rng() % 26);
        flipBytes(nsx, rng, 1024, nsx.size(), 1);
        break;
    }
    xbasetest::writeFile(path(0), dbf);
    xbasetest::writeFile(path(1), smt);
    xbasetest::writeFile(path(2), nsx);
    d.what += " (seed " + std::to_string(seed) + ")";
    return d;
}

// The checks a damaged table must pass; runs in the child. Returns 0, or prints what went
// wrong and returns 3.
int exercise(const QString &dir)
{
    Environment env;
    env.today = [] { return QDate(2026, 12, 13); };
    // Keeps a wait for a lock far below the time-out of the child, so that a lock that cannot be
    // had is not taken for a hang.
    env.lockTimeoutMs = 200;
    Dataset ds(&env);
    ds.setFolder(dir);
    ds.setTableName("T.DBF");
    // Damage can hit the deletion flag of a record. With deleted rows hidden, such a row would be
    // missing from the walk and break the count below.
    ds.setShowDeleted(true);
    const auto failed = [&](const char *what) {
        std::fprintf(stderr, "%s (%s)\n", what, qPrintable(ds.lastError().message()));
        return 3;
    };
    // A failed call must say why.
    const auto explained = [&]() { return !ds.lastError().isOk() && !ds.lastError().message().isEmpty(); };
    // Refusing a damaged table is a right answer as long as a message comes with it; there is then
    // nothing more to check.
    if (!ds.open())
        return explained() ? 0 : failed("open refused without a reason");

    const uint32_t count = ds.recordCount();
    // For 240 rows the cap is 490, well above what a walk over distinct rows can need.
    const int cap = int(count) * 2 + 10;
    // Record order: every row once, in record number order.
    {
        // expect is the record number due next. A full walk of 240 rows ends with ok false and
        // expect at 241; a shorter one passes only with an error that has a message. The bound
        // count + 1 lets one row too many show itself instead of looping on.
        uint32_t expect = 1;
        bool ok = ds.first();
        for (; ok && expect <= count + 1; ok = ds.next(), ++expect)
            if (ds.recNo() != expect)
                return failed("record order skipped a row");
        if (ok || (!explained() && expect != count + 1))
            return failed("record order walk wrong");
        // Direct access must also work after a failed walk. The values read are thrown away: NOTE
        // makes the memo pointer be followed, and only a crash or a hang counts here.
        for (uint32_t r = 1; r <= count; ++r) {
            if (!ds.go(r)) {
                if (!explained())
                    return failed("go failed without a reason");
                continue;
            }
            (void)ds.field("NOTE");
            (void)ds.fieldNumber("AMOUNT");
        }
    }
    // Each order: a row once, keys in order, forward and backward.
    for (int order = 1; order <= ds.tagCount(); ++order) {
        if (!ds.setOrder(order))
            return explained() ? 0 : failed("setOrder failed without a reason");
        const bool desc = ds.tagDescending(order);
        const QString expr = ds.tagExpression(order).toUpper();
        // Rebuilds the key from the record, in a form that memcmp can order. A null result means
        // that the row takes no part in the order check.
        const auto keyOf = [&]() -> QByteArray {
            if (expr == "AMOUNT") {
                // A damaged number has no one reading: it is left out of the order check.
                static const QRegularExpression plain(QStringLiteral("^ *-?[0-9]+(\\.[0-9]+)?$"));
                if (!plain.match(ds.field("AMOUNT")).hasMatch())
                    return QByteArray();
                // Adding 1e12 makes negative amounts positive, and padding to 24 characters makes
                // byte order equal number order: -2000 becomes 999999998000.00 and 3.25 becomes
                // 1000000000003.25, which differ in length before the padding.
                return QByteArray::number(ds.fieldNumber("AMOUNT") + 1e12, 'f', 2).rightJustified(24, '0');
            }
            QByteArray k;
            for (const QString &part : expr.split('+'))
                k += ds.fieldBytes(part.trimmed());
            return k;
        };
        for (const bool forward : {true, false}) {
            QSet<uint32_t> seen;
            QByteArray prev;
            int steps = 0;
            bool ok = forward ? ds.first() : ds.last();
            for (; ok && steps < cap; ok = forward ? ds.next() : ds.prior(), ++steps) {
                if (seen.contains(ds.recNo()))
                    return failed("a walk visited a row twice");
                seen.insert(ds.recNo());
                const QByteArray k = keyOf();
                // prev stays as it was, so the next readable key is compared with the last
                // readable one.
                if (k.isNull())
                    continue;
                if (!prev.isNull()) {
                    const int c = std::memcmp(prev.constData(), k.constData(), size_t(std::min(prev.size(), k.size())));
                    // Keys should rise when walking forward in an ascending tag or backward in a
                    // descending one, and fall in the other two cases. Equal keys give c == 0 and
                    // pass, as names repeat.
                    if (forward != desc ? c > 0 : c < 0) {
                        std::fprintf(stderr, "tag %s, record %u: [%s] after [%s]\n", qPrintable(expr), ds.recNo(), k.constData(), prev.constData());
                        return failed("a walk went against the key order");
                    }
                }
                prev = k;
            }
            // A repeated row has already failed above, so the cap is reached only when the index
            // gives far more distinct record numbers than the table has rows.
            if (steps >= cap)
                return failed("a walk did not end");
            if (!ds.lastError().isOk() && ds.lastError().message().isEmpty())
                return failed("a walk failed without a reason");
        }
        // Only the NAME order has its hits checked against the text; in the other orders the seek
        // just has to return.
        for (const char *text : {"n1", "n20", "zz", ""}) {
            if (ds.seek(text) && !ds.eof() && expr == "NAME" && !ds.field("NAME").startsWith(QString::fromLatin1(text)))
                return failed("a seek found a row that does not match");
        }
        (void)ds.keyCount();
        (void)ds.keyNo();
        std::vector<Dataset::ListRow> rows;
        (void)ds.readRowsAfter(nullptr, 50, rows);
    }
    // Queries and writes: an error or a result.
    if (ds.setCondition(Field("NOTE").contains("memo 1")) && ds.queryCount() < -1)
        return failed("query count out of range");
    // The condition must not stay in force for the writes that follow.
    ds.clearQuery();
    ds.setOrder(1);
    // The new row is written without a lockRecord call, while the existing rows below are locked
    // first; all of them are unlocked at the end.
    if (ds.appendBlank()) {
        (void)(ds.setField("NAME", "added") && ds.setField("NOTE", "a new memo"));
        (void)ds.unlockRecord();
    }
    // 700 characters are more than any memo from the setup, so the memo of this row has to grow.
    if (ds.go(1) && ds.lockRecord()) {
        (void)(ds.setField("NAME", "changed") && ds.setField("NOTE", QString("x").repeated(700)));
        (void)ds.unlockRecord();
    }
    if (ds.go(2) && ds.lockRecord()) {
        (void)ds.deleteRecord();
        (void)ds.unlockRecord();
    }
    (void)ds.close();
    return 0;
}

// Runs fn in a child process; its exit code, or -1 when it ran past timeoutMs (and was
// killed), or -100 - signal when a signal ended it.
int inChild(const std::function<int()> &fn, int timeoutMs)
{
    // Output still in the buffers would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    // _exit ends the child on the spot. If it returned from here, it would carry on with the test
    // loop and remove the temporary folders that the parent still uses.
    if (pid == 0)
        ::_exit(fn());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        // A signal maps below -100, for example SIGSEGV (11) to -111, so it cannot be mixed up
        // with the -1 of a time-out or with an exit code.
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -100 - WTERMSIG(status);
        // Checked after waitpid, so a child that has just finished still counts. The second
        // waitpid blocks until the killed child is gone and leaves no zombie behind.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

TEST(MutationRun, DamagedTablesGiveAnErrorOrARightAnswerNeverACrashOrAHang)
{
    QTemporaryDir base;
    Environment env;
    env.today = [] { return QDate(2026, 12, 13); };
    // Read from the open table and handed to damage(), which has to find records without parsing a
    // header.
    uint32_t headerLength = 0, recordLength = 0;
    {
        ASSERT_TRUE(Dataset::create(base.path(), "T.DBF", {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 10, 2}, {"CODE", 'C', 4, 0}, {"NOTE", 'M', 10, 0}}, {}, &env).isOk());
        Dataset ds(&env);
        ds.setFolder(base.path());
        ds.setTableName("T.DBF");
        ds.setExclusive(true);
        ASSERT_TRUE(ds.open());
        std::mt19937 rng(7);
        for (int i = 0; i < kMutationRows; ++i) {
            ASSERT_TRUE(ds.appendBlank());
            ASSERT_TRUE(ds.setField("NAME", QString("n%1").arg(rng() % 500)));
            // Gives -2000.00 to 2999.75 in steps of a quarter, which both a double and two
            // decimals hold exactly.
            ASSERT_TRUE(ds.setFieldNumber("AMOUNT", double(int(rng() % 20000)) / 4 - 2000));
            ASSERT_TRUE(ds.setField("CODE", QString::number(rng() % 50)));
            ASSERT_TRUE(ds.setField("NOTE", QString("memo %1 ").arg(i).repeated(1 + int(rng() % 40))));
            ASSERT_TRUE(ds.unlockRecord());
        }
        ASSERT_TRUE(ds.buildIndex({{"NAME", "NAME"}, {"AMOUNT", "AMOUNT"}, {"CODENAME", "CODE+NAME", true}}));
        headerLength = ds.layout().headerLength;
        recordLength = ds.layout().recordLength;
        ASSERT_TRUE(ds.close());
    }
    const int seeds = envInt("DQ_MUTATION_SEEDS", 24);
    // Read without envInt because 0 is a valid first seed.
    const int firstSeed = qEnvironmentVariableIntValue("DQ_MUTATION_FIRST");
    const int timeoutMs = envInt("DQ_MUTATION_TIMEOUT_MS", 30000);
    int failures = 0;
    for (int seed = firstSeed; seed < firstSeed + seeds; ++seed) {
        QTemporaryDir work;
        for (const char *name : kTables)
            ASSERT_TRUE(QFile::copy(base.path() + "/" + name, work.path() + "/" + name));
        const Damage d = damage(work.path(), uint32_t(seed), headerLength, recordLength);
        // The child works on the copy in work, so the base files stay unchanged for the next seed.
        const int code = inChild([&] { return exercise(work.path()); }, timeoutMs);
        if (code != 0) {
            ++failures;
            ADD_FAILURE() << d.what << ": " << (code == -1 ? "no answer within the time-out" : code <= -100 ? "ended by a signal" : "exit code " + std::to_string(code));
        }
        // Ten failures are enough to show a pattern; each further hang would cost a whole
        // time-out.
        if (failures >= 10)
            break;
    }
}
