/*
 * Lets the stacking tests ask the X server and the window manager what is really on the desk, and
 * act on it as a user would. Questions go through run() to xprop and xwininfo, whose text is
 * parsed into window ids and frame rectangles; keys and clicks go through xdotool. Widgets are
 * translated to native ids by xid(), and the comparisons work on those ids. The desk changes
 * asynchronously, so a caller normally wraps a question in waitUntil(), or lists its actions in
 * Steps, which keeps working while a modal window is open.
 */
#include "XDesk.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <typeinfo>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace xdesk {

// A class is matched by its meta-object name or by its C++ type name, the second for classes that
// have no meta-object of their own. The type name is searched as a substring, so a short name also
// matches longer ones that contain it.
QWidget *shown(const char *className)
{
    const QWidgetList all = QApplication::topLevelWidgets();
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if ((*it)->isVisible() && ((*it)->inherits(className) || QByteArray(typeid(**it).name()).contains(className)))
            return *it;
    return nullptr;
}

// Qt and the window manager learn of a focus change at different moments, so both must agree
// before the window counts as active.
bool hasKeyboard(const QWidget *w)
{
    return w && w->isVisible() && QApplication::activeWindow() == w && activeWindow() == xid(w);
}

namespace {

// Blocks for up to ten seconds without running the Qt event loop. On a timeout the test is marked
// as failed and the text is empty, which the callers read as no window or no frame.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString() << " did not finish";
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Reads the ids after the # sign, so "window id # 0x1a, 0x2b" gives 26 and 43. When the property
// is not set there is no # in the line and the list is empty.
QList<quint64> windowIds(const QString &xpropLine)
{
    QList<quint64> ids;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(xpropLine.section(QLatin1Char('#'), 1)); it.hasNext();)
        ids << it.next().captured().toULongLong(nullptr, 16);
    return ids;
}

} // namespace

bool onX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The window manager lists its windows from the bottom up, so a higher index means nearer to the
// user.
QList<quint64> stacking() { return windowIds(run("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"})); }

quint64 activeWindow()
{
    const QList<quint64> ids = windowIds(run("xprop", {"-root", "_NET_ACTIVE_WINDOW"}));
    return ids.isEmpty() ? 0 : ids.first();
}

// The native window as it is now: Qt makes a new one when a hidden window's stay-on-top hint
// changes before it is shown, and the widget keeps the id of the first.
quint64 xid(const QWidget *window)
{
    if (!window)
        return 0;
    // A child widget is answered with the id of its top-level window, since the window manager
    // knows only those.
    const QWidget *top = window->window();
    return top->windowHandle() ? quint64(top->windowHandle()->winId()) : quint64(top->winId());
}

// False as well when either window is not in the list, for example because it is hidden: indexOf
// then gives -1.
bool above(const QWidget *upper, const QWidget *lower)
{
    const QList<quint64> s = stacking();
    const qsizetype u = s.indexOf(xid(upper)), l = s.indexOf(xid(lower));
    return u >= 0 && l >= 0 && u > l;
}

quint64 windowTitled(const QString &text)
{
    // The managed windows from the top down, by their UTF-8 title (_NET_WM_NAME).
    const QList<quint64> order = stacking();
    // From the top down, so of several matching titles the uppermost window wins. The text may be
    // just a part of the title.
    for (auto it = order.crbegin(); it != order.crend(); ++it)
        if (run("xprop", {"-id", QString::number(*it), "_NET_WM_NAME"}).contains(text))
            return *it;
    return 0;
}

bool above(quint64 upper, quint64 lower)
{
    const QList<quint64> s = stacking();
    const qsizetype u = s.indexOf(upper), l = s.indexOf(lower);
    return u >= 0 && l >= 0 && u > l;
}

// Viewable means mapped, not uncovered: a window wholly behind another still counts. Id 0 is
// answered without asking the server.
bool viewable(quint64 window)
{
    return window && run("xwininfo", {"-id", QString::number(window)}).contains(QLatin1String("IsViewable"));
}

QString placeText(const std::optional<QRect> &r)
{
    return r ? QStringLiteral("%1,%2 %3x%4").arg(r->x()).arg(r->y()).arg(r->width()).arg(r->height()) : QStringLiteral("-");
}

