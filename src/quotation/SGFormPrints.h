#pragma once
// The six form prints of the older invoice book over the form runner TxDBReport2, one record
// (the company) per run, its document laid out by SGFormLayout:
//
//   TDQPrt45 "DQPRT#45"  12 cpi, 6 lpi, two copies     TDQPrt41 "DQPRT#41"  one copy
//   TDQPrt43 "DQPRT#43"  15 cpi, 6 lpi, two copies     TDQPrt47 "DQPRT#47"  12 cpi, 6 lpi, size 8
//   TDQPrt46 "DQPRT#46"  12 cpi, 8 lpi, size 9, pages of 15 lines
//   TDQPrt42 "DQPRT#42"  one copy of 18 lines
//
// The report names name the print settings only; no template is read. Before the dialog a
// document longer than the form is told (how many lines are left off) and may be stopped,
// and a number wider than its box is named; it is then printed whole.

#include "SGFormLayout.h"
#include "SGPrints.h"

namespace dq::quotation {

struct SGFormSpec {
    QString printName;  // "TDQPrt45"
    QString reportName; // "DQPRT#45"
    QString cpi;
    int lpi = 0, fontSize = 0;
    int capacity = 0;   // lines the form holds (0: every line, on further pages)
    bool net = true;    // net amounts of VAT-inclusive lines
    std::function<void(FormSheet &, const SGFormInput &, QList<int> *)> layout;
};

const QList<SGFormSpec> &sgFormSpecs();
const SGFormSpec *sgFormSpec(const QString &printName);

// The input of a form from a print request (gathers the document's lines).
SGFormInput sgFormInput(const SGPrintRequest &request, const SGFormSpec &form);

// Runs the form for the request (warnings, print dialog, the company's page).
void sgRunForm(const SGFormSpec &form, const SGPrintRequest &request);

// Registers the six prints with the invoice entry's dispatch.
void registerSGFormPrints();

} // namespace dq::quotation
