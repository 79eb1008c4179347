/*
 * Holds the rules of a month's coin book: month arithmetic, checking and storing an entry,
 * deleting a row and importing rows from Excel. save and remove change the row first and then walk
 * the balances from the earliest day the change touched; both return an empty text on success,
 * else the message to show. The import goes its own way: the form calls RowCallback for a row
 * through a plain function pointer, and the answer text tells the form what became of it.
 */
#include "CoinLogic.h"

#include "foundation/RowChange.h"

#include "Dataset.h"
#include "ExcelTypes.h"
#include "DatasetExcelTable.h"
#include "MoneyBookLogic.h"
#include "TFormExcel2DBF.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <cmath>

using dq::xbase::Dataset;

// Year and month as six digits: 2024 and 3 give "202403".
QString CoinMonth::period() const { return QStringLiteral("%1%2").arg(year, 4, 10, QChar('0')).arg(month, 2, 10, QChar('0')); }
// January steps back into the year before: 2024/1 gives 2023/12.
CoinMonth CoinMonth::prior() const { return month == 1 ? CoinMonth{year - 1, 12} : CoinMonth{year, month - 1}; }
CoinMonth CoinMonth::next() const { return month == 12 ? CoinMonth{year + 1, 1} : CoinMonth{year, month + 1}; }
int CoinMonth::days() const { return QDate(year, month, 1).daysInMonth(); }
CoinMonth CoinMonth::of(const QDate &date) { return {date.year(), date.month()}; }

bool CoinLogic::openMonth(const QString &dataFolder, Dataset &table, const CoinMonth &month, bool fullCommit)
{
    return OpenTableCoinMonth(dataFolder, table, fullCommit, false, month.period());
}

qint64 CoinLogic::vatPart(bool vat, const QString &income, const QString &expense)
{
    if (!vat)
        return 0;
    // An expense above zero decides; otherwise the income is used. With expense 5500 and income
    // 3300 the VAT is taken of 5500, with expense 0 of 3300.
    const qint64 out = xStrToInt64(expense);
    return xVatOf(out > 0 ? out : xStrToInt64(income));
}

// Two digits keep days in order when compared as text, as save() does: "9" would sort after "10",
// "09" does not.
QString CoinLogic::padDay(const QString &day) { return xPadLeft(day.trimmed(), 2, '0'); }

QString CoinLogic::dayError(const QString &day, const CoinMonth &month)
{
    const QString d = padDay(day);
    bool ok = false;
    // A blank day is padded to "00" and so fails the lower limit; text that is no number fails
    // through ok. Day 30 is refused for February because the upper limit comes from the month.
    const int n = d.toInt(&ok);
    if (ok && n >= 1 && n <= month.days())
        return {};
    return QStringLiteral("%1년 %2월에는 %3일이 없습니다.\r일자를 확인 후 다시 입력바랍니다.")
        .arg(month.year)
        .arg(month.month)
        .arg(day.trimmed().isEmpty() ? QStringLiteral("공백") : day.trimmed());
}

