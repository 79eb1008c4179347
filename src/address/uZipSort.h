#pragma once
// uZipSort: TFormZipSort (" 정렬순서"), the sort choice of the road-name window. It is handed
// the open ZIPCODE.DBF dataset and sets its order as the user clicks: "1.우편번호순" order 1
// (ZIPCODE), "2.주소순" order 2 (ETC). Typing "1" or "2" chooses and confirms.

#include <QDialog>

class QButtonGroup;
class QPushButton;
class QRadioButton;

namespace dq::xbase {
class Dataset;
}

class TFormZipSort : public QDialog {
    Q_OBJECT
public:
    explicit TFormZipSort(dq::xbase::Dataset *table, QWidget *parent = nullptr);

    QRadioButton *RadioSortZip = nullptr; // "1.우편번호순"
    QRadioButton *RadioSortEtc = nullptr; // "2.주소순"
    QPushButton *BitBtnOK = nullptr;      // "확인[Esc]"

    void FormShow();
    void RadioGroupSortClick(int choice);
    int choice() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    dq::xbase::Dataset *table_;
    QButtonGroup *group_ = nullptr;
    bool shown_ = false;
};
