#pragma once
// uPostMain: the postal-code table window TFormPostMain (" 전국우편번호") over POSTCODE.DBF,
// the lot-number addresses. The main window creates it, shows it modally and frees it.
// Rules live in PostMainLogic; the shared frame in AddressTableWindow.

#include "AddressTableWindow.h"
#include "PostMainLogic.h"

class QAction;
class QCheckBox;
class QRadioButton;

class TFormPostMain : public AddressTableWindow {
    Q_OBJECT
public:
    explicit TFormPostMain(QWidget *parent = nullptr);
    ~TFormPostMain() override;

    TxEdit *xEditCODE = nullptr;
    TxEdit *xEditSIDO = nullptr;
    TxEdit *xEditGUGUN = nullptr;
    TxEdit *xEditDONG = nullptr;
    TxEdit *xEditBUNJI = nullptr;
    TxEdit *xEditDDD = nullptr;
    QPushButton *SpeedButtonAll = nullptr; // "자료구성[F7]"
    QRadioButton *RadioSortZip = nullptr;  // "우편번호순"
    QRadioButton *RadioSortEtc = nullptr;  // "주소순"
    QCheckBox *CheckBoxAuto = nullptr;     // "자동입력기능"
    QCheckBox *CheckBoxModi = nullptr;     // "자동수정기능"
    QAction *PopUpExcel = nullptr;

    // The telephone area code of a lot-number address.
    static QString AreaCodeForProvince(const QString &Province, const QString &District);

    void FormShow() override;
    void SpeedButtonADDClick();
    void SpeedButtonAllClick();
    void RadioGroupSORTClick();
    void PopUpExcelClick();

    // The record box as typed.
    dq::PostRecord screenRecord() const;

protected:
    QList<TxEdit *> recordFields() const override;
    void showRecord() override;
    bool saveRecord(dq::AddressMode mode, QString *error) override;
    QPushButton *extraButton() const override { return SpeedButtonAll; }
    bool extraNeedsSupervisor() const override { return true; }
    void done(int result) override;
};
