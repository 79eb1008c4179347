// NSX index against SQLite on the same data in the same run: 100,000 synthetic person rows of
// 18 text columns (code page 949 bytes, blank-padded like DBF columns), one tag / index per
// column.
//
//   Build   18 tags from the records            vs  CREATE INDEX x 18 on the loaded table
//   Seek    100,000 random seeks (one lock each) vs  100,000 "WHERE c >= ? LIMIT 1" lookups
//   Skip    an ordered walk over all 100,000 keys
//           - one lock per step, as single dataset moves do, vs one keyset
//             "next row" statement per step
//           - under one read lock (NsxReadScope) vs one SELECT walking its rows
//
// SQLite runs with synchronous=OFF (the index does not fsync either unless asked), a page
// cache large enough for everything, and its normal locking (a shared lock and a change
// check per statement, like the index's per-step lock). Ratios are printed at the end.

#include "NsxCursor.h"
#include "NsxFile.h"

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

#ifdef DQ_HAVE_SQLITE
#include <sqlite3.h>
#endif

using namespace dq::xbase;

namespace {

constexpr uint32_t kRows = 100000;
constexpr int kSeeks = 100000;

struct Column {
    const char *name;
    int width;
};

// Position ties everything together: entry i here is fields[i], values[i] in the row generator,
// tag i of defs() and SQL column i. The widths add up to 263 bytes.
const Column kColumns[18] = {
    {"C01", 12}, {"C02", 20}, {"C03", 10}, {"C04", 14}, {"C05", 14}, {"C06", 30},
    {"C07", 16}, {"C08", 10}, {"C09", 7},  {"C10", 40}, {"C11", 8},  {"C12", 8},
    {"C13", 4},  {"C14", 30}, {"C15", 20}, {"C16", 2},  {"C17", 12}, {"C18", 6},
};

// A few Hangul syllables in code page 949.
const char *const kSyllables[] = {
    "\xB1\xE8", "\xC0\xCC", "\xB9\xDA", "\xC3\xD6", "\xC1\xA4", "\xB0\xAD", "\xC1\xB6", "\xC0\xB1",
    "\xC0\xE5", "\xC0\xD3", "\xB9\xCE", "\xBC\xF6", "\xBF\xB5", "\xC1\xF6", "\xC7\xF6", "\xBC\xAD",
    "\xC1\xD8", "\xBF\xEC", "\xC1\xF8", "\xC8\xA3", "\xC7\xD1", "\xBC\xBA", "\xB5\xBF", "\xBB\xEF",
};

// The rows both engines work on, and the folder their files go to. The constructor fills
// everything from one fixed seed; after that the benchmarks only read it, and pointers into it are
// handed out freely.
struct Data {
    std::vector<NsxField> fields;
    int recordLength = 1;
    // All rows in one block, 100,000 x 264 bytes. source() and the SQLite binds point straight
    // into it, so it must not be resized once built.
    std::vector<char> records;
    std::vector<std::string> seekKeys; // column C03 codes, random order
    QTemporaryDir dir;

