#pragma once
// TFormDQModelMain: " 일련번호 출고현황 - <dealer>", the serial-number shipments of one dealer
// (a company), created and shown modally from the company record window. The rules live in
// DQModelLogic. "업체관리에서 검색" asks the company search installed with SetCorpSeek (the
// company library's TFormCorpSeek); without one the button is disabled.

#include "EntryModes.h"
#include "customers/transactions/DQModelLogic.h"

#include <QDialog>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class TxEdit;

namespace dq {
class ListGrid;
}
namespace dq::xbase {
class Dataset;
class DatasetTableModel;
}

class TFormDQModelMain : public QDialog {
    Q_OBJECT
public:
    // The company search: true with the chosen company's code (as stored) and name.
    using CorpSeek = std::function<bool(QWidget *parent, QString &code, QString &name)>;
    static CorpSeek SetCorpSeek(CorpSeek seek);

    explicit TFormDQModelMain(QWidget *parent = nullptr);
    ~TFormDQModelMain() override;

    QString DealerCode;
    QString DealerName;
    QString DataFolder;
    int RowCount = 0;

    using Mode = EntryMode;
    Mode mode() const { return mode_; }
    dq::xbase::Dataset &table() { return *table_; }

    QTableView *DBGrid1 = nullptr;
    QLabel *LabelCount = nullptr;
    QGroupBox *GroupBoxEntry = nullptr;
    QLabel *LabelModel = nullptr;
    QLabel *LabelStandard = nullptr;
    QLabel *LabelImporter = nullptr;
    TxEdit *xEditDQMODEL01 = nullptr;
    TxEdit *xEditDQMODEL02 = nullptr;
    TxEdit *xEditDQMODEL03 = nullptr;
    TxEdit *xEditDQMODEL04 = nullptr;
    TxEdit *xEditDQMODEL05 = nullptr;
    TxEdit *xEditDQMODEL06 = nullptr;
    TxEdit *xEditDQMODEL07 = nullptr;
    TxEdit *xEditDQMODEL08 = nullptr;
    TxEdit *xEditDQMODEL09 = nullptr;
    QPushButton *BitBtnNew = nullptr;
    QPushButton *BitBtnEdit = nullptr;
    QPushButton *BitBtnDelete = nullptr;
    QPushButton *BitBtnSave = nullptr;
    QPushButton *BitBtnClose = nullptr;
    QPushButton *BitBtnCorp = nullptr;
    QPushButton *BitBtnSeek = nullptr;   // "검색[F5]"
    QPushButton *BitBtnSort = nullptr;   // "정렬[F6]"
    QPushButton *BitBtnAll = nullptr;    // "전체자료[F7]"
    QPushButton *BitBtnReport = nullptr; // "보고서[F9]"
    QPushButton *BitBtnSet = nullptr;    // "환경설정"

    // The print range: kind 0 (cancelled) to 3 and the dates; empty: TFormDQScope44 (tests
    // answer here).
    std::function<int(QWidget *parent, QString &fromDate, QString &toDate)> AskRange;

    void LoadScreenSettings();
    void ShowRow();

public slots:
    void NewRow();
    void EditRow();
    void DeleteRow();
    void SaveRow();
    void SeekDealer();
    void SeekRow();    // "검색[F5]"
    void SortRows();   // "정렬[F6]"
    void AllRows();    // "전체자료[F7]"
    void Report();     // "보고서[F9]"
    void Settings();   // "환경설정"

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setMode(Mode mode);
    void syncCurrent();
    void select(uint32_t rec);

    Mode mode_ = Mode::View;
    dq::RowAsRead asRead_; // the row as the edit read it
    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::ListGrid *grid_ = nullptr;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    bool opened_ = false;
};
