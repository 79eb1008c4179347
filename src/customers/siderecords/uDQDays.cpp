/*
 * Shows one customer's anniversary rows in a grid beside an entry panel and lets the user add,
 * change or delete them. The caller sets the customer key and name first; the first show then
 * opens both tables, limits the rows to that key and starts in view mode. From there mode_ steers
 * the window: New and Edit unlock the boxes, a save or cancel locks them again, and the slots
 * check the mode before acting. DQDaysLogic does the writing. Grid and dataset have to stand on
 * the same row before a row is edited, changed or deleted.
 */
#include "customers/siderecords/uDQDays.h"

#include "uDQStatYang.h"

#include "Dataset.h"
#include "foundation/RowChange.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "EntryCommit.h"
#include "EntryModes.h"
#include "IniFile.h"
#include "TxTable.h"
#include "xEdit.h"
#include "xModule.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Keeps the start value of the one-time/yearly choice between sessions: showEvent reads it, done()
// writes it.
QString stringsIni() { return xProgramLogPath(QStringLiteral("DQSTRING.INI")); }

} // namespace

// Builds controls and connections only. No table is opened here, because CustomerKey, CustomerName
// and the table hooks are set by the caller after construction.
TFormDQDays::TFormDQDays(QWidget *parent)
    : QDialog(parent)
    , master_(std::make_unique<dq::xbase::Dataset>())
    , dqms_(std::make_unique<dq::xbase::Dataset>())
{
    setObjectName("FormDQDays");
    setWindowTitle(QStringLiteral(" 기념일관리"));

    DBGrid1 = new QTableView;
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->verticalHeader()->hide();
    model_ = new dq::xbase::DatasetTableModel(dqms_.get(), this);
    model_->addColumn("DQMS02", QStringLiteral("기념일자"));
    model_->addColumn("DQMS03", QStringLiteral("음"));
    model_->addColumn("DQMS04", QStringLiteral("기념내용"));
    model_->addColumn("DQMS08", QStringLiteral("참고사항"));
    model_->addColumn("DQMS05", QStringLiteral("연중"));
    model_->addColumn("DQDM05", QStringLiteral("양력일자"));
    model_->addColumn("DQDM06", QStringLiteral("음력일자"));
    DBGrid1->setModel(model_);
    // The grid and the anniversaries keep one current row while viewing; coming back to the
    // window reads the rows again (another PC's anniversaries show).
    grid_ = new dq::ListGrid(DBGrid1, QStringLiteral("DQDays"), model_);
    // During an entry the guard returns false, so the dataset's position belongs to the entry and
    // not to the list.
    grid_->setSyncGuard([this] { return mode_ == Mode::View; });
    LabelCount = new QLabel;
    LabelCount->setObjectName("LabelCount");

    xEditDQMS02 = entryField("xEditDQMS02", 10);
    // The mask fills the ten characters allowed above: four for the year, two each for month and
    // day, and two dots.
    xEditDQMS02->SetTextFormat(QStringLiteral("9999.99.99"));
    xEditDQMS03 = entryField("xEditDQMS03", 16);
    xEditDQMS04 = entryField("xEditDQMS04", 20);
    xEditDQMS08 = entryField("xEditDQMS08", 16);
    LabelDQMS03 = new QLabel(QStringLiteral("*양음구분 "));
    LabelDQMS04 = new QLabel(QStringLiteral("*기념내용 "));
    // A label has no click signal, so eventFilter catches mouse presses on these two and opens the
    // matching picker.
    for (QLabel *l : {LabelDQMS03, LabelDQMS04})
        l->installEventFilter(this);
    // These two boxes are filtered so that Enter in an empty box can open the same pickers.
    xEditDQMS03->installEventFilter(this);
    xEditDQMS04->installEventFilter(this);
    RadioButtonA1 = new QRadioButton(QStringLiteral("연중행사 (매년시행)"));
    RadioButtonA2 = new QRadioButton(QStringLiteral("일회행사 (해당년도)"));
    // Both radio buttons end up under GroupBoxEdit, where Qt keeps them exclusive. Checking one
    // clears the other, so a save needs to read RadioButtonA1 only.
    RadioButtonA1->setChecked(true);

    GroupBoxEdit = new QGroupBox(QStringLiteral("자료조회"));
    auto *g = new QGridLayout(GroupBoxEdit);
    g->addWidget(new QLabel(QStringLiteral(" 기념일자 ")), 0, 0);
    g->addWidget(xEditDQMS02, 0, 1);
    g->addWidget(LabelDQMS03, 1, 0);
    g->addWidget(xEditDQMS03, 1, 1);
    g->addWidget(LabelDQMS04, 2, 0);
    g->addWidget(xEditDQMS04, 2, 1);
    g->addWidget(new QLabel(QStringLiteral(" 참고사항 ")), 3, 0);
    g->addWidget(xEditDQMS08, 3, 1);
    g->addWidget(RadioButtonA1, 4, 0, 1, 2);
    g->addWidget(RadioButtonA2, 5, 0, 1, 2);
    auto *notes = new QLabel(QStringLiteral("연중행사로 지정하면 년도에 상관없이\n매년 해당 월/일에 나타나게 됩니다.\n"
                                            "연중행사로 지정된 기념내역은 \n{ 일정관리-연중행사 }메뉴에서\n"
                                            "일괄 조회를 할 수 있습니다."));
    g->addWidget(notes, 6, 0, 1, 2);

    BitBtnNew = entryButton(QStringLiteral("신규입력[F2]"), "BitBtnNew");
    BitBtnEdit = entryButton(QStringLiteral("자료수정[F3]"), "BitBtnEdit");
    BitBtnDelete = entryButton(QStringLiteral("자료삭제[F4]"), "BitBtnDelete");
    BitBtnClose = entryButton(QStringLiteral("작업완료[Esc]"), "BitBtnClose");
    BitBtnSave = entryButton(QStringLiteral("자료저장[F12]"), "BitBtnSave");
    BitBtnCancel = entryButton(QStringLiteral("저장취소[Esc]"), "BitBtnCancel");
    CheckBoxDataA = new QCheckBox(QStringLiteral("일회행사를 초기값으로 지정"));
    CheckBoxDataA->setObjectName("CheckBoxDataA");

    auto *top = new QHBoxLayout;
    for (QPushButton *b : {BitBtnNew, BitBtnEdit, BitBtnDelete, BitBtnClose})
        top->addWidget(b);
    top->addStretch();
    top->addWidget(LabelCount);
    auto *right = new QVBoxLayout;
    right->addWidget(GroupBoxEdit);
    auto *saveRow = new QHBoxLayout;
    saveRow->addWidget(BitBtnSave);
    saveRow->addWidget(BitBtnCancel);
    right->addLayout(saveRow);
    right->addWidget(CheckBoxDataA);
    right->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(DBGrid1, 1);
    body->addLayout(right);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body);
    resize(860, 420);

    connect(BitBtnNew, &QPushButton::clicked, this, &TFormDQDays::NewRecord);
    connect(BitBtnEdit, &QPushButton::clicked, this, &TFormDQDays::EditRecord);
    connect(BitBtnDelete, &QPushButton::clicked, this, &TFormDQDays::DeleteRecord);
    // The button takes the same road as Esc, through reject() to done(), so layout, position and
    // the start choice are saved either way.
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnSave, &QPushButton::clicked, this, &TFormDQDays::SaveRecord);
    connect(BitBtnCancel, &QPushButton::clicked, this, &TFormDQDays::CancelEdit);
    // Outside view mode a row change must not refill the boxes, or it would overwrite what the
    // user is typing.
    connect(grid_, &dq::ListGrid::rowChanged, this, [this] {
        if (mode_ == Mode::View)
            showRow();
    });
}

