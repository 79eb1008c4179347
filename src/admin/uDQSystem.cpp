/*
 * Runs the two maintenance jobs, the general check and delete-all, through a DQSystemLogic built
 * for the run, and turns its start, step and finish callbacks into progress on the window's
 * controls. The jobs run in the window's own thread, so the step callbacks let timer and paint
 * events through while user input waits. setBusy marks the time of a run, and reject() reads that
 * mark to keep the window open. Errors are copied out of the logic object before it goes, then the
 * result is told and the window closes.
 */
#include "uDQSystem.h"

#include "DQSystemLogic.h"
#include "uDQBackDisk.h"
#include "uDQEvent.h"
#include "xModule.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Buttons in a dialog are auto-default unless told otherwise, so Enter typed in EditCode could
// press one of them. Switching that off means a click, or the focused button's own key, is needed.
QPushButton *systemPushButton(const char *name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Builds a page with one label per line and hands its layout back through the reference, so the
// caller can add controls below the text. The page has no parent until addTab takes it over.
QWidget *linesPage(const QStringList &lines, QVBoxLayout *&layout)
{
    auto *page = new QWidget;
    layout = new QVBoxLayout(page);
    for (const QString &line : lines)
        layout->addWidget(new QLabel(line));
    return page;
}

// Lets paint and timer events through during a long run. Clicks and keys stay queued instead of
// being lost, so no second action can start from inside a step.
void letMessagesRun() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// Restores the normal cursor however the run ends.
struct BusyCursor {
    // Qt keeps override cursors on a stack, so this push needs exactly one matching restore; the
    // destructor gives it on an early exit too.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TFormDQSystem::TFormDQSystem(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FormDQSystem");
    setWindowTitle(QStringLiteral(" 시스템점검"));

    auto *root = new QVBoxLayout(this);
    for (const QString &line :
         {QStringLiteral("작업 전에 다음사항을 확인하십시오."), QStringLiteral("1. 클라이언트에서 프로그램을 종료하십시오."),
          QStringLiteral("2. 시스템점검 창 이외에 모두 닫혀있어야 합니다."),
          QStringLiteral("3. 문제가 발생하여 이 작업을 하는 경우라면 프로그램을 "),
          QStringLiteral("   완전히 종료하고 다시 시작하신 후 이 작업을 하십시오.")})
        root->addWidget(new QLabel(line));

    PageControl = new QTabWidget;
    PageControl->setObjectName("PageControl");

    QVBoxLayout *l = nullptr;
    // One paragraph, wrapped between words at the page's width.
    QWidget *check = linesPage({QStringLiteral("정전 등으로 인하여 비정상적으로 프로그램을 종료한 경우에 일반검사를 하십시오. "
                                               "작업전 확인내용을 무시한 상태에서 일반검사를 하면 정상적으로 검사를 완료하지 "
                                               "못합니다. 정상적으로 검사를 완료하지 못한 상태에서 자료를 추가하거나 변경하여서는 "
                                               "안됩니다.")},
                               l);
    // The page holds a single label at this moment, so the search finds the paragraph. LabelTime
    // and LabelTable are added afterwards.
    if (auto *paragraph = check->findChild<QLabel *>())
        paragraph->setWordWrap(true);
    LabelTime = new QLabel;
    LabelTime->setObjectName("LabelTime");
    LabelTable = new QLabel;
    LabelTable->setObjectName("LabelTable");
    BitBtnCheck = systemPushButton("BitBtnCheck", QStringLiteral("일반검사진행"));
    ProgressBarCheck = new QProgressBar;
    ProgressBarCheck->setObjectName("ProgressBarCheck");
    ProgressBarCheck->setFormat(QStringLiteral("%p%"));
    l->addWidget(LabelTime);
    l->addWidget(LabelTable);
    l->addWidget(BitBtnCheck);
    l->addWidget(ProgressBarCheck);
    PageControl->addTab(check, QStringLiteral(" 일반검사     "));

    QWidget *history = linesPage({QStringLiteral("아래의 버튼을 클릭하면 신규입력, 자료변경, 자료삭제 이력이 보입니다."),
                                  QStringLiteral("삭제한 자료는 복구가 가능합니다."),
                                  QStringLiteral("고객번호 1004을 삭제하고 1004번으로 신규고객을 입력한 경우"),
                                  QStringLiteral("고객번호 중복으로 복구가 안되므로 고객관리대장에서 고객번호 1004를"),
                                  QStringLiteral("1005로 변경하고 나서 복구하면 됩니다.")},
                                 l);
    BitBtnHistory = systemPushButton("BitBtnHistory", QStringLiteral("작업이력 / 삭제자료복구"));
    l->addWidget(BitBtnHistory);
    PageControl->addTab(history, QStringLiteral(" 작업이력+삭제자료복구    "));

    QWidget *clear = linesPage({QStringLiteral("입력된 모든 자료를 삭제하여 초기상태로 만듭니다.")}, l);
    EditCode = new QLineEdit;
    EditCode->setObjectName("EditCode");
    BitBtnDelete = systemPushButton("BitBtnDelete", QStringLiteral("모든자료삭제"));
    // Stays off until the text typed in EditCode passes DQSystemLogic::unlocks.
    BitBtnDelete->setEnabled(false);
    ProgressBarDelete = new QProgressBar;
    ProgressBarDelete->setObjectName("ProgressBarDelete");
    ProgressBarDelete->setFormat(QStringLiteral("%p%"));
    l->addWidget(EditCode);
    l->addWidget(BitBtnDelete);
    l->addWidget(ProgressBarDelete);
    PageControl->addTab(clear, QStringLiteral(" 모든자료삭제  "));
    root->addWidget(PageControl);

    BitBtnClose = systemPushButton("BitBtnClose", QStringLiteral("닫기[Esc]"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnClose);
    root->addLayout(buttons);

    // Ticks once a second, but is started for the general check alone. Its timeouts are delivered
    // when a step calls letMessagesRun, so the shown time moves on as steps complete.
    TimerShow = new QTimer(this);
    TimerShow->setInterval(1000);

    connect(BitBtnCheck, &QPushButton::clicked, this, [this] {
        RunCheck();
    });
    connect(BitBtnHistory, &QPushButton::clicked, this, &TFormDQSystem::ShowHistory);
    connect(BitBtnDelete, &QPushButton::clicked, this, [this] { RunDeleteAll(); });
    connect(BitBtnClose, &QPushButton::clicked, this, &TFormDQSystem::reject);
    connect(TimerShow, &QTimer::timeout, this, &TFormDQSystem::showElapsed);
    // Once the code was typed the button stays enabled.
    connect(EditCode, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Text that arrives while a job is running is not tested as a code.
        if (!running_ && DQSystemLogic::unlocks(text))
            BitBtnDelete->setEnabled(true);
    });
}

TFormDQSystem::~TFormDQSystem() = default;

// The folder is read again at every showing, so a changed setting takes effect without a new
// window. The elapsed time, table name and check bar stay hidden until RunCheck shows them.
void TFormDQSystem::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    dataFolder_ = xDataFolder();
    LabelTime->hide();
    LabelTable->hide();
    ProgressBarCheck->hide();
    PageControl->setCurrentIndex(0);
    QDialog::showEvent(event);
}

