#pragma once
// The small modal dialogs of the consultations window: quick search (" 빠른검색"), sort order
// (" 정렬순서"), multi-selection (" 다중선택 조건 ( ...이면서 ...인 )"), settings (" 환경설정")
// and the delete of a date range (" 일괄삭제"). Each is created by the window's button,
// shown modally and freed. Their conditions come from dqfront:: with bound values.

#include "customers/consultations/DQFrontRules.h"

#include <QDialog>

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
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
}

// Quick search over a second opening of DQFRONT.DBF.
class TFormDQFrontSeek : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQFrontSeek(QWidget *parent = nullptr);
    ~TFormDQFrontSeek() override;

    int QueryCount = 0;                          // the window's: a search stays inside Within
    std::optional<dq::xbase::Condition> Within;  // the window's selection
    uint32_t ChosenRecNo = 0;                    // result

    std::array<QRadioButton *, 4> Items{};
    QLineEdit *xEditData = nullptr;
    QLabel *LabelRet = nullptr;
    QTableView *Grid = nullptr;
    QPushButton *BtnSelect = nullptr;
    QPushButton *BtnCancel = nullptr;

    int item() const;
    void Search();
    void Choose();
    dq::xbase::Dataset &table() const { return *table_; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    dq::ListGrid *grid_ = nullptr;
    bool opened_ = false;
};

// The five orders of the table; a click sets the order at once.
class TFormDQFrontSort : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQFrontSort(dq::xbase::Dataset *table, QWidget *parent = nullptr);
    std::array<QRadioButton *, 5> Items{};

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void choose(int item);
    dq::xbase::Dataset *table_;
};

// The multi-selection; its keys are written on OK and on cancel alike.
class TFormDQFrontScope : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQFrontScope(QWidget *parent = nullptr);

    std::array<QCheckBox *, dqfront::Scope::BoxCount> Boxes{};
    std::array<TxEdit *, dqfront::Scope::BoxCount> From{};
    TxEdit *To01 = nullptr;
    TxEdit *To07 = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;

    dq::xbase::Condition Expr; // result

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// The ledger layout ("1" six lines, "2" two lines) and the ticket's raw port
// (DQFRONT.INI [DQFRONT] RFORM, RAWPORT).
class TFormDQFrontSet : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQFrontSet(QWidget *parent = nullptr);
    QRadioButton *Form1 = nullptr;
    QRadioButton *Form2 = nullptr;
    QLineEdit *xEditRawPort = nullptr;
    void Save();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Deletes the consultations of a date range, after asking with their number.
class TFormDQFrontComp : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQFrontComp(dq::xbase::Dataset *table, QWidget *parent = nullptr);
    TxEdit *xEditFrom = nullptr;
    TxEdit *xEditTo = nullptr;
    QPushButton *BtnOK = nullptr;
    int Deleted = 0; // result
    void Confirm();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    dq::xbase::Dataset *table_;
};
