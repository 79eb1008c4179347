// The everyday paths of the table engine, on a table laid out like the customer master's
// indexed columns (18 columns, 672-byte records) of 100,000 rows (the first screen and the
// shared append also at 1,000,000):
//
//   FastAppend     100,000 rows appended to a new table held alone, fast appends on: append,
//                  set every column; the close writes the header. Reported per row.
//   PlainAppend    the same with fast appends off.
//   SharedAppend   10,000 rows appended to a table without an index, opened shared, each the
//                  way the side tables (event log, call memos) are written: append, lock, set
//                  every column, unlock, commit. Reported per row.
//   IndexedAppend  the same into the table with its 18 tags.
//   OrderedWalk    every row visited in the name order (first, then next to the end), the
//                  table held alone (/0) or shared (/1). Reported per row.
//   Seeks          100,000 seeks of existing customer numbers, held alone (/0) or shared (/1).
//   BuildTags      the 18 tags built at once (buildIndex) on a table held alone.
//   FirstScreen    a list opened cold: the table opened shared (with its 18-tag index), the
//                  name order chosen, a DatasetTableModel over it with every column, and the
//                  30 rows of the first screen read cell by cell. Reported per list.
//
// The tables are built once per size (fast appends, then the index in bulk), in a temporary
// folder, or in the folder DQ_BENCH_TABLES names, where they are kept and used again (so two
// builds of the engine can be measured on the same files); the benchmarks that write work on
// copies. The 1,000,000-row tables take some 1.4 GB of disk and most of a minute to build:
// pick one size with --benchmark_filter=/100000 or /1000000.
//
// Besides wall time and the CPU time of the benchmark's thread, each reports the calls that
// reached the operating system per row (io_per_row: locks, reads, writes, stats, opens and
// flushes, counted by the engine) and, under valgrind, counts instructions of the measured
// part only:
//   valgrind --tool=callgrind --collect-atstart=no bench_engine_paths --benchmark_filter=...
// then Ir of callgrind_annotate's total divided by the `rows` counter is instructions per row.

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "IoCounts.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define DQ_MEASURE_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define DQ_MEASURE_TOGGLE() ((void)0)
#endif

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

const std::vector<NsxTagSpec> &tagDefs()
{
    static const std::vector<NsxTagSpec> defs = [] {
        std::vector<NsxTagSpec> d;
        for (const KeyColumn &k : kKeys)
            d.push_back({QString::fromLatin1(k.name), QString::fromLatin1(k.name)});
        return d;
    }();
    return defs;
}

// One size: PLAIN.DBF (no index) and LIST.DBF (18 tags), both of `rows` rows.
struct Tables {
    std::unique_ptr<QTemporaryDir> temp;
    QString folder;
    Environment env;
    std::vector<Row> appends;
    std::vector<QString> codes; // the customer numbers of the rows, as a seek takes them
    bool ok = false;

    explicit Tables(int rows)
    {
        env.lockTimeoutMs = 60000;
        const QByteArray kept = qgetenv("DQ_BENCH_TABLES");
        if (kept.isEmpty()) {
            temp = std::make_unique<QTemporaryDir>();
            folder = temp->path();
        } else {
            folder = QString::fromLocal8Bit(kept) + QStringLiteral("/rows%1").arg(rows);
            QDir().mkpath(folder);
        }
        std::mt19937 rng(20240116u + uint32_t(rows));
        for (int i = 0; i < kAppends * 4; ++i)
            appends.push_back(person(rng, uint32_t(5000000 + i)));
        for (int i = 0; i < rows; ++i)
            codes.push_back(QString::number(100000 + i).rightJustified(10, QLatin1Char(' ')));
        ok = ready(QStringLiteral("PLAIN.DBF"), rows, rng, false) && ready(QStringLiteral("LIST.DBF"), rows, rng, true);
    }

