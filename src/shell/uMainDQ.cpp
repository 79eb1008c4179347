/*
 * Builds the main window from the mainmenu tables and sends each menu or tool bar click through
 * runItem, which checks availability and rights before acting. Subsystems register factories by
 * name first; the constructor then builds menus and buttons, and createLongLivedWindows fills
 * windows_ and enables the items that depend on it. The first show applies the settings, which
 * also sets dataFolder_, and then finishes renumberings that were cut short. Closing goes through
 * closeEvent, where another window can refuse.
 */
#include "uMainDQ.h"

#include "customers/CutRenumbering.h"
#include "DQServerLogic.h"
#include "DataFolderState.h"
#include "IniFile.h"
#include "RestoreDeleted.h"
#include "SessionEnd.h"
#include "ShareMount.h"
#include "SingleInstance.h"
#include "TaxRenumber.h"
#include "ThemeIcons.h"
#include "WinPath.h"
#include "xLogoVer.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenuBar>
#include <QProcess>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {
// The table lives inside the function, so it is built on first use and a registration can come
// before any main window exists.
QHash<QString, TFormMainDQ::WindowFactory> &windowFactories()
{
    static QHash<QString, TFormMainDQ::WindowFactory> f;
    return f;
}
QHash<QString, TFormMainDQ::ModalFactory> &modalFactories()
{
    static QHash<QString, TFormMainDQ::ModalFactory> f;
    return f;
}

// The style's picture where no icon theme has the named one.
QStyle::StandardPixmap fallbackPicture(mainmenu::Action action)
{
    using A = mainmenu::Action;
    switch (action) {
    case A::ShowWindow:
        return QStyle::SP_FileDialogDetailedView;
    case A::ModalWindow:
        return QStyle::SP_FileDialogContentsView;
    case A::StartCaller:
        return QStyle::SP_ComputerIcon;
    case A::Remote:
        return QStyle::SP_DriveNetIcon;
    case A::About:
        return QStyle::SP_MessageBoxInformation;
    case A::Exit:
        return QStyle::SP_DialogCloseButton;
    }
    return QStyle::SP_FileIcon;
}

// Menu items and tool buttons both take their picture from here, so a pair that shares a handler
// looks the same.
QIcon itemIcon(const mainmenu::Item &item) { return dq::themeIcon(mainmenu::iconName(item.name), fallbackPicture(item.action)); }
} // namespace

// Registering a name twice replaces the earlier factory. The name must equal the one in the menu
// table, or the item stays disabled.
void TFormMainDQ::registerWindow(const QString &name, WindowFactory factory) { windowFactories().insert(name, std::move(factory)); }

void TFormMainDQ::registerModal(const QString &className, ModalFactory factory) { modalFactories().insert(className, std::move(factory)); }

// windows_ is still empty here, so items that show a long-lived window start out disabled until
// createLongLivedWindows runs.
TFormMainDQ::TFormMainDQ(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName("FormMainDQ");
    setWindowTitle(QStringLiteral("개인정보관리"));
    move(0, 0);
    buildMenus();
    buildToolBar();
    // Needs the finished menu bar for its height; 36 is the fixed height of the tool bar.
    resize(1014, menuBar()->sizeHint().height() + 36);
}

TFormMainDQ::~TFormMainDQ()
{
    // A window destroyed earlier has left a null QPointer, and deleting null does nothing.
    for (const QPointer<QWidget> &w : std::as_const(windows_))
        delete w.data();
}

void TFormMainDQ::createLongLivedWindows()
{
    for (const QString &name : mainmenu::longLivedWindows()) {
        const auto it = windowFactories().constFind(name);
        // Names without a factory are passed over, and so are windows already made, so a second
        // call creates no duplicates.
        if (it == windowFactories().constEnd() || windows_.contains(name))
            continue;
        // A factory may return null; nothing is stored then, and the item stays disabled.
        if (QWidget *w = (*it)(this)) {
            w->setObjectName(name);
            w->hide();
            windows_.insert(name, w);
        }
    }
    // Items whose window this build has now become usable.
    for (const mainmenu::Menu &menu : mainmenu::menus())
        for (const mainmenu::Item &item : menu.items) {
            // Worked out afresh for each item, so modal factories registered since the constructor
            // ran count too.
            const bool on = isAvailable(item);
            if (QAction *a = actions_.value(item.name))
                a->setEnabled(on);
            if (!item.tool.isEmpty())
                if (QToolButton *b = tools_.value(item.tool))
                    b->setEnabled(on);
        }
}

