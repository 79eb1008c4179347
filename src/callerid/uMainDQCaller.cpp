#include "uMainDQCaller.h"

#include "CallerCustomers.h"
#include "customers/attachments/MemoFileSave.h"
#include "CallerPopupRoute.h"
#include "CallerPopupWindows.h"
#include "DataFolderState.h"
#include "SessionEnd.h"
#include "uDQCallerAll.h"
#include "uDQCallerComp.h"
#include "uDQCallerSet.h"
#include "uDQCallerSum.h"
#include "customers/CutRenumbering.h"
#include "customers/companies/uCorpMain.h"
#include "customers/consultations/uDQFront.h"
#include "customers/persons/uPriMain.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

const QString kCallerCaption = QStringLiteral("발신자표시");

} // namespace

TFormMainDQCaller::TFormMainDQCaller(QString dataFolder, QString programFolder, QWidget *parent)
    : QWidget(parent, dq::stayOnTop(Qt::Tool)), dataFolder_(std::move(dataFolder)),
      programFolder_(std::move(programFolder)), windows_(this)
{
    setObjectName(QStringLiteral("FormMainDQCaller"));
    setWindowTitle(QStringLiteral(" 개인정보(CID)"));
    setFont(QFont(QStringLiteral("굴림체"), 9));
    setFixedSize(210, 45);
    caller_ = new QPushButton(kCallerCaption, this);
    caller_->setGeometry(8, 6, 193, 33);
    caller_->setEnabled(false); // until the caller service is on
    connect(caller_, &QPushButton::clicked, this, &TFormMainDQCaller::buttonClicked);
    // The top right corner of the screen.
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().right() + 1 - width(), 30);

    engine_ = new TFormDQCallerMain(dataFolder_, programFolder_);
    CallerCallbacks cb;
    cb.lookup = [this](const QString &phone) { return lookupCaller(phone); };
    cb.openCustomer = [this](const QString &code, const QString &kind, const QString &phone, const QString &serial) {
        openCustomer(code, kind, phone, serial);
    };
    cb.newPerson = [this](const QString &phone, const QString &serial) { newPerson(phone, serial); };
    cb.newCompany = [this](const QString &phone, const QString &serial) { newCompany(phone, serial); };
    // Consultations only when the program has their window.
    if (CallerWindows::isRegistered(CallerWindows::kConsultations))
        cb.newConsult = [this](const QString &code, const QString &name, const QString &phone) {
            newConsult(code, name, phone);
        };
    cb.loadMemo = [this](QPlainTextEdit *memo, const QString &code, const QString &kind) {
        return loadCallerMemo(memo, code, kind);
    };
    cb.saveMemo = [this](QPlainTextEdit *memo, const QString &code, const QString &kind) {
        return saveCallerMemo(memo, code, kind);
    };
    cb.customerExists = [this](const QString &code, const QString &kind) { return customerExists(code, kind); };
    cb.lastCall = [this](const CallAnnouncement &call) {
        last_ = call;
        hasLastCall_ = true;
        caller_->setText(call.shown + QLatin1Char('\n') + call.name);
    };
    engine_->setCallbacks(cb);

    // The other windows of the program, in their order, hidden until shown.
    windows_.createAll();
    CallerPopupWindows *popups = CallerPopupWindows::attach(this, dataFolder_);

    // The engine's settings window and call-log views.
    CallerEngineTools tools;
    tools.settings = [](QWidget *parent) { return TFormDQCallerSet::run(parent) == TFormDQCallerSet::kSaved; };
    tools.allCalls = [this](QWidget *parent) {
        auto *all = new TFormDQCallerAll(dataFolder_, programFolder_, parent);
        all->setAttribute(Qt::WA_DeleteOnClose);
        all->setWindowFlag(Qt::Window);
        all->OnOpenCustomer = [this](const QString &phone, const QString &code, const QString &kind, const QString &,
                                     const QString &serial) {
            openCustomer(code, kind, phone, serial);
            return true;
        };
        all->OnLookupCaller = [this](const QString &phone) { return lookupCaller(phone); };
        all->show();
    };
    // The statistics are shown modally, over the engine window and with the keyboard; the
    // engine's poll waits until they close.
    tools.statistics = [this](QWidget *parent) {
        TFormDQCallerSum sum(dataFolder_, parent);
        sum.exec();
    };
    tools.bulkDelete = [this](QWidget *parent) {
        TFormDQCallerComp comp(dataFolder_, QStringLiteral("T"), parent);
        comp.exec();
        return comp.deletedCount() > 0;
    };
    // The menu's tests of the big popup and of the auto-close confirmation.
    tools.bigPopup = [this, popups](const CallAnnouncement &call) {
        popups->showBigPopup(CallerPopupRoute::callOf(call, engine_->core().settings()));
    };
    tools.autoClose = [this, popups](const CallAnnouncement &call, bool) {
        popups->showConfirmation(CallerPopupRoute::callOf(call, engine_->core().settings()));
    };
    engine_->setTools(tools);

    // The cash-receipt register, where the program carries it: from the tray menu, and from
    // the bar's own menu for desktops without a tray.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    QAction *cashItem = nullptr;
    if (CallerWindows::isRegistered(CallerWindows::kCashReceipts)) {
        cashItem = new QAction(QStringLiteral("현금영수증 관리"), this);
        connect(cashItem, &QAction::triggered, this, [this] {
            if (QWidget *w = windows_.window(CallerWindows::kCashReceipts)) {
                w->show();
                w->raise();
                w->activateWindow();
            }
        });
        addAction(cashItem);
    }

    // The login this program runs on is watched from the start: its end is told once.
    loginWatch_.ended();
    loginTimer_ = new QTimer(this);
    loginTimer_->setInterval(3000);
    connect(loginTimer_, &QTimer::timeout, this, &TFormMainDQCaller::checkLogin);
    loginTimer_->start();

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(windowIcon(), this);
        auto *menu = new QMenu(this);
        QAction *showItem = menu->addAction(QStringLiteral("화면 보이기"), this, [this] { wake(); });
        QFont bold = showItem->font();
        bold.setBold(true); // the default item
        showItem->setFont(bold);
        menu->addAction(QStringLiteral("화면 감추기"), this, [this] { hide(); });
        if (cashItem) {
            menu->addSeparator();
            menu->addAction(cashItem);
        }
        menu->addSeparator();
        menu->addAction(QStringLiteral("종료"), this, [this] { endProgram(); });
        tray_->setContextMenu(menu);
        tray_->setToolTip(QStringLiteral("CID"));
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                wake();
        });
        tray_->show();
    } else {
        // No tray to end the program from: the bar's own menu holds "종료", and closing the
        // last window of the program asks whether to end it.
        auto *exitItem = new QAction(QStringLiteral("종료"), this);
        exitItem->setObjectName(QStringLiteral("PopUpExit"));
        connect(exitItem, &QAction::triggered, this, [this] { endProgram(); });
        if (cashItem) {
            auto *line = new QAction(this);
            line->setSeparator(true);
            addAction(line);
        }
        addAction(exitItem);
        engine_->installEventFilter(this);
    }
}

