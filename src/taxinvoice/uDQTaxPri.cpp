/*
 * Sets up the issue history of one company by describing table, columns and export to the general
 * dq::IssueHistoryDialog, which does the showing. The caller sets CorpName and CorpNo and then
 * calls ShowCompany, which turns them into title and condition.
 */
#include "uDQTaxPri.h"

#include "Dataset.h"
#include "TaxFilters.h"
#include "TaxTables.h"
#include "uLibDQ.h"

namespace {
dq::IssueHistoryForm taxPriForm()
{
    dq::IssueHistoryForm f;
    f.key = QStringLiteral("DQTaxPri2");
    // The date order is set as part of opening, so the dialog gets the table already sorted.
    f.open = [](const QString &folder, dq::xbase::Dataset &table) {
        if (!OpenTableDQTAX(folder, table, false, false))
            return false;
        table.setOrder(TaxTables::OrderDate);
        return true;
    };
    QStringList fields;
    for (const char *c : {"DQTAX01", "DQTAX02", "DQTAX29", "DQTAX13", "DQTAX14", "DQTAX15", "DQTAX05", "DQTAX06",
                          "DQTAX07", "DQTAX08", "DQTAX24", "DQTAX25", "DQTAX26", "DQTAX28"})
        fields << QString::fromLatin1(c);
    const QStringList captions = TaxTables::captions(fields);
    // Indexes 3 to 5 are the amounts DQTAX13 to DQTAX15; moving a field in the list above means
    // adjusting this range.
    for (int i = 0; i < fields.size(); ++i)
        f.columns.push_back({fields[i], captions.value(i), i >= 3 && i <= 5});
    f.exportColumns = TFormDQTaxPri::exportColumns();
    return f;
}
} // namespace

TFormDQTaxPri::TFormDQTaxPri(QWidget *parent) : dq::IssueHistoryDialog(taxPriForm(), parent) {}

// Field and caption alternate: column 3 fills entry 6 with DQTAX13 and entry 7 with its caption.
// DQTAX28 is shown on screen but not exported.
TCellArray TFormDQTaxPri::exportColumns()
{
    const char *const cols[13][2] = {{"DQTAX01", "문서번호"}, {"DQTAX02", "발행일자"}, {"DQTAX29", "발행상태"},
                                     {"DQTAX13", "공급가"},   {"DQTAX14", "부가세"},   {"DQTAX15", "합계금액"},
                                     {"DQTAX05", "업체상호"}, {"DQTAX06", "대표자명"}, {"DQTAX07", "주소1"},
                                     {"DQTAX08", "주소2"},    {"DQTAX24", "담당자명"}, {"DQTAX25", "휴대폰"},
                                     {"DQTAX26", "이메일"}};
    TCellArray a;
    for (int i = 0; i < 13; ++i) {
        a[size_t(2 * i)] = QString::fromLatin1(cols[i][0]);
        a[size_t(2 * i + 1)] = QString::fromUtf8(cols[i][1]);
    }
    return a;
}

void TFormDQTaxPri::ShowCompany()
{
    showFor(CorpName, TaxFilters::historyCondition(CorpNo));
}
