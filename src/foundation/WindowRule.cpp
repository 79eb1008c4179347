#include "WindowRule.h"

#include "xModule.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMap>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QLineEdit>
#include <QSet>
#include <QTimer>
#include <QWindow>

#if DQ_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace dq {

namespace {

const char *const kMessageMark = "dqMessageWindow";
const char *const kLifted = "dqLiftedOnTop";
const char *const kFramePlace = "dqFramePlace";
const char *const kFrameTries = "dqFrameTries";
const char *const kFitDue = "dqFitDue";
const char *const kOnTopOnceShown = "dqOnTopOnceShown";
const char *const kQuietOnce = "dqQuietOnce";
const char *const kTells = "dqTells";
const char *const kPlaceOnceShown = "dqPlaceOnceShown";
const char *const kOwnFrame = "dqOwnFrame";
const char *const kChosenSize = "dqChosenSize";
const char *const kShrunkTo = "dqShrunkTo";

// ---- The X desk: which window has the keyboard, and stacking next to it -------------------

#if DQ_HAVE_XCB
xcb_connection_t *xConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t xRoot(xcb_connection_t *c)
{
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.rem ? it.data->root : XCB_WINDOW_NONE;
}

xcb_atom_t xAtom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : XCB_ATOM_NONE;
    std::free(r);
    return atom;
}
#endif

// The window of another program that has the keyboard, as the window manager announces it
// (_NET_ACTIVE_WINDOW); 0 when none is known, or when the keyboard is in one of ours.
quint64 foreignActiveWindow()
{
#if DQ_HAVE_XCB
    xcb_connection_t *c = xConnection();
    if (!c)
        return 0;
    const xcb_atom_t active = xAtom(c, "_NET_ACTIVE_WINDOW");
    xcb_get_property_reply_t *r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, xRoot(c), active, XCB_ATOM_WINDOW, 0, 1), nullptr);
    quint64 id = 0;
    if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
        id = *static_cast<const xcb_window_t *>(xcb_get_property_value(r));
    std::free(r);
    if (id == 0)
        return 0;
    // The window manager may still name a window of ours that is just going away (a dialog
    // closed a moment ago): that is no other program's.
    for (QWindow *w : QGuiApplication::allWindows())
        if (w->handle() && w->winId() == WId(id))
            return 0;
    return id;
#else
    return 0;
#endif
}

// The frame (title bar and borders included) of another program's window on the screen; null
// when it cannot be read.
QRect foreignFrame(quint64 id)
{
#if DQ_HAVE_XCB
    xcb_connection_t *c = xConnection();
    if (!c || !id)
        return {};
    const xcb_window_t w = xcb_window_t(id);
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    xcb_translate_coordinates_reply_t *t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, xRoot(c), 0, 0), nullptr);
    const xcb_atom_t extents = xAtom(c, "_NET_FRAME_EXTENTS");
    xcb_get_property_reply_t *e = xcb_get_property_reply(c, xcb_get_property(c, 0, w, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    QRect frame;
    if (g && t) {
        frame = QRect(t->dst_x, t->dst_y, g->width, g->height);
        if (e && e->format == 32 && xcb_get_property_value_length(e) >= 16) {
            const auto *m = static_cast<const uint32_t *>(xcb_get_property_value(e)); // left, right, top, bottom
            frame.adjust(-int(m[0]), -int(m[2]), int(m[1]), int(m[3]));
        }
    }
    std::free(g);
    std::free(t);
    std::free(e);
    return frame;
#else
    Q_UNUSED(id);
    return {};
#endif
}

// Whether another program's window is a dialog: modal, or bound to a window of its program
// (WM_TRANSIENT_FOR), or typed a dialog. A main window (maximised or not) is none.
bool foreignDialog(quint64 id)
{
#if DQ_HAVE_XCB
    xcb_connection_t *c = xConnection();
    if (!c || !id)
        return false;
    const xcb_window_t w = xcb_window_t(id);
    auto holds = [&](xcb_atom_t property, xcb_atom_t type, xcb_atom_t wanted) {
        xcb_get_property_reply_t *r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 32), nullptr);
        bool found = false;
        if (r && r->format == 32) {
            const auto *v = static_cast<const uint32_t *>(xcb_get_property_value(r));
            for (int i = 0, n = xcb_get_property_value_length(r) / 4; i < n && !found; ++i)
                found = wanted == XCB_ATOM_NONE ? v[i] != 0 : v[i] == wanted;
        }
        std::free(r);
        return found;
    };
    return holds(xAtom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, xAtom(c, "_NET_WM_STATE_MODAL"))
        || holds(XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, XCB_ATOM_NONE)
        || holds(xAtom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, xAtom(c, "_NET_WM_WINDOW_TYPE_DIALOG"));
