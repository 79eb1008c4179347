#pragma once
// Two lists over DQC.DBF:
//   TFormCorpDupe " 자료중복확인": the companies whose search column DQM65 holds SearchText, in
//     a data set of its own; F12, Enter or a double click closes with OK and ChosenRecNo.
//   TFormCorpAll " 전체자료보기": the record window's own data set in a grid; closing leaves the
//     data set on the row last selected. F5 search, F6 sort order, F9 cards of a chosen range.

#include "RowPlaces.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QTableView;

namespace dq {
class ListGrid;
}
namespace dq::xbase {
class Dataset;
class DatasetTableModel;
}

class TFormCorpDupe : public QDialog {
    Q_OBJECT
public:
    explicit TFormCorpDupe(QWidget *parent = nullptr);
    ~TFormCorpDupe() override;

    QString SearchText;
    uint32_t ChosenRecNo = 0;

    QTableView *DBGrid = nullptr;
    QPushButton *BitBtnOK = nullptr;     // "해당자료로 이동[F12]"
    QPushButton *BitBtnCancel = nullptr; // "확인[Esc]"
    dq::xbase::DatasetTableModel *model() const { return model_; }
    void Choose();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<dq::xbase::Dataset> dqc_;
    dq::ListGrid *grid_ = nullptr;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    dq::RowPlaces places_; // the counter's rows
};

class TFormCorpAll : public QDialog {
    Q_OBJECT
public:
    explicit TFormCorpAll(QWidget *parent = nullptr);

    dq::xbase::Dataset *Table = nullptr;

    QTableView *DBGrid = nullptr;
    QLabel *StaticTextRec = nullptr;
    QPushButton *BitBtnSeek = nullptr;
    QPushButton *BitBtnSort = nullptr;
    QPushButton *BitBtnPrint = nullptr;
    QPushButton *BitBtnExit = nullptr;
    dq::xbase::DatasetTableModel *model() const { return model_; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void showCounter();
    void selectCurrent();
    void seek();
    void sort();
    void print();

    dq::ListGrid *grid_ = nullptr;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    dq::RowPlaces places_; // the counter's rows
};
