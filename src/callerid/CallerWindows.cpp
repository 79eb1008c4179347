/*
 * Maps window numbers to factories held program-wide, and builds windows from them for one bar.
 * Registration fills a static map shared by all CallerWindows objects, while the long-lived
 * windows built are remembered per object, so factories must be registered before createAll() or
 * window() asks for them. window() is the one place that runs a factory; it marks long-lived
 * windows with a dynamic property, which singleUseWindows() reads back while scanning the
 * application's top-level widgets.
 */
#include "CallerWindows.h"
#include "WindowRule.h"

#include <QApplication>
#include <QWidget>

namespace {

// Entry order is creation order, as createAll() walks the array as it stands. The names are also
// match keys for singleUseWindows(): variable against a widget's object name, className against
// its class.
const CallerWindows::Slot kSlots[CallerWindows::kCount] = {
    {1, "FormMainDQCaller", "TFormMainDQCaller", "main bar"},
    {2, "FormDQFront", "TFormDQFront", "consultations"},
    {3, "FormDQCallerMain", "TFormDQCallerMain", "caller-ID engine window"},
    {4, "FormDQCallerBig", "TFormDQCallerBig", "big caller popup"},
    {5, "FormDQCallerAll", "TFormDQCallerAll", "whole call-log view"},
    {6, "FormDQCallerYN", "TFormDQCallerYN", "auto-close confirmation"},
    {7, "FormCorpMain", "TFormCorpMain", "company record window"},
    {8, "FormDQImage", "TFormDQImage", "customer picture"},
    {9, "FormDQMailSend", "TFormDQMailSend", "e-mail"},
    {10, "FormDMMake", "TFormDMMake", "anniversary list"},
    {11, "FormPriMain", "TFormPriMain", "personal record window"},
    {12, "FormDQSmsNamooCall", "TFormDQSmsNamooCall", "SMS vendor window"},
    {13, "FormDQSmsSuremCall", "TFormDQSmsSuremCall", "SMS vendor window"},
    {14, "FormDQTaxMain", "TFormDQTaxMain", "tax-invoice list"},
    {15, "FormDQTaxPri", "TFormDQTaxPri", "per-company issue history"},
    {16, "FormDQSmsMSoftCall", "TFormDQSmsMSoftCall", "SMS vendor window"},
    {17, "FormDQSmsMunjane", "TFormDQSmsMunjane", "SMS vendor window"},
    {18, "FormDQQuickPrt", "TFormDQQuickPrt", "quick caller picture print"},
    {19, "FormDQECash", "TFormDQECash", "cash-receipt register"},
    {20, "FormDQECashPri", "TFormDQECashPri", "cash-receipt issue history"},
    {21, "FormDQMemoScan", "TFormDQMemoScan", "memo search"},
    {22, "FormDQTaxBaro", "TFormDQTaxBaro", "electronic tax invoices"},
};

struct Registration {
    CallerWindows::Factory factory;
    bool longLived = true;
};

std::map<int, Registration> &registrations()
{
    // As a local static the map is built on the first call, so registering from another file's
    // static initialiser works too.
    static std::map<int, Registration> r;
    return r;
}

const char *const kLongLivedMark = "dqCallerLongLived";

} // namespace

const CallerWindows::Slot *CallerWindows::table() { return kSlots; }

int CallerWindows::numberOf(const QString &variable)
{
    for (const Slot &s : kSlots)
        if (variable == QLatin1String(s.variable))
            return s.number;
    return 0;
}

bool CallerWindows::registerWindow(int number, Factory factory, bool longLived)
{
    // Numbers 0 and 23 fall outside the range. An empty factory is refused here because window()
    // calls it without checking.
    if (number < 1 || number > kCount || number == kBar || number == kEngine || !factory)
        return false;
    registrations()[number] = Registration{std::move(factory), longLived};
    return true;
}

bool CallerWindows::registerByName(const QString &variable, Factory factory)
{
    const int n = numberOf(variable);
    return n != 0 && registerWindow(n, std::move(factory), true);
}

bool CallerWindows::isRegistered(int number) { return registrations().count(number) != 0; }

bool CallerWindows::isLongLived(int number)
{
    const auto it = registrations().find(number);
    return it != registrations().end() && it->second.longLived;
}

void CallerWindows::clearRegistrations() { registrations().clear(); }

CallerWindows::CallerWindows(QWidget *bar) : bar_(bar) {}

CallerWindows::~CallerWindows()
{
    // Hidden first, while whole (a window deleted with the focus hands it on from inside its
    // own destruction); windows parented to the bar go with it, the others are freed here.
    for (auto &[number, w] : created_)
        if (w)
            w->hide();
    // A QPointer turns null once its window is destroyed, for instance as the child of one deleted
    // earlier in this loop, so nothing is deleted twice.
    for (auto &[number, w] : created_)
        if (w && w->parent() != bar_)
            delete w.data();
}

void CallerWindows::createAll()
{
    for (const Slot &s : kSlots)
        if (isLongLived(s.number))
            window(s.number);
}

QWidget *CallerWindows::window(int number)
{
    const auto it = registrations().find(number);
    if (it == registrations().end())
        return nullptr;
    // A single-use window is not entered in created_, so two calls give two windows and created()
    // does not report them.
    if (!it->second.longLived) {
        QWidget *w = it->second.factory(bar_);
        if (w)
            w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    }
    // The pointer reads null if the window was deleted elsewhere, and the factory then runs again.
    // Because the registration is looked up first, a kept window is returned only while its number
    // stays registered as long-lived.
    if (QWidget *w = created(number))
        return w;
    QWidget *w = it->second.factory(bar_);
    // Nothing is stored for a null result, so the next call tries the factory again.
    if (!w)
        return nullptr;
    w->setProperty(kLongLivedMark, true);
    dq::setStaysOnTop(w);
    created_[number] = w;
    return w;
}

QWidget *CallerWindows::created(int number) const
{
    const auto it = created_.find(number);
    return it == created_.end() ? nullptr : it->second.data();
}

QList<QWidget *> CallerWindows::singleUseWindows()
{
    QList<QWidget *> open;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->isWindow())
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen || type == Qt::Desktop)
            continue;
        if (w->property(kLongLivedMark).toBool() || w->objectName().toUpper().startsWith(QLatin1String("FORMMAIN")))
            continue;
        // The program's own windows (the popups, and a record window the bar made itself)
        // are none, whatever their style; a dialog or message window stays on top here and
        // still counts.
        bool own = false;
        // inherits() also accepts subclasses of the listed class. A slot registered as single-use
        // is left out as well when its window bears the table's name or class.
        for (const Slot &s : kSlots)
            own = own || w->objectName().compare(QLatin1String(s.variable), Qt::CaseInsensitive) == 0
                || w->inherits(s.className);
        if (!own)
            open << w;
    }
    return open;
}
