// The company ledger opened on 100,000 companies: the grid reads the rows it shows, not the
// table. Reports the records read per opening.
#include "customers/ledgers/uCorpRep.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "WinPath.h"
#include "uLibDQ.h"
#include "uTableSchema.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;

// The name has to be one the schema lists, because the lookup's result is dereferenced at once.
// The table comes out empty.
void create(const QString &folder, const QString &name)
{
    const dq::TableSchema *schema = dq::findTableSchema(name);
    std::vector<dq::xbase::ColumnSpec> columns;
    for (const dq::ColumnSchema &c : schema->columns)
        columns.push_back({c.name, char(c.type), c.width, c.decimals});
    dq::xbase::Dataset::create(folder, name, columns);
}

// The first call builds the data; later calls return the same path.
QString &folder()
{
    // The directory must be declared before the path, whose initialiser writes into it. It lasts
    // until the process ends.
    static QTemporaryDir dir;
    static QString path = [] {
        const QString p = dir.path();
        create(p, QStringLiteral("DQC.DBF"));
        create(p, QStringLiteral("DQEVENT.DBF"));
        dq::xbase::Dataset t;
        t.setFolder(p);
        t.setTableName(QStringLiteral("DQC.DBF"));
        t.setExclusive(true);
        t.open();
        t.setFastAppend(true);
        for (int i = 0; i < kRows; ++i) {
            t.appendBlank();
            t.setField(QStringLiteral("DQM05"), QString::number(i + 1).rightJustified(10, QLatin1Char(' ')));
            // 7919 shares no factor with 100,000, so the names are all different and out of entry
            // order: row 13 gives 102,947 % 100,000 = 2947. The largest product, about 792
            // million, still fits an int.
            t.setField(QStringLiteral("DQM01"), QStringLiteral("업체%1").arg(i * 7919 % kRows));
            t.setField(QStringLiteral("DQC08"), QStringLiteral("대표%1").arg(i % 500));
            t.setField(QStringLiteral("DQM22"), QStringLiteral("서울특별시 종로구 %1").arg(i % 300));
            t.setField(QStringLiteral("DQM39"), QString::number(i % 4));
        }
        t.setFastAppend(false);
        t.close();
        // Comes after the exclusive handle is closed.
        dq::xbase::Dataset index; // the opener builds the tags
        OpenTableDQC(p, index, false, false);
        index.close();
        // The window takes no folder argument, so the program folder is set before the first one
        // is made.
        dq::setProgramFolder(p);
        return p;
    }();
    return path;
}

void BM_OpenOn100kCompanies(benchmark::State &state)
{
    // Called ahead of the loop to keep the table's construction out of the timing.
    folder();
    uint64_t read = 0;
    for (auto _ : state) {
        TFormCorpRep window;
        window.show();
        // Handles the pending show and paint events, so reads they cause are in the count taken
        // next.
        QApplication::processEvents();
        read = window.table().recordsRead();
        benchmark::DoNotOptimize(window.model()->rowCount());
        window.close();
    }
    state.counters["records_read"] = double(read);
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_OpenOn100kCompanies)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