TFormMainDQCaller::~TFormMainDQCaller()
{
    // Hidden while still whole: a window that is deleted while it has the focus hands the
    // focus on from inside its own destruction, where its edits' handlers must not run.
    for (QWidget *w : {static_cast<QWidget *>(engine_), static_cast<QWidget *>(person_.data()),
                       static_cast<QWidget *>(company_.data())})
        if (w)
            w->hide();
    delete engine_;
    delete person_;
    delete company_;
}

bool TFormMainDQCaller::StartCallerId()
{
    // As DQRUN does: a data folder whose locks stay on this PC is safe for this PC alone, and
    // what a killed program left half-written is finished before a call is looked up.
    xTellShareLocks(dataFolder_);
    for (const QString &told : finishUnfinishedWork(dataFolder_))
        xMessage(told);
    const bool ok = CallerCore::generationCheck(dataFolder_);
    caller_->setEnabled(ok);
    if (ok)
        engine_->StartDevices(true);
    else
        xMessage(CallerCore::kGenerationMessage);
    engine_->show();
    return ok;
}

void TFormMainDQCaller::checkLogin()
{
    if (quitting_ || !loginWatch_.ended())
        return;
    // The message waits for its answer; the watch goes on only after it.
    loginTimer_->stop();
    xMessage(kLoginEndedMessage);
    if (!quitting_)
        loginTimer_->start();
}

void TFormMainDQCaller::setLoginCheckInterval(int ms) { loginTimer_->setInterval(ms); }

void TFormMainDQCaller::wake()
{
    showNormal();
    raise();
    activateWindow();
    engine_->showNormal();
    engine_->raise();
}

void TFormMainDQCaller::buttonClicked()
{
    if (!hasLastCall_ || caller_->text().trimmed() == kCallerCaption) {
        engine_->showNormal();
        engine_->raise();
        return;
    }
    if (!last_.code.trimmed().isEmpty())
        openCustomer(last_.code.trimmed().rightJustified(10, QLatin1Char(' ')), last_.kind, last_.shown, last_.serial);
    else
        newPerson(last_.withheld() ? QString() : last_.received, last_.serial);
}

TFormPriMain *TFormMainDQCaller::personWindow()
{
    if (auto *w = qobject_cast<TFormPriMain *>(windows_.window(CallerWindows::kPerson)))
        return w;
    if (!person_) {
        person_ = new TFormPriMain;
        dq::setStaysOnTop(person_);
    }
    return person_;
}

TFormCorpMain *TFormMainDQCaller::companyWindow()
{
    if (auto *w = qobject_cast<TFormCorpMain *>(windows_.window(CallerWindows::kCompany)))
        return w;
    if (!company_) {
        company_ = new TFormCorpMain;
        dq::setStaysOnTop(company_);
    }
    return company_;
}

