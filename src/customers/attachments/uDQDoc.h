#pragma once
// TFormDQDoc: " 문서관리", a customer's documents (CustomerDocuments over DQDOC.DBF and the
// document folder); TFormDQDocPath: " 환경설정", the document folder of this PC. The opener
// sets Owner ("M" or "C" + code) and CustomerName, shows the window modally and frees it.

#include "customers/attachments/CustomerDocuments.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TxEdit;

namespace dq::xbase {
class Dataset;
}

class TFormDQDoc : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQDoc(QWidget *parent = nullptr);
    ~TFormDQDoc() override;

    QString Owner;
    QString CustomerName;
    // The file picker (empty: the file dialog); gets the starting folder, returns a file or "".
    std::function<QString(const QString &startFolder)> AskFile;

    TxEdit *Description[CustomerDocuments::kSlots] = {};
    QLineEdit *FileName[CustomerDocuments::kSlots] = {};
    QPushButton *Attach[CustomerDocuments::kSlots] = {};
    QPushButton *Remove[CustomerDocuments::kSlots] = {};
    QPushButton *Open[CustomerDocuments::kSlots] = {};
    QLabel *LabelFolder = nullptr;
    QPushButton *BitBtnOk = nullptr;
    QPushButton *BitBtnCancel = nullptr;
    QPushButton *BitBtnCheck = nullptr;
    QPushButton *BitBtnPath = nullptr;

    QString documentFolder() const { return folder_; }
    QList<CustomerDocuments::Slot> screenSlots() const;
    void CheckDocuments();
    bool AttachFile(int slot);
    bool OpenFile(int slot);
    bool Save();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    // The owner's documents as stored, into the boxes and loaded_.
    void showStored();

    std::unique_ptr<dq::xbase::Dataset> doc_;
    QList<CustomerDocuments::Slot> loaded_; // the slots as read from the table
    QString folder_;
    QString lastFolder_;
};

class TFormDQDocPath : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQDocPath(QWidget *parent = nullptr);
    TxEdit *xEditPath = nullptr;
    QLabel *LabelData = nullptr;
    QPushButton *BitBtnChange = nullptr;
    QPushButton *BitBtnOk = nullptr;
    QPushButton *BitBtnCancel = nullptr;
    bool Save();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
};
