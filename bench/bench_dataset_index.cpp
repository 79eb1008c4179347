// The table engine with its index, through Dataset, against SQLite on the same data in the same
// run: a person table of 100,000 rows laid out like the customer master (the 18 indexed
// columns at their real widths, the other columns as filler to the real record length of
// 1,872 bytes), one tag / index per indexed column.
//
//   Build   the 18 tags of a missing index (Dataset::buildIndex)  vs  CREATE INDEX x 18
//   Seek    100,000 random seeks on the customer code, each reading its row
//           (Dataset::seek)                                         vs  "WHERE c >= ? LIMIT 1"
//   Skip    an ordered walk over all rows by name, each row read
//           (Dataset::first/next, keys read ahead under one lock)  vs  one SELECT * ORDER BY
//           and the SQL counterpart of single moves: one keyset "next row" statement per step
//   Seek and Skip again on the table held alone (opened exclusive: no locks; rows reached by
//           jumps read alone until the table was read over once, then in blocks the table
//           keeps), beside the shared open
//   First pass in a new process: one pass of the seeks and one of the walk on the table held
//           alone, each in a process of its own started for it (the table's file in the
//           system's cache, nothing of it in the process), as a program opening it does
//
// SQLite runs with synchronous=OFF and a page cache large enough for everything; the table
// is opened shared at the normal commit level (no fsync either). Ratios are printed at the end.

#include "Dataset.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "PersonKeys.h"

#ifdef DQ_HAVE_SQLITE
#include <sqlite3.h>
#endif

using namespace dq::xbase;

namespace {

constexpr int kRows = 100000;
constexpr int kSeeks = 100000;

using dqbench::KeyColumn;
using dqbench::kKeys;
constexpr int kCodeColumn = 3; // DQM05, the customer code
constexpr int kNameColumn = 0; // DQM01, the name
// The other columns of the record, as filler: 1 + 671 + 1200 = 1,872 bytes.
const int kFiller[] = {254, 254, 254, 254, 184};

const char *const kSyllables[] = {
    "\xB1\xE8", "\xC0\xCC", "\xB9\xDA", "\xC3\xD6", "\xC1\xA4", "\xB0\xAD", "\xC1\xB6", "\xC0\xB1",
    "\xC0\xE5", "\xC0\xD3", "\xB9\xCE", "\xBC\xF6", "\xBF\xB5", "\xC1\xF6", "\xC7\xF6", "\xBC\xAD",
    "\xC1\xD8", "\xBF\xEC", "\xC1\xF8", "\xC8\xA3", "\xC7\xD1", "\xBC\xBA", "\xB5\xBF", "\xBB\xEF",
};

struct Data {
    QTemporaryDir dir;
    std::vector<std::vector<QByteArray>> rows; // per row, the 18 key values (CP949, padded)
    std::vector<QString> seekCodes;
    Environment env;

