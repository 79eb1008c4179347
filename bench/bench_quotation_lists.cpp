// The lists of the quotation book and the older invoice book on large tables: 100,000
// quotations (DQGJ.DBF, with their first lines in DQGJS.DBF), 100,000 companies (YQDOC.DBF) and
// 100,000 issued lines (YQDOCLST.DBF) of which one company holds a few. Each benchmark shows a
// list window (also the issue history over all the lines) offscreen and closes it; the counters give the rows read from the table, which
// stay near the rows on screen instead of growing with the table.

#include "uDQGJMain.h"
#include "uSGItem.h"
#include "uSGList.h"
#include "uSGMain.h"

#include "Dataset.h"
#include "WinPath.h"
#include "uLibDQ.h"
#include "uTableSchema.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

using dq::xbase::Dataset;

namespace {

constexpr int kRows = 100000;

void create(const QString &folder, const QString &file)
{
    const dq::TableSchema *schema = dq::findTableSchema(file);
    std::vector<dq::xbase::ColumnSpec> columns;
    for (const dq::ColumnSchema &c : schema->columns)
        columns.push_back({c.name, char(c.type), c.width, c.decimals});
    Dataset::create(folder, file, columns);
}

// Fills a table in one exclusive fast-append run; fill(i, table) sets row i's fields.
template <class Fill> void fillTable(const QString &folder, const QString &file, int rows, Fill fill)
{
    create(folder, file);
    Dataset t;
    t.setFolder(folder);
    t.setTableName(file);
    t.setExclusive(true);
    t.open();
    t.setFastAppend(true);
    for (int i = 1; i <= rows; ++i) {
        t.appendBlank();
        fill(i, t);
    }
    t.commit();
    t.setFastAppend(false);
    t.close();
}

QString code(int i) { return QStringLiteral("%1").arg(i, 10); }

struct Data {
    QTemporaryDir dir;
    Data()
    {
        dq::setProgramFolder(dir.path());
        const QString f = dir.path();
        fillTable(f, "DQGJ.DBF", kRows, [](int i, Dataset &t) {
            t.setField("DQGJ01", code(i));
            t.setField("DQGJ02", "2024.01.01");
            t.setField("DQGJ04", QStringLiteral("판매처%1").arg(i % 977));
            t.setFieldNumber("DQGJ11", i);
        });
        fillTable(f, "DQGJS.DBF", kRows, [](int i, Dataset &t) {
            t.setField("DQGJS01", code(i));
            t.setField("DQGJS02", "ITEM");
            t.setField("DQGJS07", "1");
        });
        fillTable(f, "YQDOC.DBF", kRows, [](int i, Dataset &t) {
            t.setField("YQDOC01", code(i));
            t.setField("YQDOC03", QStringLiteral("업체%1").arg(i));
        });
        fillTable(f, "YQDOCLST.DBF", kRows, [](int i, Dataset &t) {
            t.setField("LST01", code(i % 20000 + 1)); // five lines per company
            t.setField("LST02", QStringLiteral("D%1").arg(i % 5000));
        });
        // The openers build the indexes once.
        Dataset a, b, c, d;
        OpenTableDQGJ(f, a, false, false);
        OpenTableDQGJS(f, b, false, false);
        OpenTableYQDOC(f, c, false, false);
        OpenTableYQDOCLST(f, d, false, false);
    }
};

Data &data()
{
    static Data d;
    return d;
}

void BM_QuotationListShow(benchmark::State &state)
{
    data();
    uint64_t read = 0;
    for (auto _ : state) {
        dq::quotation::TFormDQGJMain w;
        w.show();
        QApplication::processEvents();
        read = w.header().recordsRead();
        w.close();
    }
    state.counters["header rows read"] = double(read);
}
BENCHMARK(BM_QuotationListShow)->Unit(benchmark::kMillisecond);

void BM_CompanyListShow(benchmark::State &state)
{
    data();
    uint64_t read = 0;
    for (auto _ : state) {
        dq::quotation::TFormSGMain w;
        w.show();
        QApplication::processEvents();
        read = w.table().recordsRead();
        w.close();
    }
    state.counters["company rows read"] = double(read);
}
BENCHMARK(BM_CompanyListShow)->Unit(benchmark::kMillisecond);

void BM_CompanyLinesShow(benchmark::State &state)
{
    data();
    uint64_t read = 0;
    for (auto _ : state) {
        dq::quotation::TFormSGItem w;
        w.CompanyCode = code(7);
        w.CompanyName = QStringLiteral("업체7");
        w.show();
        QApplication::processEvents();
        read = w.lines().recordsRead();
        w.reject();
    }
    state.counters["line rows read"] = double(read);
}
BENCHMARK(BM_CompanyLinesShow)->Unit(benchmark::kMillisecond);

void BM_IssueHistoryShow(benchmark::State &state)
{
    data();
    uint64_t read = 0;
    for (auto _ : state) {
        dq::quotation::TFormSGList w;
        w.show();
        QApplication::processEvents();
        read = w.lines().recordsRead();
        w.reject();
    }
    state.counters["line rows read"] = double(read);
}
BENCHMARK(BM_IssueHistoryShow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