// One line per managed window, lowest first, with title, frame and a mark on the active one; meant
// for failure messages.
QString deskText()
{
    QStringList lines;
    const quint64 active = activeWindow();
    for (quint64 id : stacking()) {
        const QString name = run("xprop", {"-id", QString::number(id), "_NET_WM_NAME"}).section(QLatin1Char('='), 1).trimmed();
        lines << QStringLiteral("%1 %2%3").arg(name, placeText(frame(id)), id == active ? QStringLiteral(" <- keyboard") : QString());
    }
    return lines.join(QStringLiteral("\n"));
}

// The overlap of the two frames in pixels, and 0 unless upper is stacked above lower. An unknown
// frame also gives 0, whereas covers() answers true in that case.
qint64 coveredArea(quint64 upper, quint64 lower)
{
    if (!above(upper, lower))
        return 0;
    const std::optional<QRect> u = frame(upper), l = frame(lower);
    if (!u || !l)
        return 0;
    const QRect both = u->intersected(*l);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

// The smallest overlap with keep that a window of this size can reach by standing in a screen
// corner. On a 1000x800 screen, a 400x300 window and a keep area of 800x600 at 100,100 overlap by
// 300x200 in every corner, so the result is 60000.
qint64 leastAtACorner(QSize size, QRect keep)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    qint64 least = -1;
    // QRect::right() and bottom() are the last pixel inside, hence the + 1 before the size is
    // subtracted.
    for (QPoint at : {screen.topLeft(), QPoint(screen.right() + 1 - size.width(), screen.top()),
                      QPoint(screen.left(), screen.bottom() + 1 - size.height()),
                      QPoint(screen.right() + 1 - size.width(), screen.bottom() + 1 - size.height())}) {
        const QRect r = QRect(at, size).intersected(keep);
        const qint64 a = r.isEmpty() ? 0 : qint64(r.width()) * r.height();
        // The initial -1 means no corner measured yet, so the first area is taken as it is.
        least = least < 0 ? a : qMin(least, a);
    }
    return least;
}

bool covers(quint64 upper, quint64 lower)
{
    if (!above(upper, lower))
        return false;
    const std::optional<QRect> u = frame(upper), l = frame(lower);
    // When a frame cannot be read the answer is true, so a check that nothing is covered does not
    // pass for lack of data.
    return !u || !l || u->intersects(*l);
}

std::optional<QRect> frame(const QWidget *window)
{
    if (!window || !window->isVisible())
        return std::nullopt;
    return frame(xid(window));
}

// xwininfo reports the client area, so the decoration is added around it. A client of 800x600 at
// 100,130 with extents 2, 2, 28, 2 gives a frame of 804x630 at 98,102. Without the extents
// property or one of the four numbers there is no result.
std::optional<QRect> frame(quint64 window)
{
    const QString id = QString::number(window);
    static const QRegularExpression extents(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)"));
    const QRegularExpressionMatch e = extents.match(run("xprop", {"-id", id, "_NET_FRAME_EXTENTS"}));
    if (!e.hasMatch())
        return std::nullopt;
    static const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s*(-?\\d+)")),
        y(QStringLiteral("Absolute upper-left Y:\\s*(-?\\d+)")), w(QStringLiteral("Width:\\s*(\\d+)")),
        h(QStringLiteral("Height:\\s*(\\d+)"));
    const QString info = run("xwininfo", {"-id", id});
    const QRegularExpressionMatch mx = x.match(info), my = y.match(info), mw = w.match(info), mh = h.match(info);
    if (!mx.hasMatch() || !my.hasMatch() || !mw.hasMatch() || !mh.hasMatch())
        return std::nullopt;
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    const int left = e.captured(1).toInt(), right = e.captured(2).toInt(), top = e.captured(3).toInt(),
              bottom = e.captured(4).toInt();
    return QRect(mx.captured(1).toInt() - left, my.captured(1).toInt() - top, mw.captured(1).toInt() + left + right,
                 mh.captured(1).toInt() + top + bottom);
}

