#pragma once
// The app-server sync window (sent, waiting and received-memo lists, account and memo
// settings) and the window of one queue entry. The rules live in DQSyncLogic.

#include "customers/sync/DQSyncLogic.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
namespace dq {
class ListGrid;
}

// The main window's jump to a customer: sender, telephone, code, kind, reserved, call serial.
using TSyncOpenCustomerEvent = std::function<bool(QObject *sender, const QString &phone, const QString &code,
                                                  const QString &kind, const QString &reserved,
                                                  const QString &callSerial)>;

class TFormDQSyncData : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQSyncData(QWidget *parent = nullptr);
    // Shows the queue entry of syncId; an entry that is gone shows empty with the design captions.
    void LoadEntry(const QString &dataFolder, const QString &syncId);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QLineEdit *edit(const QString &name) const;
    QLabel *head(int n) const;
    QPlainTextEdit *memo_ = nullptr;
};

class TFormDQSync : public QWidget {
    Q_OBJECT
public:
    explicit TFormDQSync(QWidget *parent = nullptr);

    TSyncOpenCustomerEvent OnOpenCustomer;
    TFindCustomerBySyncIdFunc CustomerBySyncId;
    TInsertMemoLineFunc InsertMemo;
    // Empty: xDataFolder() at each show.
    QString DataFolder;

    // The tab in front: 0 sent .. 5 close.
    void SetTab(int tab);
    int Tab() const;
    QTableWidget *Grid(int tab) const { return grids_[tab]; }
    QString TabCaption(int tab) const;

    // The buttons, for the keys and for tests.
    void Refill(int tab);
    // A click on a column title: the list sorted on that column.
    void SortBy(int tab, int column);
    void Search(int tab, bool fromStart);
    void OpenCustomer();  // F2
    void ShowDetail();    // F3
    void RunF5();         // send, resend or receive
    void DeleteChecked(); // pop-up of tabs 1 to 3 (tab 3: the memos here only)
    void ApplyChecked();  // pop-up of tab 3
    void ExportExcel();   // pop-up item 1
    void SaveAccount();   // tab 4 F12
    void CancelAccount(); // tab 4 "저장 취소"
    void OpenSignUp();    // "회원가입": the page of [SET] JOIN
    void CheckMember();   // "가입확인"
    void TakeFromServer(); // "서버에서 가져오기"
    void SaveMemoSettings(); // tab 5 F12
    QLineEdit *PasswordEdit() const { return pw_; }
    QLineEdit *SearchEdit(int tab) const { return search_[tab]; }
    TFormDQSyncData *DataWindow() const { return data_; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    DQSyncLogic logic() const;
    // Shows a run's closing message over this window.
    void tell(const QString &message);
    QList<SyncListRow> checkedRows(int tab) const;
    void readSettings(const QString &iniPath, bool toControls);
    void updateCounts();
    void render(int tab);
    void tabChanged(int tab);

    QTabWidget *tabs_ = nullptr;
    QTableWidget *grids_[3] = {};
    dq::ListGrid *lists_[3] = {}; // menu, font, Space ticks and layout "DQSync1".."DQSync3"
    QLineEdit *search_[3] = {};
    QLabel *searchLabel_[3] = {};
    QRadioButton *mode_[3] = {};
    QLineEdit *bz_ = nullptr, *id_ = nullptr, *pw_ = nullptr;
    QLabel *label4Morvil_ = nullptr, *label4Member_ = nullptr, *label5SetUp_ = nullptr;
    QCheckBox *memoA1_ = nullptr, *memoA2_ = nullptr;
    QLineEdit *server_ = nullptr, *joinPage_ = nullptr; // DQMORVIL.INI [SET] SERVER, JOIN
    QString joinSite_;
    TFormDQSyncData *data_ = nullptr;
    QList<SyncListRow> rows_[3];
    QString st_, a1_ = QStringLiteral("Y"), a2_ = QStringLiteral("Y");
    int lastTab_ = 1;
    int savedRow_[3] = {};              // 1-based row last left on each list; 0 none
    int sortColumn_[3] = {1, 1, 1};
    QString folder_;
    DQSyncLogic::Rights rights_;
    QPushButton *runButton_[3] = {};
    QList<QPushButton *> settingsButtons_;
    bool busy_ = false; // a run talking to the server: the window answers, no second run starts // tab 4 "가입확인", "저장[F12]"; tab 5 "저장[F12]"
};
