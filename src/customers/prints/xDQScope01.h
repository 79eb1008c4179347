#pragma once
// TFormDQScope01: " 범위설정" of the statement of transactions: the dates (one day, one month,
// a period or all lines), a transaction content to match whole ("테이블" picks one of the
// customary contents; "공 백" means all) and a text the remarks must hold.

#include "customers/prints/DQDateScope.h"
#include "customers/prints/uDQPrtR0.h"

class QLineEdit;

class TFormDQScope01 : public TDQDateScope {
    Q_OBJECT
public:
    explicit TFormDQScope01(QWidget *parent = nullptr);

    QString Content;
    QString Remark;
    DQLstPrintRange range() const { return {Kind, FromDate, ToDate, Content, Remark}; }

    QLineEdit *EditContent = nullptr;
    QLineEdit *EditRemark = nullptr;
    QPushButton *BitBtnTable = nullptr;
    QPushButton *BitBtnBlank = nullptr;

public slots:
    void PickContent(); // "테이블"

protected:
    void prepare() override;
    void takeResults() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
