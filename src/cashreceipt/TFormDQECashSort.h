#pragma once
// " 정렬순서": picks the register's order ("1.문서번호순", "2.발행일자순"). Created by the
// register with its data set; choosing an item sets the order at once. A digit key 1-9 or a
// letter A-E picks that item (the last one when the number lies beyond it) and closes, as
// "확인[Esc]" does.

#include <QDialog>

class QListWidget;
namespace dq::xbase {
class Dataset;
}

class TFormDQECashSort : public QDialog {
    Q_OBJECT
public:
    // table: the register's open data set; not owned.
    explicit TFormDQECashSort(dq::xbase::Dataset *table, QWidget *parent = nullptr);

    QListWidget *ListBoxSort = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    bool pickByKey(QKeyEvent *event);
    dq::xbase::Dataset *table_;
};
