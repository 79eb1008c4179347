/*
 * Shows a table of saved texts in a dialog where the user adds, changes, deletes or chooses one.
 * The first show opens the table and ties it to the grid. From then on changing, deleting and
 * choosing take the record number of the grid's row and move the shared Dataset there before its
 * fields are read. SavedTextEditor works on that same Dataset and expects it to stand on the row
 * being changed. Closing copies the current row out before the table is closed.
 */
#include "SavedTextsWindow.h"

#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "SmsSavedTexts.h"
#include "uLibDQ.h"
#include "xModule.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The form is moved into form_, so the body must read form_ and not the emptied parameter.
SavedTextsWindow::SavedTextsWindow(SavedTextsForm form, int gridStretch, QWidget *parent)
    : QDialog(parent)
    , form_(std::move(form))
    , table_(std::make_unique<dq::xbase::Dataset>())
{
    setWindowTitle(form_.title);
    auto *top = new QVBoxLayout(this);
    row_ = new QHBoxLayout;
    top->addLayout(row_);
    row_->addWidget(Grid = new QTableView, gridStretch);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(LabelCount = new QLabel);
    // This order must match buttonTexts: add, change, delete, choose, close. A shorter list gives
    // the remaining buttons an empty text, because value(i) returns an empty string past the end.
    QPushButton **made[] = {&BitBtnAdd, &BitBtnEdit, &BitBtnDelete, &BitBtnOk, &BitBtnCancel};
    for (int i = 0; i < 5; ++i)
        buttons->addWidget(*made[i] = new QPushButton(form_.buttonTexts.value(i)));
    BitBtnOk->setDefault(true);
    top->addLayout(buttons);
    grid_ = new dq::ListGrid(Grid, form_.key);
    connect(grid_, &dq::ListGrid::rowChanged, this, [this] { refresh(); });
    connect(BitBtnAdd, &QPushButton::clicked, this, [this] { edit(true); });
    connect(BitBtnEdit, &QPushButton::clicked, this, [this] { edit(false); });
    connect(BitBtnDelete, &QPushButton::clicked, this, &SavedTextsWindow::deleteCurrent);
    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableView::doubleClicked, this, &QDialog::accept);
    grid_->setKeyAction(Qt::Key_F2, [this] { edit(true); });
    grid_->setKeyAction(Qt::Key_F3, [this] { edit(false); });
    grid_->setKeyAction(Qt::Key_F4, [this] { deleteCurrent(); });
    grid_->setKeyAction(Qt::Key_F12, [this] { accept(); });
    resize(form_.width, 420);
}

SavedTextsWindow::~SavedTextsWindow() = default;

QString SavedTextsWindow::field(const char *name) const { return table_->field(form_.prefix + QLatin1String(name)); }

void SavedTextsWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    // Runs once per opening of the table. done() closes it, so a window shown again after closing
    // reads the table afresh, while a repeated show of an open one only refreshes rights, position
    // and preview.
    if (!table_->isOpen()) {
        form_.open(xDataFolder(), *table_, true, false);
        grid_->setColumns({{form_.prefix + QStringLiteral("GRP"), QStringLiteral("메시지 그룹")},
                           {form_.prefix + QStringLiteral("MSG"), form_.messageCaption}});
        Grid->horizontalHeader()->setStretchLastSection(true);
        model_ = grid_->model();
        table_->first();
        grid_->setDataset(table_.get());
        grid_->loadLayout();
    }
    // The rights are kept only as the enabled state of these buttons. edit() and deleteCurrent()
    // test that state, which is how the keys F2 to F4 obey the same rights as the mouse.
    BitBtnAdd->setEnabled(xRightAdd());
    BitBtnEdit->setEnabled(xRightEdit());
    BitBtnDelete->setEnabled(xRightDelete());
    xReadPosition(this, form_.key, 120, 12);
    refresh();
}

// Maps the grid's current row to a record number of the table. With no current row the first row
// stands in, and 0 means that there is no model yet or the list is empty.
uint32_t SavedTextsWindow::currentRecNo() const
{
    if (!model_ || model_->rowCount() == 0)
        return 0;
    return model_->recNoAt(Grid->currentIndex().isValid() ? Grid->currentIndex().row() : 0);
}

void SavedTextsWindow::refresh()
{
    // Nothing to show until the first showEvent has set the model.
    if (!model_)
        return;
    // Rows are counted from 1 for the label: the third of 12 gives "3 / 12", no current row gives
    // "1 / 12" as in currentRecNo(), and an empty list gives "0 / 0".
    const int row = Grid->currentIndex().isValid() ? Grid->currentIndex().row() + 1 : (model_->rowCount() > 0 ? 1 : 0);
    LabelCount->setText(QStringLiteral("%1 / %2").arg(row).arg(model_->rowCount()));
    preview(currentRecNo());
}

