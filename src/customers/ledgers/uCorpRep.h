#pragma once
// TFormCorpRep: " 업체자료 관리대장", the ledger over DQC.DBF from which companies are selected
// and acted on in bulk (the frame: TLedgerWindow).
//
// The selection: rows marked with Space carry the window's mark (DQM99 = SelectMark, a new mark
// at every showing); the multi-condition selection (F11) draws a new mark, writes it into every
// row its filter keeps and keeps that filter in force (ScopeFilter, ScopeCount rows, which the
// counter then shows) until "전체자료[F12]". Prints, SMS, e-mail
// and the Excel export run between xFilterMarked and xFilterRestore: the marked rows when any
// are marked, else every row shown.

#include "customers/ledgers/LedgerWindow.h"

namespace dq::xbase {
class Condition;
}

class TFormCorpRep : public TLedgerWindow {
    Q_OBJECT
public:
    explicit TFormCorpRep(QWidget *parent = nullptr);

    // Seam for tests: the multi-condition dialog; true with OK, filter the condition built.
    std::function<bool(TFormCorpRep *self, dq::xbase::Condition &filter)> RunScopeDialog;

    // ---- Operations -------------------------------------------------------------------------
    void ApplyRights() override;
    void Renumber(bool run) override;
    void Seek() override; // the company search
    void OpenRecordWindow() override;
    void PrintReport() override; // the company list
    void MultiSelect() override;

    // The 33 column and title pairs of the Excel export.
    static const QList<std::pair<QString, QString>> &excelPairs();
    // The mailing-choice column's text for a DQM39 value.
    static QString mailingText(const QString &value);

protected:
    LedgerAction service(LedgerService which) override;
    bool removeCurrent(QString *error) override;
};
