/*
 * Restores the data folder from a chosen backup archive. Opening an archive stores its path in
 * archive_, lists its entries and enables the restore button for a supervisor; Restore then checks
 * for other open windows, asks for confirmation and hands the work to RestoreLogic. The outcome is
 * kept in result_ and decides whether the window closes or stays for another try. While running_
 * is set, done() refuses to close the window, since progress updates let window messages through.
 */
#include "uDQBackHard.h"

#include "BackupLogic.h"
#include "BackupSettings.h"
#include "WinPath.h"
#include "ZipWriter.h"
#include "uProgress.h"
#include "xModule.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

const QString kKey = QStringLiteral("uBackHard");

// Each string becomes one label, so a long note is split by hand over two entries, and the second
// carries no number.
const char *const kNotes[] = {
    "1. 고객자료와 관련된 데이타베이스를 백업파일로부터 복구합니다.",
    "2. 손실된 자료만 복구되는것이 아니라 백업된 자료전체가 복구되므로",
    "작업시 유의하셔야 합니다.",
    "3. 네트워크버전 사용자는 서버(Server)에서만 복구 작업이 가능합니다.",
    "4. 이 작업을 하려면 모든 창이 닫혀있어야만 하며 네트워크(LAN)상의 ",
    "다른 사용자가 있어서는 안됩니다.",
    "5. 복구작업이  정상적으로 완료되면 시스템점검을 반드시 실행하십시요.",
    "6. 보관작업시 여러장의 플로피 디스켓을 사용한 경우 마지막 번호의 ",
    "디스켓을 넣고 작업하셔야 합니다.",
};

} // namespace

TFormDQBackHard::TFormDQBackHard(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 자료복구"));
    // Held in a member so that a caller can replace the file dialog; an empty path means
    // cancelled.
    OpenDialog = [this](const QString &folder) {
        return QFileDialog::getOpenFileName(this, QString(), folder, QStringLiteral("백업화일 (*.ZIP *.zip)"));
    };
    auto *layout = new QVBoxLayout(this);

    auto *notes = new QGroupBox(QStringLiteral(" 주의사항 "), this);
    auto *notesLayout = new QVBoxLayout(notes);
    for (const char *line : kNotes)
        notesLayout->addWidget(new QLabel(QString::fromUtf8(line), notes));
    layout->addWidget(notes);

    // The list lines are laid out in bytes of code page 949, so a Korean character must be
    // exactly two columns wide: a Korean coding font where there is one.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontDatabase::hasFamily(QStringLiteral("NanumGothicCoding")))
        fixed.setFamily(QStringLiteral("NanumGothicCoding"));
    // The widths must match the columns of RestoreLogic::entryLine. They add up to 18 + 12 + 5 +
    // 11, plus 2 blanks, so the path starts after 48 columns.
    auto *heading = new QLabel(xPadRight(QStringLiteral("화일명"), 18) + xPadRight(QStringLiteral("작성일자"), 12)
                                   + xPadRight(QStringLiteral("시간"), 5) + xPadLeft(QStringLiteral("화일크기"), 11)
                                   + QStringLiteral("  ") + QStringLiteral("경로"),
                               this);
    heading->setFont(fixed);
    layout->addWidget(heading);
    ListFiles = new QListWidget(this);
    ListFiles->setFont(fixed);
    layout->addWidget(ListFiles, 1);

    LabelStatus = new QLabel(this);
    layout->addWidget(LabelStatus);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    layout->addWidget(ProgressBar);

    auto *buttons = new QHBoxLayout;
    BitBtnOpen = new QPushButton(QStringLiteral("백업파일 열기[F5]"), this);
    BitBtnRestore = new QPushButton(QStringLiteral("복구하기[F12]"), this);
    BitBtnClose = new QPushButton(QStringLiteral("작업완료[Esc]"), this);
    for (QPushButton *b : {BitBtnOpen, BitBtnRestore, BitBtnClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(BitBtnOpen, &QPushButton::clicked, this, &TFormDQBackHard::chooseArchive);
    connect(BitBtnRestore, &QPushButton::clicked, this, [this] { Restore(); });
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Nothing can be restored until an archive has been opened.
    BitBtnRestore->setEnabled(false);
    resize(620, 560);
}

void TFormDQBackHard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A repeated show event, such as after minimising, must not clear the list of an archive that
    // is already open.
    if (shown_)
        return;
    shown_ = true;
    xApplyFormColor(this);
    // Where the backups go (outside the data folder).
    folder_ = BackupSettings::proposedFolder(xDataFolder());
    ListFiles->clear();
    BitBtnRestore->setEnabled(false);
    LabelStatus->clear();
    xReadPosition(this, kKey, 200, 200);
}

// The title bar's close button and Esc come through here as well, so this check alone keeps the
// window open during a restore.
void TFormDQBackHard::done(int result)
{
    if (running_)
        return;
    if (shown_) {
        xWritePosition(this, kKey, y(), x());
        shown_ = false;
    }
    QDialog::done(result);
}

// Handles F5 and F12 without modifiers; other keys go to QDialog, which closes on Esc. click()
// does nothing on a disabled button, so F5 has no effect during a restore.
void TFormDQBackHard::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F5) {
        BitBtnOpen->click();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F12) {
        if (BitBtnRestore->isEnabled())
            BitBtnRestore->click();
        // F12 is consumed even when restoring is not possible, so it goes no further.
        return;
    }
    QDialog::keyPressEvent(event);
}

