/*
 * Opens, checks, saves, deletes and prints the annual events. The window keeps one table from
 * open() and passes it to save and remove, which leave it standing on a row the window can show;
 * errors come back as text, empty meaning success. The report opens a table of its own, so
 * printing does not move the window's current row.
 */
#include "YearDataLogic.h"

#include "foundation/RowChange.h"

#include "Dataset.h"
#include "DatasetRowSource.h"
#include "MoneyBookLogic.h"
#include "uLibDQ.h"
#include "xDBReport.h"
#include "xModule.h"
#include "xPrtTemplate.h"

using dq::xbase::Condition;
using dq::xbase::Dataset;
using dq::xbase::Field;

// save writes this same value into each row it stores; without it a new row would not belong to
// the list.
Condition YearDataLogic::annualRows() { return Field("DQMS05").equals("Y"); }

bool YearDataLogic::open(const QString &dataFolder, Dataset &table, bool fullCommit)
{
    if (!OpenTableDQMS(dataFolder, table, fullCommit, false))
        return false;
    return table.setOrder(QStringLiteral("DQMS02M")) && table.setCondition(annualRows());
}

QString YearDataLogic::dayError(const QString &monthDay)
{
    // The day is tried in a leap year, which is what lets "02.29" through; "02.30" still fails.
    if (QDate::fromString("2024." + monthDay.trimmed(), QStringLiteral("yyyy.MM.dd")).isValid())
        return {};
    return QStringLiteral("기념일자 %1 은(는) 없는 날짜입니다.\r월.일(예: 03.01)로 입력하십시오.").arg(monthDay.trimmed());
}

QString YearDataLogic::save(Dataset &table, bool insert, const QHash<QString, QString> &values,
                            const dq::RowAsRead &asRead)
{
    // The day is checked before a row is appended or locked, so a refused entry leaves the table
    // untouched.
    const QString error = dayError(values.value("DQMS02M"));
    if (!error.isEmpty())
        return error;
    if (!insert && (table.recNo() == 0 || table.eof()))
        return QStringLiteral("수정할 자료가 없습니다.");
    if (insert && !table.appendBlank())
        return table.errorText();
    // An existing row is locked and compared with what the edit read before a field is set; a text
    // returned here means nothing was written.
    if (!insert)
        if (const QString locked = lockBookRowForChange(table, asRead); !locked.isEmpty())
            return locked;
    const uint32_t recno = table.recNo();
    bool ok = table.setField("DQMS05", "Y");
    // After the first refused field the others are not tried. A column missing from values is
    // stored as empty text.
    for (const char *c : {"DQMS02M", "DQMS03", "DQMS04", "DQMS06", "DQMS08"})
        ok = ok && table.setField(c, values.value(c));
    if (!ok) {
        // The error is taken first, then the pending fields are dropped and the lock is released,
        // so the row is not left half changed or locked.
        const QString e = table.errorText();
        table.cancelChanges();
        table.unlockRecord();
        return e;
    }
    if (QString why; !dq::storeRow(table, &why))
        return why;
    // Goes back to the saved row by its number, since its place in the list changes with the day.
    table.go(recno);
    return {};
}

QString YearDataLogic::remove(Dataset &table)
{
    QString error;
    if (!(table.lockRecord() && table.deleteRecord() && table.unlockRecord() && table.commit()))
        error = table.errorText();
    // Runs after a failed delete too. When the last row of the list was removed the table is past
    // its end, and last() brings it back to a row.
    table.skip(0);
    if (table.eof())
        table.last();
    return error;
}

QString YearDataLogic::deleteQuestion(Dataset &table)
{
    return table.field("DQMS02M") + " " + table.field("DQMS04") + QStringLiteral("\r\r 확실히 삭제하겠습니까 ?");
}

QString YearDataLogic::printedMark(const QString &mark)
{
    // The leading blank makes up for the "*", so both marks are two characters wide in the printed
    // column.
    return mark.trimmed() == QStringLiteral("양") ? QStringLiteral(" 양") : QStringLiteral("*음");
}

bool TDQPrt31::Print(const QString &title)
{
    const QString folder = DataFolder.isEmpty() ? xDataFolder() : DataFolder;
    QStringList lines(10);
    // The template comes before the table: when it is missing, nothing has been opened and Error
    // stays empty.
    if (!xLoadTemplate(xTemplatePath(folder, "dqprt#31.txt"), lines))
        return false;
    Dataset table;
    if (!YearDataLogic::open(folder, table, false)) {
        Error = xOpenTableMessage(table);
        return false;
    }
    if (StartRecNo > 0)
        table.go(StartRecNo);
    DatasetRowSource rows(table);
    TxDBReport report;
    report.Title = title;
    report.ReportName = "DQPRT#31";
    report.FooterLines = 6;
    report.Table = &rows;
    report.RangeFree = RangeFree;
    int page = 1, count = 0;
    bool firstRow = true;
    // Prints one line below the last one printed, so rows and foot need no line numbers of their
    // own.
    auto print = [&](const QString &text) { xPrtText(*report.Prt, xPrtLine(*report.Prt) + 1, 1, text); };
    // The callbacks share these locals by reference, so they are set back at the start of a run.
    report.OnStart = [&] {
        page = 1;
        count = 0;
    };
    report.OnPageHead = [&] {
        const TPrtFields f{{".DATE", xDateToText(Today), ""}, {".HEAD", title, ""}, {".PG", QString::number(page).rightJustified(3), ""}};
        for (int i = 0; i < 6; ++i)
            xPrtText(*report.Prt, i + 1, 1, xFillTemplateLine(lines[i], f));
        ++page;
        // Drops the separator above the first row under a head. count is not reset here, so the
        // numbering goes on from page to page.
        firstRow = true;
    };
    report.OnRecord = [&] {
        ++count;
        const TPrtFields f{{".SEQ", QString::asprintf("%3d", count), QStringLiteral("순번")},
                           {".S02", rows.fieldText("DQMS02M"), QStringLiteral("기념일자")},
                           {".S03", YearDataLogic::printedMark(rows.fieldText("DQMS03")), QStringLiteral("구분")},
                           {".S04", rows.fieldText("DQMS04"), QStringLiteral("기념내용")},
                           {".S06", rows.fieldText("DQMS06"), QStringLiteral("고객성명")},
                           {".S08", rows.fieldText("DQMS08"), QStringLiteral("참고사항")}};
        if (!firstRow)
            print(lines[6]);
        print(xFillTemplateLine(lines[7], f));
        xPrtExcelRow(*report.Prt, f);
        firstRow = false;
    };
    report.OnPageFoot = [&] {
        print(lines[8]);
        print(lines[9]);
    };
    // The callbacks hold references to locals of this method, among them the table, which may be
    // closed only after Run has returned.
    report.Run();
    table.close();
    return true;
}
