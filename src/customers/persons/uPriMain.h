#pragma once
// TFormPriMain: " 개인자료처리", the record window of personal customers (TRecordWindow over
// DQM.DBF). Besides what every record window shows it has the vehicle and insurance sheet
// (DQCCM.DBF), the other-details and school sheets, the family and anniversary windows, the
// quick search and the sort dialog.
//
// Rules live in plain classes: PersonTable (numbers, search columns), PersonSave (the save),
// PersonDuplicates, PriMainSettings, PriMainEntryAids; windows and routines of other libraries
// are reached through PriMainServices.

#include "customers/RecordWindow.h"
#include "customers/persons/PersonSave.h"
#include "customers/persons/PriMainServices.h"
#include "customers/persons/PriMainSettings.h"

#include <memory>

class QTabWidget;

class TFormPriMain : public TRecordWindow {
    Q_OBJECT
public:
    explicit TFormPriMain(QWidget *parent = nullptr);
    ~TFormPriMain() override;

    // ---- State ---------------------------------------------------------------------------
    QString SyncMode = QStringLiteral("N");
    PriMainSettings Settings;

    // ---- Controls ---------------------------------------------------------------------------
    QToolButton *SpeedButtonFAM = nullptr;
    QToolButton *SpeedButtonDAY = nullptr;
    QGroupBox *GroupBoxTabs = nullptr;
    QTabWidget *PageControl = nullptr;
    QWidget *TabSheetS1 = nullptr;
    QWidget *TabSheetS2 = nullptr;
    QWidget *TabSheetS3 = nullptr;

    // ---- Operations -------------------------------------------------------------------------
    void ApplyScreenSettings() override;
    // What the edits and boxes hold now.
    PersonEntry screenEntry() const;

private:
    void buildToolBar(QGridLayout *grid) override;
    void buildBody(QVBoxLayout *layout) override;
    QWidget *buildRecordPanel();
    QWidget *buildTabs();
    TxEdit *addEdit(const QString &column, int maxBytes, const QString &format = QString());
    void enableKindButtons(bool view, bool writes) override;
    void showSideColumns(const QString &code) override;
    bool goMemo() const override { return Settings.goMemo; }
    bool addPic() const override { return Settings.addPic; }
    QString proposeCode(QString *last, QString *error) override;
    bool readyToSave() override;
    recordwindow::SaveSteps saveSteps(PersonMode mode) override;
    bool removeRow() override;
    bool runSettingsDialog() override;
    void tablesOpened() override;
    void opened() override;
    void closing() override;
    void insertLeft() override;

    void quickSeek();
    void sortDialog();
    PersonSideRequest sideRequest() const;
    void openSide(const QString &name);
    void openMemoWindow();
    void openPicture() override;

    // Entry aids of the person alone: the sex dialog, the duplicate checks.
    bool captionAid(const QString &name) override;
    bool enterAid(const QString &column, const QString &text) override;
    void exitAid(const QString &column) override;
    void pickSex();
    void runDuplicateCheck(const QString &column) override;

    // The side tables a number check and a save read, kept open while the window is.
    CustomerNumbers::SideTables *sideTables();
    std::unique_ptr<CustomerNumbers::SideTables> sides_;
    // The number NextCustomerCode put into the entry, claimed on table_ until the entry ends
    // (no other PC stores it meanwhile; its save needs no look at it again).
    QString proposedCode_;
    bool savesProposed_ = false; // the entry being saved still holds that number
    PersonFields shownInsurance_; // the insurance sheet as last shown (an edit begins from it)
};
