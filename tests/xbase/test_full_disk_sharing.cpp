// Several PCs append to one table with three tags on a small disk that another program fills
// to its last page and frees, again and again, while others read it; then the space is freed
// and the next opener reads every tag and checks it with the format tests' own tree reader.
// Every user is a process of its own: this test program started again as an agent
// (FullDiskAgent.DISABLED_Run), the filler included. The disk is a small tmpfs mounted for the
// test; where mounting is not allowed the test is skipped.

#include "NsxTestSupport.h"
#include "XbaseTestSupport.h"
#include "AgentProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

using namespace dq::xbase;

namespace fulldisksharing {

void say(const QString &text) { std::cout << "AGENT " << text.toStdString() << std::endl; }

void waitForGo()
{
    std::string line;
    std::getline(std::cin, line);
}

// What the refusals an agent met were, by kind, and the first damage report.
struct Refusals {
    int full = 0;
    int damaged = 0;
    int timeout = 0;
    int other = 0;
    QString firstDamage;
    QString firstOther;

    void note(const Status &st)
    {
        if (st.isDiskFull()) {
            ++full;
        } else if (st.code() == Status::Code::Corruption) {
            if (damaged++ == 0)
                firstDamage = st.message();
        } else if (st.code() == Status::Code::LockTimeout) {
            ++timeout;
        } else if (other++ == 0) {
            firstOther = st.message();
        }
    }
    QString text() const
    {
        return QStringLiteral("full=%1 damaged=%2 timeout=%3 other=%4 | %5 | %6")
            .arg(full)
            .arg(damaged)
            .arg(timeout)
            .arg(other)
            .arg(firstDamage, firstOther);
    }
};

// Fills the folder's disk to its last page and frees it again, for ms milliseconds; tells the
// number of times it filled the disk.
int fillAndFree(const QString &folder, int ms)
{
    const QByteArray path = QFile::encodeName(folder + "/FILLER.BIN");
    const QByteArray chunk(4096, 'x');
    QElapsedTimer clock;
    clock.start();
    int cycles = 0;
    while (clock.elapsed() < ms) {
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            break;
        for (;;) {
            const ssize_t w = ::write(fd, chunk.constData(), size_t(chunk.size()));
            if (w <= 0)
                break;
        }
        // Then byte by byte into the file's last page: the disk is full to its last byte.
        while (::write(fd, chunk.constData(), 1) == 1) {
        }
        ++cycles;
        QThread::usleep(20000 + (cycles % 5) * 5000); // full for a few tens of milliseconds
        ::close(fd);
        ::unlink(path.constData());
        QThread::usleep(1000 + (cycles % 3) * 1000); // free for a moment
    }
    ::unlink(path.constData());
    return cycles;
}

} // namespace fulldisksharing

// Runs only when started by the test below.
TEST(FullDiskAgent, DISABLED_Run)
{
    using namespace fulldisksharing;
    const QString folder = qEnvironmentVariable("DQ_FULLDISK_FOLDER");
    const QStringList cmd = qEnvironmentVariable("DQ_FULLDISK_CMD").split(' ');
    ASSERT_FALSE(folder.isEmpty());
    const QString what = cmd.value(0);
    const int ms = cmd.value(1).toInt();
    if (what == "fill") {
        say("READY");
        waitForGo();
        say("FILLED " + QString::number(fillAndFree(folder, ms)));
        return;
    }
    Environment env; // lock time-out from DQ_LOCK_TIMEOUT_MS
    Dataset ds(&env);
    ds.setFolder(folder);
    ds.setTableName("T.DBF");
    ASSERT_TRUE(ds.open()) << ds.lastError().message().toStdString();
    say("READY");
    waitForGo();
    Refusals refusals;
    QElapsedTimer clock;
    clock.start();
    if (what == "write") {
        // Appends rows as a user does, each retried until it is stored, as long as the
        // disk is filled and freed (and a little beyond, for the last row's retries).
        const QString id = cmd.value(2);
        QStringList stored;
        for (int n = 0; clock.elapsed() < ms; ++n) {
            const QString name = QStringLiteral("w%1-%2").arg(id).arg(n);
            ASSERT_TRUE(ds.appendBlank()) << ds.lastError().message().toStdString();
            ASSERT_TRUE(ds.setField("NAME", name));
            ASSERT_TRUE(ds.setField("CODE", QString::number(n % 97)));
            ASSERT_TRUE(ds.setFieldNumber("AMOUNT", n));
            bool ok = ds.unlockRecord();
            while (!ok && clock.elapsed() < ms + 5000) {
                refusals.note(ds.lastError());
                QThread::usleep(1000);
                ok = ds.lockRecord() && ds.unlockRecord();
            }
            if (!ok)
                break;
            stored << name;
            (void)ds.commit();
            QThread::usleep(500); // a user's next row
        }
        say("STORED " + stored.join(','));
    } else if (what == "read") {
        // Walks and seeks in every tag in turn, as a list window does.
        const char *tags[] = {"NAME", "CODE", "AMOUNT"};
        int reads = 0;
        for (int n = 0; clock.elapsed() < ms; ++n) {
            if (!ds.setOrder(tags[n % 3])) {
                refusals.note(ds.lastError());
                continue;
            }
            int steps = 0;
            bool ok = ds.first();
            while (ok && ++steps < 30)
                ok = ds.next();
            if (!ds.lastError().isOk())
                refusals.note(ds.lastError());
            else
                ++reads;
            if (!ds.setOrder("NAME") || (!ds.seekExact(QStringLiteral("w1-%1").arg(n % 50)) && !ds.lastError().isOk()))
                refusals.note(ds.lastError());
            QThread::usleep(500);
        }
        say("READ " + QString::number(reads));
    }
    say("REFUSALS " + refusals.text());
    ds.close();
}

