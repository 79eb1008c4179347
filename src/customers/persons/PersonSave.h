#pragma once
// The write path of the personal record window, without widgets: the management-number check
// and the save of one person with everything that mirrors the person elsewhere.
//
// A save writes, in this order, each table committed on its own:
//   1. the row of DQM.DBF (the window's open table) with its search columns and road-name pairs
//   2. the audit row (DQEVENT.DBF, the window's open table): "DQM", the mode caption, the number
//   3. the vehicle and insurance row of DQCCM.DBF (created when missing); an edit whose
//      insurance sheet is as the window showed it (PersonSaveContext::shownInsurance) leaves it
//   4. the mailing-data copies in the anniversary table DQMS.DBF
//   5. the memo file <data folder>/MEMO/DQM-<number>.TXT
//   6. the customer link in the call log DQCIDT.DBF, when the person came from a call, and a
//      corrected name carried into the calls linked to the person (renameCalls)
//   7. the PC's last mailing choice (DQFOUND.INI [SET] DQM39)
//   8. the app-server queue DQSYNC.DBF, unless the sync mode is "N"
// Steps 1 to 5 are one unit (PersonSaveUnit.h), written under the person's record lock: a PC
// killed among them leaves all of them or, when the person's row was not stored, none; the
// next save on any PC, or the next opening of the record window, finishes the rest. A failure
// the save meets itself stops it where it happens, its reason comes back for the window to
// show, and the steps before it stay written.
//
// Crash points (DQ_CRASH_AT, see CrashPoint.h) inside the unit:
//   person-plan-written       the unit's plan is in its log, nothing of the unit is stored
//   person-row-written        the person's row is stored, nothing else of the unit
//   person-audit-written      and the audit row
//   person-insurance-written  and the vehicle and insurance row
//   person-copies-written     and the anniversary copies, not the memo file
//
// Two PCs and new numbers. A new person is stored only under a number that is free by
// CustomerNumbers (no row holds it, deleted or not, and no side row or file is keyed by it): the test
// and the append of the row happen under the append lock of DQM.DBF, so two PCs saving new
// persons at the same time never store one number twice. When the number was the one proposed
// and is still untouched, the loser takes the next free number under that same lock and saves
// on (one more number, not one more save); a number the user typed gets CodeTaken with nothing
// written, and the window offers the next free number.
//
// Two PCs and one person. An edit is saved only over the row it began from: the window hands
// in the row as it showed it when the edit began (PersonSaveContext::shownRow), and under the
// record lock of the save the stored row is compared with it. When another PC saved the
// person in between, nothing is written, the user is told, and the window shows the stored
// row (ChangedElsewhere) instead of overwriting the other PC's save.

#include "customers/CustomerNumbers.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/uLibDQPrt.h"

#include <QString>

#include <functional>
#include <optional>

namespace dq::xbase {
class Dataset;
}

// The record window's mode, kept as the caption of its record panel.
enum class PersonMode { View, Insert, Edit };
QString personModeCaption(PersonMode mode); // "조회", "입력", "수정"

// What the record window's edits and check boxes hold.
struct PersonEntry {
    PersonFields person;    // DQM columns by name (DQM01 .. DQM75), text as entered
    PersonFields insurance; // DQCCM11 .. DQCCM28, text as entered
    bool dmWork = false;    // "D.M 발송" of the work address
    bool dmHome = false;    // "D.M 발송" of the home address
    bool sms = true;        // "문자발송"
    bool roadWork = false;  // "도로명" of the work address
    bool roadHome = false;  // "도로명" of the home address
    QString memo;

    QString code() const { return person.value(QStringLiteral("DQM05")); }
};

