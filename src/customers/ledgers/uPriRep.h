#pragma once
// TFormPriRep: " 개인자료 관리대장", the ledger over DQM.DBF from which persons are selected and
// acted on in bulk (the frame: TLedgerWindow).
//
// The selection: rows marked with Space carry the window's mark (DQM99 = SelectMark); a
// multi-condition selection (F11) flags its rows (DQM98 "1") and keeps the filter DQM98 = "1"
// in force until "전체자료[F12]". Actions on the selection run between xFilterMarked and
// xFilterRestore: the marked rows within the selection, or every shown row when none is
// marked. DQM98 is one column for every PC: before such an action the rows flagged are
// counted again, and when another PC's selection has replaced this one the action is refused.

#include "customers/ledgers/LedgerWindow.h"
#include "customers/ledgers/PriScopeLogic.h"

class TFormPriRep : public TLedgerWindow {
    Q_OBJECT
public:
    explicit TFormPriRep(QWidget *parent = nullptr);

    // ---- State -------------------------------------------------------------------------------
    TPriScopeData ScopeResult;
    QString SyncMode = QStringLiteral("N");

    // Seam for tests: the multi-condition dialog (true with OK; fills result).
    std::function<bool(TFormPriRep *self, TPriScopeData &result)> RunScopeDialog;

    // ---- Controls ---------------------------------------------------------------------------
    QAction *PopUpClear = nullptr, *PopUpSenderLabel = nullptr;

    // ---- Operations -------------------------------------------------------------------------
    void ApplyRights() override;
    void Renumber(bool run) override;
    void Seek() override; // the quick search
    void OpenRecordWindow() override;
    void PrintReport() override; // the ledger report
    void MultiSelect() override;
    void QueueAllForSync() override;
    void BulkDelete();
    void PrintSenderLabels();

    // Applies a confirmed selection (step 1 of the selection rules).
    void ApplyScope(const TPriScopeData &result);

protected:
    void showEvent(QShowEvent *event) override;
    bool selectionHolds() override;
    LedgerAction service(LedgerService which) override;
    bool removeCurrent(QString *error) override;
};