    Data()
    {
        std::mt19937 rng(20240115);
        const auto hangul = [&](int n) {
            QByteArray s;
            for (int i = 0; i < n; ++i)
                s += kSyllables[rng() % (sizeof kSyllables / sizeof kSyllables[0])];
            return s;
        };
        const auto digits = [&](int n) {
            QByteArray s;
            for (int i = 0; i < n; ++i)
                s += char('0' + rng() % 10);
            return s;
        };
        std::vector<uint32_t> codes(kRows);
        for (int i = 0; i < kRows; ++i)
            codes[size_t(i)] = 1000000 + uint32_t(i) * 7;
        std::shuffle(codes.begin(), codes.end(), rng);
        rows.resize(kRows);
        for (int r = 0; r < kRows; ++r) {
            const QByteArray v[18] = {
                hangul(2 + int(rng() % 2)),                              // DQM01 name
                hangul(3),                                               // DQM02 company
                QByteArray::number(2020 + rng() % 6) + ".0" + QByteArray::number(1 + rng() % 9), // DQM04
                QByteArray::number(codes[size_t(r)]).rightJustified(10, '0'), // DQM05 code
                QByteArray(1, char('A' + rng() % 5)),                    // DQM06
                hangul(1) + hangul(1),                                   // DQM07
                "010-" + digits(4) + "-" + digits(4),                    // DQM08
                "02-" + digits(3 + int(rng() % 2)) + "-" + digits(4),    // DQM09
                digits(3) + "-" + digits(3),                             // DQM17 post code
                hangul(2) + "\xB1\xB8",                                  // DQM19
                hangul(2) + "\xB5\xBF",                                  // DQM20
                digits(3) + "-" + digits(3),                             // DQM21
                hangul(4),                                               // DQM24
                digits(3) + "-" + digits(3),                             // DQM31
                "\xBC\xAD\xBF\xEF\xBD\xC3 " + hangul(2) + " " + digits(3), // DQM65 address
                hangul(5),                                               // DQM66
                hangul(10),                                              // DQM67
                digits(16),                                              // DQM00
            };
            for (int c = 0; c < 18; ++c)
                rows[size_t(r)].push_back(v[c].left(kKeys[c].width).leftJustified(kKeys[c].width, ' '));
        }
        for (int i = 0; i < kSeeks; ++i)
            seekCodes.push_back(QString::fromLatin1(rows[rng() % kRows][kCodeColumn]));

        env.lockTimeoutMs = 60000;
        std::vector<ColumnSpec> columns;
        for (const KeyColumn &k : kKeys)
            columns.push_back({QString::fromLatin1(k.name), 'C', k.width, 0});
        for (size_t i = 0; i < sizeof kFiller / sizeof kFiller[0]; ++i)
            columns.push_back({QStringLiteral("REST%1").arg(i + 1), 'C', kFiller[i], 0});
        Dataset::create(dir.path(), QStringLiteral("PERSON.DBF"), columns, {}, &env);
        Dataset ds(&env);
        ds.setFolder(dir.path());
        ds.setTableName(QStringLiteral("PERSON.DBF"));
        ds.setExclusive(true);
        ds.open();
        ds.setFastAppend(true);
        for (const auto &row : rows) {
            ds.appendBlank();
            for (int c = 0; c < 18; ++c)
                ds.setFieldBytes(QString::fromLatin1(kKeys[c].name), row[size_t(c)]);
            ds.setFieldBytes(QStringLiteral("REST1"), "filler");
        }
        ds.setFastAppend(false);
        ds.close();
    }

    std::vector<NsxTagSpec> defs() const
    {
        std::vector<NsxTagSpec> v;
        for (const KeyColumn &k : kKeys)
            v.push_back({QString::fromLatin1(k.name), QString::fromLatin1(k.name)});
        return v;
    }
    QString nsxPath() const { return dir.filePath(QStringLiteral("PERSON.NSX")); }
};

Data &data()
{
    static Data d;
    return d;
}

std::map<std::string, double> g_seconds; // per iteration, by benchmark name

void record(benchmark::State &state, const char *name, double seconds) { g_seconds[name] = seconds / double(state.iterations()); }

double since(std::chrono::steady_clock::time_point t0) { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); }

bool openPerson(Dataset &ds, bool exclusive)
{
    Data &d = data();
    ds.setFolder(d.dir.path());
    ds.setTableName(QStringLiteral("PERSON.DBF"));
    ds.setExclusive(exclusive);
    return ds.open();
}

// Makes sure the index exists (built once, outside the timings of seeks and walks).
bool ensureIndex()
{
    Data &d = data();
    if (QFileInfo::exists(d.nsxPath()))
        return true;
    Dataset ds(&d.env);
    return openPerson(ds, true) && ds.buildIndex(d.defs());
}

void BM_Build_Dataset(benchmark::State &state)
{
    Data &d = data();
    double total = 0;
    for (auto _ : state) {
        QFile::remove(d.nsxPath());
        Dataset ds(&d.env);
        if (!openPerson(ds, true)) {
            state.SkipWithError("open failed");
            return;
        }
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = ds.buildIndex(d.defs());
        total += since(t0);
        if (!ok) {
            state.SkipWithError(ds.lastError().message().toStdString().c_str());
            return;
        }
    }
    record(state, "build/dataset", total);
}

void seekDataset(benchmark::State &state, bool exclusive)
{
    Data &d = data();
    Dataset ds(&d.env);
    if (!ensureIndex() || !openPerson(ds, exclusive) || !ds.setOrder(kCodeColumn + 1)) {
        state.SkipWithError("open failed");
        return;
    }
    uint64_t found = 0;
    double total = 0, first = -1;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const QString &code : d.seekCodes)
            found += ds.seek(code);
        total += since(t0);
        if (first < 0)
            first = since(t0);
    }
    if (found != uint64_t(state.iterations()) * kSeeks)
        state.SkipWithError("a seek missed");
    record(state, exclusive ? "seek/dataset-alone" : "seek/dataset", total);
    g_seconds[exclusive ? "seek/dataset-alone-first" : "seek/dataset-first"] = first;
}