namespace fulldisksharing {

// One user of the small disk (a writer, a reader or the filler), in a process of its own.
class Agent : public dqtest::AgentProcess {
public:
    Agent(const QString &folder, const QString &command)
        : AgentProcess("FullDiskAgent.DISABLED_Run",
                       {{"DQ_FULLDISK_FOLDER", folder}, {"DQ_FULLDISK_CMD", command}, {"DQ_LOCK_TIMEOUT_MS", "2000"}}, 40000)
    {
    }
};

// A small tmpfs of its own, mounted on a temporary folder while the object lives.
class SmallDisk {
public:
    explicit SmallDisk(int kilobytes)
    {
        if (!dir_.isValid())
            return;
        const QByteArray at = QFile::encodeName(dir_.path());
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0777";
        if (::mount("tmpfs", at.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0)
            mounted_ = true;
        else
            error_ = errno;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    int error() const { return error_; }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    int error_ = 0;
};

// The character or numeric column `name` of every record of a DBF image, deleted ones
// included (the index lists them as well), with the records' deletion flags.
struct Column {
    std::vector<QByteArray> values;
    std::vector<bool> deleted;
};

Column columnOf(const QByteArray &dbf, const QByteArray &name)
{
    Column out;
    const int headerLength = nsxtest::u16(dbf, 8);
    const int recordLength = nsxtest::u16(dbf, 10);
    const uint32_t count = uint32_t((dbf.size() - headerLength) / recordLength);
    int offset = 1, width = 0;
    for (qsizetype at = 32; at + 32 <= headerLength && uint8_t(dbf[at]) != 0x0D; at += 32) {
        const int w = uint8_t(dbf[at + 16]);
        if (dbf.mid(at, 11).split('\0').front() == name) {
            width = w;
            break;
        }
        offset += w;
    }
    for (uint32_t r = 0; r < count && width > 0; ++r) {
        const qsizetype rec = headerLength + qsizetype(r) * recordLength;
        out.values.push_back(dbf.mid(rec + offset, width));
        out.deleted.push_back(dbf[rec] == '*');
    }
    return out;
}

// The numeric key of a DBF numeric field's text (see nsx.md: the double, big-endian, sign-flipped).
QByteArray numericKey(const QByteArray &text)
{
    const double v = text.trimmed().isEmpty() ? 0.0 : text.trimmed().toDouble();
    uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    if (v >= 0)
        bits = (v == 0 ? 0 : bits) | (uint64_t(1) << 63);
    else
        bits = ~bits;
    QByteArray key(8, '\0');
    for (int i = 0; i < 8; ++i)
        key[i] = char(bits >> (56 - 8 * i));
    return key;
}

// "" when tag `tag` is a sound tree listing exactly one entry per record under the record's
// value of `field`; otherwise what is wrong.
std::string tagMatchesRows(const QByteArray &nsx, const QByteArray &dbf, const QByteArray &tag, const QByteArray &field, bool numeric)
{
    std::vector<nsxtest::Entry> entries;
    if (std::string fault = nsxtest::walkTag(nsx, tag, entries); !fault.empty())
        return fault;
    const Column column = columnOf(dbf, field);
    std::vector<nsxtest::Entry> expected;
    for (size_t r = 0; r < column.values.size(); ++r)
        expected.push_back(nsxtest::Entry{numeric ? numericKey(column.values[r]) : column.values[r], uint32_t(r + 1)});
    std::sort(expected.begin(), expected.end(), [](const nsxtest::Entry &a, const nsxtest::Entry &b) {
        return a.key != b.key ? a.key < b.key : a.rec < b.rec;
    });
    if (entries != expected) {
        // The first entry that differs, as the index lists it and as the records give it.
        size_t i = 0;
        while (i < entries.size() && i < expected.size() && entries[i] == expected[i])
            ++i;
        const auto describe = [&](const std::vector<nsxtest::Entry> &list) {
            if (i >= list.size())
                return std::string("nothing");
            const uint32_t r = list[i].rec;
            const bool deleted = r >= 1 && r <= column.deleted.size() && column.deleted[r - 1];
            return "record " + std::to_string(r) + (deleted ? " (deleted)" : "") + " under \"" + list[i].key.toHex().toStdString() + "\"";
        };
        return tag.toStdString() + ": " + std::to_string(entries.size()) + " entries for " + std::to_string(expected.size())
               + " records; first difference: the index lists " + describe(entries) + ", the records give " + describe(expected);
    }
    return std::string();
}

std::string indexMatchesRows(const QString &folder)
{
    const QByteArray nsx = nsxtest::readAll(folder + "/T.NSX");
    const QByteArray dbf = nsxtest::readAll(folder + "/T.DBF");
    for (const auto &[tag, numeric] : {std::pair<QByteArray, bool>{"NAME", false}, {"CODE", false}, {"AMOUNT", true}})
        if (std::string fault = tagMatchesRows(nsx, dbf, tag, tag, numeric); !fault.empty())
            return fault;
    return std::string();
}

class FullDiskSharingTest : public xbasetest::XbaseTest {};

// 1 writer beside 2 readers, 2 writers beside 2 readers, 4 writers: each appends rows for a
// few seconds, each row retried until stored, while the disk is filled to its last page and
// freed again and again. Meanwhile a reader is told the disk is full, never that the index is
// damaged; afterwards the next opener reads every tag, the index lists every row once under
// its own keys, and every row a writer stored is there once.
TEST_F(FullDiskSharingTest, WritersOnADiskFilledAndFreedLeaveTheIndexWhole)
{
    const int activeMs = qEnvironmentVariableIntValue("DQ_FULL_DISK_MS") > 0 ? qEnvironmentVariableIntValue("DQ_FULL_DISK_MS") : 2500;
    std::cout << "writers | readers | fill cycles | rows stored | writers' refusals (full/damaged) | readers' refusals "
                 "(full/damaged) | index after\n";
    struct Case {
        int writers;
        int readers;
    };
    std::vector<Case> cases{{1, 2}, {2, 2}, {4, 0}};
    // Other mixes for longer runs by hand: DQ_FULL_DISK_CASES="8x0,2x2".
    if (const QString given = qEnvironmentVariable("DQ_FULL_DISK_CASES"); !given.isEmpty()) {
        cases.clear();
        for (const QString &c : given.split(','))
            cases.push_back(Case{c.section('x', 0, 0).toInt(), c.section('x', 1, 1).toInt()});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.writers << " writers, " << c.readers << " readers");
        SmallDisk disk(qEnvironmentVariableIntValue("DQ_FULL_DISK_KB") > 0 ? qEnvironmentVariableIntValue("DQ_FULL_DISK_KB") : 4096);
        if (!disk.mounted())
            GTEST_SKIP() << "a small disk cannot be mounted here (" << std::strerror(disk.error()) << ")";
        {
            ASSERT_TRUE(Dataset::create(disk.path(), "T.DBF", {{"NAME", 'C', 12, 0}, {"AMOUNT", 'N', 10, 0}, {"CODE", 'C', 4, 0}}, {}, &env).isOk());
            Dataset ds(&env);
            ds.setFolder(disk.path());
            ds.setTableName("T.DBF");
            ds.setExclusive(true);
            ASSERT_TRUE(ds.open());
            ASSERT_TRUE(ds.createTag("NAME", "NAME"));
            ASSERT_TRUE(ds.createTag("CODE", "CODE"));
            ASSERT_TRUE(ds.createTag("AMOUNT", "AMOUNT"));
        }

        std::vector<std::unique_ptr<Agent>> writers, readers;
        for (int i = 0; i < c.writers; ++i)
            writers.push_back(std::make_unique<Agent>(disk.path(), QStringLiteral("write %1 %2").arg(activeMs).arg(i + 1)));
        for (int i = 0; i < c.readers; ++i)
            readers.push_back(std::make_unique<Agent>(disk.path(), QStringLiteral("read %1").arg(activeMs)));
        Agent filler(disk.path(), QStringLiteral("fill %1").arg(activeMs));
        for (auto *group : {&writers, &readers})
            for (auto &a : *group)
                ASSERT_EQ(a->report(), "READY");
        ASSERT_EQ(filler.report(), "READY");
        for (auto *group : {&writers, &readers})
            for (auto &a : *group)
                a->release();
        filler.release();

        const QString filled = filler.report();
        ASSERT_TRUE(filled.startsWith("FILLED ")) << filled.toStdString();
        EXPECT_TRUE(filler.finish());
        QStringList stored;
        Refusals writersMet, readersMet;
        const auto add = [](Refusals &to, const QString &report) {
            const QStringList parts = report.section(' ', 1).split(' ');
            for (const QString &p : parts) {
                const int n = p.section('=', 1).toInt();
                if (p.startsWith("full="))
                    to.full += n;
                else if (p.startsWith("damaged="))
                    to.damaged += n;
                else if (p.startsWith("timeout="))
                    to.timeout += n;
                else if (p.startsWith("other="))
                    to.other += n;
            }
            if (to.firstDamage.isEmpty())
                to.firstDamage = report.section(" | ", 1, 1);
            if (to.firstOther.isEmpty())
                to.firstOther = report.section(" | ", 2, 2);
        };
        for (auto &w : writers) {
            const QString report = w->report();
            ASSERT_TRUE(report.startsWith("STORED")) << report.toStdString();
            if (report.size() > 7)
                stored << report.mid(7).split(',');
            const QString met = w->report();
            add(writersMet, met);
            EXPECT_TRUE(w->finish());
        }
        for (auto &r : readers) {
            const QString report = r->report();
            ASSERT_TRUE(report.startsWith("READ")) << report.toStdString();
            const QString met = r->report();
            add(readersMet, met);
            EXPECT_TRUE(r->finish());
        }
        EXPECT_EQ(writersMet.damaged, 0) << writersMet.firstDamage.toStdString();
        EXPECT_EQ(readersMet.damaged, 0) << readersMet.firstDamage.toStdString();
        EXPECT_EQ(writersMet.other + readersMet.other, 0)
            << writersMet.firstOther.toStdString() << " / " << readersMet.firstOther.toStdString();

        // The space is back: the next opener reads every tag from end to end.
        QStringList walked;
        {
            Dataset next(&env);
            next.setFolder(disk.path());
            next.setTableName("T.DBF");
            const bool opened = next.open();
            EXPECT_TRUE(opened) << next.lastError().message().toStdString();
            for (const char *tag : {"CODE", "AMOUNT", "NAME"}) {
                if (!opened)
                    break;
                EXPECT_TRUE(next.setOrder(tag));
                walked.clear();
                for (bool ok = next.first(); ok; ok = next.next())
                    walked << next.field("NAME").trimmed();
                EXPECT_TRUE(next.lastError().isOk()) << tag << ": " << next.lastError().message().toStdString();
            }
        }
        const std::string after = indexMatchesRows(disk.path());
        EXPECT_EQ(after, "");

        // Every row a writer stored is there once, and no other row is live.
        QStringList live;
        const Column names = columnOf(nsxtest::readAll(disk.path() + "/T.DBF"), "NAME");
        for (size_t r = 0; r < names.values.size(); ++r)
            if (!names.deleted[r])
                live << QString::fromLatin1(names.values[r]).trimmed();
        live.sort();
        stored.sort();
        EXPECT_EQ(live, stored);
        walked.sort();
        EXPECT_EQ(walked, stored);

        std::cout << c.writers << " | " << c.readers << " | " << filled.mid(7).toStdString() << " | " << stored.size() << " | "
                  << writersMet.full << "/" << writersMet.damaged << " | " << readersMet.full << "/" << readersMet.damaged
                  << " | " << (after.empty() ? "whole" : "DAMAGED: " + after) << std::endl;
        if (writersMet.damaged + readersMet.damaged > 0)
            std::cout << "  first damage told: " << (writersMet.firstDamage.isEmpty() ? readersMet.firstDamage : writersMet.firstDamage).toStdString()
                      << std::endl;
    }
}

} // namespace fulldisksharing