    Data()
    {
        // Byte 0 is the DBF deletion mark, so the columns start at 1: C01 at 1, C02 at 13, C03 at
        // 33. After the loop the offset is the record length, 264.
        uint32_t offset = 1;
        for (const Column &c : kColumns) {
            fields.push_back(NsxField{QString::fromLatin1(c.name), 'C', offset, uint16_t(c.width), 0});
            offset += uint32_t(c.width);
        }
        recordLength = int(offset);
        // Blanks everywhere first: this sets the deletion mark to "not deleted" and leaves each
        // value padded to its column width.
        records.assign(size_t(kRows) * size_t(recordLength), ' ');
        std::mt19937 rng(20240115);
        std::vector<uint32_t> codes(kRows);
        // Steps of 7 make the codes unique, from 1000000 to 1699993, so each has seven digits. The
        // shuffle then keeps record order from being key order in C03.
        for (uint32_t i = 0; i < kRows; ++i)
            codes[i] = 1000000 + i * 7;
        std::shuffle(codes.begin(), codes.end(), rng);
        const auto hangul = [&](int syllables) {
            std::string s;
            for (int i = 0; i < syllables; ++i)
                s += kSyllables[rng() % (sizeof kSyllables / sizeof kSyllables[0])];
            return s;
        };
        const auto digits = [&](int n) {
            std::string s;
            for (int i = 0; i < n; ++i)
                s += char('0' + rng() % 10);
            return s;
        };
        const auto word = [&](int n) {
            std::string s;
            for (int i = 0; i < n; ++i)
                s += char('a' + rng() % 26);
            return s;
        };
        for (uint32_t r = 0; r < kRows; ++r) {
            char *rec = &records[size_t(r) * size_t(recordLength)];
            // The entries are made in order from the one generator, so adding or removing a draw
            // changes the values that follow. C03 gets three zeros in front of its code, as in
            // "0001000007", which fills its ten bytes. The days in C11 and C12 run from 10 to 27,
            // so they exist in any month.
            const std::string values[18] = {
                hangul(2 + int(rng() % 2)),
                word(4 + int(rng() % 8)) + " " + word(3 + int(rng() % 5)),
                std::to_string(codes[r]).insert(0, 3, '0'),
                "010-" + digits(4) + "-" + digits(4),
                "02-" + digits(3 + int(rng() % 2)) + "-" + digits(4),
                "(\xC1\xD6)" + hangul(2 + int(rng() % 4)),
                hangul(2) + "\xBA\xCE",
                hangul(1) + hangul(1),
                digits(3) + "-" + digits(3),
                "\xBC\xAD\xBF\xEF\xBD\xC3 " + hangul(2) + "\xB1\xB8 " + hangul(2) + "\xB5\xBF " + digits(3),
                std::to_string(1950 + rng() % 60) + "0" + std::to_string(1 + rng() % 9) + std::to_string(10 + rng() % 18),
                std::to_string(2000 + rng() % 25) + "1" + std::to_string(rng() % 3) + std::to_string(10 + rng() % 18),
                "G" + digits(2),
                word(6 + int(rng() % 6)) + "@" + word(5) + ".co.kr",
                hangul(1 + int(rng() % 5)),
                std::string(1, char('A' + rng() % 5)),
                hangul(3),
                hangul(1) + "\xBD\xC3",
            };
            // Copies at most the column width, so a longer value would be cut rather than run into
            // the next column; a shorter one keeps the blanks behind it.
            for (int c = 0; c < 18; ++c) {
                const NsxField &f = fields[size_t(c)];
                const std::string &v = values[c];
                std::memcpy(rec + f.offset, v.data(), std::min<size_t>(v.size(), f.width));
            }
        }
        // Keys are taken from existing rows, possibly the same row twice, so each seek has to hit;
        // the seek benchmarks rely on that for their check. fields[2] is C03.
        for (int i = 0; i < kSeeks; ++i) {
            const uint32_t r = rng() % kRows;
            seekKeys.emplace_back(&records[size_t(r) * size_t(recordLength) + fields[2].offset], size_t(fields[2].width));
        }
    }

    // Record numbers start at 1, as in a DBF: record 1 is at byte 0 of the block, record 2 at byte
    // 264. Zero is not allowed, as the subtraction would wrap.
    const char *record(uint32_t recno) const { return &records[size_t(recno - 1) * size_t(recordLength)]; }

    // The callback keeps a pointer to this object and returns pointers into records, so the source
    // must not outlive the Data it came from.
    NsxRecordSource source() const
    {
        return NsxRecordSource{kRows, [this](uint32_t r) { return record(r); }};
    }

    std::vector<NsxTagSpec> defs() const
    {
        std::vector<NsxTagSpec> v;
        for (const Column &c : kColumns)
            v.push_back({QStringLiteral("T") + QString::fromLatin1(c.name), QString::fromLatin1(c.name)});
        return v;
    }