void skipDataset(benchmark::State &state, bool exclusive)
{
    Data &d = data();
    Dataset ds(&d.env);
    if (!ensureIndex() || !openPerson(ds, exclusive) || !ds.setOrder(kNameColumn + 1)) {
        state.SkipWithError("open failed");
        return;
    }
    uint64_t steps = 0;
    double total = 0, first = -1;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (bool ok = ds.first(); ok; ok = ds.next()) {
            benchmark::DoNotOptimize(ds.fieldBytes(kNameColumn));
            ++steps;
        }
        total += since(t0);
        if (first < 0)
            first = since(t0);
    }
    if (steps != uint64_t(state.iterations()) * kRows)
        state.SkipWithError("walk incomplete");
    record(state, exclusive ? "skip/dataset-alone" : "skip/dataset", total);
    g_seconds[exclusive ? "skip/dataset-alone-first" : "skip/dataset-first"] = first;
}

void BM_Seek_Dataset(benchmark::State &state) { seekDataset(state, false); }
void BM_Skip_Dataset(benchmark::State &state) { skipDataset(state, false); }
void BM_Seek_DatasetAlone(benchmark::State &state) { seekDataset(state, true); }
void BM_Skip_DatasetAlone(benchmark::State &state) { skipDataset(state, true); }

// ---- first pass in a new process ------------------------------------------------------------

constexpr const char *kFirstPassArg = "--first-pass";

// In the process started for it: opens the table held alone and times one pass of `what`
// ("seek": the codes of SEEKS.TXT; "walk": the name order), printed in ms. 0 when it ran.
int firstPassChild(const char *what, const char *folder)
{
    Environment env;
    env.lockTimeoutMs = 60000;
    QFile list(QString::fromLocal8Bit(folder) + QStringLiteral("/SEEKS.TXT"));
    if (!list.open(QIODevice::ReadOnly))
        return 2;
    std::vector<QString> codes;
    for (const QByteArray &line : list.readAll().split('\n'))
        if (!line.isEmpty())
            codes.push_back(QString::fromLatin1(line));
    const bool seek = std::strcmp(what, "seek") == 0;
    Dataset ds(&env);
    ds.setFolder(QString::fromLocal8Bit(folder));
    ds.setTableName(QStringLiteral("PERSON.DBF"));
    ds.setExclusive(true);
    if (!ds.open() || !ds.setOrder((seek ? kCodeColumn : kNameColumn) + 1))
        return 3;
    uint64_t n = 0;
    const auto t0 = std::chrono::steady_clock::now();
    if (seek) {
        for (const QString &code : codes)
            n += ds.seek(code);
    } else {
        for (bool ok = ds.first(); ok; ok = ds.next()) {
            benchmark::DoNotOptimize(ds.fieldBytes(kNameColumn));
            ++n;
        }
    }
    const double ms = since(t0) * 1e3;
    if (n != uint64_t(seek ? codes.size() : size_t(kRows)))
        return 4;
    std::printf("%.3f\n", ms);
    return 0;
}

