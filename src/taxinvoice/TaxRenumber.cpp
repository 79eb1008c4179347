#include "TaxRenumber.h"

#include "Dataset.h"
#include "TaxTables.h"

#include <QHash>

#include <vector>

using dq::xbase::Dataset;

QString TaxRenumber::widthRefusal(int width, int rowCount)
{
    if (width > 10)
        return kTooWideText;
    qint64 room = 1;
    for (int i = 0; i < width && room <= rowCount; ++i)
        room *= 10;
    if (width <= 0 || room - 1 < rowCount)
        return kTooNarrowText;
    return QString();
}

QString TaxRenumber::newNumber(const QString &number, int width)
{
    const QString n = number.trimmed();
    return n.size() < width ? n.rightJustified(width, QLatin1Char('0')) : n;
}

TaxRenumber::Result TaxRenumber::run(Dataset &header, Dataset &lines, int width,
                                     const std::function<bool(int, int)> &progress, const Audit &audit)
{
    Result result;
    const int oldOrder = header.order();
    const uint32_t oldRow = header.recNo();
    auto restore = [&] {
        header.setOrder(oldOrder);
        if (oldRow)
            header.go(oldRow);
        lines.setOrder(QStringLiteral("DQTAXB01"));
    };
    header.setOrder(0);

    struct Row {
        uint32_t recno;
        QString oldNo, newNo;
    };
    std::vector<Row> rows;
    for (bool ok = header.first(); ok && !header.eof(); ok = header.next()) {
        const QString n = header.field(QStringLiteral("DQTAX01")).trimmed();
        rows.push_back({header.recNo(), n, newNumber(n, width)});
    }
    if (const QString refusal = widthRefusal(width, int(rows.size())); !refusal.isEmpty()) {
        restore();
        result.message = refusal;
        return result;
    }
    // No two documents may end up with one number.
    QHash<QString, QString> owners; // new number -> old number
    for (const Row &r : rows) {
        const auto it = owners.constFind(r.newNo);
        if (it != owners.constEnd()) {
            restore();
            result.message = QStringLiteral("문서번호 ") + r.oldNo + QStringLiteral("와(과) ") + it.value()
                + QStringLiteral("이(가) 모두 ") + r.newNo
                + QStringLiteral("(으)로 바뀌게 되므로 처리할 수 없습니다.\r\r문서번호를 확인 후 다시 작업바랍니다.");
            return result;
        }
        owners.insert(r.newNo, r.oldNo);
    }

    result.ran = true;
    int pos = 0;
    for (const Row &r : rows) {
        ++pos;
        if (progress && !progress(pos, int(rows.size())))
            break;
        if (r.newNo == r.oldNo)
            continue;
        const QString oldKey = TaxTables::padNumber(r.oldNo);
        const QString newKey = TaxTables::padNumber(r.newNo);
        if (audit && !audit(oldKey, newKey))
            break;
        if (!header.go(r.recno) || !header.lockRecord())
            break;
        const QString search = TaxTables::searchColumn(newKey, header.field(QStringLiteral("DQTAX04")),
                                                       header.field(QStringLiteral("DQTAX05")));
        if (!header.setField(QStringLiteral("DQTAX01"), newKey) || !header.setField(QStringLiteral("DQTAX65"), search)
            || !header.unlockRecord() || !header.commit()) {
            header.cancelChanges();
            header.unlockRecord();
            break;
        }
        ++result.changed;
        lines.setOrder(QStringLiteral("DQTAXB01"));
        std::vector<uint32_t> lineRows;
        if (lines.seek(oldKey))
            for (; !lines.eof() && lines.field(QStringLiteral("DQTAXB01")) == oldKey; lines.next())
                lineRows.push_back(lines.recNo());
        for (uint32_t lr : lineRows) {
            if (!lines.go(lr) || !lines.lockRecord())
                continue;
            lines.setField(QStringLiteral("DQTAXB01"), newKey);
            lines.unlockRecord();
            lines.commit();
        }
    }
    restore();
    result.message = kDoneText;
    return result;
}