    QString nsxPath() const { return dir.filePath(QStringLiteral("PERSON.NSX")); }
};

// One instance for the whole run, made on the first call. main makes that call before the
// benchmarks start; the temporary folder goes when the instance is destroyed at exit.
Data &data()
{
    static Data d;
    return d;
}

// Filled by record() and read by main for the closing table. The names are plain strings that must
// match those passed to ratio(), or the pair is left out.
std::map<std::string, double> g_seconds; // per iteration, by benchmark name

// Takes the summed time of all passes and stores the mean, so benchmarks with different iteration
// counts can be compared. A second run under the same name replaces the first.
void record(benchmark::State &state, const char *name, double seconds)
{
    g_seconds[name] = seconds / double(state.iterations());
}

// Opens the shared PERSON.NSX, building it with all 18 tags if no benchmark has done so yet.
// Callers do this before their loop, so the build is not timed. Returns null on failure.
std::unique_ptr<NsxFile> openNsx(bool exclusive)
{
    Data &d = data();
    if (!QFileInfo::exists(d.nsxPath())) {
        auto f = NsxFile::create(d.nsxPath(), d.fields);
        if (!f.isOk() || !(*f)->createTags(d.defs(), d.source()).isOk())
            return nullptr;
    }
    // The handle that built the file has gone out of scope by now, so the file is opened anew with
    // just the sharing mode asked for.
    NsxOpenOptions o;
    o.exclusive = exclusive;
    auto f = NsxFile::open(d.nsxPath(), d.fields, o);
    return f.isOk() ? std::move(*f) : nullptr;
}

// Times the creation of the file, the building of the tags and the closing. It works on BUILD.NSX,
// apart from the PERSON.NSX that the seeks and walks use.
void BM_Build_Nsx(benchmark::State &state)
{
    Data &d = data();
    double total = 0;
    for (auto _ : state) {
        const QString path = d.dir.filePath(QStringLiteral("BUILD.NSX"));
        const auto t0 = std::chrono::steady_clock::now();
        NsxOpenOptions o;
        o.exclusive = true;
        auto f = NsxFile::create(path, d.fields, o);
        NsxStatus s = f.isOk() ? (*f)->createTags(d.defs(), d.source()) : f.status();
        // Closing belongs to the build, so it comes before the clock is read. The status was taken
        // out above and can still be checked afterwards.
        if (f.isOk())
            f->reset();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!s) {
            state.SkipWithError(s.message().toStdString().c_str());
            return;
        }
    }
    record(state, "build/nsx", total);
}

// Looks up all of seekKeys once per pass with one cursor. The file is opened ahead of the loop, so
// only the seeks are timed.
void seekNsx(benchmark::State &state, bool exclusive, const char *name)
{
    Data &d = data();
    auto f = openNsx(exclusive);
    if (!f) {
        state.SkipWithError("open failed");
        return;
    }
    // Tag 2 is the one on C03, the column the seek keys were taken from.
    NsxCursor c(*f, 2);
    uint64_t found = 0;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const std::string &k : d.seekKeys) {
            c.seek(QByteArrayView(k.data(), qsizetype(k.size())));
            found += c.found();
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // Five passes must give 500,000 hits. Without this check, seeks that fail early would pass for
    // fast ones.
    if (found != uint64_t(state.iterations()) * kSeeks)
        state.SkipWithError("a seek missed");
    record(state, name, total);
}

void BM_Seek_Nsx(benchmark::State &state) { seekNsx(state, false, "seek/nsx"); }
void BM_Seek_NsxExclusive(benchmark::State &state) { seekNsx(state, true, "seek/nsx-exclusive"); }

// Walks the first tag from end to end. With scoped set, one NsxReadScope spans each pass; without
// it the steps do their own locking.
void skipNsx(benchmark::State &state, bool scoped, const char *name)
{
    auto f = openNsx(false);
    if (!f) {
        state.SkipWithError("open failed");
        return;
    }
    NsxCursor c(*f, 0);
    double total = 0;
    uint64_t steps = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Made after the clock starts and released before it is read again, so taking and dropping
        // the one lock counts as part of the walk.
        std::unique_ptr<NsxReadScope> scope;
        if (scoped)
            scope = std::make_unique<NsxReadScope>(*f);
        for (c.first(); c.valid(); c.next())
            ++steps;
        scope.reset();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // A walk that stops early leaves steps short of 100,000 per pass and is reported as an error
    // instead of a good time.
    if (steps != uint64_t(state.iterations()) * kRows)
        state.SkipWithError("walk incomplete");
    record(state, name, total);
}

void BM_Skip_Nsx(benchmark::State &state) { skipNsx(state, false, "skip/nsx-lock-per-step"); }
void BM_Skip_NsxReadScope(benchmark::State &state) { skipNsx(state, true, "skip/nsx-one-lock"); }

#ifdef DQ_HAVE_SQLITE

