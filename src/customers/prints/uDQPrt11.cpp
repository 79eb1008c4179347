/*
 * Prints one card per person by filling a fixed template with the columns of the current row. Run
 * loads the template and the folder listing, then hands the table to TxDBReport2, which calls
 * PrintRecord for each card. PrintRecord places the card on fixed rows and lets the memo and
 * closing lines follow below it. It relies on lines_ and names_, which Run has to fill first.
 */
#include "customers/prints/uDQPrt11.h"

#include "Cp949.h"
#include "customers/persons/PersonTable.h"
#include "Dataset.h"
#include "DatasetRowSource.h"
#include "xDBReport2.h"
#include "xModule.h"
#include "xPrtOn.h"
#include "xPrtTemplate.h"

namespace {

constexpr int kTemplateLines = 37;
constexpr int kCardLines = 29;
constexpr int kMemoWidth = 76;

// The card's tokens: each the column of the same name as stored, ".DQM05" and ".DQM33" trimmed,
// ".DQM39" as a word.
const char *const kPrt11Columns[] = {"DQM01", "DQM02", "DQM03", "DQM04", "DQM05", "DQM06", "DQM07", "DQM08",
                                "DQM09", "DQM10", "DQM11", "DQM12", "DQM13", "DQM14", "DQM15", "DQM16",
                                "DQM18", "DQM19", "DQM20", "DQM21", "DQM22", "DQM23", "DQM24", "DQM25",
                                "DQM26", "DQM27", "DQM28", "DQM29", "DQM31", "DQM32", "DQM33", "DQM34",
                                "DQM35", "DQM36", "DQM39", "DQM40", "DQM41", "DQM42", "DQM43", "DQM44"};

void printNext(TxPrtOn &prt, const QString &text) { xPrtText(prt, xPrtLine(prt) + 1, 1, text); }

} // namespace

// Blanks around the stored value are ignored. Anything other than 1, 2 or 3, an empty value
// included, reads as "제  외".
QString TDQPrt11::mailingWord(const QString &dqm39)
{
    const QString v = dqm39.trimmed();
    if (v == QLatin1String("1"))
        return QStringLiteral("직  장");
    if (v == QLatin1String("2"))
        return QStringLiteral("자  택");
    if (v == QLatin1String("3"))
        return QStringLiteral("직  장 + 자 택");
    return QStringLiteral("제  외");
}

void TDQPrt11::Run(const QString &title)
{
    if (!Table || !Table->isOpen())
        return;
    dataFolder_ = xDataFolder();
    names_.emplace(dataFolder_);
    // Sized before loading, because PrintRecord indexes lines_ directly up to 32.
    lines_ = QStringList(kTemplateLines);
    if (!xLoadTemplate(xTemplatePath(dataFolder_, QStringLiteral("DQPRT#11")), lines_))
        return;

    DatasetRowSource rows(*Table);
    TxDBReport2 runner;
    runner.Title = title;
    runner.ReportName = QStringLiteral("DQPRT#11");
    runner.Table = &rows;
    runner.RangeFree = RangeFree;
    runner.FromStart = FromStart;
    runner.OnPrintRecord = [this, &runner] { PrintRecord(runner); };
    runner.Run();
}

void TDQPrt11::PrintRecord(TxDBReport2 &runner)
{
    TxPrtOn &prt = *runner.Prt;
    dq::xbase::Dataset &t = *Table;
    TPrtFields fields;
    // Only the columns in this list get a token, so a new token in the template needs its column
    // added there as well.
    for (const char *c : kPrt11Columns) {
        const QString column = QString::fromLatin1(c);
        QString value = t.field(column);
        if (column == QLatin1String("DQM05") || column == QLatin1String("DQM33"))
            value = value.trimmed();
        else if (column == QLatin1String("DQM39"))
            value = mailingWord(value);
        fields.append({QLatin1Char('.') + column, value, QString()});
    }
    for (int n = 1; n <= kCardLines; ++n)
        xPrtText(prt, n, 1, xFillTemplateLine(lines_[n - 1], fields));

    QStringList memo;
    const QString memoFile = PersonTable::memoPath(*names_, t.field(QStringLiteral("DQM05")));
    // A person without a memo file, or with an empty one, gets no memo heading either.
    if (xLoadLines(memo, memoFile) && !memo.isEmpty()) {
        printNext(prt, lines_[29]);
        // The 76 are CP949 bytes, so a memo line of Hangul alone is cut after 38 syllables. Longer
        // lines are cut, not wrapped.
        for (const QString &line : std::as_const(memo))
            printNext(prt, xFillTemplateLine(lines_[30], {{QStringLiteral(".MEMO"), dq::cp949::leftBytes(line, kMemoWidth), QString()}}));
    }
    // These follow the last printed row, so their place on the page moves down with the length of
    // the memo.
    printNext(prt, lines_[31]);
    printNext(prt, lines_[32]);
}