QString CoinLogic::save(Dataset &table, const CoinMonth &month, bool insert, const CoinEntry &e, const dq::RowAsRead &asRead)
{
    const QString dayErr = dayError(e.day, month);
    if (!dayErr.isEmpty())
        return dayErr;
    struct Amount {
        const char *column;
        const char *label;
        qint64 value;
    } amounts[] = {{"DQB11", "수입", xStrToInt64(e.income)},
                   {"DQB12", "지출", xStrToInt64(e.expense)},
                   {"DQB14", "부가세", xStrToInt64(e.vatPart)}};
    // The limit is the width of the table's own column. All these checks come before the append or
    // the lock, so a refused entry leaves neither a blank row nor a locked one.
    for (const Amount &a : amounts) {
        const int width = int(table.layout().fields.at(table.fieldIndex(a.column)).width);
        if (!balanceFits(a.value, width))
            return QStringLiteral("%1 %2 은(는) 저장할 수 있는 자릿수(%3자리)를 넘습니다.\r확인 후 다시 입력바랍니다.")
                .arg(QString::fromUtf8(a.label))
                .arg(a.value)
                .arg(width);
    }
    QString oldDay;
    if (!insert) {
        if (table.recNo() == 0 || table.eof())
            return QStringLiteral("수정할 자료가 없습니다.");
        // Read before the fields are set, since the balance walk below needs the day the row had.
        oldDay = table.field("DQB01");
    }
    if (insert && !table.appendBlank())
        return table.errorText();
    // asRead matters for a change only; a new row has no earlier state to compare with.
    if (!insert)
        if (const QString error = lockBookRowForChange(table, asRead); !error.isEmpty())
            return error;
    // The balance walk moves through the table, so the record number is kept to come back to this
    // row.
    const uint32_t recno = table.recNo();
    const QString day = padDay(e.day);
    const bool ok = table.setField("DQB01", day) && table.setField("DQB02", e.summary) && table.setField("DQB03", e.remark)
                    && table.setField("DQB04", e.other) && table.setField("DQB05", e.vat ? QStringLiteral("VAT") : QString())
                    && table.setFieldNumber("DQB11", double(amounts[0].value))
                    && table.setFieldNumber("DQB12", double(amounts[1].value))
                    && table.setFieldNumber("DQB14", double(amounts[2].value)) && table.setField("DQB09", e.memo);
    if (!ok) {
        // The error text is taken before the next two calls, which work on the same table.
        const QString err = table.errorText();
        table.cancelChanges();
        table.unlockRecord();
        return err;
    }
    if (QString why; !dq::storeRow(table, &why))
        return why;
    // The walk starts at the earlier of the two days, as both places change. Moving a row from
    // "12" to "05" starts at "05", and so does moving it from "05" to "12". A new row has no old
    // day and starts at its own.
    const QString from = oldDay.isEmpty() || day < oldDay ? day : oldDay;
    const BalanceWalkResult r = recalcFrom(table, from);
    table.go(recno);
    return r.ok ? QString() : r.error;
}

QString CoinLogic::deleteQuestion(Dataset &table)
{
    return table.field("DQB01") + QStringLiteral("일 / ") + table.field("DQB02") + QStringLiteral("\r\r 확실히 삭제하겠습니까 ?");
}

QString CoinLogic::remove(Dataset &table)
{
    if (table.recNo() == 0 || (table.eof() && table.bof()))
        return QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
    // Read while the row still exists; the walk after the delete starts from this day.
    const QString day = table.field("DQB01");
    if (!table.lockRecord() || !table.deleteRecord() || !table.unlockRecord() || !table.commit())
        return table.errorText();
    const BalanceWalkResult r = recalcFrom(table, day);
    table.skip(0);
    // Deleting the last row can leave the table past its end; going to the last row gives the
    // window one to show.
    if (table.eof())
        table.last();
    return r.ok ? QString() : r.error;
}

BalanceWalkResult CoinLogic::recalcFrom(Dataset &table, const QString &day)
{
    BalanceWalkOptions o;
    o.fromDate = day;
    return walkBalances(table, o);
}

CoinEntry CoinLogic::entryOf(Dataset &table)
{
    CoinEntry e;
    // Off any row the caller gets an untouched CoinEntry, not an error.
    if (table.recNo() == 0 || table.eof())
        return e;
    // Rounded rather than cut off, so a value held as 2999.9999 reads as 3000.
    auto number = [&](const char *c) { return QString::number(qint64(std::llround(table.fieldNumber(c)))); };
    e.day = table.field("DQB01");
    // The summary and the memo keep the text as stored, blanks included, while remark and other
    // are trimmed.
    e.summary = table.field("DQB02");
    e.remark = table.field("DQB03").trimmed();
    e.other = table.field("DQB04").trimmed();
    e.vat = table.field("DQB05").trimmed() == QLatin1String("VAT");
    e.income = number("DQB11");
    e.expense = number("DQB12");
    e.vatPart = number("DQB14");
    e.memo = table.field("DQB09");
    return e;
}

