#include "customers/CustomerImport.h"

#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "TFormExcel2DBF.h"
#include "TFormExcel2Stat.h"
#include "xModule.h"

#include <QScopeGuard>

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
                return QStringLiteral("H");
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
                    return use == CustomerNumbers::Use::Taken ? QStringLiteral("H") : dq::excelFailedAnswer(error);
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

void prepare(TFormExcel2DBF &window, dq::DatasetExcelTable &sink, void *importer, TExcelRowProc routine)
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
