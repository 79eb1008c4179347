// Writers killed while they save persons (new numbers, edits, memos), at random moments and at
// chosen points inside the index update, while another writer keeps saving. After each kill
// the next open repairs what the dead writer left: every tag holds exactly one current key per
// row, no number is held by two live rows and no blank row shows.
//
// DQ_CRASH_KILLS sets the number of kills (a few by default) and DQ_CRASH_SEED varies them;
// scripts/crash-loop.sh runs hundreds of them.
#include "CustomerTables.h"
#include "customers/persons/PersonSave.h"
#include "TestSupport.h"

#include "CrashPoint.h"
#include "Dataset.h"
#include "DiskFile.h"
#include "NsxCursor.h"
#include "NsxFile.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace dq::xbase;

const QStringList kPersonCrashTables = {"DQM.DBF", "DQCCM.DBF", "DQMS.DBF", "DQEVENT.DBF", "DQSYNC.DBF"};

// The commit level of the writers started next: every other kill at the full commit, each
// file written through as on an SMB share (the flag goes with the fork).
bool gFullCommit = false;

PersonEntry entryFor(const QString &code, std::mt19937 &rng)
{
    static const QStringList names = {"홍길동", "김철수", "이영희", "박민수", "최지우", "정우성"};
    PersonEntry e;
    e.person = {{"DQM05", code},
                {"DQM01", names[int(rng() % names.size())] + QString::number(rng() % 100)},
                {"DQM02", QString::number(rng() % 1000)},
                {"DQM04", rng() % 2 ? "VIP" : "일반"},
                {"DQM07", QString("2024.%1.05").arg(1 + rng() % 12, 2, 10, QChar('0'))},
                {"DQM12", QString("010-%1-5678").arg(rng() % 10000, 4, 10, QChar('0'))},
                {"DQM21", QString::number(100000 + rng() % 900000)},
                {"DQM24", QString("상사%1").arg(rng() % 50)}};
    e.memo = QString("메모 %1").arg(rng());
    return e;
}

// What the last message window said, for telling a lock time-out from a fault.
QString lastMessage;

bool busyElsewhere(const Dataset &t)
{
    return t.lastError().code() == Status::Code::LockTimeout || lastMessage.contains(QStringLiteral("잠시 후 다시"));
}

[[noreturn]] void quit(int code)
{
    if (code != 0)
        fprintf(stderr, "writer %d: %s\n", code, lastMessage.toLocal8Bit().constData());
    _exit(code);
}

// One writer: new persons, edits of persons and memo changes, until it has done `saves`.
// A save refused because another user held a lock is passed over; any other failure ends
// the writer with a code the test reports.
[[noreturn]] void writer(const QString &folder, unsigned seed, const QByteArray &crashAt, int saves)
{
    xSetMessageAnswerer([](const MessageEvent &m) {
        lastMessage = m.text;
        return false;
    });
    armCrashPoint(crashAt.constData());
    std::mt19937 rng(seed);
    Dataset t, ev;
    ev.setTableName("DQEVENT.DBF");
    if (!OpenTableDQM(folder, t, gFullCommit, false) || !dq::openerByName("xEventOpen")(folder, ev, gFullCommit, false))
        quit(11);
    PersonSaveContext c;
    c.dataFolder = folder;
    for (int i = 0; i < saves; ++i) {
        lastMessage.clear();
        const int what = int(rng() % 3);
        const uint32_t count = t.recordCount();
        if (what == 0 || count == 0) {
            const QString code = PersonSave::proposeCode(t);
            if (code.isEmpty())
                quit(12);
            c.mode = PersonMode::Insert;
            c.memoChanged = true;
            const PersonSave::Result r = PersonSave::save(t, ev, entryFor(code, rng), c);
            if (r != PersonSave::Result::Saved && r != PersonSave::Result::CodeTaken && !busyElsewhere(t))
                quit(13);
            continue;
        }
        // A row another writer appended and has not filled yet, or a dead writer's blank row
        // that no open or write has repaired yet, has no number to edit: passed over.
        if (!t.go(1 + rng() % count) || t.isDeleted() || t.field("DQM05").trimmed().isEmpty())
            continue;
        if (what == 1) {
            c.mode = PersonMode::Edit;
            c.memoChanged = false;
            const PersonSave::Result r = PersonSave::save(t, ev, entryFor(t.field("DQM05"), rng), c);
            if (r != PersonSave::Result::Saved && !busyElsewhere(t) && !lastMessage.contains(PersonSave::kRowGoneText))
                quit(14);
        } else {
            // The memo column and the name, straight through the dataset as the save does.
            if (!t.lockRecord())
                continue;
            t.setField("DQM88", QString("메모 %1").arg(rng()).repeated(1 + rng() % 40));
            t.setField("DQM01", QString("메모인%1").arg(rng() % 1000));
            if ((!t.unlockRecord() || !t.commit()) && !busyElsewhere(t))
                quit(15);
        }
    }
    quit(0);
}

pid_t startWriter(const QString &folder, unsigned seed, const QByteArray &crashAt, int saves)
{
    const pid_t pid = fork();
    if (pid == 0)
        writer(folder, seed, crashAt, saves);
    return pid;
}

