// Writing into the indexed person table and opening a list on it, through Dataset and
// DatasetTableModel, against SQLite on the same data in the same run. The table is laid out
// like the customer master (the 18 indexed columns at their real widths, the rest as filler
// to the real record length of 1,872 bytes), 100,000 rows, one tag / index per indexed column.
//
//   Append       2,000 shared appends, each a new row with all 18 key columns set, stored
//                (unlockRecord) and committed: the row and its 18 keys
//                                                      vs  one INSERT each (autocommit)
//   Save         2,000 shared saves of existing rows changing two key columns (name and
//                mobile number): lock, set, unlock      vs  one UPDATE each (autocommit)
//   First screen a list model opened on the name order and its first 30 rows read, 5 columns
//                                                      vs  SELECT ... ORDER BY name LIMIT 30
//   Refresh      the same after another user's append: refresh() and the first 30 rows again
//                                                      vs  the same SELECT again
//
// SQLite runs with synchronous=OFF and a page cache large enough for everything; the table
// is opened shared at the normal commit level (no fsync either). Ratios are printed at the end,
// in wall time and in the CPU time of the benchmark's thread (steadier on a busy machine).

#include "Dataset.h"
#include "DatasetTableModel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "PersonKeys.h"

#ifdef DQ_HAVE_SQLITE
#include <sqlite3.h>
#endif

using namespace dq::xbase;

namespace {

constexpr int kRows = 100000;
constexpr int kWrites = 2000;
constexpr int kScreen = 30;

using dqbench::KeyColumn;
using dqbench::kKeys;
constexpr int kNameColumn = 0; // DQM01
constexpr int kMobileColumn = 6; // DQM08
const int kFiller[] = {254, 254, 254, 254, 184};
const int kScreenColumns[5] = {0, 3, 6, 7, 12};

const char *const kSyllables[] = {
    "\xB1\xE8", "\xC0\xCC", "\xB9\xDA", "\xC3\xD6", "\xC1\xA4", "\xB0\xAD", "\xC1\xB6", "\xC0\xB1",
    "\xC0\xE5", "\xC0\xD3", "\xB9\xCE", "\xBC\xF6", "\xBF\xB5", "\xC1\xF6", "\xC7\xF6", "\xBC\xAD",
    "\xC1\xD8", "\xBF\xEC", "\xC1\xF8", "\xC8\xA3", "\xC7\xD1", "\xBC\xBA", "\xB5\xBF", "\xBB\xEF",
};

using Row = std::vector<QByteArray>; // the 18 key values (CP949, padded)

struct Data {
    QTemporaryDir dir;
    std::mt19937 rng{20240116};
    std::vector<Row> rows;   // the table's rows
    std::vector<Row> extra;  // rows appended by the append benchmarks
    std::vector<std::pair<QByteArray, QByteArray>> edits; // new name and mobile per save
    std::vector<uint32_t> editRows;
    Environment env;

    QByteArray hangul(int n)
    {
        QByteArray s;
        for (int i = 0; i < n; ++i)
            s += kSyllables[rng() % (sizeof kSyllables / sizeof kSyllables[0])];
        return s;
    }
    QByteArray digits(int n)
    {
        QByteArray s;
        for (int i = 0; i < n; ++i)
            s += char('0' + rng() % 10);
        return s;
    }
    // A person as the record window saves one: the columns a user fills, the rest blank.
    Row person(uint32_t code)
    {
        const bool full = rng() % 4 == 0;
        const QByteArray v[18] = {
            hangul(2 + int(rng() % 2)),
            full ? hangul(3) : QByteArray(),
            QByteArray::number(2020 + rng() % 6) + ".0" + QByteArray::number(1 + rng() % 9),
            QByteArray::number(code).rightJustified(10, ' '),
            QByteArray(1, char('A' + rng() % 5)),
            "2024.01." + QByteArray::number(10 + rng() % 20),
            "010-" + digits(4) + "-" + digits(4),
            full ? "02-" + digits(3 + int(rng() % 2)) + "-" + digits(4) : QByteArray(),
            QByteArray(),
            QByteArray(),
            QByteArray(),
            full ? digits(3) + "-" + digits(3) : QByteArray(),
            full ? hangul(4) : QByteArray(),
            digits(3) + "-" + digits(3),
            hangul(3) + digits(8),
            "\xBC\xAD\xBF\xEF\xBD\xC3" + hangul(4),
            QByteArray(),
            QByteArray(),
        };
        Row r;
        for (int c = 0; c < 18; ++c)
            r.push_back(v[c].left(kKeys[c].width).leftJustified(kKeys[c].width, ' '));
        return r;
    }

