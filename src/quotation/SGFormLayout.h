#pragma once
// The form prints of the older invoice book as data: one gatherer reads a document's lines
// into entries (with the net amounts of VAT-inclusive lines), the three totals, the spaced
// registration numbers, the digit boxes and the blank count; each form then lays its values
// out as a list of cells (line, column, shift or dots, text) on pre-printed paper. The print
// classes send the cells to the form runner; tests compare the cells of a form as one
// recording.

#include "QuotationSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace dq::xbase {
class Dataset;
}

namespace dq::quotation {

struct SGSlot {
    bool filled = false;
    QString month, day, item, standard;
    qint64 quantity = 0, price = 0, supply = 0, vat = 0;
};

// The amounts of a line as the forms print them: a VAT-inclusive line ("Y") has its unit
// price, supply and VAT worked out net; one without a unit price takes the VAT out of its
// stored supply.
void sgNetAmounts(qint64 price, qint64 quantity, qint64 supply, qint64 vat, bool included, SGSlot &slot);

struct SGDocument {
    QList<SGSlot> entries;      // up to the form's capacity (0: every line)
    int lineCount = 0;        // lines of the document, also those past the capacity
    qint64 supplyTotal = 0, vatTotal = 0, grandTotal = 0; // of the entries read
};
// Reads the lines of the narrowed lines table from its first row. net: the forms' net
// amounts; otherwise the stored ones.
SGDocument sgGather(dq::xbase::Dataset &lines, int capacity, bool net);

struct SGParty {
    QString name, representative, address1, address2, type, item, regNo;
};
SGParty sgCustomer(dq::xbase::Dataset &companies); // the current YQDOC.DBF row
SGParty sgSupplier(const SGBookSettings &s);

// The first 12 characters of a registration number, each followed by a blank.
QString sgSpaced(const QString &regNo);
// A total's digits right-aligned in width with blanks (a longer text kept whole).
QString sgTotalText(qint64 total, int width);
int sgBlankCount(qint64 total, int width);

struct FormCell {
    enum class Kind { Text, Shift, Dots };
    Kind kind = Kind::Text;
    int line = 0;
    int col = 0;
    QString text;
    double lineShift = 0, colShift = 0;
    int down = 0, right = 0;
};

class FormSheet {
public:
    void text(int line, int col, const QString &t) { cells.append({FormCell::Kind::Text, line, col, t}); }
    void shift(int line, int col, const QString &t, double ls, double cs)
    {
        cells.append({FormCell::Kind::Shift, line, col, t, ls, cs});
    }
    void dots(int line, int col, const QString &t, int down, int right)
    {
        cells.append({FormCell::Kind::Dots, line, col, t, 0, 0, down, right});
    }
    int lastLine() const;
    // The cells from..to-1 laid out as lines of text, for targets without a printer (the
    // text file): entry i is line i of the page. Columns count CP949 bytes from 1; dots are
    // left out and a shifted cell goes to the nearest whole line and column. Blanks print
    // nothing, as on paper, so only the characters of two values can meet: when they would,
    // a value half a line away from the other takes the neighbouring line on its side (two
    // address lines on one line of the form), else it moves right, one blank after the other,
    // so every value stays whole and readable.
    QStringList textLines(int from = 0, int to = -1) const;
    // One cell per line: "L012 C34 s+0.50/+0.50 text" (shifted), "d30/20" (dots) or plain.
    QString recording() const;

    QList<FormCell> cells;
};

struct SGFormInput {
    SGParty customer, supplier;
    SGBookSettings settings;
    QString document, docDate, docType;
    SGDocument doc;
};

// The layouts, one copy each from line s (base shifts where the form has them); the
// page layouts lay out both copies (or every page) from the current line 0.
void layoutTaxInvoice45(FormSheet &sheet, const SGFormInput &in);
void layoutTaxInvoice43(FormSheet &sheet, const SGFormInput &in);
void layoutTaxInvoice47(FormSheet &sheet, const SGFormInput &in);
void layoutTaxInvoice41(FormSheet &sheet, const SGFormInput &in);
// Statements: pages of 15 entries (a new page before each further page is the caller's
// xPrtNewPage: pageBreaks gets the index of the first cell of every further page).
void layoutStatement46(FormSheet &sheet, const SGFormInput &in, QList<int> *pageBreaks);
void layoutStatement42(FormSheet &sheet, const SGFormInput &in);

// The warnings before a form prints: lines past the form's capacity (a question; false:
// the user stopped) and numbers wider than their boxes (a message naming the line).
bool sgConfirmCapacity(const SGDocument &doc, int capacity);
QString sgOverflowWarning(const SGDocument &doc, int boxWidth, bool quantity);

} // namespace dq::quotation
