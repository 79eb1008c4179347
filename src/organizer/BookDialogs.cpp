/*
 * Builds the small modal windows of the books and the entry panel used for typing a row. The panel
 * turns a field list into editors: show fills them from the current row and values hands their
 * text back for saving. The sort and find dialogs work directly on the caller's table, while the
 * account picker and the account list open a handle of their own and close it in done. The account
 * list switches between viewing and entry through BeginEntry and EndEntry, and its mode label is
 * also the state that later steps test.
 */
#include "BookDialogs.h"

#include "ListGrid.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "TxTable.h"
#include "uDQCalendar.h"
#include "uFontChange.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using dq::xbase::Dataset;
using dq::xbase::DatasetTableModel;

BookDialog::BookDialog(QWidget *parent, QList<int> confirmKeys) : QDialog(parent), confirmKeys_(std::move(confirmKeys)) {}

QHBoxLayout *BookDialog::confirmButtons(const QString &okText, const QString &cancelText)
{
    auto *ok = new QPushButton(okText);
    auto *cancel = new QPushButton(cancelText);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // The button goes through the virtual confirm, as the confirm keys do, so an override in a
    // subclass serves both.
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return buttons;
}

void BookDialog::keyPressEvent(QKeyEvent *event)
{
    // The confirm keys are taken before QDialog sees them, since it would use Enter for a default
    // button and Esc to reject.
    if (confirmKeys_.contains(event->key())) {
        confirm();
        return;
    }
    QDialog::keyPressEvent(event);
}

void BookLabel::mousePressEvent(QMouseEvent *event)
{
    // The signal goes out on the press, not the release, and for whichever mouse button was used.
    emit clicked();
    QLabel::mousePressEvent(event);
}

void ColumnColors::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A column beyond the end of the colour list yields an invalid colour and keeps the background
    // the base class set. With three colours, column 5 is left as it was.
    const QColor c = colors_.value(index.column());
    if (c.isValid())
        option->backgroundBrush = c;
    if (amounts_.contains(index.column())) {
        // The base call has already put the model's text into the option, so the separators are
        // added for display and the model's value stays as it is.
        option->text = dq::ListGrid::amountText(option->text);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
}

QString ColumnColors::shownText(const QModelIndex &index) const
{
    // Runs the same steps as painting on an empty option, so the result carries the amount
    // formatting seen in the grid.
    QStyleOptionViewItem option;
    initStyleOption(&option, index);
    return option.text;
}

void setUpBookGrid(QTableView *grid)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->verticalHeader()->hide();
}

// ---- EntryPanel ----------------------------------------------------------------------------

EntryPanel::EntryPanel(const QList<BookField> &fields, QWidget *parent) : QWidget(parent), fields_(fields)
{
    auto *form = new QFormLayout(this);
    form->setContentsMargins(4, 4, 4, 4);
    for (const BookField &f : fields) {
        // An empty label marks the memo field. The panel keeps a single memo pointer, so a field
        // list should hold at most one such field.
        if (f.label.isEmpty()) {
            memo_ = new QPlainTextEdit;
            memo_->setObjectName("Memo" + f.column.right(2));
            form->addRow(memo_);
            continue;
        }
        auto *edit = new TxEdit;
        edit->setObjectName("xEdit" + f.column);
        if (!f.mask.isEmpty())
            edit->SetTextFormat(f.mask);
        if (f.maxLength > 0 && f.mask.isEmpty())
            edit->setMaxLength(f.maxLength);
        edit->setKeyEnter(true);
        edits_.insert(f.column, edit);
        auto *label = new BookLabel(f.label);
        label->setObjectName("Label" + f.column);
        form->addRow(label, edit);
        if (f.picker != BookField::Picker::None) {
            const QString column = f.column;
            connect(label, &BookLabel::clicked, this, [this, column] {
                // The caption is a widget apart from its editor, so the editor's own state is
                // tested at the click: a field disabled by itself opens no picker.
                if (edits_.value(column)->isEnabled())
                    emit picked(column);
            });
            edit->installEventFilter(this);
        }
    }
}

bool EntryPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // The watched object is matched against the editors to find its column. Dots are
            // removed before the blank test, so a date mask holding just its dots and spaces
            // counts as blank. Returning true keeps this Enter from the editor; in a filled field
            // Enter goes through as usual.
            for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
                if (it.value() == watched && xIsBlank(it.value()->GetText().remove('.'))) {
                    emit picked(it.key());
                    return true;
                }
        }
    }
    return QWidget::eventFilter(watched, event);
}

