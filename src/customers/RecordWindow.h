#pragma once
// TRecordWindow: the record window the personal (TFormPriMain) and the company (TFormCorpMain)
// windows share. It shows one row of the customer table with its memo and flags for its picture
// and documents, creates, edits and deletes customers, moves through the table and hands the
// shown customer to side windows. Created once at program start and kept until the program ends.
//
// The mode is kept as the caption of the record panel: "조회" (view), "입력" (insert), "수정"
// (edit). A kind declares its table, captions, keys and texts (RecordDesign), builds its tool
// bar and panels, and supplies what it alone does (its save, its delete, its side windows).
//
// Other windows bring it up on a customer with GotoCustomer (a public slot, reached by name
// through QMetaObject::invokeMethod) and, from a call, NewFromCaller. The caller shows the
// window first.

#include "customers/persons/PersonSave.h"
#include "RowPlaces.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TxEdit;

namespace dq::xbase {
class Dataset;
}

namespace recordwindow {

// The edits by column and the captions by object name, in the order they were made.
class Fields {
public:
    // An edit named objectName for column; a format makes it a masked edit.
    TxEdit *addEdit(const QString &objectName, const QString &column, int maxBytes, const QString &format = QString());
    QLabel *addCaption(const QString &name, const QString &text);
    TxEdit *edit(const QString &column) const { return edits_.value(column); }
    QLabel *caption(const QString &name) const { return captions_.value(name); }
    const QHash<QString, TxEdit *> &edits() const { return edits_; }
    // Every edit but the number white (editing) or grey (viewing).
    void setColours(bool editing) const;
    // Every edit but the number emptied.
    void clear() const;
    // Cuts the edits off the window while its children go away.
    void disconnectFrom(QObject *window) const;

private:
    QHash<QString, TxEdit *> edits_;
    QHash<QString, QLabel *> captions_;
    QList<TxEdit *> order_;
};

// The steps of a save with its number questions.
struct SaveSteps {
    // True when the number must be checked before the save (a new customer under a number
    // the user typed); the number edit is padded before.
    std::function<bool()> needsCheck;
    std::function<PersonSave::CodeCheck(QString *error)> check;
    std::function<PersonSave::Result(QString *message)> save; // under the wait cursor
    std::function<bool()> nextCode; // proposes the next free number; false when none
};

} // namespace recordwindow

// What one kind of customer declares: its table, names, keys and texts.
struct RecordDesign {
    QString objectName;    // "FormPriMain"
    QString title;         // the window title
    QString navigatorName; // "DBNavigatorDQM"
    QString orderSection;  // the section whose SORT keeps the table's order
    QString placeSection;  // the section of the window's place
    int placeTop = 0;      // the window's top until a place is kept
    bool (*openTable)(const QString &folder, dq::xbase::Dataset &table, bool fullCommit, bool rebuild) = nullptr;
    QString (*memoPath)(const QString &folder, const QString &code) = nullptr;
    QString (*orderName)(int order) = nullptr;
    int codeOrder = 0;           // the order of the management number DQM05
    QString picturePrefix;       // IMAGE\<prefix><code>.OLE
    QString documentKind;        // the kind DQDOC.DBF files the customer's documents under
    QString mailingKey;          // the xReadFound key of a new customer's "D.M 발송" choice
    QStringList asStoredColumns; // shown as stored; every other column is shown trimmed
    QString sideColumns;         // prefix of the columns of a side table the kind shows itself
    bool deletedIsNoRow = false; // a deleted row is shown and edited as no row at all
    bool newClearsRoadBoxes = true; // else a new entry keeps the road-name boxes of the row shown
    QString editFocus;              // the edit "자료수정" puts the caret in
    QString deleteQuestion;
    QString upperColumn;        // kept in capitals
    QStringList lowerColumns;   // kept in small letters
    struct Picker {
        QString caption; // the caption the user clicks ("StaticTextDQM04")
        QString column;  // the edit it fills
        QString values;  // the code-value column it offers
        int keep = -1;   // the characters of the chosen value taken; -1: all
    };
    QList<Picker> pickers;       // code-value pickers, by caption click or Enter in a blank edit
    QStringList aidCaptions;     // further captions the user clicks for the kind's own aid (captionAid)
    bool caretAtStart = false;   // after line 1's finder, the caret at the start of line 2
    bool trimmedBracket = false; // line 2's bracket is selected on entry after trimming
    bool workBlockRule = false;  // the work block keeps a blank line 1 (roadBoxClicked)
    QStringList callerColumns;   // where a caller's number is looked for, in this order
    QString landlineColumn;      // a new customer's landline from a call
    QString callerFocus;         // the caret after a call's new customer; empty: on the number
    std::function<bool(QWidget *, dq::xbase::Dataset &, const QString &, int &)> (*duplicateList)() = nullptr;
};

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

    // ---- Operations -------------------------------------------------------------------------
    void ShowCustomer();
    void ShowRecordCount();
    void EnterViewMode();
    void EnterEditMode(PersonMode mode);
    void ClearFields();
    // Proposes the next management number in xEditDQM05. False (told) when none can be proposed.
    bool NextCustomerCode();
    // The save button: number check (insert), save, show the row in view mode. True when saved.
    bool SaveCustomer();
    // Reads the kind's settings and applies them to the captions, masks and input modes.
    virtual void ApplyScreenSettings() = 0;

