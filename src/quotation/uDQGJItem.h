#pragma once
// TFormDQGJItem (" 견적서 문서관리"): one quotation written in mode "신규", "수정" or "복사":
// the header fields, 30 rows of five boxes in a scrolling panel, live totals with VAT and
// the memo. The save (F12) goes through QuotationStore; a declined duplicate offer or a
// refused value keeps the window open.

#include "QuotationLogic.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class TxEdit;

namespace dq::xbase {
class Dataset;
}

namespace dq::quotation {

class TFormDQGJItem : public QDialog {
    Q_OBJECT
public:
    // header and lines positioned as in the list (the current quotation for Edit and Copy).
    TFormDQGJItem(QuotationMode mode, dq::xbase::Dataset &header, dq::xbase::Dataset &lines, QWidget *parent = nullptr);

    TxEdit *xEditDQGJ01 = nullptr, *xEditDQGJ02 = nullptr, *xEditDQGJ04 = nullptr, *xEditDQGJ05 = nullptr,
           *xEditDQGJ07 = nullptr, *xEditDQGJ10 = nullptr, *xEditDQGJ11 = nullptr;
    QComboBox *ComboBoxDQGJ12 = nullptr;
    QPlainTextEdit *MemoDQGJ88 = nullptr;
    std::array<TxEdit *, kLineCount> xEditName{}, xEditStandard{}, xEditDans{}, xEditSuea{}, xEditCost{};
    QCheckBox *CheckBox_Name = nullptr, *CheckBox_Spec = nullptr;
    QPushButton *BitBtnSaveOk = nullptr, *BitBtnClose = nullptr;
    QScrollArea *RowsPanel = nullptr;

    QuotationMode mode() const { return mode_; }
    const QuotationEntry &entry() const { return entry_; }

    // Row i (0-based) taken from its five boxes, shown again, totals recomputed.
    void takeRow(int i);
    void recomputeTotals();
    // F12: saves; true when stored (the window then closes).
    bool BitBtnSaveOkClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void done(int result) override;

private:
    void showEntry();
    void showRow(int i);
    void applyInputModes();

    QuotationMode mode_;
    dq::xbase::Dataset &header_;
    dq::xbase::Dataset &lines_;
    QuotationEntry entry_;
    QuotationEntry asRead_; // the quotation as the edit read it
};

} // namespace dq::quotation