// The datasets are members and are freed before the QDialog base deletes its children, the model
// among them. Grid, view and model therefore let go of the dataset here, so none is left pointing
// at freed memory.
TFormDQDays::~TFormDQDays()
{
    grid_->setDataset(nullptr);
    DBGrid1->setModel(nullptr);
    model_->setDataset(nullptr);
}

// Works on a window that was never shown: DataFolder is still empty then, and the program's data
// folder is used. A failure is shown to the user and returned as false.
bool TFormDQDays::UpdatePlannerLine(const QString &action, const QString &date, const QString &title,
                                    const QString &note, const QString &name, const QString &calendar)
{
    QString error;
    if (DQDaysLogic::updatePlannerLine(DataFolder.isEmpty() ? xDataFolder() : DataFolder, action, date, title, note,
                                       name, calendar, &error))
        return true;
    xMessage(error);
    return false;
}

void TFormDQDays::showEvent(QShowEvent *event)
{
    // Qt can send more than one show event to a window; opened_ keeps the tables, layout and
    // position from being set up twice.
    if (!opened_) {
        opened_ = true;
        xApplyFormColor(this);
        DataFolder = xDataFolder();
        // A failure here is reported but does not stop the window. SaveRecord checks whether this
        // table is open and otherwise passes an empty person copy.
        if (!OpenMaster(DataFolder, *master_, false, false) || !master_->setOrder(MasterKeyField))
            xMessage(xOpenTableMessage(*master_));
        // The three steps run in order and stop at the first failure. The scope comes last because
        // it limits rows by key within the chosen order. Only when all succeed does the grid get
        // the dataset.
        if (!OpenTableDQMS(DataFolder, *dqms_, true, false) || !dqms_->setOrder(QStringLiteral("DQMS01"))
            || !dqms_->setScope(CustomerKey)) {
            xMessage(xOpenTableMessage(*dqms_));
        } else {
            grid_->setDataset(dqms_.get());
        }
        // The model was built over a dataset that was not open yet, so it has to read the rows
        // again now that they are scoped.
        model_->reload();
        // The anniversaries the list shows, counted again after every change.
        grid_->setCounter(LabelCount, [this] {
            Count = grid_->shownRows();
            return QStringLiteral("기념일수 : %1").arg(Count);
        });
        grid_->loadLayout();
        xReadPosition(this, QStringLiteral("DQDays"), 180, 190);
        // "D" means new entries start as one-time events. A missing entry reads as "Y", which
        // leaves the box unchecked and new entries yearly.
        CheckBoxDataA->setChecked(dq::IniFile(stringsIni()).readString(QStringLiteral("DQDays"), QStringLiteral("DataA"),
                                                                  QStringLiteral("Y"))
                                  == QLatin1String("D"));
        // The dataset is placed first, then the grid selects that row, and the boxes are filled
        // last from the row both now share.
        dqms_->first();
        grid_->syncToTable();
        setMode(Mode::View);
        showRow();
    }
    QDialog::showEvent(event);
}