struct PersonSaveContext {
    QString dataFolder;
    PersonMode mode = PersonMode::Insert;
    QString callSerial;       // the call the person was opened or created from; empty: none
    bool memoChanged = false; // the memo box was changed since the row was shown
    QString syncMode = QStringLiteral("N"); // DQMORVIL.INI [SET] ST
    // Edit mode: the row as the window showed it when the edit began (PersonSave::snapshot);
    // empty: not compared.
    PersonFields shownRow;
    // Edit mode: the memo file's text as the window showed it when the edit began. When set, an
    // unchanged memo is stored as the file holds it at the save, and lines added on top of the
    // file since the edit began are kept above a changed memo; over any other change the file
    // as it holds now gets the lines typed, and the save says so in its message (Saved,
    // kMemoChangedElsewhereText). Not set: the entry's memo as it is.
    std::optional<QString> shownMemo;
    // Edit mode: the insurance sheet (DQCCM11 .. DQCCM28) as the window showed it when the edit
    // began, text as the edits gave it. When the entry's insurance is the same, the user
    // changed nothing there and the save leaves the vehicle and insurance row of DQCCM.DBF
    // alone (not even looked up), whatever another PC wrote there meanwhile. When it differs,
    // the row is compared with it under the person's record lock: another PC's save of the
    // sheet since then refuses the save (ChangedElsewhere, kInsuranceChangedElsewhereText).
    // Not set: the row is looked up and set to the entry's insurance as ever.
    std::optional<PersonFields> shownInsurance;
    // The side tables of dataFolder kept open by the window between saves; null: each save
    // opens and closes what it needs.
    CustomerNumbers::SideTables *sides = nullptr;
    // Insert: the number proposeCode gave the window for this entry. When the entry still
    // holds it and another PC stored it meanwhile, the save stores the person under the next
    // free number (found and claimed by the save, so it is final) and dqm stands on the row
    // with it; a number the user typed is never changed (CodeTaken). A proposal dqm still
    // claims (proposeCode with a claim) is stored as it is, without a look at it in the table
    // again (its side rows are looked at as for any number).
    QString proposedCode;
    // When not null: how many numbers the save passed over (0 or 1).
    int *numberRetries = nullptr;
};

// One address block with its other form (work: DQM80, DQM21..DQM23, DQM81..DQM83).
struct AddressPair {
    QString flag; // "Y" road-name form in the main columns, "N" (or blank) as typed
    QString zip, line1, line2;
    QString otherZip, otherLine1, otherLine2;
};

// The customer link written into the call log row of a call (found by its serial).
struct PersonCallLink {
    QString serial;  // CIDSNUM
    QString code;    // CIDSERI
    QString name;    // CIDNAME
    QString address; // CIDADDR
};
// Writes the link; false with the reason in *error. A serial without a live row is no error.
using CallLogLinker = std::function<bool(const QString &dataFolder, const PersonCallLink &link, QString *error)>;

class PersonSave {
public:
    static inline const QString kAuditKind = QStringLiteral("DQM");
    static inline const QString kCodeTakenQuestion =
        QStringLiteral("관리번호는\r중복되어서는 안됩니다.!\r\r새로운 관리번호를 자동으로 부여한 후\r저장하겠습니까 ?");
    static inline const QString kRowGoneText =
        QStringLiteral("저장할 자료를 찾을 수 없습니다.\r\r다른 컴퓨터에서 삭제되었거나 관리번호가 변경되었습니다.");
    static inline const QString kBlankCodeText = QStringLiteral("관리번호가 공백이므로 저장할 수 없습니다.");
    static inline const QString kBlankNameText =
        QStringLiteral("고객성명이 공백이므로 저장할 수 없습니다.\r\r고객성명을 입력한 후 저장하십시오.");
    // Whether the entry names the person (a blank name is never stored).
    static bool hasName(const PersonEntry &entry);

    // A name corrected after calls were linked to the customer: every live call of the call
    // log DQCIDT.DBF in dataFolder whose CIDSERI is code, CIDMODE kind ("P", "C") and CIDNAME,
    // trimmed, the name it was linked under gets the new name, each under its record lock,
    // committed. Calls that show something else (the lookup's "name/info" of a known caller)
    // stay. No call log in the folder is no failure. False with the reason in *error (Korean).
    static bool renameCalls(const QString &dataFolder, const QString &kind, const QString &code,
                            const QString &previousName, const QString &name, QString *error);
    static inline const QString kChangedElsewhereText =
        QStringLiteral("다른 컴퓨터에서 이 고객의 자료를 먼저 수정하여 저장하였습니다.\r\r"
                       "지금 고친 내용은 저장하지 않고, 저장되어 있는 자료를 다시 보여드립니다.\r"
                       "필요하면 [자료수정]으로 다시 고쳐 주십시오.");