// Esc, the close button and the title bar's close box all end up here, so ignoring the call during
// a run keeps the window and the callbacks' controls alive. The jobs themselves close through
// accept(), which this does not hold back.
void TFormDQSystem::reject()
{
    if (!running_)
        QDialog::reject();
}

// The creator's DataFolder wins, then the folder read at showing. Asking xDataFolder() directly
// covers a call on a window that was not shown yet.
QString TFormDQSystem::checkFolder() const
{
    if (!DataFolder.isEmpty())
        return DataFolder;
    return dataFolder_.isEmpty() ? xDataFolder() : dataFolder_;
}

void TFormDQSystem::showElapsed()
{
    const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    // Skips the first three characters of the difference and keeps five, which drops the hours:
    // 00:02:07 is shown as 02:07.
    LabelTime->setText(xTimeDiff(now, start_.time().toString(QStringLiteral("HH:mm:ss"))).mid(3, 5));
}

void TFormDQSystem::setBusy(bool busy)
{
    running_ = busy;
    BitBtnCheck->setEnabled(!busy);
    BitBtnHistory->setEnabled(!busy);
    BitBtnClose->setEnabled(!busy);
}

bool TFormDQSystem::DeleteIndexFiles() { return DQSystemLogic::deleteIndexFiles(xDataFolder()); }

