#pragma once
// Tax invoices on pre-printed paper: the data of each document placed at line and column
// positions of the form-style report engine, one page per document, in the layout of the
// paper chosen by SGS_SFORM ("1" to "4"). A document whose totals have more digits than
// the paper's cells is not printed; the user is told which.

#include "TSGSet.h"
#include "TTaxPrintDoc.h"

#include <QString>
#include <QStringList>

class TxPrtOn;
namespace dq::xbase {
class Dataset;
}

class TDQPrt3S {
public:
    dq::xbase::Dataset *TaxTable = nullptr;
    dq::xbase::Dataset *LineTable = nullptr;
    bool RangeFree = true;
    bool FromStart = false;
    TSGSet Settings;
    QString ReportName;

    // The report name of a form value; empty for a value outside "1" to "4".
    static QString reportNameOf(const QString &form);
    void Run(const QString &title);
    // One document's copies from the engine's current line (for the engine's callback).
    void PrintDocument(TxPrtOn &prt);
    // Documents left out because their totals do not fit the cells.
    QStringList Refused;

private:
    int printS2(TxPrtOn &prt, int L, double colShift, double lineShift, bool twoLineBusiness);
    int printS4(TxPrtOn &prt, int L);
    int printS5(TxPrtOn &prt, int L, double lineShift);
    TTaxPrintDoc doc_;
};
