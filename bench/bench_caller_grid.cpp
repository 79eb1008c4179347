// The caller-ID engine window's grid filled from a call log of 100,000 rows (the newest
// 9,000 shown), the way the program starts.
//
//   LoadRows   the engine's read of the newest rows in date order
//   FillGrid   the same into the engine window's grid
//
// The log is laid out from the schema and filled once per run in a temporary folder.

#include "CallerCore.h"
#include "uDQCallerMain.h"

#include "Dataset.h"
#include "uLibDQ.h"
#include "uTableSchema.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

using dq::xbase::Dataset;

namespace {

constexpr int kRows = 100000;
std::unique_ptr<QTemporaryDir> gFolder;

void fill(const QString &folder)
{
    const dq::TableSchema *schema = dq::findTableSchema(QStringLiteral("DQCIDT.DBF"));
    std::vector<dq::xbase::ColumnSpec> columns;
    for (const dq::ColumnSchema &c : schema->columns)
        columns.push_back({c.name, char(c.type), c.width, c.decimals});
    Dataset::create(folder, "DQCIDT.DBF", columns);
    Dataset t;
    t.setFolder(folder);
    t.setTableName("DQCIDT.DBF");
    t.setExclusive(true);
    t.open();
    t.setFastAppend(true);
    for (int i = 0; i < kRows; ++i) {
        t.appendBlank();
        t.setField("CIDDATE", QString("20%1.%2.%3").arg(20 + i / 20000).arg(i / 1700 % 12 + 1, 2, 10, QChar('0')).arg(i / 60 % 28 + 1, 2, 10, QChar('0')));
        t.setField("CIDTIME", QString("%1:%2").arg(i / 60 % 24, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0')));
        t.setField("CIDTELE", "010-1234-5678");
        t.setField("CIDLINE", "회선1x1");
        t.setField("CIDMODE", "P");
        t.setField("CIDSTAT", "T");
        t.setField("CIDSNUM", QString("c260315-093001234-%1").arg(i, 5, 10, QChar('0')));
        t.unlockRecord();
    }
    t.setFastAppend(false);
    t.close();
    Dataset index;
    OpenTableDQCIDT(folder, index, false, true); // builds the tags
    index.close();
}

void LoadRows(benchmark::State &state)
{
    for (auto _ : state) {
        CallerCore core(gFolder->path());
        core.open();
        benchmark::DoNotOptimize(core.loadRows(9000).size());
    }
}

void FillGrid(benchmark::State &state)
{
    for (auto _ : state) {
        TFormDQCallerMain w(gFolder->path(), gFolder->path());
        w.StartDevices(true);
        benchmark::DoNotOptimize(w.grid()->rowCount());
    }
}

BENCHMARK(LoadRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FillGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gFolder = std::make_unique<QTemporaryDir>();
    QDir(gFolder->path()).mkpath("LOG");
    fill(gFolder->path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    gFolder.reset();
    return 0;
}
