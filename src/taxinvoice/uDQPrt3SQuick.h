#pragma once
// The statutory tax-invoice form drawn on blank A4 paper: one page per document, the form
// twice (the recipient's copy in navy above, the supplier's copy in red 138.1 mm lower), data
// in black, every box and label placed in millimetres from the band's corner (10 mm margins).
// The caller sets the fields, then preview() shows the pages in a print preview from which
// the user prints; render() draws them on any printer (a PDF file for tests).

#include "TSGSet.h"
#include "TTaxPrintDoc.h"

#include <QString>

#include <vector>

class QPainter;
class QPrinter;
class QWidget;

namespace dq::xbase {
class Dataset;
}

class TFormDQPrt3SQuick {
public:
    QString Mode = QStringLiteral("TAX");
    dq::xbase::Dataset *TaxTable = nullptr;
    dq::xbase::Dataset *LineTable = nullptr;
    bool Batch = false; // the table is narrowed to the marked documents
    int DocCount = 1;
    TSGSet Settings;

    // Prepares and draws every page; each preparation starts again at the first document.
    // False (nothing drawn) when a document's totals do not fit their cells; refusal() says
    // which.
    bool render(QPrinter &printer);
    QString refusal() const { return refusal_; }
    // Shows the preview (modal); the user prints from it.
    void preview(QWidget *parent = nullptr);

    // One copy of the form at vertical offset dy (mm) for doc.
    static void drawCopy(QPainter &p, double dpmm, double dy, bool upper, const TTaxPrintDoc &doc, const TSGSet &s);
    // Font families of the form's font names.
    static QString family(const QString &name);

    // The print records of the pages, from the first document on.
    bool prepare(std::vector<TTaxPrintDoc> &docs);

private:
    QString refusal_;
};
