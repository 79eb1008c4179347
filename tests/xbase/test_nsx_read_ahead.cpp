// Steps served from the entries a cursor read ahead: a change made after the copy was taken,
// by another process or through the same file, is seen at the very next step, in both
// directions and on a descending tag; a scope still ends the walk where it should.

#include "NsxCursor.h"
#include "NsxFile.h"
#include "NsxTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace dq::xbase;
using nsxtest::MemTable;

namespace {

QByteArray name(int i) { return "NAME" + QByteArray::number(i).rightJustified(5, '0'); }
QByteArray nsxReadAheadPadded(const QByteArray &k) { return k.leftJustified(12, ' '); }

struct Folder {
    QTemporaryDir dir;
    QString path;
    MemTable table{{{"NAME", 'C', 12}}};

    Folder() : path(dir.filePath(QStringLiteral("AHEAD.NSX")))
    {
        for (int i = 0; i < 500; ++i) // record i + 1 holds NAME(2 i)
            table.append({name(i * 2)});
        auto f = NsxFile::create(path, table.fields());
        if (!f.isOk()) { // the tests then fail on the missing file, without touching *f
            ADD_FAILURE() << f.status().message().toStdString();
            return;
        }
        EXPECT_TRUE((*f)->createTags({{QStringLiteral("NAME"), QStringLiteral("NAME")},
                                      {QStringLiteral("NAMEDOWN"), QStringLiteral("NAME"), true}}, table.source()).isOk());
    }

    std::unique_ptr<NsxFile> open() const
    {
        auto f = NsxFile::open(path, table.fields(), NsxOpenOptions{});
        return f.isOk() ? std::move(*f) : nullptr;
    }
};

// Adds a record with key `added` and moves record `moved` to the end of the ascending order.
bool change(NsxFile &file, MemTable &t, const QByteArray &added, uint32_t moved)
{
    const uint32_t r = t.append({added});
    if (!file.addRecord(r, t.record(r)).isOk())
        return false;
    const QByteArray old = t.recordCopy(moved);
    t.set(moved, 0, "NAME99999");
    return file.updateRecord(moved, old.constData(), t.record(moved)).isOk();
}

struct Case {
    const char *what;
    int tag;
    bool forward;      // next() or prior()
    bool otherProcess; // else through the cursor's own file
    const char *start; // seek text
    const char *first; // after one step (this step reads ahead)
    const char *added; // a new key between `first` and the entry after it
    uint32_t moved;    // the record after `first`, moved away
    const char *after; // the entry after `added` once `moved` is gone
};

} // namespace

TEST(NsxReadAhead, ChangesAfterTheCopyAreSeenByTheNextStep)
{
    const Case cases[] = {
        {"next, other process", 0, true, true, "NAME00020", "NAME00022", "NAME00023", 13, "NAME00026"},
        {"prior, other process", 0, false, true, "NAME00040", "NAME00038", "NAME00037", 19, "NAME00034"},
        {"descending next, other process", 1, true, true, "NAME00040", "NAME00038", "NAME00037", 19, "NAME00034"},
        {"descending prior, other process", 1, false, true, "NAME00020", "NAME00022", "NAME00023", 13, "NAME00026"},
        {"next, same file", 0, true, false, "NAME00020", "NAME00022", "NAME00023", 13, "NAME00026"},
        {"descending next, same file", 1, true, false, "NAME00040", "NAME00038", "NAME00037", 19, "NAME00034"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        auto mine = f.open();
        ASSERT_TRUE(mine);
        NsxCursor cur(*mine, c.tag);
        const auto step = [&] { return c.forward ? cur.next() : cur.prior(); };
        ASSERT_TRUE(cur.seek(c.start).isOk());
        ASSERT_TRUE(cur.found());
        ASSERT_TRUE(step().isOk());
        ASSERT_EQ(cur.key(), nsxReadAheadPadded(c.first));
        ASSERT_TRUE(cur.aheadReady(c.forward)); // the entries after it are copied

        if (c.otherProcess) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                auto theirs = f.open();
                ::_exit(theirs && change(*theirs, f.table, c.added, c.moved) ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        } else {
            ASSERT_TRUE(change(*mine, f.table, c.added, c.moved));
        }
        EXPECT_FALSE(cur.aheadReady(c.forward));

        ASSERT_TRUE(step().isOk());
        EXPECT_EQ(cur.key(), nsxReadAheadPadded(c.added));
        EXPECT_EQ(cur.recno(), 501u);
        ASSERT_TRUE(step().isOk());
        EXPECT_EQ(cur.key(), nsxReadAheadPadded(c.after));
    }
}

TEST(NsxReadAhead, LongWalksMatchTheTagAndStopAtTheScope)
{
    Folder f;
    auto file = f.open();
    ASSERT_TRUE(file);
    for (int tag : {0, 1}) {
        SCOPED_TRACE(tag);
        const bool desc = tag == 1;
        // The whole tag, forward, far beyond one copy.
        NsxCursor cur(*file, tag);
        ASSERT_TRUE(cur.first().isOk());
        int n = 1;
        uint32_t last = cur.recno();
        while (true) {
            ASSERT_TRUE(cur.next().isOk());
            if (!cur.valid())
                break;
            const uint32_t expected = desc ? last - 1 : last + 1;
            ASSERT_EQ(cur.recno(), expected);
            last = cur.recno();
            ++n;
        }
        EXPECT_EQ(n, 500);
        EXPECT_TRUE(cur.eof());

        // Within a scope of 100 keys, from one end to the other, then back a few steps.
        cur.setScope("NAME002", "NAME003"); // NAME00200 .. NAME00398: records 101 .. 200
        ASSERT_TRUE(cur.first().isOk());
        ASSERT_EQ(cur.recno(), desc ? 200u : 101u);
        n = 1;
        while (true) {
            ASSERT_TRUE(cur.next().isOk());
            if (!cur.valid())
                break;
            ++n;
        }
        EXPECT_EQ(n, 100);
        ASSERT_TRUE(cur.last().isOk());
        ASSERT_EQ(cur.recno(), desc ? 101u : 200u);
        for (int i = 1; i <= 70; ++i) {
            ASSERT_TRUE(cur.prior().isOk());
            ASSERT_EQ(cur.recno(), desc ? 101u + uint32_t(i) : 200u - uint32_t(i));
        }
        // Turning round mid-copy goes back to the entry before.
        ASSERT_TRUE(cur.next().isOk());
        EXPECT_EQ(cur.recno(), desc ? 170u : 131u);
    }
}
