#pragma once
// The two issue lists of the older invoice book, started from the issue history:
//
//   F8  TFormDQScope02 + TDQPrt44 "DQPRT#44": the lines of a day, a month or a period in
//       document-number order, with optional subtotals per document (DocuMode "1").
//   F9  TFormDQScope03 + TDQPrt48 "DQPRT#48": the same lines in company order, numbered per
//       document, with a subtotal per company.
//
// Both are list reports over templates of <data folder>\sys through TxDBReport. The range and
// the company are bound-value conditions on the lines table; a company name that matches no
// company prints nothing and says so.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QRadioButton;
class TxEdit;

namespace dq::xbase {
class Dataset;
class Condition;
}

namespace dq::quotation {

// The values a list takes of a line: a VAT-inclusive line ("Y") is worked out again from its
// rate R: P = round(LST15 / (R + 100) x 100), S = P x Q, V = round(S x R / 100), halves to
// the even neighbour; otherwise the stored values.
struct SGListValues {
    qint64 price = 0, quantity = 0, supply = 0, vat = 0;
};
SGListValues sgListValues(qint64 price, qint64 quantity, qint64 supply, qint64 vat, qint64 rate, bool included);

struct SGIssueRange {
    int kind = 0; // 0 cancelled, 1 day, 2 month, 3 period
    QString fromDate, toDate, companyName, docuMode = QStringLiteral("2");

    // A Korean message when the dates do not exist or the period ends before it starts.
    QString check() const;
    QString title(bool perCompany) const;
    dq::xbase::Condition condition() const;
};

// TFormDQScope02 (with the subtotal choice) and TFormDQScope03 (perCompany, without it).
class TFormDQScope02 : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQScope02(bool perCompany, QWidget *parent = nullptr);

    SGIssueRange Range; // Kind 0 until "설정[F12]" succeeds
    QRadioButton *RadioDay = nullptr, *RadioMonth = nullptr, *RadioPeriod = nullptr;
    TxEdit *xEditDay = nullptr, *xEditMonth = nullptr, *xEditFrom = nullptr, *xEditTo = nullptr;
    QLineEdit *EditName = nullptr;
    QRadioButton *RadioSubtotal = nullptr, *RadioNoSubtotal = nullptr;
    QPushButton *BitBtnOK = nullptr, *BitBtnCancel = nullptr;

    void BitBtnOKClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void done(int result) override;

private:
    void kindChanged();
    bool perCompany_;
    QString key_;
};

// Tests answer the range dialog here (null: shown modally).
using SGRangeHook = std::function<bool(TFormDQScope02 &)>;
void setSGRangeHook(SGRangeHook hook);

// F8 / F9 of the issue history: dialog, filter, report; the tables' order and filter are
// given back as they were.
void runPeriodIssueList(dq::xbase::Dataset &companies, dq::xbase::Dataset &lines, QWidget *parent);
void runCompanyIssueList(dq::xbase::Dataset &companies, dq::xbase::Dataset &lines, QWidget *parent);

// The reports over lines already narrowed and ordered.
void printPeriodIssueList(dq::xbase::Dataset &companies, dq::xbase::Dataset &lines, const QString &title,
                          const QString &docuMode);
void printCompanyIssueList(dq::xbase::Dataset &companies, dq::xbase::Dataset &lines, const QString &title,
                           bool allCompanies);

} // namespace dq::quotation
