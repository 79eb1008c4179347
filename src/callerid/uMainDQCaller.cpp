#include "uMainDQCaller.h"

#include "CallerPopupWindows.h"

#include "uCorpMain.h"
#include "uPriMain.h"
#include "xModule.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSystemTrayIcon>

TFormMainDQCaller::TFormMainDQCaller(QString dataFolder, QString programFolder, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), dataFolder_(std::move(dataFolder)),
      programFolder_(std::move(programFolder))
{
    setObjectName(QStringLiteral("FormMainDQCaller"));
    setWindowTitle(QStringLiteral(" 개인정보(CID)"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    auto *show = caller_ = new QPushButton(QStringLiteral("발신자표시"));
    lastCall_ = new QPushButton;
    row->addWidget(show);
    row->addWidget(lastCall_, 1);
    resize(210, 45);
    if (const QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().right() - width(), s->availableGeometry().top());

    engine_ = new TFormDQCallerMain(dataFolder_, programFolder_);
    CallerCallbacks cb;
    cb.openCustomer = [this](const QString &code, const QString &kind, const QString &phone, const QString &serial) {
        openCustomer(code, kind, phone, serial);
    };
    cb.newPerson = [this](const QString &phone, const QString &serial) { newPerson(phone, serial); };
    cb.newCompany = [this](const QString &phone, const QString &serial) { newCompany(phone, serial); };
    cb.lastCall = [this](const CallAnnouncement &call) {
        last_ = call;
        lastCall_->setText(call.shown + QLatin1Char('\n') + call.name);
    };
    engine_->setCallbacks(cb);
    CallerPopupWindows::attach(this, dataFolder_);
    connect(show, &QPushButton::clicked, this, [this] {
        engine_->showNormal();
        engine_->raise();
    });
    connect(lastCall_, &QPushButton::clicked, this, [this] {
        if (!last_.serial.isEmpty())
            openCustomer(last_.code, last_.kind, last_.shown, last_.serial);
    });

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(windowIcon(), this);
        auto *menu = new QMenu(this);
        menu->addAction(QStringLiteral("화면 보이기"), this, [this] { wake(); });
        menu->addAction(QStringLiteral("화면 감추기"), this, [this] { hide(); });
        menu->addAction(QStringLiteral("종료"), this, [this] {
            quitting_ = true;
            qApp->quit();
        });
        tray_->setContextMenu(menu);
        tray_->setToolTip(QStringLiteral("개인정보(CID)"));
        tray_->show();
    }
}

TFormMainDQCaller::~TFormMainDQCaller()
{
    delete engine_;
    delete person_;
    delete company_;
}

bool TFormMainDQCaller::StartCallerId()
{
    const bool ok = CallerCore::generationCheck(dataFolder_);
    caller_->setEnabled(ok);
    if (ok)
        engine_->StartDevices(true);
    else
        xMessage(CallerCore::kGenerationMessage);
    engine_->show();
    return ok;
}

void TFormMainDQCaller::wake()
{
    showNormal();
    raise();
    activateWindow();
    engine_->showNormal();
    engine_->raise();
}

TFormPriMain *TFormMainDQCaller::personWindow()
{
    if (!person_)
        person_ = new TFormPriMain;
    return person_;
}

void TFormMainDQCaller::openCustomer(const QString &code, const QString &kind, const QString &phone, const QString &serial)
{
    if (code.trimmed().isEmpty())
        return newPerson(phone, serial);
    const QString padded = code.trimmed().rightJustified(10, QLatin1Char(' '));
    if (kind == QLatin1String("C")) {
        if (!company_)
            company_ = new TFormCorpMain;
        company_->show();
        company_->GotoCustomer(engine_, phone, padded, serial);
        return;
    }
    personWindow()->show();
    person_->GotoCustomer(engine_, phone, padded, serial);
}

void TFormMainDQCaller::newPerson(const QString &phone, const QString &serial)
{
    personWindow()->show();
    person_->raise();
    person_->NewFromCaller(phone, serial);
}

void TFormMainDQCaller::newCompany(const QString &phone, const QString &serial)
{
    if (!company_)
        company_ = new TFormCorpMain;
    company_->show();
    company_->raise();
    company_->NewFromCaller(phone, serial);
}

void TFormMainDQCaller::closeEvent(QCloseEvent *event)
{
    // With a tray icon closing hides the bar; without one it is minimised, nothing is lost.
    if (quitting_) {
        event->accept();
        return;
    }
    event->ignore();
    if (tray_)
        hide();
    else
        showMinimized();
}
