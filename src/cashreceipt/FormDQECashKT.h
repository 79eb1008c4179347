#pragma once
// " 현금영수증": sends the register's unsent receipts (or the ones this showing of the register
// marked) to the approval service in one batch, checks the store's registration and keeps the
// business number requests are made under. The rules are ECashApproval's; with the approval
// library missing the window says so and sends nothing.

#include <QDialog>

#include <functional>
#include <memory>
#include <set>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class ECashListModel;
namespace dq {
class ListGrid;
}
class ECashApprovalLibrary;

namespace dq::xbase {
class Dataset;
class DatasetTableModel;
} // namespace dq::xbase

class TFormDQECashKT : public QDialog {
    Q_OBJECT
public:
    // library: null means ECashApprovalLibrary::current().
    explicit TFormDQECashKT(QWidget *parent = nullptr, ECashApprovalLibrary *library = nullptr);
    ~TFormDQECashKT() override;

    QString SelectionMark;
    int MarkedCount = 0;
    std::set<uint32_t> MarkedRows; // the records the register's showing marked
    QString BusinessNumber;        // trimmed, without "-"
    int DoneCount = 0;
    int FailCount = 0;
    // Called when the window closes (the register refreshes its list).
    std::function<void()> OnClosed;
    // The clock of request times (tests set it).
    std::function<QDateTime()> now;

    QTabWidget *Pages = nullptr;
    QTableView *Grid = nullptr;
    QLabel *LabelCount = nullptr;
    QPushButton *ButtonSend = nullptr;
    QPushButton *ButtonClose = nullptr;
    QLineEdit *EditBusinessNo = nullptr;
    QLabel *LabelResult = nullptr;

    bool prepare();
    void sendBatch();          // "KT로 전송[F5]"
    void checkRegistration();  // "가맹점등록 확인"
    void saveBusinessNumber(); // "회원정보저장"
    bool running() const { return running_; }
    // "닫기[Esc]": refused while a batch runs.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void loadBusinessNumber();
    ECashApprovalLibrary &lib_;
    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    ECashListModel *view_ = nullptr;
    dq::ListGrid *grid_ = nullptr;
    QString dataFolder_;
    bool prepared_ = false;
    bool running_ = false;
};
