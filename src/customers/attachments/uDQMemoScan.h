#pragma once
// TFormDQMemoScan: " 메모장 검색", the long-lived window that lists the customers whose memo
// holds every word of a search (MemoScanLogic), the matches in red. The ledger that shows it
// first sets the table (persons or companies) and OnOpenCustomer.

#include "customers/attachments/MemoScanLogic.h"

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
namespace dq {
class ListGrid;
}
class TxEdit;

class TFormDQMemoScan : public QWidget {
    Q_OBJECT
public:
    explicit TFormDQMemoScan(QWidget *parent = nullptr);

    MemoScanLogic::Table Table = MemoScanLogic::Table::persons();
    // (sender, phone, code, kind, reserved, call serial), as the main window's OpenCustomer.
    std::function<bool(QObject *, const QString &, const QString &, const QString &, const QString &, const QString &)>
        OnOpenCustomer;

    TxEdit *xEditSeek = nullptr;
    QTableWidget *Grid = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QPushButton *BitBtnSeek = nullptr;
    QPushButton *BitBtnOpen = nullptr;
    QPushButton *BitBtnExcel = nullptr;
    QPushButton *BitBtnClose = nullptr;

    bool running() const { return running_; }
    void Search();
    void OpenCustomer();
    // Saves the grid as a workbook; path empty: asks for one.
    bool SaveExcel(const QString &path = QString());

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void clearGrid();
    void escape();

    dq::ListGrid *list_ = nullptr;
    QString dataFolder_;
    bool running_ = false;
    bool cancel_ = false;
    int openedRow_ = -1;
};
