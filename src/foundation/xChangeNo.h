#pragma once
// TFormNumberEntry: the frame of the two renumbering dialogs: "변경전" (the current number,
// read-only), "변경후", a result line in red and "확인[F12]" / "취소[Esc]"; it comes back where
// it was last closed (placeKey).
//
// TFormChangeNo: the dialog that asks for one customer's new number. It refuses a blank
// number, one that a live row holds already and one that still holds a former customer's
// data (NumberHeld; the result label says which) and stays open for a correction. The change
// itself is made by xChangeNumber.

#include "xModule.h"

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

class TFormNumberEntry : public QDialog {
    Q_OBJECT
public:
    QString OldNo; // set by the caller: the current row's number

    TxEdit *xEditBNo = nullptr;
    TxEdit *xEditANo = nullptr;
    QLabel *LabelResult = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtnCancel = nullptr;

    // "확인[F12]": closes with Accepted when the new number may be used.
    virtual bool TryAccept() = 0;

protected:
    TFormNumberEntry(const QString &placeKey, QWidget *parent);
    // Lays the dialog out: the notes above the boxes, extra (if any) under them.
    void layOut(const QStringList &notes, QWidget *extra);
    // Shows text in the result line, whole: it wraps, and the dialog grows to hold its lines.
    void tell(const QString &text);
    // False with the result line telling when the number typed is too wide; else the number
    // typed, 10 bytes right-aligned (empty when blank).
    bool enteredNumber(QString *number);
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

    const QString placeKey_;
};

class TFormChangeNo : public TFormNumberEntry {
    Q_OBJECT
public:
    explicit TFormChangeNo(QWidget *parent = nullptr);

    // Set by the caller before showing.
    dq::xbase::Dataset *Table = nullptr;
    QString KeyField;
    TNumberHoldEvent NumberHeld; // may be unset

    // Read by the caller after "OK": the row to change, the row that followed it in the
    // present order (the row itself when it is the last), whether to move there afterwards,
    // and the new number (10 bytes, right-aligned).
    uint32_t RowRecNo = 0;
    uint32_t NextRecNo = 0;
    bool MoveToNext = false;
    QString NewNo;

    QCheckBox *CheckBoxPos = nullptr;

    bool TryAccept() override;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
};
