// The transaction ledger's balance run and the receivables overview.
//
//   RecalcFirst   the running balance written over one customer with 50,000 lines whose
//                 balances are all stale (a line changed at the top): every line rewritten
//   RecalcAll     F7 over the same lines once they are right: read only
//   RecalcLast    from the line before the last one (a new line at the end)
//   Receivables   the company tab over 10,000 companies with three lines each, every company
//                 looked at (no 1,000-row stop)
//
// Tables are laid out from the schema and filled once per run in a temporary folder.

#include "customers/transactions/DQLstLogic.h"
#include "customers/transactions/DQLstOverview.h"

#include "Dataset.h"
#include "uLibDQ.h"
#include "uTableSchema.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using dq::xbase::Dataset;

namespace {

constexpr int kLines = 50000;
constexpr int kCompanies = 10000;

std::unique_ptr<QTemporaryDir> gFolder;

bool create(const QString &folder, const QString &name)
{
    const dq::TableSchema *schema = dq::findTableSchema(name);
    std::vector<dq::xbase::ColumnSpec> columns;
    for (const dq::ColumnSchema &c : schema->columns)
        columns.push_back({c.name, char(c.type), c.width, c.decimals});
    return Dataset::create(folder, name, columns).isOk();
}

QString code(int n) { return QString::number(n).rightJustified(10, QLatin1Char(' ')); }

void fill(const QString &folder)
{
    create(folder, "DQLST.DBF");
    create(folder, "DQC.DBF");
    Dataset l;
    l.setFolder(folder);
    l.setTableName("DQLST.DBF");
    l.setExclusive(true);
    l.open();
    l.setFastAppend(true);
    auto line = [&](const QString &key, int day, qint64 amount, qint64 deposit, qint64 balance = 0) {
        l.appendBlank();
        l.setField("DQLST01", key);
        l.setField("DQLST02", QString("2026.%1.%2").arg(day / 28 % 12 + 1, 2, 10, QChar('0')).arg(day % 28 + 1, 2, 10, QChar('0')));
        l.setField("DQLST08", "99:99");
        l.setField("DQLST04", QString::number(amount));
        l.setField("DQLST05", QString::number(amount - deposit));
        l.setField("DQLST06", QString::number(deposit));
        l.setField("DQLST07", QString::number(balance));
        l.setField("DQLST13", key.right(1));
        l.unlockRecord();
    };
    for (int i = 0; i < kLines; ++i)
        line(code(1) + "M", i * 336 / kLines, 10000 + i % 7, i % 3 == 0 ? 5000 : 0);
    for (int c = 1; c <= kCompanies; ++c)
        for (int k = 0; k < 3; ++k)
            line(code(c) + "C", k * 30, 1000 * (k + 1), k == 2 ? 500 : 0, (c % 4 == 0) ? 0 : 1000 * (k + 1));
    l.setFastAppend(false);
    l.close();
    Dataset d;
    d.setFolder(folder);
    d.setTableName("DQC.DBF");
    d.setExclusive(true);
    d.open();
    d.setFastAppend(true);
    for (int c = 1; c <= kCompanies; ++c) {
        d.appendBlank();
        d.setField("DQM05", code(c));
        d.setField("DQM01", QString("업체%1").arg(c));
        d.unlockRecord();
    }
    d.setFastAppend(false);
    d.close();
    // The openers build the indexes.
    Dataset a, b;
    OpenTableDQLST(folder, a, false, true);
    OpenTableDQC(folder, b, false, true);
}

void RecalcFirst(benchmark::State &state)
{
    Dataset t;
    DQLstLogic::open(gFolder->path(), t, code(1), "M");
    for (auto _ : state)
        DQLstLogic::recalcBalance(t, 0);
}

void RecalcAll(benchmark::State &state)
{
    Dataset t;
    DQLstLogic::open(gFolder->path(), t, code(1), "M");
    for (auto _ : state)
        DQLstLogic::recalcBalance(t, 0);
    t.last();
    state.counters["balance"] = double(DQLstLogic::number(t, "DQLST07"));
}

void RecalcLast(benchmark::State &state)
{
    Dataset t;
    DQLstLogic::open(gFolder->path(), t, code(1), "M");
    t.last();
    const uint32_t rec = t.recNo();
    for (auto _ : state)
        DQLstLogic::recalcBalance(t, rec);
}

void Receivables(benchmark::State &state)
{
    QList<QStringList> rows;
    for (auto _ : state)
        DQLstOverview::corpRows(gFolder->path(), rows, nullptr, kCompanies);
    state.counters["rows"] = double(rows.size());
}

BENCHMARK(RecalcFirst)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(RecalcAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(RecalcLast)->Unit(benchmark::kMillisecond);
BENCHMARK(Receivables)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    gFolder = std::make_unique<QTemporaryDir>();
    std::fprintf(stderr, "filling %d ledger lines and %d companies ...\n", kLines, kCompanies);
    fill(gFolder->path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gFolder.reset();
    return 0;
}
