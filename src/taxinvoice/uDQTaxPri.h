#pragma once
// " 개별 발행이력": every document issued to one company (by business number, oldest first),
// with a count and an Excel export. Long-lived; the list hands it the company and calls
// ShowCompany.

#include <QDialog>

#include <memory>

class QLabel;
class QTableView;

namespace dq::xbase {
class Dataset;
class DatasetTableModel;
} // namespace dq::xbase

#include "ExcelTypes.h"

class TFormDQTaxPri : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQTaxPri(QWidget *parent = nullptr);
    ~TFormDQTaxPri() override;

    QString CorpName;
    QString CorpNo; // as stored: twelve blanks show the documents without a number

    void ShowCompany();
    int count() const { return count_; }
    QLabel *StaticTextRec = nullptr;
    QTableView *Grid = nullptr;
    // The 13 columns of the Excel export with their titles.
    static TCellArray exportColumns();
    // Writes the rows shown to path (no dialog); false with a message when it fails.
    bool exportTo(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    bool openTable();
    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    int count_ = 0;
};
