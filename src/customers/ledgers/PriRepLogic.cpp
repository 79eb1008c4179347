/*
 * Turns stored customer codes into grid texts, builds the export's columns and memo text, deletes
 * a person, and keeps the actions that other libraries register by name. A delete runs audit row,
 * side data, sync entry and the row itself in that order and stops at the first failure. The
 * delete and the memo column both work on the table's current row, so the caller must place the
 * table first. The two settings readers open their INI file at each call.
 */
#include "customers/ledgers/PriRepLogic.h"
#include "customers/ledgers/PriRepServices.h"

#include "Dataset.h"
#include "FolderListing.h"
#include "IniFile.h"
#include "customers/persons/PersonTable.h"
#include "uDQEvent.h"
#include "customers/persons/uLibDQPrt.h"
#include "xModule.h"

#include <QHash>

#include <memory>

QString PriRepLogic::markText(const QString &dqm99, const QString &mark)
{
    // Without the test for an empty mark, an empty mark would equal a blank DQM99 and show
    // unmarked rows as selected.
    return !mark.isEmpty() && dqm99 == mark ? QStringLiteral("선택") : QString();
}

QString PriRepLogic::mailingText(const QString &dqm39)
{
    const QString v = dqm39.trimmed();
    if (v == QLatin1String("0"))
        return QStringLiteral("제외");
    if (v == QLatin1String("1"))
        return QStringLiteral("직장");
    if (v == QLatin1String("2"))
        return QStringLiteral("자택");
    if (v == QLatin1String("3"))
        return QStringLiteral("모두");
    // A blank field ends here as well as an unknown digit: both "" and "4" give "오류", while " 2 "
    // is trimmed and gives "자택".
    return QStringLiteral("오류");
}

QString PriRepLogic::smsText(const QString &dqm49)
{
    return dqm49.trimmed() == QLatin1String("0") ? QStringLiteral("제외") : QString();
}

TCellArray PriRepLogic::excelColumns()
{
    static const char *const pairs[][2] = {
        {"DQM05", "관리번호"},    {"DQM01", "고객성명"},    {"DQM02", "고객정보"},    {"DQM07", "구분일자"},
        {"DQM04", "고객분류"},    {"DQM09", "직    업"},    {"DQM08", "주민번호"},    {"DQM06", "구분코드"},
        {"DQM03", "성별"},        {"DQM19", "회원번호"},    {"DQM20", "자격증No"},    {"DQM12", "휴대폰#1"},
        {"DQM13", "휴대폰#2"},    {"DQM62", "구입경로"},    {"DQM63", "기본사항"},    {"DQM18", "E - Mail"},
        {"DQM40", "HomePage"},    {"DQM31", "자택우편"},    {"DQM32", "자택주소(1)"}, {"DQM33", "자택주소(2)"},
        {"DQM34", "자택전화"},    {"DQM36", "자택전화2"},   {"DQM35", "자택팩스"},    {"DQM24", "직장상호"},
        {"DQM25", "직장부서"},    {"DQM26", "직장직책"},    {"DQM21", "직장우편"},    {"DQM22", "직장주소(1)"},
        {"DQM23", "직장주소(2)"}, {"DQM27", "직장전화"},    {"DQM29", "직장전화2"},   {"DQM28", "직장팩스"},
        {"DQM58", "직장참고"},    {"DQM59", "직장기타"},    {"DQM39", "D.M(1.직장 2.자택 3.모두 0.제외)"},
        {"DQM49", "문자(1.발송 0.제외)"},                   {"DQM10", "기타사항(1)"}, {"DQM15", "기타사항(2)"},
        {"DQM41", "기타사항(3)"}, {"DQM43", "기타사항(4)"}, {"DQM11", "기타사항(5)"}, {"DQM16", "기타사항(6)"},
        {"DQM42", "기타사항(7)"}, {"DQM44", "기타사항(8)"}, {"DQM71", "학력사항(1)"}, {"DQM72", "학력사항(2)"},
        {"DQM73", "학력사항(3)"}, {"DQM74", "학력사항(4)"}, {"DQM75", "학력사항(5)"}, {"UDF-01", "메모장"},
    };
    TCellArray cells;
    int i = 0;
    for (const auto &p : pairs) {
        // Pair k fills cell 2k with the field and cell 2k+1 with its title: DQM01 (k = 1) takes
        // cells 2 and 3, the memo column (k = 49) cells 98 and 99.
        cells[size_t(i++)] = QString::fromUtf8(p[0]);
        cells[size_t(i++)] = QString::fromUtf8(p[1]);
    }
    return cells;
}

