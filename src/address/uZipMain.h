#pragma once
// uZipMain: the road-name table window TFormZipMain (" 전국도로명주소") over ZIPCODE.DBF,
// with the road-name and matching imports in its grid's pop-up menu. The main window
// creates it, shows it modally and frees it (only when ZIPCODE.DBF is installed). Rules
// live in ZipMainLogic and ZipImport; the shared frame in AddressTableWindow.

#include "AddressTableWindow.h"
#include "ZipMainLogic.h"

#include <functional>

class QAction;
class QLabel;

class TFormZipMain : public AddressTableWindow {
    Q_OBJECT
public:
    explicit TFormZipMain(QWidget *parent = nullptr);
    ~TFormZipMain() override;

    TxEdit *xEditZipCode = nullptr;
    TxEdit *xEditSido = nullptr;
    TxEdit *xEditGugun = nullptr;
    TxEdit *xEditDong = nullptr;
    TxEdit *xEditDCode = nullptr;
    TxEdit *xEditDName = nullptr;
    TxEdit *xEditDR = nullptr;
    TxEdit *xEditBName = nullptr;
    TxEdit *xEditDDD = nullptr;
    QPushButton *SpeedButtonSrt = nullptr; // "정렬[F6]"
    QLabel *StaticTextHead = nullptr;      // import progress
    QAction *PopUpGetText = nullptr;       // road-name import
    QAction *PopUpGetData = nullptr;       // matching import

    // Seam: the source folder of an import (default: a folder dialog starting at the stored
    // folder); empty cancels.
    std::function<QString(const QString &proposed)> AskSourceFolder;

    static QString AreaCodeForRegion(const QString &Province, const QString &District);
    // One file of each import into the open table (the whole imports call them per file).
    bool LoadRoadFile(const QString &FileName);
    static bool LoadMatchFile(const QString &FileName, dq::xbase::Dataset &Table);

    void FormShow() override;
    void SpeedButtonADDClick();
    void SpeedButtonSrtClick();
    void PopUpResetClick();
    // The two imports; false when they did not run to the end (a message says why).
    bool PopUpGetTextClick();
    bool PopUpGetDataClick();

    dq::ZipRecord screenRecord() const;

protected:
    QList<TxEdit *> recordFields() const override;
    void showRecord() override;
    bool saveRecord(dq::AddressMode mode, QString *error) override;
    QPushButton *extraButton() const override { return SpeedButtonSrt; }
    bool extraNeedsSupervisor() const override { return false; }

private:
    QString sourceFolder();
    void paintSortColumns();
    struct Busy;
    bool importing_ = false;
};
