#pragma once
// TFormDQFam: " 가족사항", up to twenty family members of a person, created and shown modally by
// the record window's "가족사항" button. The rules live in DQFamLogic; the window keeps the
// loaded and the entered values of each row and hands both to the save.

#include "customers/siderecords/DQFamLogic.h"

#include <QDialog>

#include <array>

class QPushButton;
class TxEdit;

class TFormDQFam : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQFam(QWidget *parent = nullptr);
    ~TFormDQFam() override;

    QString CustomerKey;  // "M" + code as shown
    QString CustomerName;
    QString DataFolder;

    DQFamLogic::Members Loaded{};
    DQFamLogic::Members Current{};

    std::array<TxEdit *, DQFamLogic::kRows> xEditRelation{};
    std::array<TxEdit *, DQFamLogic::kRows> xEditName{};
    std::array<TxEdit *, DQFamLogic::kRows> xEditBirthday{};
    std::array<TxEdit *, DQFamLogic::kRows> xEditLunar{};
    std::array<TxEdit *, DQFamLogic::kRows> xEditMemo{};
    QPushButton *BitBtnSave = nullptr;
    QPushButton *BitBtnCancel = nullptr;

    // Refills every control from the current values.
    void ShowValues();

public slots:
    void Save();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeText(int row);
    bool opened_ = false;
};
