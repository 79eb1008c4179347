/*
 * Describes the history of one customer's receipts to a general history dialog, which does the
 * showing. eCashPriForm supplies the way to open the table, the grid columns and the export
 * columns. ShowCustomer then applies the current customer's condition, so CustomerName and
 * CustomerCode must be set before it is called.
 */
#include "TFormDQECashPri.h"

#include "Dataset.h"
#include "ECashLists.h"
#include "uLibDQ.h"

namespace {
dq::IssueHistoryForm eCashPriForm()
{
    dq::IssueHistoryForm f;
    f.key = QStringLiteral("DQECashPri2");
    f.open = [](const QString &folder, dq::xbase::Dataset &table) {
        if (!OpenTableDQECASH(folder, table, false, false))
            return false;
        table.setOrder(QStringLiteral("DQEC01"));
        return true;
    };
    const char *const columns[][2] = {{"DQEC18", "영수증번호"}, {"DQEC01", "발행일자"}, {"DQEC02", "년월"},
                                      {"DQEC03", "구분"},       {"DQEC04", "신분확인"}, {"DQEC05", "승인번호"},
                                      {"DQEC06", "공급가액"},   {"DQEC07", "부가세"},   {"DQEC09", "합계금액"},
                                      {"DQEC10", "승인상태"},   {"DQEC13", "처리결과"}, {"DQEC17", "품목"},
                                      {"DQEC21", "취소일자"},   {"DQEC23", "취소사유"}};
    for (const auto &c : columns) {
        const QString field = QString::fromLatin1(c[0]);
        // Flags the three money columns for the dialog.
        const bool amount = field == QLatin1String("DQEC06") || field == QLatin1String("DQEC07") ||
                            field == QLatin1String("DQEC09");
        f.columns.push_back({field, QString::fromUtf8(c[1]), amount});
    }
    f.exportColumns = TFormDQECashPri::exportColumns();
    return f;
}
} // namespace

TFormDQECashPri::TFormDQECashPri(QWidget *parent) : dq::IssueHistoryDialog(eCashPriForm(), parent) {}

TCellArray TFormDQECashPri::exportColumns()
{
    // Differs from the grid: DQEC18 has another title, and DQEC11 and DQEC12 are exported in place
    // of DQEC21 and DQEC23.
    const char *const cols[14][2] = {{"DQEC18", "문서번호"}, {"DQEC01", "발행일자"}, {"DQEC02", "년월"},
                                     {"DQEC03", "구분"},     {"DQEC04", "신분확인"}, {"DQEC05", "승인번호"},
                                     {"DQEC06", "공급가액"}, {"DQEC07", "부가세"},   {"DQEC09", "합계금액"},
                                     {"DQEC10", "승인상태"}, {"DQEC13", "처리결과"}, {"DQEC11", "원거래"},
                                     {"DQEC12", "원거래일"}, {"DQEC17", "품목"}};
    TCellArray a;
    for (int i = 0; i < 14; ++i) {
        // Field and title alternate in one flat array. DQEC04 is entry 4, so its name goes to slot
        // 8 and its title to slot 9; the last title lands in slot 27.
        a[size_t(2 * i)] = QString::fromLatin1(cols[i][0]);
        a[size_t(2 * i + 1)] = QString::fromUtf8(cols[i][1]);
    }
    return a;
}

void TFormDQECashPri::ShowCustomer()
{
    showFor(CustomerName, ECashLists::historyCondition(CustomerCode));
}
