#pragma once
// TFormCorpMain: " 업체 자료관리", the record window of company customers (TRecordWindow over
// DQC.DBF). Besides what every record window shows it opens the company's employees, serial
// numbers, business data and after-service history.
//
// Rules live in plain classes: CompanyTable (columns, orders), CompanySave (the save, numbers,
// delete), CorpMainSettings, PriMainEntryAids and PersonDuplicates (shared with the personal
// window); side windows are reached through CorpMainServices.

#include "customers/RecordWindow.h"
#include "customers/companies/CompanySave.h"
#include "customers/companies/CorpMainServices.h"
#include "customers/companies/CorpMainSettings.h"

class TFormCorpMain : public TRecordWindow {
    Q_OBJECT
public:
    explicit TFormCorpMain(QWidget *parent = nullptr);
    ~TFormCorpMain() override;

    // ---- State ---------------------------------------------------------------------------
    CorpMainSettings Settings;
    // Hook of "A/S현황" (code, name); the button stays disabled while it is empty.
    std::function<void(const QString &code, const QString &name)> OnAfterService;

    // ---- Controls ---------------------------------------------------------------------------
    QToolButton *SpeedButtonSAW = nullptr;
    QToolButton *SpeedButtonMOD = nullptr;
    QToolButton *SpeedButtonSAP = nullptr;
    QToolButton *SpeedButtonYQD = nullptr;

    // ---- Operations -------------------------------------------------------------------------
    void ApplyScreenSettings() override;
    CompanyEntry screenEntry() const;
    // What the side windows get for the shown company.
    CompanySideRequest sideRequest() const;

private:
    void buildToolBar(QGridLayout *grid) override;
    void buildBody(QVBoxLayout *layout) override;
    void enableKindButtons(bool view, bool writes) override;
    bool goMemo() const override { return Settings.goMemo; }
    bool addPic() const override { return Settings.addPic; }
    QString proposeCode(QString *last, QString *error) override;
    recordwindow::SaveSteps saveSteps(PersonMode mode) override;
    bool removeRow() override;
    bool runSettingsDialog() override;
    void runDuplicateCheck(const QString &column) override;
    void openPicture() override;
    void openSide(const QString &name);
    void openEmployees();
    void openBusinessData();
};
