// The consultations window opened on 100,000 consultations: the grid reads the rows it shows,
// not the table. Reports the records read per opening.
#include "customers/consultations/DQFrontRules.h"
#include "customers/consultations/uDQFront.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "WinPath.h"
#include "uLibDQ.h"
#include "uTableSchema.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Builds a DQFRONT table of 100,000 generated rows in a temporary folder, then times constructing,
// showing and closing the consultations window over it. The setup runs once, on the first request
// for the folder, and ends by making that folder the program folder, since the window is given no
// path itself. The records-read figure is overwritten on each pass, so the counter reports the
// last opening, not a sum.
constexpr int kRows = 100000;

QString &folder()
{
    // Static, so the folder outlasts the setup and every iteration; QTemporaryDir deletes it at
    // exit.
    static QTemporaryDir dir;
    static QString path = [] {
        const QString p = dir.path();
        const dq::TableSchema *schema = dq::findTableSchema(QStringLiteral("DQFRONT.DBF"));
        std::vector<dq::xbase::ColumnSpec> columns;
        for (const dq::ColumnSchema &c : schema->columns)
            columns.push_back({c.name, char(c.type), c.width, c.decimals});
        dq::xbase::Dataset::create(p, QStringLiteral("DQFRONT.DBF"), columns);
        dq::xbase::Dataset t;
        t.setFolder(p);
        t.setTableName(QStringLiteral("DQFRONT.DBF"));
        t.setExclusive(true);
        t.open();
        t.setFastAppend(true);
        for (int i = 0; i < kRows; ++i) {
            t.appendBlank();
            // Days stay within 1 to 28, so each month gets valid dates: i = 13 gives 2024.02.14.
            t.setField(QStringLiteral("DQFRONT01"), QStringLiteral("2024.%1.%2").arg(1 + i % 12, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0')));
            t.setField(QStringLiteral("DQFRONT02"), QStringLiteral("%1:%2").arg(i % 24, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0')));
            t.setField(QStringLiteral("DQFRONT03"), QStringLiteral("상담%1").arg(i % 50));
            t.setField(QStringLiteral("DQFRONT04"), QStringLiteral("고객%1").arg(i));
            t.setField(QStringLiteral("DQFRONT06"), QStringLiteral("견적 문의 %1").arg(i % 300));
        }
        t.setFastAppend(false);
        t.close();
        dq::xbase::Dataset index; // the opener builds the six tags
        OpenTableDQFRONT(p, index, false, false);
        index.close();
        dq::setProgramFolder(p);
        return p;
    }();
    return path;
}

void BM_OpenOn100kConsultations(benchmark::State &state)
{
    // Called before the loop so that writing the table and its tags stays out of the timing.
    folder();
    uint64_t read = 0;
    for (auto _ : state) {
        TFormDQFront window;
        window.show();
        // Handles the events pending after show(), so the work they trigger counts in both the
        // time and the records read.
        QApplication::processEvents();
        read = window.table().recordsRead();
        benchmark::DoNotOptimize(window.model()->rowCount());
        window.close();
    }
    state.counters["records_read"] = double(read);
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_OpenOn100kConsultations)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must precede the QApplication constructor, which loads the platform plugin; offscreen needs
    // no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
