#pragma once
// " 이메일 보내기": one HTML text to a list of addresses, by SMTP (one connection per
// recipient) or as a "mailto:" link. Long-lived; callers open it with Open (or set Mode, Name,
// Address and Table and show it). The rules live in MailSendLogic.
//
// A caller's request lasts for one showing: the list is read while the window opens, and then
// Mode, Name, Address and Table are cleared, so no later showing mails the rows an earlier
// caller's table held (and the window keeps no pointer to a table its caller closes).

#include "MailSendLogic.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class TFormDQMailSend : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQMailSend(QWidget *parent = nullptr);

    QString Mode = QStringLiteral("N");
    QString Name;
    QString Address;
    dq::xbase::Dataset *Table = nullptr;

    // Opens the window for one caller: "N" no recipient, "P" one (name and address as values),
    // "A" every row table shows (name and address as column names). A window already open only
    // comes to the front with what it holds.
    void Open(const QString &mode, dq::xbase::Dataset *table = nullptr, const QString &name = QString(),
              const QString &address = QString());

    void LoadAccount();
    QList<MailRow> rows() const;
    MailSendLogic::RunResult SendAll();
    QString failureFile() const;

    // The address list as a workbook. An empty path asks for one (export: in DOC, named by
    // MailExcel::defaultFileName). True when the file was written or read.
    bool ExportExcel(const QString &path = QString());
    bool ImportExcel(const QString &path = QString());

    QLineEdit *xEditTitle = nullptr;
    QPlainTextEdit *MemoMail = nullptr;
    QCheckBox *CheckBoxSave = nullptr;
    QCheckBox *CheckBoxDown = nullptr;
    QTableWidget *MyGrid = nullptr;
    QPushButton *SpeedButtonSend = nullptr;
    QPushButton *SpeedButtonLook = nullptr;
    QPushButton *BitBtnExit = nullptr;
    QPushButton *SpeedButtonImport = nullptr;
    QPushButton *SpeedButtonExport = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void fillRows(const QList<MailRow> &rows);
    MailAccount account_;
};
