#pragma once
// TFormDQScope08: " 자료삭제", deletes every row the personal ledger shows (the selection's rows
// while one is in force, else all), behind the unlock code of the system check's delete-all.
// Each row gets its audit row and sync entry as the ledger's F4 gives one and is flagged deleted;
// its side rows and files stay under its number (which they keep taken), so a person recovered
// before the table is packed comes back whole. A yes/no naming the number of rows comes first;
// " 작업중단" stops between rows.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace dq::xbase {
class Dataset;
}

class TFormDQScope08 : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQScope08(QWidget *parent = nullptr);

    dq::xbase::Dataset *Table = nullptr;      // the ledger's DQM.DBF with its filter
    dq::xbase::Dataset *EventTable = nullptr; // the ledger's DQEVENT.DBF
    QString SyncMode = QStringLiteral("N");
    QString DataFolder;
    int RowCount = 0;
    bool Running = false;
    int Deleted = 0; // rows deleted by the last run

    QLineEdit *EditCode = nullptr;
    QPushButton *BitBtnDelete = nullptr; // "모든자료삭제"
    QPushButton *BitBtnStop = nullptr;   // " 작업중단"
    QPushButton *BitBtnClose = nullptr;  // "닫기[Esc]"
    QProgressBar *ProgressBar = nullptr;

    // Called after each deleted row (tests stop the run here).
    std::function<void(int deleted)> OnRowDeleted;

    void DeleteAll();
    void Stop();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
};
