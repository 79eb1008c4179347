#include "uDQBackDisk.h"

#include "DQBackDiskLogic.h"
#include "uDQBackDone.h"
#include "uFontChange.h"
#include "uProgress.h"
#include "xModule.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFormDQBackDisk::TFormDQBackDisk(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 자료보관(백업)"));
    auto *layout = new QVBoxLayout(this);

    model_ = new BackupLogModel(this);
    Grid = new QTableView(this);
    Grid->setModel(model_);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->hide();
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(Grid, 1);

    PopupMenu = new QMenu(this);
    PopupMenu->addAction(QStringLiteral("&1. 자료삭제 - 현재위치의 자료를 삭제합니다"), this, &TFormDQBackDisk::DeleteCurrentRow);
    PopupMenu->addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                         &TFormDQBackDisk::ChangeFont);
    PopupMenu->addAction(QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
                         &TFormDQBackDisk::ResetGridLayout);
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu->popup(Grid->viewport()->mapToGlobal(p)); });

    CheckBoxSkip = new QCheckBox(QStringLiteral("마지막 저장위치에 백업을 합니다"), this);
    CheckBoxWeb = new QCheckBox(QStringLiteral("웹서버에 백업을 합니다"), this);
    layout->addWidget(CheckBoxSkip);
    layout->addWidget(CheckBoxWeb);

    LabelMessage = new QLabel(QStringLiteral("자료를 ZIP 파일로 압축하여 보관합니다. 작업진행을 누르세요."), this);
    LabelMessage2 = new QLabel(QStringLiteral("수시로 자료를 안전하게 보관하세요."), this);
    LabelMessage->setWordWrap(true);
    layout->addWidget(LabelMessage);
    layout->addWidget(LabelMessage2);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setVisible(false);
    layout->addWidget(ProgressBar);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtnRun = new QPushButton(QStringLiteral("작업진행[F12]"), this);
    BitBtnClose = new QPushButton(QStringLiteral("작업완료[Esc]"), this);
    BitBtnRun->setAutoDefault(false);
    BitBtnClose->setAutoDefault(false);
    buttons->addWidget(BitBtnRun);
    buttons->addWidget(BitBtnClose);
    layout->addLayout(buttons);
    connect(BitBtnRun, &QPushButton::clicked, this, [this] { RunBackup(); });
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 420);
}

TFormDQBackDisk::~TFormDQBackDisk() = default;

void TFormDQBackDisk::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    xApplyFormColor(this);
    dataFolder_ = xDataFolder();
    xGridLoad(DQBackDiskLogic::kKey, Grid);
    xReadPosition(this, DQBackDiskLogic::kKey, 200, 200);
    log_ = openBackupLog(dataFolder_);
    reloadLog();
    const DQBackDiskLogic::Options o = DQBackDiskLogic::readOptions();
    CheckBoxSkip->setChecked(o.skipDialog);
    CheckBoxWeb->setChecked(o.web);
}

void TFormDQBackDisk::done(int result)
{
    if (running_)
        return;
    if (shown_) {
        if (log_) {
            xGridSave(DQBackDiskLogic::kKey, Grid);
            log_.reset();
        }
        xWritePosition(this, DQBackDiskLogic::kKey, y(), x());
        DQBackDiskLogic::writeOptions({CheckBoxSkip->isChecked(), CheckBoxWeb->isChecked()});
        shown_ = false;
    }
    QDialog::done(result);
}

void TFormDQBackDisk::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12 && event->modifiers() == Qt::NoModifier) {
        if (BitBtnRun->isEnabled())
            BitBtnRun->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormDQBackDisk::reloadLog()
{
    model_->load(log_ ? log_->rows() : QList<BackupLogRow>());
    if (model_->rowCount() > 0)
        Grid->setCurrentIndex(model_->index(0, 0));
}

void TFormDQBackDisk::DeleteCurrentRow()
{
    const int row = Grid->currentIndex().isValid() ? Grid->currentIndex().row() : -1;
    const QString refusal = DQBackDiskLogic::deleteRefusal(log_.get(), model_->rowCount(), row);
    if (!refusal.isEmpty()) {
        xMessage(refusal);
        return;
    }
    if (xMessageYN(DQBackDiskLogic::kDeleteQuestion) && DQBackDiskLogic::deleteRow(log_.get(), model_->rowCount(), row))
        reloadLog();
}

void TFormDQBackDisk::ChangeFont()
{
    TFormFontChange dialog(this);
    dialog.FontName = Grid->font().family();
    dialog.FontSize = QString::number(Grid->font().pointSize());
    if (dialog.exec() != QDialog::Accepted)
        return;
    QFont f = Grid->font();
    f.setFamily(dialog.ChosenFontName());
    const int size = dialog.ChosenFontSize().toInt();
    if (size > 0)
        f.setPointSize(size);
    Grid->setFont(f);
    Grid->horizontalHeader()->setFont(f);
}

void TFormDQBackDisk::ResetGridLayout() { xGridReset(DQBackDiskLogic::kKey); }

bool TFormDQBackDisk::RunBackup()
{
    TFormDQBackDone worker;
    worker.SkipDialog = CheckBoxSkip->isChecked();
    worker.WebBackup = CheckBoxWeb->isChecked();
    worker.IncludeImages = true;
    worker.Progress = [this](const BackupProgress &p) {
        ProgressBar->setVisible(p.visible);
        ProgressBar->setFormat(QStringLiteral("%p% ") + p.caption);
        ProgressBar->setMaximum(qMax(1, p.maximum));
        ProgressBar->setValue(qBound(0, p.position, qMax(1, p.maximum)));
        xPumpEvents();
    };
    worker.StatusLabel = [this](const QString &text) {
        LabelMessage->setVisible(!text.isEmpty());
        LabelMessage->setText(text);
        xPumpEvents();
    };
    if (PrepareWorker)
        PrepareWorker(worker);
    // Window messages run during the backup; the window must not close under it.
    setCursor(Qt::WaitCursor);
    running_ = true;
    BitBtnRun->setEnabled(false);
    BitBtnClose->setEnabled(false);
    const bool stored = worker.RunBackup();
    BitBtnRun->setEnabled(true);
    BitBtnClose->setEnabled(true);
    running_ = false;
    unsetCursor();
    accept();
    return stored;
}
