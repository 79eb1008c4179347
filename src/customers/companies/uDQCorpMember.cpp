/*
 * Lists the employees of one company and lets the user add, change and delete them. The title of
 * GroupBoxItem is the state of the window: kView, kNew or kEdit, and nearly every handler asks it
 * before acting. While viewing, the fields follow the current row of dqcmem_; while entering, they
 * hold the typed values until Save passes them to CorpMembers::write or cancelEntry reads the row
 * back. dqm_ is open beside it for the person numbers. CompanyCode has to be set before the window
 * is shown, since it limits the list.
 */
#include "customers/companies/uDQCorpMember.h"

#include "foundation/RowChange.h"

#include "customers/CustomerNumbers.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "TxTable.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"
#include "EntryCommit.h"
#include "ViewEntryButtons.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// These texts are both the caption the user sees and the values the mode tests compare with.
const QString &kView = dq::ViewEntryButtons::kView;
const QString &kNew = dq::ViewEntryButtons::kNew;
const QString &kEdit = dq::ViewEntryButtons::kEdit;
constexpr quint32 kCorpMemberViewGrey = 0x00EBEBEB;
constexpr quint32 kCorpMemberWhite = 0x00FFFFFF;

} // namespace

TFormDQCorpMember::TFormDQCorpMember(QWidget *parent)
    : QDialog(parent)
    , dqm_(std::make_unique<dq::xbase::Dataset>())
    , dqcmem_(std::make_unique<dq::xbase::Dataset>())
{
    setObjectName("FormDQCorpMember");
    setWindowTitle(QStringLiteral(" 사원정보관리"));
    // The model keeps a plain pointer to the data set, which is created here but not opened until
    // showEvent.
    model_ = new dq::xbase::DatasetTableModel(dqcmem_.get(), this);
    model_->addColumn(QStringLiteral("DQCMEM01"), QStringLiteral("개인번호"));
    model_->addColumn(QStringLiteral("DQCMEM02"), QStringLiteral("부 서 명"));
    model_->addColumn(QStringLiteral("DQCMEM03"), QStringLiteral("직 책 명"));
    model_->addColumn(QStringLiteral("DQCMEM04"), QStringLiteral("성    명"));
    model_->addColumn(QStringLiteral("DQCMEM05"), QStringLiteral("등록"));
    DBGrid = new QTableView;
    DBGrid->setObjectName("DBGrid");
    DBGrid->setModel(model_);
    DBGrid->verticalHeader()->hide();
    // The grid and the employees keep one current row while viewing; coming back to the window
    // reads the rows again (another PC's employees show).
    grid_ = new dq::ListGrid(DBGrid, QStringLiteral("DQCorpMember"), model_);
    grid_->setSyncGuard([this] { return GroupBoxItem->title() == kView; });

    GroupBoxItem = new QGroupBox(kView);
    GroupBoxItem->setObjectName("GroupBoxItem");
    auto *g = new QGridLayout(GroupBoxItem);
    auto edit = [](const char *name, int width) {
        auto *e = new TxEdit;
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(width);
        return e;
    };
    xEditDQCMEM01 = edit("xEditDQCMEM01", 10);
    xEditDQCMEM02 = edit("xEditDQCMEM02", 14);
    xEditDQCMEM03 = edit("xEditDQCMEM03", 14);
    xEditDQCMEM04 = edit("xEditDQCMEM04", 10);
    ComboBoxDQCMEM05 = new QComboBox;
    ComboBoxDQCMEM05->setObjectName("ComboBoxDQCMEM05");
    ComboBoxDQCMEM05->addItems({CorpMembers::kRegistered, CorpMembers::kNotRegistered});
    auto *titleCaption = new QLabel(QStringLiteral("*직 책 명"));
    titleCaption->setObjectName("StaticTextDQCMEM03");
    // A label has no click signal, so the press is caught in eventFilter, which knows the label by
    // its object name.
    titleCaption->installEventFilter(this);
    g->addWidget(new QLabel(QStringLiteral("개인번호")), 0, 0);
    g->addWidget(xEditDQCMEM01, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("등    록")), 0, 2);
    g->addWidget(ComboBoxDQCMEM05, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("부 서 명")), 1, 0);
    g->addWidget(xEditDQCMEM02, 1, 1);
    g->addWidget(titleCaption, 1, 2);
    g->addWidget(xEditDQCMEM03, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("성    명")), 2, 0);
    g->addWidget(xEditDQCMEM04, 2, 1);

    StaticTextCount = new QLabel;
    StaticTextCount->setObjectName("StaticTextCount");
    StaticTextLast = new QLabel;
    StaticTextLast->setObjectName("StaticTextLast");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(StaticTextCount);
    buttons->addWidget(StaticTextLast);
    buttons->addStretch();
    // Fills the six button pointers through their addresses, so it has to come before the connects
    // below, which use them.
    entry_ = std::make_unique<dq::ViewEntryButtons>(
        this, GroupBoxItem, DBGrid, buttons, true,
        std::array{&BitBtnNew, &BitBtnRep, &BitBtnDel, &BitBtnSave, &BitBtnCancel, &BitBtnExit});
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid, 1);
    layout->addWidget(GroupBoxItem);
    layout->addLayout(buttons);
    resize(620, 460);

    connect(BitBtnNew, &QPushButton::clicked, this, &TFormDQCorpMember::newEmployee);
    connect(BitBtnRep, &QPushButton::clicked, this, &TFormDQCorpMember::editEmployee);
    connect(BitBtnDel, &QPushButton::clicked, this, &TFormDQCorpMember::deleteEmployee);
    connect(BitBtnSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(BitBtnCancel, &QPushButton::clicked, this, &TFormDQCorpMember::cancelEntry);
    connect(BitBtnExit, &QPushButton::clicked, this, &QDialog::reject);
    // A row change during an entry must not call showRow, which would write the stored row over
    // the typed values.
    connect(grid_, &dq::ListGrid::rowChanged, this, [this] {
        if (!filling_ && GroupBoxItem->title() == kView)
            showRow();
    });
    // Keeps the person number in step with the registration choice. Choosing "registered" proposes
    // a free number for a new employee or one not registered before; an employee registered before
    // gets the old number back, so switching away and back does not use up a new one. The other
    // choice empties the number. Changes made by the program are skipped through filling_.
    connect(ComboBoxDQCMEM05, &QComboBox::currentTextChanged, this, [this](const QString &choice) {
        if (filling_ || GroupBoxItem->title() == kView)
            return;
        if (CorpMembers::registered(choice)) {
            // Editing a registered employee keeps its person number.
            if (GroupBoxItem->title() == kNew || !CorpMembers::registered(before_.choice))
                nextPersonCode();
            else
                xEditDQCMEM01->SetText(before_.personCode);
        } else {
            xEditDQCMEM01->SetText(QString());
        }
    });
    // The number is padded on leaving the field, so it has the stored form before it is compared
    // or saved. Outside kNew the field is read-only and left alone.
    connect(xEditDQCMEM01, &TxEdit::exited, this, [this] {
        if (!xEditDQCMEM01->isReadOnly())
            xEditDQCMEM01->SetText(PersonTable::padCode(xEditDQCMEM01->GetText()));
    });
    // Enter on an empty title opens the list of titles; with a text in the field it does not.
    xEditDQCMEM03->setOnKeyDown([this](int &key, Qt::KeyboardModifiers) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && GroupBoxItem->title() != kView
            && xIsBlank(xEditDQCMEM03->GetText()))
            pickTitle();
    });
}

