#pragma once
// TFormDQGJMain (" 견적서 문서관리"): the quotation list, long-lived and on top. The upper grid
// lists the headers of DQGJ.DBF in the chosen order; the lower grid the lines of the current
// quotation (DQGJS.DBF scoped to its number). Tables open when the window is shown and close
// when it closes; the rules live in QuotationLogic.

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace dq::xbase {
class Dataset;
}

namespace dq::quotation {

class BookGrid;

class TFormDQGJMain : public QWidget {
    Q_OBJECT
public:
    explicit TFormDQGJMain(QWidget *parent = nullptr);
    ~TFormDQGJMain() override;

    QPushButton *SpeedButtonAdd = nullptr, *SpeedButtonRep = nullptr, *SpeedButtonDel = nullptr,
                *SpeedButtonFnd = nullptr, *SpeedButtonSrt = nullptr, *SpeedButtonCop = nullptr,
                *SpeedButtonPrt = nullptr, *SpeedButtonSet = nullptr, *BitBtnExit = nullptr;
    QLabel *StaticTextRec = nullptr;
    BookGrid *Grid1 = nullptr; // headers
    BookGrid *Grid2 = nullptr; // lines of the current quotation

    dq::xbase::Dataset &header() { return *header_; }
    dq::xbase::Dataset &lines() { return *lines_; }

    void FormShow();
    void DataChange();
    void SpeedButtonAddClick();
    void SpeedButtonRepClick();
    void SpeedButtonCopClick();
    void SpeedButtonDelClick();
    void SpeedButtonFndClick();
    void SpeedButtonSrtClick();
    void SpeedButtonPrtClick();
    void SpeedButtonSetClick();

    // The entry window is modal; tests drive it through this hook (null: shown with exec()).
    using EntryHook = std::function<void(class TFormDQGJItem &)>;
    static void setEntryHook(EntryHook hook);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    // The button a function key clicks (null: none).
    QPushButton *keyButton(int key) const;
    void openEntry(int mode);
    void paintColumns();
    void setRights();

    std::unique_ptr<dq::xbase::Dataset> header_, lines_;
};

} // namespace dq::quotation