// Null both for an unknown name and for a window that has since been destroyed.
QWidget *TFormMainDQ::longLivedWindow(const QString &name) const { return windows_.value(name).data(); }

QString TFormMainDQ::callerProgramPath()
{
    // The name without extension is tried first. A folder or a file without execute permission
    // does not count as installed.
    for (const QString &name : {QStringLiteral("DQCaller"), QStringLiteral("DQCaller.EXE")}) {
        const QString p = dq::findExisting(dq::programFolder(), name);
        if (!p.isEmpty() && QFileInfo(p).isFile() && QFileInfo(p).isExecutable())
            return p;
    }
    return {};
}

bool TFormMainDQ::isAvailable(const mainmenu::Item &item) const
{
    using A = mainmenu::Action;
    switch (item.action) {
    case A::ShowWindow:
        // The second test catches a window that was created but has since been destroyed: its
        // entry remains, with a null pointer.
        return windows_.contains(item.window) && windows_.value(item.window);
    case A::ModalWindow:
        return modalFactories().contains(item.window);
    case A::StartCaller:
        return !callerProgramPath().isEmpty();
    case A::Remote:
    case A::About:
    case A::Exit:
        return true;
    }
    return false;
}

void TFormMainDQ::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName("MainMenu1");
    for (const mainmenu::Menu &menu : mainmenu::menus()) {
        QMenu *m = bar->addMenu(menu.caption);
        m->setObjectName(menu.name);
        menus_.insert(menu.name, m);
        // A caller-ID program installed or removed while this one runs shows when the menu opens.
        connect(m, &QMenu::aboutToShow, this, [this, menu] {
            // The menu is captured by value, so the handler does not depend on the loop variable.
            // The tool button is refreshed here as well, although it is the menu that opens.
            for (const mainmenu::Item &item : menu.items)
                if (item.action == mainmenu::Action::StartCaller) {
                    const bool on = isAvailable(item);
                    if (QAction *a = actions_.value(item.name))
                        a->setEnabled(on);
                    if (QToolButton *b = tools_.value(item.tool))
                        b->setEnabled(on);
                }
        });
        bool first = true;
        for (const mainmenu::Item &item : menu.items) {
            // A separator asked for by the first item is left out, as there would be nothing above
            // it.
            if (item.separatorBefore && !first)
                m->addSeparator();
            first = false;
            QAction *a = m->addAction(itemIcon(item), item.caption);
            a->setObjectName(item.name);
            a->setEnabled(isAvailable(item));
            // The handler keeps its own copy of the item; a reference to the loop variable would
            // tie it to this loop.
            connect(a, &QAction::triggered, this, [this, item] { runItem(item); });
            actions_.insert(item.name, a);
        }
    }
}

