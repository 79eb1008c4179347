// A restore that places many new files in one folder (memo files), 2,000 against 4,000: the
// placing lists each folder once, so twice the files should take about twice the time.
#include "RestoreLogic.h"
#include "ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

const QByteArray kPassword = "90815240";

// One archive per file count, made once: n memo files of a few bytes each.
const QString &archiveOf(int n)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> dirs;
    static std::map<int, QString> archives;
    if (const auto it = archives.find(n); it != archives.end())
        return it->second;
    auto dir = std::make_unique<QTemporaryDir>();
    QList<ZipSource> sources;
    for (int i = 0; i < n; ++i) {
        const QString path = dir->filePath(QStringLiteral("m%1").arg(i));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray("memo ") + QByteArray::number(i));
        sources << ZipSource{path, QStringLiteral("MEMO/DQM-%1.TXT").arg(i)};
    }
    const QString archive = dir->filePath(QStringLiteral("b.zip"));
    ZipWriteOptions options;
    options.password = kPassword;
    ZipWriter::write(archive, sources, options);
    dirs[n] = std::move(dir);
    return archives[n] = archive;
}

void BM_RestoreNewMemoFiles(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QString archive = archiveOf(n);
    for (auto _ : state) {
        state.PauseTiming();
        auto data = std::make_unique<QTemporaryDir>();
        QDir().mkpath(data->filePath(QStringLiteral("MEMO")));
        state.ResumeTiming();
        const RestoreResult r = RestoreLogic::restore(data->path(), archive, kPassword);
        if (!r.ok())
            state.SkipWithError("restore failed");
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RestoreNewMemoFiles)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
