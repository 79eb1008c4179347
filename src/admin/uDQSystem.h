#pragma once
// TFormDQSystem: the system check window " 시스템점검". Packs and re-indexes every table
// (general check), opens the audit-log viewer with its recovery of deleted customers, and
// empties the data folder's tables (delete-all, enabled by the unlock code). The rules live
// in DQSystemLogic; this window wires them to its controls.
//
// The main window creates it, sets DataFolder and OnRestoreDeleted, shows it modally and
// frees it. The check and delete-all close it with Accepted once their message was shown.
// DeleteIndexFiles works on a window that is never shown (after a restore).

#include "DQEventLogic.h"

#include <QDateTime>
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;

class TFormDQSystem : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQSystem(QWidget *parent = nullptr);
    ~TFormDQSystem() override;

    // Set by the creator before showing. An empty DataFolder means xDataFolder().
    QString DataFolder;
    TRestoreDeletedEvent OnRestoreDeleted;
    // The backup delete-all offers first: true when a backup was stored. Unset: the backup
    // window " 자료보관(백업)" is shown modally above this one.
    std::function<bool(QWidget *parent)> RunBackup;

    // Deletes every index file of the data folder (xDataFolder) and of its COIN, TIME and
    // DATA folders. True when every one could be deleted.
    bool DeleteIndexFiles();

    QTabWidget *PageControl = nullptr;
    QLabel *LabelTime = nullptr;
    QLabel *LabelTable = nullptr;
    QProgressBar *ProgressBarCheck = nullptr;
    QPushButton *BitBtnCheck = nullptr;   // "일반검사진행"
    QPushButton *BitBtnHistory = nullptr; // "작업이력 / 삭제자료복구"
    QLineEdit *EditCode = nullptr;
    QPushButton *BitBtnDelete = nullptr;  // "모든자료삭제"
    QProgressBar *ProgressBarDelete = nullptr;
    QPushButton *BitBtnClose = nullptr;   // "닫기[Esc]"
    QTimer *TimerShow = nullptr;

    // The errors of the last check or delete-all.
    QStringList errors() const { return errors_; }

public slots:
    // "일반검사진행": false when refused or when problems were found.
    bool RunCheck();
    void ShowHistory();
    // "모든자료삭제": asks first (naming what goes) and offers a backup; false when refused,
    // not confirmed, the backup did not finish, or some file could not be emptied or deleted.
    bool RunDeleteAll();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    QString checkFolder() const;
    void showElapsed();
    void setBusy(bool busy);

    QString dataFolder_; // xDataFolder(), read when shown
    QDateTime start_;
    QStringList errors_;
    bool running_ = false;
};
