/*
 * Turns the first sheet of a workbook into a group list in two steps: reading rows into plain
 * entries, then filtering them by number and marking repeats.
 */
#include "SmsExcelRecipients.h"

#include "WorkbookReader.h"

SmsExcelRead smsReadExcelRecipients(const QString &path)
{
    SmsExcelRead r;
    dq::ExcelSheet sheet;
    dq::WorkbookError error;
    if (!dq::readWorkbookFirstSheet(path, &sheet, &error)) {
        r.error = error.text;
        return r;
    }
    for (int row = 0; row < int(sheet.rows.size()); ++row) {
        // The loop goes on past the limit only to count: five rows too many give dropped = 5.
        if (r.entries.size() >= kSmsMaxRecipients) {
            ++r.dropped;
            continue;
        }
        r.entries.append({sheet.text(row, 0).trimmed(), sheet.text(row, 1)});
    }
    r.loaded = true;
    return r;
}

SmsExcelList smsListFromExcel(const QList<SmsExcelEntry> &entries)
{
    SmsExcelList out;
    QList<int> taken;
    QHash<QString, int> last; // number -> last entry index holding it
    // The last place of each number is known only after a full pass, so marks are set in a second
    // one. For A, B, A the first A gets "*" and RepeatCount becomes 1. Blank numbers are passed
    // over without counting as skipped.
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].Phone.isEmpty())
            continue;
        if (xSmsMobileNumber(entries[i].Phone).isEmpty()) {
            ++out.skipped;
            continue;
        }
        taken << i;
        last.insert(entries[i].Phone, i);
    }
    TSmsBlock &b = out.block;
    for (int i : taken) {
        TSmsRecipient r;
        r.Phone = entries[i].Phone;
        r.Name = entries[i].Name;
        r.Mark = last.value(r.Phone) != i ? QStringLiteral("*") : QStringLiteral(" ");
        if (r.Mark == QLatin1String("*"))
            ++b.RepeatCount;
        b.Recipients.append(r);
        ++b.RecipientCount;
        out.lines << xSmsListLine(r.Mark, b.RecipientCount, r.Phone, r.Name);
    }
    return out;
}

QString smsExcelSkippedText(int skipped)
{
    return QStringLiteral("휴대폰번호가 아닌 %1개의 자료(제목줄, 글자 등)는 발송목록에서 제외되었습니다.").arg(skipped);
}