void TFormMainDQ::buildToolBar()
{
    toolBar_ = addToolBar(QStringLiteral("ToolBarMain"));
    toolBar_->setObjectName("ToolBarMain");
    toolBar_->setMovable(false);
    toolBar_->setFixedHeight(36);
    dq::setReservedBar(toolBar_);
    for (const mainmenu::ToolButton &tb : mainmenu::toolButtons()) {
        auto *b = new QToolButton(toolBar_);
        b->setObjectName(tb.name);
        b->setText(tb.caption);
        b->setToolButtonStyle(tb.handler.isEmpty() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
        b->setIconSize(QSize(22, 22));
        b->setFixedHeight(30);
        b->setMinimumWidth(72);
        toolBar_->addWidget(b);
        tools_.insert(tb.name, b);
        // The blank button gets no icon and no click handler, and stays disabled.
        if (tb.handler.isEmpty()) {
            b->setEnabled(false);
            continue;
        }
        for (const mainmenu::Menu &menu : mainmenu::menus())
            for (const mainmenu::Item &item : menu.items)
                if (item.handler == tb.handler) {
                    b->setIcon(itemIcon(item));
                    b->setEnabled(isAvailable(item));
                    connect(b, &QToolButton::clicked, this, [this, item] { runItem(item); });
                }
    }
}

// Availability is tested first, then the right, then the action runs. A refused right shows its
// own message and nothing is opened.
void TFormMainDQ::runItem(const mainmenu::Item &item)
{
    using A = mainmenu::Action;
    using R = mainmenu::Right;
    // The caller-ID program may have gone since the item was enabled: starting it says so.
    if (item.action != A::StartCaller && !isAvailable(item))
        return;
    if (item.right == R::Money && !xRightMoney()) {
        xMoneyRightRefusal();
        return;
    }
    if (item.right == R::Supervisor && !xRightSupervisor()) {
        xSupervisorRefusal();
        return;
    }
    switch (item.action) {
    case A::ShowWindow:
        if (QWidget *w = windows_.value(item.window)) {
            // A window that asks whether the menu showed it (the older invoice book's import).
            if (w->metaObject()->indexOfProperty("FromMenu") >= 0)
                w->setProperty("FromMenu", true);
            dq::showFromCaller(w, this);
        }
        break;
    case A::ModalWindow: {
        // The factory returns after the modal window has closed, so settings changed in it can be
        // read straight away. MenuServer reapplies them only for result 1, the other three for any
        // result.
        const int result = modalFactories().value(item.window)(this);
        // The server, system-check, backup and restore windows change what the caption shows.
        if ((item.name == "MenuServer" && result == 1) || item.name == "MenuSysTem" || item.name == "MenuBackDiskette"
            || item.name == "MenuBackHard")
            ApplyStartupSettings();
        break;
    }
    case A::StartCaller:
        startCaller();
        break;
    case A::Remote: {
        // Read at each click, so a newly entered site works without a restart.
        const QString site = dq::IniFile(dq::winJoin(dq::programFolder(), QStringLiteral("LOG\\DQUSER.INI")))
                                 .readString(QStringLiteral("SERVER"), QStringLiteral("HelpSite"), QString())
                                 .trimmed();
        if (site.isEmpty()) {
            xMessage(QStringLiteral("원격지원 사이트가 설정되어 있지 않습니다.\r\r") + DQServerLogic::kHelpSitePlace
                     + QStringLiteral("에\r고객지원실의 주소를 입력하십시오."));
            break;
        }
        // A bare host name gets a scheme, one that has a scheme keeps it. Trailing slashes go
        // first so that exactly one stands before the page name: "host//" ends as
        // "host/RemoteUser.htm" behind the scheme.
        QString url = site.contains("://") ? site : QStringLiteral("http://") + site;
        while (url.endsWith('/'))
            url.chop(1);
        QDesktopServices::openUrl(QUrl(url + QStringLiteral("/RemoteUser.htm")));
        break;
    }
    case A::About:
        showAbout();
        break;
    case A::Exit:
        // Goes through closeEvent, so the other windows are asked here as well.
        close();
        break;
    }
}

// A true result means that a running copy answered or that a new process was started; it does not
// wait for the new one's window.
bool TFormMainDQ::startCaller()
{
    // One copy per PC: a running one is asked to show its window instead.
    if (dq::SingleInstance::wake(kCallerInstanceName, QByteArrayLiteral("0000"), 500))
        return true;
    // Started by its full path next to this program, with no shell and no arguments.
    const QString path = callerProgramPath();
    if (path.isEmpty() || !QProcess::startDetached(path, {}, QFileInfo(path).absolutePath())) {
        xMessage(QStringLiteral("발신자표시 프로그램 DQCaller.EXE\"를 별도로 설치하셔야 합니다\r"
                                "설치 방법은 고객지원실로 문의하십시오."));
        return false;
    }
    return true;
}

bool TFormMainDQ::closeOtherWindows()
{
    return xCloseTopLevelWindows(this);
}

void TFormMainDQ::closeEvent(QCloseEvent *event)
{
    if (!closeOtherWindows()) {
        // An ignored event makes close() return false, which is how the session-end callback in
        // main learns that a window refused.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TFormMainDQ::showAbout()
{
    TFormLogoVer about(this);
    about.Desc = QStringLiteral("DQ 고객관리");
    about.Prog = QStringLiteral("개인정보관리");
    about.Vers = QStringLiteral("Version 2.78");
    about.exec();
}

void TFormMainDQ::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        // Set before the work below, so a further show event arriving meanwhile does not start it
        // again.
        shownOnce_ = true;
        // Must come first: it fills dataFolder_, which the lock check and both renumbering steps
        // use.
        ApplyStartupSettings();
        // A data folder whose locks never leave this PC is safe for this PC alone: say so.
        xTellShareLocks(dataFolder_);
        // A renumbering cut short last time (killed, power cut) is finished before anyone
        // works with the numbers it left half-moved.
        for (const QString &told : finishCutRenumberings(dataFolder_))
            xMessage(told);
        if (const QString told = TaxRenumber::finishCutRun(dataFolder_); !told.isEmpty())
            xMessage(told);
    }
}

// Runs at the first show and again after the server, system-check, backup and restore windows, so
// each step has to be repeatable. It returns true in every case.
bool TFormMainDQ::ApplyStartupSettings()
{
    const QColor c = xFormColor();
    QPalette pal = menuBar()->palette();
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Button, c);
    menuBar()->setAutoFillBackground(true);
    menuBar()->setPalette(pal);
    toolBar_->setAutoFillBackground(true);
    toolBar_->setPalette(pal);

    const StartupSettings s = StartupSettings::read(dq::programFolder(), xUserName(), QDate::currentDate());
    dataFolder_ = xDataFolder();
    // A missing or read-only data folder is told here once, naming the folder and where it
    // is set, rather than by every window that then fails to open a table.
    xTellDataFolderState(DataFolderState::check(dataFolder_));
    // Qt can add a non-empty display name to window titles; an empty one leaves the captions as
    // they are set.
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationName(s.title);
    setWindowTitle(s.caption);
    // A window not yet on screen is left alone, as showMaximized or showNormal would make it
    // appear.
    if (isVisible()) {
        if (s.fullScreen)
            showMaximized();
        else
            showNormal();
    }

    // Each target is looked up by name and passed over if absent. The two record windows must
    // exist by now to get their titles, which is why createLongLivedWindows runs before the first
    // show.
    if (s.corpRelabel) {
        const CorpCaptions cc = CorpCaptions::forWord(s.corpWord);
        if (QToolButton *b = tools_.value("SpeedButtonCorp"))
            b->setText(cc.toolButton);
        if (QMenu *m = menus_.value("CorpMenu"))
            m->setTitle(cc.menu);
        if (QAction *a = actions_.value("MenuCorpMain"))
            a->setText(cc.menuMain);
        if (QAction *a = actions_.value("MenuCorpRep"))
            a->setText(cc.menuRep);
        if (QWidget *w = longLivedWindow("FormCorpMain"))
            w->setWindowTitle(cc.formMain);
        if (QWidget *w = longLivedWindow("FormCorpRep"))
            w->setWindowTitle(cc.formRep);
    }
    return true;
}

