/*
 * Lists the whole call log in one grid and acts on its rows. The first showing loads the model and
 * then lays the user's stored column layout over it; after that the slots work on currentRow(),
 * which they turn into a table and a record number through the model. remembered_ keeps the row
 * last jumped from or deleted, so that a later Load() puts the cursor back there. The delete and
 * print rights are read at each showing into the enabled state of the buttons, and the slots test
 * that state again because they can be called without a click.
 */
#include "uDQCallerAll.h"

#include "uDQCallerComp.h"

#include "ExcelFileOpener.h"
#include "ExcelTypes.h"
#include "ListGrid.h"
#include "XlsxWorkbookWriter.h"
#include "foundation/RightCheck.h"
#include "xModule.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFormDQCallerAll::TFormDQCallerAll(QString dataFolder, QString programFolder, QWidget *parent)
    : QDialog(parent)
    , dataFolder_(std::move(dataFolder))
    , programFolder_(std::move(programFolder))
{
    setObjectName("FormDQCallerAll");
    setWindowTitle(QStringLiteral(" CID 수신내역"));
    model_ = new CallLogAllModel(this);
    Grid = new QTableView;
    Grid->setObjectName("Grid");
    Grid->setModel(model_);
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setDefaultSectionSize(18);
    auto button = [](const QString &text, const char *name, const QString &hint) {
        auto *b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        // A QDialog presses an auto-default button on Enter; with this off, Enter in the grid does
        // not set off an action.
        b->setAutoDefault(false);
        b->setToolTip(hint);
        return b;
    };
    ButtonInfo = button(QStringLiteral("고객정보[F3]"), "ButtonInfo", QStringLiteral("해당 고객번호의 고객정보로 이동합니다."));
    ButtonDelete = button(QStringLiteral("자료삭제[F4]"), "ButtonDelete", QStringLiteral("현재 위치의 자료를 삭제합니다."));
    ButtonBulk = button(QStringLiteral("일괄삭제[F5]"), "ButtonBulk", QStringLiteral("기간을 지정하여 일괄삭제합니다."));
    ButtonRelookup = button(QStringLiteral("고객정보재확인[F6]"), "ButtonRelookup",
                            QStringLiteral("등록 안된 곳에서 걸려온 전화번호의 고객정보를 다시 한번 확인합니다"));
    ButtonExcel = button(QStringLiteral("엑셀로 저장[F7]"), "ButtonExcel", QStringLiteral("외부 엑셀화일로 저장합니다."));
    ButtonClose = button(QStringLiteral("창닫기[Esc]"), "ButtonClose", QString());
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {ButtonInfo, ButtonDelete, ButtonBulk, ButtonRelookup, ButtonExcel})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(ButtonClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grid, 1);
    layout->addLayout(buttons);
    grid_ = new dq::ListGrid(Grid, QStringLiteral("DQCallerAll"), model_);
    grid_->setKeyButton(Qt::Key_F3, ButtonInfo);
    grid_->setKeyButton(Qt::Key_F4, ButtonDelete);
    grid_->setKeyButton(Qt::Key_F5, ButtonBulk);
    grid_->setKeyButton(Qt::Key_F6, ButtonRelookup);
    grid_->setKeyButton(Qt::Key_F7, ButtonExcel);
    connect(ButtonInfo, &QPushButton::clicked, this, &TFormDQCallerAll::Jump);
    connect(ButtonDelete, &QPushButton::clicked, this, &TFormDQCallerAll::DeleteRow);
    connect(ButtonBulk, &QPushButton::clicked, this, &TFormDQCallerAll::BulkDelete);
    connect(ButtonRelookup, &QPushButton::clicked, this, &TFormDQCallerAll::Relookup);
    connect(ButtonExcel, &QPushButton::clicked, this, &TFormDQCallerAll::ExportExcel);
    connect(ButtonClose, &QPushButton::clicked, this, [this] { done(2); });
    connect(Grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid() && !model_->text(i.row(), CallLogAllModel::Code).isEmpty())
            Jump();
    });
    resize(1000, 600);
}

TFormDQCallerAll::~TFormDQCallerAll() = default;

