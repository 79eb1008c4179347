#pragma once
// " 빠른검색": finds a tax document on a dataset of its own (the list's filters never change)
// by the search column, the issue date or "/buyer code" (TaxSearch). Serves the list (with
// its scope) and the entry window's picker of an earlier buyer (without one).

#include <QDialog>
#include <QHash>

#include <memory>

class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;

namespace dq::xbase {
class Dataset;
class DatasetTableModel;
} // namespace dq::xbase

class TFormDQTaxSeek : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQTaxSeek(QWidget *parent = nullptr);
    ~TFormDQTaxSeek() override;

    int ScopeCount = 0;
    QString ScopeFilter; // a condition's text built by the list

    // After OK: the chosen row's record number and its columns (see choose()).
    uint32_t ChosenRecNo = 0;
    QHash<QString, QString> Chosen;

    QRadioButton *RadioButtonR0 = nullptr;
    QRadioButton *RadioButtonR1 = nullptr;
    QLineEdit *xEditData = nullptr;
    QLabel *LabelResult = nullptr;
    QTableView *Grid = nullptr;

    bool prepare();
    void search();
    void choose();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    bool prepared_ = false;
};
