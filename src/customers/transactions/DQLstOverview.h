#pragma once
// The two read-only overviews of the ledger window over all company ledgers: companies whose
// last line leaves a balance, and company lines of a date period. Rows of text as the grids
// show them (no header), at most 1,000. They read DQC.DBF and DQLST.DBF and write nothing.
// Every line they count or show is held to the asked company or period by a condition on the
// line itself, so an index out of step with the table never adds a line to another company or
// period. A read that fails (a damaged index) answers false with *error; the rows read until
// then are kept, each one right.

#include <QList>
#include <QString>
#include <QStringList>

class DQLstOverview {
public:
    static constexpr int kMaxRows = 1000;
    static const QStringList &corpHeaders(); // 18 columns
    static const QStringList &listHeaders(); // 26 columns

    // One row per company (code order) whose last ledger line has a balance other than 0.
    static bool corpRows(const QString &dataFolder, QList<QStringList> &rows, QString *error = nullptr,
                         int maxRows = kMaxRows);
    // Company lines dated from .. to (texts "YYYY.MM.DD"), in date order, with their company.
    static bool listRows(const QString &dataFolder, const QString &from, const QString &to, QList<QStringList> &rows,
                         QString *error = nullptr, int maxRows = kMaxRows);
};
