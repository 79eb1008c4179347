/*
 * Lists earlier backups in a grid and runs a new one on request. The first show loads the layout,
 * log, options and password; a run stores the password, passes the options and two callbacks to a
 * worker on the stack, then closes the window whether or not the backup was stored. Two flags
 * guard this: shown_ pairs the loading in showEvent with the saving in done, and running_ makes
 * done refuse to close while the worker pumps window messages.
 */
#include "uDQBackDisk.h"

#include "BackupSettings.h"

#include "DQBackDiskLogic.h"
#include "ListGrid.h"
#include "uDQBackDone.h"
#include "uProgress.h"
#include "xModule.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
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
    Grid->verticalHeader()->hide();
    layout->addWidget(Grid, 1);

    grid_ = new dq::ListGrid(Grid, DQBackDiskLogic::kKey, model_);
    grid_->addMenuItem(QStringLiteral("자료삭제 - 현재위치의 자료를 삭제합니다"), [this] { DeleteCurrentRow(); });
    PopupMenu = grid_->menu();

    CheckBoxSkip = new QCheckBox(QStringLiteral("마지막 저장위치에 백업을 합니다"), this);
    CheckBoxWeb = new QCheckBox(QStringLiteral("웹서버에 백업을 합니다"), this);
    layout->addWidget(CheckBoxSkip);
    layout->addWidget(CheckBoxWeb);
    auto *password = new QHBoxLayout;
    password->addWidget(new QLabel(QStringLiteral("백업파일 암호 ( 전체삭제 해제코드와 같습니다 )"), this));
    xEditPassword = new QLineEdit(this);
    xEditPassword->setObjectName(QStringLiteral("xEditPassword"));
    xEditPassword->setEchoMode(QLineEdit::Password);
    password->addWidget(xEditPassword);
    layout->addLayout(password);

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
    // QDialog presses an auto-default button on Enter, so without this Enter in the password field
    // could start a backup or close the window.
    BitBtnRun->setAutoDefault(false);
    BitBtnClose->setAutoDefault(false);
    buttons->addWidget(BitBtnRun);
    buttons->addWidget(BitBtnClose);
    layout->addLayout(buttons);
    grid_->setKeyButton(Qt::Key_F12, BitBtnRun);
    connect(BitBtnRun, &QPushButton::clicked, this, [this] { RunBackup(); });
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 420);
}

TFormDQBackDisk::~TFormDQBackDisk() = default;

void TFormDQBackDisk::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt also sends a show event when a minimised window is restored. Loading again then would
    // overwrite the ticks and password the user has changed but not yet stored.
    if (shown_)
        return;
    shown_ = true;
    xApplyFormColor(this);
    dataFolder_ = xDataFolder();
    grid_->loadLayout();
    xReadPosition(this, DQBackDiskLogic::kKey, 200, 200);
    log_ = openBackupLog(dataFolder_);
    reloadLog();
    const DQBackDiskLogic::Options o = DQBackDiskLogic::readOptions();
    CheckBoxSkip->setChecked(o.skipDialog);
    CheckBoxWeb->setChecked(o.web);
    shownPassword_ = BackupSettings::archivePassword();
    xEditPassword->setText(shownPassword_);
}

// Compares the trimmed field with shownPassword_, so an untouched password, or one with just
// blanks added around it, causes no write.
bool TFormDQBackDisk::savePassword()
{
    const QString typed = xEditPassword->text().trimmed();
    if (typed == shownPassword_)
        return true;
    if (!BackupSettings::writeArchivePassword(typed)) {
        xMessage(QStringLiteral("백업파일 암호를 저장할 수 없습니다."));
        return false;
    }
    // Read back instead of copied from the field, so the next comparison is against what the
    // settings return.
    shownPassword_ = BackupSettings::archivePassword();
    return true;
}

// Accept, reject and the title bar's close button all end up here, which makes it the one place to
// block closing and to save the window's state.
void TFormDQBackDisk::done(int result)
{
    if (running_)
        return;
    if (shown_) {
        // Releases the log on closing; with shown_ cleared below, the next show opens it afresh.
        if (log_) {
            grid_->saveLayout();
            log_.reset();
        }
        xWritePosition(this, DQBackDiskLogic::kKey, y(), x());
        DQBackDiskLogic::writeOptions({CheckBoxSkip->isChecked(), CheckBoxWeb->isChecked()});
        // A password typed without running a backup is stored here too. A failure shows its
        // message but does not hold the window open.
        savePassword();
        shown_ = false;
    }
    QDialog::done(result);
}

void TFormDQBackDisk::reloadLog()
{
    model_->load(log_ ? log_->rows() : QList<BackupLogRow>());
    // Selecting the first row gives the delete command a current row straight away; an empty or
    // unopened log leaves none.
    if (model_->rowCount() > 0)
        Grid->setCurrentIndex(model_->index(0, 0));
}

void TFormDQBackDisk::DeleteCurrentRow()
{
    // With no current row the logic gets -1 and the refusal check comes before the question.
    const int row = Grid->currentIndex().isValid() ? Grid->currentIndex().row() : -1;
    const QString refusal = DQBackDiskLogic::deleteRefusal(log_.get(), model_->rowCount(), row);
    if (!refusal.isEmpty()) {
        xMessage(refusal);
        return;
    }
    if (xMessageYN(DQBackDiskLogic::kDeleteQuestion) && DQBackDiskLogic::deleteRow(log_.get(), model_->rowCount(), row))
        reloadLog();
}

bool TFormDQBackDisk::RunBackup()
{
    // The archive is made with the password the window shows.
    if (!savePassword())
        return false;
    TFormDQBackDone worker;
    worker.SkipDialog = CheckBoxSkip->isChecked();
    worker.WebBackup = CheckBoxWeb->isChecked();
    worker.IncludeImages = true;
    worker.Progress = [this](const BackupProgress &p) {
        ProgressBar->setVisible(p.visible);
        ProgressBar->setFormat(QStringLiteral("%p% ") + p.caption);
        // A maximum of 0 would turn the bar into Qt's endless busy display, hence at least 1. The
        // position is held within the range: 120 of 100 shows as 100.
        ProgressBar->setMaximum(qMax(1, p.maximum));
        ProgressBar->setValue(qBound(0, p.position, qMax(1, p.maximum)));
        xPumpEvents();
    };
    worker.StatusLabel = [this](const QString &text) {
        LabelMessage->setVisible(!text.isEmpty());
        LabelMessage->setText(text);
        xPumpEvents();
    };
    // Runs after the options and callbacks are set, so the caller can replace any of them.
    if (PrepareWorker)
        PrepareWorker(worker);
    // Window messages run during the backup; the window must not close under it.
    setCursor(Qt::WaitCursor);
    running_ = true;
    BitBtnRun->setEnabled(false);
    BitBtnClose->setEnabled(false);
    const bool stored = worker.RunBackup();
    // Keeps an earlier success: a later failed run of the same window does not reset it.
    stored_ = stored_ || stored;
    BitBtnRun->setEnabled(true);
    BitBtnClose->setEnabled(true);
    // Must be cleared before accept(), because done() returns at once while it is set and the
    // window would stay open.
    running_ = false;
    unsetCursor();
    accept();
    return stored;
}