bool TFormDQSystem::RunCheck()
{
    const QString folder = checkFolder();
    // Refused before any control is touched, so the window stays open as it was.
    if (DQSystemLogic::isNetworkPath(folder)) {
        xMessage(DQSystemLogic::checkServerOnlyText(folder));
        return false;
    }
    // This warning informs and does not stop the check.
    if (const QString warning = DQSystemLogic::shareLockWarningText(folder); !warning.isEmpty())
        xMessage(warning);
    bool ok = false;
    QStringList duplicates, renumberings;
    {
        // The inner block ends before the result messages, so they appear with the normal cursor
        // and the buttons enabled again.
        BusyCursor cursor;
        start_ = QDateTime::currentDateTime();
        setBusy(true);
        showElapsed();
        TimerShow->start();
        LabelTime->show();
        LabelTable->show();

        DQSystemLogic logic(folder);
        logic.OnStart = [this](int maximum, int position) {
            ProgressBarCheck->setRange(0, maximum);
            ProgressBarCheck->setValue(position);
            ProgressBarCheck->show();
        };
        logic.OnStep = [this](const QString &label) {
            // Holds the bar at its end when more steps come than OnStart announced: at 10 of 10,
            // another step leaves it at 10.
            ProgressBarCheck->setValue(qMin(ProgressBarCheck->value() + 1, ProgressBarCheck->maximum()));
            LabelTable->setText(label);
            letMessagesRun();
        };
        logic.OnFinish = [this] { ProgressBarCheck->hide(); };
        ok = logic.runCheck();
        // The results are copied here because logic is destroyed at the end of this block, while
        // the messages come after it.
        errors_ = logic.errors();
        duplicates = logic.duplicates();
        renumberings = logic.finishedRenumberings();

        TimerShow->stop();
        // A window minimized during the run is brought back, so the messages that follow are seen.
        if (window()->isMinimized())
            window()->showNormal();
        setBusy(false);
    }
    xMessage(ok ? DQSystemLogic::checkDoneText(folder) : DQSystemLogic::checkStoppedText(folder, errors_));
    if (!duplicates.isEmpty())
        xMessage(DQSystemLogic::duplicateNumbersText(duplicates));
    for (const QString &told : renumberings)
        xMessage(told);
    // Closes with Accepted even when problems were found; the return value and errors() carry the
    // outcome.
    accept();
    return ok;
}

// The viewer gets the creator's restore handler before it opens, and blocks here until it is
// closed.
void TFormDQSystem::ShowHistory()
{
    TFormDQEvent viewer(this);
    viewer.OnRestoreDeleted = OnRestoreDeleted;
    viewer.exec();
}

// Everything that can refuse comes first: the server test, the question, then the backup. Each of
// these returns with the window open and the tables untouched.
bool TFormDQSystem::RunDeleteAll()
{
    const QString folder = dataFolder_.isEmpty() ? xDataFolder() : dataFolder_;
    if (!DQSystemLogic::isServer()) {
        xMessage(DQSystemLogic::deleteAllServerOnlyText(folder));
        return false;
    }
    if (!xMessageYN(DQSystemLogic(folder).deleteAllQuestionText()))
        return false;
    // Answering no goes on to the deletion without a backup. Answering yes makes a stored backup a
    // condition for going on.
    if (xMessageYN(DQSystemLogic::deleteAllBackupText())) {
        const bool stored = RunBackup ? RunBackup(this) : [this] {
            TFormDQBackDisk backup(this);
            backup.exec();
            return backup.backupStored();
        }();
        if (!stored) {
            xMessage(DQSystemLogic::deleteAllNoBackupText());
            return false;
        }
    }
    bool ok = false;
    {
        BusyCursor cursor;
        setBusy(true);
        DQSystemLogic logic(folder);
        logic.OnStart = [this](int maximum, int position) {
            // A range of 0 to 0 would turn the bar into Qt's endless busy display, so an empty job
            // gets 0 to 1.
            ProgressBarDelete->setRange(0, qMax(maximum, 1));
            ProgressBarDelete->setValue(position);
            ProgressBarDelete->show();
        };
        logic.OnStep = [this](const QString &name) {
            ProgressBarDelete->setValue(qMin(ProgressBarDelete->value() + 1, ProgressBarDelete->maximum()));
            // EditCode doubles as the display of the current name. Without the blocker each name
            // would reach the textChanged handler as if it had been typed.
            const QSignalBlocker block(EditCode);
            EditCode->setText(name);
            letMessagesRun();
        };
        logic.OnFinish = [this] { ProgressBarDelete->hide(); };
        ok = logic.runDeleteAll();
        errors_ = logic.errors();
        setBusy(false);
    }
    xMessage(ok ? DQSystemLogic::deleteAllDoneText() : DQSystemLogic::deleteAllStoppedText(errors_));
    accept();
    return ok;
}
