// Building the SMS group list of the largest size a list holds (69,999 recipients), with
// every tenth number a repeat.
#include "xSMS.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QString>

namespace {

class Rows : public SmsRowSource {
public:
    explicit Rows(int n)
    {
        // Each index ending in 9 reuses the number before it: i = 19 formats 18, so 01000000018 is
        // stored twice in a row.
        for (int i = 0; i < n; ++i)
            phones << QStringLiteral("010%1").arg(i % 10 == 9 ? i - 1 : i, 8, 10, QLatin1Char('0'));
    }
    int rowCount() override { return int(phones.size()); }
    // Going back to row 0 lets one Rows object serve repeated passes; false means there is no row
    // to read.
    bool first() override { at = 0; return !phones.isEmpty(); }
    bool next() override { return ++at < phones.size(); }
    // Columns other than P give the same fixed name, so rows differ only in their phone number.
    QString value(const QString &f) override { return f == QLatin1String("P") ? phones[at] : QStringLiteral("고객"); }
    QStringList phones;
    int at = 0;
};

void BM_SmsList69999(benchmark::State &state)
{
    Rows rows(kSmsMaxRecipients);
    TxSMS sms;
    sms.Mode = QStringLiteral("A");
    sms.Phone = QStringLiteral("P");
    sms.Name = QStringLiteral("N");
    for (auto _ : state) {
        const SmsListResult r = xSmsBuildRecipientList(sms, rows);
        benchmark::DoNotOptimize(r.block.RecipientCount);
    }
}
BENCHMARK(BM_SmsList69999)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