// The data sets are members and go before the child widgets do, so the grid lets go of dqcmem_
// while it still exists.
TFormDQCorpMember::~TFormDQCorpMember()
{
    grid_->setDataset(nullptr);
}

bool TFormDQCorpMember::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->objectName() == QLatin1String("StaticTextDQCMEM03")
        && GroupBoxItem->title() != kView) {
        // The press is used up here; while viewing it goes on to the normal handling.
        pickTitle();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormDQCorpMember::pickTitle()
{
    TxTable pick;
    // When nothing is picked the typed title stays.
    if (pick.Execute(QStringLiteral("DQM26"), this))
        xEditDQCMEM03->SetText(pick.Value);
}

void TFormDQCorpMember::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs its setup once per opening: a spontaneous event, such as restoring a minimised window,
    // comes from the window system, and an open dqcmem_ means the work is done. done closes the
    // tables, so the next show sets up again.
    if (event->spontaneous() || dqcmem_->isOpen())
        return;
    xApplyFormColor(this);
    const QString folder = xDataFolder();
    // The conditions stop at the first failure, so dqcmem_ is not opened when dqm_ fails. The
    // order DQCMEM06 has to be active before the scope is set, because the company number is
    // matched against it.
    if (!OpenTableDQM(folder, *dqm_, false, false) || !dqm_->setOrder(QStringLiteral("DQM05"))
        || !OpenTableDQCMEM(folder, *dqcmem_, true, false) || !dqcmem_->setOrder(QStringLiteral("DQCMEM06"))) {
        // The message of dqm_ goes first; that of dqcmem_ is shown when dqm_ has none. Both are
        // closed, so the window stays up with an empty list and the next show tries again.
        xMessage(xOpenTableMessage(*dqm_).isEmpty() ? xOpenTableMessage(*dqcmem_) : xOpenTableMessage(*dqm_));
        dqm_->close();
        dqcmem_->close();
    } else {
        // The company's employees only: the scope is the company's number as stored.
        dqcmem_->setScope(CompanyCode);
        dqcmem_->first();
        grid_->setDataset(dqcmem_.get());
    }
    model_->reload();
    grid_->syncToTable();
    grid_->loadLayout();
    // The company's employees the list shows, counted again after every change.
    grid_->setCounter(StaticTextCount, [this] { return QStringLiteral("%1 명").arg(grid_->shownRows()); });
    showRow();
    setViewMode();
    xReadPosition(this, QStringLiteral("DQCorpMember"), 140, 130);
}