std::optional<QPoint> frameTopLeft(const QWidget *window)
{
    const std::optional<QRect> f = frame(window);
    return f ? std::optional<QPoint>(f->topLeft()) : std::nullopt;
}

// Each key is a separate xdotool call that has ended before the next starts, which keeps their
// order.
void keys(const QStringList &names)
{
    for (const QString &k : names)
        run("xdotool", {"key", "--clearmodifiers", k});
}

void type(const QString &text) { run("xdotool", {"type", "--delay", "30", text}); }

void click(const QWidget *w, QPoint at, int button)
{
    const QPoint g = w->mapToGlobal(at);
    // A move "--sync" waits for the pointer to move: not when it stands there already.
    const QString now = run("xdotool", {"getmouselocation"});
    // The blank after y is part of the pattern; without it y:20 would also match a pointer at
    // y:200.
    const bool there = now.contains(QStringLiteral("x:%1 y:%2 ").arg(g.x()).arg(g.y()));
    QStringList args{"mousemove"};
    if (!there)
        args << "--sync";
    args << QString::number(g.x()) << QString::number(g.y()) << "click" << QString::number(button);
    run("xdotool", args);
}

// Runs the event loop between checks, so Qt can handle what the condition waits for. The condition
// is checked once more after the deadline, in case it came true during the last wait.
bool waitUntil(const std::function<bool()> &condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QTest::qWait(20);
    }
    return true;
}

void screenshot(const QString &name)
{
    if (QScreen *s = QGuiApplication::primaryScreen())
        s->grabWindow(0).save(dqtest::buildOutputFolder() + "/stacking-" + name + ".png");
}

// The share of pixels, from 0 to 1, in which the screen differs from a fresh rendering of the
// widget. A high value means the screen shows old contents, or something else lying over the
// widget.
double staleShare(QWidget *w)
{
    const QImage own = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), own.width(), own.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    // Pictures of different size cannot be compared pixel by pixel and count as wholly stale.
    if (screen.size() != own.size())
        return 1.0;
    qint64 differ = 0;
    for (int y = 0; y < own.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(own.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(screen.constScanLine(y));
        // The mask leaves out the top byte, which carries no colour in this format.
        for (int x = 0; x < own.width(); ++x)
            differ += (a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF);
    }
    return double(differ) / (double(own.width()) * own.height());
}

Steps &Steps::then(const QString &what, std::function<bool()> ready, std::function<void()> act)
{
    steps_.append({what, std::move(ready), std::move(act)});
    return *this;
}

// Works through the steps from a timer, so they go on inside the event loop of a modal window that
// an earlier step brought up. At most one step is done per tick, and each gets the full time anew.
// The result is false once a step has run out of time.
bool Steps::run(int msPerStep)
{
    int next = 0;
    bool failed = false;
    bool busy = false;
    QDeadlineTimer deadline(msPerStep);
    QTimer timer;
    timer.setInterval(25);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // An act may run an event loop of its own; ticks during it do nothing. An act must
        // therefore come back by itself and not wait for a later step.
        if (busy)
            return;
        busy = true;
        if (failed) {
            // Unwind: every modal window still open is closed.
            if (QWidget *m = QApplication::activeModalWidget()) {
                if (auto *d = qobject_cast<QDialog *>(m))
                    d->reject();
                else
                    m->close();
            }
        } else if (next < steps_.size()) {
            Step &s = steps_[next];
            if (s.ready()) {
                if (s.act)
                    s.act();
                ++next;
                deadline.setRemainingTime(msPerStep);
            } else if (deadline.hasExpired()) {
                ADD_FAILURE() << "step not reached in time: " << s.what.toStdString();
                // Taken before the unwinding starts, so the picture shows the desk on which the
                // step got stuck.
                screenshot(QStringLiteral("failed-") + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + QLatin1Char('-') + QString::number(next));
                failed = true;
            }
        }
        busy = false;
    });
    timer.start();
    // After a failure the loop goes on until no modal window is left, one being closed per tick.
    // Otherwise the code that opened them would never return to the test.
    while ((next < steps_.size() && !failed) || (failed && QApplication::activeModalWidget()))
        QTest::qWait(20);
    timer.stop();
    return !failed;
}

} // namespace xdesk
