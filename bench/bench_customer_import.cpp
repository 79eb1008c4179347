// The personal import's row routine over a folder of 50,000 persons (one in 50 deleted), with
// ledger lines, insurance rows, memo and picture files of many of them: 1,000 sheet rows of new
// numbers per iteration, in mode "skip" (each number looked up as the record window looks it
// up: the customer table, the side tables and the memo and picture folders) and in mode "init"
// over the same table (the table alone, the cost of the routine without that look). Numbers
// in a run after the last one, as a sheet of new customers holds them, and scattered, one
// every 997 numbers, where every look begins a range of its own.
#include "Dataset.h"
#include "WinPath.h"
#include "customers/persons/uDQMimport.h"
#include "uLibDQ.h"
#include "uTableSchema.h"
#include "xModule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPersons = 50000;
constexpr int kRowsPerIteration = 1000;

QString importBenchCode(qint64 n) { return QString::number(n).rightJustified(10, ' '); }

void importBenchTable(const QString &folder, const QString &name, const std::function<void(dq::xbase::Dataset &, int)> &row,
                      int rows)
{
    const dq::TableSchema *schema = dq::findTableSchema(name);
    std::vector<dq::xbase::ColumnSpec> columns;
    for (const dq::ColumnSchema &c : schema->columns)
        columns.push_back({c.name, char(c.type), c.width, c.decimals});
    dq::xbase::Dataset::create(folder, name, columns);
    if (rows == 0)
        return;
    dq::xbase::Dataset t;
    t.setFolder(folder);
    t.setTableName(name);
    t.setExclusive(true);
    t.open();
    t.setFastAppend(true);
    for (int i = 1; i <= rows; ++i)
        row(t, i);
    t.setFastAppend(false);
    t.close();
}

struct ImportBenchData {
    QTemporaryDir dir;
    ImportBenchData()
    {
        const QString f = dir.path();
        dq::setProgramFolder(f);
        importBenchTable(f, "DQM.DBF", [](dq::xbase::Dataset &t, int i) {
            t.appendBlank();
            t.setField("DQM05", importBenchCode(i));
            t.setField("DQM01", QStringLiteral("고객%1").arg(i));
            if (i % 50 == 0)
                t.deleteRecord();
        }, kPersons);
        importBenchTable(f, "DQLST.DBF", [](dq::xbase::Dataset &t, int i) {
            t.appendBlank();
            t.setField("DQLST01", importBenchCode(i * 3) + "M");
            t.setField("DQLST02", "2024.03.05");
        }, kPersons / 3);
        importBenchTable(f, "DQCCM.DBF", [](dq::xbase::Dataset &t, int i) {
            t.appendBlank();
            t.setField("DQCCM01", importBenchCode(i * 5));
        }, kPersons / 5);
        for (const char *side : {"DQCOM.DBF", "DQREL.DBF", "DQDOC.DBF", "YQDOC.DBF", "DQRASA.DBF", "DQEVENT.DBF"})
            importBenchTable(f, QString::fromLatin1(side), {}, 0);
        QDir().mkpath(f + "/MEMO");
        QDir().mkpath(f + "/IMAGE");
        for (int i = 10; i <= kPersons; i += 10) {
            QFile memo(f + QStringLiteral("/MEMO/DQM-%1.TXT").arg(i));
            memo.open(QIODevice::WriteOnly);
            if (i % 20 == 0) {
                QFile picture(f + QStringLiteral("/IMAGE/MP%1.OLE").arg(i));
                picture.open(QIODevice::WriteOnly);
            }
        }
        // The openers build every tag once.
        for (auto open : {&OpenTableDQM, &OpenTableDQLST, &OpenTableDQCCM, &OpenTableDQCOM, &OpenTableDQREL,
                          &OpenTableDQDOC, &OpenTableYQDOC, &OpenTableDQRASA}) {
            dq::xbase::Dataset t;
            open(f, t, false, false);
        }
    }
};

ImportBenchData &importBenchData()
{
    static ImportBenchData d;
    return d;
}

// Arguments: 0 mode "skip", 1 mode "init" (unlooked); 0 numbers in a run, 1 scattered.
void BM_PersonImportRows(benchmark::State &state)
{
    const QString mode = state.range(0) == 0 ? QStringLiteral("skip") : QStringLiteral("init");
    const bool scattered = state.range(1) == 1;
    dq::xbase::Dataset table;
    OpenTableDQM(importBenchData().dir.path(), table, false, false);
    TDQMimport import;
    import.Table = &table;
    // Each iteration stores numbers no earlier one stored.
    static qint64 next = 1000000;
    int stored = 0;
    for (auto _ : state) {
        for (int r = 0; r < kRowsPerIteration; ++r) {
            const qint64 n = scattered ? next + qint64(r) * 997 : next + r;
            TExcelCells cells;
            cells[0] = QString::number(n);
            cells[1] = QStringLiteral("가져온 고객");
            QString answer;
            import.ImportRow(mode, cells, answer);
            stored += answer == QLatin1String("N");
        }
        next += scattered ? qint64(kRowsPerIteration) * 997 : kRowsPerIteration;
    }
    state.counters["stored"] = stored;
    state.SetItemsProcessed(state.iterations() * kRowsPerIteration);
}
BENCHMARK(BM_PersonImportRows)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"unlooked", "scattered"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
