#pragma once
// " 이메일 보내기": one HTML text to a list of addresses, by SMTP (one connection per
// recipient) or as a "mailto:" link. Long-lived; callers set Mode, Name, Address (and Table
// for "A") and show it. The rules live in MailSendLogic.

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