bool TFormMainDQ::OpenCustomer(QObject *sender, const QString &phone, const QString &code, const QString &kind,
                               const QString &, const QString &callSerial)
{
    // Only "C" leads to the company window; any other kind, an empty one included, opens the
    // personal one.
    const QString name = kind == "C" ? QStringLiteral("FormCorpMain") : QStringLiteral("FormPriMain");
    QWidget *w = longLivedWindow(name);
    if (!w)
        return false;
    dq::showFromCaller(w, qobject_cast<QWidget *>(sender) ? qobject_cast<QWidget *>(sender)->window() : nullptr);
    // The record windows take the jump through a slot of this name. The window that asked gets
    // the focus back when the record window closes.
    auto *caller = qobject_cast<QWidget *>(sender);
    // The slot is found by name and argument types at run time, so a changed GotoCustomer
    // signature would not show up when compiling. A sender that is not a widget is replaced by the
    // main window as the place to return to.
    QMetaObject::invokeMethod(w, "GotoCustomer", Q_ARG(QWidget *, caller ? caller->window() : this), Q_ARG(QString, phone),
                              Q_ARG(QString, code), Q_ARG(QString, callSerial));
    return true;
}

TOpenCustomerEvent TFormMainDQ::openCustomerEvent()
{
    // The callback holds this pointer, so it must not be called after the main window is gone.
    return [this](QObject *sender, const QString &phone, const QString &code, const QString &kind, const QString &reserved,
                  const QString &callSerial) { return OpenCustomer(sender, phone, code, kind, reserved, callSerial); };
}

bool TFormMainDQ::RestoreDeletedCustomer(const QString &code, const QString &tableName)
{
    QString told;
    // dataFolder_ is empty until the settings have been applied once; until then the folder is
    // asked for directly.
    const bool recalled = xRestoreDeletedCustomer(dataFolder_.isEmpty() ? xDataFolder() : dataFolder_, code, tableName, &told);
    // A text can come with success too, when the customer is back but some side rows are not, so
    // it is shown whatever the result.
    if (!told.isEmpty())
        xMessage(told);
    return recalled;
}

TRestoreDeletedEvent TFormMainDQ::restoreDeletedEvent()
{
    // Bound to this window like the customer callback, and valid only as long as it exists.
    return [this](const QString &code, const QString &tableName) { return RestoreDeletedCustomer(code, tableName); };
}
