/*
 * Searches customers' memos for the typed words and lists the hits in a grid, from which a
 * customer can be opened or the list saved as a workbook. Search runs in the window's own thread
 * and lets events through at each progress step, so keys, clicks and closing can arrive in the
 * middle of it. running_ keeps a second search from starting then, and cancel_ carries the wish to
 * stop back into the run. openedRow_ remembers the row last opened so that a repeated search can
 * return to it. A new show resets all of this.
 */
#include "customers/attachments/uDQMemoScan.h"

#include "ExcelFileOpener.h"
#include "ExcelTypes.h"
#include "ListGrid.h"
#include "customers/persons/PersonTable.h"
#include "WinPath.h"
#include "XlsxWorkbookWriter.h"
#include "xEdit.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Paints the memo column's rich text (the matches in red).
class RichTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws a cell in two passes: the style paints background and selection from an option without
    // text, then a QTextDocument paints the HTML kept under Qt::UserRole on top.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        // Left in place, the item's plain text would be drawn underneath the rich text.
        o.text.clear();
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, painter, o.widget);
        QTextDocument doc;
        doc.setDefaultFont(o.font);
        doc.setHtml(index.data(Qt::UserRole).toString());
        doc.setTextWidth(o.rect.width());
        painter->save();
        painter->translate(o.rect.topLeft());
        // The clip is set after the translation, so it is in the cell's own coordinates; it keeps
        // a long memo from running over the rows below.
        painter->setClipRect(QRect(QPoint(0, 0), o.rect.size()));
        doc.documentLayout()->draw(painter, {});
        painter->restore();
    }
};

// The order is shared by setColumns in the constructor and the setItem calls in Search; a moved
// title needs the same move in both.
const QStringList kTitles = {" 순번", "메모장", "고객번호", "고객명\n고객정보", "전화번호\n휴대폰", "고객주소", "자료위치"};
const QString kMemoScanKey = QStringLiteral("DQMemoScan");

} // namespace

TFormDQMemoScan::TFormDQMemoScan(QWidget *parent)
    : QWidget(parent, dq::stayOnTop(Qt::Window))
{
    setObjectName("FormDQMemoScan");
    setWindowTitle(QStringLiteral(" 메모장 검색"));
    auto *prompt = new QLabel(QStringLiteral("찾을 단어를 입력하세요(,로 구분) [F10]"));
    xEditSeek = new TxEdit;
    xEditSeek->setObjectName("xEditSeek");
    xEditSeek->setMaxLength(200);
    xEditSeek->setKeyEnter(false);
    BitBtnSeek = new QPushButton(QStringLiteral(" ▷F5"));
    BitBtnOpen = new QPushButton(QStringLiteral(" 고객정보[F3]"));
    BitBtnExcel = new QPushButton(QStringLiteral(" 엑셀로 저장[F7]"));
    BitBtnClose = new QPushButton(QStringLiteral(" 닫기[Esc]  "));
    // Parallel to the button list of the loop below, which takes one name per button in the same
    // order.
    const char *names[] = {"BitBtnSeek", "BitBtnOpen", "BitBtnExcel", "BitBtnClose"};
    int i = 0;
    auto *top = new QHBoxLayout;
    top->addWidget(prompt);
    top->addWidget(xEditSeek, 1);
    for (QPushButton *b : {BitBtnSeek, BitBtnOpen, BitBtnExcel, BitBtnClose}) {
        b->setObjectName(QString::fromLatin1(names[i++]));
        b->setAutoDefault(false);
        // A click on a button leaves the focus in the search edit or the grid, so typing and the
        // arrow keys go on where they were.
        b->setFocusPolicy(Qt::NoFocus);
        top->addWidget(b);
    }
    Grid = new QTableWidget(0, int(kTitles.size()));
    Grid->setObjectName("Grid");
    Grid->setHorizontalHeaderLabels(kTitles);
    Grid->verticalHeader()->hide();
    Grid->setWordWrap(true);
    Grid->setItemDelegateForColumn(1, new RichTextDelegate(Grid));
    ProgressBar = new QProgressBar;
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ProgressBar);
    layout->addWidget(Grid, 1);
    resize(1000, 600);

    connect(BitBtnSeek, &QPushButton::clicked, this, &TFormDQMemoScan::Search);
    connect(BitBtnOpen, &QPushButton::clicked, this, &TFormDQMemoScan::OpenCustomer);
    connect(BitBtnExcel, &QPushButton::clicked, this, [this] { SaveExcel(); });
    connect(BitBtnClose, &QPushButton::clicked, this, &TFormDQMemoScan::escape);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { OpenCustomer(); });
    xEditSeek->setOnKeyDown([this](int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            Search();
        }
    });
    list_ = new dq::ListGrid(Grid, kMemoScanKey, Grid->model());
    // Two-line titles: the saved layout knows the columns by these names.
    list_->setColumns({{"SEQ", {}, false, 54}, {"MEMO", {}, false, 473}, {"CODE", {}, false, 78}, {"NAME", {}, false, 166},
                       {"PHONE", {}, false, 110}, {"ADDRESS", {}, false, 222}, {"RECNO", {}, false, 68}});
    list_->setKeyButton(Qt::Key_F5, BitBtnSeek);
    list_->setKeyButton(Qt::Key_F3, BitBtnOpen);
    list_->setKeyButton(Qt::Key_F7, BitBtnExcel);
    list_->setKeyAction(Qt::Key_F10, [this] {
        xEditSeek->setFocus();
        xEditSeek->selectAll();
    });
    list_->setKeyAction(Qt::Key_Escape, [this] { escape(); });
}