QHash<QString, QString> EntryPanel::values() const
{
    QHash<QString, QString> v;
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
        v.insert(it.key(), it.value()->StoredText());
    // The memo is stored with CR LF line ends, while the text widget works with a bare LF; show
    // makes the opposite change.
    for (const BookField &f : fields_)
        if (f.label.isEmpty() && memo_)
            v.insert(f.column, memo_->toPlainText().replace("\n", "\r\n"));
    return v;
}

void EntryPanel::show(Dataset &table)
{
    // With a closed table, no current record or the end of the table, the panel is emptied rather
    // than left showing the previous row.
    const bool row = table.isOpen() && table.recNo() > 0 && !table.eof();
    for (const BookField &f : fields_) {
        QString v = row ? table.field(f.column) : QString();
        if (f.label.isEmpty()) {
            if (memo_)
                memo_->setPlainText(QString(v).replace("\r\n", "\n"));
            continue;
        }
        // An amount is shown as a whole number: " 1500.00" becomes "1500", a fraction is cut off,
        // and a blank column shows "0". The way through double is exact for whole numbers up to
        // 2^53.
        if (f.amount)
            v = QString::number(qint64(v.trimmed().toDouble()));
        else if (f.trimmed)
            v = v.trimmed();
        edits_.value(f.column)->SetText(v);
    }
}

void EntryPanel::clear(const QHash<QString, QString> &defaults)
{
    for (const BookField &f : fields_) {
        // The fallback applies when the column is missing from defaults. An empty string given
        // there for an amount is used as it is, not replaced by "0".
        const QString v = defaults.value(f.column, f.amount ? QStringLiteral("0") : QString());
        if (f.label.isEmpty()) {
            if (memo_)
                memo_->setPlainText(v);
        } else {
            edits_.value(f.column)->SetText(v);
        }
    }
}

void EntryPanel::setEditable(bool on)
{
    // Disabling the panel disables its children as well, captions included, so a click on a
    // caption opens no picker while the panel is read-only.
    setEnabled(on);
    const QString colour = on ? QStringLiteral("white") : QStringLiteral("#ebebeb");
    for (TxEdit *e : edits_)
        e->setStyleSheet("background:" + colour);
    if (memo_)
        memo_->setReadOnly(!on);
}

void pickIntoField(QWidget *parent, EntryPanel *panel, const QString &column, BookField::Picker picker,
                   const MoneyBookSpec *facts)
{
    TxEdit *edit = panel->edit(column);
    if (!edit)
        return;
    switch (picker) {
    case BookField::Picker::Calendar: {
        // The variable carries the date both ways: the field's current text goes in, and the field
        // changes only when a date was picked.
        QString date = edit->GetText();
        if (xPickDate(date))
            edit->SetText(date);
        break;
    }
    case BookField::Picker::Summary: {
        TxTable pick;
        if (pick.Execute(QStringLiteral("DQB022"), parent))
            edit->SetText(pick.Value);
        break;
    }
    case BookField::Picker::Account:
        if (facts) {
            AccountPicker p(*facts, parent);
            // Accepting the picker over an empty list gives a blank name, which must not wipe out
            // what the field already holds.
            if (p.exec() == QDialog::Accepted && !xIsBlank(p.Name))
                edit->SetText(p.Name.trimmed());
        }
        break;
    default: break;
    }
    // The focus returns to the field after a cancelled choice too, so typing can go on from there.
    edit->setFocus();
}

// ---- BookSortDialog ------------------------------------------------------------------------

