// The personal ledger over 100,000 persons: opening the window reads only the rows it shows,
// and the multi-condition selection reads every row once and writes the flag column.
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "customers/ledgers/PriScopeLogic.h"
#include "WinPath.h"
#include "uLibDQ.h"
#include "customers/ledgers/uPriRep.h"
#include "uTableSchema.h"
#include "xModule.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;

// Rows take these in turn by i % 4, 25,000 each. Two of them contain 광주, one at the start and one
// after the province, which gives the selection on DQM32 both cases to work on.
const char *const kTowns[] = {"광주 광산구 첨단", "경기도 광주시 오포", "서울 종로구 세종로", "부산 해운대구 우동"};

struct Data {
    QTemporaryDir dir;
    Data()
    {
        // The ledger window below is created without a folder argument, so the program folder is
        // pointed at the temporary directory before anything opens.
        dq::setProgramFolder(dir.path());
        // Both tables are created, but only DQM.DBF gets rows; DQEVENT.DBF stays empty.
        for (const QString &table : {QStringLiteral("DQM.DBF"), QStringLiteral("DQEVENT.DBF")}) {
            const dq::TableSchema *schema = dq::findTableSchema(table);
            std::vector<dq::xbase::ColumnSpec> columns;
            for (const dq::ColumnSchema &c : schema->columns)
                columns.push_back({c.name, char(c.type), c.width, c.decimals});
            dq::xbase::Dataset::create(dir.path(), table, columns);
        }
        dq::xbase::Dataset t;
        t.setFolder(dir.path());
        t.setTableName("DQM.DBF");
        t.setExclusive(true);
        t.open();
        t.setFastAppend(true);
        // Field positions are looked up once here, not by name for each of the 100,000 rows.
        const int name = t.fieldIndex("DQM01"), code = t.fieldIndex("DQM05"), home = t.fieldIndex("DQM32"),
                  mail = t.fieldIndex("DQM39");
        for (int i = 1; i <= kRows; ++i) {
            t.appendBlank();
            t.setField(name, QStringLiteral("고객%1").arg(i));
            // Padded on the left to ten characters, so 42 becomes eight spaces and 42, and text
            // order equals number order.
            t.setField(code, QString::number(i).rightJustified(10, ' '));
            t.setField(home, QString::fromUtf8(kTowns[i % 4]));
            t.setField(mail, QString::number(i % 4));
        }
        t.setFastAppend(false);
        t.close();
        // Done here so that no benchmark pays for building the tags. The exclusive handle above
        // has to be closed first.
        dq::xbase::Dataset indexed; // the opener builds every tag once
        OpenTableDQM(dir.path(), indexed, false, false);
    }
};

Data &data()
{
    static Data d;
    return d;
}

void BM_LedgerOpen(benchmark::State &state)
{
    data();
    uint64_t read = 0;
    for (auto _ : state) {
        TFormPriRep ledger;
        ledger.show();
        // Delivers the pending show and paint events, so the window has drawn its rows before the
        // count is read.
        QApplication::processEvents();
        read = ledger.table().recordsRead();
        ledger.close();
    }
    state.counters["rows_read"] = double(read);
}

void BM_MultiConditionScan(benchmark::State &state)
{
    data();
    PriScopeLogic scope;
    scope.item("DQM32").checked = true;
    scope.item("DQM32").from = "광주b";
    int selected = 0;
    int mark = 0;
    for (auto _ : state) {
        TPriScopeData result;
        // The mark changes with each pass, 0000 and then 0001, so a pass never meets its own value
        // left by the one before.
        scope.run(data().dir.path(), "DQM99", QString::number(mark++).rightJustified(4, '0'), result);
        selected = result.Selected;
    }
    state.counters["selected"] = selected;
}

} // namespace

BENCHMARK(BM_LedgerOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MultiConditionScan)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    // Must come before the QApplication is constructed, since Qt picks its platform plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A message would wait for a click: answer every one (and say it on stderr).
    xSetMessageAnswerer([](const MessageEvent &e) {
        fprintf(stderr, "message: %s\n", qPrintable(e.text));
        return true;
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Builds the table before the first benchmark starts; the calls inside the benchmarks then
    // return the same object.
    data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