void TFormDQDays::done(int result)
{
    // Esc or closing the window during an entry only cancels the entry. The window stays open in
    // view mode, and the next Esc closes it.
    if (mode_ != Mode::View && result == QDialog::Rejected) {
        CancelEdit();
        return;
    }
    // The layout is saved while the table is still open. When the anniversary table never opened,
    // nothing is saved or closed here.
    if (dqms_->isOpen()) {
        grid_->saveLayout();
        dqms_->close();
        master_->close();
    }
    xWritePosition(this, QStringLiteral("DQDays"), y(), x());
    dq::IniFile(stringsIni()).writeString(QStringLiteral("DQDays"), QStringLiteral("DataA"),
                                      CheckBoxDataA->isChecked() ? QStringLiteral("D") : QStringLiteral("Y"));
    QDialog::done(result);
}

// The grid's row becomes the dataset's current row.
void TFormDQDays::syncCurrent()
{
    // The user selects in the grid, but edits and deletes act on the dataset's current record, so
    // the dataset moves to the selection before the boxes are read from it.
    goToGridRow(DBGrid1, model_, *dqms_);
    showRow();
}

void TFormDQDays::showRow()
{
    // A closed table, record number 0, end of file and an empty list all count as no row. Every
    // field then reads as an empty string, the boxes are cleared, and the yearly button is chosen
    // because only "N" selects the other.
    const bool any = dqms_->isOpen() && dqms_->recNo() != 0 && !dqms_->eof() && model_->rowCount() > 0;
    auto f = [&](const char *c) { return any ? dqms_->field(QString::fromLatin1(c)) : QString(); };
    xEditDQMS02->SetText(f("DQMS02"));
    xEditDQMS03->SetText(f("DQMS03").trimmed());
    xEditDQMS04->SetText(f("DQMS04").trimmed());
    xEditDQMS08->SetText(f("DQMS08").trimmed());
    (f("DQMS05") == QLatin1String("N") ? RadioButtonA2 : RadioButtonA1)->setChecked(true);
}