// Runs firstPassChild(what) in a new process `runs` times; the times in ms (none where a run failed).
std::vector<double> firstPassRuns(const char *what, int runs)
{
    std::vector<double> ms;
    const QByteArray command = "/proc/" + QByteArray::number(qint64(::getpid())) + "/exe " + kFirstPassArg + " " + what + " '"
                               + QFile::encodeName(data().dir.path()) + "'";
    for (int i = 0; i < runs; ++i) {
        FILE *p = ::popen(command.constData(), "r");
        if (!p)
            break;
        double v = -1;
        const bool read = std::fscanf(p, "%lf", &v) == 1;
        if (::pclose(p) == 0 && read)
            ms.push_back(v);
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

#ifdef DQ_HAVE_SQLITE

struct Sql {
    sqlite3 *db = nullptr;
    ~Sql() { sqlite3_close(db); }
    bool exec(const std::string &sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
};

std::string createIndex(int c) { return std::string("CREATE INDEX IF NOT EXISTS i") + kKeys[c].name + " ON person(" + kKeys[c].name + ")"; }

std::unique_ptr<Sql> openSqlite(bool withIndexes)
{
    Data &d = data();
    const QByteArray path = QFile::encodeName(d.dir.filePath(QStringLiteral("person.sqlite")));
    const bool fresh = !QFileInfo::exists(QString::fromLocal8Bit(path));
    auto s = std::make_unique<Sql>();
    if (sqlite3_open(path.constData(), &s->db) != SQLITE_OK)
        return nullptr;
    s->exec("PRAGMA synchronous=OFF");
    s->exec("PRAGMA cache_size=-524288");
    if (fresh) {
        std::string create = "CREATE TABLE person(";
        for (int c = 0; c < 18; ++c)
            create += std::string(c ? "," : "") + kKeys[c].name + " TEXT";
        create += ", rest TEXT)";
        s->exec(create);
        s->exec("BEGIN");
        std::string insert = "INSERT INTO person VALUES(?";
        for (int c = 1; c < 19; ++c)
            insert += ",?";
        insert += ")";
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(s->db, insert.c_str(), -1, &st, nullptr);
        const std::string filler(1200, ' ');
        for (const auto &row : d.rows) {
            for (int c = 0; c < 18; ++c)
                sqlite3_bind_blob(st, c + 1, row[size_t(c)].constData(), int(row[size_t(c)].size()), SQLITE_STATIC);
            sqlite3_bind_blob(st, 19, filler.data(), int(filler.size()), SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        s->exec("COMMIT");
    }
    if (withIndexes)
        for (int c = 0; c < 18; ++c)
            s->exec(createIndex(c));
    return s;
}

void BM_Build_Sqlite(benchmark::State &state)
{
    auto s = openSqlite(false);
    double total = 0;
    for (auto _ : state) {
        for (int c = 0; c < 18; ++c)
            s->exec(std::string("DROP INDEX IF EXISTS i") + kKeys[c].name);
        s->exec("VACUUM");
        const auto t0 = std::chrono::steady_clock::now();
        for (int c = 0; c < 18; ++c)
            if (!s->exec(createIndex(c)))
                state.SkipWithError(sqlite3_errmsg(s->db));
        total += since(t0);
    }
    record(state, "build/sqlite", total);
}

void BM_Seek_Sqlite(benchmark::State &state)
{
    Data &d = data();
    auto s = openSqlite(true);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(s->db, "SELECT rowid, * FROM person WHERE DQM05 >= ?1 ORDER BY DQM05 LIMIT 1", -1, &st, nullptr);
    uint64_t found = 0;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const QString &code : d.seekCodes) {
            const QByteArray k = code.toLatin1();
            sqlite3_bind_blob(st, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                const void *v = sqlite3_column_blob(st, 1 + kCodeColumn);
                found += sqlite3_column_bytes(st, 1 + kCodeColumn) >= int(k.size()) && std::memcmp(v, k.constData(), size_t(k.size())) == 0;
            }
            sqlite3_reset(st);
        }
        total += since(t0);
    }
    sqlite3_finalize(st);
    if (found != uint64_t(state.iterations()) * kSeeks)
        state.SkipWithError("a seek missed");
    record(state, "seek/sqlite", total);
}

void BM_Skip_Sqlite(benchmark::State &state)
{
    auto s = openSqlite(true);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(s->db, "SELECT rowid, * FROM person ORDER BY DQM01", -1, &st, nullptr);
    uint64_t steps = 0;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_blob(st, 1));
            ++steps;
        }
        sqlite3_reset(st);
        total += since(t0);
    }
    sqlite3_finalize(st);
    if (steps != uint64_t(state.iterations()) * kRows)
        state.SkipWithError("walk incomplete");
    record(state, "skip/sqlite", total);
}

