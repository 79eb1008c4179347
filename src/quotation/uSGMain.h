#pragma once
// TFormSGMain (" 세금계산서/거래명세서 (업체정보)"): the company list of the older invoice book
// over YQDOC.DBF, long-lived and on top: a grid, an edit panel for one company, the issue
// history (F7), the invoice entry (F8), the import of a company of the customer records (F9,
// only when shown from the main menu) and the delete of a company with its issued lines.
// Rules: SGBookLogic.

#include "SGBookLogic.h"

#include <QWidget>

#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TxEdit;

namespace dq::xbase {
class Dataset;
}

namespace dq::quotation {

class BookGrid;

class TFormSGMain : public QWidget {
    Q_OBJECT
    // Set by the main menu before showing; allows the import button.
    Q_PROPERTY(bool FromMenu MEMBER FromMenu)
public:
    explicit TFormSGMain(QWidget *parent = nullptr);
    ~TFormSGMain() override;

    bool FromMenu = false;

    QPushButton *SpeedButtonAdd = nullptr, *SpeedButtonRep = nullptr, *SpeedButtonDel = nullptr,
                *SpeedButtonLimit = nullptr, *SpeedButtonSort = nullptr, *SpeedButtonList = nullptr,
                *SpeedButtonPrt = nullptr, *SpeedButtonCorp = nullptr, *BitBtnSaveOk = nullptr,
                *BitBtnSaveCancel = nullptr, *BitBtnExit = nullptr;
    BookGrid *Grid = nullptr;
    QGroupBox *GroupBoxItem = nullptr;
    TxEdit *xEditYQDOC01 = nullptr, *xEditYQDOC03 = nullptr, *xEditYQDOC04 = nullptr, *xEditYQDOC05 = nullptr,
           *xEditYQDOC06 = nullptr, *xEditYQDOC07 = nullptr, *xEditYQDOC09 = nullptr, *xEditYQDOC12 = nullptr;
    QLabel *StaticTextYQDOC12 = nullptr, *StaticTextRec = nullptr;
    QPlainTextEdit *Memo88 = nullptr;

    dq::xbase::Dataset &table() { return *table_; }
    bool editing() const { return mode_ != Mode::View; }

    void FormShow();
    void SpeedButtonAddClick();
    void SpeedButtonRepClick();
    void SpeedButtonDelClick();
    void SpeedButtonLimitClick();
    void SpeedButtonSortClick();
    void SpeedButtonListClick();
    void SpeedButtonPrtClick();
    void SpeedButtonCorpClick();
    bool BitBtnSaveOkClick();
    void BitBtnSaveCancelClick();
    void numberExit();
    void bizNoExit();

    // The company picker of the customer records (F9): fills the company and returns true on
    // OK. Until one is installed F9 stays disabled.
    using CompanyPicker = std::function<bool(QWidget *parent, SGCompany &found)>;
    static void setCompanyPicker(CompanyPicker picker) { picker_ = std::move(picker); }
    // The modal windows this list opens; tests drive them here (null: shown with exec()).
    using ItemHook = std::function<void(class TFormSGItem &)>;
    static void setItemHook(ItemHook hook) { itemHook_ = std::move(hook); }
    using HistoryOpener = std::function<void(QWidget *parent)>;
    static void setHistoryOpener(HistoryOpener opener) { historyOpener_ = std::move(opener); }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    static inline CompanyPicker picker_;
    static inline ItemHook itemHook_;
    static inline HistoryOpener historyOpener_;
    // The button a function key clicks (null: none).
    QPushButton *keyButton(int key) const;
    enum class Mode { View, New, Edit };
    void setMode(Mode mode);
    void loadBoxes();
    void paintColumns();
    void showCounter();

    std::unique_ptr<dq::xbase::Dataset> table_;
    Mode mode_ = Mode::View;
    dq::RowAsRead asRead_; // the company as the edit read it
};

} // namespace dq::quotation
