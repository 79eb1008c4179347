/*
 * Supplies the parts the issue lists print with: a row's values as placeholder fields, the
 * template lines, the page head and the next-line step. A list loads its template first, because
 * printHead fills its first six lines. After that the printer's current line is the shared state:
 * printNext advances it and firstOfPage reads it.
 */
#include "TaxListReport.h"

#include "Dataset.h"
#include "xModule.h"
#include "xPrtOn.h"

QString TaxListReport::amount(qint64 value) { return xFormatMask(value, kAmountMask); }

TPrtFields TaxListReport::documentFields(dq::xbase::Dataset &t, const QString &seq)
{
    TPrtFields f;
    f.append({QStringLiteral(".SEQ"), seq, QStringLiteral("순번")});
    // Each number names both the placeholder and the column: "05" fills ".TAX05" from DQTAX05.
    const char *const text[][2] = {{"01", "문서번호"}, {"02", "발행일자"}, {"03", "업체번호"}, {"04", "사업자번호"},
                                   {"05", "업체명"},   {"06", "대표자명"}, {"07", "주소1"},    {"08", "주소2"},
                                   {"09", "업태"},     {"10", "종목"},     {"24", "담당자"},   {"25", "휴대폰"},
                                   {"26", "이메일"}};
    for (const auto &c : text)
        f.append({QStringLiteral(".TAX") + QString::fromLatin1(c[0]), t.field(QStringLiteral("DQTAX") + QString::fromLatin1(c[0])),
                  QString::fromUtf8(c[1])});
    // Amounts are cut to whole numbers by the qint64 cast before the mask is applied.
    const char *const money[][2] = {{"13", "공급가액"}, {"14", "부가세액"}, {"15", "합계금액"},
                                    {"16", "이전잔액"}, {"17", "입금금액"}, {"18", "최종잔액"}};
    for (const auto &c : money)
        f.append({QStringLiteral(".TAX") + QString::fromLatin1(c[0]),
                  amount(qint64(t.fieldNumber(QStringLiteral("DQTAX") + QString::fromLatin1(c[0])))), QString::fromUtf8(c[1])});
    f.append({QStringLiteral(".TAX19"), t.field(QStringLiteral("DQTAX19")), QStringLiteral("기타사항1")});
    f.append({QStringLiteral(".TAX20"), t.field(QStringLiteral("DQTAX20")), QStringLiteral("기타사항2")});
    return f;
}

bool TaxListReport::loadTemplate(const QString &reportName, int count, QStringList &lines)
{
    // The list is sized before loading because its size tells the loader how many slots to fill.
    lines = QStringList(count);
    return xLoadTemplate(xTemplatePath(xDataFolder(), reportName), lines);
}

void TaxListReport::printHead(TxPrtOn &prt, const QStringList &lines, const QString &title, int page)
{
    // The title is centred in the byte width of the fourth template line (index 3), so changing
    // that line shifts the title.
    const TPrtFields head = {{QStringLiteral(".TITLE"), xCenter(title, xByteLen(lines.value(3))), QString()},
                             {QStringLiteral(".DATE"), xDateToText(QDate::currentDate()), QString()},
                             {QStringLiteral(".PG"), xIntToStrPad(page, 3), QString()}};
    for (int n = 1; n <= 6; ++n)
        xPrtText(prt, n, 1, xFillTemplateLine(lines.value(n - 1), head));
}

void TaxListReport::printNext(TxPrtOn &prt, const QString &text) { xPrtText(prt, xPrtLine(prt) + 1, 1, text); }

bool TaxListReport::firstOfPage(const TxPrtOn &prt) { return xPrtLine(prt) <= 6; }