public slots:
    void GotoCustomer(QWidget *caller, const QString &phone, const QString &code, const QString &callSerial);
    void NewFromCaller(const QString &phone, const QString &callSerial);

protected:
    TRecordWindow(const RecordDesign &design, QWidget *parent);
    // Builds the window; the kind's constructor calls it last (the hooks below need the kind).
    void build();

    // ---- What the kind supplies ------------------------------------------------------------
    virtual void buildToolBar(QGridLayout *grid) = 0;
    // The panels under the code row, Memo1 and the save buttons (saveRow_) among them;
    // the record panel and the address panels are GroupBoxBase, GroupBoxAdd1 and GroupBoxAdd2.
    virtual void buildBody(QVBoxLayout *layout) = 0;
    // The kind's tool buttons in view mode (view: the table is open; writes: and takes writes).
    virtual void enableKindButtons(bool view, bool writes) = 0;
    virtual void showSideColumns(const QString &) {}
    virtual bool goMemo() const = 0; // the memo jump goes to the first line
    virtual bool addPic() const = 0; // a shown row opens its picture
    virtual void openPicture() = 0;
    // The next free number and the last one given; empty (the reason in *error) when none.
    virtual QString proposeCode(QString *last, QString *error) = 0;
    // The entry may be saved (told and focused when not).
    virtual bool readyToSave() { return true; }
    // The number check and the save of mode; the number edit is padded before needsCheck.
    virtual recordwindow::SaveSteps saveSteps(PersonMode mode) = 0;
    // Deletes the shown row (the question answered); false to stay on it, told.
    virtual bool removeRow() = 0;
    virtual bool runSettingsDialog() = 0; // true when the settings were changed
    virtual void runDuplicateCheck(const QString &column) = 0;
    // The kind's own entry aids: a clicked caption, Enter in an edit, leaving an edit; true
    // when the aid was the kind's.
    virtual bool captionAid(const QString &) { return false; }
    virtual bool enterAid(const QString &, const QString &) { return false; }
    virtual void exitAid(const QString &) {}
    virtual void tablesOpened() {} // the tables are open, nothing shown yet
    virtual void opened() {}  // after the tables opened and the row is shown
    virtual void closing() {} // after the tables closed
    virtual void insertLeft() {} // the entry of a new row ended: saved, cancelled or stored as an edit

    // ---- For the kinds -------------------------------------------------------------------------
    // One tool button of the bar: where the window keeps it, its object name and its text.
    struct Tool {
        QToolButton **button;
        const char *name;
        const char *text;
    };
    // Text-only tool buttons that take no focus, in rows of perRow.
    void addTools(QGridLayout *grid, std::initializer_list<Tool> tools, int perRow, int minWidth);
    // An edit for column (xEdit<column>, maxBytes, an optional mask) in grid column col over
    // span columns, with its caption StaticText<column> left of it unless caption is empty.
    struct Field {
        const char *column;
        const char *caption;
        int maxBytes;
        const char *mask;
        int row;
        int col;
        int span = 1;
    };
    void addFields(QGridLayout *grid, std::initializer_list<Field> fields);
    // A panel named name: a group box with a grid of the window's spacing.
    QGridLayout *panel(QGroupBox *&box, const char *name, const QString &title = QString());
    // GroupBoxBase: the fields with "문자발송" under them.
    QGroupBox *recordPanel(std::initializer_list<Field> fields);
    // An address panel: the postal code with its "D.M 발송" and "도로명" boxes and the two
    // address lines of the work block (DQM21..DQM23, CheckBoxDM21, CheckBoxDQM80) or the home
    // block (DQM31..DQM33, CheckBoxDM31, CheckBoxDQM90), then the fields from row 3.
    QGroupBox *addressPanel(QGroupBox *&box, const char *name, const QString &title, bool work,
                            std::initializer_list<Field> fields);
    // The captions, the postal-code mask and the duplicate-check colours both settings classes give.
    template <class Settings> void applyCommonSettings(const Settings &s)
    {
        for (const auto &c : Settings::captions())
            setCaptionText(c.control, s.caption(c.key));
        setZipMask(s.zipMask());
        for (const QString &key : Settings::duplicateKeys())
            markDuplicateCheck(QStringLiteral("StaticTextDQM") + key, s.duplicateCheck(key));
    }
    // What the edits hold, in capitals or small letters as the design keeps them: the kind's
    // side columns (side) or every other.
    PersonFields enteredFields(bool side = false) const;
    // The duplicate list over the customer table's search column for the text; a chosen row is
    // shown when the user gives up the new entry.
    void containsCheck(const QString &text);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The memo box read again from the file, unless the user changed it: a line received
    // meanwhile shows, and an edit begins on the file as it is.
    void refreshMemo();

    const RecordDesign design_;
    dq::RowPlaces places_; // the counter's rows, counted again when the user comes back
    std::unique_ptr<dq::xbase::Dataset> table_;
    std::unique_ptr<dq::xbase::Dataset> events_;
    PersonFields shownRow_; // the row as last shown: an edit is saved only over it
    QString shownMemo_;     // the memo file's text as last read into the memo box
    recordwindow::Fields fields_;
    QHBoxLayout *saveRow_ = nullptr; // "저장[F12]", "취소[Esc]", "완료[Esc]" right-aligned
    QList<QWidget *> editPanels_; // enabled only while editing: the record and address panels, the kind's sheets
    bool loading_ = false; // the screen is being filled: no memo change, no aid
    bool writable_ = true; // the data folder takes writes (not missing, not read-only)

private:
    void setCaptionText(const QString &name, const QString &text);
    void setZipMask(const QString &mask);
    void markDuplicateCheck(const QString &name, bool on);
    void setMode(PersonMode mode);
    void showFlags(const QString &code);
    void enableToolButtons();
    void setEditColours(bool editing);
    bool canCancel();
    void cancelEntry();
    void openSettings();
    void newRecord();
    void editRecord();
    void deleteRecord();
    void move(int how);
    void jumpToMemo();
    bool entryAidsActive() const;
    void focusAfter(QWidget *w);
    void wireEntryAids();
    void wireKeys();
    void pickCodeValue(const RecordDesign::Picker &picker);
    void pickDate();
    void onEnterKey(const QString &column, int &key);
    void onEntered(const QString &column);
    void onExited(const QString &column);
    void roadBoxClicked(bool work);
    // The postal-code finder over the work (DQM21..) or home (DQM31..) block; its area code
    // goes before the block's telephones.
    void runZipFinder(bool work, bool fromZipCode);
    // Enter in a postal code or an address line 1 (true when column is one: nothing else
    // handles the key then).
    bool addressEnter(const QString &column, const QString &text, int &key);
};
