#pragma once
// TFormPriSeek: " 빠른검색", the personal quick search (PriSeekLogic) over a DQM.DBF data set of
// its own. Callers may set a filter (a bound-value condition) that every search is combined
// with, show it modally and read the Found fields after OK. One search that finds one company
// chooses it at once; the last search of the PC comes back on the next opening.

#include "Condition.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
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

class TFormPriSeek : public QDialog {
    Q_OBJECT
public:
    explicit TFormPriSeek(QWidget *parent = nullptr);
    ~TFormPriSeek() override;

    int FilterOn = 0;
    dq::xbase::Condition Filter;

    uint32_t RecNo = 0;
    QString Code, Name, Info, Phone, Fax, Mobile, ZipCode, Addr1, Addr2;

    QRadioButton *RadioItem[4] = {};
    QCheckBox *CheckBoxSort = nullptr;
    QCheckBox *CheckBoxNext = nullptr;
    TxEdit *xEditSeek = nullptr;
    QPushButton *BitBtnRun = nullptr;
    QLabel *LabelMessage = nullptr;
    QTableView *DBGrid = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtnCancel = nullptr;

    dq::xbase::Dataset &table() const { return *dqm_; }
    // One search with the edit's text; false when it found nothing.
    bool RunSearch();
    // Fills the Found fields from the current row and closes with OK.
    void Choose();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int item() const;
    void prompt();
    void applySort();
    dq::xbase::Condition base() const;
    bool applySearch(const QString &text);

    std::unique_ptr<dq::xbase::Dataset> dqm_;
    dq::ListGrid *grid_ = nullptr;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    int count_ = 0;
};
