// Message windows, settings files, folders, window places, colours, grid layouts, user
// rights, the server test, help pages and COM registration of xModule.
#include "xModule.h"

#include "OpenUrl.h"
#include "xModuleInternal.h"

#include "IniFile.h"
#include "WinPath.h"
#include "WindowRule.h"
#include "uDQMessage.h"
#include "uDQMessageYN.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#include <cstdio>

using namespace xmodule_detail;

namespace {

// The static is built at first use and handed out by reference, so xSetMessageAnswerer can swap it
// in place. An empty answerer means that messages go to windows or to the console.
MessageAnswerer &answerer()
{
    static MessageAnswerer a;
    return a;
}

// Kept like the answerer: while it is empty, addresses go to QDesktopServices.
UrlOpener &urlOpener()
{
    static UrlOpener o;
    return o;
}

// Message windows need a widget application; a console tool writes the text instead.
bool haveWidgets() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }

void printMessage(const QString &text)
{
    // Message texts break their lines with a bare "\r", which on a terminal would go back to the
    // line start and overwrite what was just written.
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fprintf(stderr, "%s\n", t.toLocal8Bit().constData());
}

// ---- settings files --------------------------------------------------------------------

bool logFolderExists() { return QFileInfo(dq::winJoin(dq::programFolder(), QStringLiteral("LOG"))).isDir(); }

void ensureLogFolder() { dq::ensureFolder(dq::programFolder(), QStringLiteral("LOG")); }

// Gives a new object for each call, so a caller that needs lastError() after a write must hold on
// to the object it wrote with.
dq::IniFile logIni(const QString &fileName) { return dq::IniFile(xProgramLogPath(fileName)); }

// Hands ok back unchanged so that a writer can report and return in one statement. It must get the
// same IniFile object that did the write, since the message text comes from its lastError().
bool reportWrite(const dq::IniFile &ini, bool ok)
{
    if (!ok)
        xMessage(ini.lastError());
    return ok;
}

// A blank folder setting. Profile reads trim the value, so a stored empty date mask
// "    .  .  " arrives as ".  .".
bool isBlankSetting(const QString &value) { return xIsBlank(value) || value.trimmed() == QLatin1String(".  ."); }

// A folder from a setting as this program uses it: POSIX paths keep their case and take
// the stored case of existing components; Windows-style paths are upper-cased as the
// system always showed them.
QString settingFolder(const QString &value)
{
    // One leading slash marks a POSIX path, whose case matters on disk. Two leading slashes are a
    // network share, which goes with the Windows-style paths and is upper-cased.
    const QString t = value.trimmed();
    QString n = dq::normalizeFolder(t);
    if (n.startsWith(QLatin1Char('/')) && !n.startsWith(QLatin1String("//")))
        return dq::resolveNoCase(n);
    return upperAscii(n);
}

// ---- grids -----------------------------------------------------------------------------

QString fieldOf(const QAbstractItemModel *m, int section)
{
    // The field name is what identifies a column in a stored layout. A model that does not answer
    // kGridFieldRole is identified by its header caption instead, so changing such a caption makes
    // the column miss its stored place.
    const QVariant v = m->headerData(section, Qt::Horizontal, kGridFieldRole);
    if (v.isValid() && !v.toString().isEmpty())
        return v.toString();
    return m->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
}

// The letter comes from the cells' role first, then from the header's own alignment, in the order
// setAlignment chooses its role. AlignRight is tested before AlignHCenter; a value with neither, 0
// included, counts as "L".
QString alignmentOf(const QAbstractItemModel *m, int section)
{
    QVariant v = m->headerData(section, Qt::Horizontal, kGridAlignmentRole);
    if (!v.isValid())
        v = m->headerData(section, Qt::Horizontal, Qt::TextAlignmentRole);
    if (!v.isValid())
        return QStringLiteral("L");
    const int flags = v.toInt();
    if (flags & Qt::AlignRight)
        return QStringLiteral("R");
    if (flags & Qt::AlignHCenter)
        return QStringLiteral("C");
    return QStringLiteral("L");
}

