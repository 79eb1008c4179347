/*
 * Prints one card per company from a text template, with the company's memo below it if there is
 * one. Run checks the table, loads the template and folder listing into members, and lets
 * TxDBReport2 call PrintRecord for each card. PrintRecord reads the current row of Table, so the
 * runner decides which company is printed. The card has fixed rows, and everything after it flows
 * from the last printed line.
 */
#include "customers/prints/uDQPrt21.h"

#include "customers/companies/CompanyTable.h"
#include "Cp949.h"
#include "Dataset.h"
#include "DatasetRowSource.h"
#include "xDBReport2.h"
#include "xModule.h"
#include "xPrtOn.h"
#include "xPrtTemplate.h"

namespace {

constexpr int kPrt21TemplateLines = 38;
constexpr int kPrt21CardLines = 33;
constexpr int kPrt21MemoWidth = 76;
constexpr int kLine2Width = 40;

// A template token is a dot plus one of these names. PrintRecord supplies no others, so a new
// column on the card has to be added here.
const char *const kPrt21Columns[] = {"DQC06", "DQC08", "DQC09", "DQC12", "DQC13", "DQC16", "DQC17", "DQC18", "DQC19",
                                "DQC41", "DQC42", "DQC43", "DQC44", "DQM01", "DQM04", "DQM05", "DQM07", "DQM12",
                                "DQM13", "DQM18", "DQM21", "DQM22", "DQM23", "DQM27", "DQM28", "DQM29", "DQM31",
                                "DQM32", "DQM33", "DQM34", "DQM35", "DQM36", "DQM40"};

void prt21PrintNext(TxPrtOn &prt, const QString &text) { xPrtText(prt, xPrtLine(prt) + 1, 1, text); }

} // namespace

bool TDQPrt21::Run(const QString &title)
{
    if (!Table || !Table->isOpen())
        return false;
    dataFolder_ = xDataFolder();
    // Built anew for each print, so memo files added since the last one are found. PrintRecord
    // dereferences it and must not run before this.
    names_.emplace(dataFolder_);
    lines_ = QStringList(kPrt21TemplateLines);
    if (!xLoadTemplate(xTemplatePath(dataFolder_, QStringLiteral("DQPRT#21")), lines_))
        return false;

    DatasetRowSource rows(*Table);
    TxDBReport2 runner;
    runner.Title = title;
    runner.ReportName = QStringLiteral("DQPRT#21");
    runner.Table = &rows;
    runner.RangeFree = RangeFree;
    runner.FromStart = FromStart;
    // The callback refers to the local runner, which lives until Run returns.
    runner.OnPrintRecord = [this, &runner] { PrintRecord(runner); };
    runner.Run();
    return true;
}

void TDQPrt21::PrintRecord(TxDBReport2 &runner)
{
    TxPrtOn &prt = *runner.Prt;
    dq::xbase::Dataset &t = *Table;
    TPrtFields fields;
    for (const char *c : kPrt21Columns) {
        const QString column = QString::fromLatin1(c);
        QString value = t.field(column);
        // DQM33 is limited to 40 CP949 bytes, which is 20 Hangul syllables; the remaining columns
        // go in as stored.
        if (column == QLatin1String("DQM05"))
            value = value.trimmed();
        else if (column == QLatin1String("DQM33"))
            value = dq::cp949::leftBytes(value, kLine2Width);
        fields.append({QLatin1Char('.') + column, value, QString()});
    }
    for (int n = 1; n <= kPrt21CardLines; ++n)
        xPrtText(prt, n, 1, xFillTemplateLine(lines_[n - 1], fields));

    QStringList memo;
    // The list is tested for lines only after a successful load, so an existing but empty memo
    // file prints no heading.
    if (xLoadLines(memo, CompanyTable::memoPath(*names_, t.field(QStringLiteral("DQM05")))) && !memo.isEmpty()) {
        prt21PrintNext(prt, lines_[34]);
        for (const QString &line : std::as_const(memo))
            prt21PrintNext(prt, xFillTemplateLine(lines_[35], {{QStringLiteral(".MEMO"), dq::cp949::leftBytes(line, kPrt21MemoWidth),
                                                           QString()}}));
    }
    // Outside the memo condition, so every card is closed by these two lines.
    prt21PrintNext(prt, lines_[36]);
    prt21PrintNext(prt, lines_[37]);
}