void TFormDQCallerAll::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    ButtonDelete->setEnabled(xRightDelete());
    ButtonBulk->setEnabled(xRightDelete());
    ButtonExcel->setEnabled(xRightPrint());
    // Rows already loaded are kept, with the cursor, when the window is hidden and shown again. A
    // log that gave no rows is tried again at the next showing.
    if (!model_->rowCount()) {
        Load();
        grid_->loadLayout(); // the user's own widths and order over the contents' widths
        fitNumberColumn();   // a width stored with fewer rows does not cut the numbers
    }
    xReadPosition(this, QStringLiteral("DQCallerAll"), 170, 10);
    QDialog::showEvent(event);
}

void TFormDQCallerAll::done(int result)
{
    // Closing a dialog that is not on screen leaves the stored position and layout alone. The top
    // is passed before the left.
    if (isVisible()) {
        xWritePosition(this, QStringLiteral("DQCallerAll"), y(), x());
        grid_->saveLayout();
    }
    QDialog::done(result);
}

void TFormDQCallerAll::Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!model_->open(dataFolder_))
        xMessage(model_->errorText());
    // Column widths from the first rows shown: the contents of a few hundred thousand
    // rows are never read for this.
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Grid->horizontalHeader()->setResizeContentsPrecision(30);
    Grid->resizeColumnsToContents();
    fitNumberColumn();
    const int rows = model_->rowCount();
    if (rows > 0) {
        // The log ends with its latest calls, so the last row is the starting point. A remembered
        // row wins only while it is still in range: with 500 rows left, 499 is taken and 500 is
        // not.
        setCurrentRow(rows - 1);
        Grid->setFocus();
        if (remembered_ >= 0 && remembered_ < rows)
            setCurrentRow(remembered_);
    }
    QApplication::restoreOverrideCursor();
}

void TFormDQCallerAll::fitNumberColumn()
{
    // The row numbers go beyond the first rows measured: "순번" takes the widest of them.
    const int digits = std::max<int>(6, QString::number(std::max(model_->rowCount(), 1)).size());
    const int numbers = Grid->fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0'))) + 16;
    Grid->setColumnWidth(CallLogAllModel::Number, std::max(Grid->columnWidth(CallLogAllModel::Number), numbers));
}

int TFormDQCallerAll::currentRow() const { return Grid->currentIndex().isValid() ? Grid->currentIndex().row() : -1; }

void TFormDQCallerAll::setCurrentRow(int row)
{
    const QModelIndex i = model_->index(row, 1);
    Grid->setCurrentIndex(i);
    Grid->scrollTo(i);
}

void TFormDQCallerAll::Jump()
{
    const int row = currentRow();
    if (row < 0 || model_->text(row, CallLogAllModel::Code).isEmpty())
        return;
    remembered_ = row;
    // The code goes out right-aligned in ten characters: "123" becomes seven spaces and "123".
    if (OnOpenCustomer)
        OnOpenCustomer(model_->text(row, CallLogAllModel::Phone), xPadLeft(model_->text(row, CallLogAllModel::Code), 10),
                       model_->text(row, CallLogAllModel::Kind), model_->text(row, CallLogAllModel::Line),
                       model_->text(row, CallLogAllModel::Serial));
}

void TFormDQCallerAll::DeleteRow()
{
    const int row = currentRow();
    // The button's state stands for the right to delete. A row already marked is passed over, so
    // its record is not deleted a second time.
    if (row < 0 || !ButtonDelete->isEnabled() || model_->isMarkedDeleted(row))
        return;
    remembered_ = row;
    // A grid row is no record number: older(row) picks which of the two log tables holds it, and
    // recNoAt(row) gives the record inside that table. The two belong together, and a record
    // number used on the other table would hit a different call.
    dq::xbase::Dataset &t = model_->table(model_->older(row));
    const uint32_t rec = model_->recNoAt(row);
    const QString question = CallLogViews::deleteQuestion(t, rec);
    if (question.isEmpty() || !xMessageYN(question))
        return;
    QString error;
    if (!CallLogViews::deleteRow(t, rec, &error)) {
        xMessage(error);
        return;
    }
    // The row is only marked and stays where it is, so the row numbers below it, the cursor and
    // remembered_ go on being right until the next Load().
    model_->markDeleted(row);
}