// Cancelling the dialog leaves the archive opened before, and its list, as they were.
void TFormDQBackHard::chooseArchive()
{
    const QString path = OpenDialog ? OpenDialog(folder_) : QString();
    if (!path.isEmpty())
        OpenArchive(path);
}

// Reads just the archive's directory to fill the list; no data is changed. The button is switched
// off first, so a file that fails to open cannot be restored, although archive_ already names it.
bool TFormDQBackHard::OpenArchive(const QString &path)
{
    archive_ = path;
    LabelStatus->setText(path);
    ListFiles->clear();
    BitBtnRestore->setEnabled(false);
    ZipReader reader(path);
    if (!reader.open()) {
        xMessage(QStringLiteral("백업파일을 열 수 없습니다.\r\r") + path + QStringLiteral("\r") + reader.error());
        return false;
    }
    for (const ZipEntry &e : reader.entries())
        ListFiles->addItem(RestoreLogic::entryLine(e));
    // Anyone may look at the contents, but restoring needs the supervisor right.
    BitBtnRestore->setEnabled(xRightSupervisor());
    return true;
}

// Returns the captions of visible top-level windows that could still be working with the data. An
// empty list lets the restore go on.
QStringList TFormDQBackHard::otherWindows() const
{
    QSet<const QWidget *> mine{this};
    // This window and the windows it was opened from are left out, or the restore could never
    // start while its own parent is showing.
    for (const QWidget *w = parentWidget(); w; w = w->parentWidget())
        mine.insert(w->window());
    QStringList captions;
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (mine.contains(w) || !w->isVisible() || type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
            continue;
        const QString caption = w->windowTitle().trimmed();
        // A window without a title is listed by its class name, so the user's list has no blank
        // line and the result is not mistaken for empty.
        captions << (caption.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : caption);
    }
    return captions;
}

// Every path sets result_ and returns it. The window closes by accept() after a success, by
// reject() when a client is refused, and stays open otherwise.
RestoreResult TFormDQBackHard::Restore()
{
    const QString data = xDataFolder();
    // A window still open would go on writing to the tables the restore replaces.
    if (!RestoreLogic::isClientFolder(data)) {
        const QStringList open = otherWindows();
        if (!open.isEmpty()) {
            // Starts from a fresh result, so no file count or detail of an earlier attempt is
            // carried over.
            result_ = RestoreResult();
            result_.outcome = RestoreOutcome::WindowsOpen;
            result_.detail = open.join(QLatin1Char('\r'));
            xMessage(RestoreLogic::message(result_, data, archive_));
            return result_;
        }
        if (!xMessageYN(RestoreLogic::question(archive_))) {
            result_ = RestoreResult();
            result_.outcome = RestoreOutcome::Cancelled;
            return result_;
        }
    }
    // Window messages run during the restore; the window must not close under it.
    running_ = true;
    // Progress updates pump messages, so a click could otherwise start a second restore inside the
    // first.
    for (QPushButton *b : {BitBtnOpen, BitBtnRestore, BitBtnClose})
        b->setEnabled(false);
    setCursor(Qt::WaitCursor);
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    const auto progress = [this](int percent) {
        ProgressBar->setValue(percent);
        xPumpEvents();
    };
    const QString password = BackupSettings::archivePassword();
    result_ = RestoreLogic::restore(data, archive_, zipPasswordBytes(password), progress);
    // An archive made before the password was changed opens with the default.
    if (result_.outcome == RestoreOutcome::WrongPassword && password != BackupSettings::kDefaultPassword)
        result_ = RestoreLogic::restore(data, archive_, zipPasswordBytes(BackupSettings::kDefaultPassword), progress);
    if (result_.ok())
        LabelStatus->setText(archive_ + QStringLiteral("  파일복구 갯수:  ") + QString::number(result_.fileCount)
                             + QStringLiteral("개"));
    unsetCursor();
    // Must be cleared before accept() or reject() below, because done() returns at once while it
    // is set.
    running_ = false;
    BitBtnOpen->setEnabled(true);
    BitBtnClose->setEnabled(true);
    // The right is asked for again instead of simply enabling the button.
    BitBtnRestore->setEnabled(xRightSupervisor());
    // Shown before the window closes; an outcome with an empty text is passed over silently.
    if (const QString text = RestoreLogic::message(result_, data, archive_); !text.isEmpty())
        xMessage(text);
    if (result_.ok()) {
        ListFiles->setFocus();
        accept();
    } else if (result_.outcome == RestoreOutcome::RefusedClient) {
        reject();
    } else {
        // After other failures the window stays open with the archive still chosen, and the bar
        // goes back to 0 for the next try.
        ProgressBar->setValue(0);
    }
    return result_;
}
