// The personal ledger's Excel export over 300 persons, the rows as the export fills them (the
// ledger's columns and its memo column, each person's memo looked up), beside a memo folder
// of 100 and of 10,000 files. Most persons have no memo file and a few have theirs under a
// name in another case, so every row looks and misses: the time per row stays the same
// whatever the folder holds (the folder is listed once per export, not once per row).
#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "ExcelExportSource.h"
#include "FolderListing.h"
#include "WinPath.h"
#include "customers/ledgers/PriRepLogic.h"
#include "uLibDQ.h"
#include "uTableSchema.h"
#include "xModule.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int kPersons = 300;
constexpr int kMemos = 18; // persons with a memo of their own

QString code(int i) { return QString::number(i).rightJustified(10, ' '); }

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

struct DataFolder {
    QTemporaryDir dir;
    explicit DataFolder(int memoFiles)
    {
        dq::setProgramFolder(dir.path());
        const dq::TableSchema *schema = dq::findTableSchema(QStringLiteral("DQM.DBF"));
        std::vector<dq::xbase::ColumnSpec> columns;
        for (const dq::ColumnSchema &c : schema->columns)
            columns.push_back({c.name, char(c.type), c.width, c.decimals});
        dq::xbase::Dataset::create(dir.path(), QStringLiteral("DQM.DBF"), columns);
        {
            dq::xbase::Dataset t;
            OpenTableDQM(dir.path(), t, false, false);
            for (int i = 1; i <= kPersons; ++i) {
                t.appendBlank();
                t.setField(QStringLiteral("DQM01"), QStringLiteral("고객%1").arg(i));
                t.setField(QStringLiteral("DQM05"), code(i));
                t.setField(QStringLiteral("DQM39"), QString::number(i % 4));
                t.unlockRecord();
            }
            t.commit();
        }
        QDir(dir.path()).mkdir(QStringLiteral("MEMO"));
        const QString memo = dir.path() + QStringLiteral("/MEMO/");
        // The persons' own memos, every third under its name in small letters.
        for (int i = 1; i <= kMemos; ++i) {
            const QString name = QStringLiteral("DQM-%1.TXT").arg(i * 7);
            writeFile(memo + (i % 3 == 0 ? name.toLower() : name), QStringLiteral("메모 %1\r\n둘째 줄").arg(i).toLocal8Bit());
        }
        // Memos of persons not in this ledger (numbers past it) and the companies'.
        for (int i = 0; i < memoFiles - kMemos; ++i)
            writeFile(memo + (i % 2 ? QStringLiteral("DQM-%1.TXT") : QStringLiteral("DQC-%1.TXT")).arg(100000 + i), "x");
    }
};

DataFolder &folderWith(int memoFiles)
{
    static std::map<int, std::unique_ptr<DataFolder>> folders;
    auto &f = folders[memoFiles];
    if (!f)
        f = std::make_unique<DataFolder>(memoFiles);
    return *f;
}

void BM_PersonLedgerExportRows(benchmark::State &state)
{
    DataFolder &folder = folderWith(int(state.range(0)));
    dq::xbase::Dataset t;
    OpenTableDQM(folder.dir.path(), t, false, false);
    int rows = 0, memos = 0;
    for (auto _ : state) {
        dq::DatasetExcelTable table(&t);
        dq::DatasetExportSource source(&table, PriRepLogic::excelColumns(), PriRepLogic::memoColumn(folder.dir.path(), t));
        source.beginRows();
        QList<dq::ExcelValue> row;
        rows = memos = 0;
        while (source.nextRow(&row)) {
            ++rows;
            memos += row.last().text.isEmpty() ? 0 : 1;
        }
        source.endRows();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["rows"] = rows;
    state.counters["memos_found"] = memos;
    // Seconds per row (shown with its unit prefix, "u" for microseconds).
    state.counters["per_row"] =
        benchmark::Counter(double(state.iterations()) * rows, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PersonLedgerExportRows)->Arg(100)->Arg(10000)->ArgName("memo_files")->Unit(benchmark::kMillisecond);

// The one listing of the memo folder an export makes (part of the figures above): what the
// export costs beyond its rows.
void BM_MemoFolderListedOnce(benchmark::State &state)
{
    DataFolder &folder = folderWith(int(state.range(0)));
    for (auto _ : state) {
        FolderListing names(folder.dir.path());
        benchmark::DoNotOptimize(names.existing(QStringLiteral("MEMO/DQM-0.TXT")));
    }
}
BENCHMARK(BM_MemoFolderListedOnce)->Arg(100)->Arg(10000)->ArgName("memo_files")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
