#pragma once
// The saved SMS texts: a list by group with six previews, add, change, delete by rights, and
// the chosen text for the SMS window (TFormDQSMSMessage); the editor of one text
// (TFormDQSMSMsgGet).

#include <QDialog>
#include <memory>

class QLineEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace dq {
class ListGrid;
}
namespace dq::xbase {
class Dataset;
class DatasetTableModel;
}

class TFormDQSMSMessage : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQSMSMessage(QWidget *parent = nullptr);
    ~TFormDQSMSMessage() override;

    QString SelectedText;

    QTableView *Grid = nullptr;
    QPlainTextEdit *Previews[6] = {};
    QLabel *LabelCount = nullptr;
    QPushButton *BitBtnAdd = nullptr;
    QPushButton *BitBtnEdit = nullptr;
    QPushButton *BitBtnDelete = nullptr;
    QPushButton *BitBtnOk = nullptr;
    QPushButton *BitBtnCancel = nullptr;

    void refresh();
    void deleteCurrent();
    void edit(bool add);
    dq::xbase::Dataset *table() { return table_.get(); }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    uint32_t currentRecNo() const;
    std::unique_ptr<dq::xbase::Dataset> table_, preview_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    dq::ListGrid *grid_ = nullptr;
};

class TFormDQSMSMsgGet : public QDialog {
    Q_OBJECT
public:
    TFormDQSMSMsgGet(const QString &mode, dq::xbase::Dataset *table, QWidget *parent = nullptr);
    QString Mode;
    dq::xbase::Dataset *Table = nullptr;
    QLineEdit *EditGroup = nullptr;
    QPlainTextEdit *MemoText = nullptr;
    void saveAndClose();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
