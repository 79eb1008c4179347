#include "EntryCommit.h"

#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace {

// The box itself, or, when leaving closed it (a grid's cell editor), the nearest shown
// parent that takes the focus.
QWidget *focusTarget(QWidget *box)
{
    for (QWidget *w = box; w && !w->isWindow(); w = w->parentWidget())
        if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
            return w;
    return nullptr;
}

} // namespace

bool commitFocusedEntry(QWidget *window)
{
    QWidget *focused = QApplication::focusWidget();
    if (!window || !focused || focused == window || !window->isAncestorOf(focused))
        return true;
    // A box typed half full where its mask asks for every position, or a day that does not
    // exist, is refused before the box is left: the box keeps the focus and says why once
    // (leaving it would tell the same again, after the save had gone on).
    if (auto *edit = qobject_cast<TxEdit *>(focused); edit && (!edit->CheckFilled() || !edit->CheckDate()))
        return false;
    QPointer<QWidget> box(focused);
    QPointer<QWidget> parent(focused->parentWidget());
    // Losing the focus runs the box's own rules and every handler the window hung on them.
    const int toldBefore = xMessagesTold();
    focused->clearFocus();
    // A rule that told the user something (a value over its limit, replaced) stops the save:
    // the user sees what the box holds now and corrects it before anything is stored.
    if (xMessagesTold() != toldBefore) {
        QWidget *back = box ? focusTarget(box) : nullptr;
        if (back && window->isAncestorOf(back)) {
            back->setFocus(Qt::OtherFocusReason);
            if (auto *line = qobject_cast<QLineEdit *>(back))
                line->selectAll();
        }
        return false;
    }
    if (QApplication::focusWidget() == nullptr) {
        QWidget *back = box ? focusTarget(box) : nullptr;
        if (!back && parent)
            back = focusTarget(parent);
        if (back && window->isAncestorOf(back))
            back->setFocus(Qt::OtherFocusReason);
    }
    return true;
}