// One statement per step, each its own read transaction: the SQL counterpart of a dataset
// moving one row at a time.
void BM_Skip_SqlitePerStep(benchmark::State &state)
{
    auto s = openSqlite(true);
    sqlite3_stmt *first = nullptr, *next = nullptr;
    sqlite3_prepare_v2(s->db, "SELECT rowid, * FROM person ORDER BY DQM01, rowid LIMIT 1", -1, &first, nullptr);
    sqlite3_prepare_v2(s->db, "SELECT rowid, * FROM person WHERE (DQM01, rowid) > (?1, ?2) ORDER BY DQM01, rowid LIMIT 1", -1, &next, nullptr);
    uint64_t steps = 0;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::string key;
        sqlite3_int64 rowid = 0;
        bool more = sqlite3_step(first) == SQLITE_ROW;
        if (more) {
            rowid = sqlite3_column_int64(first, 0);
            key.assign(static_cast<const char *>(sqlite3_column_blob(first, 1)), size_t(sqlite3_column_bytes(first, 1)));
        }
        sqlite3_reset(first);
        while (more) {
            ++steps;
            sqlite3_bind_blob(next, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(next, 2, rowid);
            more = sqlite3_step(next) == SQLITE_ROW;
            if (more) {
                rowid = sqlite3_column_int64(next, 0);
                key.assign(static_cast<const char *>(sqlite3_column_blob(next, 1)), size_t(sqlite3_column_bytes(next, 1)));
            }
            sqlite3_reset(next);
        }
        total += since(t0);
    }
    sqlite3_finalize(first);
    sqlite3_finalize(next);
    if (steps != uint64_t(state.iterations()) * kRows)
        state.SkipWithError("walk incomplete");
    record(state, "skip/sqlite-statement-per-step", total);
}

#endif

} // namespace

BENCHMARK(BM_Build_Dataset)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Seek_Dataset)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Skip_Dataset)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Seek_DatasetAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Skip_DatasetAlone)->Unit(benchmark::kMillisecond)->Iterations(3);
#ifdef DQ_HAVE_SQLITE
BENCHMARK(BM_Build_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Seek_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Skip_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Skip_SqlitePerStep)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], kFirstPassArg) == 0)
        return firstPassChild(argv[2], argv[3]);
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
        std::printf("%-40s dataset %9.1f ms   sqlite %9.1f ms   sqlite/dataset = %.2fx\n", what, a->second * 1e3, b->second * 1e3,
                    b->second / a->second);
    };
    std::printf("\n");
    ratio("build 18 tags / 18 indexes", "build/dataset", "build/sqlite");
    ratio("100,000 seeks, row read", "seek/dataset", "seek/sqlite");
    ratio("ordered walk of 100,000 rows", "skip/dataset", "skip/sqlite");
    ratio("ordered walk, statement per step", "skip/dataset", "skip/sqlite-statement-per-step");
    const auto alone = [](const char *what, const char *shared, const char *held) {
        const auto a = g_seconds.find(shared), b = g_seconds.find(held);
        if (a == g_seconds.end() || b == g_seconds.end() || b->second <= 0)
            return;
        // The first pass held alone reads the rows alone; the second reads their blocks into
        // memory the table keeps; the next find them there.
        const auto first = g_seconds.find(std::string(held) + "-first");
        std::printf("%-40s shared %9.1f ms   held alone %9.1f ms (first pass %.1f ms)   shared/alone = %.2fx\n", what,
                    a->second * 1e3, b->second * 1e3, first == g_seconds.end() ? 0.0 : first->second * 1e3,
                    a->second / b->second);
    };
    alone("100,000 seeks, row read", "seek/dataset", "seek/dataset-alone");
    alone("ordered walk of 100,000 rows", "skip/dataset", "skip/dataset-alone");

    // The first pass of a program that opens the table held alone: seeks and walk, each run
    // in a new process, in turns.
    if (!ensureIndex())
        return 1;
    {
        QFile list(data().dir.filePath(QStringLiteral("SEEKS.TXT")));
        if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        for (const QString &code : data().seekCodes)
            list.write(code.toLatin1() + '\n');
    }
    constexpr int kRuns = 7;
    std::vector<double> seeks, walks;
    for (int i = 0; i < kRuns; ++i) {
        for (double v : firstPassRuns("seek", 1))
            seeks.push_back(v);
        for (double v : firstPassRuns("walk", 1))
            walks.push_back(v);
    }
    const auto show = [](const char *what, std::vector<double> ms) {
        if (ms.empty()) {
            std::printf("%-40s held alone, new process: no run ended\n", what);
            return;
        }
        std::sort(ms.begin(), ms.end());
        std::printf("%-40s held alone, first pass in a new process: min %7.1f ms   median %7.1f ms   (%zu runs)\n", what,
                    ms.front(), ms[ms.size() / 2], ms.size());
    };
    show("100,000 seeks, row read", seeks);
    show("ordered walk of 100,000 rows", walks);
    return 0;
}