void TFormDQCallerAll::BulkDelete()
{
    if (!ButtonBulk->isEnabled())
        return;
    TFormDQCallerComp comp(dataFolder_, QStringLiteral("A"), this);
    comp.exec();
    // Loaded again whatever the dialog returned, as rows may be gone and the grid's row numbers
    // would no longer match the tables.
    Load();
}

int TFormDQCallerAll::Relookup()
{
    if (dq::refusedAndTold(dq::DataRight::Edit))
        return 0;
    if (!xMessageYN(QStringLiteral("고객정보 재확인\r\n\r\n등록 안된 곳에서 걸려온 전화번호의 고객정보를 다시 한번 확인합니다\r\n"
                                   "처음부터가 아닌 현재위치부터 마지막위치까지 처리됩니다\r\n확실히 진행하겠습니까 ?\r\n\r\n")))
        return 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int updated = 0;
    // With no current row, currentRow() is -1 and the run starts at row 0, covering the whole log.
    const int start = std::max(0, currentRow());
    for (int row = start; row < model_->rowCount(); ++row) {
        // Only rows without a customer code are looked up; a caller already known is not looked up
        // again.
        if (model_->isMarkedDeleted(row) || !model_->text(row, CallLogAllModel::Code).isEmpty())
            continue;
        setCurrentRow(row);
        // Lets the grid repaint and follow the row being worked on. User input is held back, so no
        // click or key can start a delete or a reload while this loop still holds its row number.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // True means the record was changed. The grid is told of that one row and the rest need no
        // reload.
        if (CallLogViews::relookupRow(model_->table(model_->older(row)), model_->recNoAt(row), OnLookupCaller)) {
            model_->rowChanged(row);
            ++updated;
        }
    }
    QApplication::restoreOverrideCursor();
    xMessage(QString::number(updated) + QStringLiteral("건의 자료가 갱신되었습니다."));
    return updated;
}

bool TFormDQCallerAll::ExportExcel()
{
    if (!ButtonExcel->isEnabled())
        return false;
    const QString doc = programFolder_ + QStringLiteral("/DOC");
    QDir().mkpath(doc);
    QString file = ExportFile;
    if (file.isEmpty()) {
        const QString proposed = doc + QStringLiteral("/CID-") + QDate::currentDate().toString(QStringLiteral("-yy-MM-dd"))
            + QStringLiteral(".xlsx");
        file = QFileDialog::getSaveFileName(this, QString(), proposed, QStringLiteral("Excel Files (*.xlsx)"));
        if (file.isEmpty())
            return false;
        // "calls" becomes "calls.xlsx", while "calls.XLSX" stays as typed.
        if (!file.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
            file += QStringLiteral(".xlsx");
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dq::ExcelGrid grid;
    for (int c = 0; c < CallLogAllModel::ColumnCount; ++c)
        grid.titles << model_->headerData(c, Qt::Horizontal).toString();
    // Every row is read here, not just the ones on screen, and the workbook is held in memory
    // until it is written. Titles and values both run over the model's own column order, so a
    // layout with moved columns does not change the file.
    for (int r = 0; r < model_->rowCount(); ++r) {
        QList<dq::ExcelValue> values;
        for (int c = 0; c < CallLogAllModel::ColumnCount; ++c)
            values << dq::ExcelValue::fromText(model_->text(r, c).trimmed());
        grid.rows << values;
    }
    QString error;
    const bool ok = dq::XlsxWorkbookWriter::write(file, grid, &error);
    QApplication::restoreOverrideCursor();
    if (!ok) {
        xMessage(QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다."));
        return false;
    }
    if (xMessageYN(QStringLiteral("작업을 정상적으로 완료하였습니다.\r\r") + file + QStringLiteral(" 엑셀파일을 지금 열어보겠습니까 ?")))
        dq::openExcelFile(file);
    return true;
}

void TFormDQCallerAll::keyPressEvent(QKeyEvent *event)
{
    // QDialog would answer Escape with reject() and the result 0; this way the key gives the same
    // result, 2, as the close button.
    if (event->key() == Qt::Key_Escape) {
        done(2);
        return;
    }
    QDialog::keyPressEvent(event);
}
