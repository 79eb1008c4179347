/*
 * Searches the tax documents in a quick-search dialog and hands the picked row back as plain
 * values. The dialog's openTable opens the table and narrows it by the caller's scope, find
 * searches that table, and take copies what the caller needs. ScopeCount and ScopeFilter must
 * therefore be set before the table is opened.
 */
#include "uDQTaxSeek.h"

#include "Condition.h"
#include "Dataset.h"
#include "TaxFilters.h"
#include "TaxTables.h"
#include "uLibDQ.h"

using dq::xbase::Dataset;

namespace {
dq::QuickSeekForm taxSeekForm()
{
    dq::QuickSeekForm f = dq::QuickSeekForm::byIssueDate(QStringLiteral("DQTaxSeek4"), QStringLiteral("&1.영수증번호+사업자번호+업체상호+/업체번호"));
    f.kindsTitle = QStringLiteral("검색항목[ALT+?]");
    f.rememberKind = true;
    QStringList fields;
    for (const char *c : {"DQTAX01", "DQTAX02", "DQTAX03", "DQTAX04", "DQTAX05", "DQTAX06", "DQTAX07", "DQTAX08",
                          "DQTAX09", "DQTAX10", "DQTAX13", "DQTAX14", "DQTAX15", "DQTAX16", "DQTAX17", "DQTAX18",
                          "DQTAX19", "DQTAX20", "DQTAX21", "DQTAX23", "DQTAX24", "DQTAX25", "DQTAX26", "DQTAX27",
                          "DQTAX28", "DQTAX29", "DQTAX34"})
        fields << QString::fromLatin1(c);
    const QStringList captions = TaxTables::captions(fields);
    // The flag is a text comparison, which works because the names have equal length: "DQTAX18"
    // passes, "DQTAX19" does not.
    for (int i = 0; i < fields.size(); ++i)
        f.columns.push_back({fields[i], captions.value(i),
                             fields[i] >= QLatin1String("DQTAX13") && fields[i] <= QLatin1String("DQTAX18")});
    return f;
}
} // namespace

TFormDQTaxSeek::TFormDQTaxSeek(QWidget *parent) : dq::QuickSeekDialog(taxSeekForm(), parent) {}

bool TFormDQTaxSeek::openTable(const QString &dataFolder, Dataset &table, QString *)
{
    if (!OpenTableDQTAX(dataFolder, table, false, false))
        return false;
    table.setOrder(TaxTables::OrderNumber);
    // Both scope members must be set; otherwise the whole table is searched.
    if (ScopeCount > 0 && !ScopeFilter.isEmpty())
        table.setCondition(dq::xbase::Condition::trustedExpression(ScopeFilter));
    return true;
}

dq::QuickSeekFound TFormDQTaxSeek::find(Dataset &table, int kind, const QString &text)
{
    // Kind 1 runs as search 2, and every other kind as search 1.
    return dq::quickSeekFound(TaxSearch::run(table, kind == 1 ? 2 : 1, text));
}

void TFormDQTaxSeek::take(Dataset &table)
{
    ChosenRecNo = table.recNo();
    // DQTAX22 is copied although the grid has no such column.
    for (const char *c : {"DQTAX03", "DQTAX04", "DQTAX05", "DQTAX06", "DQTAX07", "DQTAX08", "DQTAX09", "DQTAX10",
                          "DQTAX19", "DQTAX20", "DQTAX22", "DQTAX24", "DQTAX25", "DQTAX26", "DQTAX34"})
        Chosen.insert(QString::fromLatin1(c), table.field(QString::fromLatin1(c)));
}