void setAlignment(QAbstractItemModel *m, int section, const QString &letter)
{
    // Any letter other than "L" and "R" centres the column, an unknown one from the file included.
    Qt::Alignment a = Qt::AlignHCenter;
    if (letter == QLatin1String("L"))
        a = Qt::AlignLeft;
    else if (letter == QLatin1String("R"))
        a = Qt::AlignRight;
    // A model that answers the cells' role takes it there; any other keeps it on its header.
    const int role = m->headerData(section, Qt::Horizontal, kGridAlignmentRole).isValid() ? kGridAlignmentRole
                                                                                          : int(Qt::TextAlignmentRole);
    m->setHeaderData(section, Qt::Horizontal, int(a | Qt::AlignVCenter), role);
}

// ---- rights ----------------------------------------------------------------------------

bool right(const QString &key)
{
    // With the login switched off every right is granted before the PASS section is looked at.
    if (xPassNoUse())
        return true;
    // While the login is on, only a right the login wrote grants: a missing key (nobody
    // logged in, or the rights taken back when the program that wrote them ended) refuses.
    return xReadString(QStringLiteral("PASS"), key, QStringLiteral("N")) != QLatin1String("N");
}

} // namespace

// ==== Message windows ===================================================================

MessageAnswerer xSetMessageAnswerer(MessageAnswerer a)
{
    // The previous answerer is moved out before the new one goes in, so the caller can put it back
    // afterwards by passing the returned value in again.
    MessageAnswerer old = std::move(answerer());
    answerer() = std::move(a);
    return old;
}

namespace {
// Counts the xMessage calls, whichever way the text is then shown; questions of xMessageYN are not
// counted. Comparing the number before and after an operation tells whether it gave a message.
int messagesTold = 0;
}

int xMessagesTold() { return messagesTold; }

bool xMessage(const QString &text)
{
    ++messagesTold;
    QString shown = text;
    // Backslashes become slashes, so paths in a message read the same way everywhere. The answerer
    // and the console get this changed text too, while xMessageYN passes its text on untouched.
    shown.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (answerer()) {
        answerer()({MessageEvent::Message, shown});
        return true;
    }
    if (!haveWidgets()) {
        printMessage(shown);
        return true;
    }
    TFormDQMessage window;
    window.setText(shown);
    window.exec();
    return true;
}

namespace {

// Shows a message over a window once the window has the keyboard (or after kWait at the
// latest), then goes.
class MessageWhenActive : public QObject {
public:
    // Milliseconds. A window manager may not activate the window at all, and the message must
    // still appear.
    static constexpr int kWait = 2000;

