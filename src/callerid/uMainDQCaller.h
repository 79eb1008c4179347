#pragma once
// TFormMainDQCaller: " 개인정보(CID)", the small stay-on-top bar of the caller-ID program.
// Its "발신자표시" button shows the engine window; its last-call button carries the last
// call and opens that caller. A tray icon (where the desktop has one) shows and hides it.
// It lends the engine the customer windows: open a customer, a new person, a new company.

#include "uDQCallerMain.h"

#include <QPointer>
#include <QWidget>

class QPushButton;
class QSystemTrayIcon;
class TFormPriMain;
class TFormCorpMain;

class TFormMainDQCaller : public QWidget {
    Q_OBJECT
public:
    TFormMainDQCaller(QString dataFolder, QString programFolder, QWidget *parent = nullptr);
    ~TFormMainDQCaller() override;

    TFormDQCallerMain *engine() const { return engine_; }
    QPushButton *lastCallButton() const { return lastCall_; }
    // Starts the caller service after the generation check: the engine's devices, its
    // grid and the last call. A failed check is told; the engine window still opens.
    bool StartCallerId();
    // A second start asked this copy to show itself.
    void wake();

    void openCustomer(const QString &code, const QString &kind, const QString &phone, const QString &serial);
    void newPerson(const QString &phone, const QString &serial);
    void newCompany(const QString &phone, const QString &serial);
    TFormPriMain *personWindow();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString dataFolder_, programFolder_;
    TFormDQCallerMain *engine_ = nullptr;
    QPushButton *lastCall_ = nullptr;
    QPushButton *caller_ = nullptr;
    QSystemTrayIcon *tray_ = nullptr;
    CallAnnouncement last_;
    QPointer<TFormPriMain> person_;
    QPointer<TFormCorpMain> company_;
    bool quitting_ = false;
};
