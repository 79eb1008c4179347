#pragma once
// TFormDQCom: " 기타내역", a customer's twenty other details, created and shown modally by the
// record windows with the customer's key (code as stored + kind letter). Items 2 to 13 offer
// their pick lists (TFormDQComMenu); the titles come from the data folder's LOG\DQCOM.INI.

#include "customers/siderecords/DQComLogic.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class TxEdit;

class TFormDQCom : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQCom(QWidget *parent = nullptr);

    QString CustomerKey;
    QString CustomerName;
    QString DataFolder;
    DQComLogic::Items Values;
    DQComLogic::Items Loaded; // the items as read from the table
    DQComLogic::Items Titles;
    DQComLogic::Items ListColumns;

    std::array<QLabel *, DQComLogic::kLast + 1> StaticText{};
    std::array<TxEdit *, DQComLogic::kLast + 1> xEdit{};
    QPushButton *BitBtnSave = nullptr;
    QPushButton *BitBtnCancel = nullptr;
    QPushButton *BitBtnSet = nullptr;

    void LoadTitles();
    void ShowItems(int item);
    // Opens the pick list of an item (2-13); true when a value was chosen.
    bool PickItem(int item);

public slots:
    void Save();
    void OpenSettings();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool opened_ = false;
};
