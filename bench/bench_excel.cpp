// Excel export and import at the table-export limit: writing 65,530 rows of six columns as
// .xlsx, reading them back, and checking them against a table layout.
#include "ExcelImportLogic.h"
#include "WorkbookReader.h"
#include "XlsxWorkbookWriter.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 65530;

// Built on the first call and kept for the whole run, so the benchmarks share one grid and later
// calls cost only a reference.
const dq::ExcelGrid &grid()
{
    static const dq::ExcelGrid g = [] {
        dq::ExcelGrid out;
        out.titles = {QStringLiteral("코드"), QStringLiteral("성명"), QStringLiteral("금액"), QStringLiteral("생일"),
                      QStringLiteral("주소"), QStringLiteral("메모")};
        // The texts fit the layout in BM_CheckSheet: row 42 gives "C00042", six characters for
        // CODE, and "20241042", eight for BIRTH. The memo is empty unless the row number divides
        // by 7.
        for (int i = 0; i < kRows; ++i)
            out.rows << QList<dq::ExcelValue>{
                dq::ExcelValue::fromText(QStringLiteral("C%1").arg(i, 5, 10, QChar('0'))),
                dq::ExcelValue::fromText(QStringLiteral("홍길동%1").arg(i % 100)),
                dq::ExcelValue::fromNumber(i * 10.5, 2, QString::number(i * 10.5, 'f', 2)),
                dq::ExcelValue::fromText(QStringLiteral("2024%1").arg(1000 + i % 1231)),
                dq::ExcelValue::fromText(QStringLiteral("서울시 강남구 테헤란로 %1").arg(i % 500)),
                dq::ExcelValue::fromText(i % 7 ? QString() : QStringLiteral("메모 %1").arg(i))};
        return out;
    }();
    return g;
}

// The file lives in dir's folder, which is deleted with dir, so the caller keeps dir alive until
// the file has been read.
QString writtenFile(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("bench.xlsx"));
    QString error;
    dq::XlsxWorkbookWriter::write(path, grid(), &error);
    return path;
}

void BM_WriteXlsx(benchmark::State &state)
{
    QTemporaryDir dir;
    // Builds the grid before the loop; otherwise the first pass would also time the making of
    // 65,530 rows.
    grid();
    for (auto _ : state) {
        QString error;
        benchmark::DoNotOptimize(dq::XlsxWorkbookWriter::write(dir.filePath(QStringLiteral("w.xlsx")), grid(), &error));
    }
    // Three iterations count as 196,590 items, so the reported rate is rows per second.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WriteXlsx)->Unit(benchmark::kMillisecond);

void BM_ReadXlsx(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = writtenFile(dir);
    for (auto _ : state) {
        // A new sheet per pass, so no pass reads into one that is already filled.
        dq::ExcelSheet sheet;
        dq::WorkbookError error;
        benchmark::DoNotOptimize(dq::readWorkbookFirstSheet(path, &sheet, &error));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadXlsx)->Unit(benchmark::kMillisecond);

void BM_CheckSheet(benchmark::State &state)
{
    QTemporaryDir dir;
    dq::ExcelSheet sheet;
    dq::WorkbookError error;
    // Writing and reading back happen once, ahead of the loop, so only the check is timed.
    dq::readWorkbookFirstSheet(writtenFile(dir), &sheet, &error);
    // One field per column of grid(), in the same order.
    const QList<dq::ExcelField> layout{{"CODE", 'C', 6, 0}, {"NAME", 'C', 20, 0}, {"AMOUNT", 'N', 12, 2},
                                       {"BIRTH", 'D', 8, 0}, {"ADDR", 'C', 60, 0}, {"MEMO", 'M', 10, 0}};
    for (auto _ : state)
        benchmark::DoNotOptimize(dq::ExcelImportLogic::checkSheet(sheet, layout));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_CheckSheet)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