void TFormDQCorpMember::done(int result)
{
    // Save returns to view mode without closing, so an entry still open here is one being given
    // up.
    if (GroupBoxItem->title() != kView && result != QDialog::Accepted) {
        // The window closes only from view mode; Esc while entering cancels the entry.
        cancelEntry();
        return;
    }
    // The layout is saved before the tables close, and not at all when they could not be opened.
    if (dqcmem_->isOpen())
        grid_->saveLayout();
    dqm_->close();
    dqcmem_->close();
    xWritePosition(this, QStringLiteral("DQCorpMember"), y(), x());
    QDialog::done(result);
}

// Fills the fields from the current row, or empties them with the choice on "registered" when
// there is none. filling_ keeps the combo handler from proposing or clearing a number meanwhile.
void TFormDQCorpMember::showRow()
{
    filling_ = true;
    const bool row = dq::ViewEntryButtons::hasRow(*dqcmem_);
    const EmployeeEntry e = row ? CorpMembers::read(*dqcmem_) : EmployeeEntry();
    xEditDQCMEM01->SetText(e.personCode);
    xEditDQCMEM02->SetText(e.department);
    xEditDQCMEM03->SetText(e.title);
    xEditDQCMEM04->SetText(e.name);
    ComboBoxDQCMEM05->setCurrentText(e.choice.isEmpty() ? CorpMembers::kRegistered : e.choice);
    filling_ = false;
}

// Ends an entry: the buttons follow whether the table is open, all four fields turn grey and the
// last-number label is emptied. It does not refill the fields, so callers run showRow as well.
void TFormDQCorpMember::setViewMode()
{
    entry_->view(dqcmem_->isOpen());
    model_->refresh();
    xEditDQCMEM01->setReadOnly(true);
    for (TxEdit *e : {xEditDQCMEM01, xEditDQCMEM02, xEditDQCMEM03, xEditDQCMEM04})
        e->setColor(xWinColor(kCorpMemberViewGrey));
    StaticTextLast->clear();
}

void TFormDQCorpMember::setEntryMode(const QString &caption)
{
    entry_->enter(caption);
    // The number can be typed for a new employee only. In an edit it changes through the
    // registration choice alone, and its grey colour shows that.
    xEditDQCMEM01->setReadOnly(caption != kNew);
    for (TxEdit *e : {xEditDQCMEM02, xEditDQCMEM03, xEditDQCMEM04})
        e->setColor(xWinColor(kCorpMemberWhite));
    xEditDQCMEM01->setColor(xWinColor(caption == kNew ? kCorpMemberWhite : kCorpMemberViewGrey));
}

// Proposes the next free person number of dqm_ and shows the last one used. An empty result means
// failure: the field is emptied too and the reason shown.
void TFormDQCorpMember::nextPersonCode()
{
    QString last, error;
    const QString next = CustomerNumbers::nextFree(*dqm_, xDataFolder(), QStringLiteral("M"), &last, &error);
    StaticTextLast->setText(QStringLiteral("LastNo %1").arg(last.trimmed()));
    xEditDQCMEM01->SetText(next);
    // Save compares the typed number with this to tell a proposed number from one the user chose.
    proposed_ = next;
    if (next.isEmpty())
        xMessage(error);
}

void TFormDQCorpMember::newEmployee()
{
    if (!dqcmem_->isOpen())
        return;
    // An empty before_ leaves no number of an earlier edit behind.
    before_ = EmployeeEntry();
    setEntryMode(kNew);
    // The mode is already kNew here, so without filling_ resetting the choice could fetch a
    // number, and nextPersonCode below would fetch a second one.
    filling_ = true;
    xEditDQCMEM02->SetText(QString());
    xEditDQCMEM03->SetText(QString());
    xEditDQCMEM04->SetText(QString());
    ComboBoxDQCMEM05->setCurrentText(CorpMembers::kRegistered);
    filling_ = false;
    nextPersonCode();
    xEditDQCMEM01->setFocus();
}