    Data()
    {
        for (int i = 0; i < kRows; ++i)
            rows.push_back(person(uint32_t(100000 + i)));
        for (int i = 0; i < kWrites * 4; ++i)
            extra.push_back(person(uint32_t(300000 + i)));
        for (int i = 0; i < kWrites * 4; ++i) {
            editRows.push_back(1 + rng() % kRows);
            edits.push_back({hangul(3).leftJustified(kKeys[kNameColumn].width, ' '),
                             ("010-" + digits(4) + "-" + digits(4)).leftJustified(kKeys[kMobileColumn].width, ' ')});
        }

        env.lockTimeoutMs = 60000;
        std::vector<ColumnSpec> columns;
        for (const KeyColumn &k : kKeys)
            columns.push_back({QString::fromLatin1(k.name), 'C', k.width, 0});
        for (size_t i = 0; i < sizeof kFiller / sizeof kFiller[0]; ++i)
            columns.push_back({QStringLiteral("REST%1").arg(i + 1), 'C', kFiller[i], 0});
        Dataset::create(dir.path(), QStringLiteral("PERSON.DBF"), columns, {}, &env);
        Dataset ds(&env);
        open(ds, true);
        ds.setFastAppend(true);
        for (const Row &row : rows) {
            ds.appendBlank();
            for (int c = 0; c < 18; ++c)
                ds.setFieldBytes(QString::fromLatin1(kKeys[c].name), row[size_t(c)]);
        }
        ds.setFastAppend(false);
        std::vector<NsxTagSpec> defs;
        for (const KeyColumn &k : kKeys)
            defs.push_back({QString::fromLatin1(k.name), QString::fromLatin1(k.name)});
        ds.buildIndex(defs);
        ds.close();
    }

    bool open(Dataset &ds, bool exclusive)
    {
        ds.setFolder(dir.path());
        ds.setTableName(QStringLiteral("PERSON.DBF"));
        ds.setExclusive(exclusive);
        return ds.open();
    }
};

Data &data()
{
    static Data d;
    return d;
}

std::map<std::string, double> g_seconds; // per iteration, by benchmark name
std::map<std::string, double> g_cpu;     // the same in CPU time of this thread
double g_cpuTotal = 0;                   // CPU time of the timed parts since the last record()

double cpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// A timed part: wall time from `start`; its CPU time is added up for record().
struct Clock {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double cpu = cpuNow();
};

void record(benchmark::State &state, const char *name, double seconds)
{
    g_seconds[name] = seconds / double(state.iterations());
    g_cpu[name] = g_cpuTotal / double(state.iterations());
    g_cpuTotal = 0;
}

double since(const Clock &t0)
{
    g_cpuTotal += cpuNow() - t0.cpu;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0.start).count();
}

size_t g_nextExtra = 0;

// Sets the 18 key columns of the current row (columns 0..17 of the table).
bool setKeys(Dataset &ds, const Row &row)
{
    for (int c = 0; c < 18; ++c)
        if (!ds.setFieldBytes(c, row[size_t(c)]))
            return false;
    return true;
}

void BM_Append_Dataset(benchmark::State &state)
{
    Data &d = data();
    Dataset ds(&d.env);
    if (!d.open(ds, false) || !ds.setOrder(kNameColumn + 1)) {
        state.SkipWithError("open failed");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        const Clock t0;
        for (int i = 0; i < kWrites; ++i) {
            const Row &row = d.extra[g_nextExtra++ % d.extra.size()];
            if (!ds.appendBlank() || !setKeys(ds, row) || !ds.unlockRecord() || !ds.commit()) {
                state.SkipWithError(ds.lastError().message().toStdString().c_str());
                return;
            }
        }
        total += since(t0);
    }
    record(state, "append/dataset", total);
}

void BM_Save_Dataset(benchmark::State &state)
{
    Data &d = data();
    Dataset ds(&d.env);
    if (!d.open(ds, false) || !ds.setOrder(kNameColumn + 1)) {
        state.SkipWithError("open failed");
        return;
    }
    const int name = kNameColumn, mobile = kMobileColumn;
    size_t next = 0;
    double total = 0;
    for (auto _ : state) {
        const Clock t0;
        for (int i = 0; i < kWrites; ++i, ++next) {
            const auto &e = d.edits[next % d.edits.size()];
            if (!ds.go(d.editRows[next % d.editRows.size()]) || !ds.lockRecord() || !ds.setFieldBytes(name, e.first)
                || !ds.setFieldBytes(mobile, e.second) || !ds.unlockRecord() || !ds.commit()) {
                state.SkipWithError(ds.lastError().message().toStdString().c_str());
                return;
            }
        }
        total += since(t0);
    }
    record(state, "save/dataset", total);
}

