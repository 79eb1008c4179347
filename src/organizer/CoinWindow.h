#pragma once
// TFormCoinMain " 금전관리": the cash book, one month at a time, long-lived and on top; with
// its previous-month picker TFormCoinBefore and the period report's range dialog
// TFormDQScope93. Rules live in CoinLogic and CoinReport.

#include "CoinLogic.h"
#include "BookDialogs.h"
#include "BookWindow.h"
#include "CoinReport.h"

#include <QDialog>
#include <QHash>
#include <QWidget>

#include <memory>

class BookList;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class TxEdit;

namespace dq {
class ListGrid;
}
namespace dq::xbase {
class Dataset;
class DatasetTableModel;
} // namespace dq::xbase

class TFormCoinMain : public BookWindow {
    Q_OBJECT
public:
    explicit TFormCoinMain(QWidget *parent = nullptr);

    TxEdit *field(const QString &column) const { return fields_.value(column); }
    QCheckBox *vatBox() const { return vat_; }
    CoinMonth shownMonth() const { return month_; }

    void OpenMonth(const CoinMonth &month);
    void ShowEntry() override;
    void BeginEntry() override;
    void EndEntry() override;
    bool SaveEntry();
    void DeleteEntry();
    void RecalcMonth();
    void applyVat();
    // Fills the entry from a row the previous-month picker took.
    void takeRow(const CoinEntry &row);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pickSummary();
    CoinEntry entry() const;

    QHash<QString, TxEdit *> fields_;
    QCheckBox *vat_ = nullptr;
    TxEdit *kind_ = nullptr;
    QPlainTextEdit *memo_ = nullptr;
    QLabel *position_ = nullptr, *labelYY_ = nullptr, *labelMM_ = nullptr;
    CoinMonth month_;
};

class TFormCoinBefore : public BookDialog {
    Q_OBJECT
public:
    explicit TFormCoinBefore(QWidget *parent = nullptr);
    ~TFormCoinBefore() override;
    int Year = 0, Month = 0;
    QString SeekDay;
    CoinEntry Row; // the row taken, after OK
    dq::xbase::Dataset &table() { return *table_; }
    QTableView *grid() const { return grid_; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::ListGrid *list_ = nullptr;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    QTableView *grid_ = nullptr;
};

// " 금전관리 범위설정": the period report's range and options; settings written on every close.
class TFormDQScope93 : public BookDialog {
    Q_OBJECT
public:
    explicit TFormDQScope93(QWidget *parent = nullptr);
    CoinScope93 Scope;
    bool Confirmed = false;
    TxEdit *EditFrom = nullptr, *EditTo = nullptr, *EditSummary = nullptr, *EditRemark = nullptr;
    QRadioButton *Radio[3] = {};
    QCheckBox *CheckNoSummary = nullptr, *CheckNoRemark = nullptr, *CheckNoBalance = nullptr;
    void setDates(const QString &from, const QString &to);
    void confirm() override; // "설정[F12]"

protected:
    void done(int result) override;
};
