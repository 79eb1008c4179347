#include "customers/CustomerImport.h"

#include "customers/CustomerNumbers.h"
#include "customers/companies/CompanyTable.h"
#include "customers/persons/PersonSave.h"
#include "customers/persons/uLibDQPrt.h"
#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "ExcelImportLogic.h"
#include "TFormExcel2DBF.h"
#include "TFormExcel2Stat.h"
#include "FolderListing.h"
#include "uDQEvent.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QFile>
#include <QScopeGuard>
#include <QSet>

namespace customerimport {

QString cleaned(const QString &cell)
{
    QString t = cell.trimmed();
    if (t.startsWith(QLatin1Char('?')))
        t.remove(0, 1);
    return t;
}

QString cell(const TExcelCells &cells, int n) { return size_t(n - 1) < cells.size() ? cells[size_t(n - 1)] : QString(); }

PersonFields mapped(const TExcelCells &cells, std::initializer_list<Mapping> mappings)
{
    PersonFields row;
    for (const Mapping &m : mappings) {
        const QString raw = cell(cells, m.cell);
        QString v;
        switch (m.clean) {
        case Clean::Plain: v = raw; break;
        case Clean::Trim: v = cleaned(raw); break;
        case Clean::TrimPhone: v = xPhoneFormat(cleaned(raw)); break;
        case Clean::Phone: v = xPhoneFormat(raw); break;
        case Clean::Date: xImportDate(raw, &v); break;
        case Clean::Whole: v = QString::number(xStrToInt(raw)); break;
        }
        row.insert(QString::fromLatin1(m.column), v);
    }
    return row;
}

QString importRow(dq::xbase::Dataset *table, int codeOrder, const QString &kind,
                  std::unique_ptr<CustomerNumbers::SideTables> &sides, const QString &mode, const TExcelCells &cells,
                  const std::function<PersonFields(const QString &code)> &values, std::initializer_list<int> dateCells)
{
    if (!table || !table->isOpen())
        return QStringLiteral("F");
    dq::xbase::Dataset &t = *table;
    // Over an index known damaged no row is stored: its seek may miss a live customer.
    if (QString damage; CustomerNumbers::customersIndexDamaged(t, &damage))
        return dq::excelFailedAnswer(damage);
    // A row without a number is not stored: rows with a blank number would overwrite one another.
    if (xIsBlank(cell(cells, 1)))
        return QStringLiteral("E");
    for (int n : dateCells) {
        QString date;
        if (!xImportDate(cell(cells, n), &date))
            return QStringLiteral("B");
    }
    const QString code = PersonTable::padCode(cell(cells, 1));
    // Mode "init" reopens the emptied table in record order: the number is sought in its tag.
    if (t.order() != codeOrder && !t.setOrder(codeOrder))
        return QStringLiteral("F");
    // The number is sought over its full width, so "1" never finds "10".
    const bool over = mode == QLatin1String("over");
    bool live = t.seekExact(code);
    if (live && !over)
        return QStringLiteral("D");
    // A number no customer holds: free of what a former customer left under it? Side rows and
    // files come after their customer's row, so they are looked at before the append lock, as
    // the record window's save looks; the customer table once more under it.
    const bool ruled = mode != QLatin1String("init");
    if (!live && ruled) {
        if (!sides || sides->folder() != t.folder())
            sides = std::make_unique<CustomerNumbers::SideTables>(t.folder());
        QString error;
        switch (CustomerNumbers::use(t, t.folder(), kind, code, &error, CustomerNumbers::Scope::All, sides.get())) {
        case CustomerNumbers::Use::Free:
            break;
        case CustomerNumbers::Use::Failed:
            return dq::excelFailedAnswer(error);
        case CustomerNumbers::Use::Taken:
            // A customer another PC stored meanwhile is an existing one.
            live = t.seekExact(code);
            if (!live)
                return dq::excelHeldAnswer(code);
            if (!over)
                return QStringLiteral("D");
            break;
        }
    }
    PersonFields row = values(code);
    row.insert(QStringLiteral("DQM05"), code);
    // A new number is sought once more and its row appended under the append lock: no other
    // PC can store the number in between (sought without a lock, two would both store it).
    bool appending = false;
    bool ok = true;
    bool claimed = false;
    const auto unclaim = qScopeGuard([&] {
        if (claimed)
            t.releaseValue(code);
    });
    if (!t.seekExact(code)) {
        if (!t.lockAppend())
            return dq::excelFailedAnswer(t.errorText());
        // A number a person save on another PC claims is being stored there right now. It is
        // claimed before it is sought again: one stored before its claim was let go is in the
        // index by then.
        const auto claim = t.claimValue(code);
        if (claim == dq::xbase::Dataset::Claim::Failed) {
            const QString reason = t.errorText();
            t.unlockAppend();
            return dq::excelFailedAnswer(reason);
        }
        claimed = claim == dq::xbase::Dataset::Claim::Had;
        if (t.seekExact(code)) {
            if (claimed)
                t.releaseValue(code);
            claimed = false;
            t.unlockAppend();
            if (mode != QLatin1String("over"))
                return QStringLiteral("D");
        } else if (!claimed) {
            t.unlockAppend();
            return QStringLiteral("D");
        } else {
            if (ruled) {
                // A row stored and deleted meanwhile still holds the number.
                QString error;
                const CustomerNumbers::Use use = CustomerNumbers::use(t, t.folder(), kind, code, &error,
                                                                      CustomerNumbers::Scope::CustomerTable);
                if (use != CustomerNumbers::Use::Free) {
                    t.releaseValue(code);
                    claimed = false;
                    t.unlockAppend();
                    return use == CustomerNumbers::Use::Taken ? dq::excelHeldAnswer(code) : dq::excelFailedAnswer(error);
                }
            }
            appending = true;
            ok = t.appendBlank();
        }
    }
    if (!appending)
        ok = t.lockRecord();
    for (auto it = row.cbegin(); ok && it != row.cend(); ++it)
        ok = t.setField(it.key(), it.value());
    ok = ok && (!appending || t.unlockAppend()) && t.unlockRecord() && t.commit();
    if (!ok) {
        // The reason goes with the answer: a full disk is told, not only counted.
        const QString reason = t.errorText();
        t.cancelChanges();
        if (appending)
            t.unlockAppend();
        t.unlockRecord();
        return dq::excelFailedAnswer(reason);
    }
    return QStringLiteral("N");
}

QString initRefusals(dq::xbase::Dataset &customers, const InitRule &rule, const dq::ExcelSheet &sheet)
{
    // Rows named one by one; a sheet wrong throughout is not listed to the end.
    constexpr int kNamed = 10;
    // Over an index known damaged nothing is looked at, nor deleted.
    if (QString damage; CustomerNumbers::customersIndexDamaged(customers, &damage))
        return damage;
    const int order = customers.order();
    const bool showDeleted = customers.showDeleted();
    const auto restore = qScopeGuard([&] {
        customers.setShowDeleted(showDeleted);
        customers.setOrder(order);
    });
    // Only a live row keeps its number: a seek passes deleted rows by.
    customers.setShowDeleted(false);
    if (!customers.setOrder(QStringLiteral("DQM05")))
        return PersonSave::engineText(customers);
    CustomerNumbers::SideTables sides(customers.folder());
    QStringList named;
    int refused = 0;
    for (int r = 1; r < sheet.rows.size(); ++r) {
        const TExcelCells cells = dq::ExcelImportLogic::cellsOfRow(sheet, r);
        if (xIsBlank(cell(cells, 1)))
            continue;
        QString why;
        for (int n : rule.dateCells) {
            QString date;
            if (!xImportDate(cell(cells, n), &date)) {
                why = QStringLiteral("%1열의 날짜 \"%2\"은(는) 없는 날짜입니다.")
                          .arg(dq::excelColumnName(n - 1), cell(cells, n).trimmed());
                break;
            }
        }
        const QString code = PersonTable::padCode(cell(cells, 1));
        if (why.isEmpty() && !customers.seekExact(code)) {
            if (!customers.lastError().isOk())
                return PersonSave::engineText(customers);
            QString error;
            switch (CustomerNumbers::use(customers, customers.folder(), rule.kind, code, &error,
                                         CustomerNumbers::Scope::All, &sides)) {
            case CustomerNumbers::Use::Failed: return error;
            case CustomerNumbers::Use::Taken:
                why = QStringLiteral("관리번호 %1에는 삭제된 고객의 자료(메모, 사진, 거래내역 등)가 남아 있어 "
                                     "새 자료를 저장할 수 없습니다.")
                          .arg(code.trimmed());
                break;
            case CustomerNumbers::Use::Free: break;
            }
        }
        if (!why.isEmpty() && refused++ < kNamed)
            named << QStringLiteral("%1행: %2").arg(r + 1).arg(why);
    }
    if (refused == 0)
        return QString();
    QString text = QStringLiteral("엑셀의 다음 행은 저장할 수 없어 초기화하지 않았습니다. 아무 자료도 삭제하지 않았습니다.\r\r")
        + named.join(QLatin1Char('\r'));
    if (refused > kNamed)
        text += QStringLiteral("\r그 밖에도 %1개의 행이 있습니다.").arg(refused - kNamed);
    return text + QStringLiteral("\r\r엑셀 파일을 고친 뒤 다시 하십시오.");
}

QStringList sheetNumbers(const dq::ExcelSheet &sheet)
{
    QStringList numbers;
    for (int r = 1; r < sheet.rows.size(); ++r)
        if (const QString n = sheet.text(r, 0); !xIsBlank(n))
            numbers << PersonTable::padCode(n);
    return numbers;
}

QStringList leavingNumbers(dq::xbase::Dataset &customers, const QStringList &staying)
{
    QStringList codes;
    if (!customers.isOpen())
        return codes;
    QSet<QString> listed(staying.cbegin(), staying.cend());
    const int order = customers.order();
    const bool showDeleted = customers.showDeleted();
    customers.setShowDeleted(true);
    customers.setOrder(0);
    for (bool more = customers.first(); more && !customers.eof(); more = customers.next()) {
        const QString code = customers.field(QStringLiteral("DQM05"));
        if (!code.trimmed().isEmpty() && !listed.contains(code)) {
            listed.insert(code);
            codes << code;
        }
    }
    customers.setShowDeleted(showDeleted);
    customers.setOrder(order);
    return codes;
}

namespace {

QString memoOf(FolderListing &names, const QString &kind, const QString &code)
{
    return kind == QLatin1String("C") ? CompanyTable::memoPath(names, code) : PersonTable::memoPath(names, code);
}

} // namespace

void countFiles(const QString &folder, const QString &kind, const QStringList &codes, int *memos, int *pictures)
{
    FolderListing names(folder); // each folder listed once for every number, not per number
    for (const QString &code : codes) {
        const QString memo = memoOf(names, kind, code);
        const QString picture = kind == QLatin1String("C") ? CompanyTable::picturePath(names, code)
                                                           : PersonTable::picturePath(names, code);
        if (!memo.isEmpty() && QFile::exists(memo))
            ++*memos;
        if (!picture.isEmpty() && QFile::exists(picture))
            ++*pictures;
    }
}

QString dropNumbers(const QString &folder, const QString &kind, const QStringList &codes, const QString &audit)
{
    FolderListing names(folder); // each folder listed once for every number, not per number
    PersonSideRecords sides(folder, &names, kind);
    QString why;
    // Every side row of every number is locked before anything is deleted, so that a table
    // that cannot be opened, or a row another PC keeps, stops the run before it began.
    if (!sides.hold(codes, &why))
        return why;
    dq::xbase::Dataset events;
    if (!xEventOpen(folder, events, true, false)
        || !xEventAdd(audit, QStringLiteral("정리"), QStringLiteral("EXCEL"), QString(), events))
        return QStringLiteral("작업기록을 남길 수 없어 초기화하지 않았습니다.");
    // Each number's rows go as a delete takes them; the files only when every number's rows
    // are gone.
    for (const QString &code : codes)
        if (!sides.removeRows(code, &why))
            return why;
    for (const QString &code : codes) {
        if (!sides.removeFiles(code, &why))
            return why;
        const QString memo = memoOf(names, kind, code);
        if (!memo.isEmpty() && QFile::exists(memo) && !QFile::remove(memo))
            return QStringLiteral("파일을 지울 수 없습니다.\r%1").arg(memo);
    }
    return QString();
}

void prepare(TFormExcel2DBF &window, dq::DatasetExcelTable &sink, void *importer, TExcelRowProc routine,
             const InitRule &rule)
{
    window.HintText = QStringLiteral("표준 엑셀포맷을 지원합니다.");
    window.Importer = importer;
    window.RowCallback = std::move(routine);
    window.Table = &sink;
    window.AskMode = [&window] {
        const dq::ExcelImportMode mode = TFormExcel2Stat::ask(&window);
        if (mode == dq::ExcelImportMode::Init && !xRightDelete()) {
            xMessage(QStringLiteral("자료를 모두 지우고 불러오려면 삭제권한이 있어야 합니다.\r\r확인 후 다시 작업바랍니다."));
            return dq::ExcelImportMode::Stop;
        }
        return mode;
    };
    window.InitCheck = [&window, rule] {
        if (!rule.customers)
            return QString();
        // A look of its own: the ledger's table may hold a query that hides rows.
        dq::xbase::Dataset own;
        const auto open = rule.kind == QLatin1String("C") ? &OpenTableDQC : &OpenTableDQM;
        return open(rule.customers->folder(), own, false, false) ? initRefusals(own, rule, window.logic().sheet())
                                                                 : PersonSave::engineText(own);
    };
    // Once the table is held alone nobody can delete a customer meanwhile: the look again.
    window.BeforeEmpty = [&window, rule] {
        const QString why = rule.customers ? initRefusals(*rule.customers, rule, window.logic().sheet()) : QString();
        return why.isEmpty() && rule.dropLeaving ? rule.dropLeaving() : why;
    };
}

void run(dq::xbase::Dataset *table, int codeOrder, QWidget *parent,
         const std::function<void(TFormExcel2DBF &, dq::DatasetExcelTable &)> &prepare)
{
    if (!table || !table->isOpen())
        return;
    const int oldOrder = table->order();
    table->setOrder(codeOrder);
    dq::DatasetExcelTable sink(table);
    TFormExcel2DBF window(parent);
    prepare(window, sink);
    window.exec();
    if (table->isOpen())
        table->setOrder(oldOrder);
}

} // namespace customerimport