    // An edit whose insurance sheet the user changed, while another PC saved the sheet since
    // the edit began (PersonSaveContext::shownInsurance): nothing is written.
    static inline const QString kInsuranceChangedElsewhereText =
        QStringLiteral("다른 컴퓨터에서 이 고객의 보험정보를 먼저 수정하여 저장하였습니다.\r\r"
                       "지금 고친 내용은 저장하지 않고, 저장되어 있는 자료를 다시 보여드립니다.\r"
                       "필요하면 [자료수정]으로 다시 고쳐 주십시오.");

    // Every column of dqm's current row as stored, but the selection mark DQM99 (ledgers of
    // other PCs write it while they select rows; it is no change of the person).
    static PersonFields snapshot(dq::xbase::Dataset &dqm);
    // The columns of shown whose stored value differs now.
    static QStringList changedColumns(const PersonFields &shown, const PersonFields &stored);

    // "3" both boxes, "1" work only, "2" home only, "0" none.
    static QString mailingChoice(bool work, bool home);

    // The block as stored after a save: the edits go into the main columns; the form they
    // replace moves into the other-form columns when the road-name box changes the flag.
    static AddressPair roadPair(const AddressPair &stored, bool boxChecked, const QString &zip, const QString &line1,
                                const QString &line2);
    // The block of a row by its columns (work: DQM80, DQM21..23, DQM81..83; home or head
    // office: DQM90, DQM31..33, DQM91..93), and the same columns set from a block.
    static AddressPair addressPair(const PersonFields &row, bool work);
    static void putAddressPair(PersonFields &row, const AddressPair &pair, bool work);

    // The DQM.DBF columns the save writes, from the entry and the row as stored before the save
    // (empty for a new row). DQM05 is not among them (an existing number never changes here);
    // DQM00, DQM14, DQM51..DQM57, DQM98, DQM99 keep their values.
    static PersonFields rowValues(const PersonEntry &entry, const PersonFields &stored);

    // The copy of the mailing data the anniversary rows receive.
    static aDMRecord mailingCopy(const PersonEntry &entry);

    // The memo to store when the file, shown as shown, holds now: edited when the file is
    // unchanged; the lines added on top of it meanwhile (one may have replaced a blank first
    // line) above edited. Changed otherwise (another editor's line at the end, another edit):
    // the file as it holds now with the lines the user typed, and *changedOtherwise is set
    // (kMemoChangedElsewhereText tells the user). Nothing another PC stored is lost, and the
    // rest of the record is still saved.
    static QString memoWithLinesAddedMeanwhile(const QString &shown, const QString &now, const QString &edited,
                                               bool *changedOtherwise = nullptr);
    static inline const QString kMemoChangedElsewhereText =
        QStringLiteral("다른 컴퓨터에서 이 고객의 메모를 먼저 고쳐서 저장하였습니다.\r\r"
                       "지금 쓴 내용은 저장되어 있는 메모에 덧붙여 저장하였습니다.\r"
                       "메모를 확인하여 주십시오.");

    // The call-log address: trimmed home line 1, a blank, trimmed home line 2.
    static QString callLogAddress(const PersonEntry &entry);

    // The number the next new person gets: the number of the last row in tag DQM05 order,
    // deleted rows included (nine blanks and "0" for an empty table, in *last), increased by one. The table keeps its
    // order and row. Empty when the engine failed (reason in dqm.lastError()) or the number
    // cannot grow (*grows false).
    // sides: as in PersonSaveContext. claim: each number is claimed (Dataset::claimValue)
    // before it is looked at, numbers another PC claims are passed over, and the number given
    // stays claimed: no other PC stores it until the caller lets the claim go (a save of it
    // does, and needs no look at it again). held: true when the caller holds the index reads once
    // (Dataset::holdIndexReads) for this look to use; set false when the look let that hold
    // go (before it looks at side rows, which lie in other tables).
    static QString proposeCode(dq::xbase::Dataset &dqm, QString *last = nullptr, bool *grows = nullptr,
                               CustomerNumbers::SideTables *sides = nullptr, bool claim = false, bool *held = nullptr);

