#pragma once
// TDQPrt3L: the consultation ticket for a receipt printer (ESC/POS, such as the SRP-350), one
// ticket per consultation of a DQFRONT.DBF data set, filled from <data folder>\sys\DQPRT#L1.TXT
// (lines 1 to 13). The form runner supplies the print dialog (range, copies) and walks the
// rows in raw mode; each ticket is written by itself:
//
//   1B 47 01, 1B 4D 30, the 13 filled lines each with CR LF (size markers ".R2C2", ".R2C1",
//   ".R1C2", ".R1C1" become 1D 21 12 / 02 / 10 / 00), five further CR LF, 1D 56 01 (cut).
//
// The printer target sends it to the raw port of DQFRONT.INI [DQFRONT] RAWPORT (default
// "LPT1", see dq::RawPort); the text-file target writes the same bytes into the chosen file;
// the preview shows the filled lines. An error opening or writing the port ends the run with
// a message; tickets already written stay printed.

#include "xPrtTemplate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace dq::xbase {
class Dataset;
}
class TxDBReport2;

// The memo's lines for the prints: split at its line breaks, at most 100, each cut to 67
// characters.
QStringList xDQFrontMemoLines(const QString &memo);

class TDQPrt3L {
public:
    dq::xbase::Dataset *Table = nullptr; // open DQFRONT.DBF data set; not owned

    // Runs the print dialog and the tickets. The window uses the title "라벨출력".
    void Run(const QString &title);

    // What the preview showed last (filled lines, markers removed), for tests.
    QStringList PreviewLines;
    // Shows the preview window after a preview run; tests switch it off.
    bool ShowPreview = true;

    // The ticket of one row: its tokens filled into the first 13 template lines.
    static QByteArray ticketBytes(const QStringList &templateLines, const TPrtFields &fields);
    static QStringList ticketText(const QStringList &templateLines, const TPrtFields &fields);
    static TPrtFields rowFields(dq::xbase::Dataset &table);
    // The raw-port setting.
    static QString portSetting();

private:
    void PrintRecord(TxDBReport2 &runner);

    QStringList lines_;
    bool firstOfRun_ = true;
};