// Opens DQM.DBF through its opener, as the next user would, and checks table and index.
void expectRepaired(const QString &folder, const std::string &round)
{
    SCOPED_TRACE(round);
    Dataset t;
    ASSERT_TRUE(OpenTableDQM(folder, t, false, false)) << t.lastError().message().toStdString();
    const uint32_t count = t.recordCount();
    std::vector<QByteArray> records(count + 1);
    for (uint32_t r = 1; r <= count; ++r) {
        Dataset::ListRow row;
        ASSERT_TRUE(t.readRow(r, row));
        records[r] = row.record;
    }
    // Every tag: one entry per row, deleted ones included, holding the row's current key.
    std::vector<NsxField> fields;
    for (const FieldInfo &f : t.layout().fields)
        if (!f.isMemo())
            fields.push_back(NsxField{f.name, f.type, f.offset, uint16_t(f.width), uint8_t(f.decimals)});
    // The index's own read lock is held for the walk of the tags only: the dataset below
    // takes the same byte for each of its steps and would wait on this handle.
    {
        auto nsx = NsxFile::open(t.indexPath(), fields);
        ASSERT_TRUE(nsx) << nsx.status().message().toStdString();
        NsxReadScope hold(**nsx);
        ASSERT_TRUE(hold.status().isOk());
        ASSERT_EQ((*nsx)->tagCount(), 18);
        for (int tag = 0; tag < (*nsx)->tagCount(); ++tag) {
            NsxCursor c(**nsx, tag);
            std::set<uint32_t> seen;
            NsxStatus s = c.first();
            for (; s && c.valid() && seen.size() <= count; s = c.next()) {
                const uint32_t r = c.recno();
                ASSERT_TRUE(r >= 1 && r <= count) << "tag " << tag << " entry for record " << r;
                EXPECT_TRUE(seen.insert(r).second) << "tag " << tag << " holds record " << r << " twice";
                EXPECT_EQ(c.key(), (*nsx)->keyOf(tag, records[r].constData())) << "tag " << tag << " record " << r;
            }
            ASSERT_TRUE(s.isOk()) << s.message().toStdString();
            EXPECT_EQ(seen.size(), size_t(count)) << "tag " << (*nsx)->tagInfo(tag).name.toStdString();
        }
    }
    // Live rows: no blank one, no number twice.
    std::map<QString, int> codes;
    for (bool more = t.first(); more && !t.eof(); more = t.next()) {
        const QString code = t.field("DQM05").trimmed();
        EXPECT_FALSE(code.isEmpty()) << "a blank row is visible: record " << t.recNo();
        if (!code.isEmpty())
            EXPECT_EQ(++codes[code], 1) << "number " << code.toStdString() << " is held twice";
    }
    // The number the next new person gets is one no row holds.
    const QString next = PersonSave::proposeCode(t).trimmed();
    EXPECT_EQ(codes.count(next), 0u) << next.toStdString();
}

TEST(PersonCrash, KilledWritersAreRepairedByTheNextOpen)
{
    dqtest::TempProgramFolder folder;
    dqtest::createTables(folder.path(), kPersonCrashTables);
    {
        Dataset t, ev;
        ASSERT_TRUE(OpenTableDQM(folder.path(), t, false, false)); // builds the 18 tags
        ev.setTableName("DQEVENT.DBF");
        ASSERT_TRUE(dq::openerByName("xEventOpen")(folder.path(), ev, false, false));
    }
    // Chosen points inside the save, then random moments; the hit number picks which save.
    const std::vector<const char *> points = {"intent-written", "record-written", "index-changed", "index-write",
                                              "index-written",  "blank-appended", "index-write",   nullptr};
    const char *env = std::getenv("DQ_CRASH_KILLS");
    const int kills = env ? std::max(1, std::atoi(env)) : int(points.size());
    const char *seed = std::getenv("DQ_CRASH_SEED");
    std::mt19937 rng(20261214u + (seed ? unsigned(std::atoi(seed)) : 0u));
    for (int k = 0; k < kills; ++k) {
        const char *point = points[size_t(k) % points.size()];
        const bool random = point == nullptr || k >= int(points.size()) && rng() % 3 == 0;
        QByteArray crashAt;
        if (!random)
            crashAt = QByteArray(point) + ':' + QByteArray::number(1 + int(rng() % 12));
        gFullCommit = k % 2 == 1;
        dq::xbase::io::setWriteThroughEverywhereForTests(gFullCommit);
        // The victim and a writer that keeps going beside it (it meets the dead one's intent
        // while the table is open, and repairs it there).
        const pid_t victim = startWriter(folder.path(), rng(), crashAt, 40);
        const pid_t other = startWriter(folder.path(), rng(), QByteArray(), 6);
        ASSERT_GT(victim, 0);
        ASSERT_GT(other, 0);
        if (random) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5 + rng() % 60));
            kill(victim, SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(victim, &status, 0), victim);
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
        ASSERT_EQ(waitpid(other, &status, 0), other);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        dq::xbase::io::setWriteThroughEverywhereForTests(false);
        expectRepaired(folder.path(), "kill " + std::to_string(k) + " at " + (random ? "random" : crashAt.toStdString())
                                          + (gFullCommit ? ", full commit written through" : ""));
        if (testing::Test::HasFailure())
            break;
    }
}

} // namespace
