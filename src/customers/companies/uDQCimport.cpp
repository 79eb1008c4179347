#include "customers/companies/uDQCimport.h"

#include "customers/companies/CompanyTable.h"
#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "TFormExcel2DBF.h"
#include "TFormExcel2Stat.h"
#include "Cp949.h"
#include "xModule.h"

using dq::xbase::Dataset;

namespace {

enum Clean { Plain, Phone, Date, Whole };

struct Mapping {
    int cell; // 1-based sheet column
    const char *column;
    Clean clean;
};

const Mapping kMappings[] = {
    {2, "DQM07", Date},   {3, "DQM04", Plain},  {4, "DQM01", Plain},  {5, "DQC08", Plain},  {6, "DQM13", Phone},
    {7, "DQC18", Plain},  {8, "DQM12", Phone},  {9, "DQC19", Plain},  {10, "DQC06", Plain}, {11, "DQM18", Plain},
    {12, "DQM40", Plain}, {13, "DQC09", Plain}, {14, "DQC12", Whole}, {15, "DQC13", Whole}, {16, "DQC41", Plain},
    {17, "DQC43", Plain}, {18, "DQC42", Plain}, {19, "DQC44", Plain}, {20, "DQM21", Plain}, {23, "DQM27", Phone},
    {24, "DQM29", Phone}, {25, "DQM28", Phone}, {26, "DQM31", Plain}, {29, "DQM34", Phone}, {30, "DQM36", Phone},
    {31, "DQM35", Phone}, {33, "DQM39", Plain}, {34, "DQM49", Plain},
};

} // namespace

void TDQCimport::ImportRow(const QString &mode, const TExcelCells &cells, QString &answer)
{
    if (!Table || !Table->isOpen()) {
        answer = QStringLiteral("F");
        return;
    }
    Dataset &t = *Table;
    auto cell = [&](int n) { return size_t(n - 1) < cells.size() ? cells[size_t(n - 1)] : QString(); };
    // A row without a number is not stored: rows with a blank number would overwrite one another.
    if (xIsBlank(cell(1))) {
        answer = QStringLiteral("E");
        return;
    }
    const QString code = PersonTable::padCode(cell(1));
    // Mode "init" reopens the emptied table in record order: the code is sought in its tag.
    if (t.order() != CompanyTable::OrderCode && !t.setOrder(CompanyTable::OrderCode)) {
        answer = QStringLiteral("F");
        return;
    }
    // The number is sought over its full width, so "1" never finds "10".
    if (mode != QLatin1String("over") && t.seekExact(code)) {
        answer = QStringLiteral("D");
        return;
    }

    PersonFields row;
    for (const Mapping &m : kMappings) {
        const QString raw = cell(m.cell);
        QString v;
        switch (m.clean) {
        case Plain: v = raw; break;
        case Phone: v = xPhoneFormat(raw); break;
        case Date: v = xNormalizeDate(raw); break;
        case Whole: v = QString::number(xStrToInt(raw)); break;
        }
        row.insert(QString::fromLatin1(m.column), v);
    }
    const QString work = cell(21).trimmed() + QLatin1Char(' ') + cell(22).trimmed();
    row.insert(QStringLiteral("DQM22"), xSplitAddress(work, 1));
    row.insert(QStringLiteral("DQM23"), xSplitAddress(work, 2));
    const QString head = cell(27).trimmed() + QLatin1Char(' ') + cell(28).trimmed();
    row.insert(QStringLiteral("DQM32"), xSplitAddress(head, 1));
    row.insert(QStringLiteral("DQM33"), xSplitAddress(head, 2));

    // The values as the table holds them, then the search columns from those.
    for (auto it = row.begin(); it != row.end(); ++it)
        if (const int w = CompanyTable::columnWidth(it.key()); w > 0)
            it.value() = dq::cp949::leftBytes(it.value(), w);
    const PersonFields derived = CompanyTable::derivedColumns(row);
    for (auto it = derived.cbegin(); it != derived.cend(); ++it)
        row.insert(it.key(), it.value());
    row.insert(QStringLiteral("DQM05"), code);

    bool ok = t.seekExact(code) ? t.lockRecord() : t.appendBlank();
    for (auto it = row.cbegin(); ok && it != row.cend(); ++it)
        ok = t.setField(it.key(), it.value());
    ok = ok && t.unlockRecord() && t.commit();
    if (!ok) {
        t.cancelChanges();
        t.unlockRecord();
        answer = QStringLiteral("F");
        return;
    }
    answer = QStringLiteral("N");
}

void TDQCimport::rowRoutine(void *importer, const QString &mode, const TExcelCells &cells, QString &answer)
{
    static_cast<TDQCimport *>(importer)->ImportRow(mode, cells, answer);
}

void TDQCimport::prepare(TFormExcel2DBF &window, dq::DatasetExcelTable &sink)
{
    window.HintText = QStringLiteral("표준 엑셀포맷을 지원합니다.");
    window.Importer = this;
    window.RowCallback = &TDQCimport::rowRoutine;
    window.Table = &sink;
    window.AskMode = [&window] {
        const dq::ExcelImportMode mode = TFormExcel2Stat::ask(&window);
        if (mode == dq::ExcelImportMode::Init && !xRightDelete()) {
            xMessage(QStringLiteral("자료를 모두 지우고 불러오려면 삭제권한이 있어야 합니다.\r\r확인 후 다시 작업바랍니다."));
            return dq::ExcelImportMode::Stop;
        }
        return mode;
    };
}

void TDQCimport::Run(QWidget *parent)
{
    if (!Table || !Table->isOpen())
        return;
    const int oldOrder = Table->order();
    Table->setOrder(CompanyTable::OrderCode);
    dq::DatasetExcelTable sink(Table);
    TFormExcel2DBF window(parent);
    prepare(window, sink);
    window.exec();
    if (Table->isOpen())
        Table->setOrder(oldOrder);
}
