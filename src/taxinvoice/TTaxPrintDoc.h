#pragma once
// TTaxPrintDoc: one tax document as the tax-invoice prints place it: the header fields, four
// item rows, the totals and the digit texts of the amount cells, and the display rules that
// decide which values are shown. Filled from the current row of DQTAX.DBF and its lines.
//
// Totals are those of every line of the document (itemised) even though four rows are
// printed: a tax invoice must carry the document's amounts.

#include "TSGSet.h"

#include <QString>

#include <array>
#include <cstdint>

namespace dq::xbase {
class Dataset;
}

struct TTaxPrintRow {
    QString Month, Day, Item, Standard, Unit;
    int32_t Quantity = 0;
    int32_t UnitPrice = 0;
    int32_t Supply = 0;
    int32_t Vat = 0;
    bool isMarker() const { return Month == QLatin1String("xx"); }
};

// What a row shows after the display rules; empty texts are not printed.
struct TTaxRowView {
    QString Month, Day, Item, Unit, Quantity, UnitPrice, Supply, Vat;
};

// What the header shows after the display rules.
struct TTaxHeaderView {
    QString BlankCount;                 // "공란수"
    std::array<QString, 10> SupplyCells; // one character per cell, "십억" .. "일"
    std::array<QString, 9> VatCells;     // "억" .. "일"
    QString GrandTotal;
    QString DocNo;
    QString BottomLine;
};

class TTaxPrintDoc {
public:
    static inline const QString kMarkerText = QStringLiteral("       --- 이하여백 ---");

    QString DocNo, IssueDate, CustomerNo, CustomerNoSpaced, SupplierNoSpaced, CustomerCompany, CustomerName,
        CustomerAddr1, CustomerAddr2, CustomerType, CustomerItem, CustomerBranchNo, ReceiptWord;
    qint64 SupplyTotal = 0, VatTotal = 0, GrandTotal = 0;
    QString SupplyText, VatText;
    int BlankCells = 0;
    std::array<TTaxPrintRow, 4> Rows;
    int LineCount = 0; // lines the document has

    void clear();
    // Header from the current row of tax, rows by SGS_DETOK (itemised or summary), then the
    // amount texts. lines is searched on its line key.
    void load(dq::xbase::Dataset &tax, dq::xbase::Dataset &lines, const TSGSet &settings);
    void loadLines(dq::xbase::Dataset &lines, const TSGSet &settings);
    void loadSummary(dq::xbase::Dataset &tax, dq::xbase::Dataset &lines, const TSGSet &settings);
    void buildAmountTexts();

    // Each of the first 12 characters followed by a blank: always 24 characters.
    static QString spaced(const QString &number);
    // The unit trimmed and centred in 6 characters.
    static QString centredUnit(const QString &unit);

    TTaxRowView rowView(int row, const TSGSet &settings) const; // row 0..3
    TTaxHeaderView headerView(const TSGSet &settings) const;
    // The refusal when a total has more digits than its cells (supplyCells, vatCells);
    // empty when the document fits.
    QString overflowText(int supplyCells = 10, int vatCells = 9) const;
};
