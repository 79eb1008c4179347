// Opening the tax-document list on 100,000 documents: the window reads only the rows it
// shows. Run by hand; prints the time to show the list and the rows read from the table.
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "WinPath.h"
#include "uDQTaxMain.h"
#include "uTableSchema.h"

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using dq::xbase::Dataset;

namespace {

constexpr int kRows = 100000;
QTemporaryDir *g_dir = nullptr;

// Creates both tables from the program's own schema, so their columns match what the windows
// expect. Only DQTAX.DBF gets rows; DQTAXB.DBF stays empty.
void writeTable(const QString &folder)
{
    const dq::TableSchema *schema = dq::findTableSchema(QStringLiteral("DQTAX.DBF"));
    std::vector<dq::xbase::ColumnSpec> columns;
    for (const dq::ColumnSchema &c : schema->columns)
        columns.push_back({c.name, char(c.type), c.width, c.decimals});
    Dataset::create(folder, QStringLiteral("DQTAX.DBF"), columns);
    const dq::TableSchema *lines = dq::findTableSchema(QStringLiteral("DQTAXB.DBF"));
    columns.clear();
    for (const dq::ColumnSchema &c : lines->columns)
        columns.push_back({c.name, char(c.type), c.width, c.decimals});
    Dataset::create(folder, QStringLiteral("DQTAXB.DBF"), columns);
    Dataset ds;
    ds.setFolder(folder);
    ds.setTableName(QStringLiteral("DQTAX.DBF"));
    ds.setExclusive(true);
    ds.open();
    ds.setFastAppend(true);
    for (int i = 1; i <= kRows; ++i) {
        ds.appendBlank();
        // Five digits is a minimum width: row 1 gives 1000-00001, while the last row, 100000,
        // gives 1000-100000.
        ds.setField(QStringLiteral("DQTAX01"), QStringLiteral("1000-%1").arg(i, 5, 10, QLatin1Char('0')));
        // The day runs from 1 to 28, so it exists in every month. Row 100000 gives month 1 + 4 and
        // day 1 + 12, that is 2024.05.13.
        ds.setField(QStringLiteral("DQTAX02"), QStringLiteral("2024.%1.%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')));
        ds.setField(QStringLiteral("DQTAX05"), QStringLiteral("업체%1").arg(i % 977));
        ds.setField(QStringLiteral("DQTAX29"), QStringLiteral("연동예정"));
        ds.setFieldNumber(QStringLiteral("DQTAX13"), i);
    }
    ds.setFastAppend(false);
    ds.close();
}

void BM_OpenTaxList(benchmark::State &state)
{
    uint64_t read = 0;
    for (auto _ : state) {
        TFormDQTaxMain list;
        list.show();
        // Handles the pending show and paint events inside the timing, so the rows the window
        // draws are read before the count is taken.
        QApplication::processEvents();
        // Taken before the window closes; each pass overwrites it, so the counter reports the last
        // pass, not a sum.
        read = list.HeaderTable()->recordsRead();
        list.close();
    }
    state.counters["rows_read"] = double(read);
}
BENCHMARK(BM_OpenTaxList)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so this has to come first. It
    // lets the windows run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    // The list window takes no path, so the folder is set before the first one is made.
    dq::setProgramFolder(dir.path());
    writeTable(dir.path());
    {
        // The first open builds the index outside the timing.
        TFormDQTaxMain list;
        list.show();
        list.close();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("%d documents\n", kRows);
    return 0;
}