// Owns the connection. sqlite3_close refuses while prepared statements remain, so users finalize
// theirs before this object goes away.
struct Sql {
    sqlite3 *db = nullptr;
    ~Sql() { sqlite3_close(db); }
    bool exec(const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
};

// Opens person.sqlite, loading the rows if the file is new and adding the indexes on request. All
// of this runs before the caller's timing.
std::unique_ptr<Sql> openSqlite(bool withIndexes, bool exclusive)
{
    Data &d = data();
    const QByteArray path = QFile::encodeName(d.dir.filePath(QStringLiteral("person.sqlite")));
    // Has to be asked before the database is opened, since from then on SQLite may create the
    // file.
    const bool fresh = !QFileInfo::exists(QString::fromLocal8Bit(path));
    auto s = std::make_unique<Sql>();
    // SQLite usually hands back a connection even when opening fails; the destructor closes that
    // one too.
    if (sqlite3_open(path.constData(), &s->db) != SQLITE_OK)
        return nullptr;
    s->exec("PRAGMA synchronous=OFF");
    // A negative size is in KiB, so this is 256 MiB, about ten times the 26.4 MB of raw rows.
    s->exec("PRAGMA cache_size=-262144");
    // In this mode the connection keeps its file locks between statements, the counterpart of
    // opening the index exclusively.
    if (exclusive)
        s->exec("PRAGMA locking_mode=EXCLUSIVE");
    if (fresh) {
        std::string create = "CREATE TABLE person(";
        for (int c = 0; c < 18; ++c)
            create += std::string(c ? "," : "") + kColumns[c].name + " TEXT";
        create += ")";
        s->exec(create.c_str());
        // One transaction around all the inserts; otherwise each of the 100,000 rows would be a
        // commit of its own.
        s->exec("BEGIN");
        std::string insert = "INSERT INTO person VALUES(?";
        for (int c = 1; c < 18; ++c)
            insert += ",?";
        insert += ")";
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(s->db, insert.c_str(), -1, &st, nullptr);
        // Values are bound as blobs: SQLite stores them unconverted, whatever the declared TEXT,
        // and compares them byte by byte, padding included. SQLITE_STATIC avoids a copy and is
        // valid because the records outlive the statement.
        for (uint32_t r = 1; r <= kRows; ++r) {
            const char *rec = d.record(r);
            for (int c = 0; c < 18; ++c)
                sqlite3_bind_blob(st, c + 1, rec + d.fields[size_t(c)].offset, d.fields[size_t(c)].width, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        s->exec("COMMIT");
    }
    // IF NOT EXISTS, because an earlier benchmark may have left the indexes in the file; this also
    // lets a seek or walk be run alone by filter.
    if (withIndexes)
        for (int c = 0; c < 18; ++c)
            s->exec((std::string("CREATE INDEX IF NOT EXISTS i") + kColumns[c].name + " ON person(" + kColumns[c].name + ")").c_str());
    return s;
}

void BM_Build_Sqlite(benchmark::State &state)
{
    auto s = openSqlite(false, false);
    double total = 0;
    for (auto _ : state) {
        // Removes what the previous pass, or another benchmark, built. VACUUM then repacks the
        // file, so each pass starts from the table alone without free pages. Both stay outside the
        // timing.
        for (int c = 0; c < 18; ++c)
            s->exec((std::string("DROP INDEX IF EXISTS i") + kColumns[c].name).c_str());
        s->exec("VACUUM");
        const auto t0 = std::chrono::steady_clock::now();
        // No transaction is open here, so each CREATE INDEX commits by itself and that commit is
        // timed with it.
        for (int c = 0; c < 18; ++c)
            if (!s->exec((std::string("CREATE INDEX i") + kColumns[c].name + " ON person(" + kColumns[c].name + ")").c_str()))
                state.SkipWithError(sqlite3_errmsg(s->db));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    record(state, "build/sqlite", total);
}

// The SQL side of seekNsx: the same keys in the same order, through one statement prepared ahead
// of the loop.
void seekSqlite(benchmark::State &state, bool exclusive, const char *name)
{
    Data &d = data();
    auto s = openSqlite(true, exclusive);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(s->db, "SELECT rowid, C03 FROM person WHERE C03 >= ?1 ORDER BY C03 LIMIT 1", -1, &st, nullptr);
    uint64_t found = 0;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const std::string &k : d.seekKeys) {
            // The key must be a blob like the stored values. SQLite sorts any text before any
            // blob, so with a text key the condition would hold for all rows and the lookup would
            // return the first one.
            sqlite3_bind_blob(st, 1, k.data(), int(k.size()), SQLITE_STATIC);
            // The condition is >=, so a missing key would still return the next higher row.
            // Comparing the bytes makes only an exact match count as found.
            if (sqlite3_step(st) == SQLITE_ROW) {
                const void *v = sqlite3_column_blob(st, 1);
                found += sqlite3_column_bytes(st, 1) >= int(k.size()) && std::memcmp(v, k.data(), k.size()) == 0;
            }
            // Ends the statement's read, so in normal locking mode the next lookup takes the
            // shared lock again. The column pointer above is not valid past this point.
            sqlite3_reset(st);
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    sqlite3_finalize(st);
    if (found != uint64_t(state.iterations()) * kSeeks)
        state.SkipWithError("a seek missed");
    record(state, name, total);
}

void BM_Seek_Sqlite(benchmark::State &state) { seekSqlite(state, false, "seek/sqlite"); }
void BM_Seek_SqliteExclusive(benchmark::State &state) { seekSqlite(state, true, "seek/sqlite-exclusive"); }

// One SELECT per pass, stepped to its end. It asks only for rowid and C01, which the index on C01
// holds, so the table itself need not be read.
void BM_Skip_Sqlite(benchmark::State &state)
{
    auto s = openSqlite(true, false);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(s->db, "SELECT rowid, C01 FROM person ORDER BY C01", -1, &st, nullptr);
    double total = 0;
    uint64_t steps = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Fetches the key of each row and keeps the compiler from dropping the access.
            benchmark::DoNotOptimize(sqlite3_column_blob(st, 1));
            ++steps;
        }
        sqlite3_reset(st);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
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
    auto s = openSqlite(true, false);
    sqlite3_stmt *first = nullptr, *next = nullptr;
    // The rowid is needed as a tie-breaker. C01 has two or three of 24 syllables, at most 14,400
    // different values for 100,000 rows; stepping by C01 alone would jump over the rows that share
    // a value.
    sqlite3_prepare_v2(s->db, "SELECT rowid, C01 FROM person ORDER BY C01, rowid LIMIT 1", -1, &first, nullptr);
    sqlite3_prepare_v2(s->db, "SELECT rowid, C01 FROM person WHERE (C01, rowid) > (?1, ?2) ORDER BY C01, rowid LIMIT 1", -1, &next, nullptr);
    double total = 0;
    uint64_t steps = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // The key is copied out because SQLite's pointer to it ends with the reset, while the next
        // step still needs the value.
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
            // SQLITE_TRANSIENT makes SQLite take its own copy, as key is overwritten further down
            // while it is still bound.
            sqlite3_bind_blob(next, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(next, 2, rowid);
            more = sqlite3_step(next) == SQLITE_ROW;
            if (more) {
                rowid = sqlite3_column_int64(next, 0);
                key.assign(static_cast<const char *>(sqlite3_column_blob(next, 1)), size_t(sqlite3_column_bytes(next, 1)));
            }
            // Closes this step's read before the next begins, which is what makes each step its
            // own transaction.
            sqlite3_reset(next);
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    sqlite3_finalize(first);
    sqlite3_finalize(next);
    if (steps != uint64_t(state.iterations()) * kRows)
        state.SkipWithError("walk incomplete");
    record(state, "skip/sqlite-statement-per-step", total);
}

#endif

} // namespace

// With a fixed iteration count the function is not called again to find one, so its setup and its
// record() happen once per repetition.
BENCHMARK(BM_Build_Nsx)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Seek_Nsx)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Seek_NsxExclusive)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Skip_Nsx)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Skip_NsxReadScope)->Unit(benchmark::kMillisecond)->Iterations(5);
#ifdef DQ_HAVE_SQLITE
BENCHMARK(BM_Build_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Seek_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Seek_SqliteExclusive)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Skip_Sqlite)->Unit(benchmark::kMillisecond)->Iterations(5);
// Three passes against five for the index walk it is paired with; record() stores time per pass,
// so the ratio still holds.
BENCHMARK(BM_Skip_SqlitePerStep)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    data(); // generate the rows outside every timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Prints one pair, in milliseconds per pass. 50 ms for the index and 100 ms for SQLite give
    // 2.00x, so above 1 the index was faster.
    const auto ratio = [](const char *what, const char *nsx, const char *sqlite) {
        const auto a = g_seconds.find(nsx), b = g_seconds.find(sqlite);
        // A side may be absent because of a filter, an error or a build without SQLite; the pair
        // is then skipped. The last test keeps the division below from a zero time.
        if (a == g_seconds.end() || b == g_seconds.end() || a->second <= 0)
            return;
        std::printf("%-34s nsx %9.1f ms   sqlite %9.1f ms   sqlite/nsx = %.2fx\n", what, a->second * 1e3, b->second * 1e3,
                    b->second / a->second);
    };
    std::printf("\n");
    ratio("build 18 tags / 18 indexes", "build/nsx", "build/sqlite");
    ratio("100,000 seeks (shared, per call)", "seek/nsx", "seek/sqlite");
    ratio("100,000 seeks (exclusive)", "seek/nsx-exclusive", "seek/sqlite-exclusive");
    ratio("ordered walk, one lock per step", "skip/nsx-lock-per-step", "skip/sqlite-statement-per-step");
    ratio("ordered walk, one read lock/SELECT", "skip/nsx-one-lock", "skip/sqlite");
    return 0;
}