void TFormDQDays::setMode(Mode mode)
{
    mode_ = mode;
    const bool view = mode == Mode::View;
    // The shared helper covers the grid, the group and the buttons; the boxes and radio buttons
    // are not passed to it and are switched below.
    applyEntryMode({DBGrid1, GroupBoxEdit, BitBtnNew, BitBtnEdit, BitBtnDelete, BitBtnSave, BitBtnCancel, BitBtnClose},
                   mode);
    for (TxEdit *e : {xEditDQMS02, xEditDQMS03, xEditDQMS04, xEditDQMS08})
        e->setEnabled(!view);
    RadioButtonA1->setEnabled(!view);
    RadioButtonA2->setEnabled(!view);
    if (view) {
        DBGrid1->setFocus();
    } else {
        // This works only after the loop above has enabled the box, since Qt does not give focus
        // to a disabled widget.
        xEditDQMS02->setFocus();
        xEditDQMS02->selectAll();
    }
}

void TFormDQDays::NewRecord()
{
    // F2 calls this slot directly, past the button, so the button's enabled state is checked here
    // as well as the mode.
    if (mode_ != Mode::View || !BitBtnNew->isEnabled())
        return;
    for (TxEdit *e : {xEditDQMS02, xEditDQMS03, xEditDQMS04, xEditDQMS08})
        e->SetText(QStringLiteral(" "));
    (CheckBoxDataA->isChecked() ? RadioButtonA2 : RadioButtonA1)->setChecked(true);
    // The dataset is not moved for a new entry; the grid keeps its selection, and CancelEdit
    // returns to it.
    setMode(Mode::New);
}

