/*
 * Gives tests a program folder of their own and ways to drive widgets and probe files and locks.
 * TempProgramFolder points the program folder override at its temporary folder and puts the
 * earlier value back when it goes, so nested objects must end in reverse order. The widget helpers
 * send events straight to the widget or run the event loop themselves, so they belong on the GUI
 * thread.
 */
#include "TestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QInputMethodEvent>
#include <QTest>

#include "WinPath.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <mutex>

namespace dqtest {

TempProgramFolder::TempProgramFolder()
    : dir_(std::make_unique<QTemporaryDir>())
{
    previousProgramFolder_ = dq::programFolderOverride();
    dq::setProgramFolder(dir_->path());
}

TempProgramFolder::~TempProgramFolder()
{
    // Runs before dir_ is destroyed, so the override no longer names the temporary folder when
    // that folder is deleted.
    dq::setProgramFolder(previousProgramFolder_);
}

QString TempProgramFolder::path() const { return dir_->path(); }

QString TempProgramFolder::file(const QString &relative) const { return dir_->path() + "/" + relative; }

void TempProgramFolder::write(const QString &relative, const QByteArray &bytes) const
{
    const QString p = file(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray TempProgramFolder::read(const QString &relative) const
{
    QFile f(file(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString buildOutputFolder()
{
#ifdef DQ_TEST_BINARY_DIR
    const QString p = QStringLiteral(DQ_TEST_BINARY_DIR) + "/test-output";
#else
    const QString p = QDir::tempPath() + "/dq-test-output";
#endif
    QDir().mkpath(p);
    return p;
}

bool byteLockFree(int fd, int64_t offset)
{
    // One try at a time: the engine reads on several threads at once on a network folder, and
    // on an SMB share two tries through one descriptor refuse each other (the server keeps
    // locks per handle), which would read as a lock the engine holds.
    static std::mutex oneAtATime;
    const std::lock_guard<std::mutex> hold(oneAtATime);
    // The zero fill matters: open file description locks require l_pid to be 0. Such a lock
    // belongs to the open file, not the process, so it also collides with locks this same process
    // took through another open.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0)
        return false;
    fl.l_type = F_UNLCK;
    ::fcntl(fd, F_OFD_SETLK, &fl);
    return true;
}

bool folderIgnoresCase(const QString &folder)
{
    const QString probe = folder + QStringLiteral("/case-probe.tmp");
    QFile f(probe);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.close();
    const bool ignores = QFileInfo::exists(folder + QStringLiteral("/CASE-PROBE.TMP"));
    QFile::remove(probe);
    return ignores;
}

QStringList gridMenuTexts(QTableView *grid)
{
    QStringList texts;
    // Queued before the click because a menu run with exec() blocks inside sendEvent; the timer
    // then fires in the menu's own loop and closes it. For a menu that does not block, the qWait
    // below lets the timer run while texts still exists.
    QTimer::singleShot(0, [&texts] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *a : menu->actions())
                if (!a->isSeparator() && a->isVisible())
                    texts << a->text();
            menu->close();
        }
    });
    QPoint at(5, 5);
    if (grid->model() && grid->model()->rowCount() > 0)
        at = grid->visualRect(grid->model()->index(0, 0)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &click);
    QTest::qWait(30);
    return texts;
}


QByteArray loginRights(const QByteArray &changes)
{
    QByteArray out = "[PASS]\r\n";
    // With changes "DEL=N\r\n" the loop writes ADD, REP, PRT, SUP and COS as Y and skips DEL, so
    // no key appears twice.
    for (const char *key : {"ADD", "REP", "DEL", "PRT", "SUP", "COS"})
        if (!changes.contains(QByteArray(key) + "="))
            out += QByteArray(key) + "=Y\r\n";
    return out + changes;
}

} // namespace dqtest

void dqtest::typeText(QWidget *w, const QString &text)
{
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(w, text);
        return;
    }
    // A single character beyond ASCII sends the whole text as one commit, with no key events at
    // all.
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(w, &typed);
}

bool dqtest::waitFor(const std::function<bool()> &condition, int ms)
{
    const QDeadlineTimer limit(ms);
    while (!condition() && !limit.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    // Asked once more after the loop, so a condition met just at the limit still counts; it must
    // bear repeated calls.
    return condition();
}
