// The table engine against SQLite doing the same work in the same run:
//   - appending 100,000 rows of a 60-column table (import mode: exclusive, fast append /
//     one transaction; and shared mode: lock, set, unlock, commit per row / one transaction
//     per row, neither flushing to disk),
//   - a full scan reading every column of every row as text,
//   - a "contains" query over one 160-byte column, counting the matching rows.

#include "Condition.h"
#include "Dataset.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#ifdef DQ_HAVE_SQLITE
#include <sqlite3.h>
#endif

#include <memory>
#include <random>
#include <vector>

using namespace dq::xbase;

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 60;
// Index of the last column: columns() appends SEARCH after the kColumns - 1 others, so this has to
// stay kColumns - 1.
constexpr int kSearchColumn = 59; // the 160-byte "joined search text" column

// Of the 59 columns before SEARCH, 9 are numeric (i = 5, 11, ... 53), 20 are text of width 30 and
// 30 are text of width 10. With SEARCH that makes 108 + 600 + 300 + 160 = 1,168 bytes of field
// data a row.
std::vector<ColumnSpec> columns()
{
    std::vector<ColumnSpec> cols;
    for (int i = 0; i < kColumns - 1; ++i) {
        const QString name = QString("C%1").arg(i, 2, 10, QChar('0'));
        if (i % 6 == 5)
            cols.push_back({name, 'N', 12, 2});
        else
            cols.push_back({name, 'C', i % 3 == 0 ? 30 : 10, 0});
    }
    cols.push_back({"SEARCH", 'C', 160, 0});
    return cols;
}

// Row values, generated once: a tenth of the text is Korean; one row in a hundred has the
// needle in its search column.
struct Data {
    std::vector<ColumnSpec> cols = columns();
    std::vector<std::vector<QString>> rows;
    const QString needle = QString::fromUtf8("홍길동7");

    Data()
    {
        // The fixed seed gives the same rows on each run of a build, so timings of different runs
        // compare the same work.
        std::mt19937 rng(42);
        const QString korean = QString::fromUtf8("가나다라마바사아자차카타파하");
        rows.resize(kRows);
        for (int r = 0; r < kRows; ++r) {
            auto &row = rows[size_t(r)];
            row.reserve(kColumns);
            for (int c = 0; c < kColumns; ++c) {
                const ColumnSpec &def = cols[size_t(c)];
                if (def.type == 'N') {
                    // Gives 0.00 to 99999.99, at most 8 characters, which fits the numeric width
                    // of 12.
                    row.push_back(QString::number(double(rng() % 10000000) / 100.0, 'f', 2));
                } else if (c == kSearchColumn) {
                    QString s;
                    // Each turn adds one to six digits and two Korean characters, so the text ends
                    // with 70 to 77 characters.
                    while (s.size() < 70)
                        s += QString::number(rng() % 1000000) + korean.mid(int(rng() % 10), 2);
                    // Rows 7, 107, 207 and so on get the needle, 1,000 in all. Its first character
                    // does not occur in the Korean sample, so no other row can match by chance;
                    // the query benchmarks count on exactly this number.
                    if (r % 100 == 7)
                        s.insert(int(rng() % 40), needle);
                    // The needle starts at position 39 at the latest and is four characters long,
                    // so this cut cannot reach it. At two bytes for a Korean character, 75
                    // characters take at most 150 bytes and fit the 160-byte column.
                    row.push_back(s.left(75));
                } else {
                    const int width = def.width;
                    // Korean text is limited to width / 2 - 1 characters: 14 for width 30 and 4
                    // for width 10, or 28 and 8 bytes. A number from rng() has at most 10 digits,
                    // so it fits the narrow columns too.
                    QString s = (rng() % 10 == 0) ? korean.mid(int(rng() % 8), width / 2 - 1) : QString::number(rng());
                    row.push_back(s.left(width));
                }
            }
        }
    }
};

const Data &data()
{
    // Built on the first call and shared by both engines, so they store the same values.
    static Data d;
    return d;
}

// ---- our engine ---------------------------------------------------------------------------

Environment &env()
{
    static Environment e;
    return e;
}

