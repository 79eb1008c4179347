// The customer searches over a data folder of realistic size:
//
//   QuickSeek   the personal quick search's first step over 100,000 persons: the bound
//               "contains" condition on DQM65 and the count of the rows it finds
//               (PriSeekLogic), for a name part found in many rows and one found in none
//   MemoScan    the memo search over 10,000 memo files of those persons, two terms
//               (MemoScanLogic::run: read, match, look the customer up)
//
// The folder is built once per run in a temporary folder (rows appended in fast-append mode,
// the tags built by the opener).

#include "Condition.h"
#include "Cp949.h"
#include "Dataset.h"
#include "customers/attachments/MemoScanLogic.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/PriSeekLogic.h"
#include "uLibDQ.h"
#include "uTableSchema.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kPersons = 100000;
// Memo i belongs to person i * 7, so the last one is for person 70,000. Keep kMemos * 7 within
// kPersons, or some memos will name a customer who does not exist.
constexpr int kMemos = 10000;

// The last digit of the person number picks the family name and the tens digit the given name.
// That makes 100 full names with 1,000 persons each; 김민수 (both digits 0) falls on 100, 200 and so
// on up to 100,000.
const char *const kFamily[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임"};
const char *const kGiven[] = {"민수", "영희", "철수", "지훈", "서연", "하늘", "도윤", "수빈", "예준", "지우"};

struct Folder {
    QTemporaryDir dir;
    // Stays false when the constructor returns early, which is how the benchmarks learn that the
    // build failed.
    bool ok = false;

    Folder()
    {
        const QString path = dir.path();
        const dq::TableSchema *schema = dq::findTableSchema(QStringLiteral("DQM.DBF"));
        std::vector<dq::xbase::ColumnSpec> columns;
        for (const dq::ColumnSchema &c : schema->columns)
            columns.push_back({c.name, char(c.type), c.width, c.decimals});
        if (!dq::xbase::Dataset::create(path, QStringLiteral("DQM.DBF"), columns).isOk())
            return;
        {
            dq::xbase::Dataset t;
            t.setFolder(path);
            t.setTableName(QStringLiteral("DQM.DBF"));
            if (!t.open())
                return;
            t.setFastAppend(true);
            for (int i = 1; i <= kPersons; ++i) {
                // Values are gathered here first because both search columns are computed from
                // this map, not read back from the table. DQM05 is stored separately and so takes
                // no part in them.
                PersonFields f;
                f["DQM01"] = QString::fromUtf8(kFamily[i % 10]) + QString::fromUtf8(kGiven[(i / 10) % 10]);
                // Person 12345 gets 02-845-2345: 500 + 345, then the number's last four digits.
                f["DQM27"] = QStringLiteral("02-%1-%2").arg(500 + i % 400).arg(i % 10000, 4, 10, QLatin1Char('0'));
                f["DQM32"] = QStringLiteral("서울 강남구 역삼동 %1").arg(i % 700);
                t.appendBlank();
                t.setField(QStringLiteral("DQM05"), PersonTable::padCode(QString::number(i)));
                for (auto it = f.cbegin(); it != f.cend(); ++it)
                    t.setField(it.key(), it.value());
                t.setField(QStringLiteral("DQM65"), PersonTable::searchColumn65(f));
                t.setField(QStringLiteral("DQM66"), PersonTable::searchColumn66(f));
                t.unlockRecord();
            }
            t.setFastAppend(false);
            t.commit();
            t.close();
        }
        dq::xbase::Dataset opened;
        if (!OpenTableDQM(path, opened, false, false)) // builds the tags
            return;
        opened.close();
        QDir(path).mkpath(QStringLiteral("MEMO"));
        for (int i = 1; i <= kMemos; ++i) {
            // The person number in the file name is unpadded, unlike the DQM05 value, which goes
            // through padCode.
            QFile f(QDir(path).filePath(QStringLiteral("MEMO/DQM-%1.TXT").arg(i * 7)));
            if (!f.open(QIODevice::WriteOnly))
                return;
            // Every fiftieth memo holds both words that MemoScan looks for, so 200 of the 10,000
            // files should match. The text is written as CP949 bytes with CRLF line ends.
            f.write(dq::cp949::encode(QStringLiteral("%1 상담 기록\r\n방문 예정 %2\r\n%3")
                                          .arg(i)
                                          .arg(i % 31)
                                          .arg(i % 50 == 0 ? QStringLiteral("견적 요청 있음") : QStringLiteral("특이사항 없음"))));
        }
        // Set last, so true means that the table, its tags and the memo files were all gone
        // through without an early return.
        ok = true;
    }
};

// Both benchmarks share this one folder, built by whichever asks first.
Folder &folder()
{
    static Folder f;
    return f;
}

void QuickSeek(benchmark::State &state, const char *text)
{
    if (!folder().ok) {
        state.SkipWithError("the folder could not be built");
        return;
    }
    dq::xbase::Dataset t;
    OpenTableDQM(folder().dir.path(), t, false, false);
    // The conditions are prepared once, outside the timing; the loop measures only binding them
    // and counting.
    const QList<dq::xbase::Condition> steps =
        PriSeekLogic::steps(PriSeekLogic::NamesAndNumbers, QString::fromUtf8(text), true, dq::xbase::Condition::always());
    int found = 0;
    for (auto _ : state) {
        found = 0;
        // A later step runs only if the earlier ones found nothing. A name with matches can stop
        // at the first step, while one without any pays for the whole chain.
        for (const dq::xbase::Condition &c : steps) {
            t.setCondition(c);
            found = t.queryCount();
            if (found > 0)
                break;
        }
        benchmark::DoNotOptimize(found);
    }
    // This is the count from the last iteration, not a sum.
    state.counters["rows"] = found;
    state.counters["persons"] = kPersons;
}

void MemoScan(benchmark::State &state)
{
    if (!folder().ok) {
        state.SkipWithError("the folder could not be built");
        return;
    }
    const QStringList terms = MemoScanLogic::terms(QStringLiteral("견적,요청"));
    int found = 0;
    for (auto _ : state) {
        // A fresh list per iteration keeps results from piling up across runs.
        QList<MemoScanLogic::Row> rows;
        MemoScanLogic::run(folder().dir.path(), MemoScanLogic::Table::persons(), terms, rows);
        found = int(rows.size());
        benchmark::DoNotOptimize(rows);
    }
    state.counters["results"] = found;
    state.counters["files"] = kMemos;
}

} // namespace

BENCHMARK_CAPTURE(QuickSeek, many_rows, "김민수")->Unit(benchmark::kMillisecond)->Iterations(5);
// No pairing of the family and given names above yields this text, so it exercises the path where
// no step succeeds.
BENCHMARK_CAPTURE(QuickSeek, no_row_chained, "없는이름")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(MemoScan)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    // The core application is enough, as no window is opened here.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
