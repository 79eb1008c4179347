#include "WindowRule.h"

#include "xModule.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QScreen>
#include <QLineEdit>
#include <QSet>
#include <QTimer>
#include <QWindow>

namespace dq {

namespace {

const char *const kMessageMark = "dqMessageWindow";
const char *const kLifted = "dqLiftedOnTop";
const char *const kFramePlace = "dqFramePlace";
const char *const kFrameTries = "dqFrameTries";
const char *const kFitDue = "dqFitDue";

// Windows the rule looks after; pop-ups, tool tips and splash screens are left alone.
bool isManaged(const QWidget *w)
{
    if (!w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

bool hasOwnOnTopHint(const QWidget *w) { return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// A window that belongs to the window it was opened from: modal, or a dialog or tool window
// that nobody else owns. A window that stays on top by its own hint (the caller-ID window)
// keeps above by itself and stands alone: bound to its caller it would go when the caller is
// minimised, and could not take the keyboard from it.
bool isDialogLike(const QWidget *w)
{
    if (w->isModal())
        return true;
    if (hasOwnOnTopHint(w))
        return false;
    return !w->parentWidget() && (w->windowType() == Qt::Dialog || w->windowType() == Qt::Tool);
}

class Rule : public QObject {
public:
    struct Opened {
        QPointer<QWidget> caller;
        QPointer<QWidget> focus;
        // The stay-on-top window the window was lifted over (liftOverOnTop): it stands above the
        // caller, so the keyboard goes back to it.
        QPointer<QWidget> over;
    };

    static Rule *instance()
    {
        static QPointer<Rule> rule;
        if (!rule && QCoreApplication::instance()) {
            rule = new Rule(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(rule);
        }
        return rule;
    }

    QWidget *caller(const QWidget *except) const
    {
        auto usable = [except](QWidget *w) { return w && w != except && w->isVisible() && isManaged(w); };
        if (usable(forcedCaller))
            return forcedCaller;
        if (QWidget *m = QApplication::activeModalWidget(); usable(m) && m->isActiveWindow())
            return m;
        if (QWidget *a = QApplication::activeWindow(); usable(a))
            return a;
        if (usable(lastActive_))
            return lastActive_;
        return nullptr;
    }

    void remember(QWidget *w, QWidget *caller)
    {
        if (!caller || caller == w)
            return;
        if (!watched_.contains(w)) {
            watched_.insert(w);
            connect(w, &QObject::destroyed, this, [this, w] {
                opened_.remove(w);
                watched_.remove(w);
            });
        }
        Opened &o = opened_[w];
        o.caller = caller;
        o.focus = caller->focusWidget();
        lift(w, caller);
    }

    QWidget *callerOf(const QWidget *w) const { return opened_.value(w).caller; }

    // A window opened from a stay-on-top caller joins its layer while it is shown. Dialogs
    // need no lift: as transients of the caller they keep above it.
    void lift(QWidget *w, QWidget *caller)
    {
        if (isDialogLike(w) || hasOwnOnTopHint(w) || !staysOnTop(caller) || !w->windowHandle())
            return;
        w->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, true);
        w->setProperty(kLifted, true);
    }

    // A window opened from another one that gets the keyboard while a stay-on-top window of
    // ours overlaps it joins that layer, so the window the keys go to is the one seen (a record
    // window opened from the tool bar under an open ledger). The first window of the program
    // (the main window) is not lifted: the stay-on-top windows keep above it.
    void liftOverOnTop(QWidget *w)
    {
        if (!opened_.contains(w) || hasOwnOnTopHint(w) || staysOnTop(w) || !w->windowHandle())
            return;
        const QRect mine = w->frameGeometry();
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t != w && t->isVisible() && isManaged(t) && staysOnTop(t) && t->frameGeometry().intersects(mine)) {
                opened_[w].over = t;
                w->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, true);
                w->setProperty(kLifted, true);
                w->raise();
                return;
            }
    }

    void unlift(QWidget *w)
    {
        if (!w->property(kLifted).toBool())
            return;
        w->setProperty(kLifted, QVariant());
        if (w->windowHandle())
            w->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, hasOwnOnTopHint(w));
    }

    static void bringForward(QWidget *w)
    {
        if (!w->isVisible() || w->testAttribute(Qt::WA_ShowWithoutActivating)
            || w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
            return;
        if (QWidget *m = QApplication::activeModalWidget(); m && m != w && m->isVisible())
            return; // a modal window opened meanwhile keeps the keyboard
        w->raise();
        w->activateWindow();
    }

    QPointer<QWidget> bar;
    QPointer<QWidget> forcedCaller; // set by CallerScope
    QMargins frame; // the frame the window manager gave the windows so far; none yet: 0

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (!o->isWidgetType())
            return false;
        switch (e->type()) {
        case QEvent::WindowActivate: {
            auto *w = static_cast<QWidget *>(o);
            if (isManaged(w)) {
                lastActive_ = w;
                moved(w);
                // Once more when it first gets the keyboard: a window shown for the first time
                // may be framed where its first placing did not yet know.
                fitShown(w);
                w->setProperty(kFitDue, QVariant());
                liftOverOnTop(w);
            }
            break;
        }
        case QEvent::Move: {
            auto *w = static_cast<QWidget *>(o);
            if (w->isWindow())
                moved(w);
            break;
        }
        case QEvent::KeyPress:
            if (e != relayed_ && static_cast<QWidget *>(o)->isWindow())
                return captionKey(static_cast<QWidget *>(o), static_cast<QKeyEvent *>(e));
            break;
        case QEvent::Show:
            if (!e->spontaneous())
                shown(static_cast<QWidget *>(o));
            break;
        case QEvent::Hide:
            if (!e->spontaneous())
                hidden(static_cast<QWidget *>(o));
            break;
        default:
            break;
        }
        return false;
    }

private:
    explicit Rule(QObject *parent) : QObject(parent) {}

    // A function key that reached the window with no widget of it taking it: the window
    // handles it first; when it does not either, the button whose caption names the key
    // ("확인[F12]") is clicked.
    bool captionKey(QWidget *window, QKeyEvent *k)
    {
        if (!isManaged(window) || (k->modifiers() & ~Qt::KeypadModifier) || k->key() < Qt::Key_F1
            || k->key() > Qt::Key_F12)
            return false;
        QAbstractButton *button = captionButton(window, k->key());
        if (!button)
            return false;
        QPointer<QAbstractButton> guard(button);
        QEvent *outer = relayed_;
        relayed_ = k;
        k->accept();
        QCoreApplication::sendEvent(window, k);
        relayed_ = outer;
        if (!k->isAccepted() && guard && guard->isVisible() && guard->isEnabled())
            guard->click();
        k->accept();
        return true;
    }

    QEvent *relayed_ = nullptr;

    void shown(QWidget *w)
    {
        if (!isManaged(w))
            return;
        w->setProperty(kFitDue, true);
        QWidget *from = opened_.value(w).caller;
        if (!from) {
            from = caller(w);
            if (!from)
                return; // the first window of the program
            remember(w, from);
        }
        if (isDialogLike(w) && w->windowHandle() && from->windowHandle() && from->window() != w)
            w->windowHandle()->setTransientParent(from->window()->windowHandle());
        QPointer<QWidget> guard(w);
        QTimer::singleShot(0, w, [this, guard] {
            if (!guard)
                return;
            fitShown(guard);
            bringForward(guard);
        });
    }

    // Learns the frame and finishes a placing made before the frame was known. While the
    // window manager reparents a window, Qt reports passing states (a frame of size only, the
    // inside at the frame's corner): only a frame around the inside on the top-left counts.
    // The place is corrected until the frame stands there, a few times at most.
    void moved(QWidget *w)
    {
        const QRect f = w->frameGeometry(), g = w->geometry();
        const QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
        const bool framed = f.topLeft() != g.topLeft() && m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0;
        if (!framed)
            return;
        if (!(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            frame = m; // a maximised window has no side borders; the others share one frame
        const QVariant want = w->property(kFramePlace);
        if (!want.isValid()) {
            fitOnce(w, m);
            return;
        }
        const int tries = w->property(kFrameTries).toInt();
        if (f.topLeft() == want.toPoint() || tries >= 3) {
            w->setProperty(kFramePlace, QVariant());
            w->setProperty(kFrameTries, QVariant());
            fitOnce(w, m);
            return;
        }
        w->setProperty(kFrameTries, tries + 1);
        w->setGeometry(QRect(want.toPoint() + QPoint(m.left(), m.top()), g.size()));
    }

    // The frame of a window about to be shown, or once it has its frame, is brought inside the
    // screen (shrunk when it can be, down to its minimum) and below the main window's bar when
    // it fits there: no window is taller than the screen or covers the bar, however it was
    // placed. The place before showing is that of a window placed by code (a dialog centred
    // over its caller); one the window manager places is fitted once framed.
    bool fit(QWidget *w, const QRect &outer, const QMargins &m, bool framed)
    {
        // Only a desk with a window manager frames and places windows (not an offscreen one).
        if (QGuiApplication::platformName() != QLatin1String("xcb")
            || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            return false;
        const QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return false;
        const bool fixed = w->minimumSize() == w->maximumSize();
        const QSize least = (fixed ? w->size() : w->minimumSize().expandedTo(w->minimumSizeHint()).expandedTo(QSize(0, 0))).grownBy(m);
        QRect available = screen->availableGeometry();
        const int barBottom = reservedTop();
        if (bar && bar->window() != w && barBottom > available.top() && available.bottom() + 1 - barBottom >= least.height())
            available.setTop(barBottom);
        if (available.contains(outer))
            return false;
        const QRect fitted = xFitOnScreen(outer, least, available);
        if (fitted == outer)
            return false;
        const QSize inside = fixed ? w->size() : fitted.size().shrunkBy(m);
        if (framed) {
            w->setGeometry(QRect(fitted.topLeft() + QPoint(m.left(), m.top()), inside));
        } else {
            if (inside != w->size())
                w->resize(inside);
            placeFrameAt(w, fitted.topLeft());
        }
        return true;
    }

    void fitOnce(QWidget *w, const QMargins &m)
    {
        if (!w->property(kFitDue).toBool())
            return;
        w->setProperty(kFitDue, QVariant());
        fit(w, w->frameGeometry(), m, true);
    }

    // A window placed by code (a dialog centred over its caller, a window at its stored place)
    // is fitted once it is on the screen, by the frame it has or will get, and again when it
    // first gets the keyboard.
    void fitShown(QWidget *w)
    {
        if (!w->isVisible() || !w->property(kFitDue).toBool() || w->windowFlags().testFlag(Qt::FramelessWindowHint)
            || (bar && bar->window() == w) || !(w->testAttribute(Qt::WA_Moved) || w->inherits("QDialog")))
            return;
        const QRect f = w->frameGeometry(), g = w->geometry();
        const bool framed = f.topLeft() != g.topLeft();
        const QMargins m = framed ? QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom())
                                  : (frame.isNull() ? QMargins(4, 30, 4, 4) : frame);
        fit(w, QRect(framePlace(w), g.size().grownBy(m)), m, false);
    }

    void hidden(QWidget *w)
    {
        if (!isManaged(w))
            return;
        w->setProperty(kFitDue, QVariant());
        w->setProperty(kFramePlace, QVariant());
        w->setProperty(kFrameTries, QVariant());
        unlift(w);
        const auto it = opened_.find(w);
        if (it == opened_.end())
            return;
        const Opened o = *it;
        opened_.erase(it);
        QWidget *const caller = o.caller;
        QWidget *from = caller;
        if (!from || from == w || !from->isVisible())
            return;
        // A window lifted over a stay-on-top window of ours (a record window opened from the
        // main tool bar under an open ledger) gives the keyboard to that window, which the user
        // sees on top, not to the caller behind it.
        QWidget *over = o.over;
        const bool toOver = over && over != w && over->isVisible() && !staysOnTop(from);
        if (toOver)
            from = over;
        // Until the window manager has activated the caller again, a window opened now (a range
        // dialog's "진행" opens the print dialog as it closes) belongs to the caller.
        if (lastActive_ == w)
            lastActive_ = from;
        // Somebody else took the keyboard meanwhile (another window the user went to, or one
        // this window opened as it closed): leave it there.
        QWidget *active = QApplication::activeWindow();
        if (active && active != w && active != from && active != caller && active->isVisible())
            return;
        QWidget *focus = toOver ? nullptr : o.focus.data();
        if (focus && focus->window() == from && focus->isVisible() && focus->isEnabled())
            focus->setFocus(Qt::OtherFocusReason);
        else
            focus = from->focusWidget();
        if (w->property(kMessageMark).toBool())
            if (auto *edit = qobject_cast<QLineEdit *>(focus))
                edit->selectAll();
        from->activateWindow();
        // A window manager that hands the keyboard to a window of its own choice as the closed
        // window goes (it passes over tool windows) may take the request above for a stale one:
        // it is made again once the window manager is done, unless the keyboard went to a
        // window that was not there before (one the user or the caller opened meanwhile).
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        QPointer<QWidget> back(from);
        QSet<const QWidget *> before;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->isVisible() && t != w)
                before.insert(t);
        for (int ms : {60, 250})
            QTimer::singleShot(ms, from, [back, before] {
                QWidget *now = QApplication::activeWindow();
                if (back && back->isVisible() && now != back && (!now || before.contains(now)) && !QApplication::activeModalWidget()
                    && !QApplication::activePopupWidget())
                    back->activateWindow();
            });
    }

    QHash<const QWidget *, Opened> opened_;
    QSet<const QWidget *> watched_;
    QPointer<QWidget> lastActive_;
};

void startRule() { Rule::instance(); }

} // namespace

QAbstractButton *captionButton(QWidget *window, int key)
{
    if (!window || key < Qt::Key_F1 || key > Qt::Key_F12)
        return nullptr;
    const QString name = QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    const QString bracketed = QLatin1Char('[') + name + QLatin1Char(']'), parenthesised = QLatin1Char('(') + name + QLatin1Char(')');
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (b->window() != window || !b->isVisible() || !b->isEnabled())
            continue;
        const QString text = b->text();
        if (text.contains(bracketed, Qt::CaseInsensitive) || text.contains(parenthesised, Qt::CaseInsensitive))
            return b;
    }
    return nullptr;
}

QWidget *callerWindow()
{
    Rule *rule = Rule::instance();
    return rule ? rule->caller(nullptr) : QApplication::activeWindow();
}

QWidget *dialogParent() { return callerWindow(); }

CallerScope::CallerScope(QWidget *caller)
{
    Rule *rule = Rule::instance();
    if (!rule || !caller)
        return;
    previous_ = rule->forcedCaller;
    rule->forcedCaller = caller->window();
    active_ = true;
}

CallerScope::~CallerScope()
{
    if (Rule *rule = Rule::instance(); rule && active_)
        rule->forcedCaller = previous_;
}

void showFromCaller(QWidget *window, QWidget *caller)
{
    if (!window)
        return;
    Rule *rule = Rule::instance();
    if (caller)
        caller = caller->window();
    else if (rule)
        caller = rule->caller(window);
    // The caller is remembered before the window is shown, so the rule's show handling takes
    // it; the lift into a stay-on-top caller's layer is given once the window is on the screen.
    if (rule && caller && caller != window)
        rule->remember(window, caller);
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    if (rule && caller && caller != window)
        rule->remember(window, caller);
    window->raise();
    window->activateWindow();
}

Qt::WindowFlags stayOnTop(Qt::WindowFlags flags) { return flags | Qt::WindowStaysOnTopHint; }

void setStaysOnTop(QWidget *window, bool on)
{
    if (window)
        window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

bool staysOnTop(const QWidget *window)
{
    if (!window)
        return false;
    window = window->window();
    if (hasOwnOnTopHint(window))
        return true;
    return window->windowHandle() && window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
}

QWidget *callerOf(const QWidget *window)
{
    Rule *rule = Rule::instance();
    return rule && window ? rule->callerOf(window) : nullptr;
}

void markMessageWindow(QWidget *window)
{
    if (window)
        window->setProperty(kMessageMark, true);
}

void placeFrameAt(QWidget *window, QPoint framePos)
{
    if (!window)
        return;
    Rule *rule = Rule::instance();
    const QRect f = window->frameGeometry(), g = window->geometry();
    if (f.topLeft() != g.topLeft()) {
        // Framed already: the inside goes where the frame around it puts the frame at framePos.
        window->setGeometry(QRect(framePos + (g.topLeft() - f.topLeft()), g.size()));
    } else {
        // Only X11 places an unframed window by its inside; other platforms take the frame's place.
        const bool byInside = QGuiApplication::platformName() == QLatin1String("xcb");
        const QMargins m = rule && byInside ? rule->frame : QMargins();
        window->move(framePos + QPoint(m.left(), m.top()));
    }
    if (rule && window->isWindow()) {
        window->setProperty(kFramePlace, framePos);
        window->setProperty(kFrameTries, QVariant());
    }
}

QPoint framePlace(const QWidget *window)
{
    if (!window)
        return {};
    window = window->window();
    const QRect f = window->frameGeometry(), g = window->geometry();
    if (f.topLeft() != g.topLeft() || !window->isVisible() || QGuiApplication::platformName() != QLatin1String("xcb")
        || window->windowFlags().testFlag(Qt::FramelessWindowHint) || !isManaged(window))
        return f.topLeft();
    // Qt reads the frame when the window is configured; when the window manager announces it
    // later, Qt goes on reporting none until the next move. The window has the frame the
    // others got.
    Rule *rule = Rule::instance();
    const QMargins m = rule ? rule->frame : QMargins();
    return g.topLeft() - QPoint(m.left(), m.top());
}

void setReservedBar(QWidget *bar)
{
    if (Rule *rule = Rule::instance())
        rule->bar = bar;
}

int reservedTop()
{
    Rule *rule = Rule::instance();
    QWidget *bar = rule ? rule->bar.data() : nullptr;
    if (!bar || !bar->isVisible() || bar->window()->isMinimized())
        return 0;
    return bar->mapToGlobal(QPoint(0, bar->height())).y();
}

void installWindowRule() { startRule(); }

} // namespace dq

namespace {
// Every program that links the foundation gets the rule with its QApplication.
void installRuleAtStart() { dq::installWindowRule(); }
} // namespace
Q_COREAPP_STARTUP_FUNCTION(installRuleAtStart)
