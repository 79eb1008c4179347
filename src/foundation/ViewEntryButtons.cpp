/*
 * Builds six command buttons for a list window and switches them, the grid and the entry box
 * between viewing and entering. The box title is the only record of the state: view() and enter()
 * set it and viewing() reads it back, so other code must not change it. The constructor sets
 * neither the title nor the enabled states, so view() or enter() has to run before the window is
 * used.
 */
#include "ViewEntryButtons.h"

#include "Dataset.h"
#include "xModule.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>

namespace dq {

const QString ViewEntryButtons::kView = QStringLiteral("자료조회");
const QString ViewEntryButtons::kNew = QStringLiteral("신규입력");
const QString ViewEntryButtons::kEdit = QStringLiteral("자료수정");

namespace {
// Indexes into buttons_, in the same order as the rows of made and the caller's targets; all three
// must change together.
enum { kNewButton, kRepButton, kDelButton, kSaveButton, kCancelButton, kExitButton };
}

ViewEntryButtons::ViewEntryButtons(QWidget *window, QGroupBox *box, QTableView *grid, QBoxLayout *row,
                                   bool exitBeforeSave, const std::array<QPushButton **, 6> &targets)
    : box_(box), grid_(grid)
{
    const char *const made[][2] = {{"BitBtnNew", "신규입력[F2]"},  {"BitBtnRep", "자료수정[F3]"},
                                   {"BitBtnDel", "자료삭제[F4]"},  {"BitBtnSave", "자료저장[F12]"},
                                   {"BitBtnCancel", "저장취소[Esc]"}, {"BitBtnExit", "작업완료[Esc]"}};
    for (int i = 0; i < 6; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(made[i][1]));
        b->setObjectName(QString::fromLatin1(made[i][0]));
        b->setAutoDefault(false);
        // A click leaves the focus in the field or list that had it.
        b->setFocusPolicy(Qt::NoFocus);
        *targets[i] = buttons_[i] = b;
    }
    // Only the place in the layout changes: exit (5) moves before save (3) and cancel (4), while
    // the indexes stay.
    const std::array<int, 6> order = exitBeforeSave ? std::array<int, 6>{0, 1, 2, 5, 3, 4} : std::array<int, 6>{0, 1, 2, 3, 4, 5};
    for (int i : order)
        row->addWidget(buttons_[i]);
    // Esc is left out: two buttons name it, and no shortcut is made for it here.
    const std::pair<int, int> keys[] = {{Qt::Key_F2, kNewButton}, {Qt::Key_F3, kRepButton}, {Qt::Key_F4, kDelButton},
                                        {Qt::Key_F12, kSaveButton}};
    for (const auto &[key, i] : keys) {
        QPushButton *b = buttons_[i];
        QObject::connect(new QShortcut(QKeySequence(key), window), &QShortcut::activated, b, [b] {
            if (b->isEnabled())
                b->click();
        });
    }
}

bool ViewEntryButtons::viewing() const { return box_->title() == kView; }

void ViewEntryButtons::view(bool open)
{
    box_->setTitle(kView);
    grid_->setEnabled(true);
    buttons_[kNewButton]->setEnabled(open && xRightAdd());
    buttons_[kRepButton]->setEnabled(open && xRightEdit());
    buttons_[kDelButton]->setEnabled(open && xRightDelete());
    // Leaving stays possible even when the table is not open.
    buttons_[kExitButton]->setEnabled(true);
    buttons_[kSaveButton]->setEnabled(false);
    buttons_[kCancelButton]->setEnabled(false);
    box_->setEnabled(false);
}

// The caption must differ from kView, or viewing() would still return true.
void ViewEntryButtons::enter(const QString &caption)
{
    box_->setTitle(caption);
    grid_->setEnabled(false);
    for (int i : {kNewButton, kRepButton, kDelButton, kExitButton})
        buttons_[i]->setEnabled(false);
    buttons_[kSaveButton]->setEnabled(true);
    buttons_[kCancelButton]->setEnabled(true);
    box_->setEnabled(true);
}

bool ViewEntryButtons::hasRow(const dq::xbase::Dataset &t)
{
    // isOpen() is asked first, so the record state is read only from an open table.
    return t.isOpen() && t.recNo() != 0 && !t.eof() && !t.isDeleted();
}

void ViewEntryButtons::deleteRow(dq::xbase::Dataset &t)
{
    // The chain stops at the first step that fails. The message is shown before the clean-up
    // calls, so its text belongs to that step.
    if (!t.lockRecord() || !t.deleteRecord() || !t.unlockRecord() || !t.commit()) {
        xMessage(t.errorText());
        t.cancelChanges();
        t.unlockRecord();
    }
}

} // namespace dq