// Reads the first screen of a list the way a grid does: every cell of the rows in view.
bool readScreen(DatasetTableModel &model)
{
    bool ok = model.rowCount() >= kScreen;
    for (int r = 0; r < kScreen && ok; ++r) {
        for (int c = 0; c < model.columnCount(); ++c)
            benchmark::DoNotOptimize(model.data(model.index(r, c)));
        ok = model.recNoAt(r) != 0;
    }
    return ok;
}

QStringList screenFields()
{
    QStringList fields;
    for (int c : kScreenColumns)
        fields << QString::fromLatin1(kKeys[c].name);
    return fields;
}

void BM_FirstScreen_Dataset(benchmark::State &state)
{
    Data &d = data();
    Dataset ds(&d.env);
    if (!d.open(ds, false) || !ds.setOrder(kNameColumn + 1)) {
        state.SkipWithError("open failed");
        return;
    }
    const QStringList fields = screenFields();
    double total = 0;
    for (auto _ : state) {
        const Clock t0;
        DatasetTableModel model(&ds);
        model.setColumns(fields);
        const bool ok = readScreen(model);
        total += since(t0);
        if (!ok) {
            state.SkipWithError("first screen incomplete");
            return;
        }
    }
    record(state, "screen/dataset", total);
}

void BM_Refresh_Dataset(benchmark::State &state)
{
    Data &d = data();
    Dataset ds(&d.env), other(&d.env);
    if (!d.open(ds, false) || !ds.setOrder(kNameColumn + 1) || !d.open(other, false)) {
        state.SkipWithError("open failed");
        return;
    }
    DatasetTableModel model(&ds);
    model.setColumns(screenFields());
    readScreen(model);
    double total = 0;
    for (auto _ : state) {
        // Another user saves a person (not timed).
        const Row &row = d.extra[g_nextExtra++ % d.extra.size()];
        if (!other.appendBlank() || !setKeys(other, row) || !other.unlockRecord() || !other.commit()) {
            state.SkipWithError(other.lastError().message().toStdString().c_str());
            return;
        }
        const Clock t0;
        model.refresh();
        const bool ok = readScreen(model);
        total += since(t0);
        if (!ok) {
            state.SkipWithError("first screen incomplete");
            return;
        }
    }
    record(state, "refresh/dataset", total);
}

#ifdef DQ_HAVE_SQLITE