TFormDQFront *TFormMainDQCaller::consultWindow()
{
    return qobject_cast<TFormDQFront *>(windows_.window(CallerWindows::kConsultations));
}

TCallerData TFormMainDQCaller::lookupCaller(const QString &phone) { return engine_->core().lookup(phone); }

void TFormMainDQCaller::openCustomer(const QString &code, const QString &kind, const QString &phone, const QString &serial)
{
    if (code.trimmed().isEmpty())
        return newPerson(phone, serial);
    const QString padded = code.trimmed().rightJustified(10, QLatin1Char(' '));
    // The window the user opens has the keyboard: the keys typed next (F3 자료수정) go to it.
    if (kind == QLatin1String("C")) {
        TFormCorpMain *company = companyWindow();
        dq::showFromCaller(company);
        company->GotoCustomer(engine_, phone, padded, serial);
        return;
    }
    TFormPriMain *person = personWindow();
    dq::showFromCaller(person);
    person->GotoCustomer(engine_, phone, padded, serial);
}

void TFormMainDQCaller::newPerson(const QString &phone, const QString &serial)
{
    TFormPriMain *person = personWindow();
    dq::showFromCaller(person); // the keys typed next go to the new person
    person->NewFromCaller(phone, serial);
}

void TFormMainDQCaller::newCompany(const QString &phone, const QString &serial)
{
    TFormCorpMain *company = companyWindow();
    dq::showFromCaller(company);
    company->NewFromCaller(phone, serial);
}

bool TFormMainDQCaller::newConsult(const QString &code, const QString &name, const QString &phone)
{
    TFormDQFront *front = consultWindow();
    if (!front)
        return false;
    dq::showFromCaller(front);
    front->TakeCaller(code, name, phone);
    return true;
}

bool TFormMainDQCaller::loadCallerMemo(QPlainTextEdit *memo, const QString &code, const QString &kind)
{
    const QString file = CallerCustomers::memoFile(dataFolder_, code, kind);
    memo->setPlainText(engineMemo_.load(file));
    return !file.isEmpty();
}

bool TFormMainDQCaller::saveCallerMemo(QPlainTextEdit *memo, const QString &code, const QString &kind)
{
    const QString text = memo->toPlainText();
    QString show;
    const bool saved = engineMemo_.save(text, CallerCustomers::memoFile(dataFolder_, code, kind), &show);
    // The editor shows what is stored: with lines received meanwhile, or (refused) with the
    // lines the user typed still to save.
    if (MemoFileSave::asStored(show) != MemoFileSave::asStored(text))
        memo->setPlainText(show);
    return saved;
}

bool TFormMainDQCaller::customerExists(const QString &code, const QString &kind)
{
    return CallerCustomers::exists(dataFolder_, code, kind);
}

void TFormMainDQCaller::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden into the tray: tell once more where the program goes on running.
    if (tray_ && !quitting_ && !event->spontaneous())
        tray_->showMessage(kBalloonTitle, kBalloonText, QSystemTrayIcon::Information, 10000);
}

void TFormMainDQCaller::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Minimising the bar sends it to the tray.
    if (event->type() == QEvent::WindowStateChange && tray_ && isMinimized())
        QMetaObject::invokeMethod(this, [this] { hide(); }, Qt::QueuedConnection);
}

void TFormMainDQCaller::endProgram()
{
    if (quitting_)
        return;
    // The other windows close first, each asking as its own close does about an entry not yet
    // saved; one that refuses keeps the program running with its windows and the bar.
    quitting_ = true;
    if (!xCloseTopLevelWindows(this)) {
        quitting_ = false;
        return;
    }
    close();
    // The program ends here and now: no window is asked a second time.
    if (QuitProgram)
        QuitProgram();
    else
        QCoreApplication::exit(0);
}

bool TFormMainDQCaller::othersVisible(const QWidget *closing) const
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == closing || !w->isVisible() || w->isMinimized())
            continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop || type == Qt::SplashScreen)
            continue;
        return true;
    }
    return false;
}

bool TFormMainDQCaller::askToEnd(const QWidget *closing)
{
    // Another window of the program stays open: closing this one loses nothing.
    if (othersVisible(closing))
        return false;
    if (!xMessageYN(kEndQuestion))
        return false;
    endProgram();
    return true;
}

bool TFormMainDQCaller::eventFilter(QObject *watched, QEvent *event)
{
    // Without a tray the engine window may be the last one: closing it asks to end.
    if (watched == engine_ && event->type() == QEvent::Close && !tray_ && !quitting_ && !othersVisible(engine_)) {
        if (!askToEnd(engine_)) {
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormMainDQCaller::closeEvent(QCloseEvent *event)
{
    if (quitting_) {
        event->accept();
        return;
    }
    event->ignore();
    // With a tray icon closing hides the bar into it.
    if (tray_) {
        hide();
        return;
    }
    // Without one the bar goes while another window of the program is open; closed last, it
    // asks whether to end the program, and stays when the answer is no.
    if (othersVisible(this))
        hide();
    else
        askToEnd(this);
}
