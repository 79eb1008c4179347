#pragma once
// TFormDQRasa: the tailoring sheet of one person ("기타내역/라사"), over DQRASA.DBF, and
// TFormDQRasaSet: the per-PC names of its 46 items. Rules live in RasaSheet.

#include <QDialog>
#include <QMap>

#include <memory>

class QLabel;
class QPushButton;
class TxEdit;

namespace dq::xbase {
class Dataset;
}

class TFormDQRasa : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQRasa(QWidget *parent = nullptr);
    ~TFormDQRasa() override;

    QString Key;          // management number + "M"
    QString CustomerName;

    QMap<int, TxEdit *> Edits;    // xEditRasa01 .. xEditRasa46
    QMap<int, QLabel *> Labels;   // StaticTextRasa01 .. StaticTextRasa95
    QPushButton *BitBtnSaveOk = nullptr;
    QPushButton *BitBtnSaveCancel = nullptr;
    QPushButton *BitBtnSet = nullptr;

    void ApplyLabels();
    // "저장[F12]": true when saved (the window then closes with OK).
    bool Save();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    // The sheet as stored, into the boxes and loaded_.
    void showStored();

    std::unique_ptr<dq::xbase::Dataset> rasa_;
    QMap<int, QString> loaded_; // the values as read from the table
};

class TFormDQRasaSet : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQRasaSet(QWidget *parent = nullptr);

    QMap<int, TxEdit *> Edits; // xEditF01 .. xEditF95
    QPushButton *BitBtnSave = nullptr;
    QPushButton *BitBtnCancel = nullptr;

    void Save();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
};