void TFormDQMemoScan::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, for example after minimizing; they must not
    // empty the list.
    if (event->spontaneous())
        return;
    xApplyFormColor(this);
    // Read again at each show by the program, so a window that lives long follows a changed data
    // folder. The right to print decides about the workbook button in the same way.
    dataFolder_ = xDataFolder();
    BitBtnExcel->setEnabled(xRightPrint());
    clearGrid();
    running_ = cancel_ = false;
    openedRow_ = -1;
    xEditSeek->SetText(QString());
    xEditSeek->setFocus();
    list_->loadLayout();
    xReadPosition(this, kMemoScanKey, 170, 10);
}

void TFormDQMemoScan::closeEvent(QCloseEvent *event)
{
    // Search is still on the call stack here, in its progress callback, so the close is refused
    // and the run only asked to end.
    if (running_) { // the search stops first; the window closes with the next Esc
        cancel_ = true;
        event->ignore();
        return;
    }
    xWritePosition(this, kMemoScanKey, y(), x());
    list_->saveLayout();
    event->accept();
}

void TFormDQMemoScan::escape()
{
    if (running_)
        cancel_ = true;
    else
        close();
}

void TFormDQMemoScan::clearGrid() { Grid->setRowCount(0); }

void TFormDQMemoScan::Search()
{
    // F5 or Return can arrive again through processEvents while a search runs; running_ turns that
    // second call away.
    if (running_ || xEditSeek->GetText().trimmed().isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    running_ = true;
    cancel_ = false;
    clearGrid();
    Grid->hide();
    ProgressBar->show();
    QList<MemoScanLogic::Row> rows;
    QString error;
    const bool ok = MemoScanLogic::run(dataFolder_, Table, MemoScanLogic::terms(xEditSeek->GetText()), rows,
                                       [this](int done, int total) {
                                           // A range of 0 to 0 would make the bar a busy
                                           // indicator, so a total of 0 is shown as 1.
                                           ProgressBar->setRange(0, qMax(total, 1));
                                           ProgressBar->setValue(done);
                                           QApplication::processEvents();
                                           // False asks the run to stop. cancel_ can change during
                                           // processEvents just above, so it is read afterwards.
                                           return !cancel_;
                                       },
                                       &error);
    Grid->setUpdatesEnabled(false);
    // Rows that the run handed back are listed even when ok is false; the error text follows once
    // the grid stands.
    Grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const MemoScanLogic::Row &row = rows[r];
        // Padded to six characters, row 7 still comes before row 12 when the numbers are compared
        // as text.
        auto *seq = new QTableWidgetItem(QString::number(r + 1).rightJustified(6, QLatin1Char(' ')));
        // The item holds the memo twice: plain as its text, which SaveExcel exports, and as HTML
        // for the delegate.
        auto *memo = new QTableWidgetItem(row.plain);
        memo->setData(Qt::UserRole, row.html);
        Grid->setItem(r, 0, seq);
        Grid->setItem(r, 1, memo);
        Grid->setItem(r, 2, new QTableWidgetItem(row.code));
        Grid->setItem(r, 3, new QTableWidgetItem(row.nameInfo));
        Grid->setItem(r, 4, new QTableWidgetItem(row.phones));
        Grid->setItem(r, 5, new QTableWidgetItem(row.address));
        Grid->setItem(r, 6, new QTableWidgetItem(QString::number(row.recNo)));
        // Up to two lines fit in 40 pixels, and each further line adds 18: five lines give 40 + 18
        // * 3 = 94.
        Grid->setRowHeight(r, row.lines <= 2 ? 40 : 40 + 18 * (row.lines - 2));
    }
    Grid->setUpdatesEnabled(true);
    ProgressBar->hide();
    Grid->show();
    if (!rows.isEmpty()) {
        // Goes back to the row opened last if the new list is long enough, else to the last row.
        // With openedRow_ 4, ten hits select row 4 and three hits select row 2; -1 selects the
        // last row as well.
        const int back = openedRow_ >= 0 && openedRow_ < rows.size() ? openedRow_ : int(rows.size()) - 1;
        Grid->setCurrentCell(back, 0);
        Grid->setFocus();
    }
    running_ = false;
    // Restored before the message, so the user doesn't answer it under a wait cursor. The early
    // return above comes before the cursor is set, so the two calls stay paired.
    QApplication::restoreOverrideCursor();
    if (!ok)
        xMessage(error);
}