void TFormDQDays::EditRecord()
{
    if (mode_ != Mode::View || !BitBtnEdit->isEnabled())
        return;
    // Must come before the reread below, which works on the dataset's current record and would
    // otherwise check a row the user did not select.
    syncCurrent();
    if (model_->rowCount() == 0) {
        xMessage(QStringLiteral("수정할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    // The edit starts from the row as stored now: another PC may have changed or deleted it.
    if (QString text; dq::rereadForEdit(*dqms_, QStringLiteral("DQMS01"), CustomerKey, &text) != dq::RowState::Live) {
        // Any state other than Live ends the attempt before edit mode starts: the reason is shown
        // and the list is read again.
        xMessage(text);
        showStoredRow(dqms_->recNo());
        return;
    }
    // Taken after the reread and before the user can type, this is the row the edit started from.
    // SaveRecord hands it on with the entry; a later snapshot would no longer match what the user
    // saw.
    shown_.read(*dqms_, DQDaysLogic::editedColumns());
    showRow();
    setMode(Mode::Edit);
}

void TFormDQDays::showStoredRow(uint32_t rec)
{
    // The reload comes first because a record just added is not in the model's rows yet. The
    // dataset is moved to rec after the selection, so showRow reads that record wherever selecting
    // left the dataset.
    model_->reload();
    selectGridRecord(DBGrid1, model_, rec);
    dqms_->go(rec);
    showRow();
}

void TFormDQDays::SaveRecord()
{
    if (mode_ == Mode::View)
        return;
    // F12 arrives while the caret is still in a box, so that box has to be settled before its
    // value is read. A refusal leaves the entry open.
    if (!commitFocusedEntry(this))
        return;
    // An edit writes to the dataset's current record, so it is put back on the selected row. A new
    // entry has no row to return to.
    if (mode_ == Mode::Edit)
        goToGridRow(DBGrid1, model_, *dqms_);
    // Drops the leading kind letter of the 11-character key: "M1234567890" gives "1234567890".
    const QString code = CustomerKey.mid(1, 10);
    const aDMRecord copy = master_->isOpen() ? ReadDM(*master_, code) : aDMRecord{};
    DQDaysLogic::Entry entry{xEditDQMS02->StoredText(), xEditDQMS03->GetText(), xEditDQMS04->GetText(),
                             xEditDQMS08->GetText(), RadioButtonA1->isChecked()};
    // A blank calendar is passed as exactly two blanks, whether the box held nothing or one space.
    if (entry.calendar.trimmed().isEmpty())
        entry.calendar = QStringLiteral("  ");
    DQDaysLogic::Context c{DataFolder, CustomerKey, CustomerName, QDate::currentDate().year()};
    QString error;
    if (!DQDaysLogic::saveAnniversary(*dqms_, mode_ == Mode::New, entry, c, copy, &error, &shown_)) {
        xMessage(error);
        // These two errors mean the row is no longer the one the user began with, so the entry is
        // given up and the code falls through to view mode. Any other error keeps the typed text
        // and puts the caret on the date for another try.
        if (error != dq::kRowGoneText && error != DQDaysLogic::kChangedElsewhereText) {
            xEditDQMS02->setFocus();
            return;
        }
        // Deleted or changed on another PC: nothing was written; the stored rows show.
    }
    // Read before setMode, because view mode lets the grid move the dataset again and the saved
    // row's number could be lost.
    const uint32_t rec = dqms_->recNo();
    setMode(Mode::View);
    showStoredRow(rec);
}

void TFormDQDays::CancelEdit()
{
    // View mode comes first so the grid and dataset are tied again; syncCurrent then refills the
    // boxes from the table, which discards the typed text.
    setMode(Mode::View);
    syncCurrent();
}

void TFormDQDays::DeleteRecord()
{
    if (mode_ != Mode::View || !BitBtnDelete->isEnabled())
        return;
    syncCurrent();
    if (model_->rowCount() == 0 || dqms_->recNo() == 0) {
        xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    if (!xMessageYN(dqms_->field(QStringLiteral("DQMS02")) + QStringLiteral(" / ") + dqms_->field(QStringLiteral("DQMS04"))
                    + QStringLiteral("\r\r") + QStringLiteral("확실히 삭제하겠습니까?")))
        return;
    DQDaysLogic::Context c{DataFolder, CustomerKey, CustomerName, QDate::currentDate().year()};
    QString error;
    // On failure the dataset is not moved here; the steps below still bring grid and boxes in line
    // with it.
    if (!DQDaysLogic::deleteAnniversary(*dqms_, c, &error))
        xMessage(error);
    // The next anniversary is shown, or the one before when the last went.
    else if (!dqms_->next() || dqms_->eof())
        dqms_->last();
    // Here the grid follows the dataset, the reverse of syncCurrent, because the code above has
    // just chosen the row to show.
    grid_->syncToTable();
    setMode(Mode::View);
    showRow();
}

void TFormDQDays::pickCalendar()
{
    TFormDQStatYang pick(this);
    // Leaving the picker without accepting keeps the text already in the box.
    if (pick.exec() == QDialog::Accepted)
        xEditDQMS03->SetText(pick.Choice);
}

void TFormDQDays::pickTitle()
{
    TxTable pick;
    if (pick.Execute(QStringLiteral("DQMS04"), this))
        xEditDQMS04->SetText(pick.Value);
}

bool TFormDQDays::eventFilter(QObject *watched, QEvent *event)
{
    // In view mode the labels and boxes are inert: events go straight to the base class and no
    // picker opens.
    if (mode_ != Mode::View) {
        if (event->type() == QEvent::MouseButtonPress && watched == LabelDQMS03) {
            pickCalendar();
            // The caret moves on to the title whether or not a calendar was chosen.
            xEditDQMS04->setFocus();
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress && watched == LabelDQMS04) {
            pickTitle();
            return true;
        }
        // Enter opens a picker only while the box is blank, so a filled box is not overwritten.
        // Unlike the mouse presses, the key is not swallowed and still reaches the box afterwards.
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            if ((k == Qt::Key_Return || k == Qt::Key_Enter) && watched == xEditDQMS03 && xIsBlank(xEditDQMS03->GetText()))
                pickCalendar();
            else if ((k == Qt::Key_Return || k == Qt::Key_Enter) && watched == xEditDQMS04
                     && xIsBlank(xEditDQMS04->GetText()))
                pickTitle();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormDQDays::keyPressEvent(QKeyEvent *event)
{
    // The slots check the mode themselves, so F2 during an entry or F12 while viewing does
    // nothing. Esc falls to QDialog, which rejects and so reaches done().
    switch (event->key()) {
    case Qt::Key_F2: NewRecord(); return;
    case Qt::Key_F3: EditRecord(); return;
    case Qt::Key_F4: DeleteRecord(); return;
    case Qt::Key_F12: SaveRecord(); return;
    default: break;
    }
    QDialog::keyPressEvent(event);
}
