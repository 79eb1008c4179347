/*
 * Holds the rules and table steps behind the address windows, with the open table passed in by the
 * caller and no state of its own. The mode and the user's rights decide which controls are on.
 * Writing and deleting both check for a current row where they need one, then change it, unlock
 * and commit, and report failure as false plus a reason.
 */
#include "AddressTableLogic.h"

#include "Dataset.h"
#include "xModule.h"

namespace dq {

QString addressModeCaption(AddressMode mode)
{
    switch (mode) {
    case AddressMode::Browse:
        return QStringLiteral("자료조회");
    case AddressMode::New:
        return QStringLiteral("신규입력");
    case AddressMode::Change:
        return QStringLiteral("자료수정");
    case AddressMode::Delete:
        return QStringLiteral("자료삭제");
    case AddressMode::Find:
        return QStringLiteral("자료찾기");
    case AddressMode::Rebuild:
        return QStringLiteral("자료정리");
    }
    return {};
}

AddressRights AddressRights::current()
{
    AddressRights r;
    r.add = xRightAdd();
    r.edit = xRightEdit();
    r.del = xRightDelete();
    r.supervisor = xRightSupervisor();
    return r;
}

AddressControls addressControls(AddressMode mode, const AddressRights &rights, bool extraNeedsSupervisor)
{
    AddressControls c;
    if (mode == AddressMode::Browse) {
        c.add = rights.add;
        c.edit = rights.edit;
        c.del = rights.del;
        c.find = true;
        c.extra = extraNeedsSupervisor ? rights.supervisor : true;
        c.grid = true;
        c.close = true;
    } else {
        // The other flags keep their default of false, so the tool buttons, grid and close stay
        // off until the edit is saved or cancelled.
        c.recordBox = true;
        c.save = true;
        c.cancel = true;
    }
    return c;
}

bool AddressTableLogic::hasCurrentRow(const xbase::Dataset &table)
{
    // An empty table is at its start and its end at once, so only both flags together mean no row;
    // eof() alone does not rule one out.
    return table.isOpen() && table.recNo() != 0 && !(table.eof() && table.bof());
}

QString AddressTableLogic::nothingToDeleteText()
{
    return QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
}

QString AddressTableLogic::deleteQuestion(const QString &code, const QString &etc)
{
    return code + QStringLiteral("\r\r") + etc + QStringLiteral("\r\r") + QStringLiteral("확실히 삭제하겠습니까?");
}

namespace {

// Returns false in every case, so a caller can store the table's error and leave in one statement.
// A null error is allowed.
bool failed(xbase::Dataset &table, QString *error)
{
    if (error)
        *error = table.errorText();
    return false;
}

} // namespace

bool AddressTableLogic::writeRow(xbase::Dataset &table, bool append, const AddressValues &values, QString *error,
                                 const RowAsRead &asRead)
{
    if (append) {
        if (!table.appendBlank())
            return failed(table, error);
    } else {
        if (!hasCurrentRow(table)) {
            if (error)
                *error = QStringLiteral("수정할 자료가 없습니다.");
            return false;
        }
        // Runs before any field is set, so a refusal here returns with no new value put into the
        // row.
        if (!beginRowChange(table, {}, {}, error, asRead))
            return false;
    }
    for (const auto &[column, value] : values) {
        if (table.setField(column, value))
            continue;
        // Copied first, because the clean-up calls below work on the same table and could replace
        // its error text.
        const QString reason = table.errorText();
        table.cancelChanges();
        // The blank row was written by appendBlank: take it back rather than leave an empty
        // address in the table.
        if (append)
            table.deleteRecord();
        table.unlockRecord();
        table.commit();
        if (error)
            *error = reason;
        return false;
    }
    // The commit is tried only after the unlock has succeeded; failure of either makes the whole
    // write report false.
    if (!table.unlockRecord() || !table.commit())
        return failed(table, error);
    return true;
}

bool AddressTableLogic::deleteRow(xbase::Dataset &table, QString *error)
{
    if (!hasCurrentRow(table)) {
        if (error)
            *error = nothingToDeleteText();
        return false;
    }
    if (!table.lockRecord())
        return failed(table, error);
    if (!table.deleteRecord()) {
        // Keeps the reason for the failed delete before unlocking, then releases the lock so that
        // the row does not stay locked after the error.
        const QString reason = table.errorText();
        table.unlockRecord();
        if (error)
            *error = reason;
        return false;
    }
    if (!table.unlockRecord() || !table.commit())
        return failed(table, error);
    return true;
}

} // namespace dq
