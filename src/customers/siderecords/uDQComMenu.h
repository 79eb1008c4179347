#pragma once
// TFormDQComMenu: " 테이블선택", one pick list of DQCOMT.DBF (FieldName, shown under Title).
// Accepted with Value holding the chosen cell as stored. "테이블관리" opens TFormDQComTable.

#include "customers/siderecords/uDQComTable.h"

#include <QDialog>

class QPushButton;

class TFormDQComMenu : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQComMenu(QWidget *parent = nullptr);

    QString FieldName;
    QString Title;
    QString Value;

    QTableView *DBGrid1 = nullptr;
    QPushButton *BitBtnSelect = nullptr;
    QPushButton *BitBtnCancel = nullptr;
    QPushButton *BitBtnTable = nullptr;

public slots:
    void Choose();
    void ManageTable();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    DQComColumnGrid col_;
    bool opened_ = false;
};
