#pragma once
// TFormDQBackDisk: the backup window " 자료보관(백업)". Shows the backup log and the two
// options, and runs the backup through TFormDQBackDone with its own progress bar and
// message label; the window closes after the run. Rules live in DQBackDiskLogic.h and
// uDQBackDone.h.

#include "BackupLog.h"

#include <QDialog>
#include <functional>
#include <memory>

class BackupLogModel;
namespace dq {
class ListGrid;
}
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;
class TFormDQBackDone;

class TFormDQBackDisk : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQBackDisk(QWidget *parent = nullptr);
    ~TFormDQBackDisk() override;

    // Called on the worker before it runs, so a caller (or a test) can set its seams.
    std::function<void(TFormDQBackDone &)> PrepareWorker;

    QTableView *Grid = nullptr;
    QCheckBox *CheckBoxSkip = nullptr;
    QCheckBox *CheckBoxWeb = nullptr;
    // The archives' password, which is also the delete-all unlock code (BackupSettings.h).
    QLineEdit *xEditPassword = nullptr;
    QLabel *LabelMessage = nullptr;
    QLabel *LabelMessage2 = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QPushButton *BitBtnRun = nullptr;
    QPushButton *BitBtnClose = nullptr;
    QMenu *PopupMenu = nullptr;

    // The pop-up menu's own item, before the grid's font and order reset.
    void DeleteCurrentRow();
    // "작업진행[F12]": the backup, then the window closes. True when it was stored.
    bool RunBackup();
    // True once a backup run of this window stored the archive.
    bool backupStored() const { return stored_; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void reloadLog();
    // Stores a changed password; false (after its message) when it could not be stored.
    bool savePassword();

    QString dataFolder_;
    std::unique_ptr<BackupLog> log_;
    BackupLogModel *model_ = nullptr;
    dq::ListGrid *grid_ = nullptr;
    bool shown_ = false;
    bool running_ = false;
    bool stored_ = false;
    QString shownPassword_;
};
