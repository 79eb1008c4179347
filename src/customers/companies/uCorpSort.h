#pragma once
// TFormCorpSort: " 정렬순서", the modal choice of the sort order of a company data set among the
// first nine tags of DQC.DBF. The caller sets Table before showing it; selecting an item changes
// the table's order at once. "1" to "9" select that item and close; "A" to "E" select the last
// item and close; "확인[Esc]" closes.

#include <QDialog>
#include <QList>

class QButtonGroup;
class QPushButton;
class QRadioButton;

namespace dq::xbase {
class Dataset;
}

class TFormCorpSort : public QDialog {
    Q_OBJECT
public:
    explicit TFormCorpSort(QWidget *parent = nullptr);

    static constexpr int kItems = 9;
    // The item (0-based) a typed key selects, -1 when the key selects none.
    static int itemForKey(QChar key);

    dq::xbase::Dataset *Table = nullptr;
    QList<QRadioButton *> Items; // "1.업체명순" .. "9.기타사항순"
    QPushButton *BitBtnOK = nullptr;
    int selectedItem() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void select(int item);
    QButtonGroup *group_ = nullptr;
};
