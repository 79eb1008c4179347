// Two everyday paths of the table engine, at 100,000 and at 1,000,000 rows of a table laid
// out like the customer master's indexed columns (18 columns, 672-byte records):
//
//   SharedAppend  10,000 rows appended to a table without an index, opened shared, each the
//                 way the side tables (event log, call memos) are written: append, lock, set
//                 every column, unlock, commit. Reported per row.
//   FirstScreen   a list opened cold: the table opened shared (with its 18-tag index), the
//                 name order chosen, a DatasetTableModel over it with every column, and the
//                 30 rows of the first screen read cell by cell. Reported per list.
//
// Both tables are built once per size (fast appends, then the index in bulk), in a
// temporary folder. The 1,000,000-row tables take some 1.4 GB of disk and most of a minute
// to build: pick one size with --benchmark_filter=/100000/ or /1000000/. Times are wall time
// and the CPU time of the benchmark's thread (steadier on a busy machine).

#include "Dataset.h"
#include "DatasetTableModel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "PersonKeys.h"

using namespace dq::xbase;
using dqbench::KeyColumn;
using dqbench::kKeys;

namespace {

constexpr int kAppends = 10000;
constexpr int kScreen = 30;

const char *const kSyllables[] = {
    "\xB1\xE8", "\xC0\xCC", "\xB9\xDA", "\xC3\xD6", "\xC1\xA4", "\xB0\xAD", "\xC1\xB6", "\xC0\xB1",
    "\xC0\xE5", "\xC0\xD3", "\xB9\xCE", "\xBC\xF6", "\xBF\xB5", "\xC1\xF6", "\xC7\xF6", "\xBC\xAD",
};

using Row = std::vector<QByteArray>;

Row person(std::mt19937 &rng, uint32_t code)
{
    const auto hangul = [&rng](int n) {
        QByteArray s;
        for (int i = 0; i < n; ++i)
            s += kSyllables[rng() % (sizeof kSyllables / sizeof kSyllables[0])];
        return s;
    };
    const auto digits = [&rng](int n) {
        QByteArray s;
        for (int i = 0; i < n; ++i)
            s += char('0' + rng() % 10);
        return s;
    };
    const QByteArray v[18] = {
        hangul(2 + int(rng() % 2)), QByteArray(), "2024.0" + QByteArray::number(1 + rng() % 9),
        QByteArray::number(code).rightJustified(10, ' '), QByteArray(1, char('A' + rng() % 5)), "2024.01.15",
        "010-" + digits(4) + "-" + digits(4), QByteArray(), QByteArray(), QByteArray(), QByteArray(), QByteArray(),
        hangul(4), digits(3) + "-" + digits(3), hangul(3) + digits(8), hangul(6), QByteArray(), QByteArray(),
    };
    Row r;
    for (int c = 0; c < 18; ++c)
        r.push_back(v[c].left(kKeys[c].width).leftJustified(kKeys[c].width, ' '));
    return r;
}

std::vector<ColumnSpec> columns()
{
    std::vector<ColumnSpec> cols;
    for (const KeyColumn &k : kKeys)
        cols.push_back({QString::fromLatin1(k.name), 'C', k.width, 0});
    return cols;
}

// One size: PLAIN.DBF (no index) and LIST.DBF (18 tags), both of `rows` rows.
struct Tables {
    QTemporaryDir dir;
    Environment env;
    std::vector<Row> appends;
    bool ok = false;

    explicit Tables(int rows)
    {
        env.lockTimeoutMs = 60000;
        std::mt19937 rng(20240116u + uint32_t(rows));
        for (int i = 0; i < kAppends * 4; ++i)
            appends.push_back(person(rng, uint32_t(5000000 + i)));
        ok = fill(QStringLiteral("PLAIN.DBF"), rows, rng, false) && fill(QStringLiteral("LIST.DBF"), rows, rng, true);
    }

