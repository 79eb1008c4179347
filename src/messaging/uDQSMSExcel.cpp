/*
 * Lets the user choose an Excel workbook and hands its recipients back to the caller. The open
 * button asks for a path and passes it to load(), which fills Entries, previews them in the grid
 * and sets Loaded. Only a successful load accepts the dialog; after a failed one it stays open for
 * another try.
 */
#include "uDQSMSExcel.h"

#include "xModule.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFormDQSMSExcel::TFormDQSMSExcel(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 문자메시지"));
    auto *top = new QVBoxLayout(this);
    for (const char *t : {"엑셀에 저장되어 있는 휴대폰번호를 불러와서 단체 문자를 보낼 수 있습니다",
                          "엑셀형식은 셀 A에 휴대폰번호, 셀 B에 고객명이 있어야 합니다.",
                          "휴대폰번호는 반드시 있어야 하며 고객명은 생략해도 됩니다.", "최대 69,999개의 자료로 한정됩니다."})
        top->addWidget(new QLabel(QString::fromUtf8(t)));
    top->addWidget(Grid = new QTableWidget(0, 2));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButtonOpen = new QPushButton(QStringLiteral("엑셀불러오기[F12]")));
    buttons->addWidget(SpeedButtonExit = new QPushButton(QStringLiteral("취소[Esc]")));
    top->addLayout(buttons);
    connect(SpeedButtonOpen, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                          QStringLiteral("Excel Files (*.XLS *.xls *.XLSX *.xlsx)"));
        if (path.isEmpty())
            return;
        if (load(path))
            accept();
    });
    connect(SpeedButtonExit, &QPushButton::clicked, this, [this] {
        Loaded = false;
        reject();
    });
    resize(480, 520);
}

void TFormDQSMSExcel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    xReadPosition(this, QStringLiteral("SMSExcel"), 200, 200);
}

bool TFormDQSMSExcel::load(const QString &path)
{
    // Cleared before reading, so a failed read after an earlier good one cannot leave Loaded true.
    Loaded = false;
    SpeedButtonOpen->setEnabled(false);
    SpeedButtonExit->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const SmsExcelRead r = smsReadExcelRecipients(path);
    QApplication::restoreOverrideCursor();
    SpeedButtonOpen->setEnabled(true);
    SpeedButtonExit->setEnabled(true);
    if (!r.loaded) {
        xMessage(QStringLiteral("엑셀(Excel)파일을 열수 없습니다.\r\r") + r.error);
        return false;
    }
    Entries = r.entries;
    // The grid is only a preview, cut at 1000 rows: with 2500 recipients it shows 1000, while
    // Entries keeps all 2500.
    Grid->setRowCount(int(qMin<qsizetype>(Entries.size(), 1000)));
    for (int i = 0; i < Grid->rowCount(); ++i) {
        Grid->setItem(i, 0, new QTableWidgetItem(Entries[i].Phone));
        Grid->setItem(i, 1, new QTableWidgetItem(Entries[i].Name));
    }
    // Dropped entries are reported but do not fail the load; the entries that were kept are used.
    if (r.dropped > 0)
        xMessage(QStringLiteral("최대 69,999개의 자료로 한정되므로 나머지 %1개의 자료는 제외되었습니다.").arg(r.dropped));
    Loaded = true;
    return true;
}
