#pragma once
// TFormChangeNo: the dialog that asks for one customer's new number. It refuses a blank
// number and one that a live row holds already (the result label says which) and stays
// open for a correction. The change itself is made by xChangeNumber.

#include <QDialog>
#include <QString>

#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;
class TxEdit;

namespace dq::xbase {
class Dataset;
}

class TFormChangeNo : public QDialog {
    Q_OBJECT
public:
    explicit TFormChangeNo(QWidget *parent = nullptr);

    // Set by the caller before showing.
    dq::xbase::Dataset *Table = nullptr;
    QString KeyField;
    QString OldNo;

    // Read by the caller after "OK": the row to change, the row that followed it in the
    // present order (the row itself when it is the last), whether to move there afterwards,
    // and the new number (10 bytes, right-aligned).
    uint32_t RowRecNo = 0;
    uint32_t NextRecNo = 0;
    bool MoveToNext = false;
    QString NewNo;

    TxEdit *xEditBNo = nullptr;
    TxEdit *xEditANo = nullptr;
    QCheckBox *CheckBoxPos = nullptr;
    QLabel *LabelResult = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtnCancel = nullptr;

    // "확인[F12]": closes with Accepted when the new number may be used.
    bool TryAccept();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
};
