/*
 * Fits the general quick-search dialog to cash receipts. The constructor hands it a form
 * description, openTable prepares the table, find runs one search and take copies the found row
 * into the Chosen fields. The caller's Filter narrows both the open table and each search, as long
 * as FilterOn is set and the text is not empty.
 */
#include "FormDQECashSeek.h"

#include "Condition.h"
#include "Dataset.h"
#include "ECashEntry.h"
#include "ECashRegister.h"
#include "ECashRegisterList.h"
#include "uLibDQ.h"

using dq::xbase::Condition;
using dq::xbase::Dataset;

namespace {
dq::QuickSeekForm eCashSeekForm()
{
    dq::QuickSeekForm f = dq::QuickSeekForm::byIssueDate(QStringLiteral("DQECashSeek4"), QStringLiteral("&1.영수증번호+신분확인+승인번호+고객명+/고객번호"));
    f.columns = ECashListModel::listColumns(ECashListModel::registerColumns().mid(1));
    f.proxy = [](QObject *parent) { return new ECashListModel(parent); };
    return f;
}
} // namespace

TFormDQECashSeek::TFormDQECashSeek(QWidget *parent) : dq::QuickSeekDialog(eCashSeekForm(), parent)
{
    ECashListModel::alignColumns(*list()->model());
}

bool TFormDQECashSeek::openTable(const QString &dataFolder, Dataset &table, QString *)
{
    if (!OpenTableDQECASH(dataFolder, table, false, false))
        return false;
    table.setOrder(ECashEntry::kOrderIssueDate);
    if (FilterOn && !Filter.isEmpty())
        table.setCondition(Condition::trustedExpression(Filter));
    return true;
}

dq::QuickSeekFound TFormDQECashSeek::find(Dataset &table, int kind, const QString &text)
{
    // The search gets a pointer to this local, so it must live until run returns. Kind 1 is
    // searched as 2, any other kind as 1.
    const Condition caller = Condition::trustedExpression(Filter);
    return dq::quickSeekFound(
        ECashRegisterSeek::run(table, kind == 1 ? 2 : 1, text, FilterOn && !Filter.isEmpty() ? &caller : nullptr));
}

void TFormDQECashSeek::take(Dataset &table)
{
    ChosenRecNo = table.recNo();
    // Not trimmed, because the code is handed on as stored.
    ChosenCode = table.field(QStringLiteral("DQEC14"));
    ChosenName = table.field(QStringLiteral("DQEC15")).trimmed();
    ChosenKind = table.field(QStringLiteral("DQEC03")).trimmed();
    ChosenIdentity = table.field(QStringLiteral("DQEC04")).trimmed();
    ChosenCustomerKind = table.field(QStringLiteral("DQEC16")).trimmed();
}
