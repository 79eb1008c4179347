#pragma once
// TxDBReport2: the runner of form reports: one page (form) per record, or the current record
// only; used for cards, tax invoices, statements, quotations and labels. Copies repeat the
// whole set of forms: two copies of three records print 1, 2, 3, 1, 2, 3.

#include "ReportRowSource.h"
#include "xDBReport.h"
#include "xPrtOn.h"

#include <QString>

#include <memory>

class TFormPrtStat;

class TxDBReport2 {
public:
    TxDBReport2();
    ~TxDBReport2();
    TxDBReport2(const TxDBReport2 &) = delete;
    TxDBReport2 &operator=(const TxDBReport2 &) = delete;

    QString Title;            // job title
    QString ReportName;       // settings section and template
    ReportRowSource *Table = nullptr; // the records; not owned
    bool Landscape = false;   // preset landscape orientation
    bool RangeFree = false;   // false: the range is fixed to "현재위치" (the current record)
    bool FromStart = false;   // the range is fixed to "처음부터"
    bool NoPreview = false;   // the dialog's preview button is disabled
    bool DirectOutput = false; // no target is opened: the callbacks write their output
    // Raw mode: as DirectOutput, for every target (printer, preview, text file) alike; the
    // callback reads Prt->Target and Prt->TextFileName and writes where they say. It ends the
    // run early by setting status()->Cancelled.
    bool RawMode = false;
    int FontSize = 0;         // preset font size (0: not preset)
    int LPI = 0;              // preset lines per inch (0: not preset)
    QString CPI;              // preset characters per inch ("": not preset)
    bool AutoPrint = false;   // the dialog presses its print button by itself
    TReportEvent OnPrintRecord;  // lays out the current record's page
    TReportEvent OnBeforeRecord; // optional: before OnPrintRecord for every record

    std::unique_ptr<TxPrtOn> Prt;

    void Run();

    TFormPrtStat *status() const { return status_.get(); }

private:
    // One pass from the current record: all records from it, or it alone. False when the
    // run must end (a failed target).
    bool Print(bool allRecords);
    void PrintDirect(bool allRecords);

    std::unique_ptr<TFormPrtStat> status_;
};
