// Code page 949 conversion and the byte-width cuts on 1 MB of mixed Korean and ASCII text.
#include "Cp949.h"
#include "xModule.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

// About 1 MB in CP949: Korean words (some with UHC characters whose trail byte is a
// letter), ASCII words, digits and line breaks.
const QString &mixedText()
{
    static const QString text = [] {
        const QStringList words = {QStringLiteral("고객관리"), QStringLiteral("customer"), QStringLiteral("갂똠"),
                                   QStringLiteral("2024.03.05"), QStringLiteral("서울시 강남구"), QStringLiteral("DQM05"),
                                   QStringLiteral("전화 010-1234-5678"), QStringLiteral("memo")};
        QString t;
        qsizetype bytes = 0;
        for (int i = 0; bytes < (1 << 20); ++i) {
            const QString &w = words[i % words.size()];
            const QString sep = (i % 13 == 12) ? QStringLiteral("\r\n") : QStringLiteral(" ");
            t += w + sep;
            bytes += dq::cp949::byteLength(w) + sep.size();
        }
        return t;
    }();
    return text;
}

const QByteArray &mixedBytes()
{
    static const QByteArray b = dq::cp949::encode(mixedText());
    return b;
}

void BM_Encode(benchmark::State &state)
{
    mixedBytes(); // build the text outside the timed loop
    for (auto _ : state)
        benchmark::DoNotOptimize(dq::cp949::encode(mixedText()));
    state.SetBytesProcessed(state.iterations() * mixedBytes().size());
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(dq::cp949::decode(mixedBytes()));
    state.SetBytesProcessed(state.iterations() * mixedBytes().size());
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

void BM_ByteLength(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(dq::cp949::byteLength(mixedText()));
    state.SetBytesProcessed(state.iterations() * mixedBytes().size());
}
BENCHMARK(BM_ByteLength)->Unit(benchmark::kMicrosecond);

// Every field of a fixed-width listing: the text cut into 40-byte pieces, each padded.
void BM_PadRightFields(benchmark::State &state)
{
    const QString &t = mixedText();
    QStringList fields;
    for (qsizetype i = 0; i < t.size(); i += 23)
        fields << t.mid(i, 23);
    for (auto _ : state) {
        qsizetype total = 0;
        for (const QString &f : fields)
            total += xPadRight(f, 40).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * mixedBytes().size());
}
BENCHMARK(BM_PadRightFields)->Unit(benchmark::kMillisecond);

// Cutting the whole text into 60-byte heads with xSplitDbcs, one rest after another, on
// 64 KB (each call copies its rest, so the whole megabyte would measure copying).
void BM_SplitDbcsWalk(benchmark::State &state)
{
    const QString part = dq::cp949::leftBytes(mixedText(), 64 * 1024);
    for (auto _ : state) {
        QString rest = part, head;
        int pieces = 0;
        while (!rest.isEmpty()) {
            QString next;
            xSplitDbcs(rest, 1, 60, next, head);
            rest = std::move(next);
            ++pieces;
        }
        benchmark::DoNotOptimize(pieces);
    }
    state.SetBytesProcessed(state.iterations() * 64 * 1024);
}
BENCHMARK(BM_SplitDbcsWalk)->Unit(benchmark::kMillisecond);

// The same cuts on the encoded bytes with safeCut, walking from each cut.
void BM_SafeCutWalk(benchmark::State &state)
{
    const QByteArray &b = mixedBytes();
    for (auto _ : state) {
        qsizetype at = 0;
        int pieces = 0;
        while (at < b.size()) {
            const qsizetype n = dq::cp949::safeCut(b, at, 60);
            at += n > 0 ? n : 1;
            ++pieces;
        }
        benchmark::DoNotOptimize(pieces);
    }
    state.SetBytesProcessed(state.iterations() * b.size());
}
BENCHMARK(BM_SafeCutWalk)->Unit(benchmark::kMillisecond);

void BM_WrapText(benchmark::State &state)
{
    const int width = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(xWrapText(mixedText(), width));
    state.SetBytesProcessed(state.iterations() * mixedBytes().size());
}
BENCHMARK(BM_WrapText)->Arg(16)->Arg(80)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
