#include "LockWaitNotice.h"

#include "IoCounts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

namespace dq {

namespace {

// What the lock guards, from the place the engine names a wait by ("DQM.DBF row",
// "DQM.NSX", "DQM.DBF next row", ...).
QString whatIsWaitedFor(std::string_view place)
{
    const QString text = QString::fromUtf8(place.data(), qsizetype(place.size()));
    const QString file = text.section(QLatin1Char(' '), 0, 0);
    const QString kind = text.section(QLatin1Char(' '), 1);
    QString what;
    if (kind == QLatin1String("row"))
        what = QStringLiteral("자료 한 건");
    else if (kind == QLatin1String("next row"))
        what = QStringLiteral("새 자료 추가");
    else if (kind == QLatin1String("claim"))
        what = QStringLiteral("새 번호");
    else if (kind == QLatin1String("header") || kind == QLatin1String("slot"))
        what = QStringLiteral("파일 전체");
    else if (file.endsWith(QLatin1String(".NSX"), Qt::CaseInsensitive))
        what = QStringLiteral("색인");
    return what.isEmpty() ? file : QStringLiteral("%1 (%2)").arg(file, what);
}

bool belongsTo(const QObject *o, const QObject *notice)
{
    for (; o; o = o->parent())
        if (o == notice)
            return true;
    return false;
}

// Keeps the program's own timers from running while a lock wait shows its notice: a timer
// event of any other object is let go, and the timer, still running, fires again later.
class HoldTimers : public QObject {
public:
    explicit HoldTimers(const QObject *notice)
        : notice_(notice)
    {
    }
    bool eventFilter(QObject *o, QEvent *e) override { return e->type() == QEvent::Timer && !belongsTo(o, notice_); }

private:
    const QObject *notice_;
};

struct State {
    bool installed = false;
    QPointer<QProgressDialog> notice;
    QElapsedTimer lastAsked; // since the watcher was last asked: the wait it shows goes on
    std::function<void(QWidget *)> shownHook;
};

State &state()
{
    static State s;
    return s;
}

void closeNotice()
{
    State &s = state();
    if (!s.notice)
        return;
    QProgressDialog *n = s.notice;
    s.notice = nullptr;
    n->hide();
    n->deleteLater();
}

QProgressDialog *openNotice()
{
    State &s = state();
    QWidget *parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    auto *n = new QProgressDialog(parent);
    n->setWindowTitle(QStringLiteral("잠시 기다려 주십시오"));
    n->setCancelButtonText(QStringLiteral("취소"));
    n->setRange(0, 0);
    n->setMinimumDuration(0);
    n->setWindowModality(Qt::ApplicationModal);
    n->setAutoClose(false);
    n->setAutoReset(false);
    n->setMinimumWidth(420);
    // Esc (or the frame's close button) cancels as the button does.
    QObject::connect(n, &QDialog::rejected, n, &QProgressDialog::cancel);
    // The wait ends without telling: when the watcher has not been asked for a while, the
    // lock was had (or the wait given up) and the notice goes.
    auto *gone = new QTimer(n);
    gone->setInterval(250);
    QObject::connect(gone, &QTimer::timeout, n, [] {
        if (state().lastAsked.isValid() && state().lastAsked.elapsed() > 400)
            closeNotice();
    });
    gone->start();
    s.notice = n;
    n->show();
    n->raise();
    n->activateWindow();
    return n;
}

bool watch(std::string_view place, std::chrono::milliseconds waited)
{
    State &s = state();
    s.lastAsked.start();
    if (waited < LockWaitNotice::kShownAfter)
        return true;
    const bool fresh = !s.notice;
    QProgressDialog *n = fresh ? openNotice() : s.notice.data();
    n->setLabelText(QStringLiteral("다른 PC(또는 이 PC의 다른 창)가 쓰고 있는 자료를 기다리고 있습니다.\n\n"
                                   "자료 : %1\n기다린 시간 : %2초\n\n"
                                   "[취소]를 누르면 기다리지 않고 이 작업을 멈춥니다. 자료는 바뀌지 않습니다.")
                        .arg(whatIsWaitedFor(place))
                        .arg(waited.count() / 1000));
    if (fresh && s.shownHook)
        s.shownHook(n);
    HoldTimers hold(n);
    qApp->installEventFilter(&hold);
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers, 20);
    qApp->removeEventFilter(&hold);
    if (!s.notice || n->wasCanceled()) {
        closeNotice();
        return false;
    }
    return true;
}

} // namespace

void LockWaitNotice::install()
{
    State &s = state();
    if (s.installed || !qobject_cast<QApplication *>(QCoreApplication::instance())
        || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    s.installed = true;
    xbase::io::setWaitWatcherOfThisThread(&watch);
}

void LockWaitNotice::uninstall()
{
    State &s = state();
    if (!s.installed)
        return;
    s.installed = false;
    xbase::io::setWaitWatcherOfThisThread({});
    closeNotice();
}

void LockWaitNotice::setShownHookForTests(std::function<void(QWidget *)> hook) { state().shownHook = std::move(hook); }

QWidget *LockWaitNotice::current() { return state().notice; }

} // namespace dq