    // The window is the parent, so a pending message is destroyed together with it. The timers
    // take this object as context and are therefore dropped as well.
    MessageWhenActive(QWidget *window, const QString &text) : QObject(window), window_(window), text_(text)
    {
        window->installEventFilter(this);
        QTimer::singleShot(kWait, this, [this] { fire(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ && event->type() == QEvent::WindowActivate)
            QTimer::singleShot(0, this, [this] { fire(); }); // not inside the activation itself
        // A window closed before it had the keyboard takes its message with it: shown later,
        // it would stand over another window about a window that is gone.
        if (watched == window_ && event->type() == QEvent::Hide)
            QTimer::singleShot(0, this, [this] {
                // Looked at one event loop turn after the hide, so a window that is hidden and
                // shown again at once keeps its message. Setting fired_ also disarms the kWait
                // timer that may still be running.
                if (!fired_ && (!window_ || !window_->isVisible())) {
                    fired_ = true;
                    if (window_)
                        window_->removeEventFilter(this);
                    deleteLater();
                }
            });
        // The event is just watched; returning true would keep it from the window.
        return false;
    }

private:
    // Can be reached from the kWait timer and from several activations; the first call wins and
    // the later ones return at once.
    void fire()
    {
        if (fired_)
            return;
        // Set before the message is shown: the message window runs its own event loop, in which
        // the kWait timer or another activation could otherwise show the text a second time.
        fired_ = true;
        if (window_)
            window_->removeEventFilter(this);
        if (!window_ || !window_->isVisible()) {
            deleteLater();
            return;
        }
        {
            // The inner braces end this scope as soon as the message has been closed.
            dq::CallerScope owner(window_);
            xMessage(text_);
        }
        deleteLater();
    }

    QPointer<QWidget> window_;
    QString text_;
    bool fired_ = false;
};

} // namespace

void xMessageOver(QWidget *window, const QString &text)
{
    // The message waits only when real windows are in use and the top-level window is visible but
    // not yet active. In every other case, a null window included, it is shown before this
    // function returns.
    QWidget *top = window ? window->window() : nullptr;
    if (!top || answerer() || !haveWidgets() || !top->isVisible() || top->isActiveWindow()) {
        dq::CallerScope owner(top);
        xMessage(text);
        return;
    }
    // Not leaked: the object belongs to the window and deletes itself after firing. The caller
    // goes on before the user sees the text, and xMessagesTold rises only when the message is
    // really shown.
    new MessageWhenActive(top, text);
}

bool xMessageYN(const QString &text)
{
    if (answerer())
        return answerer()({MessageEvent::Question, text});
    if (!haveWidgets()) {
        printMessage(text);
        // Nobody can answer on a console, so the question counts as answered with no.
        return false;
    }
    TFormDQMessageYN window;
    window.setText(text);
    return window.exec() == QDialog::Accepted;
}

// ==== Folders and settings files ========================================================

QString xProgramLogPath(const QString &fileName)
{
    return dq::winJoin(dq::programFolder(), QStringLiteral("LOG\\") + fileName);
}

QString xDataFolder()
{
    // The program folder stands in for the data folder when there is no LOG folder, no ServerName
    // entry or a blank one. It goes through settingFolder like a stored value, so both come out in
    // the same form.
    const QString program = dq::programFolder();
    QString value = program;
    if (logFolderExists())
        value = logIni(QStringLiteral("DQUSER.INI")).readString(QStringLiteral("SERVER"), QStringLiteral("ServerName"), program);
    if (isBlankSetting(value))
        value = program;
    return settingFolder(value);
}

bool xAutoSave()
{
    if (!logFolderExists())
        return true;
    // Anything but exactly "0" leaves automatic saving on, a missing entry included.
    return logIni(QStringLiteral("DQUSER.INI")).readString(QStringLiteral("SERVER"), QStringLiteral("AutoSaveMode"), QStringLiteral("1"))
        != QLatin1String("0");
}

QString xReadString(const QString &section, const QString &key, const QString &def)
{
    // A blank default is replaced by "_", so a caller that passes an empty default must test for
    // "_" and not for an empty string when the key is missing.
    const QString d = xIsBlank(def) ? QStringLiteral("_") : def;
    ensureLogFolder();
    // The default passes through upperAscii as well, so callers compare against upper-case
    // letters: a stored "n" for a right is read as "N".
    QString v = upperAscii(logIni(QStringLiteral("DQSTRING.INI")).readString(section, key, d));
    if (key == QLatin1String("SORT") && v == QLatin1String("0"))
        v = QStringLiteral("1"); // sort orders count from 1
    return v;
}

bool xWriteString(const QString &section, const QString &key, const QString &value)
{
    dq::IniFile ini = logIni(QStringLiteral("DQSTRING.INI"));
    return reportWrite(ini, ini.writeString(section, key, value));
}

int xReadFound(const QString &key)
{
    ensureLogFolder();
    return logIni(QStringLiteral("DQFOUND.INI")).readInteger(QStringLiteral("SET"), key, 0);
}

bool xWriteFound(const QString &key, int value)
{
    dq::IniFile ini = logIni(QStringLiteral("DQFOUND.INI"));
    return reportWrite(ini, ini.writeInteger(QStringLiteral("SET"), key, value));
}

// ---- window places ---------------------------------------------------------------------

WindowPlace xPlaceOnScreen(WindowPlace place, int screenWidth, int screenHeight)
{
    // A title bar needs some room above the lower edge. On a screen 768 high a top of 740 gives
    // 768 < 780 and becomes 100, while 728 stays.
    if (screenHeight < place.top + 40)
        place.top = 100;
    // Likewise for the right edge: on a width of 1024 a left of 1020 becomes 10. Negative places
    // are raised to 0 below.
    if (screenWidth < place.left + 10)
        place.left = 10;
    place.top = std::max(place.top, 0);
    place.left = std::max(place.left, 0);
    return place;
}

// Used in both directions: xReadPosition replaces a refused value by its default, and
// xWritePosition does not store one.
std::optional<int> xPlaceValue(const QString &text, bool isSize)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    // A place may be negative, as on a screen left of the primary one, but a size must be at least
    // 1.
    const int low = isSize ? 1 : -kPlaceLimit;
    if (v < low || v > kPlaceLimit)
        return std::nullopt;
    return v;
}

QRect xFitOnScreen(const QRect &outer, const QSize &minimum, const QRect &available)
{
    if (!available.isValid())
        return outer;
    // The order matters: the size is first cut to the available area and then raised to the
    // minimum, so the minimum wins on a screen that is too small.
    const QSize size = outer.size().boundedTo(available.size()).expandedTo(minimum);
    QPoint pos = outer.topLeft();
    // QRect::right() is the last column inside, hence the + 1. With 0 to 1023 available, a window
    // 400 wide at 800 moves to 624. The outer max lets the left edge win when the window is wider
    // than the area, and the next line does the same for the top, so the title bar stays
    // reachable.
    pos.setX(std::max(std::min(pos.x(), available.right() + 1 - size.width()), available.left()));
    pos.setY(std::max(std::min(pos.y(), available.bottom() + 1 - size.height()), available.top()));
    return QRect(pos, size);
}

namespace {

// The size xReadPosition gave a window, and whether it came from the file: xWritePosition
// keeps a size only when the user chose it.
const char *const kPlacedSize = "dqPlacedSize";
// Both are dynamic properties of the window itself, so they last exactly as long as it does and
// need no table here.
const char *const kStoredSize = "dqStoredSize";

// Room for the frame and title bar a window manager adds, while the window has none yet
// (before it is first mapped).
constexpr QMargins kFrameAllowance(4, 30, 4, 4);

QMargins frameMargins(const QWidget *window)
{
    // Equal rectangles mean that no frame is known yet, so the allowance is taken. The result is
    // the frame's width on each side.
    const QRect f = window->frameGeometry(), g = window->geometry();
    if (f == g)
        return kFrameAllowance;
    return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
}

} // namespace

bool xReadPosition(QWidget *window, const QString &key, int defaultTop, int defaultLeft)
{
    if (!window) {
        xMessage(QStringLiteral("화면크기 설정에 문제가 발생하였습니다 [ xReadPosition ]"));
        return true;
    }
    // A fixed window keeps its own size: the stored one is ignored and it is not resized below.
    const bool fixed = window->minimumSize() == window->maximumSize()
        || window->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
    WindowPlace place{defaultTop, defaultLeft};
    QSize size = window->size();
    bool stored = false;
    if (logFolderExists()) {
        const dq::IniFile ini = logIni(QStringLiteral("DQPOSITION.INI"));
        auto read = [&](const char *name, bool isSize) {
            return xPlaceValue(ini.readString(key, QLatin1String(name), QString()), isSize);
        };
        // Each value falls back on its own, so one damaged entry does not lose the others.
        place.top = read("TOP", false).value_or(defaultTop);
        place.left = read("LEFT", false).value_or(defaultLeft);
        const std::optional<int> height = read("HEIGHT", true), width = read("WIDTH", true);
        // 1022 x 640 is what earlier versions stored for every window that had no size.
        const bool oldDefault = height == 640 && width == 1022;
        if (!fixed && !oldDefault && (height || width)) {
            // One stored dimension is enough; the other keeps the window's present value.
            size = QSize(width.value_or(size.width()), height.value_or(size.height()));
            stored = true;
        }
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // xPlaceOnScreen works with the whole screen and handles places far outside; xFitOnScreen
        // then does the exact fit into the area left free by panels.
        const QSize s = screen->geometry().size();
        place = xPlaceOnScreen(place, s.width(), s.height());
        const QMargins frame = frameMargins(window);
        const QSize minimum = fixed ? size : window->minimumSize().expandedTo(window->minimumSizeHint());
        // The main window's bar stays uncovered whenever the window fits below it, made as
        // small as it can be.
        QRect available = screen->availableGeometry();
        const int barBottom = dq::reservedTop();
        // The area starts below the bar only if the smallest possible window with its frame still
        // fits there. With a bar down to 60, a lower edge at 768, a least height of 400 and a
        // frame of 34, 708 >= 434 holds and the top becomes 60.
        const int leastHeight = fixed ? size.height() : std::max(minimum.height(), 0);
        if (barBottom > available.top() && available.bottom() + 1 - barBottom >= leastHeight + frame.top() + frame.bottom())
            available.setTop(barBottom);
        // The fit is made on the outer rectangle, so the frame is added to size and minimum first
        // and taken off again afterwards. expandedTo(0, 0) raises the -1 of an invalid
        // minimumSizeHint, which would otherwise shorten the minimum.
        const QRect outer = xFitOnScreen(QRect(QPoint(place.left, place.top), size.grownBy(frame)),
                                         minimum.expandedTo(QSize(0, 0)).grownBy(frame), available);
        place = WindowPlace{outer.top(), outer.left()};
        size = outer.size().shrunkBy(frame);
    }
    dq::placeFrameAt(window, QPoint(place.left, place.top));
    if (!fixed)
        window->resize(size);
    // Read back after the resize, because the window's own limits may have changed the requested
    // size. xWritePosition compares with this to see whether the user resized the window.
    window->setProperty(kPlacedSize, window->size());
    window->setProperty(kStoredSize, stored);
    return true;
}

bool xWritePosition(QWidget *window, const QString &key, int top, int left)
{
    if (!window)
        return false;
    // The window's own place is its frame's place, also before Qt knows the frame.
    if (top == window->y() && left == window->x()) {
        // The caller passed the window's own x() and y(), so the frame's place is stored, which is
        // what xReadPosition sets again. Any other top and left are stored as given.
        const QPoint frame = dq::framePlace(window);
        top = frame.y();
        left = frame.x();
    }
    const QVariant placed = window->property(kPlacedSize);
    // The size is kept if xReadPosition was never called for this window, if the size came from
    // the file, or if it has changed since. A window opened at its default 800 x 600 and closed at
    // that size stores no size, so a later change of the default takes effect.
    const bool keepSize = !placed.isValid() || window->property(kStoredSize).toBool() || placed.toSize() != window->size();
    QList<dq::IniFile::Value> values;
    auto add = [&](const char *name, int value, bool isSize) {
        // A value outside the limits is left out, so the entry already in the file stays.
        if (xPlaceValue(QString::number(value), isSize))
            values.append({key, QLatin1String(name), QString::number(value)});
    };
    add("TOP", top, false);
    add("LEFT", left, false);
    if (keepSize) {
        add("HEIGHT", window->height(), true);
        add("WIDTH", window->width(), true);
    }
    dq::IniFile ini = logIni(QStringLiteral("DQPOSITION.INI"));
    // Nothing to write counts as success. Afterwards, when the size is not kept, an older HEIGHT
    // or WIDTH entry is deleted, since the next xReadPosition would take it for the user's choice.
    bool ok = values.isEmpty() || ini.writeStrings(values);
    for (const char *name : {"HEIGHT", "WIDTH"})
        if (ok && !keepSize && ini.valueExists(key, QLatin1String(name)))
            ok = ini.deleteKey(key, QLatin1String(name));
    return reportWrite(ini, ok);
}

// ---- colours ---------------------------------------------------------------------------

QColor xWinColor(qint64 value)
{
    // The cast keeps the low 32 bits, so a negative number such as -1 becomes 0xFFFFFFFF and is
    // caught by the test of the top byte.
    const quint32 v = quint32(value);
    if (v >> 24) { // a system colour (0x80......) or none/default: the palette's window colour
        if (QGuiApplication::instance())
            return QGuiApplication::palette().color(QPalette::Window);
        // Without a GUI application there is no palette to ask.
        return QColor(0xEB, 0xEB, 0xEB);
    }
    // Red is in the lowest byte: 0x00B8EBCA gives red 0xCA, green 0xEB and blue 0xB8.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

quint32 xWinColorValue(const QColor &color)
{
    // The reverse of xWinColor for plain colours; the alpha value is dropped and the top byte
    // stays 0.
    return quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
}

const std::array<quint32, 12> &xColorPresets()
{
    // Written with blue before green before red, as xWinColor reads them. xFormColor depends on
    // there being twelve.
    static const std::array<quint32, 12> presets = {0x00B8EBCA, 0x00B7D0D7, 0x00D1E2EF, 0x009BE8E0,
                                                    0x00BBCDEA, 0x009CE2F1, 0x0082DFCC, 0x00F0DFC4,
                                                    0x00F4DBE9, 0x00B7DBCB, 0x00DED1C5, 0x00CFD3BE};
    return presets;
}

QColor xFormColor()
{
    // ColorMode "2" goes through the presets, "3" takes the user's colour, and anything else gives
    // light grey.
    const std::array<quint32, 12> &presets = xColorPresets();
    constexpr quint32 kLightGrey = 15461355; // 0x00EBEBEB
    ensureLogFolder();
    dq::IniFile ini = logIni(QStringLiteral("DQCOLOR.INI"));
    const QString section = QStringLiteral("COLOR");
    const int last = ini.readInteger(section, QStringLiteral("Color"), 0);
    const QString mode = ini.readString(section, QStringLiteral("ColorMode"), QStringLiteral("3"));
    if (mode == QLatin1String("2")) {
        // Color holds the number of the last preset used, counted from 1. A missing entry (0)
        // gives 1, and 12 gives 13, which wraps to 1. Since the number is written back, every call
        // in this mode uses up a turn.
        int n = last + 1;
        if (n < 1 || n > 12)
            n = 1;
        ini.writeInteger(section, QStringLiteral("Color"), n); // a lost turn only repeats a colour
        return xWinColor(presets[n - 1]);
    }
    // The default mode is "3" and 16777215 is 0xFFFFFF, so the colour is white until something is
    // set.
    if (mode == QLatin1String("3"))
        return xWinColor(ini.readInteger(section, QStringLiteral("ColorUser"), 16777215));
    return xWinColor(kLightGrey);
}

// ---- grid layouts ----------------------------------------------------------------------

bool xGridLoad(const QString &key, QTableView *grid)
{
    ensureLogFolder();
    dq::IniFile ini = logIni(key + QStringLiteral(".INI"));
    if (!grid)
        return true;
    QHeaderView *header = grid->horizontalHeader();
    QAbstractItemModel *model = grid->model();
    // The columns are touched only while STA is "GO". On the first load, or the first after
    // xGridReset, the grid keeps its own columns.
    if (model && ini.readString(QStringLiteral("VAR"), QStringLiteral("STA"), QStringLiteral("NO")) == QLatin1String("GO")) {
        const int count = header->count();
        for (int n = 0; n < count; ++n) {
            const QString pos = QString::number(n);
            // Goes from left to right over visual positions, so everything left of n is already
            // settled. The stored keys are these positions, while width and alignment are set by
            // logical index.
            int logical = header->logicalIndex(n);
            const QString present = fieldOf(model, logical);
            // The present field is the default, so a position without an entry causes no move.
            const QString wanted = ini.readString(QStringLiteral("FLD"), pos, present);
            if (wanted.compare(present, Qt::CaseInsensitive) != 0) {
                // Bring the stored field to this position; a field the grid no longer has,
                // or one already placed further left, leaves the column where it is.
                for (int s = 0; s < count; ++s) {
                    // Columns at n or further left are skipped, which keeps a settled column from
                    // being pulled away. With A B C on screen and C A B stored, C moves to
                    // position 0 and the other two then match.
                    if (header->visualIndex(s) > n && fieldOf(model, s).compare(wanted, Qt::CaseInsensitive) == 0) {
                        header->moveSection(header->visualIndex(s), n);
                        // From here on the width and alignment read for this position belong to
                        // the column just moved in.
                        logical = s;
                        break;
                    }
                }
            }
            // A hidden column has section size 0 and is saved that way; the test below keeps such
            // a width from being applied.
            const int width = ini.readInteger(QStringLiteral("LEN"), pos, header->sectionSize(logical));
            if (width > 0)
                header->resizeSection(logical, width);
            setAlignment(model, logical, ini.readString(QStringLiteral("ALI"), pos, alignmentOf(model, logical)));
        }
    }
    // Set after the columns were handled, so that later loads apply what xGridSave has stored by
    // then.
    ini.writeString(QStringLiteral("VAR"), QStringLiteral("STA"), QStringLiteral("GO"));

    // A font sized in pixels has a point size of -1; like other sizes outside 8 to 20 it ends up
    // as 9. The font is applied even when STA is not "GO".
    int size = xStrToInt(ini.readString(QStringLiteral("VAR"), QStringLiteral("FSIZE"), QString::number(grid->font().pointSize())));
    if (size < 8 || size > 20)
        size = 9;
    QFont font = grid->font();
    font.setFamily(ini.readString(QStringLiteral("VAR"), QStringLiteral("FNAME"), QStringLiteral("굴림체")));
    font.setPointSize(size);
    grid->setFont(font);
    header->setFont(font);
    return true;
}

bool xGridSave(const QString &key, QTableView *grid)
{
    if (!grid)
        return true;
    dq::IniFile ini = logIni(key + QStringLiteral(".INI"));
    const QHeaderView *header = grid->horizontalHeader();
    const QAbstractItemModel *model = grid->model();
    // All entries are collected and written with a single writeStrings call. They use the sections
    // and position keys that xGridLoad reads; STA is left as it is.
    QList<dq::IniFile::Value> values;
    if (model) {
        for (int n = 0; n < header->count(); ++n) {
            const QString pos = QString::number(n);
            const int logical = header->logicalIndex(n);
            values.append({QStringLiteral("FLD"), pos, fieldOf(model, logical)});
            values.append({QStringLiteral("LEN"), pos, QString::number(header->sectionSize(logical))});
            values.append({QStringLiteral("ALI"), pos, alignmentOf(model, logical)});
        }
    }
    values.append({QStringLiteral("VAR"), QStringLiteral("FSIZE"), QString::number(grid->font().pointSize())});
    values.append({QStringLiteral("VAR"), QStringLiteral("FNAME"), grid->font().family()});
    return reportWrite(ini, ini.writeStrings(values));
}

bool xGridReset(const QString &key)
{
    // Just the mark is changed; the stored fields, widths, alignments and font stay in the file.
    dq::IniFile ini = logIni(key + QStringLiteral(".INI"));
    return reportWrite(ini, ini.writeString(QStringLiteral("VAR"), QStringLiteral("STA"), QStringLiteral("NO")));
}

// ==== Users and rights ==================================================================

bool xPassNoUse()
{
    // Read from the data folder and not from the program's own LOG folder, so all programs sharing
    // that folder follow one setting. A missing LOG folder or entry means that the login is off.
    const QString data = xDataFolder();
    if (!QFileInfo(dq::winJoin(data, QStringLiteral("LOG"))).isDir())
        return true;
    return dq::IniFile(dq::winJoin(data, QStringLiteral("LOG\\DQUSER.INI")))
               .readString(QStringLiteral("PASS"), QStringLiteral("PassNoUse"), QStringLiteral("Y"))
        == QLatin1String("Y");
}

// This and the five functions below differ in their key alone. Nothing is remembered between
// calls, so a login or a withdrawn right shows at the next question.
bool xRightAdd() { return right(QStringLiteral("ADD")); }
bool xRightEdit() { return right(QStringLiteral("REP")); }
bool xRightDelete() { return right(QStringLiteral("DEL")); }
bool xRightPrint() { return right(QStringLiteral("PRT")); }
bool xRightSupervisor() { return right(QStringLiteral("SUP")); }
bool xRightMoney() { return right(QStringLiteral("COS")); }

bool xSupervisorRefusal()
{
    xMessage(QStringLiteral("관리자 권한이 없습니다. 전산관리자에게 문의하여 관리자 권한여부를\r"
                            "확인하십시오.  시스템에 영향을 미치는 중요한 기능에 대해서는\r"
                            "관리자만이 조작이 가능합니다"));
    // True says that the refusal was shown, not that the right exists.
    return true;
}

bool xMoneyRightRefusal()
{
    xMessage(QStringLiteral("금전관리 사용권한이 없습니다.\r전산관리자에게 문의하여 권한여부를 확인하십시오."));
    return true;
}

// The name passes through xReadString and so comes back with its letters upper-cased, as does the
// ID below.
QString xUserName() { return xReadString(QStringLiteral("PASS"), QStringLiteral("NAME"), QStringLiteral("사용자")); }

QString xUserID() { return xReadString(QStringLiteral("PASS"), QStringLiteral("ID"), QStringLiteral("ZORVIN")); }

// ==== Server, help pages, COM libraries =================================================

void xReadServerInformation(TServerInformation &info)
{
    ensureLogFolder();
    const QString program = dq::programFolder();
    // ServerName keeps the text as stored, untrimmed; the checks below work on a trimmed copy. A
    // missing entry gives the program folder and so makes this machine the server, whereas a blank
    // entry does not.
    info.ServerName = logIni(QStringLiteral("DQUSER.INI")).readString(QStringLiteral("SERVER"), QStringLiteral("ServerName"), program);
    const QString s = info.ServerName.trimmed();
    if (isBlankSetting(s) || s.startsWith(QLatin1String("//")) || s.startsWith(QLatin1String("\\\\")) || dq::isNetworkFolder(s)) {
        info.IsServer = false;
        return;
    }
    auto same = [](const QString &a, const QString &b) {
        // The cleaned paths are compared as text first, which also works for a folder that does
        // not exist. The canonical paths then catch two spellings that meet through a symbolic
        // link.
        const QString na = QDir::cleanPath(dq::normalizeFolder(a)), nb = QDir::cleanPath(dq::normalizeFolder(b));
        if (na == nb)
            return true;
        const QString ca = QFileInfo(na).canonicalFilePath(), cb = QFileInfo(nb).canonicalFilePath();
        // canonicalFilePath() is empty for a missing path; without the first test two different
        // missing folders would count as the same.
        return !ca.isEmpty() && ca == cb;
    };
    info.IsServer = same(program, s);
}

UrlOpener xSetUrlOpener(UrlOpener opener)
{
    UrlOpener old = std::move(urlOpener());
    urlOpener() = std::move(opener);
    return old;
}

QString xWorkbookUnreadableText(const QString &path, const QString &reason)
{
    QString text = QStringLiteral("엑셀 파일을 읽을 수 없습니다.\r\r") + path
        + QStringLiteral("\r\r.xlsx 또는 .xls 형식의 통합문서인지, 손상되지 않았는지 확인하십시오.");
    // The reason is added as a paragraph of its own, and a blank one leaves no empty lines at the
    // end.
    if (!reason.trimmed().isEmpty())
        text += QStringLiteral("\r\r") + reason.trimmed();
    return text;
}

bool xOpenUrl(const QUrl &url)
{
    // A URL that is not valid is refused before either opener sees it.
    return url.isValid() && (urlOpener() ? urlOpener()(url) : QDesktopServices::openUrl(url));
}

bool xHelpPage(const QString &topic, const QString &kind)
{
    const QString failure = QStringLiteral("인터넷을 통한 도움말자료실에 연결이 안됩니다.\r\r"
                                           "컴퓨터 사용에 관한 도움말은 제작사 홈페이지의 컴퓨터 활용 팁을 참고하십시오.");
    QString site = logFolderExists()
        ? logIni(QStringLiteral("DQUSER.INI")).readString(QStringLiteral("SERVER"), QStringLiteral("HelpSite"), QString()).trimmed()
        : QString();
    if (site.isEmpty()) {
        // Named as the server window shows it: the box where the address is set.
        xMessage(failure + QStringLiteral("\r\r도움말 사이트의 주소는 { 환경정보 - 서버지정 - 1.기본설정 }의\r"
                                          "\"6. 고객지원 사이트\"에 입력합니다."));
        return true;
    }
    // Without a scheme QUrl would take the host name for a relative path.
    if (!site.contains(QLatin1String("://")))
        site.prepend(QLatin1String("http://"));
    // Both page paths below begin with a slash, so all trailing ones are removed first.
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    // For "h" the topic is appended directly, so it must bring its own separator and ending; for
    // other kinds it is a bare page name that gets ".htm". The comparison is case-sensitive.
    const QString page = kind == QLatin1String("h") ? site + QStringLiteral("/manualRoom") + topic
                                                   : site + QStringLiteral("/dataRoom/upgrade/co/") + topic + QStringLiteral(".htm");
    const QUrl url(page);
    const bool opened = url.isValid()
        && (urlOpener() ? urlOpener()(url) : QDesktopServices::openUrl(url));
    if (!opened)
        xMessage(failure);
    // True in every case, also after a failure, which the user has already been told about.
    return true;
}

bool xRegisterDll(const QString &fileName)
{
    // The file is looked up only to choose the message; both ways end in false.
    const QString path = localPath(fileName);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        xMessage(fileName + QStringLiteral("을 찾을수가 없습니다") + QStringLiteral("\r")
                 + QStringLiteral("프로그램이 설치된 폴더안에 반드시 이 파일이 있어야만 합니다"));
        return false;
    }
    // There is no COM registry here to register a server in.
    xMessage(fileName + QStringLiteral("를 레지스터에 등록할 수 없습니다."));
    return false;
}

void xApplyFormColor(QWidget *window)
{
    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, xFormColor());
    window->setPalette(pal);
    // Without this a child widget would leave its background to its parent and the colour would
    // not show.
    window->setAutoFillBackground(true);
}
