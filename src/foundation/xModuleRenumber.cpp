// Renumbering of xModule: the two dialogs wired to RenumberLogic.
#include "xModule.h"

#include "Dataset.h"
#include "RenumberJournal.h"
#include "RenumberLogic.h"
#include "uProgressTerm.h"
#include "xChangeNo.h"
#include "xChangeNoAuto.h"

#include <QApplication>

#include <optional>

namespace {

// Qt stacks override cursors, so each one set needs exactly one restore. The destructor does this
// on every way out, and copying is barred because a copy would restore a second time.
class RenumberWaitCursor {
public:
    RenumberWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~RenumberWaitCursor() { QApplication::restoreOverrideCursor(); }
    RenumberWaitCursor(const RenumberWaitCursor &) = delete;
    RenumberWaitCursor &operator=(const RenumberWaitCursor &) = delete;
};

// Passes the progress calls of RenumberLogic on to the window, so the renumbering itself works
// against the RenumberProgress interface. The window lives as long as this object.
class ProgressWindow : public RenumberProgress {
public:
    void begin(int position, int maximum) override
    {
        window_.SetTitle(QStringLiteral("관리번호 자동변경"));
        window_.SetMax(maximum);
        window_.SetCount(position);
        window_.show();
        window_.SetPosition(position);
    }
    void step() override { window_.StepIt(); }
    bool cancelled() const override { return window_.Cancelled(); }
    void end() override { window_.hide(); }

private:
    TFormProgressTerm window_;
};

// The callback is optional; without one the controls are left alone.
void moduleRenumberEnableControls(const TLibProcChange &change, bool enabled)
{
    if (change.EnableControls)
        change.EnableControls(enabled);
}

// The texts a renumbering left for the user, one message window each.
void moduleRenumberShow(const QStringList &told)
{
    for (const QString &text : told)
        xMessage(text);
}

} // namespace

// Returns true when the number was changed, and false for a refusal, a cancelled dialog or a
// change that did not go through.
bool xChangeNumber(TLibProcChange &Change)
{
    QStringList told;
    // This has to come first, because Change.Table is dereferenced right after it without a test
    // of its own.
    if (!RenumberLogic::ready(Change, &told)) {
        moduleRenumberShow(told);
        return false;
    }
    dq::xbase::Dataset &table = *Change.Table;
    if (table.recNo() == 0)
        return false;
    // Refused before the dialog when another PC renumbers; the change takes the hold itself.
    if (RenumberLogic::busyElsewhere(Change)) {
        xMessage(RenumberJournal::busyText());
        return false;
    }
    // Read before the dialog opens, so it is the number of the row the user started from.
    const QString oldNo = table.field(Change.KeyField);
    moduleRenumberEnableControls(Change, false);
    TFormChangeNo dialog(QApplication::activeWindow());
    dialog.Table = &table;
    dialog.KeyField = Change.KeyField;
    dialog.NumberHeld = Change.NumberHeld;
    dialog.OldNo = oldNo;
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    // Stands before the test of the answer, so that cancelling also switches the controls back on.
    moduleRenumberEnableControls(Change, true);
    if (!confirmed)
        return false;

    // Held in an optional so that the wait cursor can be ended before the messages appear, not at
    // the end of the function.
    std::optional<RenumberWaitCursor> wait(std::in_place);
    const RenumberLogic::Change outcome = RenumberLogic::changeOne(Change, dialog.RowRecNo, dialog.NewNo, nullptr, &told);
    wait.reset();
    moduleRenumberShow(told);
    const bool changed = outcome == RenumberLogic::Change::Changed || outcome == RenumberLogic::Change::ChangedUnaudited;
    // The table moves on only after a successful change; a NextRecNo of 0 means there is no row to
    // go to.
    if (changed && dialog.MoveToNext && dialog.NextRecNo != 0)
        table.go(dialog.NextRecNo);
    return changed;
}

// Returns true once the dialog is accepted, whatever the run then comes to; what there is to tell
// the user arrives in told.
bool xRenumber(TLibProcChange &Change)
{
    QStringList told;
    if (!RenumberLogic::ready(Change, &told)) {
        moduleRenumberShow(told);
        return false;
    }
    dq::xbase::Dataset &table = *Change.Table;
    if (table.recNo() == 0)
        return false;
    if (RenumberLogic::busyElsewhere(Change)) {
        xMessage(RenumberJournal::busyText());
        return false;
    }
    TFormChangeNoAuto dialog(QApplication::activeWindow());
    dialog.OldNo = table.field(Change.KeyField);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ProgressWindow progress;
    RenumberLogic::renumber(Change, dialog.StartNo, progress, &told);
    moduleRenumberShow(told);
    return true;
}