    bool fill(const QString &table, int rows, std::mt19937 &rng, bool indexed)
    {
        if (!Dataset::create(dir.path(), table, columns(), {}, &env).isOk())
            return false;
        Dataset ds(&env);
        if (!open(ds, table, true))
            return false;
        ds.setFastAppend(true);
        for (int i = 0; i < rows; ++i) {
            const Row row = person(rng, uint32_t(100000 + i));
            if (!ds.appendBlank())
                return false;
            for (int c = 0; c < 18; ++c)
                ds.setFieldBytes(c, row[size_t(c)]);
        }
        ds.setFastAppend(false);
        if (indexed) {
            std::vector<NsxTagSpec> defs;
            for (const KeyColumn &k : kKeys)
                defs.push_back({QString::fromLatin1(k.name), QString::fromLatin1(k.name)});
            if (!ds.buildIndex(defs))
                return false;
        }
        return ds.close();
    }

    bool open(Dataset &ds, const QString &table, bool exclusive)
    {
        ds.setFolder(dir.path());
        ds.setTableName(table);
        ds.setExclusive(exclusive);
        return ds.open();
    }
};

Tables &tables(int rows)
{
    static std::map<int, std::unique_ptr<Tables>> all;
    auto &t = all[rows];
    if (!t) {
        all.clear(); // one size on disk at a time
        all[rows] = std::make_unique<Tables>(rows);
        return *all[rows];
    }
    return *t;
}

double cpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Clock {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double cpu = cpuNow();
    double wall() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
    double cpuSpent() const { return cpuNow() - cpu; }
};

void BM_SharedAppend(benchmark::State &state)
{
    Tables &t = tables(int(state.range(0)));
    Dataset ds(&t.env);
    if (!t.ok || !t.open(ds, QStringLiteral("PLAIN.DBF"), false)) {
        state.SkipWithError("tables not built");
        return;
    }
    size_t next = 0;
    double wall = 0, cpu = 0;
    for (auto _ : state) {
        const Clock c;
        for (int i = 0; i < kAppends; ++i) {
            const Row &row = t.appends[next++ % t.appends.size()];
            bool ok = ds.appendBlank() && ds.lockRecord();
            for (int col = 0; ok && col < 18; ++col)
                ok = ds.setFieldBytes(col, row[size_t(col)]);
            if (!ok || !ds.unlockRecord() || !ds.commit()) {
                state.SkipWithError(ds.lastError().message().toStdString().c_str());
                return;
            }
        }
        wall += c.wall();
        cpu += c.cpuSpent();
        state.SetIterationTime(c.wall());
    }
    const double rows = double(state.iterations()) * kAppends;
    state.counters["us_per_row"] = wall / rows * 1e6;
    state.counters["cpu_us_per_row"] = cpu / rows * 1e6;
}

void BM_FirstScreen(benchmark::State &state)
{
    Tables &t = tables(int(state.range(0)));
    if (!t.ok) {
        state.SkipWithError("tables not built");
        return;
    }
    double wall = 0, cpu = 0, openWall = 0;
    for (auto _ : state) {
        const Clock c;
        Dataset ds(&t.env);
        if (!t.open(ds, QStringLiteral("LIST.DBF"), false) || !ds.setOrder(1)) {
            state.SkipWithError(ds.lastError().message().toStdString().c_str());
            return;
        }
        openWall += c.wall();
        DatasetTableModel model(&ds);
        model.setColumns(ds.fields());
        bool ok = model.rowCount() >= kScreen && model.columnCount() == 18;
        for (int r = 0; r < kScreen && ok; ++r) {
            for (int col = 0; col < model.columnCount(); ++col)
                benchmark::DoNotOptimize(model.data(model.index(r, col)));
            ok = model.recNoAt(r) != 0;
        }
        wall += c.wall();
        cpu += c.cpuSpent();
        state.SetIterationTime(c.wall());
        if (!ok) {
            state.SkipWithError("first screen incomplete");
            return;
        }
    }
    const double n = double(state.iterations());
    state.counters["us_per_list"] = wall / n * 1e6;
    state.counters["cpu_us_per_list"] = cpu / n * 1e6;
    state.counters["open_us"] = openWall / n * 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // By size, so each size's tables are built once.
    for (const int rows : {100000, 1000000}) {
        benchmark::RegisterBenchmark("SharedAppend", BM_SharedAppend)
            ->Arg(rows)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark("FirstScreen", BM_FirstScreen)
            ->Arg(rows)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(100);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
