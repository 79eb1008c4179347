#pragma once
// TFormDQBackHard: the restore window " 자료복구". Opens a backup archive, lists its
// entries and restores it over the data folder through RestoreLogic (RestoreLogic.h),
// which changes nothing unless the whole archive unpacked and checked cleanly.
//
// "복구하기[F12]" asks first, and refuses while other windows of this program are open (it
// names them): they would go on writing to the tables the restore replaces. Tables open in
// other programs or on other PCs are refused by RestoreLogic.
//
// The window closes with Accepted only after a restore that put the files in place; the
// main window then deletes the data folder's index files and opens every table again. A refused or failed restore
// leaves it open (a refusal on a client PC closes it, Rejected), so it is never taken for
// a finished one.

#include "RestoreLogic.h"

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

class TFormDQBackHard : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQBackHard(QWidget *parent = nullptr);

    // The file dialog: folder to open on in, chosen archive (empty: cancelled) out.
    std::function<QString(const QString &folder)> OpenDialog;

    QListWidget *ListFiles = nullptr;
    QLabel *LabelStatus = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QPushButton *BitBtnOpen = nullptr;
    QPushButton *BitBtnRestore = nullptr;
    QPushButton *BitBtnClose = nullptr;

    // "백업파일 열기[F5]" with the path already chosen. False when it cannot be read.
    bool OpenArchive(const QString &path);
    // "복구하기[F12]".
    RestoreResult Restore();

    QString archivePath() const { return archive_; }
    RestoreResult lastResult() const { return result_; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void chooseArchive();
    // Captions of the visible windows of this program but this one and its owners.
    QStringList otherWindows() const;

    QString folder_;  // where the file dialog opens
    QString archive_;
    RestoreResult result_;
    bool shown_ = false;
    bool running_ = false;
};
