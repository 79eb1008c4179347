#pragma once
// TFormDQSaup: " 사업자등록증", the business registration data of one customer (BusinessData
// over YQDOC.DBF). The caller sets Code, Kind and the values a new row starts with, shows it
// modally and frees it. "자료저장[F12]" saves and closes with Accepted; "저장취소[Esc]" closes.
// A user without the right to change records sees the data read-only and cannot save it.

#include "customers/persons/PersonTable.h"

#include <QDialog>
#include <QHash>

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TxEdit;

namespace dq::xbase {
class Dataset;
}

class TFormDQSaup : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQSaup(QWidget *parent = nullptr);
    ~TFormDQSaup() override;

    QString Code; // the number as stored
    QString Kind; // "C"
    QString CustName, Rep, Addr1, Addr2, Contact, Mobile, Email;

    TxEdit *edit(const QString &column) const { return edits_.value(column); }
    QGroupBox *GroupBoxSaup = nullptr;
    QLabel *LabelBizNoError = nullptr;
    QLabel *LabelSubNoError = nullptr;
    QComboBox *ComboBoxYQDOC31 = nullptr;
    QPushButton *BitBtnOk = nullptr;
    QPushButton *BitBtnCancel = nullptr;

    PersonFields screenRow() const;
    bool Save();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    TxEdit *addEdit(const QString &column, int width, const QString &format = QString());
    // The customer's row as stored (new-row defaults when there is none), into the boxes and
    // loaded_.
    void showStored();

    std::unique_ptr<dq::xbase::Dataset> yqdoc_;
    PersonFields loaded_; // the row as read from the table (empty: none)
    bool writable_ = false;
    QHash<QString, TxEdit *> edits_;
};
