#pragma once
// " 개별 발행이력": every document issued to one company (by business number, oldest first),
// with a count and an Excel export. Long-lived; the list hands it the company and calls
// ShowCompany.

#include "IssueHistoryDialog.h"

class TFormDQTaxPri : public dq::IssueHistoryDialog {
    Q_OBJECT
public:
    explicit TFormDQTaxPri(QWidget *parent = nullptr);

    QString CorpName;
    QString CorpNo; // as stored: twelve blanks show the documents without a number

    void ShowCompany();
    // The 13 columns of the Excel export with their titles.
    static TCellArray exportColumns();
};
