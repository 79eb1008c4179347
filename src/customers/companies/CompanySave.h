#pragma once
// The write path of the company record window, without widgets: the number check, the save of
// one company, its delete and the duplicate count while a new company is typed in.
//
// A save writes, in this order, each table committed on its own:
//   1. the audit row (DQEVENT.DBF): "DQC", the mode caption ("입력" or "수정"), the number
//   2. the row of DQC.DBF with its search columns and road-name pairs
//   3. the customer link in the call log DQCIDT.DBF (kind "C"), when the company came from a call
//   4. the memo file <data folder>/MEMO/DQC-<number>.TXT
//   5. the PC's last mailing choice (DQFOUND.INI [SET] DQC)
// A company save writes no anniversary copies and queues nothing for the app server.
//
// New numbers are tested and the row appended under the append lock of DQC.DBF, so two PCs never
// store one number twice; a number counts as taken while anything is keyed by it
// (CustomerNumbers). An edit is saved only over the row it began from, as for persons.

#include "customers/persons/PersonSave.h"

#include <QString>

#include <optional>

namespace dq::xbase {
class Dataset;
}

// What the company window's edits and check boxes hold.
struct CompanyEntry {
    PersonFields fields;    // DQC.DBF columns by name, text as entered
    bool dmWork = false;    // "D.M 발송" of the business site (CheckBoxDM21)
    bool dmHead = false;    // "D.M 발송" of the head office (CheckBoxDM31)
    bool sms = true;        // "문자발송"
    bool roadWork = false;  // "도로명" of the business site
    bool roadHead = false;  // "도로명" of the head office
    QString memo;

    QString code() const { return fields.value(QStringLiteral("DQM05")); }
};

struct CompanySaveContext {
    QString dataFolder;
    PersonMode mode = PersonMode::Insert;
    QString callSerial;       // the call the company was opened or created from; empty: none
    bool memoChanged = false; // the memo box was changed since the row was shown
    PersonFields shownRow;    // edit mode: the row as shown when the edit began; empty: not compared
    // Edit mode: the memo file's text as the window showed it when the edit began; as for a
    // person (PersonSaveContext::shownMemo), an unchanged memo is stored as the file holds it
    // at the save, lines added on top of the file meanwhile stay above a changed memo, and over
    // any other change the lines typed are added to the file as it holds now (told).
    std::optional<QString> shownMemo;
};

class CompanySave {
public:
    static inline const QString kAuditKind = QStringLiteral("DQC");
    static inline const QString kKind = QStringLiteral("C");
    static inline const QString kDeleteQuestion =
        QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 업체자료만 삭제되고 사원정보,거래내역등의\r"
                       "관련된 정보는 삭제되지 않는점에 유의하십시오.\r\r");

    // The DQC.DBF columns a save writes, from the entry and the row as stored before the save
    // (empty for a new row); each cut to its column's width. DQM05 is not among them.
    static PersonFields rowValues(const CompanyEntry &entry, const PersonFields &stored);
    // The call-log address: trimmed business line 1, a blank, trimmed business line 2.
    static QString callLogAddress(const CompanyEntry &entry);

    // The number the next new company gets (CustomerNumbers::nextFree); *last the last number
    // of the table. Empty when none can be proposed (reason in *error).
    static QString proposeCode(dq::xbase::Dataset &dqc, const QString &folder, QString *last = nullptr,
                               QString *error = nullptr);
    // Whether code may be given to a new company. Failed: the engine's message is in *message.
    static PersonSave::CodeCheck checkCode(dq::xbase::Dataset &dqc, const QString &folder, const QString &code,
                                           QString *message = nullptr);

    // Saves entry; dqc and events are the window's open DQC.DBF and DQEVENT.DBF; in edit mode
    // dqc stands on the company's row. Results and *message as for PersonSave::save.
    static PersonSave::Result save(dq::xbase::Dataset &dqc, dq::xbase::Dataset &events, const CompanyEntry &entry,
                                   const CompanySaveContext &context, QString *message = nullptr);

    // Deletes the current row (a mark; recoverable) after its audit row. Only the DQC.DBF row:
    // employees, transactions and other side rows stay. False with the reason in *error.
    static bool remove(dq::xbase::Dataset &dqc, dq::xbase::Dataset &events, QString *error = nullptr);

    // The writer of the call-log link with kind "C" (the caller-ID library installs it);
    // returns the previous one.
    static CallLogLinker setCallLogLinker(CallLogLinker linker);
};
