// The whole-log view opened on 150,000 rows of the older log DQCID.DBF and 80,000 of the
// current DQCIDT.DBF: the model counts both from their indexes and reads only the rows a
// screen shows (the view opens on the newest calls).
//
//   OpenModel  the model over both logs, with the last screen of rows read
//   OpenView   the window as the engine shows it (grid laid out, cursor on the last row)
//
// Counters: rows (what the grid offers) and records (table records read for one opening).

#include "CallLogViews.h"
#include "uDQCallerAll.h"

#include "Dataset.h"
#include "uLibDQ.h"
#include "uTableSchema.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

using dq::xbase::Dataset;

namespace {

constexpr int kOlder = 150000;
constexpr int kCurrent = 80000;
std::unique_ptr<QTemporaryDir> gFolder;

void fill(const QString &folder, const QString &table, int rows, int firstYear, bool current)
{
    const dq::TableSchema *schema = dq::findTableSchema(table);
    std::vector<dq::xbase::ColumnSpec> columns;
    for (const dq::ColumnSchema &c : schema->columns)
        columns.push_back({c.name, char(c.type), c.width, c.decimals});
    Dataset::create(folder, table, columns);
    Dataset t;
    t.setFolder(folder);
    t.setTableName(table);
    t.setExclusive(true);
    t.open();
    t.setFastAppend(true);
    for (int i = 0; i < rows; ++i) {
        t.appendBlank();
        t.setField("CIDDATE", QString("%1.%2.%3").arg(firstYear + i / 40000).arg(i / 3400 % 12 + 1, 2, 10, QChar('0')).arg(i / 110 % 28 + 1, 2, 10, QChar('0')));
        t.setField("CIDTIME", QString("%1:%2").arg(i / 60 % 24, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0')));
        t.setField("CIDTELE", QString("010-1234-%1").arg(i % 10000, 4, 10, QChar('0')));
        t.setField("CIDLINE", "회선1x1");
        t.setField("CIDMODE", "P");
        t.setField("CIDSNUM", QString("c%1").arg(i, 8, 10, QChar('0')));
        t.unlockRecord();
    }
    t.setFastAppend(false);
    t.close();
    Dataset index;
    if (current)
        OpenTableDQCIDT(folder, index, false, true); // builds the tags
    else
        OpenTableDQCID(folder, index, false, true);
    index.close();
}

void OpenModel(benchmark::State &state)
{
    int rows = 0;
    uint64_t records = 0;
    for (auto _ : state) {
        CallLogAllModel model;
        model.open(gFolder->path());
        rows = model.rowCount();
        for (int r = rows - 40; r < rows; ++r)
            benchmark::DoNotOptimize(model.text(r, CallLogAllModel::Phone));
        records = model.recordsRead();
    }
    state.counters["rows"] = rows;
    state.counters["records"] = double(records);
}

void OpenView(benchmark::State &state)
{
    int rows = 0;
    uint64_t records = 0;
    for (auto _ : state) {
        TFormDQCallerAll view(gFolder->path(), gFolder->path());
        view.resize(1000, 600);
        view.show();
        QApplication::processEvents();
        rows = view.model()->rowCount();
        records = view.model()->recordsRead();
    }
    state.counters["rows"] = rows;
    state.counters["records"] = double(records);
}

BENCHMARK(OpenModel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OpenView)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gFolder = std::make_unique<QTemporaryDir>();
    QDir(gFolder->path()).mkpath("LOG");
    fill(gFolder->path(), "DQCID.DBF", kOlder, 2015, false);
    fill(gFolder->path(), "DQCIDT.DBF", kCurrent, 2020, true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    gFolder.reset();
    return 0;
}