struct Sql {
    sqlite3 *db = nullptr;
    ~Sql() { sqlite3_close(db); }
    bool exec(const std::string &sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
};

std::unique_ptr<Sql> g_sql;

Sql *sql()
{
    if (g_sql)
        return g_sql.get();
    Data &d = data();
    const QByteArray path = QFile::encodeName(d.dir.filePath(QStringLiteral("person.sqlite")));
    auto s = std::make_unique<Sql>();
    if (sqlite3_open(path.constData(), &s->db) != SQLITE_OK)
        return nullptr;
    s->exec("PRAGMA synchronous=OFF");
    s->exec("PRAGMA cache_size=-524288");
    std::string create = "CREATE TABLE person(";
    for (int c = 0; c < 18; ++c)
        create += std::string(c ? "," : "") + kKeys[c].name + " TEXT";
    create += ", rest TEXT)";
    s->exec(create);
    s->exec("BEGIN");
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(s->db, "INSERT INTO person VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    for (const Row &row : d.rows) {
        for (int c = 0; c < 18; ++c)
            sqlite3_bind_blob(st, c + 1, row[size_t(c)].constData(), int(row[size_t(c)].size()), SQLITE_STATIC);
        sqlite3_bind_null(st, 19);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    s->exec("COMMIT");
    for (int c = 0; c < 18; ++c)
        s->exec(std::string("CREATE INDEX i") + kKeys[c].name + " ON person(" + kKeys[c].name + ")");
    g_sql = std::move(s);
    return g_sql.get();
}

void BM_Append_Sqlite(benchmark::State &state)
{
    Data &d = data();
    Sql *s = sql();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(s->db, "INSERT INTO person VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &st, nullptr);
    size_t next = 0;
    double total = 0;
    for (auto _ : state) {
        const Clock t0;
        for (int i = 0; i < kWrites; ++i) {
            const Row &row = d.extra[next++ % d.extra.size()];
            for (int c = 0; c < 18; ++c)
                sqlite3_bind_blob(st, c + 1, row[size_t(c)].constData(), int(row[size_t(c)].size()), SQLITE_STATIC);
            sqlite3_bind_null(st, 19);
            if (sqlite3_step(st) != SQLITE_DONE)
                state.SkipWithError(sqlite3_errmsg(s->db));
            sqlite3_reset(st);
        }
        total += since(t0);
    }
    sqlite3_finalize(st);
    record(state, "append/sqlite", total);
}

void BM_Save_Sqlite(benchmark::State &state)
{
    Data &d = data();
    Sql *s = sql();
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(s->db, "UPDATE person SET DQM01 = ?1, DQM08 = ?2 WHERE rowid = ?3", -1, &st, nullptr);
    size_t next = 0;
    double total = 0;
    for (auto _ : state) {
        const Clock t0;
        for (int i = 0; i < kWrites; ++i, ++next) {
            const auto &e = d.edits[next % d.edits.size()];
            sqlite3_bind_blob(st, 1, e.first.constData(), int(e.first.size()), SQLITE_STATIC);
            sqlite3_bind_blob(st, 2, e.second.constData(), int(e.second.size()), SQLITE_STATIC);
            sqlite3_bind_int64(st, 3, d.editRows[next % d.editRows.size()]);
            if (sqlite3_step(st) != SQLITE_DONE)
                state.SkipWithError(sqlite3_errmsg(s->db));
            sqlite3_reset(st);
        }
        total += since(t0);
    }
    sqlite3_finalize(st);
    record(state, "save/sqlite", total);
}

bool sqliteScreen(Sql *s)
{
    std::string q = "SELECT rowid";
    for (int c : kScreenColumns)
        q += std::string(", ") + kKeys[c].name;
    q += " FROM person ORDER BY DQM01, rowid LIMIT " + std::to_string(kScreen);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(s->db, q.c_str(), -1, &st, nullptr);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < 5; ++c)
            benchmark::DoNotOptimize(sqlite3_column_blob(st, c + 1));
        ++rows;
    }
    sqlite3_finalize(st);
    return rows == kScreen;
}

void BM_FirstScreen_Sqlite(benchmark::State &state)
{
    Sql *s = sql();
    double total = 0;
    for (auto _ : state) {
        const Clock t0;
        const bool ok = sqliteScreen(s);
        total += since(t0);
        if (!ok)
            state.SkipWithError("first screen incomplete");
    }
    record(state, "screen/sqlite", total);
}

#endif

} // namespace

// Screens first: the appends change the table they read.
BENCHMARK(BM_FirstScreen_Dataset)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_Refresh_Dataset)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_Append_Dataset)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Save_Dataset)->Unit(benchmark::kMillisecond)->Iterations(3);
#ifdef DQ_HAVE_SQLITE
BENCHMARK(BM_FirstScreen_Sqlite)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_Append_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Save_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    data(); // the table is written outside every timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto ratio = [](const char *what, const char *ours, const char *sqlite) {
        const auto a = g_seconds.find(ours), b = g_seconds.find(sqlite);
        if (a == g_seconds.end() || b == g_seconds.end() || a->second <= 0)
            return;
        const double ca = g_cpu[ours], cb = g_cpu[sqlite];
        std::printf("%-42s wall: dataset %9.3f ms  sqlite %9.3f ms  sqlite/dataset = %5.2fx   "
                    "cpu: dataset %9.3f ms  sqlite %9.3f ms  sqlite/dataset = %5.2fx\n",
                    what, a->second * 1e3, b->second * 1e3, b->second / a->second, ca * 1e3, cb * 1e3, ca > 0 ? cb / ca : 0.0);
    };
    std::printf("\n");
    ratio("2,000 shared appends, 18 tags", "append/dataset", "append/sqlite");
    ratio("2,000 shared saves, 2 of 18 keys changed", "save/dataset", "save/sqlite");
    ratio("first screen of a list (30 rows)", "screen/dataset", "screen/sqlite");
    ratio("first screen after another user's save", "refresh/dataset", "screen/sqlite");
    g_sql.reset();
    return 0;
}