    enum class CodeCheck { Free, Taken, Failed };
    // Whether a row of dqm (open) holds code (compared over its full 10 bytes). The table keeps
    // its order and row. Failed: the engine's message is in *message. A number dqm claims (a
    // proposal) is not looked up in the table again: it was looked at there once claimed, and
    // no other PC stores it while the claim lasts.
    static CodeCheck checkCode(dq::xbase::Dataset &dqm, const QString &code, CustomerNumbers::SideTables *sides = nullptr,
                               QString *message = nullptr);

    enum class Result {
        Saved,          // every step written; dqm stands on the saved row
        CodeTaken,      // insert: another row holds the number; nothing was written
        Failed,         // nothing of the person's row was written (the reason in *message)
        FailedAfterRow, // the DQM.DBF row was written, a later step failed (the reason in
                        // *message); dqm stands on the saved row, which a new save rewrites in
                        // edit mode
        ChangedElsewhere, // edit: the stored row is not the one the edit began from, or the
                          // insurance sheet the user changed is not (kChangedElsewhereText or
                          // kInsuranceChangedElsewhereText in *message); nothing was written;
                          // dqm stands on the row as stored
    };
    // Saves entry. dqm and events are the window's open DQM.DBF and DQEVENT.DBF; in edit mode
    // dqm stands on the person's row. The context's mode is Insert or Edit. What the user is
    // to be told comes back in *message (empty after Saved and CodeTaken).
    static Result save(dq::xbase::Dataset &dqm, dq::xbase::Dataset &events, const PersonEntry &entry,
                       const PersonSaveContext &context, QString *message = nullptr);

    // ---- Steps the company save shares --------------------------------------------------------
    // The engine's text for a failed call on table (the opener's message when it has one).
    static QString engineText(const dq::xbase::Dataset &table);
    // The first value code page 949 cannot hold, as the message to show; empty when all can.
    static QString unstorableText(std::initializer_list<const PersonFields *> fields, const QString &memo);
    // Edit mode: locks table's current row and checks that it still holds code and, unless
    // shownRow is empty, is the row as shown. Saved: the row stays locked; Failed or
    // ChangedElsewhere: the lock is released and *message says why.
    static Result lockShownRow(dq::xbase::Dataset &table, const QString &code, const PersonFields &shownRow,
                               QString *message);
    // Writes the audit row (auditKind, the mode caption, code) and values into the row (in
    // insert mode a new row under code, the caller holding the append lock; in edit mode the
    // locked row), releases the lock and commits. Saved, or Failed with *message and nothing
    // of the row left behind.
    static Result writeRow(dq::xbase::Dataset &table, dq::xbase::Dataset &events, const QString &auditKind,
                           PersonMode mode, const QString &code, const PersonFields &values, QString *message);
    // The memo file after a saved row: a text is written; an emptied memo (changed) over an
    // existing file is stored empty, so the old text does not come back. path as memoPath
    // gives it (every existing component in its stored case). False with *error.
    static bool writeMemo(const QString &text, bool changed, const QString &path, QString *error);
    // The rest of a person's unit after its row and audit row: the vehicle and insurance row,
    // the anniversary copies and the memo file, each set to what entry holds (so writing them
    // again finishes a cut save). sides as in PersonSaveContext. freshNumber: the save of a new
    // person whose number was found free of side rows and files (CustomerNumbers) as it was
    // taken: the vehicle row is added without a look for one, and the memo file gets its name
    // without a look (anniversaries may be entered before their person: their copies are
    // refreshed all the same). False with *error.
    static bool writeSides(const QString &folder, const QString &code, const PersonEntry &entry, bool memoChanged,
                           CustomerNumbers::SideTables *sides, bool freshNumber, QString *error);
    // writeSides in two parts that need nothing of each other: the vehicle and insurance row
    // with the anniversary copies, and the memo file.
    static bool writeSideRows(const QString &folder, const QString &code, const PersonEntry &entry,
                              CustomerNumbers::SideTables *sides, bool freshNumber, QString *error);
    // sides (as in PersonSaveContext): the memo folder is the one it found already.
    static bool writeMemoFile(const QString &folder, const QString &code, const PersonEntry &entry, bool memoChanged,
                              bool freshNumber, QString *error, CustomerNumbers::SideTables *sides = nullptr);

    // The writer of the call-log link (the caller-ID program installs it); returns the previous
    // one. With none installed a save from a call writes no link.
    static CallLogLinker setCallLogLinker(CallLogLinker linker);
};
