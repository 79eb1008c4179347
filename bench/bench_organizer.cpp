// The money book and the schedule on 100,000 rows: the deposit book, a cash-book month and
// the annual-events list open showing their first rows (rows read from the file are counted),
// and the deposit book's balance walk over every row.
#include "BalanceWalk.h"
#include "CoinLogic.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "MoneyBookLogic.h"
#include "YearDataLogic.h"
#include "uLibDQ.h"
#include "uTableSchema.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

using dq::xbase::Dataset;
using dq::xbase::DatasetTableModel;

namespace {

constexpr int kRows = 100000;
// At most this many rows are fetched per opening; it stands in for the visible part of a window.
constexpr int kShown = 30;

// The function-local static makes the directory on first use. Every table and every benchmark here
// shares it, and it is deleted at process exit.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The file name and the schema name are separate because the cash-book month is created as
// DB202401.DBF inside COIN, while its schema is looked up as COIN\DB202401.DBF. The schema pointer
// is used at once, so schemaName must be one that findTableSchema knows.
void createTable(const QString &sub, const QString &file, const QString &schemaName)
{
    const dq::TableSchema *schema = dq::findTableSchema(schemaName);
    std::vector<dq::xbase::ColumnSpec> columns;
    for (const dq::ColumnSchema &c : schema->columns)
        columns.push_back({c.name, char(c.type), c.width, c.decimals});
    QDir().mkpath(folder().path() + "/" + sub);
    Dataset::create(folder().path() + "/" + sub, file, columns);
}

// Fills a table with rows made by fill(row, i) in one exclusive fast append.
template <class Fill> void fillTable(const QString &sub, const QString &file, Fill fill)
{
    Dataset t;
    t.setFolder(folder().path() + "/" + sub);
    t.setTableName(file);
    t.setExclusive(true);
    t.open();
    // Fast append covers just the fill loop: it goes on once the table is open and off again
    // before the commit.
    t.setFastAppend(true);
    for (int i = 0; i < kRows; ++i) {
        t.appendBlank();
        fill(t, i);
    }
    t.setFastAppend(false);
    t.commit();
    t.close();
}

void setUp()
{
    static bool done = false;
    if (done)
        return;
    // Set before the tables are built, so later calls return at once and all benchmarks use the
    // same rows.
    done = true;
    createTable(".", "DQBANK.DBF", "DQBANK.DBF");
    fillTable(".", "DQBANK.DBF", [](Dataset &t, int i) {
        // For i = 14 this gives 2024.03.15. Days stop at 28, so the date is valid in any month.
        // Years repeat every 15 rows, so the rows are not stored in date order.
        t.setField("DQB01", QStringLiteral("20%1.%2.%3").arg(10 + i % 15).arg(1 + i % 12, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0')));
        t.setField("DQB02", QStringLiteral("적요%1").arg(i % 50));
        t.setField("DQB03", QStringLiteral("은행%1").arg(i % 7));
        // Exactly one of the two amounts is nonzero in a row: i = 3 gives DQB11 = 1003 and DQB12 =
        // 0, i = 4 gives DQB11 = 0 and DQB12 = 14.
        t.setFieldNumber("DQB11", i % 3 ? 0 : 1000 + i % 100);
        t.setFieldNumber("DQB12", i % 3 ? 10 + i % 50 : 0);
    });
    createTable("COIN", "DB202401.DBF", "COIN\\DB202401.DBF");
    fillTable("COIN", "DB202401.DBF", [](Dataset &t, int i) {
        // Holds only the two-digit day, 01 to 31; the year and month are in the file name, which
        // must match the CoinMonth{2024, 1} opened below.
        t.setField("DQB01", QStringLiteral("%1").arg(1 + i % 31, 2, 10, QChar('0')));
        t.setField("DQB02", QStringLiteral("식비%1").arg(i % 40));
        t.setFieldNumber("DQB12", 100 + i % 900);
    });
    createTable(".", "DQMS.DBF", "DQMS.DBF");
    fillTable(".", "DQMS.DBF", [](Dataset &t, int i) {
        // Month and day without a year: i = 30 gives 07.03.
        t.setField("DQMS02M", QStringLiteral("%1.%2").arg(1 + i % 12, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0')));
        t.setField("DQMS04", QStringLiteral("행사%1").arg(i));
        t.setField("DQMS05", i % 2 ? "Y" : "N");
    });
}

// Opens through fn, shows the last kShown rows the way a window does, reports rows read.
template <class Open> void showList(benchmark::State &state, Open open, const QStringList &columns)
{
    // Runs ahead of the timed loop, so building the tables is not part of the measured time.
    setUp();
    uint64_t read = 0;
    for (auto _ : state) {
        Dataset t;
        open(t);
        DatasetTableModel model(&t);
        model.setColumns(columns);
        const int rows = model.rowCount();
        // With 100,000 rows this visits 99,970 to 99,999; the max keeps the start at 0 when a
        // table has fewer than kShown rows.
        for (int r = std::max(0, rows - kShown); r < rows; ++r)
            for (int c = 0; c < int(columns.size()); ++c)
                benchmark::DoNotOptimize(model.data(model.index(r, c)));
        // Taken before the close and overwritten by each pass, so the counter reports one opening
        // and not a sum.
        read = t.recordsRead();
        // The model holds a pointer to t, so it is detached before the table closes.
        model.setDataset(nullptr);
        t.close();
    }
    state.counters["records_read"] = double(read);
}

void BM_DepositBookOpens(benchmark::State &state)
{
    showList(state, [](Dataset &t) { OpenTableDQBANK(folder().path(), t, false, false); },
             {"DQB01", "DQB02", "DQB03", "DQB12", "DQB11", "DQB13", "DQB04", "DQB05"});
}

void BM_CashMonthOpens(benchmark::State &state)
{
    showList(state, [](Dataset &t) { CoinLogic::openMonth(folder().path(), t, CoinMonth{2024, 1}, false); },
             {"DQB01", "DQB02", "DQB03", "DQB12", "DQB11", "DQB13", "DQB14", "DQB04", "DQB05"});
}

void BM_AnnualEventsOpen(benchmark::State &state)
{
    showList(state, [](Dataset &t) { YearDataLogic::open(folder().path(), t, false); },
             {"DQMS02M", "DQMS03", "DQMS04", "DQMS06", "DQMS08"});
}

void BM_BalanceWalk(benchmark::State &state)
{
    setUp();
    Dataset t;
    // Opened once outside the loop, so the timing covers the walk and not the opening.
    OpenTableDQBANK(folder().path(), t, false, false);
    for (auto _ : state) {
        const BalanceWalkResult r = BankBalance::recompute(t, false, QString());
        benchmark::DoNotOptimize(r.rows);
        state.counters["rows"] = r.rows;
    }
}

} // namespace

BENCHMARK(BM_DepositBookOpens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CashMonthOpens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnnualEventsOpen)->Unit(benchmark::kMillisecond);
// Fixed at two passes, where the benchmarks above let the library choose how many to run.
BENCHMARK(BM_BalanceWalk)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
