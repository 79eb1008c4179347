#pragma once
// TFormDQGJSet (" 견적서 환경설정"): the quotation layout and the supplier block, written to
// DQGJ.INI [DQGJ] by "저장[F12]".

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;
class TxEdit;

namespace dq::quotation {

class TFormDQGJSet : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQGJSet(QWidget *parent = nullptr);

    QTabWidget *PageControl = nullptr;
    QComboBox *ComboBoxGForm = nullptr;
    TxEdit *xEditFrNo = nullptr, *xEditFrComp = nullptr, *xEditFrName = nullptr, *xEditFrAddr1 = nullptr,
           *xEditFrAddr2 = nullptr, *xEditFrUp = nullptr, *xEditFrJong = nullptr, *xEditFrTel = nullptr,
           *xEditFrFax = nullptr, *xEditFrDam = nullptr;
    QPushButton *BitBtnSave = nullptr, *BitBtnCancel = nullptr;

    // The list's items (index = SGS_GFORM).
    static QStringList formItems();
    void Save();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void done(int result) override;
};

// TFormSGSet (" 세금계산서"): the older invoice book's forms, supplier and options, written
// to SGMAIN.INI [SGS] by "저장[F12]" (which closes with OK).
class TFormSGSet : public QDialog {
    Q_OBJECT
public:
    explicit TFormSGSet(QWidget *parent = nullptr);

    QTabWidget *PageControl = nullptr;
    QComboBox *ComboBoxSForm = nullptr, *ComboBoxGForm = nullptr;
    TxEdit *xEditFrNo = nullptr, *xEditFrComp = nullptr, *xEditFrName = nullptr, *xEditFrAddr1 = nullptr,
           *xEditFrAddr2 = nullptr, *xEditFrUp = nullptr, *xEditFrJong = nullptr, *xEditFrTel1 = nullptr,
           *xEditFrTel2 = nullptr, *xEditSLine = nullptr, *xEditGLine = nullptr;
    QCheckBox *CheckBoxHANName = nullptr, *CheckBoxHANSpec = nullptr, *CheckBoxZeroHide = nullptr,
                    *CheckBoxZeroBuga = nullptr, *CheckBoxDanOK = nullptr, *CheckBoxGDate = nullptr,
                    *CheckBoxSeqOK = nullptr, *CheckBoxSLineOK = nullptr, *CheckBoxGLineOK = nullptr;
    QPushButton *BitBtnSave = nullptr, *BitBtnCancel = nullptr;

    static QStringList taxFormItems();
    static QStringList statementFormItems();
    void Save();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void done(int result) override;
};

} // namespace dq::quotation
