#pragma once
// TFormSGItem (" 세금계산서/거래명세서 - <company>"): the issued lines of one company of the
// older invoice book (YQDOCLST.DBF narrowed to LST01 = the company): view, new, edit and
// delete of lines, the amount rules, and the tax-invoice (F7) and statement (F8) prints of
// one document, chosen by the settings of SGMAIN.INI. Rules: SGBookLogic.

#include "QuotationSettings.h"
#include "SGBookLogic.h"
#include "SGPrints.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TxEdit;

namespace dq::xbase {
class Dataset;
}

namespace dq::quotation {

class BookGrid;
class TFormDQScope41;

class TFormSGItem : public QDialog {
    Q_OBJECT
public:
    enum class Mode { View, New, Edit };

    explicit TFormSGItem(QWidget *parent = nullptr);
    ~TFormSGItem() override;

    // Set by the company list before showing.
    QString CompanyCode;
    QString CompanyName;
    dq::xbase::Dataset *CompanyTable = nullptr;

    SGBookSettings Settings;

    QPushButton *SpeedButtonAdd = nullptr, *SpeedButtonRep = nullptr, *SpeedButtonDel = nullptr,
                *SpeedButtonSek = nullptr, *SpeedButtonGur = nullptr, *SpeedButtonSet = nullptr,
                *BitBtnExit = nullptr, *BitBtnSaveOk = nullptr, *BitBtnSaveCancel = nullptr;
    BookGrid *Grid = nullptr;
    QGroupBox *GroupBoxItem = nullptr;
    TxEdit *xEditLST02 = nullptr, *xEditLST10 = nullptr, *xEditLST11 = nullptr, *xEditLST12 = nullptr,
           *xEditLST13 = nullptr, *xEditLST14 = nullptr, *xEditLST15 = nullptr, *xEditLST16 = nullptr,
           *xEditLST17 = nullptr, *xEditLST18 = nullptr, *xEditLST19 = nullptr, *xEditLastDoc = nullptr;
    QCheckBox *CheckBoxLST20 = nullptr;
    QLabel *StaticTextRec = nullptr;

    dq::xbase::Dataset &lines() { return *lines_; }
    Mode mode() const { return mode_; }

    void FormShow();
    void SpeedButtonAddClick();
    void SpeedButtonRepClick();
    void SpeedButtonDelClick();
    void SpeedButtonSekClick();
    void SpeedButtonGurClick();
    void SpeedButtonSetClick();
    bool BitBtnSaveOkClick();
    void BitBtnSaveCancelClick();
    // The amount rules over the edits (leaving price, quantity or supply; the VAT box).
    void applyAmountRules();
    // F12: closes in view mode, saves in edit state.
    void pressF12();

    // Tests answer the document dialog and the settings window here (null: shown modally).
    using ScopeHook = std::function<bool(TFormDQScope41 &)>;
    static void setScopeHook(ScopeHook hook) { scopeHook_ = std::move(hook); }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void done(int result) override;

private:
    static inline ScopeHook scopeHook_;
    void setMode(Mode mode);
    void showRow();
    void showCount();
    void applyInputModes();
    void print(SGDocKind kind);
    SGLine panelLine() const;

    std::unique_ptr<dq::xbase::Dataset> lines_;
    Mode mode_ = Mode::View;
    dq::RowAsRead asRead_; // the line as the edit read it
    bool shown_ = false;
};

} // namespace dq::quotation
