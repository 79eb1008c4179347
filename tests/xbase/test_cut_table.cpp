// A table file cut by another program while ours uses it (a copy over a live table: cut to
// nothing, then written again): no signal ends the program; each refused step says the file
// is damaged, in Korean, and the program goes on. Shared appends and a table held alone.

#include "XbaseTestSupport.h"

#include <QElapsedTimer>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

using namespace dq::xbase;
using xbasetest::ko;

namespace {

// A child process that cuts the file to nothing and writes `bytes` back, over and over,
// until the object goes.
class Cutter {
public:
    Cutter(const QString &path, const QByteArray &bytes)
    {
        const QByteArray native = QFile::encodeName(path);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL); // gone with the test, whatever ends it
            for (;;) {
                const int fd = ::open(native.constData(), O_WRONLY | O_TRUNC);
                if (fd >= 0) {
                    ssize_t done = 0;
                    while (done < bytes.size()) {
                        const ssize_t w = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
                        if (w <= 0)
                            break;
                        done += w;
                    }
                    ::close(fd);
                }
            }
        }
    }
    ~Cutter()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

class CutTableTest : public xbasetest::XbaseTest {
protected:
    // The sample table with `rows` rows, closed.
    void fill(int rows)
    {
        createSample();
        Dataset ds(&env);
        openOn(ds, "T.DBF", true);
        ds.setFastAppend(true);
        for (int i = 0; i < rows; ++i) {
            ASSERT_TRUE(ds.appendBlank());
            ASSERT_TRUE(ds.setField("NAME", QString("n%1").arg(i)));
        }
        ASSERT_TRUE(ds.close());
    }

    // Every refusal seen is a damaged table, told so in Korean; at least one was seen.
    static void expectDamageTold(const std::set<QString> &refusals, int steps)
    {
        EXPECT_FALSE(refusals.empty()) << "no step of " << steps << " met the cut";
        for (const QString &text : refusals)
            EXPECT_TRUE(text.startsWith(ko("자료 파일이 손상되었습니다."))) << text.toStdString();
    }
};

// Time bound of each run: it stops once a few refusals were seen, or after this long.
constexpr int kRunMs = 4000;
constexpr int kEnoughRefusals = 20;

TEST_F(CutTableTest, ASharedAppendMeetingACutTableIsRefusedAsDamaged)
{
    fill(500);
    const QByteArray bytes = xbasetest::readFile(file("T.DBF"));
    Dataset ds(&env);
    openOn(ds);
    Cutter cutter(file("T.DBF"), bytes);
    ASSERT_TRUE(cutter.running());
    std::set<QString> refusals;
    int steps = 0, refused = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kRunMs && refused < kEnoughRefusals) {
        ++steps;
        const bool ok = ds.appendBlank() && ds.lockRecord() && ds.setField("NAME", "cut") && ds.unlockRecord() && ds.commit();
        if (!ok) {
            ++refused;
            refusals.insert(ds.errorText());
            ds.cancelChanges();
            ds.unlockRecord();
        }
    }
    expectDamageTold(refusals, steps);
}

TEST_F(CutTableTest, ATableHeldAloneReadAfterACutIsRefusedAsDamaged)
{
    fill(3000);
    const QByteArray bytes = xbasetest::readFile(file("T.DBF"));
    Dataset ds(&env);
    openOn(ds, "T.DBF", true);
    Cutter cutter(file("T.DBF"), bytes);
    ASSERT_TRUE(cutter.running());
    std::set<QString> refusals;
    int steps = 0, refused = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kRunMs && refused < kEnoughRefusals) {
        // Rows from the end backwards: those the cut takes away first.
        for (uint32_t r = 3000; r > 2900; --r) {
            ++steps;
            if (!ds.go(r)) {
                ++refused;
                refusals.insert(ds.errorText());
            }
        }
    }
    expectDamageTold(refusals, steps);
}

} // namespace
