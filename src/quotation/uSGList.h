#pragma once
// TFormSGList (" 전체발행내역"): every issued line of the older invoice book over all companies,
// modal from the company list's F7: delete of one line (F4), sort (F6), renumbering of the
// document numbers (F7, TFormSGListChange) and the two issue lists (F8, F9). The company of
// the current line is shown beside the counter.

#include "RowPlaces.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace dq::xbase {
class Dataset;
}

namespace dq::quotation {

class BookGrid;

class TFormSGList : public QDialog {
    Q_OBJECT
public:
    explicit TFormSGList(QWidget *parent = nullptr);
    ~TFormSGList() override;

    QPushButton *SpeedButtonDel = nullptr, *SpeedButtonSort = nullptr, *SpeedButtonDoc = nullptr,
                *SpeedButtonList = nullptr, *SpeedButtonCorp = nullptr, *BitBtnExit = nullptr;
    BookGrid *Grid = nullptr;
    QLabel *StaticTextRec = nullptr, *LabelCompany = nullptr;

    dq::xbase::Dataset &lines() { return *lines_; }
    dq::xbase::Dataset &companies() { return *companies_; }

    void FormShow();
    void SpeedButtonDelClick();
    void SpeedButtonSortClick();
    void SpeedButtonDocClick();
    void SpeedButtonListClick();
    void SpeedButtonCorpClick();
    // The company name of a line's code (blank when none).
    QString companyOf(const QString &code);

    // Tests answer the renumbering dialog here (null: shown modally).
    using ChangeHook = std::function<bool(class TFormSGListChange &)>;
    static void setChangeHook(ChangeHook hook);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void done(int result) override;

private:
    // The button a function key clicks (null: none).
    QPushButton *keyButton(int key) const;
    void showCounter();

    std::unique_ptr<dq::xbase::Dataset> lines_, companies_;
    bool shown_ = false;
    dq::RowPlaces places_; // the counter's rows
};

// TFormSGListChange (" 문서번호정리"): the width of the renumbering.
class TFormSGListChange : public QDialog {
    Q_OBJECT
public:
    explicit TFormSGListChange(QWidget *parent = nullptr);
    QComboBox *ComboBoxDigit = nullptr;
    QPushButton *BitBtnOk = nullptr, *BitBtnCancel = nullptr, *BitBtnHelp = nullptr;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void done(int result) override;
};

} // namespace dq::quotation
