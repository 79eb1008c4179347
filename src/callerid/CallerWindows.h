#pragma once
// The windows of DQCaller, in the order the program creates them: the main bar first, then
// the windows the other libraries lend it. A library (or the program entry) registers the
// windows it has by their number; the bar creates the long-lived ones at start, in order,
// and skips the numbers nobody registered, so their menu items and buttons stay disabled.
//
//   CallerWindows::registerWindow(4, [](QWidget *bar) { return new TFormDQCallerBig(bar); });
//   CallerWindows::registerWindow(5, [](QWidget *bar) { ... }, false); // a new one for each use
//
// The libraries that register by name (registerCustomerWindows, registerMessagingWindows,
// registerTaxWindows) are handed registerByName: names of this table find their number,
// other names (DQRUN's own windows) are passed over.
//
// Long-lived windows stay on top of other programs. A window that is not stay-on-top was
// created for one use (a dialog, search, list or report); while one is open a call from a
// registered customer may ask to close it first (the auto-close confirmation), so the bar
// answers whether one is open.
//
// Threads: the GUI thread.

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>

class QWidget;

class CallerWindows {
public:
    using Factory = std::function<QWidget *(QWidget *bar)>;

    struct Slot {
        int number;
        const char *variable;  // the window's name, as the libraries register it
        const char *className;
        const char *role;
    };
    static constexpr int kCount = 22;
    static constexpr int kBar = 1, kConsultations = 2, kEngine = 3, kBigPopup = 4, kAllCalls = 5, kAutoClose = 6,
                         kCompany = 7, kPicture = 8, kMail = 9, kAnniversaries = 10, kPerson = 11, kCashReceipts = 19,
                         kCashReceiptHistory = 20, kMemoScan = 21;
    // The 22 windows in their order of creation (number 1 the bar).
    static const Slot *table();
    // The number of a window name ("FormPriMain" is 11), 0 for a name not in the table.
    static int numberOf(const QString &variable);

    // Registration, for the whole program. Numbers 1 (the bar) and 3 (the engine) are the
    // program's own and cannot be registered; false for them and for numbers out of range.
    // A later registration of a number replaces the earlier one. longLived: created once at
    // start and kept (stay-on-top); otherwise a new window for each use, freed when closed.
    static bool registerWindow(int number, Factory factory, bool longLived = true);
    // For the libraries' registrars: registerWindow(numberOf(name), factory); false (and
    // nothing registered) for names of other programs.
    static bool registerByName(const QString &variable, Factory factory);
    static bool isRegistered(int number);
    static bool isLongLived(int number);
    // Forgets every registration (tests).
    static void clearRegistrations();

    explicit CallerWindows(QWidget *bar);
    ~CallerWindows();
    CallerWindows(const CallerWindows &) = delete;
    CallerWindows &operator=(const CallerWindows &) = delete;

    // Creates the registered long-lived windows in their order, hidden, with the bar as
    // their parent. Windows created already are kept.
    void createAll();
    // The window of a number: a long-lived one is created on first use and then kept; a
    // single-use one is created anew (freed when closed). Null when nobody registered it.
    QWidget *window(int number);
    // The long-lived window of a number when it was created, else null (never creates).
    QWidget *created(int number) const;

    // The windows created for one use that are open now: visible top-level windows, dialogs
    // and message windows included whatever their style, that are none of the program's 22
    // windows (by name or class) and whose name does not begin with "FORMMAIN" (the bar and
    // the engine). Menus and tool tips are not windows here.
    static QList<QWidget *> singleUseWindows();
    static bool singleUseWindowOpen() { return !singleUseWindows().isEmpty(); }

private:
    QWidget *bar_;
    std::map<int, QPointer<QWidget>> created_;
};

// Registers the windows of the customer, messaging and tax libraries that DQCaller carries
// (consultations, record windows, picture, mail, SMS vendors, tax invoices, memo search);
// called once by the program entry before the bar is created.
void registerCallerLibraryWindows();
