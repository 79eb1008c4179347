#pragma once
// TRecordWindow: the record window the personal (TFormPriMain) and the company (TFormCorpMain)
// windows share. It shows one row of the customer table with its memo and flags for its picture
// and documents, creates, edits and deletes customers, moves through the table and hands the
// shown customer to side windows. Created once at program start and kept until the program ends.
//
// The mode is kept as the caption of the record panel: "조회" (view), "입력" (insert), "수정"
// (edit). A kind declares its table, captions, keys and texts (RecordDesign), builds its panels
// and tool buttons, and supplies what it alone does (its save, its delete, its side windows).

#include "customers/RecordWindowParts.h"
#include "customers/persons/PersonSave.h"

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

class TRecordWindow : public QWidget {
    Q_OBJECT
public:
    ~TRecordWindow() override;

    // ---- State ---------------------------------------------------------------------------
    QString DataFolder;
    QString CallSerial;           // the call the shown customer was opened or created from
    QPointer<QWidget> CallerForm; // gets the focus back when the window closes
    bool OpenedByGoto = false;    // brought up on a customer by another window
    bool MemoChanged = false;

    PersonMode mode() const;
    dq::xbase::Dataset &table() const { return *table_; }
    dq::xbase::Dataset &eventTable() const { return *events_; }

    // ---- Controls ---------------------------------------------------------------------------
    // The edit of a column ("DQM01" is xEditDQM01); null when none.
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
    QToolButton *SpeedButtonLST = nullptr;
    QToolButton *SpeedButtonCOM = nullptr;
    QToolButton *SpeedButtonREL = nullptr;
    QToolButton *SpeedButtonSMS = nullptr;
    QToolButton *SpeedButtonMAL = nullptr;
    QToolButton *SpeedButtonTEL = nullptr;
    QToolButton *SpeedButtonDOC = nullptr;
    QToolButton *SpeedButtonSET = nullptr;
    QWidget *DBNavigator = nullptr; // "DBNavigatorDQM", "DBNavigatorMaster"
    QToolButton *NavFirst = nullptr;
    QToolButton *NavPrior = nullptr;
    QToolButton *NavNext = nullptr;
    QToolButton *NavLast = nullptr;
    QLabel *StaticTextRec = nullptr;
    QLabel *StaticTextSORT = nullptr;
    QLabel *StaticTextLAST = nullptr;
    QGroupBox *GroupBoxBase = nullptr;
    QGroupBox *GroupBoxAdd1 = nullptr; // home address (person), business site (company)
    QGroupBox *GroupBoxAdd2 = nullptr; // work address (person), head office (company)
    QCheckBox *CheckBoxSMS49 = nullptr;
    QCheckBox *CheckBoxDM21 = nullptr;
    QCheckBox *CheckBoxDM31 = nullptr;
    QCheckBox *CheckBoxDQM80 = nullptr;
    QCheckBox *CheckBoxDQM90 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *BitBtnSaveOk = nullptr;
    QPushButton *BitBtnSaveCancel = nullptr;
    QPushButton *BitBtnExit = nullptr;

protected:
    explicit TRecordWindow(QWidget *parent);

    std::unique_ptr<dq::xbase::Dataset> table_;
    std::unique_ptr<dq::xbase::Dataset> events_;
    PersonFields shownRow_; // the row as last shown: an edit is saved only over it
    recordwindow::Fields fields_;
    recordwindow::SaveButtons buttons_;
    bool loading_ = false; // the screen is being filled: no memo change, no aid
    bool writable_ = true; // the data folder takes writes (not missing, not read-only)
};
