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

#include "customers/RecordWindowParts.h"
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

class TFormPriMain : public QWidget {
    Q_OBJECT
public:
    explicit TFormPriMain(QWidget *parent = nullptr);
    ~TFormPriMain() override;

    // ---- State ---------------------------------------------------------------------------
    QString DataFolder;
    QString CallSerial;            // the call the shown person was opened or created from
    QPointer<QWidget> CallerForm;  // gets the focus back when the window closes
    bool OpenedByGoto = false;
    bool MemoChanged = false;
    QString SyncMode = QStringLiteral("N");
    PriMainSettings Settings;

    PersonMode mode() const;
    dq::xbase::Dataset &table() const { return *dqm_; }
    dq::xbase::Dataset &eventTable() const { return *events_; }

    // ---- Controls ---------------------------------------------------------------------------
    // The edit of a column ("DQM01" is xEditDQM01, "DQCCM11" is xEditCCM11); null when none.
    TxEdit *edit(const QString &column) const { return fields_.edit(column); }
    // A caption by object name ("StaticTextDQM04"); null when none.
    QLabel *caption(const QString &name) const { return fields_.caption(name); }

    QToolButton *SpeedButtonNew = nullptr;
    QToolButton *SpeedButtonRep = nullptr;
    QToolButton *SpeedButtonDel = nullptr;
    QToolButton *SpeedButtonSeek = nullptr;
    QToolButton *SpeedButtonSort = nullptr;
    QToolButton *SpeedButtonAll = nullptr;
    QToolButton *SpeedButtonPRT = nullptr;
    QToolButton *SpeedButtonMEM = nullptr;
    QToolButton *SpeedButtonIMG = nullptr;
    QToolButton *SpeedButtonFAM = nullptr;
    QToolButton *SpeedButtonDAY = nullptr;
    QToolButton *SpeedButtonLST = nullptr;
    QToolButton *SpeedButtonCOM = nullptr;
    QToolButton *SpeedButtonREL = nullptr;
    QToolButton *SpeedButtonSMS = nullptr;
    QToolButton *SpeedButtonMAL = nullptr;
    QToolButton *SpeedButtonTEL = nullptr;
    QToolButton *SpeedButtonDOC = nullptr;
    QToolButton *SpeedButtonSET = nullptr;
    QWidget *DBNavigatorDQM = nullptr;
    QToolButton *NavFirst = nullptr;
    QToolButton *NavPrior = nullptr;
    QToolButton *NavNext = nullptr;
    QToolButton *NavLast = nullptr;
    QLabel *StaticTextRec = nullptr;
    QLabel *StaticTextSORT = nullptr;
    QLabel *StaticTextLAST = nullptr;
    QGroupBox *GroupBoxBase = nullptr;
    QGroupBox *GroupBoxAdd2 = nullptr; // work address
    QGroupBox *GroupBoxAdd1 = nullptr; // home address
    QGroupBox *GroupBoxTabs = nullptr;
    QTabWidget *PageControl = nullptr;
    QWidget *TabSheetS1 = nullptr;
    QWidget *TabSheetS2 = nullptr;
    QWidget *TabSheetS3 = nullptr;
    QCheckBox *CheckBoxSMS49 = nullptr;
    QCheckBox *CheckBoxDM21 = nullptr;
    QCheckBox *CheckBoxDM31 = nullptr;
    QCheckBox *CheckBoxDQM80 = nullptr;
    QCheckBox *CheckBoxDQM90 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *BitBtnSaveOk = nullptr;
    QPushButton *BitBtnSaveCancel = nullptr;
    QPushButton *BitBtnExit = nullptr;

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

    std::unique_ptr<dq::xbase::Dataset> dqm_;
    std::unique_ptr<dq::xbase::Dataset> events_;
    // The side tables a number check and a save read, kept open while the window is.
    CustomerNumbers::SideTables *sideTables();
    std::unique_ptr<CustomerNumbers::SideTables> sides_;
    QString proposedCode_; // the number NextCustomerCode put into the entry
    PersonFields shownRow_; // the row as last shown: an edit is saved only over it
    recordwindow::Fields fields_;
    recordwindow::SaveButtons buttons_;
    bool loading_ = false; // the screen is being filled: no memo change, no aid
    bool writable_ = true; // the data folder takes writes (not missing, not read-only)
};
