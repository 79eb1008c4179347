/*
 * Turns sheet rows into company rows and prepares the import window for them. The window calls
 * rowRoutine for a row, which passes it to ImportRow; there the cells are mapped to columns, cut
 * to the stored widths and completed with the derived columns. For mode "init" the class also
 * words the question and removes what belongs to the old numbers, both based on the same list of
 * leaving numbers. The general steps are left to the customerimport functions, with "C" as the
 * company kind.
 */
#include "customers/companies/uDQCimport.h"

#include "customers/companies/CompanyTable.h"
#include "customers/CustomerImport.h"
#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "TFormExcel2DBF.h"
#include "TFormExcel2Stat.h"
#include "Cp949.h"
#include "xModule.h"

using dq::xbase::Dataset;

namespace {

// The sheet's one date column (DQM07).
constexpr int kCompanyDateCell = 2;

} // namespace

void TDQCimport::ImportRow(const QString &mode, const TExcelCells &cells, QString &answer)
{
    using customerimport::Clean;
    // The lambda just builds the columns of the row; the number, the mode and the answer are the
    // business of importRow. sides_ is handed in so that the side tables can stay open for the
    // following rows.
    answer = customerimport::importRow(Table, CompanyTable::OrderCode, QStringLiteral("C"), sides_, mode, cells,
                                      [&](const QString &) {
        // Each entry gives a cell number, its column and how the text is cleaned. Cells 21, 22, 27
        // and 28 are absent because they are joined and split below.
        PersonFields row = customerimport::mapped(
            cells, {
                       {2, "DQM07", Clean::Date},   {3, "DQM04", Clean::Plain},  {4, "DQM01", Clean::Plain},
                       {5, "DQC08", Clean::Plain},  {6, "DQM13", Clean::Phone},  {7, "DQC18", Clean::Plain},
                       {8, "DQM12", Clean::Phone},  {9, "DQC19", Clean::Plain},  {10, "DQC06", Clean::Plain},
                       {11, "DQM18", Clean::Plain}, {12, "DQM40", Clean::Plain}, {13, "DQC09", Clean::Plain},
                       {14, "DQC12", Clean::Whole}, {15, "DQC13", Clean::Whole}, {16, "DQC41", Clean::Plain},
                       {17, "DQC43", Clean::Plain}, {18, "DQC42", Clean::Plain}, {19, "DQC44", Clean::Plain},
                       {20, "DQM21", Clean::Plain}, {23, "DQM27", Clean::Phone}, {24, "DQM29", Clean::Phone},
                       {25, "DQM28", Clean::Phone}, {26, "DQM31", Clean::Plain}, {29, "DQM34", Clean::Phone},
                       {30, "DQM36", Clean::Phone}, {31, "DQM35", Clean::Phone}, {33, "DQM39", Clean::Plain},
                       {34, "DQM49", Clean::Plain},
                   });
        auto cell = [&](int n) { return customerimport::cell(cells, n).trimmed(); };
        // The two cells are joined with one blank and split anew, so the sheet's own division of
        // the address need not fit the two columns. "A" and "B" become "A B" before the split.
        const QString work = cell(21) + QLatin1Char(' ') + cell(22);
        row.insert(QStringLiteral("DQM22"), xSplitAddress(work, 1));
        row.insert(QStringLiteral("DQM23"), xSplitAddress(work, 2));
        const QString head = cell(27) + QLatin1Char(' ') + cell(28);
        row.insert(QStringLiteral("DQM32"), xSplitAddress(head, 1));
        row.insert(QStringLiteral("DQM33"), xSplitAddress(head, 2));

        // The values as the table holds them, then the search columns from those.
        for (auto it = row.begin(); it != row.end(); ++it)
            if (const int w = CompanyTable::columnWidth(it.key()); w > 0)
                it.value() = dq::cp949::leftBytes(it.value(), w);
        // Derived from the values already cut, so the search columns agree with what is stored and
        // not with a longer text of the sheet. Deriving them before the cut would let the two
        // differ.
        const PersonFields derived = CompanyTable::derivedColumns(row);
        for (auto it = derived.cbegin(); it != derived.cend(); ++it)
            row.insert(it.key(), it.value());
        return row;
    }, {kCompanyDateCell});
}

// The plain function the window can call. importer must be the TDQCimport that prepare registered,
// as the cast is not checked.
void TDQCimport::rowRoutine(void *importer, const QString &mode, const TExcelCells &cells, QString &answer)
{
    static_cast<TDQCimport *>(importer)->ImportRow(mode, cells, answer);
}

QString TDQCimport::initQuestion()
{
    // Without an open table there is nothing to count, and the question stays empty.
    if (!Table || !Table->isOpen())
        return QString();
    QString text = QStringLiteral("기존 자료를 모두 삭제하고 초기화합니다.\r\r");
    // Must be the same list clearOldNumbers builds, or the question would announce other numbers
    // than those removed.
    const QStringList codes = customerimport::leavingNumbers(*Table, sheetNumbers ? sheetNumbers() : QStringList());
    if (!codes.isEmpty()) {
        int memos = 0, pictures = 0;
        customerimport::countFiles(Table->folder(), QStringLiteral("C"), codes, &memos, &pictures);
        // With 12 leaving numbers, 3 memos and 2 pictures the markers become 12, 3 and 2. When no
        // number leaves, this paragraph is left out.
        text += QStringLiteral("엑셀에 없는 관리번호 %1개 업체의 자료와 함께\r메모 %2개, 사진 %3개가 삭제됩니다.\r"
                               "(거래내역, 기타내역, 사업자정보, 직원, 일련번호 출고, 문서목록 등 그 밖의 관련 자료도 함께 "
                               "삭제됩니다.)\r")
                    .arg(codes.size())
                    .arg(memos)
                    .arg(pictures);
    }
    return text + QStringLiteral("엑셀에 있는 관리번호의 자료는 그대로 둡니다.\r\r확실히 진행하겠습니까 ?");
}

QString TDQCimport::clearOldNumbers()
{
    if (!Table || !Table->isOpen())
        return QString();
    // The list is worked out again at this moment, so it must run while the table still holds its
    // old rows; once emptied, their numbers could no longer be read from it.
    return customerimport::dropNumbers(
        Table->folder(), QStringLiteral("C"),
        customerimport::leavingNumbers(*Table, sheetNumbers ? sheetNumbers() : QStringList()), QStringLiteral("DQC"));
}

void TDQCimport::prepare(TFormExcel2DBF &window, dq::DatasetExcelTable &sink)
{
    customerimport::prepare(window, sink, this, &TDQCimport::rowRoutine,
                            {Table, QStringLiteral("C"), {kCompanyDateCell}, [this] { return clearOldNumbers(); }});
    // Holds a reference to window, so it may be called only while that window exists. The sheet is
    // read at the time of the call, not now, so a workbook opened later is the one that counts.
    sheetNumbers = [&window] { return customerimport::sheetNumbers(window.logic().sheet()); };
    // The lambdas given to the window hold this importer, which must therefore outlive it.
    window.InitQuestion = [this] { return initQuestion(); };
}

void TDQCimport::Run(QWidget *parent)
{
    // prepare is passed as a callback because the window and the sink are created inside
    // customerimport::run.
    customerimport::run(Table, CompanyTable::OrderCode, parent,
                        [this](TFormExcel2DBF &window, dq::DatasetExcelTable &sink) { prepare(window, sink); });
}
