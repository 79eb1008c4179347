#pragma once
// " 정렬순서": the anniversary list's order. The caller sets Table; a click sets the order at
// once (item + 1), a digit 1 to 7 sets it and closes.

#include <QDialog>

class QButtonGroup;

namespace dq::xbase {
class Dataset;
}

class TFormDMSort : public QDialog {
    Q_OBJECT
public:
    explicit TFormDMSort(QWidget *parent = nullptr);

    dq::xbase::Dataset *Table = nullptr;
    QButtonGroup *RadioGroup = nullptr;

    void choose(int item); // 0-based

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;
};
