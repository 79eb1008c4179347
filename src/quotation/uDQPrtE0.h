#pragma once
// TDQPrtE0: the quotation print. The layout comes from DQGJ.INI [DQGJ] SGS_GFORM:
//
//   0..2  a text template of <data folder>\sys (DQPRT#E0.TXT, DQPRT#E1.TXT, DQPRT#E2.TXT),
//         90 lines filled once per quotation through the form runner TxDBReport2; the first
//         line holding ".EOF" ends the page. Layout 0 presets 12 cpi, 8 lpi and size 9.
//   3, 4  an A4 page drawn in millimetres (QuotationPage) and shown in a print preview;
//         layout 4 still needs DQPRT#E4.TXT to exist.
//
// Each quotation prints its own lines: the lines are sought by the number of the record
// being printed, so "처음부터" prints every quotation whole.

#include "QuotationSettings.h"
#include "xPrtTemplate.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace dq::xbase {
class Dataset;
}
class QPrinter;
class TxDBReport2;

namespace dq::quotation {

// What the page designs of layouts 3 and 4 show.
struct QuotationPage {
    struct Line {
        QString no, name, standard, price, quantity, amount;
    };
    int layout = 3;
    QString date;          // "YYYY년  MM월  DD일"
    QString buyer;
    QString amountWords;   // "<Korean numerals> 원정"
    QString amountFigures; // "￦396,000"
    QString totalLine;     // "W" + the total
    QString vatCaption;    // "부가세별도" (layout 3)
    QuotationSettings supplier;
    QStringList memo;      // up to 6 lines (layout 3)
    QList<Line> lines;     // 11 (layout 3) or 12 (layout 4) at most
};

// Draws the page on an open painter of the printer (one page). False when it cannot begin.
bool printQuotationPage(QPrinter &printer, const QuotationPage &page);

class TDQPrtE0 {
public:
    dq::xbase::Dataset *Header = nullptr; // DQGJ.DBF on the current quotation; not owned
    dq::xbase::Dataset *Lines = nullptr;  // DQGJS.DBF; not owned
    bool RangeFree = false;

    void Run(const QString &title);

    // The template name of a layout value ("0" -> "DQPRT#E0.TXT"); empty for other values.
    static QString templateName(const QString &form);
    // The field list of the current header row and its lines.
    static TPrtFields templateFields(dq::xbase::Dataset &header, dq::xbase::Dataset &lines,
                                     const QuotationSettings &s);
    // The page of layout 3 or 4 for the current header row.
    static QuotationPage pageOf(dq::xbase::Dataset &header, dq::xbase::Dataset &lines, const QuotationSettings &s,
                                int layout);

    // The seam for unattended runs: while set, layouts 3 and 4 hand their page here instead
    // of showing the preview. Returns the previous one.
    using PageHandler = std::function<void(const QuotationPage &)>;
    static PageHandler setPageHandler(PageHandler handler);

private:
    void PrintRecord(TxDBReport2 &runner);

    QStringList template_;
    QuotationSettings settings_;
};

inline const QString kQuotationPrintTitle = QStringLiteral("견적서출력");

} // namespace dq::quotation
