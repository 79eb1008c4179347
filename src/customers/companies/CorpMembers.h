#pragma once
// A company's employees in DQCMEM.DBF, without widgets. An employee registered as a person
// ("등록") keeps a row of its own in DQM.DBF, numbered like any person (CustomerNumbers, kind
// "M") and carrying the company's name and address block.
//
//   - A new registered employee takes a number no person, deleted person or leftover of one
//     holds; the test and the append happen under the append lock of DQM.DBF.
//   - Editing a registered employee keeps its person number and updates that person.
//   - Switching a registered employee to "안함" deletes the person it had, the way the personal
//     delete does: audit row, side records (DeleteCustomerRelated), app-server entry when sync
//     is on, then the row.
//   - Deleting an employee keeps its person.

#include "customers/persons/PersonTable.h"

namespace dq::xbase {
class Dataset;
}

struct EmployeeCompany {
    QString code; // the company's DQM05 as stored
    QString name;
    QString zip, addr1, addr2, tel, fax; // the address block the person rows take
};

struct EmployeeEntry {
    QString personCode; // DQCMEM01
    QString department; // DQCMEM02
    QString title;      // DQCMEM03
    QString name;       // DQCMEM04
    QString choice;     // DQCMEM05: "등록" or "안함"
};

class CorpMembers {
public:
    static inline const QString kRegistered = QStringLiteral("등록");
    static inline const QString kNotRegistered = QStringLiteral("안함");
    static inline const QString kBlankCodeText = QStringLiteral("관리번호는 공백이서는 안됩니다");
    static inline const QString kTakenCodeText = QStringLiteral("관리번호는\r중복되어서는 안됩니다.!");
    static inline const QString kChangedElsewhereText =
        QStringLiteral("다른 컴퓨터에서 이 직원의 자료를 먼저 수정하여 저장하였습니다.\r\r"
                       "지금 고친 내용은 저장하지 않고, 저장되어 있는 자료를 다시 보여드립니다.\r"
                       "필요하면 [자료수정]으로 다시 고쳐 주십시오.");

    // What the user reads when another PC's save of the same company's employee did not end
    // within the lock time-out.
    static inline const QString kBusyText =
        QStringLiteral("다른 컴퓨터에서 이 회사의 직원 자료를 저장하고 있습니다.\r\r잠시 후 다시 저장하십시오.");

    // "안함" with or without blanks is not registered; anything else is.
    static bool registered(const QString &choice);

    // The DQM.DBF columns an employee's person row takes, from its stored row (empty for a new
    // one): DQM01, DQM24, DQM25, DQM26, DQM21..23, DQM27, DQM28, DQM39 "1" and the search
    // columns DQM65 and DQM66 of the row as it will be.
    static PersonFields personValues(const EmployeeEntry &entry, const EmployeeCompany &company,
                                     const PersonFields &stored);

    // An employee row as shown (person number as stored, the rest trimmed).
    static EmployeeEntry read(dq::xbase::Dataset &dqcmem);

    // The question after CodeTaken: code was taken (by another PC when the window proposed
    // it, proposed), next is the next free number the save is offered with.
    static QString takenQuestion(const QString &code, const QString &next, bool proposed);

    enum class Result { Saved, BlankCode, CodeTaken, Gone, ChangedElsewhere, Failed };
    // Writes one employee. insert: a new DQCMEM row is appended; else dqcmem stands on the
    // employee's row and before is the row as the window read it when the edit began. The
    // row is read again under its lock first and compared with before: when another PC saved
    // the employee meanwhile (ChangedElsewhere) nothing is written, neither the row nor its
    // person, the lock is let go, dqcmem stays on the row as stored and *error is
    // kChangedElsewhereText. An edit holds the company's employees (SheetHold) from that look
    // to its last write, so no other PC's edit comes between them (Failed with kBusyText when
    // another PC's held them for the whole lock time-out). Gone: the row was deleted since it
    // was read (or belongs to
    // another company): the row is not written (nor, when seen at the start, its person),
    // dqcmem moves to a stored row, *error is dq::kRowGoneText. The row is looked at again
    // when it is written. dqm is an open DQM.DBF. The person number to write back is put into
    // entry.personCode. Failed: reason in *error.
    static Result write(const QString &folder, dq::xbase::Dataset &dqm, dq::xbase::Dataset &dqcmem,
                        const EmployeeCompany &company, EmployeeEntry &entry, bool insert,
                        const EmployeeEntry *before, QString *error = nullptr);
};
