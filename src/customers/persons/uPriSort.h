#pragma once
// TFormPriSort: " 정렬순서", the modal choice of the sort order of a personal-customer data
// set among the first 14 tags of DQM.DBF. The caller sets Table before showing it; selecting an
// item changes the table's order at once, and the caller reads the order afterwards.

#include <QDialog>
#include <QList>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace dq::xbase {
class Dataset;
}

class TFormPriSort : public QDialog {
    Q_OBJECT
public:
    explicit TFormPriSort(QWidget *parent = nullptr);

    dq::xbase::Dataset *Table = nullptr;
    QGroupBox *RadioGroupSort = nullptr;
    QList<QRadioButton *> Items; // "1.고객성명순" .. "E.자택우편순"
    QPushButton *BitBtnOK = nullptr;

    // The selected item (0-based), -1 when none is.
    int selectedItem() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void select(int item);

    QButtonGroup *group_ = nullptr;
};