BookSortDialog::BookSortDialog(Dataset *table, const QStringList &items, const QString &key, QWidget *parent)
    : QDialog(parent), table_(table), key_(key)
{
    setWindowTitle(QStringLiteral(" 정렬순서"));
    auto *box = new QGroupBox;
    auto *v = new QVBoxLayout(box);
    group_ = new QButtonGroup(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i]);
        b->setFocusPolicy(Qt::NoFocus);
        // The button ids are item numbers from 0, while table orders count from 1: item 2 stands
        // for order 3. The constructor and select both convert by this rule.
        group_->addButton(b, i);
        v->addWidget(b);
    }
    auto *ok = new QPushButton(QStringLiteral("확인[Esc]"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // idClicked answers user clicks, not setChecked, so marking the current order below does not
    // set the order again.
    connect(group_, &QButtonGroup::idClicked, this, &BookSortDialog::select);
    if (table_ && table_->isOpen())
        if (QAbstractButton *b = group_->button(table_->order() - 1))
            b->setChecked(true);
    xApplyFormColor(this);
    xReadPosition(this, key_, 280, 450);
}

int BookSortDialog::itemForKey(QChar key, int itemCount)
{
    int item = -1;
    const QChar k = key.toUpper();
    // Lower case counts as upper case. With 12 items, "c" gives 9 + 2 = 11 and is accepted, while
    // "d" gives 12, which is past the end and returns -1.
    if (k >= u'1' && k <= u'9')
        item = k.unicode() - u'1';
    else if (k >= u'A' && k <= u'E')
        item = 9 + k.unicode() - u'A';
    return item < itemCount ? item : -1;
}

void BookSortDialog::select(int item)
{
    if (QAbstractButton *b = group_->button(item))
        b->setChecked(true);
    // The order takes effect on the caller's table at once, not when the dialog closes. Esc
    // therefore keeps the new order and cannot bring back the old one.
    if (table_ && table_->isOpen())
        table_->setOrder(item + 1);
}

void BookSortDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    // A key that names an item both selects it and closes the dialog, whereas a mouse click
    // selects and leaves the dialog open. Keys without a single character of text go on to
    // QDialog.
    if (event->text().size() == 1) {
        const int item = itemForKey(event->text().at(0), int(group_->buttons().size()));
        if (item >= 0) {
            select(item);
            accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void BookSortDialog::done(int result)
{
    // Accepting and rejecting both pass through done, so the position is stored either way. It is
    // handed over as top, then left.
    xWritePosition(this, key_, y(), x());
    QDialog::done(result);
}

// ---- BookFindDialog ------------------------------------------------------------------------

BookFindDialog::BookFindDialog(Dataset *table, BookFinder finder, const QStringList &hints, const QString &key,
                               QWidget *parent)
    : QDialog(parent), table_(table), finder_(std::move(finder)), key_(key)
{
    setWindowTitle(QStringLiteral(" 자료찾기"));
    search_ = new QLineEdit;
    search_->setObjectName("EditFind");
    case_ = new QCheckBox(QStringLiteral("대소문자구분"));
    anywhere_ = new QCheckBox(QStringLiteral("중간문자검색"));
    anywhere_->setChecked(true);
    auto *scope = new QGroupBox(QStringLiteral("검색범위"));
    fromCurrent_ = new QRadioButton(QStringLiteral("현재부터"));
    fromStart_ = new QRadioButton(QStringLiteral("처음부터"));
    fromStart_->setChecked(true);
    auto *sv = new QHBoxLayout(scope);
    sv->addWidget(fromCurrent_);
    sv->addWidget(fromStart_);
    auto *go = new QPushButton(QStringLiteral("▷"));
    auto *close = new QPushButton(QStringLiteral("종료[Esc]"));
    result_ = new QLabel;
    result_->setObjectName("LabelResult");
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("찾을 자료는[F8]")), 0, 0);
    layout->addWidget(search_, 0, 1);
    layout->addWidget(go, 0, 2);
    layout->addWidget(case_, 1, 0);
    layout->addWidget(anywhere_, 1, 1);
    layout->addWidget(scope, 2, 0, 1, 2);
    layout->addWidget(result_, 3, 0, 1, 3);
    // Hints fill the rows from 4 on and the close button takes the next one: two hints use rows 4
    // and 5, and the button sits in row 6.
    int row = 4;
    for (const QString &h : hints)
        layout->addWidget(new QLabel(h), row++, 0, 1, 3);
    layout->addWidget(close, row, 2);
    // Typing a different text makes the next search begin at the top again. textEdited is sent for
    // user edits, not for setText, so text set by code leaves the scope alone.
    connect(search_, &QLineEdit::textEdited, this, [this] { fromStart_->setChecked(true); });
    connect(search_, &QLineEdit::returnPressed, this, &BookFindDialog::FindNext);
    connect(go, &QPushButton::clicked, this, &BookFindDialog::FindNext);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    xApplyFormColor(this);
    xReadPosition(this, key_, 250, 320);
}

bool BookFindDialog::FindNext()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BookFindOptions o;
    o.caseSensitive = case_->isChecked();
    o.anywhere = anywhere_->isChecked();
    o.fromStart = fromStart_->isChecked();
    const bool found = table_ && finder_.findNext(*table_, search_->text(), o);
    // The wait cursor is taken off before a message can open; otherwise it would stay over the
    // message window until that was closed.
    QApplication::restoreOverrideCursor();
    if (found)
        result_->setText(finder_.result());
    else
        xMessage(BookFinder::notFoundText());
    QApplication::beep();
    // After a search, found or not, the scope moves to the current row, so pressing Enter again
    // continues from there instead of finding the same row.
    fromCurrent_->setChecked(true);
    return found;
}

void BookFindDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F8) {
        search_->setFocus();
        search_->selectAll();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // the field's own Enter searches; never close on it
    QDialog::keyPressEvent(event);
}

void BookFindDialog::done(int result)
{
    xWritePosition(this, key_, y(), x());
    QDialog::done(result);
}

// ---- AccountPicker -------------------------------------------------------------------------

AccountPicker::AccountPicker(const MoneyBookSpec &facts, QWidget *parent)
    : BookDialog(parent, {Qt::Key_F12, Qt::Key_Return, Qt::Key_Enter}), facts_(facts), table_(std::make_unique<Dataset>())
{
    setWindowTitle(facts.accountPickerCaption);
    table_->setTableName(facts.accountTable);
    // A failed open shows its message but does not stop the construction. The dialog still
    // appears, and done tests whether the table is open before reading a choice from it.
    if (!dq::openerByName(facts.accountOpener)(xDataFolder(), *table_, facts.book == MoneyBook::Bank, false))
        xMessage(xOpenTableMessage(*table_));
    table_->setOrder(1);
    model_ = new DatasetTableModel(table_.get(), this);
    for (const BookColumn &c : facts.pickerList)
        model_->addColumn(c.field, c.caption);
    grid_ = new QTableView;
    setUpBookGrid(grid_);
    grid_->setModel(model_);
    // The first row is selected from the start, so F12 or Enter can confirm without moving in the
    // list.
    if (model_->rowCount() > 0)
        grid_->selectRow(0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(confirmButtons(QStringLiteral("자료선택[F12]"), QStringLiteral("작업취소[Esc]")));
    connect(grid_, &QTableView::doubleClicked, this, &QDialog::accept);
    resize(460, 360);
    xApplyFormColor(this);
    xGridLoad(facts.accountPickerKey, grid_);
    xReadPosition(this, facts.accountPickerKey, 270, 24);
}

AccountPicker::~AccountPicker()
{
    // The table is a member and is destroyed before the child widgets, which go with the QDialog
    // base. Detaching here keeps the model from holding a pointer to a destroyed table, also when
    // the dialog is destroyed without passing through done.
    grid_->setModel(nullptr);
    model_->setDataset(nullptr);
}

void AccountPicker::done(int result)
{
    if (table_->isOpen()) {
        // The order matters: the grid layout is saved while the columns still exist, the name is
        // read while the table is open, and the model lets go of the table before it closes. Name
        // is filled on a cancel as well, so the caller must test the dialog's result first.
        xGridSave(facts_.accountPickerKey, grid_);
        const int row = grid_->currentIndex().isValid() ? grid_->currentIndex().row() : 0;
        const uint32_t recno = model_->rowCount() > 0 ? model_->recNoAt(row) : 0;
        Name = recno > 0 && table_->go(recno) ? table_->field(facts_.accountColumn) : QString();
        grid_->setModel(nullptr);
        model_->setDataset(nullptr);
        table_->close();
    }
    xWritePosition(this, facts_.accountPickerKey, y(), x());
    QDialog::done(result);
}

// ---- AccountListWindow ---------------------------------------------------------------------

AccountListWindow::AccountListWindow(const MoneyBookSpec &facts, QWidget *parent)
    : QDialog(parent), facts_(facts), table_(std::make_unique<Dataset>())
{
    setObjectName("Form" + facts.accountListKey);
    setWindowTitle(facts.accountListCaption);
    table_->setTableName(facts.accountTable);
    if (!dq::openerByName(facts.accountOpener)(xDataFolder(), *table_, true, false))
        xMessage(xOpenTableMessage(*table_));
    model_ = new DatasetTableModel(table_.get(), this);
    for (const BookColumn &c : facts.accountList)
        model_->addColumn(c.field, c.caption);
    grid_ = new QTableView;
    setUpBookGrid(grid_);
    grid_->setModel(model_);
    panel_ = new EntryPanel(facts.accountPanel);
    mode_ = new QLabel;
    position_ = new QLabel;
    const bool lent = facts.book == MoneyBook::Lent;
    struct B {
        const char *name;
        QString caption;
    } defs[] = {{"new", QStringLiteral("신규입력[F2]")},
                {"edit", QStringLiteral("자료수정[F3]")},
                {"delete", QStringLiteral("자료삭제[F4]")},
                {"save", lent ? QStringLiteral("저장[F12]") : QStringLiteral("자료저장[F12]")},
                {"cancel", lent ? QStringLiteral("취소[Esc]") : QStringLiteral("저장취소[Esc]")},
                {"close", QStringLiteral("작업완료[Esc]")}};
    auto *buttons = new QHBoxLayout;
    // The names are the keys by which the other methods look the buttons up. Looking up a misspelt
    // name with [] would insert a null pointer, so a rename has to be made everywhere.
    for (const B &b : defs) {
        auto *p = new QPushButton(b.caption);
        p->setObjectName(QString::fromLatin1(b.name));
        buttons_.insert(QString::fromLatin1(b.name), p);
        buttons->addWidget(p);
    }
    auto *side = new QVBoxLayout;
    side->addWidget(mode_);
    side->addWidget(panel_);
    side->addWidget(position_);
    side->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(side);
    top->addWidget(grid_, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    connect(buttons_["new"], &QPushButton::clicked, this, [this] {
        // The mode text is more than a caption: SaveEntry compares it to decide whether the fields
        // go into a new record or the current one.
        mode_->setText(QStringLiteral("신규입력"));
        panel_->clear();
        BeginEntry();
    });
    connect(buttons_["edit"], &QPushButton::clicked, this, [this] {
        if (table_->recNo() == 0 || table_->eof())
            return;
        // The edit starts from the account as stored now: another PC may have changed it.
        if (QString text; dq::rereadForEdit(*table_, {}, {}, &text, &asRead_) != dq::RowState::Live) {
            // Unless the row is live, the edit ends here. The reason is shown and the list
            // reloaded, and BeginEntry is not reached, so the window stays in viewing mode.
            xMessage(text);
            model_->refresh();
            ShowEntry();
            return;
        }
        mode_->setText(QStringLiteral("자료수정"));
        ShowEntry();
        BeginEntry();
    });
    connect(buttons_["delete"], &QPushButton::clicked, this, &AccountListWindow::DeleteEntry);
    connect(buttons_["save"], &QPushButton::clicked, this, [this] {
        // A failed save does not end the entry here, so the typed text normally stays for another
        // try.
        if (SaveEntry())
            EndEntry();
    });
    connect(buttons_["cancel"], &QPushButton::clicked, this, [this] {
        // Typed text is overwritten from the table. A cancelled new entry goes back to the row
        // that was current before it.
        ShowEntry();
        EndEntry();
    });
    connect(buttons_["close"], &QPushButton::clicked, this, &QDialog::accept);
    // This has to follow setModel, because the view gets a new selection model there and a
    // connection to an earlier one would not follow the grid.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &AccountListWindow::currentChanged);
    connect(panel_, &EntryPanel::picked, this, [this](const QString &column) {
        // A picker field in this panel opens the calendar, whatever picker its definition names,
        // which is why no facts are needed.
        pickIntoField(this, panel_, column, BookField::Picker::Calendar, nullptr);
    });
    resize(900, 420);
    xApplyFormColor(this);
    // The window opens on the table's last row, and EndEntry sets the first viewing state: mode
    // text, button rights and a read-only panel.
    table_->last();
    ShowEntry();
    EndEntry();
    xGridLoad(facts.accountListKey, grid_);
    xReadPosition(this, facts.accountListKey, 120, 12);
}

AccountListWindow::~AccountListWindow()
{
    // As in the picker, the table member is destroyed before the child model and grid, so both
    // links are cut first.
    grid_->setModel(nullptr);
    model_->setDataset(nullptr);
}

void AccountListWindow::currentChanged()
{
    const QModelIndex i = grid_->currentIndex();
    // The table follows the grid's current row, so the edit, save and delete steps act on the row
    // the user sees marked.
    if (i.isValid() && model_->recNoAt(i.row()) > 0)
        table_->go(model_->recNoAt(i.row()));
    // The panel follows the grid while viewing. During an entry a row change must not overwrite
    // what has been typed.
    if (mode_->text() == QStringLiteral("자료조회"))
        ShowEntry();
}

void AccountListWindow::ShowEntry()
{
    panel_->show(*table_);
    // The first figure is the record number in the table, which need not match the row's place in
    // the list.
    position_->setText(QStringLiteral("%1 / %2").arg(table_->recNo()).arg(table_->recordCount()));
}

void AccountListWindow::BeginEntry()
{
    for (const char *n : {"new", "edit", "delete", "close"})
        buttons_[n]->setEnabled(false);
    // The enabled state of the save button also tells keyPressEvent that an entry is open, so that
    // Esc cancels the entry instead of closing the window.
    buttons_["save"]->setEnabled(true);
    buttons_["cancel"]->setEnabled(true);
    // With the grid disabled, the user cannot move the table to another record while its fields
    // are being edited.
    grid_->setEnabled(false);
    // The panel must be enabled before the focus is set, as a disabled editor does not take it.
    panel_->setEditable(true);
    if (TxEdit *e = panel_->edit(facts_.accountPanel.first().column)) {
        e->setFocus();
        e->selectAll();
    }
}

void AccountListWindow::EndEntry()
{
    mode_->setText(QStringLiteral("자료조회"));
    // The user's rights are asked again at the end of each entry, so a button the user may not use
    // stays disabled after BeginEntry had switched them all off.
    buttons_["new"]->setEnabled(xRightAdd());
    buttons_["edit"]->setEnabled(xRightEdit());
    buttons_["delete"]->setEnabled(xRightDelete());
    buttons_["close"]->setEnabled(true);
    buttons_["save"]->setEnabled(false);
    buttons_["cancel"]->setEnabled(false);
    grid_->setEnabled(true);
    panel_->setEditable(false);
    grid_->setFocus();
}

bool AccountListWindow::SaveEntry()
{
    // asRead_ holds the account as it was when the edit began and goes along with the new values.
    const QString error = saveBookFields(*table_, facts_.accountPanel, mode_->text() == QStringLiteral("신규입력"),
                                         panel_->values(), asRead_);
    if (!error.isEmpty()) {
        xMessage(error);
        // A refused change closes the entry here although false is returned, since the save
        // button's handler ends it just on true. After another error the typed text stays in the
        // panel to be corrected.
        if (dq::rowChangeRefused(error)) {
            // Saved anew on another PC: nothing was written; the account shows as stored.
            model_->refresh();
            ShowEntry();
            EndEntry();
        }
        return false;
    }
    model_->refresh();
    ShowEntry();
    return true;
}

void AccountListWindow::DeleteEntry()
{
    if (table_->recNo() == 0 || (table_->eof() && table_->bof()) || model_->rowCount() == 0) {
        xMessage(MoneyBookLogic::nothingToDeleteText());
        return;
    }
    // The mode text and BeginEntry hold the grid still while the question is open. EndEntry below
    // reverses both, whatever the answer was.
    mode_->setText(QStringLiteral("자료삭제"));
    BeginEntry();
    const QString first = facts_.accountPanel.first().column;
    const QString second = facts_.accountList.value(1).field;
    if (xMessageYN(table_->field(first) + " " + table_->field(second) + QStringLiteral("\r\r 확실히 삭제하겠습니까 ?"))) {
        if (!(table_->lockRecord() && table_->deleteRecord() && table_->unlockRecord() && table_->commit()))
            xMessage(table_->errorText());
        model_->refresh();
    }
    EndEntry();
    ShowEntry();
}

void AccountListWindow::keyPressEvent(QKeyEvent *event)
{
    // The function keys act through the buttons, so a key obeys the same rights and entry state as
    // a click. The key of a disabled button is swallowed. Esc is also handled here, so during an
    // entry it does not reach QDialog, which would close the window.
    const bool entry = buttons_["save"]->isEnabled();
    QPushButton *b = nullptr;
    switch (event->key()) {
    case Qt::Key_F2: b = buttons_["new"]; break;
    case Qt::Key_F3: b = buttons_["edit"]; break;
    case Qt::Key_F4: b = buttons_["delete"]; break;
    case Qt::Key_F12: b = buttons_["save"]; break;
    case Qt::Key_Escape: b = entry ? buttons_["cancel"] : buttons_["close"]; break;
    default: break;
    }
    if (b) {
        if (b->isEnabled())
            b->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AccountListWindow::done(int result)
{
    if (table_->isOpen()) {
        // The layout is saved before the model is detached, since the grid has no columns
        // afterwards. Nothing is saved to the table here, so closing the window during an entry
        // drops the typed text.
        xGridSave(facts_.accountListKey, grid_);
        grid_->setModel(nullptr);
        model_->setDataset(nullptr);
        table_->close();
    }
    xWritePosition(this, facts_.accountListKey, y(), x());
    QDialog::done(result);
}
