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

#include "customers/RecordWindow.h"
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

};