#else
    Q_UNUSED(id);
    return false;
#endif
}

// Whether a mouse button is held down now (a click in progress: the window manager hands the
// keyboard to the window clicked before the program sees the press).
bool mouseButtonDown()
{
#if DQ_HAVE_XCB
    if (xcb_connection_t *c = xConnection()) {
        xcb_query_pointer_reply_t *r = xcb_query_pointer_reply(c, xcb_query_pointer(c, xRoot(c)), nullptr);
        const bool down = r && (r->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3));
        std::free(r);
        return down;
    }
#endif
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

// Above every window of its layer, and so above every window of other programs: asked of the
// window manager as a pager asks it (_NET_RESTACK_WINDOW), which it takes also while another
// program has the keyboard. No sibling is ever named: a window manager may take a sibling it no
// longer has for a crash (openbox reads a null window then), and the request weighs no window
// of another program.
void restackOnTop(const QWidget *w)
{
#if DQ_HAVE_XCB
    xcb_connection_t *c = xConnection();
    if (!c || !w->windowHandle())
        return;
    xcb_client_message_event_t e;
    std::memset(&e, 0, sizeof e);
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = xcb_window_t(w->windowHandle()->winId());
    e.type = xAtom(c, "_NET_RESTACK_WINDOW");
    e.data.data32[0] = 2; // a direct request, as a pager's
    e.data.data32[1] = XCB_NONE;
    e.data.data32[2] = XCB_STACK_MODE_ABOVE;
    xcb_send_event(c, 0, xRoot(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&e));
    xcb_flush(c);
#else
    Q_UNUSED(w);
#endif
}

// Asks the window manager once more for the place and size Qt holds for w (the inside, as Qt
// asks for it). A window manager still taking a window on when it was moved and resized
// (openbox) may frame it at the size it had before, and keep it on the screen by that size.
void askGeometryAgain(const QWidget *w)
{
#if DQ_HAVE_XCB
    xcb_connection_t *c = xConnection();
    if (!c || !w->windowHandle())
        return;
    const QRect g = w->geometry();
    const quint32 mask = XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
    const qint32 values[] = {g.x(), g.y(), qMax(1, g.width()), qMax(1, g.height())};
    xcb_configure_window(c, xcb_window_t(w->windowHandle()->winId()), mask, reinterpret_cast<const quint32 *>(values));
    xcb_flush(c);
#else
    Q_UNUSED(w);
#endif
}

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

