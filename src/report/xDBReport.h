#pragma once
// TxDBReport: the runner of list reports (a page head, lines per record, a page foot, page
// breaks when the page is full). A report object creates it, sets the fields and callbacks,
// calls Run and frees it. Run shows the page-setup dialog (again while "반복표시" is ticked),
// walks the rows once per copy and ends with the printer job, the preview, the text-file
// message or the Excel step.

#include "ReportRowSource.h"
#include "xPrtOn.h"

#include <QString>

#include <functional>
#include <memory>

class TFormPrtStat;

// A report callback without parameters.
using TReportEvent = std::function<void()>;
// Runs e when it is set.
inline void callReportEvent(const TReportEvent &e)
{
    if (e)
        e();
}
// A report callback answering a Boolean.
using TReportTest = std::function<bool()>;

class TxDBReport {
public:
    TxDBReport();
    ~TxDBReport();
    TxDBReport(const TxDBReport &) = delete;
    TxDBReport &operator=(const TxDBReport &) = delete;

    QString Title;           // report title; the print job's title
    QString ReportName;      // "DQPRT#" + id: settings section, template, Excel choice
    int FooterLines = 0;     // lines kept free above LastLine for the page foot
    ReportRowSource *Table = nullptr; // the rows, in their order and filter; not owned
    bool Landscape = false;  // preset landscape orientation
    bool RangeFree = false;  // false: the range is fixed to "처음부터"
    bool FromStart = false;  // the range is fixed to "처음부터"
    TReportEvent OnPageHead; // prints the page head
    TReportEvent OnRecord;   // prints the current record
    TReportEvent OnPageFoot; // prints the page foot; also once after the last record
    TReportEvent OnStart;    // before each copy: resets counters and totals
    // Optional, at the end of the rows: true goes on with the first row (the callback may
    // have moved Table to other rows), false ends the copy without a further page foot (the
    // report prints its last foot itself when it wants one). Without it the copy ends with
    // OnPageFoot.
    TReportTest OnNextPass;

    // The output of the run, created by Run; the callbacks print through it.
    std::unique_ptr<TxPrtOn> Prt;

    void Run();

    // The status window of the pass in progress; null between passes.
    TFormPrtStat *status() const { return status_.get(); }

private:
    // One pass from the row at start. False when the run must end (a failed target).
    bool Print(qint64 start);

    std::unique_ptr<TFormPrtStat> status_;
};
