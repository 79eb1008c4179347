// Opening the cash-receipt register on 100,000 receipts: the window reads only the rows it
// shows. Run by hand; prints the time to show the register and the rows read from the table.
#include "Dataset.h"
#include "FormDQECash.h"
#include "WinPath.h"
#include "uTableSchema.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using dq::xbase::Dataset;

namespace {

// Fills a DQECASH table with 100,000 generated receipts in a temporary folder, then times three
// openings of the register window over it. The benchmark function does no setup of its own: main
// must first set the program folder, write the table and open the window once untimed. The
// rows-read counter holds the figure of the last opening.
constexpr int kRows = 100000;

void writeTable(const QString &folder)
{
    const dq::TableSchema *schema = dq::findTableSchema(QStringLiteral("DQECASH.DBF"));
    std::vector<dq::xbase::ColumnSpec> columns;
    for (const dq::ColumnSchema &c : schema->columns)
        columns.push_back({c.name, char(c.type), c.width, c.decimals});
    Dataset::create(folder, QStringLiteral("DQECASH.DBF"), columns);
    Dataset ds;
    ds.setFolder(folder);
    ds.setTableName(QStringLiteral("DQECASH.DBF"));
    ds.setExclusive(true);
    ds.open();
    ds.setFastAppend(true);
    for (int i = 1; i <= kRows; ++i) {
        ds.appendBlank();
        // Five digits is a minimum width: i = 1 gives 1000-00001, while the last row gives
        // 1000-100000, so the numbers stay distinct.
        ds.setField(QStringLiteral("DQEC18"), QStringLiteral("1000-%1").arg(i, 5, 10, QLatin1Char('0')));
        ds.setField(QStringLiteral("DQEC02"), QStringLiteral("2026.%1").arg(1 + i % 12, 2, 10, QLatin1Char('0')));
        ds.setField(QStringLiteral("DQEC15"), QStringLiteral("고객%1").arg(i % 977));
        ds.setField(QStringLiteral("DQEC04"), QStringLiteral("010-1234-%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
        // Every third receipt is left blank here: i = 1 and 2 get the text, i = 3 does not.
        ds.setField(QStringLiteral("DQEC10"), i % 3 ? QStringLiteral("승인완료") : QString());
        ds.setFieldNumber(QStringLiteral("DQEC06"), i);
    }
    ds.setFastAppend(false);
    ds.close();
}

void BM_OpenCashRegister(benchmark::State &state)
{
    uint64_t read = 0;
    for (auto _ : state) {
        TFormDQECash reg;
        reg.show();
        QApplication::processEvents();
        // Taken while the window still exists, because the table is reached through it.
        read = reg.Table()->recordsRead();
        reg.close();
    }
    state.counters["rows_read"] = double(read);
}
BENCHMARK(BM_OpenCashRegister)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Lives until main returns, so the table's folder remains for every opening and is deleted
    // afterwards.
    QTemporaryDir dir;
    dq::setProgramFolder(dir.path());
    writeTable(dir.path());
    {
        // The first open builds the index outside the timing.
        TFormDQECash reg;
        reg.show();
        reg.close();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("%d receipts\n", kRows);
    return 0;
}