void TFormDQMemoScan::OpenCustomer()
{
    const int row = Grid->currentRow();
    if (row < 0 || !Grid->item(row, 2))
        return;
    openedRow_ = row;
    const QString code = Grid->item(row, 2)->text();
    if (code.isEmpty() || !OnOpenCustomer)
        return;
    // The kind tells the ledgers apart: "C" for the company table, empty for persons. Phone,
    // reserved and call serial stay empty because no call is involved.
    OnOpenCustomer(this, QString(), PersonTable::padCode(code),
                   Table.code == QLatin1String("DQC") ? QStringLiteral("C") : QString(), QString(), QString());
}

bool TFormDQMemoScan::SaveExcel(const QString &chosen)
{
    QString path = chosen;
    if (path.isEmpty()) {
        // The folder must exist before the dialog can propose a file in it.
        dq::ensureFolder(dq::programFolder(), QStringLiteral("DOC"));
        // The workbook is written as .xlsx, so it is named so.
        const QString suggested = dq::winJoin(dq::programFolder(), QStringLiteral("DOC\\ZORVIN-메모장-%1.XLSX")
                                                       .arg(QDate::currentDate().toString(QStringLiteral("yy-MM-dd"))));
        path = QFileDialog::getSaveFileName(this, QString(), suggested, QStringLiteral("Excel Files (*.XLSX)"));
        if (path.isEmpty())
            return false;
    }
    dq::ExcelGrid grid;
    for (const QString &t : kTitles)
        grid.titles << QString(t).replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (int r = 0; r < Grid->rowCount(); ++r) {
        QList<dq::ExcelValue> row;
        // A cell without an item becomes empty text, so each row keeps as many values as there are
        // titles.
        for (int c = 0; c < Grid->columnCount(); ++c)
            row << dq::ExcelValue::fromText(Grid->item(r, c) ? Grid->item(r, c)->text() : QString());
        grid.rows << row;
    }
    QString error;
    if (!dq::XlsxWorkbookWriter::write(path, grid, &error)) {
        xMessage(QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다."));
        return false;
    }
    // The answer only decides about opening the file; the result is true once the workbook is
    // written.
    if (xMessageYN(QStringLiteral("작업을 정상적으로 완료하였습니다.\r\r%1 엑셀파일을 지금 열어보겠습니끼 ?").arg(path)))
        dq::openExcelFile(path);
    return true;
}