QString PriRepLogic::memoText(FolderListing &names, const QString &code)
{
    QStringList lines;
    if (!xLoadLines(lines, PersonTable::memoPath(names, code)))
        return QString();
    return lines.join(QStringLiteral("\r\n"));
}

TExcelValueEvent PriRepLogic::memoColumn(const QString &dataFolder, dq::xbase::Dataset &table)
{
    // Shared ownership keeps the listing alive in the returned function and its copies. The table
    // is held by reference only, so it must outlive the export.
    auto names = std::make_shared<FolderListing>(dataFolder);
    return [names, &table](int, dq::ExcelRowSource &, QString &value) {
        value = memoText(*names, table.field(QStringLiteral("DQM05")));
    };
}

bool PriRepLogic::deletePerson(dq::xbase::Dataset &t, dq::xbase::Dataset &events, const QString &syncMode,
                               const QString &dataFolder, QString *error, FolderListing *names, SideData side)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // An empty table, a position on no record and a row already flagged deleted are refused before
    // the audit row is written.
    if (!t.isOpen() || t.recNo() == 0 || (t.eof() && t.bof()) || t.isDeleted())
        return fail(kNothingToDelete);
    const QString code = t.field(QStringLiteral("DQM05"));
    if (code.trimmed().isEmpty())
        return fail(kNothingToDelete); // a row without a number has no side rows to match
    // A deletion is never made unaudited (xEventAdd has told the user).
    if (!xEventAdd(QStringLiteral("DQM"), QStringLiteral("삭제"), code, QString(), events))
        return fail(QString());
    QString why;
    // With SideData::Kept the call is skipped, and the sync entry and the row's own deletion still
    // follow.
    if (side == SideData::Removed && !DeleteCustomerRelated(code, &why, dataFolder, names))
        return fail(why);
    if (syncMode != QLatin1String("N") && !QueueCustomerSync(syncMode, QStringLiteral("D"), code, false, &why, dataFolder))
        return fail(why);
    if (!t.lockRecord() || !t.deleteRecord() || !t.unlockRecord() || !t.commit()) {
        // The error text is taken before the clean-up calls, which work on the same table and
        // could replace it.
        const QString text = t.errorText();
        t.cancelChanges();
        t.unlockRecord();
        return fail(text);
    }
    return true;
}

QString PriRepLogic::unlockCode()
{
    const QString value = dq::IniFile(xProgramLogPath(QStringLiteral("DQSYSTEM.INI")))
                              .readString(QStringLiteral("SYSTEM"), QStringLiteral("UnlockCode"), QString())
                              .trimmed();
    return value.isEmpty() ? QStringLiteral("90815240") : value;
}

QString PriRepLogic::syncMode()
{
    const QString v = dq::IniFile(xProgramLogPath(QStringLiteral("DQMORVIL.INI")))
                          .readString(QStringLiteral("SET"), QStringLiteral("ST"), QStringLiteral("N"))
                          .trimmed();
    // The default above covers a missing entry; this covers one that is present but blank.
    return v.isEmpty() ? QStringLiteral("N") : v;
}

namespace {
QHash<QString, PriRepServices::Action> &priRepActions()
{
    // Built at the first call, so an action can be registered during static initialisation of
    // another source file.
    static QHash<QString, PriRepServices::Action> actions;
    return actions;
}
} // namespace

void PriRepServices::setAction(const QString &name, Action action) { priRepActions().insert(name, std::move(action)); }
// An unknown name gives an empty function, which must be tested before it is called. Setting a
// name again replaces its earlier action.
PriRepServices::Action PriRepServices::action(const QString &name) { return priRepActions().value(name); }
