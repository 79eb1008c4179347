/*
 * Prints chosen receipts either as pages through the form runner or as one block of bytes sent to
 * the receipt printer. PrintReceipts reads the settings, drops deleted records and then takes the
 * path set_.direct selects. Both paths move the row of the caller's table, so the row is noted
 * first and put back at the end. TestPrint uses only the settings and the port, and works without
 * a table.
 */
#include "TFormDQECashPrint.h"

#include "Dataset.h"
#include "ECashPrintReceipt.h"
#include "ReportRowSource.h"
#include "xDBReport2.h"
#include "xModule.h"
#include "xPrtOn.h"
#include "xPrtTemplate.h"

namespace {

// The given records of the table in the given order, for the form runner.
class RecordListRows : public ReportRowSource {
public:
    // Keeps references to the table and the list, so both must outlive this object. Positions are
    // indexes into the list, not record numbers.
    RecordListRows(dq::xbase::Dataset &table, const QList<uint32_t> &recnos, qsizetype start)
        : table_(table), recnos_(recnos), at_(start)
    {
        sync();
    }
    void first() override
    {
        at_ = 0;
        sync();
    }
    void next() override
    {
        ++at_;
        sync();
    }
    bool eof() const override { return at_ >= recnos_.size(); }
    QString fieldText(const QString &name) const override { return eof() ? QString() : table_.field(name); }
    qint64 position() const override { return at_; }
    void setPosition(qint64 position) override
    {
        at_ = position;
        sync();
    }

private:
    // Must follow every change of at_, because fieldText reads whatever row the table is on. Past
    // the end the table stays put and fieldText returns an empty text instead.
    void sync()
    {
        if (!eof())
            table_.go(recnos_[at_]);
    }
    dq::xbase::Dataset &table_;
    const QList<uint32_t> &recnos_;
    qsizetype at_;
};

} // namespace

TFormDQECashPrint::TFormDQECashPrint(QString dataFolder, dq::xbase::Dataset *table, QList<uint32_t> recnos)
    : dataFolder_(std::move(dataFolder)), table_(table), recnos_(std::move(recnos))
{
}

bool TFormDQECashPrint::loadTemplate()
{
    lines_ = QStringList(ECashPrint::kTemplateLines);
    return xLoadTemplate(xTemplatePath(dataFolder_, ECashPrint::kTemplateName), lines_);
}

bool TFormDQECashPrint::PrintReceipts()
{
    // Read anew for each print, so settings saved in between take effect.
    set_ = TECashSet::load(SettingsPath);
    if (!table_ || !table_->isOpen() || recnos_.isEmpty() || !loadTemplate())
        return false;
    const uint32_t current = table_->recNo();
    // A row another PC deleted since it was marked is not printed.
    QList<uint32_t> live;
    for (uint32_t recno : std::as_const(recnos_))
        if (table_->go(recno) && !table_->isDeleted())
            live.append(recno);
    recnos_ = live;
    table_->go(current);
    if (recnos_.isEmpty())
        return false;

    bool ok = true;
    if (!set_.direct) {
        // Starts at the register's current row when it is among the receipts. With records 12, 7,
        // 30 and current row 7 the start is 1; with current row 9 indexOf gives -1, which max
        // turns into 0.
        const qsizetype start = std::max<qsizetype>(0, recnos_.indexOf(current));
        RecordListRows rows(*table_, recnos_, start);
        TxDBReport2 runner;
        runner.Title = ECashPrint::kTitle;
        runner.ReportName = ECashPrint::kTemplateName;
        runner.Table = &rows;
        runner.RangeFree = RangeFree;
        runner.AutoPrint = AutoPrint;
        runner.OnPrintRecord = [this, &runner] { printPage(runner); };
        runner.Run();
    } else {
        // The receipts are joined in list order and sent by a single call, so a failure is
        // reported once for the whole batch.
        QByteArray bytes;
        for (uint32_t recno : std::as_const(recnos_)) {
            table_->go(recno);
            bytes += ECashPrint::receiptBytes(lines_, ECashPrint::receiptFields(*table_, &set_), set_.toLpt(),
                                              table_->field(QStringLiteral("DQEC18")));
        }
        QString error;
        ok = ECashPrint::sendToPrinter(set_, bytes, Port, &error);
        if (!ok)
            xMessage(error);
    }
    table_->go(current);
    return ok;
}

// i walks the template while line counts printed lines, and they drift apart at the heading, which
// takes two. A heading in the first template line prints at 1 and the next template line at 3.
void TFormDQECashPrint::printPage(TxDBReport2 &runner)
{
    TxPrtOn &prt = *runner.Prt;
    const TPrtFields fields = ECashPrint::receiptFields(*table_, &set_);
    const int end = ECashPrint::templateEnd(lines_);
    int line = 1; // the line printed next
    for (int i = 0; i < end; ++i) {
        if (lines_[i].contains(QStringLiteral(".현금영수증"))) {
            xPrtText(prt, line, 1, ECashPrint::heading(table_->field(QStringLiteral("DQEC03"))));
            line += 2;
            continue;
        }
        xPrtText(prt, line++, 1, ECashPrint::withoutSizeMarks(xFillTemplateLine(lines_[i], fields)));
    }
}

bool TFormDQECashPrint::TestPrint()
{
    set_ = TECashSet::load(SettingsPath);
    QString error;
    const bool ok = ECashPrint::sendToPrinter(set_, ECashPrint::testPageBytes(), Port, &error);
    if (!ok)
        xMessage(error);
    return ok;
}