void SavedTextsWindow::edit(bool add)
{
    // Changing needs a row, adding does not, so F2 also works in an empty list.
    if (!(add ? BitBtnAdd : BitBtnEdit)->isEnabled() || (!add && currentRecNo() == 0))
        return;
    if (!add) {
        // The reread and the editor both work on the row the table stands on, so the table must
        // not be moved between here and the editor's construction.
        table_->go(currentRecNo());
        // The edit starts from the text as stored now: another PC may have changed or deleted it.
        if (QString text; dq::rereadForEdit(*table_, {}, {}, &text) != dq::RowState::Live) {
            xMessage(text);
            grid_->reload();
            refresh();
            return;
        }
    }
    SavedTextEditor editor(form_, add, table_.get(), this);
    // The result is not looked at, because a rejected editor can also mean that the row was
    // deleted on another PC. The list is reloaded either way.
    editor.exec();
    grid_->reload(); // stands on the row just saved
    refresh();
}

void SavedTextsWindow::deleteCurrent()
{
    if (!BitBtnDelete->isEnabled())
        return;
    const uint32_t rec = currentRecNo();
    // The order of the tests matters: go() must succeed before the question is built, since the
    // question quotes the group and title of the table's current row.
    if (rec == 0)
        xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    else if (table_->go(rec) && xMessageYN(SmsSavedTexts::deleteQuestion(field("GRP"), field("MSG")))) {
        SmsSavedTexts::remove(*table_);
        grid_->reload();
    }
    refresh();
}

// Accept, reject, Esc and the close button all end here, so the chosen text is filled on a cancel
// too and the caller must look at the dialog's result. With an empty list both strings keep their
// former value.
void SavedTextsWindow::done(int result)
{
    const uint32_t rec = currentRecNo();
    if (rec != 0 && table_->go(rec)) {
        ChosenText = field("MEM");
        ChosenTitle = field("MSG").trimmed();
    }
    if (table_->isOpen())
        grid_->saveLayout();
    // The grid lets go of the dataset before the table is closed, so that the view does not read
    // rows from a closed table.
    grid_->setDataset(nullptr);
    table_->close();
    xWritePosition(this, form_.key, y(), x());
    QDialog::done(result);
}

SavedTextEditor::SavedTextEditor(const SavedTextsForm &form, bool add, dq::xbase::Dataset *table, QWidget *parent)
    : QDialog(parent)
    , prefix_(form.prefix)
    , add_(add)
    , table_(table)
{
    if (!form.editorTitle.isEmpty())
        setWindowTitle(form.editorTitle);
    auto *top = new QVBoxLayout(this);
    top->addWidget(new QLabel(QStringLiteral("메시지 그룹")));
    top->addWidget(EditGroup = new QLineEdit);
    EditGroup->setMaxLength(20);
    // Without a subject box EditSubject stays null, and both showStored() and saveAndClose() test
    // for that.
    if (form.editorSubject) {
        top->addWidget(new QLabel(QStringLiteral("메시지 제목")));
        top->addWidget(EditSubject = new QLineEdit);
    }
    top->addWidget(new QLabel(QStringLiteral("메시지 내용")));
    top->addWidget(MemoText = new QPlainTextEdit);
    if (form.editorNoWrap)
        MemoText->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("자료저장[F12]"));
    auto *cancel = new QPushButton(QStringLiteral("저장취소[Esc]"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &SavedTextEditor::saveAndClose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because showStored() writes into the boxes created above.
    if (!add_ && table_)
        showStored();
}

// Remembers the row as read and then fills the boxes. After a conflict it runs again, which
// replaces what the user typed and gives the next save the newer state to compare with.
void SavedTextEditor::showStored()
{
    asRead_.read(*table_);
    EditGroup->setText(table_->field(prefix_ + QStringLiteral("GRP")).trimmed());
    if (EditSubject)
        EditSubject->setText(table_->field(prefix_ + QStringLiteral("MSG")).trimmed());
    MemoText->setPlainText(table_->field(prefix_ + QStringLiteral("MEM")));
}

// Saves through SmsSavedTexts::saveRow and closes only on success. The kind of failure is
// recognized by comparing the message with the shared row texts, so those must arrive in why
// unaltered. After other failures the editor stays open with the typed text.
void SavedTextEditor::saveAndClose()
{
    const QString text = MemoText->toPlainText();
    QString why;
    if (table_
        && !SmsSavedTexts::saveRow(*table_, prefix_, add_, EditGroup->text(),
                                   EditSubject ? EditSubject->text() : xMemoJoin(text, 0), text, &why, asRead_)) {
        xMessage(why);
        if (why == dq::kRowChangedText)
            showStored(); // saved on another PC meanwhile: the text as stored
        else if (why == dq::kRowGoneText)
            reject(); // deleted on another PC: the list shows what is stored
        return;
    }
    accept();
}

void SavedTextEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        saveAndClose();
        return;
    }
    QDialog::keyPressEvent(event);
}
