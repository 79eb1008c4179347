/*
 * Fills a modal call list for one customer and offers it for export to Excel. The caller sets Kind
 * and Code before the dialog is shown; showEvent then loads the calls through CallListLogic, and
 * SaveExcel exports the table's model as it stands, without loading again. Window place and column
 * layout share the key DQTel: showEvent reads them and done writes them back.
 */
#include "customers/consultations/uDQTel.h"

#include "ListGrid.h"
#include "TFormDBF2Excel.h"
#include "WinPath.h"
#include "xModule.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kDQTelKey = QStringLiteral("DQTel");
}

TFormDQTel::TFormDQTel(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FormDQTel");
    setWindowTitle(QStringLiteral(" 수신내역"));
    LabelTitle = new QLabel;
    LabelTitle->setObjectName("LabelTitle");
    Grid = new QTableWidget(0, 6);
    Grid->setObjectName("Grid");
    Grid->setHorizontalHeaderLabels({"순번", "수신일시", "전화번호", "회선구분", "고객명", "고객주소"});
    Grid->verticalHeader()->hide();
    BitBtnExcel = new QPushButton(QStringLiteral(" 엑셀로 저장[F5]"));
    BitBtnExcel->setObjectName("BitBtnExcel");
    BitBtnClose = new QPushButton(QStringLiteral("    닫기[Esc]     "));
    BitBtnClose->setObjectName("BitBtnClose");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(LabelTitle, 1);
    for (QPushButton *b : {BitBtnExcel, BitBtnClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grid, 1);
    layout->addLayout(buttons);
    resize(820, 480);
    connect(BitBtnExcel, &QPushButton::clicked, this, &TFormDQTel::SaveExcel);
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::accept);
    list_ = new dq::ListGrid(Grid, kDQTelKey, Grid->model());
    list_->setKeyButton(Qt::Key_F5, BitBtnExcel);
}

void TFormDQTel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example after minimizing; the list
    // already loaded is then kept.
    if (event->spontaneous())
        return;
    xApplyFormColor(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<CallListLogic::Call> calls;
    int leftOut = 0;
    QString error;
    const bool ok = CallListLogic::load(xDataFolder(), Kind, Code, calls, &leftOut, &error);
    Grid->setRowCount(int(calls.size()));
    for (int r = 0; r < calls.size(); ++r) {
        const CallListLogic::Call &c = calls[r];
        const QStringList cells = {QString::number(r + 1).rightJustified(4, QLatin1Char(' ')), c.when, c.number, c.line,
                                   c.name, c.address};
        for (int col = 0; col < cells.size(); ++col)
            Grid->setItem(r, col, new QTableWidgetItem(cells[col]));
        // The cell exists by now because the inner loop has set all six; column 2 is the telephone
        // number.
        if (c.marked)
            Grid->item(r, 2)->setBackground(Qt::yellow);
    }
    Grid->resizeColumnsToContents();
    for (int col = 0; col < Grid->columnCount(); ++col)
        Grid->setColumnWidth(col, Grid->columnWidth(col) + 4);
    // Read after the automatic sizing, which would otherwise overwrite the widths of a stored
    // layout.
    list_->loadLayout();
    LabelTitle->setText(leftOut > 0 ? QStringLiteral("최근 %1건만 보입니다. 이전 수신내역 %2건은 생략되었습니다.")
                                          .arg(calls.size())
                                          .arg(leftOut)
                                    : QString());
    // The calls run oldest first, so the last row is the newest call and the list opens there.
    if (!calls.isEmpty()) {
        Grid->setCurrentCell(int(calls.size()) - 1, 0);
        Grid->setFocus();
    }
    QApplication::restoreOverrideCursor();
    // Shown after the wait cursor is gone, so the user does not face a message under an hourglass.
    // Rows that load() delivered before failing stay in the table.
    if (!ok)
        xMessage(error);
    xReadPosition(this, kDQTelKey, 100, 280);
}

void TFormDQTel::SaveExcel()
{
    dq::ensureFolder(dq::programFolder(), QStringLiteral("DOC"));
    TFormDBF2Excel form(this);
    form.Source = QStringLiteral("ADV");
    form.Grid = Grid->model();
    form.Name = QStringLiteral("DQTEL");
    // Code is held as stored and may carry padding, so it is trimmed: "       123" ends the file
    // name in "-123.XLSX".
    form.TargetFile = dq::winJoin(dq::programFolder(), QStringLiteral("DOC\\ZORVIN-수신내역-") + Code.trimmed()
                                                           + QStringLiteral(".XLSX"));
    form.exec();
}

void TFormDQTel::done(int result)
{
    // The place goes in as top, then left, and is taken while the window is still visible; Esc
    // comes through here too.
    xWritePosition(this, kDQTelKey, y(), x());
    list_->saveLayout();
    QDialog::done(result);
}
