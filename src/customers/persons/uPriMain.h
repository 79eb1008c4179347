#pragma once
// TFormPriMain: " 개인자료처리", the record window of personal customers. It shows one row of
// DQM.DBF with its vehicle and insurance sheet, its memo and flags for its picture and
// documents; it creates, edits and deletes persons, moves through the table and opens the side
// windows of the person. Created once at program start and kept until the program ends.
//
// The mode is kept as the caption of the record panel: "조회" (view), "입력" (insert),
// "수정" (edit). Rules live in plain classes: PersonTable (numbers, search columns),
// PersonSave (the save), PersonDuplicates, PriMainSettings, PriMainEntryAids; windows and
// routines of other libraries are reached through PriMainServices.
//
// Other windows bring it up on a person with GotoCustomer (a public slot, reached by name
// through QMetaObject::invokeMethod) and, in the caller-ID program, NewFromCaller. The caller
// shows the window first.

#include "customers/RecordWindow.h"
#include "customers/persons/PersonSave.h"
#include "customers/persons/PriMainServices.h"
#include "customers/persons/PriMainSettings.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TxEdit;

namespace dq::xbase {
class Dataset;
}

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
    void ShowCustomer();
    void EnterViewMode();
    void EnterEditMode(PersonMode mode);
    void ClearFields();
    void ShowRecordCounter();
    // Proposes the next management number in xEditDQM05. False when none can be proposed.
    bool NextCustomerCode();
    // The save button: number check (insert), save, show the row in view mode. True when saved.
    bool SaveCustomer();
    void ApplyScreenSettings();
    // What the edits and boxes hold now.
    PersonEntry screenEntry() const;

public slots:
    void GotoCustomer(QWidget *caller, const QString &phone, const QString &code, const QString &callSerial);
    void NewFromCaller(const QString &phone, const QString &callSerial);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar(class QGridLayout *grid);
    QWidget *buildRecordPanel();
    QWidget *buildWorkPanel();
    QWidget *buildHomePanel();
    QWidget *buildTabs();
    TxEdit *addEdit(const QString &column, int maxBytes, const QString &format = QString());
    QLabel *addCaption(const QString &name, const QString &text);
    void wireEntryAids();
    void wireKeys();

    recordwindow::ModeWidgets modeWidgets();
    void setEditColours(bool editing);
    void enableToolButtons();
    bool canCancel();
    void newRecord();
    void editRecord();
    void deleteRecord();
    void quickSeek();
    void sortDialog();
    void openSide(const QString &name);
    void openOtherDetails();
    void openMemoWindow();
    void openPicture();
    void openSettings();
    void move(int how);
    void jumpToMemo();
    void cancelEntry();
    void loadInsurance(const QString &code);
    void loadFlags(const QString &code);
    PersonSideRequest sideRequest() const;
    void focusAfter(QWidget *w);

    // Entry aids.
    void onEnterKey(const QString &column, int &key);
    void onEntered(const QString &column);
    void onExited(const QString &column);
    void pickCodeValue(const QString &column);
    void pickDate();
    void pickSex();
    void runDuplicateCheck(const QString &column);
    void roadBoxClicked(bool work);
    bool entryAidsActive() const;

    // The side tables a number check and a save read, kept open while the window is.
    CustomerNumbers::SideTables *sideTables();
    std::unique_ptr<CustomerNumbers::SideTables> sides_;
    QString proposedCode_; // the number NextCustomerCode put into the entry
};
