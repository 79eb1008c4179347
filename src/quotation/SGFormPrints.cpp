/*
 * Connects the form layouts to the form runner and to the invoice entry. sgFormSpecs holds one row
 * of settings per form, and registerSGFormPrints registers each name with a handler that calls
 * sgRunForm. That checks capacity and box widths first, then starts TxDBReport2, whose record
 * callback gathers the input again, has the layout fill a FormSheet and sends it out, as rows of
 * text or as positioned cells depending on the target.
 */
#include "SGFormPrints.h"

#include "Dataset.h"
#include "DatasetRowSource.h"
#include "xDBReport2.h"
#include "xModule.h"
#include "xPrtOn.h"

namespace dq::quotation {

const QList<SGFormSpec> &sgFormSpecs()
{
    // Built once and kept for the life of the program: sgFormSpec hands out pointers into this
    // list and the registered handlers keep them, so it must not be rebuilt or changed after that.
    static const QList<SGFormSpec> specs = [] {
        auto plain = [](void (*f)(FormSheet &, const SGFormInput &)) {
            return [f](FormSheet &s, const SGFormInput &in, QList<int> *) { f(s, in); };
        };
        return QList<SGFormSpec>{
            {"TDQPrt45", "DQPRT#45", "12", 6, 0, 4, true, plain(layoutTaxInvoice45)},
            {"TDQPrt41", "DQPRT#41", QString(), 0, 0, 4, false, plain(layoutTaxInvoice41)},
            {"TDQPrt43", "DQPRT#43", "15", 6, 0, 4, true, plain(layoutTaxInvoice43)},
            {"TDQPrt47", "DQPRT#47", "12", 6, 8, 4, true, plain(layoutTaxInvoice47)},
            {"TDQPrt46", "DQPRT#46", "12", 8, 9, 0, true, layoutStatement46},
            {"TDQPrt42", "DQPRT#42", QString(), 0, 0, 18, true, plain(layoutStatement42)},
        };
    }();
    return specs;
}

const SGFormSpec *sgFormSpec(const QString &printName)
{
    for (const SGFormSpec &s : sgFormSpecs())
        if (s.printName == printName)
            return &s;
    return nullptr;
}

SGFormInput sgFormInput(const SGPrintRequest &r, const SGFormSpec &form)
{
    SGFormInput in;
    // A missing table leaves its part of the input at the defaults. The customer comes from the
    // row companies stands on, so position it first.
    if (r.companies)
        in.customer = sgCustomer(*r.companies);
    in.settings = r.settings;
    in.supplier = sgSupplier(r.settings);
    in.document = r.document;
    in.docDate = r.docDate;
    in.docType = r.docType;
    if (r.lines)
        in.doc = sgGather(*r.lines, form.capacity, form.net);
    return in;
}

void sgRunForm(const SGFormSpec &form, const SGPrintRequest &r)
{
    if (!r.companies || !r.lines || !r.companies->isOpen())
        return;
    // Gathered only for the warnings, so that they come before the print dialog; the callback
    // below gathers afresh for the row it prints.
    const SGFormInput probe = sgFormInput(r, form);
    if (!sgConfirmCapacity(probe.doc, form.capacity))
        return;
    QString overflow;
    if (form.printName == QLatin1String("TDQPrt43"))
        overflow = sgOverflowWarning(probe.doc, 3, true);
    else if (form.printName == QLatin1String("TDQPrt41"))
        overflow = sgOverflowWarning(probe.doc, 4, false);
    if (!overflow.isEmpty())
        xMessage(overflow);

    DatasetRowSource rows(*r.companies);
    TxDBReport2 runner;
    runner.Title = r.title;
    runner.ReportName = form.reportName;
    runner.Table = &rows;
    runner.RangeFree = false;
    runner.CPI = form.cpi;
    runner.LPI = form.lpi;
    runner.FontSize = form.fontSize;
    runner.OnPrintRecord = [&] {
        TxPrtOn &prt = *runner.Prt;
        const SGFormInput in = sgFormInput(r, form);
        FormSheet sheet;
        QList<int> breaks;
        form.layout(sheet, in, &breaks);
        // Lines are counted from the page (each further page from 0 again).
        int base = xPrtLine(prt);
        if (prt.Target == QLatin1String("TXT") || prt.Target == QLatin1String("SCR")) {
            // A text file and the preview have no positions: each page goes out as its
            // laid-out lines, blank lines included, so both show the form as it is printed.
            QList<int> starts{0};
            for (int b : std::as_const(breaks))
                if (b > 0 && b < sheet.cells.size())
                    starts << b;
            // The end mark closes the last page: breaks at 40 and 80 in 100 cells give 0, 40, 80,
            // 100, hence three pages.
            starts << int(sheet.cells.size());
            for (int p = 0; p + 1 < starts.size(); ++p) {
                if (p > 0) {
                    xPrtNewPage(prt);
                    base = 0;
                }
                const QStringList rows = sheet.textLines(starts[p], starts[p + 1]);
                for (int row = rows.value(0).isEmpty() ? 1 : 0; row < rows.size(); ++row)
                    xPrtText(prt, base + row, 1, rows[row]);
            }
            return;
        }
        for (int i = 0; i < sheet.cells.size(); ++i) {
            // A break names the first cell of the new page, so the page has to change before that
            // cell is printed.
            if (breaks.contains(i)) {
                xPrtNewPage(prt);
                base = 0;
            }
            const FormCell &c = sheet.cells[i];
            const int line = base + c.line;
            switch (c.kind) {
            case FormCell::Kind::Text:
                xPrtText(prt, line, c.col, c.text);
                break;
            case FormCell::Kind::Shift:
                xPrtTextShift(prt, line, c.col, c.text, c.lineShift, c.colShift);
                break;
            case FormCell::Kind::Dots:
                xPrtTextDots(prt, line, c.col, c.text, c.down, c.right);
                break;
            }
        }
    };
    runner.Run();
}

void registerSGFormPrints()
{
    for (const SGFormSpec &s : sgFormSpecs()) {
        // Points into the static list, so the handler may use it long after this loop has ended.
        const SGFormSpec *form = &s;
        registerSGPrint(s.printName, [form](const SGPrintRequest &r) { sgRunForm(*form, r); });
    }
}

} // namespace dq::quotation
