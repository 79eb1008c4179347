#pragma once
// The saved mail texts of DQMAIL.DBF: the list (TFormDQMailMessage) that hands a subject and
// HTML body to the e-mail window, and the editor of one text (TFormDQMailMsgGet).

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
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

namespace MailTexts {
// Appends (or changes the current row): group, subject, body. False with the table's error.
bool save(dq::xbase::Dataset &table, bool append, const QString &group, const QString &title, const QString &body);
}

class TFormDQMailMessage : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQMailMessage(QWidget *parent = nullptr);
    ~TFormDQMailMessage() override;
    QString ChosenTitle, ChosenText;

    QTableView *Grid = nullptr;
    QPlainTextEdit *MemoMem = nullptr;
    QLabel *StaticTextRec = nullptr;
    QPushButton *SpeedButtonAdd = nullptr;
    QPushButton *SpeedButtonRep = nullptr;
    QPushButton *SpeedButtonDel = nullptr;

    void refresh();
    void edit(bool add);
    void deleteCurrent();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    uint32_t currentRecNo() const;
    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    dq::ListGrid *grid_ = nullptr;
};

class TFormDQMailMsgGet : public QDialog {
    Q_OBJECT
public:
    TFormDQMailMsgGet(const QString &mode, dq::xbase::Dataset *table, QWidget *parent = nullptr);
    QString Mode;
    dq::xbase::Dataset *Table = nullptr;
    QLineEdit *xEditGRP = nullptr;
    QLineEdit *xEditMSG = nullptr;
    QPlainTextEdit *MemoMail = nullptr;
    void saveAndClose();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