// Whether a stay-on-top window that tells something (a call) comes up over w, the window of ours
// that has the keyboard: over every one (a record window, the question, search, ledger or picker
// it opened, a dialog, a message window), where it hides least of it. Only over a window that
// tells something itself (the big popup the user types a memo in) and over a tool window that
// is no dialog (the caller-ID bar) it stays below.
bool callComesOver(const QWidget *w)
{
    return isManaged(w) && !w->property(kTells).toBool() && (w->windowType() != Qt::Tool || w->isModal());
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
            rule->watchDesk();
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

    // A window that came up over a work window of ours without taking the keyboard: a window
    // manager that hands it the keyboard all the same in the moments after (openbox may, on a
    // busy machine, for a new window of the program that has the keyboard) gives it back to
    // the work window, unless the user clicked into it. kKeyboardKeptMs after it came up.
    static constexpr qint64 kKeyboardKeptMs = 3000;
    void keepKeyboardIn(QWidget *shownWindow, QWidget *work)
    {
        keyboardKept_.insert(shownWindow, {QPointer<QWidget>(work), QDeadlineTimer(kKeyboardKeptMs), shownWindow, ++keptSince_});
    }

    // The window the keyboard goes back to when w has it only because the window manager handed
    // it over as w came up (keepKeyboardIn); null when w has it by the user's choice.
    QWidget *keyboardDueBack(const QWidget *w) const
    {
        const auto kept = keyboardKept_.constFind(w);
        if (kept == keyboardKept_.cend() || kept->until.hasExpired() || !kept->back || kept->back == w
            || !kept->back->isVisible())
            return nullptr;
        return kept->back;
    }

    // A window that came up over the window with the keyboard (a call's window over a record
    // window's question) stays seen as that window closes: the window the keyboard goes back to
    // is raised by the window manager as it gets it (openbox does), and the shown window is
    // raised over it again; so over each window the keyboard goes back to next, until the user
    // clicks into a window or the shown window goes.
    void keepOnTopOf(QWidget *shownWindow, QWidget *work) { keptOnTop_.insert(shownWindow, {shownWindow, work, ++keptSince_}); }

    // Places window, a call's window coming up over work (the window of ours with the keyboard),
    // where it hides least of work and, where that hides no more of work, of the window that
    // opened work (a record window under its question). Its layout takes its least size first.
    void placeOver(QWidget *window, QWidget *work)
    {
        if (QLayout *l = window->layout())
            l->activate();
        QWidget *opener = callerOf(work);
        const bool clearOfOpener = opener && opener != window && opener->isVisible() && !opener->isMinimized();
        outOfTheWay(window, frameOf(work), clearOfOpener ? frameOf(opener) : QRect());
    }

    // The keyboard goes back from closed to to: the windows kept over closed are kept over to.
    void keyboardBack(const QWidget *closed, QWidget *to)
    {
        for (KeptOnTop &k : keptOnTop_)
            if (k.over == closed)
                k.over = to;
    }

    // Gives w the keyboard. The window manager raises it as it does (openbox does): the windows
    // kept over it are raised over it again, asked right after, so the window manager takes the
    // requests in that order.
    void giveKeyboard(QWidget *w)
    {
        w->activateWindow();
        raiseKeptOver(w, true);
    }

    // w got the keyboard: the windows kept over it are raised over it; with justCame, so are the
    // windows that came up over it without the keyboard just now (a call's list and popup the
    // window manager handed the keyboard to), which the user has not chosen either. In the order
    // they came up: the one that came last (a call's popup after its list) stays over the other.
    void raiseKeptOver(const QWidget *w, bool justCame = false)
    {
        QMap<quint64, QPointer<QWidget>> raise;
        for (const KeptOnTop &k : std::as_const(keptOnTop_))
            if (k.over == w)
                raise.insert(k.since, k.shown);
        if (justCame)
            for (const KeptKeyboard &k : std::as_const(keyboardKept_))
                if (k.back == w && !k.until.hasExpired() && !keptOnTop_.contains(k.shown))
                    raise.insert(k.since, k.shown);
        for (const QPointer<QWidget> &shown : std::as_const(raise))
            if (shown && shown->isVisible() && !shown->isMinimized())
                restackOnTop(shown);
    }

    // The window that has the keyboard stays above a stay-on-top window that came up without
    // taking it: lifted into that layer (until it is hidden) and raised.
    void keepAbove(QWidget *w)
    {
        if (!w->windowHandle())
            return;
        // A window manager may not take the raise a window asks for itself (openbox leaves a
        // dialog with its owner); it puts a window that joins a layer on top of that layer.
        if (staysOnTop(w))
            w->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, false);
        w->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, true);
        if (!hasOwnOnTopHint(w))
            w->setProperty(kLifted, true);
        w->raise();
    }

    // A stay-on-top window shown while another program has the keyboard (the caller-ID window
    // at DQCaller's start) comes up without taking the keyboard, out of the way of that
    // program's dialog and on top of the other windows. A window shown by showWithoutKeyboard
    // is looked after there.
    void comeUpQuietly(QWidget *w)
    {
        if (QGuiApplication::applicationState() == Qt::ApplicationActive || !staysOnTop(w)
            || w->testAttribute(Qt::WA_ShowWithoutActivating))
            return;
        const quint64 other = foreignActiveWindow();
        if (!other)
            return;
        mapQuietly(w);
        onTopOnceShown(w);
        // Placed once its own show handling has placed it.
        QPointer<QWidget> guard(w);
        QTimer::singleShot(0, w, [this, guard, other] {
            if (guard && guard->isVisible())
                outOfTheWay(guard, other);
        });
    }

    // Where a window of ours that comes up while another program's window has the keyboard
    // hides least of it, when that window is a dialog. A main window is covered: a call is
    // seen over it.
    void outOfTheWay(QWidget *window, quint64 other)
    {
        if (foreignDialog(other))
            outOfTheWay(window, foreignFrame(other));
    }

    // The frame of a window of ours as it stands on the screen (the frame the others got while
    // Qt has not learned its own).
    QRect frameOf(const QWidget *w) const
    {
        const QRect f = w->frameGeometry(), g = w->geometry();
        if (f.topLeft() != g.topLeft())
            return f;
        return QRect(framePlace(w), g.size().grownBy(assumedFrame(w)));
    }

    // Places window where it hides least of keep (a frame on the screen): beside it where
    // there is room (shrunk to the room, not below its minimum), else where it covers least.
    void outOfTheWay(QWidget *window, const QRect &keep, const QRect &alsoKeep = QRect())
    {
        const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (keep.isNull() || !screen)
            return;
        const QMargins m = assumedFrame(window);
        // Placed from the size it was given, not from the room an earlier call found for it
        // beside another window: where there is more room now, it takes it.
        const QSize given = chosenSize(window);
        // A window that tells no least size of its own (one laid out by hand) keeps its size.
        QSize inside = window->minimumSize().expandedTo(window->minimumSizeHint());
        if (inside.isEmpty())
            inside = given;
        const QSize least = inside.boundedTo(given).grownBy(m);
        const QRect outer(framePlace(window), given.grownBy(m));
        const QRect placed = placeCoveringLeast(outer, least, keep, alsoKeep, screen->availableGeometry());
        const QSize size = placed.size() != outer.size() ? placed.size().shrunkBy(m) : given;
        if (placed.topLeft() == outer.topLeft() && size == window->size())
            return;
        // An earlier placing still being finished (the window's first showing) would take it back,
        // and so would the fitting of a passing state (the size its layout took, at the old place).
        window->setProperty(kFramePlace, QVariant());
        window->setProperty(kFrameTries, QVariant());
        window->setProperty(kFitDue, QVariant());
        if (size != window->size()) {
            // The size it was given stays its own (chosenSize) while it keeps the one it gets here.
            if (window->property(kShrunkTo).toSize() != window->size())
                window->setProperty(kChosenSize, window->size());
            window->resize(size);
            window->setProperty(kShrunkTo, size);
        }
        placeFrameAt(window, placed.topLeft());
        // Placed while the window manager is still taking it on: asked again once it is on the
        // screen, as the window manager has it then.
        if (!window->windowHandle() || !window->windowHandle()->isExposed())
            window->setProperty(kPlaceOnceShown, window->geometry());
    }

    // When another program's dialog gets the keyboard while ours are up (a call's windows up,
    // then the user opens a modal dialog in DQRUN), each stay-on-top window of ours that is
    // shown goes out of its way, as if it came up now. Only our windows are moved; the keyboard
    // and the other program's windows are left alone.
    void foreignActivated()
    {
        if (QGuiApplication::applicationState() == Qt::ApplicationActive)
            return;
        const quint64 other = foreignActiveWindow();
        if (!other || !foreignDialog(other))
            return;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->isMinimized() && isManaged(w) && staysOnTop(w))
                outOfTheWay(w, other);
    }

    // Learns when the window manager hands the keyboard to another window (the root window's
    // _NET_ACTIVE_WINDOW). The dialog is looked at again a moment later: its program may still
    // be placing it as it gets the keyboard.
    void watchDesk()
    {
#if DQ_HAVE_XCB
        xcb_connection_t *c = xConnection();
        if (!c)
            return;
        const xcb_window_t root = xRoot(c);
        if (xcb_get_window_attributes_reply_t *a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr)) {
            if (!(a->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
                const uint32_t mask = a->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
                xcb_flush(c);
            }
            std::free(a);
        }
        desk_.root = root;
        desk_.active = xAtom(c, "_NET_ACTIVE_WINDOW");
        desk_.rule = this;
        QCoreApplication::instance()->installNativeEventFilter(&desk_);
#endif
    }

    struct DeskWatch : QAbstractNativeEventFilter {
        quint32 root = 0, active = 0;
        QPointer<Rule> rule;
        bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
        {
#if DQ_HAVE_XCB
            if (!rule || type != "xcb_generic_event_t")
                return false;
            const auto *e = static_cast<const xcb_generic_event_t *>(message);
            if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                return false;
            const auto *p = static_cast<const xcb_property_notify_event_t *>(message);
            if (p->window != root || p->atom != active)
                return false;
            for (int ms : {0, 300})
                QTimer::singleShot(ms, rule, [r = rule] {
                    if (r)
                        r->foreignActivated();
                });
#else
            Q_UNUSED(type);
            Q_UNUSED(message);
#endif
            return false;
        }
    };
    DeskWatch desk_;

    // A window about to be mapped while another program has the keyboard is mapped so that the
    // window manager cannot give it the keyboard: without asking for it, and refusing it until
    // it is on the screen (a window manager that has seen no user input lately hands a new
    // window the keyboard whatever it asks). Afterwards it takes the keyboard as any other.
    static void mapQuietly(QWidget *w)
    {
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->setProperty(kQuietOnce, true);
        if (QWindow *h = w->windowHandle(); h && !w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
            h->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    }

    static void endQuiet(QWidget *w)
    {
        w->setProperty(kQuietOnce, QVariant());
        w->setAttribute(Qt::WA_ShowWithoutActivating, false);
        if (QWindow *h = w->windowHandle(); h && !w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
            h->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    }

    // On top of every window once the window manager has it on the screen (it takes a stacking
    // request only for a window it manages).
    static void onTopOnceShown(QWidget *w)
    {
        if (w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed())
            restackOnTop(w);
        else
            w->setProperty(kOnTopOnceShown, true);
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
    quint64 opens = 0; // windows shown or brought up by showFromCaller so far
    quint64 clicks = 0; // mouse presses in windows of the program so far
    QMargins frame; // the frame the window manager gave the windows so far; none yet: 0
    // The frame a window not framed yet will get: the one it got before (a window manager frames
    // a window that cannot be resized thinner at the bottom than one that can), else the one the
    // others got, else room for the frames window managers give. Placing, placed-place reading
    // and the room kept beside another window all take the same, so a window placed beside
    // another before it is framed ends up beside it, not over its edge.
    QMargins assumedFrame(const QWidget *w = nullptr) const
    {
        if (w)
            if (const QVariant own = w->property(kOwnFrame); own.isValid())
                return own.value<QMargins>();
        return frame.isNull() ? QMargins(4, 30, 4, 4) : frame;
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // A window put on the screen: a stacking request that waited for it is made now.
        if (e->type() == QEvent::Expose && o->isWindowType()) {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->windowHandle() != o || !static_cast<QWindow *>(o)->isExposed())
                    continue;
                if (const QVariant want = w->property(kPlaceOnceShown); want.isValid()) {
                    w->setProperty(kPlaceOnceShown, QVariant());
                    if (w->geometry() != want.toRect())
                        w->setGeometry(want.toRect());
                    else
                        askGeometryAgain(w);
                }
                if (w->property(kOnTopOnceShown).toBool()) {
                    w->setProperty(kOnTopOnceShown, QVariant());
                    restackOnTop(w);
                }
                // Shown once without the keyboard: the next showing is an ordinary one.
                if (w->property(kQuietOnce).toBool())
                    endQuiet(w);
            }
            return false;
        }
        if (!o->isWidgetType())
            return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            if (!keyboardKept_.isEmpty())
                keyboardKept_.remove(static_cast<QWidget *>(o)->window()); // the user chose it
            keptOnTop_.clear(); // the user stacks the windows now
            ++clicks;
            break;
        case QEvent::WindowActivate: {
            auto *w = static_cast<QWidget *>(o);
            if (const auto kept = keyboardKept_.find(w); kept != keyboardKept_.end()) {
                const QPointer<QWidget> back = kept->back;
                if (kept->until.hasExpired() || !back || !back->isVisible() || mouseButtonDown())
                    keyboardKept_.erase(kept);
                else if (back != w && (!QApplication::activeModalWidget() || QApplication::activeModalWidget() == back))
                    QTimer::singleShot(0, back, [back] {
                        if (Rule *r = Rule::instance(); r && back && back->isVisible())
                            r->giveKeyboard(back);
                    });
            }
            raiseKeptOver(w);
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
        ++opens;
        w->setProperty(kFitDue, true);
        comeUpQuietly(w);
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
        // One shown without the keyboard stays so, also when it is on the screen before this
        // runs (its quiet showing is over then).
        const bool quiet = w->testAttribute(Qt::WA_ShowWithoutActivating) || w->property(kQuietOnce).toBool();
        QTimer::singleShot(0, w, [this, guard, quiet] {
            if (!guard)
                return;
            fitShown(guard);
            if (!quiet)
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
        if (!(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            frame = m; // a maximised window has no side borders
            w->setProperty(kOwnFrame, QVariant::fromValue(m));
        }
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
                                  : assumedFrame(w);
        fit(w, QRect(framePlace(w), g.size().grownBy(m)), m, false);
    }

    void hidden(QWidget *w)
    {
        keyboardKept_.remove(w);
        keptOnTop_.remove(w);
        if (!isManaged(w))
            return;
        w->setProperty(kFitDue, QVariant());
        w->setProperty(kFramePlace, QVariant());
        w->setProperty(kFrameTries, QVariant());
        w->setProperty(kOnTopOnceShown, QVariant());
        w->setProperty(kPlaceOnceShown, QVariant());
        if (w->property(kQuietOnce).toBool())
            endQuiet(w);
        unlift(w);
        const auto it = opened_.find(w);
        if (it == opened_.end())
            return;
        const Opened o = *it;
        opened_.erase(it);
        QWidget *const caller = o.caller;
        QWidget *from = caller;
        if (!from || from == w || !from->isVisible()) {
            keyboardBack(w, nullptr);
            return;
        }
        // A window lifted over a stay-on-top window of ours (a record window opened from the
        // main tool bar under an open ledger) gives the keyboard to that window, which the user
        // sees on top, not to the caller behind it.
        QWidget *over = o.over;
        const bool toOver = over && over != w && over->isVisible() && !staysOnTop(from);
        if (toOver)
            from = over;
        keyboardBack(w, from);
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
        giveKeyboard(from);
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
            QTimer::singleShot(ms, from, [back, before, opens = opens, clicks = clicks] {
                QWidget *now = QApplication::activeWindow();
                // A window opened or brought up meanwhile (a key pressed right after the close)
                // may not have the keyboard yet: it is on its way to it, and keeps it. So does
                // a window the user clicked into meanwhile.
                if (Rule *r = Rule::instance(); r && (r->opens != opens || r->clicks != clicks))
                    return;
                for (QWidget *t : QApplication::topLevelWidgets())
                    if (t->isVisible() && isManaged(t) && !before.contains(t))
                        return;
                if (Rule *r = Rule::instance(); r && back && back->isVisible() && now != back && (!now || before.contains(now))
                    && !QApplication::activeModalWidget() && !QApplication::activePopupWidget())
                    r->giveKeyboard(back);
            });
    }

    struct KeptKeyboard {
        QPointer<QWidget> back;
        QDeadlineTimer until;
        QPointer<QWidget> shown;
        quint64 since = 0; // the order they came up in, with keptOnTop_'s
    };
    QHash<const QWidget *, KeptKeyboard> keyboardKept_; // see keepKeyboardIn()
    struct KeptOnTop {
        QPointer<QWidget> shown, over;
        quint64 since = 0; // the order they came up in
    };
    quint64 keptSince_ = 0;
    QHash<const QWidget *, KeptOnTop> keptOnTop_; // see keepOnTopOf()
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
    if (rule) {
        ++rule->opens;
        if (caller && caller != window)
            rule->remember(window, caller);
    }
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    if (rule && caller && caller != window)
        rule->remember(window, caller);
    window->raise();
    window->activateWindow();
}

QRect placeBeside(const QRect &outer, const QSize &minimum, const QRect &keep, const QRect &available)
{
    if (!outer.intersects(keep))
        return outer;
    const QRect bands[] = {
        QRect(available.topLeft(), QPoint(keep.left() - 1, available.bottom())),   // left of it
        QRect(QPoint(keep.right() + 1, available.top()), available.bottomRight()), // right of it
        QRect(available.topLeft(), QPoint(available.right(), keep.top() - 1)),     // above it
        QRect(QPoint(available.left(), keep.bottom() + 1), available.bottomRight()), // below it
    };
    QRect best;
    qint64 bestArea = -1;
    for (QRect band : bands) {
        band = band.intersected(available);
        if (band.width() < minimum.width() || band.height() < minimum.height())
            continue;
        const QRect placed = xFitOnScreen(outer, minimum, band);
        const qint64 area = qint64(placed.width()) * placed.height();
        if (band.contains(placed) && area > bestArea) {
            best = placed;
            bestArea = area;
        }
    }
    return best;
}

QRect placeCoveringLeast(const QRect &outer, const QSize &minimum, const QRect &keep, const QRect &available)
{
    if (const QRect beside = placeBeside(outer, minimum, keep, available); !beside.isNull())
        return beside;
    // No room beside it: at its size (within the screen), flush with a side of keep or an edge
    // of the screen, where it hides least of keep; of places that hide as much, the nearest.
    const QRect base = xFitOnScreen(outer, minimum, available);
    const int w = base.width(), h = base.height();
    const int xs[] = {base.left(), keep.left() - w, keep.right() + 1, available.left(), available.right() + 1 - w};
    const int ys[] = {base.top(), keep.top() - h, keep.bottom() + 1, available.top(), available.bottom() + 1 - h};
    QRect best = base;
    qint64 bestCover = -1, bestMove = 0;
    for (int x : xs)
        for (int y : ys) {
            const QRect r(QPoint(qBound(available.left(), x, qMax(available.left(), available.right() + 1 - w)),
                                 qBound(available.top(), y, qMax(available.top(), available.bottom() + 1 - h))),
                          base.size());
            const QRect hidden = r.intersected(keep);
            const qint64 cover = hidden.isEmpty() ? 0 : qint64(hidden.width()) * hidden.height();
            const qint64 move = qAbs(r.left() - base.left()) + qAbs(r.top() - base.top());
            if (bestCover < 0 || cover < bestCover || (cover == bestCover && move < bestMove)) {
                best = r;
                bestCover = cover;
                bestMove = move;
            }
        }
    return best;
}

QRect placeCoveringLeast(const QRect &outer, const QSize &minimum, const QRect &keep, const QRect &alsoKeep,
                         const QRect &available)
{
    const QRect least = placeCoveringLeast(outer, minimum, keep, available);
    if (alsoKeep.isNull())
        return least;
    const QRect clear = placeCoveringLeast(outer, minimum, alsoKeep, available);
    // Shrunk to the room beside alsoKeep, it may hide less of keep elsewhere.
    const QRect smaller = clear.size() == outer.size() ? least : placeCoveringLeast(QRect(outer.topLeft(), clear.size()), minimum, keep, available);
    auto hidden = [&keep](const QRect &r) {
        const QRect h = r.intersected(keep);
        return h.isEmpty() ? 0 : qint64(h.width()) * h.height();
    };
    QRect best = clear;
    for (const QRect &r : {least, smaller})
        if (hidden(r) < hidden(best))
            best = r;
    return best;
}

void showWithoutKeyboard(QWidget *window)
{
    if (!window)
        return;
    window = window->window();
    window->setProperty(kTells, true);
    Rule *rule = Rule::instance();
    QWidget *active = QApplication::activeWindow();
    // A call's window the window manager has just handed the keyboard to (the list that came up
    // a moment ago) gives it back: the window it goes back to is the one the user works in.
    if (QWidget *back = rule ? rule->keyboardDueBack(active) : nullptr; back && back != window)
        active = back;
    const quint64 other = QGuiApplication::applicationState() == Qt::ApplicationActive ? 0 : foreignActiveWindow();
    window->setAttribute(Qt::WA_ShowWithoutActivating, (active && active != window) || other);
    // A window of ours that has the keyboard is treated as another program's dialog: the window
    // comes up over it, where it hides least of it. A window manager may raise a modal window's
    // owner with it (openbox does), so the one with the keyboard is not raised over ours.
    QWidget *work = !other && active && active != window && active->isVisible() && callComesOver(active) ? active : nullptr;
    if ((other || work) && rule && (!window->isVisible() || window->isMinimized())) {
        window->winId();
        rule->mapQuietly(window);
    }
    // Another window that tells something and has the keyboard (the call list the user works
    // in, the big popup the user types a memo in) stays over this one, which is placed where it
    // hides least of it: beside it where there is room, seen rather than behind it.
    QWidget *teller = !other && !work && active && active != window && active->isVisible() && !active->isMinimized()
            && isManaged(active) && active->property(kTells).toBool()
        ? active
        : nullptr;
    // A window not on the screen yet is placed before it is put there: a window manager still
    // taking a window on may frame it at the size it had before a resize asked meanwhile.
    if ((work || teller) && rule && !window->isVisible())
        rule->placeOver(window, work ? work : teller);
    if (window->isMinimized())
        window->showNormal();
    else if (!window->isVisible())
        window->show();
    if (other || work) {
        // Above every window, the other program's included, out of the way of its dialog.
        if (rule) {
            if (work) {
                rule->placeOver(window, work);
                rule->keepKeyboardIn(window, work);
                rule->keepOnTopOf(window, work);
                // Once more when its caller has filled it after showing it: its least size is
                // known then.
                QTimer::singleShot(0, window, [window, work = QPointer<QWidget>(work)] {
                    Rule *r = Rule::instance();
                    if (r && work && work->isVisible() && window->isVisible())
                        r->placeOver(window, work);
                });
            }
            else
                rule->outOfTheWay(window, other);
        }
        Rule::onTopOnceShown(window);
        return;
    }
    if (teller && rule)
        rule->placeOver(window, teller);
    window->raise();
    if (rule && active && active != window && active->isVisible())
        rule->keepAbove(active);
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
        const QMargins m = rule && byInside ? rule->assumedFrame(window) : QMargins();
        window->move(framePos + QPoint(m.left(), m.top()));
    }
    if (rule && window->isWindow()) {
        window->setProperty(kFramePlace, framePos);
        window->setProperty(kFrameTries, QVariant());
    }
}

QSize chosenSize(const QWidget *window)
{
    if (!window)
        return {};
    const QVariant shrunk = window->property(kShrunkTo), chosen = window->property(kChosenSize);
    return shrunk.isValid() && chosen.isValid() && shrunk.toSize() == window->size() ? chosen.toSize() : window->size();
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
    // later, Qt goes on reporting none until the next move. The window has the frame it got
    // before, else the one the others got.
    Rule *rule = Rule::instance();
    const QMargins m = rule ? rule->assumedFrame(window) : QMargins();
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
