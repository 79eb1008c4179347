#pragma once
// TDQPrt32: the yearly call-count page from the template <data folder>\sys\DQPRT#32.TXT
// (75 lines) through the form runner, over one row of its own: one page prints whatever
// range is chosen. Tokens: "CELL" + month + slot (1-9, A-Z; slot
// "W" the month's total) with the count as "999,999", ".HEAD" the title, ".SUM" the year's
// total as "999,999,999" trimmed.

#include "CallLogViews.h"

#include <QString>
#include <QStringList>

class TDQPrt32 {
public:
    QString DataFolder;
    CallCounts Counts;
    bool RangeFree = false;

    // False when the template could not be read (after the loader's message).
    bool Run(const QString &title);

    // The page's lines as filled from the template lines.
    static QStringList page(const QStringList &templateLines, const CallCounts &counts, const QString &title);
};