    // A kept table of the right size is used again; anything else is built anew. A table in
    // use elsewhere (another run holding it alone) is left alone.
    bool ready(const QString &table, int rows, std::mt19937 &rng, bool indexed)
    {
        {
            Dataset ds(&env);
            if (open(ds, table, false) && int(ds.recordCount()) == rows && ds.tagCount() == (indexed ? 18 : 0))
                return true;
            if (ds.lastError().code() == Status::Code::InUse)
                return false;
        }
        for (const QString &f : {table, QString(table).replace(QStringLiteral(".DBF"), QStringLiteral(".NSX"))})
            QFile::remove(folder + QLatin1Char('/') + f);
        return fill(table, rows, rng, indexed);
    }

    bool fill(const QString &table, int rows, std::mt19937 &rng, bool indexed)
    {
        if (!Dataset::create(folder, table, columns(), {}, &env).isOk())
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
        if (indexed && !ds.buildIndex(tagDefs()))
            return false;
        return ds.close();
    }

    bool open(Dataset &ds, const QString &table, bool exclusive)
    {
        ds.setFolder(folder);
        ds.setTableName(table);
        ds.setExclusive(exclusive);
        return ds.open();
    }

    // A copy of a table (with its index) under another name, for the benchmarks that write.
    bool copy(const QString &from, const QString &to)
    {
        for (const char *ext : {".DBF", ".NSX"}) {
            const QString src = folder + QLatin1Char('/') + QString(from).replace(QStringLiteral(".DBF"), QLatin1String(ext));
            const QString dst = folder + QLatin1Char('/') + QString(to).replace(QStringLiteral(".DBF"), QLatin1String(ext));
            QFile::remove(dst);
            if (QFileInfo::exists(src) && !QFile::copy(src, dst))
                return false;
        }
        return true;
    }

