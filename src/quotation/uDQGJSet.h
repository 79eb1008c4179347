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

// The settings windows' frame: tabs over "저장[F12]" and "취소[Esc]"; [F12] saves, the position
// is kept under the window's key.
class BookSettingsDialog : public QDialog {
    Q_OBJECT
public:
    QTabWidget *PageControl = nullptr;
    QPushButton *BitBtnSave = nullptr, *BitBtnCancel = nullptr;

    // Writes the settings; closes with OK, or shows what went wrong.
    virtual void Save() = 0;

protected:
    BookSettingsDialog(const QString &objectName, const QString &title, const QString &key, QWidget *parent);
    // Shows the first tab where the window was last.
    void place();
    void keyPressEvent(QKeyEvent *e) override;
    void done(int result) override;

private:
    const QString key_;
};

class TFormDQGJSet : public BookSettingsDialog {
    Q_OBJECT
public:
    explicit TFormDQGJSet(QWidget *parent = nullptr);

    QComboBox *ComboBoxGForm = nullptr;
    TxEdit *xEditFrNo = nullptr, *xEditFrComp = nullptr, *xEditFrName = nullptr, *xEditFrAddr1 = nullptr,
           *xEditFrAddr2 = nullptr, *xEditFrUp = nullptr, *xEditFrJong = nullptr, *xEditFrTel = nullptr,
           *xEditFrFax = nullptr, *xEditFrDam = nullptr;

    // The list's items (index = SGS_GFORM).
    static QStringList formItems();
    void Save() override;
};

// TFormSGSet (" 세금계산서"): the older invoice book's forms, supplier and options, written
// to SGMAIN.INI [SGS] by "저장[F12]" (which closes with OK).
class TFormSGSet : public BookSettingsDialog {
    Q_OBJECT
public:
    explicit TFormSGSet(QWidget *parent = nullptr);

    QComboBox *ComboBoxSForm = nullptr, *ComboBoxGForm = nullptr;
    TxEdit *xEditFrNo = nullptr, *xEditFrComp = nullptr, *xEditFrName = nullptr, *xEditFrAddr1 = nullptr,
           *xEditFrAddr2 = nullptr, *xEditFrUp = nullptr, *xEditFrJong = nullptr, *xEditFrTel1 = nullptr,
           *xEditFrTel2 = nullptr, *xEditSLine = nullptr, *xEditGLine = nullptr;
    QCheckBox *CheckBoxHANName = nullptr, *CheckBoxHANSpec = nullptr, *CheckBoxZeroHide = nullptr,
                    *CheckBoxZeroBuga = nullptr, *CheckBoxDanOK = nullptr, *CheckBoxGDate = nullptr,
                    *CheckBoxSeqOK = nullptr, *CheckBoxSLineOK = nullptr, *CheckBoxGLineOK = nullptr;

    static QStringList taxFormItems();
    static QStringList statementFormItems();
    void Save() override;
};

} // namespace dq::quotation
