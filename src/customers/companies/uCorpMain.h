#pragma once
// TFormCorpMain: " 업체 자료관리", the record window of company customers. It shows one row of
// DQC.DBF with its memo and flags for its picture and documents; it creates, edits and deletes
// companies, moves through the table and opens the side windows of the company. Created once
// at program start and kept until the program ends.
//
// The mode is kept as the caption of the record panel: "조회" (view), "입력" (insert), "수정"
// (edit). Rules live in plain classes: CompanyTable (columns, orders), CompanySave (the save,
// numbers, delete), CorpMainSettings, PriMainEntryAids and PersonDuplicates (shared with the
// personal window); side windows are reached through CorpMainServices.
//
// Other windows bring it up on a company with GotoCustomer (a public slot, reached by name) and,
// from a call, NewFromCaller. The caller shows the window first.

#include "customers/RecordWindowParts.h"
#include "customers/companies/CompanySave.h"
#include "customers/companies/CorpMainServices.h"
#include "customers/companies/CorpMainSettings.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TxEdit;

namespace dq::xbase {
class Dataset;
}

class TFormCorpMain : public QWidget {
    Q_OBJECT
public:
    explicit TFormCorpMain(QWidget *parent = nullptr);
    ~TFormCorpMain() override;

    // ---- State ---------------------------------------------------------------------------
    QString DataFolder;
    QString CallSerial;           // the call the shown company was opened or created from
    QPointer<QWidget> CallerForm; // gets the focus back when the window closes
    bool OpenedByJump = false;
    bool MemoChanged = false;
    CorpMainSettings Settings;
    // Hook of "A/S현황" (code, name); the button stays disabled while it is empty.
    std::function<void(const QString &code, const QString &name)> OnAfterService;

    PersonMode mode() const;
    dq::xbase::Dataset &table() const { return *dqc_; }

    // ---- Controls ---------------------------------------------------------------------------
    TxEdit *edit(const QString &column) const { return fields_.edit(column); }
    QLabel *caption(const QString &name) const { return fields_.caption(name); }

    QToolButton *SpeedButtonNew = nullptr;
    QToolButton *SpeedButtonRep = nullptr;
    QToolButton *SpeedButtonDel = nullptr;
    QToolButton *SpeedButtonSeek = nullptr;
    QToolButton *SpeedButtonSort = nullptr;
    QToolButton *SpeedButtonAll = nullptr;
    QToolButton *SpeedButtonPRT = nullptr;
    QToolButton *SpeedButtonLST = nullptr;
    QToolButton *SpeedButtonCOM = nullptr;
    QToolButton *SpeedButtonSAW = nullptr;
    QToolButton *SpeedButtonMEM = nullptr;
    QToolButton *SpeedButtonIMG = nullptr;
    QToolButton *SpeedButtonMOD = nullptr;
    QToolButton *SpeedButtonREL = nullptr;
    QToolButton *SpeedButtonDOC = nullptr;
    QToolButton *SpeedButtonTEL = nullptr;
    QToolButton *SpeedButtonSAP = nullptr;
    QToolButton *SpeedButtonSMS = nullptr;
    QToolButton *SpeedButtonMAL = nullptr;
    QToolButton *SpeedButtonYQD = nullptr;
    QToolButton *SpeedButtonSET = nullptr;
    QWidget *DBNavigatorMaster = nullptr;
    QToolButton *NavFirst = nullptr;
    QToolButton *NavPrior = nullptr;
    QToolButton *NavNext = nullptr;
    QToolButton *NavLast = nullptr;
    QLabel *StaticTextRec = nullptr;
    QLabel *StaticTextSORT = nullptr;
    QLabel *StaticTextLAST = nullptr;
    QGroupBox *GroupBoxBase = nullptr;
    QGroupBox *GroupBoxAdd1 = nullptr; // business site
    QGroupBox *GroupBoxAdd2 = nullptr; // head office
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
    void ShowRecordCount();
    void SetViewMode();
    void SetEditMode(PersonMode mode);
    void ClearRecord();
    bool NextCustomerCode();
    // The save button: number check (insert), save, show the row in view mode. True when saved.
    bool SaveCustomer();
    void ApplyScreenSettings();
    CompanyEntry screenEntry() const;
    // What the side windows get for the shown company.
    CompanySideRequest sideRequest() const;

public slots:
    void GotoCustomer(QWidget *caller, const QString &phone, const QString &code, const QString &callSerial);
    void NewFromCaller(const QString &number, const QString &callSerial);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildToolBar(class QGridLayout *grid);
    QWidget *buildRecordPanel();
    QWidget *buildAddressPanel(bool work);
    TxEdit *addEdit(const QString &column, int maxBytes, const QString &format = QString());
    QLabel *addCaption(const QString &name, const QString &text);
    void wireKeys();
    void wireEntryAids();
    recordwindow::ModeWidgets modeWidgets();
    void setEditColours(bool editing);
    void enableToolButtons();
    bool canCancel();
    void newRecord();
    void editRecord();
    void deleteRecord();
    void cancelEntry();
    void move(int how);
    void jumpToMemo();
    void loadFlags(const QString &code);
    void openSide(const QString &name);
    void openEmployees();
    void openBusinessData();
    void openSettings();
    void focusAfter(QWidget *w);

    void onEnterKey(const QString &column, int &key);
    void onEntered(const QString &column);
    void onExited(const QString &column);
    void pickCodeValue(const QString &column, const QString &valueColumn);
    void pickDate();
    void runDuplicateCheck(const QString &column);
    void roadBoxClicked(bool work);
    bool entryAidsActive() const;

    std::unique_ptr<dq::xbase::Dataset> dqc_;
    std::unique_ptr<dq::xbase::Dataset> events_;
    PersonFields shownRow_;
    recordwindow::Fields fields_;
    recordwindow::SaveButtons buttons_;
    bool loading_ = false;
    bool writable_ = true;
};