    void remove(const QString &table)
    {
        for (const char *ext : {".DBF", ".NSX", ".NXJ"})
            QFile::remove(folder + QLatin1Char('/') + QString(table).replace(QStringLiteral(".DBF"), QLatin1String(ext)));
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

// The measured part of one iteration: wall and CPU time, the calls that reached the
// operating system, and (under callgrind with --collect-atstart=no) its instructions.
struct Measure {
    benchmark::State &state;
    double wall = 0, cpu = 0, units = 0;
    IoCounts io;

    explicit Measure(benchmark::State &s) : state(s) {}

    template<typename Work>
    bool run(double unitsOfWork, Work &&work)
    {
        resetIoCounts();
        const auto start = std::chrono::steady_clock::now();
        const double c0 = cpuNow();
        DQ_MEASURE_TOGGLE();
        const bool ok = work();
        DQ_MEASURE_TOGGLE();
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += cpuNow() - c0;
        wall += spent;
        units += unitsOfWork;
        const IoCounts n = ioCounts();
        io.opens += n.opens;
        io.locks += n.locks;
        io.reads += n.reads;
        io.writes += n.writes;
        io.stats += n.stats;
        io.syncs += n.syncs;
        state.SetIterationTime(spent);
        return ok;
    }

    // Per unit of work (a row, a seek, a list).
    void report(const char *unit)
    {
        if (units == 0)
            return;
        state.counters[std::string("us_per_") + unit] = wall / units * 1e6;
        state.counters[std::string("cpu_us_per_") + unit] = cpu / units * 1e6;
        state.counters["io_per_" + std::string(unit)] = double(io.total()) / units;
        state.counters["locks"] = double(io.locks) / units;
        state.counters["reads"] = double(io.reads) / units;
        state.counters["writes"] = double(io.writes) / units;
        state.counters["stats"] = double(io.stats) / units;
        state.counters["rows"] = units;
    }
};

void skip(benchmark::State &state, const Dataset &ds)
{
    state.SkipWithError(ds.lastError().message().isEmpty() ? "failed" : ds.lastError().message().toStdString().c_str());
}

// Exclusive appends into a new table, fast appends on or off.
void exclusiveAppend(benchmark::State &state, bool fast)
{
    Tables &t = tables(int(state.range(0)));
    const int rows = int(state.range(0));
    Measure m(state);
    const QString table = QStringLiteral("FRESH.DBF");
    for (auto _ : state) {
        t.remove(table);
        if (!t.ok || !Dataset::create(t.folder, table, columns(), {}, &t.env).isOk()) {
            state.SkipWithError("tables not built");
            return;
        }
        Dataset ds(&t.env);
        if (!t.open(ds, table, true)) {
            skip(state, ds);
            return;
        }
        const bool ok = m.run(rows, [&] {
            ds.setFastAppend(fast);
            for (int i = 0; i < rows; ++i) {
                const Row &row = t.appends[size_t(i) % t.appends.size()];
                if (!ds.appendBlank())
                    return false;
                for (int c = 0; c < 18; ++c)
                    if (!ds.setFieldBytes(c, row[size_t(c)]))
                        return false;
            }
            return ds.close();
        });
        if (!ok) {
            skip(state, ds);
            return;
        }
    }
    t.remove(table);
    m.report("row");
}

void BM_FastAppend(benchmark::State &state) { exclusiveAppend(state, true); }
void BM_PlainAppend(benchmark::State &state) { exclusiveAppend(state, false); }

// Shared appends (append, lock, set, unlock, commit) into a copy of a table.
void sharedAppend(benchmark::State &state, const QString &source)
{
    Tables &t = tables(int(state.range(0)));
    const QString table = QStringLiteral("APPEND.DBF");
    if (!t.ok || !t.copy(source, table)) {
        state.SkipWithError("tables not built");
        return;
    }
    Dataset ds(&t.env);
    if (!t.open(ds, table, false)) {
        skip(state, ds);
        return;
    }
    Measure m(state);
    size_t next = 0;
    for (auto _ : state) {
        const bool ok = m.run(kAppends, [&] {
            for (int i = 0; i < kAppends; ++i) {
                const Row &row = t.appends[next++ % t.appends.size()];
                bool ok = ds.appendBlank() && ds.lockRecord();
                for (int col = 0; ok && col < 18; ++col)
                    ok = ds.setFieldBytes(col, row[size_t(col)]);
                if (!ok || !ds.unlockRecord() || !ds.commit())
                    return false;
            }
            return true;
        });
        if (!ok) {
            skip(state, ds);
            return;
        }
    }
    ds.close();
    t.remove(table);
    m.report("row");
}

void BM_SharedAppend(benchmark::State &state) { sharedAppend(state, QStringLiteral("PLAIN.DBF")); }
void BM_IndexedAppend(benchmark::State &state) { sharedAppend(state, QStringLiteral("LIST.DBF")); }

void BM_OrderedWalk(benchmark::State &state)
{
    Tables &t = tables(int(state.range(0)));
    const bool exclusive = state.range(1) == 0;
    Measure m(state);
    for (auto _ : state) {
        Dataset ds(&t.env);
        if (!t.ok || !t.open(ds, QStringLiteral("LIST.DBF"), exclusive) || !ds.setOrder(1)) {
            skip(state, ds);
            return;
        }
        int visited = 0;
        const bool ok = m.run(state.range(0), [&] {
            for (bool on = ds.first(); on && !ds.eof(); on = ds.next())
                ++visited;
            return ds.lastError().isOk();
        });
        if (!ok || visited != state.range(0)) {
            skip(state, ds);
            return;
        }
    }
    m.report("row");
}

void BM_Seeks(benchmark::State &state)
{
    Tables &t = tables(int(state.range(0)));
    const bool exclusive = state.range(1) == 0;
    Measure m(state);
    std::mt19937 rng(7);
    for (auto _ : state) {
        Dataset ds(&t.env);
        if (!t.ok || !t.open(ds, QStringLiteral("LIST.DBF"), exclusive) || !ds.setOrder(QStringLiteral("DQM05"))) {
            skip(state, ds);
            return;
        }
        const bool ok = m.run(double(t.codes.size()), [&] {
            for (size_t i = 0; i < t.codes.size(); ++i)
                if (!ds.seek(t.codes[rng() % t.codes.size()]))
                    return false;
            return true;
        });
        if (!ok) {
            skip(state, ds);
            return;
        }
    }
    m.report("seek");
}

void BM_BuildTags(benchmark::State &state)
{
    Tables &t = tables(int(state.range(0)));
    const QString table = QStringLiteral("BUILD.DBF");
    Measure m(state);
    for (auto _ : state) {
        Dataset ds(&t.env);
        if (!t.ok || !t.copy(QStringLiteral("PLAIN.DBF"), table) || !t.open(ds, table, true)) {
            skip(state, ds);
            return;
        }
        if (!m.run(state.range(0), [&] { return ds.buildIndex(tagDefs()); })) {
            skip(state, ds);
            return;
        }
        ds.close();
    }
    t.remove(table);
    m.report("row");
}

void BM_FirstScreen(benchmark::State &state)
{
    Tables &t = tables(int(state.range(0)));
    if (!t.ok) {
        state.SkipWithError("tables not built");
        return;
    }
    Measure m(state);
    for (auto _ : state) {
        bool ok = false;
        const bool ran = m.run(1, [&] {
            Dataset ds(&t.env);
            if (!t.open(ds, QStringLiteral("LIST.DBF"), false) || !ds.setOrder(1))
                return false;
            DatasetTableModel model(&ds);
            model.setColumns(ds.fields());
            ok = model.rowCount() >= kScreen && model.columnCount() == 18;
            for (int r = 0; r < kScreen && ok; ++r) {
                for (int col = 0; col < model.columnCount(); ++col)
                    benchmark::DoNotOptimize(model.data(model.index(r, col)));
                ok = model.recNoAt(r) != 0;
            }
            return ok;
        });
        if (!ran || !ok) {
            state.SkipWithError("first screen incomplete");
            return;
        }
    }
    m.report("list");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // By size, so each size's tables are built once.
    for (const int rows : {100000, 1000000}) {
        // DQ_BENCH_ITERATIONS: one count for all (under valgrind, 1).
        const int fixed = qEnvironmentVariableIntValue("DQ_BENCH_ITERATIONS");
        const auto timed = [fixed](benchmark::internal::Benchmark *b, benchmark::TimeUnit unit, int iterations) {
            b->UseManualTime()->Unit(unit)->Iterations(fixed > 0 ? fixed : iterations);
        };
        if (rows == 100000) {
            timed(benchmark::RegisterBenchmark("FastAppend", BM_FastAppend)->Arg(rows), benchmark::kMillisecond, 3);
            timed(benchmark::RegisterBenchmark("PlainAppend", BM_PlainAppend)->Arg(rows), benchmark::kMillisecond, 3);
            timed(benchmark::RegisterBenchmark("IndexedAppend", BM_IndexedAppend)->Arg(rows), benchmark::kMillisecond, 3);
            timed(benchmark::RegisterBenchmark("OrderedWalk", BM_OrderedWalk)->Args({rows, 0})->Args({rows, 1}),
                  benchmark::kMillisecond, 3);
            timed(benchmark::RegisterBenchmark("Seeks", BM_Seeks)->Args({rows, 0})->Args({rows, 1}), benchmark::kMillisecond, 3);
            timed(benchmark::RegisterBenchmark("BuildTags", BM_BuildTags)->Arg(rows), benchmark::kMillisecond, 3);
        }
        timed(benchmark::RegisterBenchmark("SharedAppend", BM_SharedAppend)->Arg(rows), benchmark::kMillisecond, 3);
        timed(benchmark::RegisterBenchmark("FirstScreen", BM_FirstScreen)->Arg(rows), benchmark::kMicrosecond, 100);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