// Both modes make the same calls for each row; shared only turns off exclusive use and fast
// append. The difference between the two append benchmarks therefore comes from these settings,
// not from the loop.
void fillXbase(const QString &folder, const QString &table, bool shared)
{
    const Data &d = data();
    Dataset::create(folder, table, d.cols, {}, &env());
    Dataset ds(&env());
    ds.setFolder(folder);
    ds.setTableName(table);
    ds.setExclusive(!shared);
    ds.setFastAppend(!shared);
    if (!ds.open())
        return;
    for (const auto &row : d.rows) {
        ds.appendBlank();
        ds.lockRecord();
        for (int c = 0; c < kColumns; ++c) {
            // The numbers are kept as text and converted here, inside the timing; fillSqlite does
            // the same, so the cost falls on both sides.
            if (d.cols[size_t(c)].type == 'N')
                ds.setFieldNumber(d.cols[size_t(c)].name, row[size_t(c)].toDouble());
            else
                ds.setField(d.cols[size_t(c)].name, row[size_t(c)]);
        }
        ds.unlockRecord();
        ds.commit();
    }
    ds.close();
}

void BM_XbaseAppendImport(benchmark::State &state)
{
    data();
    for (auto _ : state) {
        // A new folder for each pass makes every fill start from no table. Creating and removing
        // it is part of the measured time, as in the SQLite benchmarks.
        QTemporaryDir dir;
        fillXbase(dir.path(), "BENCH.DBF", false);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_XbaseAppendImport)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_XbaseAppendShared(benchmark::State &state)
{
    data();
    for (auto _ : state) {
        QTemporaryDir dir;
        fillXbase(dir.path(), "BENCH.DBF", true);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_XbaseAppendShared)->Unit(benchmark::kMillisecond)->Iterations(2);

struct XbaseTable {
    QTemporaryDir dir;
    XbaseTable() { fillXbase(dir.path(), "BENCH.DBF", false); }
};

// Filled on the first call and then reused by the scan and the query. Both call it before their
// timed loop, so the fill is not measured.
XbaseTable &xbaseTable()
{
    static XbaseTable t;
    return t;
}

void BM_XbaseFullScan(benchmark::State &state)
{
    XbaseTable &t = xbaseTable();
    Dataset ds(&env());
    ds.setFolder(t.dir.path());
    ds.setTableName("BENCH.DBF");
    ds.open();
    int64_t chars = 0;
    for (auto _ : state) {
        int rows = 0;
        // first() and next() return false when no row is left, which ends the scan; the count
        // below catches a pass that stopped early.
        for (bool ok = ds.first(); ok; ok = ds.next()) {
            for (int c = 0; c < kColumns; ++c)
                chars += ds.field(c).size();
            ++rows;
        }
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
    benchmark::DoNotOptimize(chars);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_XbaseFullScan)->Unit(benchmark::kMillisecond);

void BM_XbaseContainsQuery(benchmark::State &state)
{
    XbaseTable &t = xbaseTable();
    Dataset ds(&env());
    ds.setFolder(t.dir.path());
    ds.setTableName("BENCH.DBF");
    ds.open();
    for (auto _ : state) {
        // Set inside the loop, so building the condition is timed with the query, just as the
        // SQLite side binds its needle on each pass.
        ds.setCondition(Field("SEARCH").contains(data().needle));
        const int n = ds.queryCount();
        if (n != kRows / 100)
            state.SkipWithError("wrong match count");
    }
    // Counts the rows searched, not the 1,000 rows found.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_XbaseContainsQuery)->Unit(benchmark::kMillisecond);

// ---- SQLite, the peer ---------------------------------------------------------------------

#ifdef DQ_HAVE_SQLITE

sqlite3 *openSqlite(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // The synchronous setting belongs to the connection, so it is given on each open. OFF means
    // SQLite does not wait for data to reach the disk.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    return db;
}

// Runs one prepared INSERT for each row. With transactionPerRow each row has its own BEGIN and
// COMMIT; otherwise one pair encloses all 100,000 rows.
void fillSqlite(const QString &path, bool transactionPerRow)
{
    const Data &d = data();
    sqlite3 *db = openSqlite(path);
    QString create = "CREATE TABLE bench (";
    QString insert = "INSERT INTO bench VALUES (";
    for (int c = 0; c < kColumns; ++c) {
        create += (c ? ", " : "") + d.cols[size_t(c)].name + (d.cols[size_t(c)].type == 'N' ? " REAL" : " TEXT");
        insert += c ? ", ?" : "?";
    }
    create += ")";
    insert += ")";
    sqlite3_exec(db, create.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, insert.toUtf8().constData(), -1, &stmt, nullptr);
    if (!transactionPerRow)
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const auto &row : d.rows) {
        if (transactionPerRow)
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int c = 0; c < kColumns; ++c) {
            if (d.cols[size_t(c)].type == 'N') {
                // SQLite numbers its parameters from 1, hence c + 1.
                sqlite3_bind_double(stmt, c + 1, row[size_t(c)].toDouble());
            } else {
                const QByteArray utf8 = row[size_t(c)].toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the text at once. That is needed because utf8
                // is destroyed at the end of this block, before sqlite3_step reads the value.
                sqlite3_bind_text(stmt, c + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            }
        }
        sqlite3_step(stmt);
        // A statement has to be reset before it can be bound and run again. Old bindings survive
        // the reset, but the loop binds every column anew.
        sqlite3_reset(stmt);
        if (transactionPerRow)
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (!transactionPerRow)
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // The statement goes first: sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void BM_SqliteAppendImport(benchmark::State &state)
{
    data();
    for (auto _ : state) {
        QTemporaryDir dir;
        fillSqlite(dir.path() + "/bench.db", false);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SqliteAppendImport)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SqliteAppendShared(benchmark::State &state)
{
    data();
    for (auto _ : state) {
        QTemporaryDir dir;
        fillSqlite(dir.path() + "/bench.db", true);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SqliteAppendShared)->Unit(benchmark::kMillisecond)->Iterations(2);

struct SqliteTable {
    QTemporaryDir dir;
    // Uses dir, so it must stay declared after it: members are initialized in declaration order.
    QString path = dir.path() + "/bench.db";
    SqliteTable() { fillSqlite(path, false); }
};

SqliteTable &sqliteTable()
{
    static SqliteTable t;
    return t;
}

void BM_SqliteFullScan(benchmark::State &state)
{
    sqlite3 *db = openSqlite(sqliteTable().path);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM bench", -1, &stmt, nullptr);
    int64_t chars = 0;
    for (auto _ : state) {
        int rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < kColumns; ++c) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                // The byte count is asked for after sqlite3_column_text, which turns REAL values
                // into text; it is then the length of that text. Building a QString includes the
                // UTF-8 decoding in the scan's time.
                chars += QString::fromUtf8(text, sqlite3_column_bytes(stmt, c)).size();
            }
            ++rows;
        }
        // Puts the statement back before the first row, so the next pass scans the whole table
        // again.
        sqlite3_reset(stmt);
        if (rows != kRows)
            state.SkipWithError("wrong row count");
    }
    benchmark::DoNotOptimize(chars);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SqliteFullScan)->Unit(benchmark::kMillisecond);

void BM_SqliteContainsQuery(benchmark::State &state)
{
    sqlite3 *db = openSqlite(sqliteTable().path);
    sqlite3_stmt *stmt = nullptr;
    // instr looks for the literal text, with no wildcards, so it counts the rows that contain the
    // needle.
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM bench WHERE instr(SEARCH, ?) > 0", -1, &stmt, nullptr);
    const QByteArray needle = data().needle.toUtf8();
    for (auto _ : state) {
        sqlite3_bind_text(stmt, 1, needle.constData(), int(needle.size()), SQLITE_TRANSIENT);
        sqlite3_step(stmt);
        // COUNT(*) without grouping yields one row, so a single step is enough. The value is read
        // before the reset, which ends access to that row.
        const int n = sqlite3_column_int(stmt, 0);
        sqlite3_reset(stmt);
        if (n != kRows / 100)
            state.SkipWithError("wrong match count");
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SqliteContainsQuery)->Unit(benchmark::kMillisecond);

#endif

} // namespace

int main(int argc, char **argv)
{
    data(); // the 6 million values are made before any timing starts
    benchmark::Initialize(&argc, argv);
    // An unknown option ends the program with code 1 before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