void TFormDQCorpMember::editEmployee()
{
    if (!dq::ViewEntryButtons::hasRow(*dqcmem_))
        return;
    // The edit starts from the row as stored now: another PC may have changed or deleted it.
    if (QString text; dq::rereadForEdit(*dqcmem_, QStringLiteral("DQCMEM06"), CompanyCode, &text) != dq::RowState::Live) {
        xMessage(text);
        // The record number is noted before the list is reloaded and gone back to afterwards, so
        // the reload does not lose the place.
        const uint32_t rec = dqcmem_->recNo();
        setViewMode();
        model_->reload();
        dqcmem_->go(rec);
        showRow();
        return;
    }
    showRow();
    // The row as it was when the edit began. Save hands it to CorpMembers::write, which can then
    // report that the row was changed elsewhere; the combo handler takes the old number from it.
    before_ = CorpMembers::read(*dqcmem_);
    setEntryMode(kEdit);
    xEditDQCMEM02->setFocus();
}

void TFormDQCorpMember::cancelEntry()
{
    // The typed values are dropped simply by reading the current row again. The table did not move
    // during the entry, so after a cancelled new employee the earlier one shows.
    setViewMode();
    showRow();
}

bool TFormDQCorpMember::Save()
{
    const QString caption = GroupBoxItem->title();
    // Nothing is being entered, so there is nothing to write.
    if (caption == kView)
        return false;
    // A field that still has the focus has not run its leaving step, such as the padding of the
    // number, so it is committed before any value is read.
    if (!commitFocusedEntry(this))
        return false;
    const bool insert = caption == kNew;
    EmployeeEntry entry;
    entry.personCode = xEditDQCMEM01->GetText();
    entry.department = xEditDQCMEM02->GetText();
    entry.title = xEditDQCMEM03->GetText();
    entry.name = xEditDQCMEM04->GetText();
    entry.choice = ComboBoxDQCMEM05->currentText();
    const EmployeeCompany company{CompanyCode, CompanyName, Zip, Addr1, Addr2, Tel, Fax};
    QString error;
    // before_ is passed for an edit; a new employee has no earlier row to compare, hence the null
    // pointer.
    switch (CorpMembers::write(xDataFolder(), *dqm_, *dqcmem_, company, entry, insert, insert ? nullptr : &before_,
                               &error)) {
    case CorpMembers::Result::Saved:
        break;
    case CorpMembers::Result::BlankCode:
        xMessage(CorpMembers::kBlankCodeText);
        xEditDQCMEM01->setFocus();
        return false;
    case CorpMembers::Result::CodeTaken: {
        // Taken meanwhile (by another PC when it was the number proposed): the next free one
        // is offered, as the person save does.
        QString last, why;
        const QString next = CustomerNumbers::nextFree(*dqm_, xDataFolder(), QStringLiteral("M"), &last, &why);
        if (next.isEmpty()) {
            // With no free number to offer, the user is told why and stays in the entry.
            xMessage(CorpMembers::kTakenCodeText + QStringLiteral("\r\r") + why);
        } else if (xMessageYN(CorpMembers::takenQuestion(entry.personCode, next,
                                                         !proposed_.isEmpty() && entry.personCode == proposed_))) {
            StaticTextLast->setText(QStringLiteral("LastNo %1").arg(last.trimmed()));
            xEditDQCMEM01->SetText(next);
            // Updated along with the field, so if this number is taken as well, the repeated Save
            // again treats it as proposed. The recursion goes on only as long as the user says yes
            // to another number; a no returns to the number field with the entry still open.
            proposed_ = next;
            return Save();
        }
        xEditDQCMEM01->setFocus();
        return false;
    }
    case CorpMembers::Result::Gone:
    case CorpMembers::Result::ChangedElsewhere: {
        // Deleted or saved on another PC: nothing was written; the stored employees show.
        xMessage(error);
        // The typed values are given up here: the window goes back to viewing and shows the row as
        // it is stored now.
        const uint32_t rec = dqcmem_->recNo();
        setViewMode();
        model_->reload();
        dqcmem_->go(rec);
        showRow();
        return false;
    }
    case CorpMembers::Result::Failed:
        // The entry stays open with the typed values, so the user can save again.
        xMessage(error);
        return false;
    }
    // The record the write left current is noted first, so the list returns to the saved employee
    // after the change of mode.
    const uint32_t rec = dqcmem_->recNo();
    setViewMode();
    dqcmem_->go(rec);
    model_->reload();
    showRow();
    return true;
}

void TFormDQCorpMember::deleteEmployee()
{
    dq::xbase::Dataset &t = *dqcmem_;
    if (!dq::ViewEntryButtons::hasRow(t)) {
        xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    if (!xMessageYN(QStringLiteral("확실히 삭제하겠습니까 ?\r\r")))
        return;
    // The employee's person stays in the personal table.
    dq::ViewEntryButtons::deleteRow(t);
    // Goes to the row before the deleted one, so deleting the third employee shows the second. If
    // there is none before it, the first row of the list is taken.
    if (!t.skip(-1) || t.bof())
        t.first();
    grid_->reload();
    showRow();
}