QString CoinLogic::kindOf(const QString &expense)
{
    // The same test as in vatPart: an expense above zero wins over any income.
    return xStrToInt64(expense) > 0 ? QStringLiteral("지출") : QStringLiteral("수입");
}

void TDQCoinImport::RowCallback(const QString &mode, const std::array<QString, 101> &cells, QString &answer)
{
    // A row counts as empty when its first two cells are blank, whatever the others hold.
    if (xIsBlank(cells[0] + cells[1])) {
        answer = "E";
        return;
    }
    const QString day = xPadLeft(cells[0].trimmed(), 2, '0');
    const QString summary = xPadRight(cells[1].trimmed(), 12);
    // All line ends become "\n" first; replacing "\n" directly would turn an existing "\r\n" into
    // "\r\r\n".
    const QString memo = QString(cells[8]).replace("\r\n", "\n").replace("\n", "\r\n");
    // The order of the parts and the widths 12, 26 and 2 must agree with the key of order 2, or
    // seekExact finds nothing.
    const QString key = summary + xPadRight(cells[2], 26) + day;
    Table->setOrder(2);
    const bool found = Table->seekExact(key);
    if (mode == QLatin1String("skip") && found) {
        answer = "D";
        return;
    }
    // "init" appends even when the key exists. In "skip" a found row has already returned, so what
    // gets here is appended. In any other mode a found row is locked and overwritten.
    const bool append = mode == QLatin1String("init") || !found;
    // The sheet has the expense (cell 3, DQB12) before the income (cell 4, DQB11). The chain stops
    // at the first step that fails, and storeOrTakeBack is told so through ok.
    const bool ok = (append ? Table->appendBlank() : Table->lockRecord()) && Table->setField("DQB01", day)
                    && Table->setField("DQB02", summary) && Table->setField("DQB03", cells[2])
                    && Table->setFieldNumber("DQB12", double(xStrToInt64(cells[3])))
                    && Table->setFieldNumber("DQB11", double(xStrToInt64(cells[4])))
                    && Table->setFieldNumber("DQB13", double(xStrToInt64(cells[5])))
                    && Table->setFieldNumber("DQB14", double(xStrToInt64(cells[6])))
                    && Table->setField("DQB04", cells[7]) && Table->setField("DQB09", memo);
    QString why;
    answer = dq::storeOrTakeBack(*Table, ok, &why) ? QStringLiteral("N") : dq::excelFailedAnswer(why);
}

void TDQCoinImport::rowRoutine(void *importer, const QString &mode, const std::array<QString, 101> &cells, QString &answer)
{
    // importer is the object that prepare() put into form.Importer; a static function is needed
    // because the form gets no object with the call.
    static_cast<TDQCoinImport *>(importer)->RowCallback(mode, cells, answer);
}

void TDQCoinImport::Execute(QWidget *parent)
{
    // RowCallback works in order 2, so the caller's order is kept here and set again afterwards if
    // the table is still open.
    const int order = Table->order();
    Table->setOrder(2);
    dq::DatasetExcelTable sink(Table);
    TFormExcel2DBF form(parent);
    prepare(form, sink);
    form.exec();
    if (Table->isOpen())
        Table->setOrder(order);
}

void TDQCoinImport::prepare(TFormExcel2DBF &form, dq::DatasetExcelTable &sink)
{
    form.HintText = QStringLiteral(" 엑셀포맷을 지원합니다.");
    form.Importer = this;
    form.RowCallback = &TDQCoinImport::rowRoutine;
    // The form gets bare pointers to the sink and this importer, so both must live until exec()
    // returns, as they do in Execute.
    form.Table = &sink;
}
