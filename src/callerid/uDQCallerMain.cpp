/*
 * Takes incoming calls and text messages, has CallerCore log them, lists them in a grid and
 * announces them as the settings choose. Calls reach OnCallArrived from CallerPorts and
 * CallerTelephony, messages reach OnSmsArrived, and a timer runs PollSharedLog for rows that came
 * into the log by other ways. A new row then passes through addGridRow, showCall and followMemo,
 * which brings the memo editor to the selected customer unless typed text is waiting. busy_ holds
 * back the selection signals and the poll during such updates, and StartDevices(true) must run
 * once to open the log and fill the grid.
 */
#include "uDQCallerMain.h"

#include "CallerPopupRoute.h"
#include "CallerPopupWindows.h"
#include "ListGrid.h"
#include "WindowRule.h"
#include "foundation/RightCheck.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "CallerCustomers.h"
#include "CallerLogTools.h"
#include "CallerTelephony.h"
#include "CallerWindows.h"
#include "TFormDBF2Excel.h"
#include "WinPath.h"
#include "xModule.h"

#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QStackedWidget>

namespace {

// The window's place and its grid's layout.
const QString kCallerMainKey = QStringLiteral("DQCaller7");

// The grid carries the whole row, so that selectedRow can read a CallRow back from the cells. The
// order must agree with kHeaders, with the widths in the constructor and with the cells array in
// setGridRow. CRec holds the record number that ties a grid row to its record in the log.
enum Column { CNo, CDate, CTele, CLine, CName, CAddr, CCode, CSerial, CData, CKind, CBuff, CStat, CMemo, CRec, CCount };

const char *const kHeaders[CCount] = {"순번", "수신일시", "전화번호", "회선", "고객명", "고객주소", "고객번호",
                                      "cid일련번호", "수신번호", "C", "B", "S", "메모", "위치"};

// Counts a character below 0x80 as one byte and any other as two, and stops before the one that
// would pass the limit, so that no wide character is cut in half. With 5 bytes "신규고객" gives "신규":
// two characters take 4 bytes and a third would make 6.
QString cp949Left(const QString &text, int bytes)
{
    QString out;
    int used = 0;
    for (QChar c : text) {
        const int w = c.unicode() < 0x80 ? 1 : 2;
        if (used + w > bytes)
            break;
        used += w;
        out += c;
    }
    return out;
}

} // namespace

// Stops the timer for as long as the object lives. It is restarted only if it was running before,
// so with nested pauses the outermost one does it, and since the destructor does the work, an
// action may return early anywhere without leaving the poll off.
struct TFormDQCallerMain::PollPause {
    // The poll stays off while an action's windows are open, so that no poll runs inside them.
    explicit PollPause(QTimer *timer) : timer(timer), was(timer->isActive()) { timer->stop(); }
    ~PollPause()
    {
        if (was)
            timer->start();
    }
    QTimer *timer;
    bool was;
};

TFormDQCallerMain::TFormDQCallerMain(QString dataFolder, QString programFolder, QWidget *parent)
    : QWidget(parent, dq::stayOnTop(Qt::Tool)), dataFolder_(std::move(dataFolder)),
      programFolder_(std::move(programFolder))
{
    setObjectName(QStringLiteral("FormMainDQCallerEngine"));
    setWindowTitle(QStringLiteral(" CID 수신내역"));
    core_ = std::make_unique<CallerCore>(dataFolder_);
    // The telephony services (KT, LG U+) deliver their calls and messages like the devices.
    telephony_ = std::make_unique<CallerTelephony>(*core_, dataFolder_);
    telephony_->call = [this](int port, int line, const QString &lineName, const QString &dateTime,
                              const QString &phone, const QString &buffered, const QString &serial) {
        OnCallArrived(port, line, lineName, dateTime, phone, buffered, serial);
    };
    telephony_->sms = [this](const QString &lineName, const QString &dateTime, const QString &serial,
                             const QString &message, const QString &phone) {
        OnSmsArrived(lineName, dateTime, serial, message, phone);
    };
    telephony_->caption = [this](const QString &caption) { setWindowTitle(caption); };
    telephony_->paneLine = [this](const QString &line) { paneLines({line}); };
    telephony_->pumpEvents = [] { QCoreApplication::processEvents(); };
    ports_ = new CallerPorts(this);
    connect(ports_, &CallerPorts::paneLines, this, &TFormDQCallerMain::paneLines);
    // The devices give neither a line name nor a serial, so both go on empty; the telephony
    // services pass their own.
    connect(ports_, &CallerPorts::callParsed, this, [this](const ParsedCall &c) {
        OnCallArrived(c.port, c.line, {}, c.dateTime, c.number, c.buffered, {});
    });

    grid_ = new QTableWidget(0, CCount, this);
    QStringList headers;
    for (const char *h : kHeaders)
        headers << QString::fromUtf8(h);
    grid_->setHorizontalHeaderLabels(headers);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(19);
    grid_->setAlternatingRowColors(true);
    grid_->installEventFilter(this);
    list_ = new dq::ListGrid(grid_, kCallerMainKey, grid_->model());
    const int widths[CCount] = {40, 110, 105, 65, 120, 220, 70, 175, 100, 22, 22, 22, 120, 50};
    for (int c = 0; c < CCount; ++c)
        grid_->setColumnWidth(c, widths[c]);
    // The receive time is shown whole in the grid's font, whatever that font's width.
    const int dateWidth = grid_->fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00 00:00:00")) + 12;
    grid_->setColumnWidth(CDate, std::max(widths[CDate], dateWidth));
    // The signal also comes when only the column changes, which the comparison with the previous
    // row filters out. A negative row means that no cell is current, as when the grid is emptied,
    // and busy_ covers rows selected by the code itself.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (busy_ || row < 0 || row == previous)
            return;
        rowChanged();
    });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] {
        if (!busy_)
            openOrNew();
    });

    QFont paneFont(QStringLiteral("굴림체"));
    paneFont.setPixelSize(16);
    left_ = new QPlainTextEdit;
    right_ = new QPlainTextEdit;
    for (QPlainTextEdit *p : {left_, right_}) {
        p->setReadOnly(true);
        p->setLineWrapMode(QPlainTextEdit::NoWrap);
        p->setFont(paneFont);
        p->setStyleSheet(QStringLiteral("color: navy;"));
    }
    // The left side holds the pane or, with MEMON, the memo editor of the selected customer.
    auto *memoPage = new QWidget;
    auto *memoColumn = new QVBoxLayout(memoPage);
    memoColumn->setContentsMargins(0, 0, 0, 0);
    auto *memoHead = new QHBoxLayout;
    memoSave_ = new QPushButton(QStringLiteral("저장"));
    memoCancel_ = new QPushButton(QStringLiteral("취소"));
    memoName_ = new QLabel;
    memoName_->setObjectName(QStringLiteral("LabelMemoName"));
    memoHead->addWidget(memoSave_);
    memoHead->addWidget(memoCancel_);
    memoHead->addWidget(memoName_, 1);
    memo_ = new QPlainTextEdit;
    memo_->setObjectName(QStringLiteral("MemoCall"));
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setTabChangesFocus(false);
    memo_->setReadOnly(true);
    memo_->installEventFilter(this);
    // A change is what the user typed into the text; a key that only moves the caret, or a
    // memo loaded for a customer, leaves the editor free to follow the next row or call.
    connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
        if (!loadingMemo_)
            memoEdited();
    });
    memoColumn->addLayout(memoHead);
    memoColumn->addWidget(memo_, 1);
    connect(memoSave_, &QPushButton::clicked, this, [this] { saveMemo(); });
    connect(memoCancel_, &QPushButton::clicked, this, &TFormDQCallerMain::cancelMemo);
    leftPages_ = new QStackedWidget;
    leftPages_->addWidget(left_);
    leftPages_->addWidget(memoPage);

    panes_ = new QWidget;
    auto *paneRow = new QHBoxLayout(panes_);
    paneRow->setContentsMargins(0, 0, 0, 0);
    paneRow->addWidget(leftPages_);
    paneRow->addWidget(right_);

    bar_ = new QGridLayout;
    // The order in which the buttons are made is their index in buttons_. applyLayout places them
    // by it and handleKey presses buttons_[5], the message button, for F10, so a button added
    // before that one shifts the key to another command.
    auto button = [&](const QString &caption, const QString &hint, auto slot) {
        auto *b = new QPushButton(caption);
        b->setToolTip(hint);
        connect(b, &QPushButton::clicked, this, slot);
        buttons_ << b;
        return b;
    };
    newA_ = button(QStringLiteral(" 신규A[F2]"), QStringLiteral("신규고객(A)으로 새로 입력합니다."), [this] { newCustomer(false); });
    newB_ = button(QStringLiteral(" 신규B[F3]"), QStringLiteral("신규고객(B)으로 새로 입력합니다."), [this] { newCustomer(true); });
    consult_ = button(QStringLiteral(" 상담[F4]"), QStringLiteral("수신내역을 상담관리에 등록합니다"), [this] { consultSelected(); });
    info_ = button(QStringLiteral(" 정보[F5]"), QStringLiteral("발신자의 상세고객정보로 이동합니다"), [this] { openInfo(); });
    copy_ = button(QStringLiteral(" 복사[F6]"), QStringLiteral("현재 자료위치의 수신내역을 복사하여 고객정보로 이동합니다"),
                   [this] { copySelected(); });
    button(QStringLiteral(" 문자[F10]"), QStringLiteral("문자메시지(SMS)를 현재 위치의 한명에게만 전송합니다."), [this] {
        const CallRow r = selectedRow();
        if (r.recNo == 0)
            return;
        PollPause pause(poll_);
        TxSMS sms;
        sms.Mode = QStringLiteral("P");
        // Only the part before the first slash is used as the name: "A/B" gives "A", and a name
        // without a slash is taken whole.
        sms.Name = r.name.section(QLatin1Char('/'), 0, 0);
        QString rest;
        xPickMobile(r.shown, rest, sms.Phone);
        xSmsSend(sms);
    });
    settings_ = button(QStringLiteral(" 설정"), QStringLiteral("사용자 업무환경에 맞게끔 조정합니다."), [this] {
        if (!tools_.settings)
            return;
        PollPause pause(poll_);
        if (!tools_.settings(this))
            return;
        // The ports are stopped while the old settings are still in force, then the new ones are
        // loaded and the devices started from them. The false keeps the open log and the filled
        // grid as they are.
        ports_->stop();
        LoadSettings();
        StartDevices(false);
    });
    button(QStringLiteral(" 점검"), QStringLiteral("단말기가 정상적으로 동작하는지 테스트합니다."), [this] {
        if (memoChanged() && xMessageYN(QStringLiteral("편집중이던 메모창을 저장하겠습니까 ? ")))
            saveMemo();
        // Done after the save, because endMemoEdit may load the selected row's memo, and
        // followMemo then turns to the memo page. If the user declined to save, the typed text
        // stays in the hidden editor, still marked as changed.
        leftPages_->setCurrentIndex(0);
        const QString model = core_->settings().model;
        QStringList lines{QString()};
        if (model == QLatin1String("1"))
            lines << QStringLiteral(" 환경설정에서 단말기 종류를 설정하십시오") << QString()
                  << QStringLiteral(" 현재 지정된 단말기가 없습니다.");
        paneLines(lines);
        ports_->test();
    });
    button(QStringLiteral(" 닫기"), QString(), [this] { close(); });

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 5, 2, 2);
    v->addWidget(grid_, 1);
    v->addWidget(panes_);
    v->addLayout(bar_);

    poll_ = new QTimer(this);
    // The timer is only set up here and showEvent starts it, so a window that was never shown does
    // not poll.
    poll_->setInterval(3000);
    connect(poll_, &QTimer::timeout, this, &TFormDQCallerMain::PollSharedLog);

    // The order matters: LoadSettings ends in refreshActions, which reaches into menu_ by index
    // and so needs the finished menu. buildMenu in turn needs list_, and applyLayout needs the
    // buttons and panes made above.
    buildMenu();
    LoadSettings();
    xReadPosition(this, kCallerMainKey, 170, 130);
}

// Builds the list's menu from one table. An item's place in the table is its index in menu_, used
// by number in refreshActions, in handleKey for F7 and in the separator test below, so adding or
// moving an item means changing those numbers as well.
void TFormDQCallerMain::buildMenu()
{
    struct Item {
        const char *caption;
        QKeySequence key;
        std::function<void()> run;
    };
    const Item items[] = {
        {"&1. 전화걸기 - 현재위치의 고객에게 전화를 겁니다 ( LG U+ 고객만 )", QKeySequence(Qt::Key_F7),
         [this] {
             // The number as received is dialled; the shown one stands in only when the received
             // one is empty.
             const CallRow r = selectedRow();
             if (r.recNo != 0 && tools_.dial)
                 tools_.dial(r.received.isEmpty() ? r.shown : r.received);
         }},
        {"&2. 알림중지 - 부재 시 알림이 서비스가 작동 중입니다", {}, [this] { sendTestNotice(); }},
        {"&3. 전체보기 - 최근수신내역 이외에 전체수신내역을 확인합니다", {},
         [this] {
             PollPause pause(poll_);
             if (tools_.allCalls)
                 tools_.allCalls(this);
         }},
        {"&4. 고객정보 재확인 - 등록 안된 곳에서 걸려온 전화번호의 고객정보를 다시 한번 확인합니다", {},
         [this] { relookupFromCurrent(); }},
        {"&5. 통화량집계 - 년간 수신내역을 집계내어 보여줍니다.", {},
         [this] {
             PollPause pause(poll_);
             if (tools_.statistics)
                 tools_.statistics(this);
         }},
        {"&6. 자료삭제 - 현재 위치의 자료를 삭제합니다", QKeySequence(Qt::CTRL | Qt::Key_F4), [this] { deleteSelected(); }},
        {"&7. 일괄삭제 - 기간을 지정하여 일괄삭제합니다", {},
         [this] {
             if (!tools_.bulkDelete || dq::refusedAndTold(dq::DataRight::Delete))
                 return;
             PollPause pause(poll_);
             tools_.bulkDelete(this);
             loadGrid();
         }},
        {"&8. 크게보기 - 환경설정에서 최대한으로 크게보기를 테스트합니다", {},
         [this] {
             const CallRow r = selectedRow();
             if (r.recNo != 0 && tools_.bigPopup)
                 tools_.bigPopup(CallerCore::announcementOf(r));
         }},
        {"&9. 자동닫기 - 다른 작업 중에 전화가 걸려오면 작업 중이던 창을 강제로 닫기 테스트합니다", {},
         [this] {
             const CallRow r = selectedRow();
             if (r.recNo == 0 || !tools_.autoClose)
                 return;
             // The message only informs: the automatic closing runs next even when there is no
             // window to close. Its second argument is true for this test and false for a live
             // call in showCall.
             if (!CallerWindows::singleUseWindowOpen())
                 xMessage(QStringLiteral("작업중인 창이 없지만 테스트로 자동닫기가 실행됩니다"));
             tools_.autoClose(CallerCore::announcementOf(r), true);
         }},
        {"&a. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다", {}, [this] { exportExcel(); }},
        {"&b. 자료점검 - 구버전의 자료호환성문제를 점검합니다", {}, [this] { checkSerials(); }},
        {"&c. 부재중확인 - KT OPEN API의 부재중전화를 확인합니다 ", {},
         [this] {
             if (tools_.missedCalls && tools_.missedCalls())
                 loadGrid();
         }},
        {"&d. 도 움 말 - 사용법을 간단하게 안내합니다", QKeySequence(Qt::Key_F1), [this] { showHelp(); }},
    };
    int n = 0;
    for (const Item &item : items) {
        QAction *a = list_->addMenuItem(QString::fromUtf8(item.caption), item.run);
        // The keys are the window's own (handleKey); the menu only shows them.
        a->setShortcut(item.key);
        a->setShortcutContext(Qt::WidgetShortcut);
        menu_ << a;
        if (n == 0 || n == 1 || n == 4 || n == 6 || n == 8 || n == 11)
            list_->addMenuSeparator();
        ++n;
    }
    list_->setMenuKeys(QStringLiteral("e"), QStringLiteral("f"));
    connect(list_->menu(), &QMenu::aboutToShow, this, &TFormDQCallerMain::refreshActions);
}

// Runs when callbacks, tools or settings are set, when the window is shown and each time the menu
// opens, so that a changed right or setting shows in the menu. The numbers are the places in
// buildMenu's table, counted from 0.
void TFormDQCallerMain::refreshActions()
{
    // An item whose window this build does not have stays disabled, as do those the user
    // has no right to.
    const CallerSettings &s = core_->settings();
    menu_[0]->setEnabled(bool(tools_.dial));
    menu_[1]->setEnabled(s.awayNotice);
    menu_[1]->setText(s.awayNotice ? QStringLiteral("&2. 알림중지 - 부재시 알림이 서비스가 실행 상태입니다")
                                   : QStringLiteral("&2. 알림중지 - 부재시 알림이 서비스가 중지 상태입니다"));
    menu_[2]->setEnabled(bool(tools_.allCalls));
    menu_[4]->setEnabled(bool(tools_.statistics));
    menu_[5]->setEnabled(xRightDelete());
    menu_[6]->setEnabled(bool(tools_.bulkDelete) && xRightDelete());
    menu_[7]->setEnabled(bool(tools_.bigPopup));
    menu_[8]->setEnabled(bool(tools_.autoClose));
    menu_[9]->setEnabled(xRightPrint());
    menu_[11]->setEnabled(bool(tools_.missedCalls));
    newB_->setEnabled(bool(callbacks_.newCompany));
    consult_->setEnabled(bool(callbacks_.newConsult));
    copy_->setEnabled(bool(callbacks_.customerExists) && bool(callbacks_.openCustomer));
    settings_->setEnabled(bool(tools_.settings));
}

TFormDQCallerMain::~TFormDQCallerMain() = default;

void TFormDQCallerMain::setCallbacks(CallerCallbacks callbacks)
{
    callbacks_ = std::move(callbacks);
    refreshActions();
}

void TFormDQCallerMain::setTools(CallerEngineTools tools)
{
    // The tools given are taken over first and the gaps filled afterwards, so that a given tool
    // wins over the default. By the time refreshActions runs, dial and missedCalls are both set
    // and their menu items come out enabled.
    tools_ = std::move(tools);
    // Dialling and the missed-call check go to the telephony services unless given.
    if (!tools_.dial)
        tools_.dial = [this](const QString &number) {
            if (const QString why = telephony_->dial(number); !why.isEmpty())
                xMessage(why);
        };
    if (!tools_.missedCalls)
        tools_.missedCalls = [this] { return telephony_->checkMissed() > 0; };
    refreshActions();
}

void TFormDQCallerMain::setPollInterval(int ms) { poll_->setInterval(ms); }

// The call text stands in the left pane in the narrow layout and in the right one otherwise.
// showCall makes the same choice, and the two must stay in step.
QString TFormDQCallerMain::callPaneText() const
{
    return (core_->settings().narrow() ? left_ : right_)->toPlainText();
}

void TFormDQCallerMain::LoadSettings()
{
    // The settings are kept in core_, so the window and the core work from the same copy.
    core_->settings() = CallerSettings::load(programFolder_);
    applyLayout();
    refreshActions();
}

void TFormDQCallerMain::applyLayout()
{
    const CallerSettings &s = core_->settings();
    newA_->setText(s.relabelA ? QStringLiteral(" ") + cp949Left(s.labelA, 5) + QStringLiteral("[F2]")
                              : QStringLiteral(" 신규A[F2]"));
    newB_->setText(s.relabelB ? QStringLiteral(" ") + cp949Left(s.labelB, 5) + QStringLiteral("[F3]")
                              : QStringLiteral(" 신규B[F3]"));
    leftPages_->setCurrentIndex(s.memoPane ? 1 : 0);
    memoSave_->setEnabled(false);
    memoCancel_->setEnabled(false);
    // The narrow layout puts the buttons on two rows.
    for (int i = 0; i < buttons_.size(); ++i) {
        // A button is taken out of the layout before it is put back, since its place may differ
        // from the last one. The narrow layout puts five on a row: index 4 goes to row 0, column
        // 4, and index 5 to row 1, column 0.
        bar_->removeWidget(buttons_[i]);
        if (s.narrow())
            bar_->addWidget(buttons_[i], i / 5, i % 5);
        else
            bar_->addWidget(buttons_[i], 0, i);
    }
    // Hidden panes keep a height of one pixel and stay in place, so text can still be written to
    // them.
    panes_->setFixedHeight(s.hidePanes ? 1 : 225);
    int width = 922, height = s.hidePanes ? 295 : 520;
    if (s.narrow()) {
        width = 477;
        height = s.hidePanes ? 325 : 550;
    }
    // The 76 pixels are four rows of the 19 set in the constructor, and the same as the difference
    // between the two minimum grid heights, 232 and 156. A narrow window with hidden panes and
    // rows "06" thus becomes 477 wide and 325 - 76 = 249 high.
    if (s.rows == QLatin1String("06"))
        height -= 76;
    grid_->setMinimumHeight(s.rows == QLatin1String("11") ? 232 : 156);
    resize(width, height);
}

// Starts the ports and the telephony from the current settings. With startUp it also opens the
// log, fills the grid and shows the selected call; the restart after a change of settings passes
// false and leaves those alone.
void TFormDQCallerMain::StartDevices(bool startUp)
{
    QCoreApplication::processEvents();
    left_->clear();
    // Given to the parsers before the ports start, so that the first call is already read by the
    // chosen clock setting.
    ports_->parsers().pcClock = core_->settings().pcClock;
    ports_->start(core_->settings().model, core_->settings().ports, programFolder_);
    telephony_->start();
    if (!startUp)
        return;
    // The devices are running by now, so a log that cannot be opened does not stop the calls: the
    // error goes to the pane and OnCallArrived tries to open the log again.
    if (!core_->log().isOpen() && !core_->open()) {
        paneLines({QString(), core_->errorText()});
        return;
    }
    loadGrid();
    if (grid_->rowCount() > 0)
        rowChanged();
}

void TFormDQCallerMain::loadGrid()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Emptying the grid and selecting the last row would otherwise run rowChanged and replace the
    // text in the pane. StartDevices calls rowChanged itself where that is wanted. The flag is
    // cleared outright at the end, not restored, so loadGrid should not be called from code that
    // has set busy_ for its own work.
    busy_ = true;
    grid_->setRowCount(0);
    const QList<CallRow> rows = core_->loadRows(9000);
    grid_->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        setGridRow(i, rows[i]);
    list_->layAtFirstFill(!rows.isEmpty()); // a reload (after a delete or a check) keeps the list's widths
    if (!rows.isEmpty())
        grid_->selectRow(int(rows.size()) - 1);
    busy_ = false;
    QApplication::restoreOverrideCursor();
}

void TFormDQCallerMain::setGridRow(int r, const CallRow &row)
{
    // The running number is padded to four places, so the first row shows three blanks and a 1. It
    // is the place in the grid and changes with a reload, unlike the record number in the last
    // column.
    const QString cells[CCount] = {QStringLiteral("%1").arg(r + 1, 4), row.dateTime, row.shown, row.line, row.name,
                                   row.address, row.code, row.serial, row.received, row.kind, row.buffered, row.status,
                                   row.info, QString::number(row.recNo)};
    for (int c = 0; c < CCount; ++c) {
        auto *item = new QTableWidgetItem(cells[c]);
        if (c == CNo)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid_->setItem(r, c, item);
    }
    // Setting new items drops the old ones with their colours, so the marks come after the loop:
    // yellow on the time for "B", green on the line for "S".
    if (row.buffered == QLatin1String("B"))
        grid_->item(r, CDate)->setBackground(Qt::yellow);
    if (row.status == QLatin1String("S"))
        grid_->item(r, CLine)->setBackground(QColor(0, 255, 0));
}

void TFormDQCallerMain::addGridRow(const CallRow &row)
{
    // The earlier value is put back because OnCallArrived, OnSmsArrived and PollSharedLog call
    // this while busy themselves. Clearing the flag here would let selection signals and polls in
    // before they are done.
    const bool was = busy_;
    busy_ = true;
    const int r = grid_->rowCount();
    grid_->insertRow(r);
    setGridRow(r, row);
    grid_->selectRow(r);
    busy_ = was;
}

// Reads the current grid row back into a CallRow. Without a current row recNo stays 0, which the
// actions test before they do anything. The values are those of the cells, not a fresh read of the
// log, so they are as recent as the last load, poll or recheck.
CallRow TFormDQCallerMain::selectedRow() const
{
    CallRow r;
    const int g = grid_->currentRow();
    if (g < 0 || !grid_->item(g, CRec))
        return r;
    auto cell = [&](int c) { return grid_->item(g, c) ? grid_->item(g, c)->text() : QString(); };
    r.recNo = cell(CRec).toUInt();
    r.dateTime = cell(CDate);
    r.shown = cell(CTele);
    r.line = cell(CLine);
    r.name = cell(CName);
    r.address = cell(CAddr);
    r.code = cell(CCode);
    r.serial = cell(CSerial);
    r.received = cell(CData);
    r.kind = cell(CKind);
    r.buffered = cell(CBuff);
    r.status = cell(CStat);
    r.info = cell(CMemo);
    return r;
}

// Passes the call to the core and acts on its outcome. A logged call gets a grid row, an
// announcement and its customer's memo, a repeated one only has the mark in its existing row
// renewed, and a failed one puts the core's error in the pane.
void TFormDQCallerMain::OnCallArrived(int port, int line, const QString &lineName, const QString &dateTime,
                                      const QString &phone, const QString &buffered, const QString &serial)
{
    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!core_->log().isOpen())
        core_->open();
    const CallerCore::Arrival a = core_->callArrived(port, line, lineName, dateTime, phone, buffered, serial);
    if (a.outcome == CallerCore::Outcome::Logged) {
        addGridRow(a.row);
        showCall(QStringLiteral("C"), a.announce);
        // The call's row is selected: the memo editor follows it as for a row change, the
        // keyboard staying where it is.
        followMemo(a.row, false);
    } else if (a.outcome == CallerCore::Outcome::Repeated) {
        const QString rec = QString::number(a.row.recNo);
        // The repeated call is looked for from the bottom up and only in the last 100 rows: with
        // 9000 rows these are the indexes 8999 down to 8900. If its record is not among them, the
        // grid stays as it is.
        for (int r = grid_->rowCount() - 1, n = 0; r >= 0 && n < 100; --r, ++n) {
            if (grid_->item(r, CRec) && grid_->item(r, CRec)->text() == rec) {
                grid_->item(r, CBuff)->setText(buffered);
                if (buffered == QLatin1String("B"))
                    grid_->item(r, CDate)->setBackground(Qt::yellow);
                break;
            }
        }
    } else if (a.outcome == CallerCore::Outcome::Failed) {
        paneLines({QString(), core_->errorText()});
    }
    QApplication::restoreOverrideCursor();
    busy_ = false;
}

// A message takes the same way as a logged call and is announced in the same mode "C", so what
// showCall does for a live call can happen for it too. Other outcomes change nothing on the
// screen.
void TFormDQCallerMain::OnSmsArrived(const QString &lineName, const QString &dateTime, const QString &serial,
                                     const QString &message, const QString &phone)
{
    busy_ = true;
    const CallerCore::Arrival a = core_->smsArrived(lineName, dateTime, serial, message, phone);
    if (a.outcome == CallerCore::Outcome::Logged) {
        addGridRow(a.row);
        showCall(QStringLiteral("C"), a.announce);
        followMemo(a.row, false);
    }
    busy_ = false;
}

// Puts the call's text in the pane and, for an arriving call, alerts the user. Mode "C" stands for
// an arrival and rowChanged passes "D" for a row that was merely selected. What follows the early
// return below, from raising the window to the popups, needs both mode "C" and a live call.
void TFormDQCallerMain::showCall(const QString &mode, const CallAnnouncement &call)
{
    const CallerSettings &s = core_->settings();
    // This comes before the test of the mode, so selecting a row replaces the clipboard's text as
    // well.
    if (s.numberToClipboard)
        QApplication::clipboard()->setText(call.received);
    QPlainTextEdit *pane = s.narrow() ? left_ : right_;
    QPlainTextEdit *other = s.narrow() ? right_ : left_;
    // An arrival moves the previous call's text to the other pane, so the last two stay in view. A
    // selected row only replaces the text, in black, which also ends the red or blue of the last
    // live call.
    if (mode == QLatin1String("C"))
        other->setPlainText(pane->toPlainText());
    else
        pane->setStyleSheet(QStringLiteral("color: black;"));
    pane->setPlainText(QString(call.paneText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    if (mode != QLatin1String("C") || !call.live())
        return;
    // Up for the call, but the keyboard stays where the user types, and that window stays seen.
    if (s.restoreOnCall)
        dq::showWithoutKeyboard(this);
    // The colour changes with each live call, so that a second call with the same text as the
    // first can still be seen to be new.
    if (s.alternateColour) {
        red_ = !red_;
        pane->setStyleSheet(red_ ? QStringLiteral("color: red;") : QStringLiteral("color: blue;"));
    }
    // A registered caller while a window for one use is open: offer to close it. With the
    // program's popups attached, they take the live call (below) and these hooks serve the
    // menu's tests only.
    if (!popups_ && s.autoClose && !call.info.isEmpty() && tools_.autoClose && CallerWindows::singleUseWindowOpen())
        tools_.autoClose(call, false);
    if (!popups_ && s.bigPopup && tools_.bigPopup)
        tools_.bigPopup(call);
    if (s.awayNotice) {
        // A sendSms callback takes the message if one is set; otherwise it goes out through
        // xSmsSend.
        TxSMS sms = CallerCore::awayNotice(call, s);
        if (callbacks_.sendSms)
            callbacks_.sendSms(sms);
        else
            xSmsSend(sms);
    }
    if (s.lastCallOnBar && callbacks_.lastCall)
        callbacks_.lastCall(call);
    if (popups_)
        CallerPopupRoute::route(*popups_, call, s, CallerPopupWindows::workWindowOpen());
}

void TFormDQCallerMain::PollSharedLog()
{
    // A tick that falls into the handling of a call is dropped, and the timer simply comes round
    // again. Without this the poll could add rows in the middle of another update.
    if (!core_->log().isOpen() || busy_)
        return;
    busy_ = true;
    const CallRow selected = selectedRow();
    // The selected record's number goes along so that the core can return its present state in
    // p.current. In this way a customer entered for the call elsewhere shows up in the selected
    // row without a reload.
    const CallerCore::PollResult p = core_->poll(selected.recNo);
    const int g = grid_->currentRow();
    if (p.currentFound && g >= 0) {
        grid_->item(g, CName)->setText(p.current.name);
        grid_->item(g, CAddr)->setText(p.current.address);
        grid_->item(g, CCode)->setText(p.current.code);
        grid_->item(g, CKind)->setText(p.current.kind);
        grid_->item(g, CMemo)->setText(p.current.info);
        if (p.current.buffered == QLatin1String("B"))
            grid_->item(g, CDate)->setBackground(Qt::yellow);
    }
    // Rows new in the log are always added to the grid, but announced only if announceShared is
    // set. Each one is selected as it is added, so the last of them is the current row afterwards.
    for (const CallRow &row : p.added) {
        if (core_->settings().announceShared)
            showCall(QStringLiteral("C"), CallerCore::announcementOf(row));
        addGridRow(row);
    }
    // Another PC's call is selected as well: the memo editor follows it.
    if (!p.added.isEmpty())
        followMemo(selectedRow(), false);
    busy_ = false;
}

void TFormDQCallerMain::newCustomer(bool company)
{
    const CallRow r = selectedRow();
    if (r.recNo == 0)
        return;
    auto &target = company ? callbacks_.newCompany : callbacks_.newPerson;
    if (!target)
        return;
    PollPause pause(poll_);
    // A row with a customer starts a blank record; one without starts from the call.
    if (!r.code.isEmpty())
        target(QString(), QString());
    else
        target(r.received, r.serial);
}

void TFormDQCallerMain::openInfo()
{
    const CallRow r = selectedRow();
    if (r.recNo == 0 || r.code.isEmpty() || !callbacks_.openCustomer)
        return;
    PollPause pause(poll_);
    // The customer code is passed ten characters wide, filled with blanks on the left: "123"
    // becomes seven blanks and "123". A longer code is not cut.
    callbacks_.openCustomer(r.code.rightJustified(10, QLatin1Char(' ')), r.kind, r.shown, r.serial);
}

// Serves both the double click and Enter. A row with a customer opens that customer, and one
// without starts a new record, as a company only if the setting says so and a callback for it
// exists, otherwise as a person.
void TFormDQCallerMain::openOrNew()
{
    const CallRow r = selectedRow();
    if (r.recNo == 0)
        return;
    if (!r.code.isEmpty())
        openInfo();
    else
        newCustomer(core_->settings().newIsCompany && bool(callbacks_.newCompany));
}

void TFormDQCallerMain::consultSelected()
{
    const CallRow r = selectedRow();
    if (r.recNo == 0 || !callbacks_.newConsult)
        return;
    PollPause pause(poll_);
    // A row without a customer can be registered too; its code then goes on as ten blanks.
    callbacks_.newConsult(r.code.trimmed().rightJustified(10, QLatin1Char(' ')), r.name, r.shown);
}

void TFormDQCallerMain::copySelected()
{
    const CallRow r = selectedRow();
    const QString code = r.code.trimmed().rightJustified(10, QLatin1Char(' '));
    // The padded code is never empty, since a blank one has become ten blanks, so it is trimmed
    // again for this test.
    if (r.recNo == 0 || code.trimmed().isEmpty() || !callbacks_.customerExists || !callbacks_.openCustomer)
        return;
    PollPause pause(poll_);
    // The grid may still show a customer who is gone by now, so this is asked before anything is
    // written to the log.
    if (!callbacks_.customerExists(code, r.kind)) {
        xMessage(QStringLiteral("고객번호( ") + code.trimmed() + QStringLiteral(" )가 존재하지 않아 복사가 안됩니다"));
        return;
    }
    // The copy gets a serial of its own, and openCustomer below receives this one, not the serial
    // of the row it was copied from.
    const QString serial = newCallSerial(core_->clock(), core_->random());
    const QString when = core_->settings().copyWithNow
        ? core_->clock().toString(QStringLiteral("yyyy.MM.dd HH:mm"))
        : QString();
    QString error;
    if (dq::refusedAndTold(dq::DataRight::Add))
        return;
    const uint32_t rec = CallerLogTools::copyRow(core_->log(), r, serial, when, &error);
    if (rec == 0) {
        xMessage(error);
        return;
    }
    // The reload selects the last row, so the copy is then looked up by its record number to make
    // sure that it is the current row when the customer opens.
    loadGrid();
    selectRecord(rec);
    callbacks_.openCustomer(code, r.kind, r.shown, serial);
}

// Searches from the bottom up and selects the first row with this record number. If none has it,
// the selection stays as it was.
void TFormDQCallerMain::selectRecord(uint32_t recNo)
{
    const QString rec = QString::number(recNo);
    for (int g = grid_->rowCount() - 1; g >= 0; --g) {
        if (grid_->item(g, CRec) && grid_->item(g, CRec)->text() == rec) {
            grid_->selectRow(g);
            return;
        }
    }
}

void TFormDQCallerMain::exportExcel()
{
    if (!xRightPrint())
        return;
    dq::ensureFolder(programFolder_, QStringLiteral("DOC"));
    TFormDBF2Excel window(this);
    window.Source = QStringLiteral("ADV");
    window.Name = QStringLiteral("DQCID");
    window.Grid = grid_->model();
    // The name holds the day but no time, so a second export on the same day aims at the same
    // file.
    window.TargetFile = dq::winJoin(programFolder_, QStringLiteral("DOC/ZORVIN-발신자")
                                                        + QDate::currentDate().toString(QStringLiteral("-yy-MM-dd"))
                                                        + QStringLiteral(".xlsx"));
    window.exec();
}

void TFormDQCallerMain::checkSerials()
{
    if (dq::refusedAndTold(dq::DataRight::Edit))
        return;
    if (!core_->log().isOpen()
        || !xMessageYN(QStringLiteral("업그레이드 작업후에 CID일련번호가 중복된 경우 이 작업을 하시면 해결됩니다\r\r"
                                      "확실히 진행하시겠습니까 ? ")))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const int changed = CallerLogTools::renumberRepeatedSerials(core_->log(), &error);
    // Reloaded even after an error, so that the grid shows the serials as they now stand in the
    // log.
    loadGrid();
    QApplication::restoreOverrideCursor();
    if (!error.isEmpty())
        xMessage(error);
    xMessage(QStringLiteral("작업을 완료하였습니다 ") + QString::number(changed));
}

void TFormDQCallerMain::showHelp() { xHelpPage(QStringLiteral("u_cow108"), QStringLiteral("u")); }

// Sends a fixed text to awayNumber by the same choice of callback or xSmsSend as the notice in
// showCall, so the test takes the way a real notice would. It does nothing while the away notice
// is switched off.
void TFormDQCallerMain::sendTestNotice()
{
    const CallerSettings &s = core_->settings();
    if (!s.awayNotice)
        return;
    TxSMS sms;
    sms.Mode = QStringLiteral("P");
    sms.Name = QStringLiteral("외출중");
    sms.Phone = s.awayNumber;
    sms.Message = QStringLiteral("알림이 테스트입니다");
    sms.SenderNo.clear(); // this PC's configured sender number, as for the notice itself
    sms.AutoSend = true;
    if (callbacks_.sendSms)
        callbacks_.sendSms(sms);
    else
        xSmsSend(sms);
}

// The lines are added below what the left pane holds. They last until the next announced arrival,
// when showCall writes either the new call or the previous one over them, depending on the layout.
void TFormDQCallerMain::paneLines(const QStringList &lines)
{
    for (const QString &l : lines)
        left_->appendPlainText(l);
}

void TFormDQCallerMain::deleteSelected()
{
    const CallRow r = selectedRow();
    if (r.recNo == 0 || dq::refusedAndTold(dq::DataRight::Delete))
        return;
    PollPause pause(poll_);
    // The question and the deletion both go by the record number, not by the place in the grid.
    // The error appears only if the user agreed and the deletion then failed; after a no the
    // second half is not evaluated.
    if (xMessageYN(core_->deleteQuestion(r.recNo)) && !core_->deleteRow(r.recNo))
        xMessage(core_->errorText());
    loadGrid();
}

// Looks up the customer again for the rows from the current one down to the last, and writes the
// results into the cells without reloading, so that the selection and the place in the list are
// kept.
void TFormDQCallerMain::relookupFromCurrent()
{
    const int from = grid_->currentRow();
    if (from < 0 || dq::refusedAndTold(dq::DataRight::Edit))
        return;
    if (!xMessageYN(QStringLiteral("고객정보 재확인\r\n\r\n등록 안된 곳에서 걸려온 전화번호의 고객정보를 다시 한번 "
                                   "확인합니다\r\n처음부터가 아닌 현재위치부터 마지막위치까지 처리됩니다\r\n확실히 "
                                   "진행하겠습니까 ?\r\n\r\n")))
        return;
    PollPause pause(poll_);
    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int count = 0;
    for (int g = from; g < grid_->rowCount(); ++g) {
        CallRow row;
        // A row for which relookup returns false is neither changed nor counted. With five rows
        // handled and two found, the closing message says 2.
        if (!grid_->item(g, CRec) || !core_->relookup(grid_->item(g, CRec)->text().toUInt(), &row))
            continue;
        grid_->item(g, CName)->setText(row.name);
        grid_->item(g, CAddr)->setText(row.address);
        grid_->item(g, CCode)->setText(row.code);
        grid_->item(g, CKind)->setText(row.kind);
        grid_->item(g, CMemo)->setText(row.info);
        ++count;
    }
    QApplication::restoreOverrideCursor();
    busy_ = false;
    xMessage(QString::number(count) + QStringLiteral("건의 자료가 갱신되었습니다."));
}

// Shows the selected row in mode "D", which neither moves the panes' texts nor raises any alert.
// The memo editor follows with the keyboard, whereas arriving calls pass false and leave the focus
// alone.
void TFormDQCallerMain::rowChanged()
{
    const CallRow r = selectedRow();
    if (r.recNo == 0)
        return;
    CallAnnouncement call = CallerCore::announcementOf(r);
    call.buffered.clear();
    showCall(QStringLiteral("D"), call);
    followMemo(r, true);
}

// Brings the memo editor to the customer of row r, as CallerCustomers::followRow decides from the
// memo's owner, whether it was changed, and the row. Keep leaves text and owner alone and renews
// only the label, Empty switches the editor off, and otherwise the row's memo is loaded and its
// customer becomes the owner.
void TFormDQCallerMain::followMemo(const CallRow &r, bool focus)
{
    if (!core_->settings().memoPane)
        return;
    const CallerCustomers::MemoOwner editing{memoCode_, memoKind_, memoOwnerName_}, row{r.code, r.kind, r.name};
    const CallerCustomers::MemoFollow follow = CallerCustomers::followRow(editing, memoChanged(), row);
    if (follow.step == CallerCustomers::MemoStep::Keep) {
        memoName_->setText(follow.label);
        return;
    }
    // A row without a customer (or whose code names no memo file) leaves the editor off.
    const QString code = r.code.trimmed().rightJustified(10, QLatin1Char(' '));
    // Loading and clearing both raise textChanged, which would switch on the save button for text
    // that nobody typed. The guard takes the flag back on both ways out below.
    loadingMemo_ = true;
    const auto loaded = qScopeGuard([this] { loadingMemo_ = false; });
    if (follow.step == CallerCustomers::MemoStep::Empty || !callbacks_.loadMemo
        || !callbacks_.loadMemo(memo_, code, r.kind)) {
        // An empty memoCode_ is the sign that the editor belongs to nobody: memoEdited and
        // saveMemo do nothing then. A missing loadMemo callback or one that returns false ends
        // here as well.
        memoCode_.clear();
        memoKind_.clear();
        memoOwnerName_.clear();
        memoName_->clear();
        memo_->clear();
        memo_->setReadOnly(true);
        return;
    }
    memoCode_ = code;
    memoKind_ = r.kind;
    memoOwnerName_ = r.name;
    memoName_->setText(follow.label);
    leftPages_->setCurrentIndex(1);
    int caret = 0;
    // startEditing returns the text to begin with and the caret's place in it. As loadingMemo_ is
    // still set, a difference from the stored memo does not count as an edit, and the editor stays
    // free to follow the next row.
    memo_->setPlainText(CallerCustomers::startEditing(memo_->toPlainText(), core_->settings().memoFirstLine, &caret));
    QTextCursor cursor = memo_->textCursor();
    cursor.setPosition(caret);
    memo_->setTextCursor(cursor);
    // Without the right to change customers the memo is shown, not edited.
    memo_->setReadOnly(!xRightEdit());
    // The keyboard is taken only when the caller asked for it and the window is on screen.
    if (focus && isVisible())
        memo_->setFocus();
}

// The save button's state is the only record of unsaved text. Switching that button on or off
// anywhere therefore also decides whether followMemo may replace the text and whether closing asks
// about it.
bool TFormDQCallerMain::memoChanged() const { return memoSave_->isEnabled(); }

// Only the first change has an effect; after it the save button is on and later ones return at
// once. Text without an owner is not marked, since there is no customer to save it for.
void TFormDQCallerMain::memoEdited()
{
    if (memoChanged() || memoCode_.isEmpty())
        return;
    memo_->setStyleSheet(QStringLiteral("background: white;"));
    memoSave_->setEnabled(true);
    memoCancel_->setEnabled(true);
}

// Saves to the customer the memo was loaded for, which need not be the selected row's. False means
// that there was nothing to save or that the callback refused; in both cases the editor keeps its
// text, owner and state.
bool TFormDQCallerMain::saveMemo()
{
    if (!memoChanged() || memoCode_.isEmpty() || !callbacks_.saveMemo)
        return false;
    if (!callbacks_.saveMemo(memo_, memoCode_, memoKind_))
        return false;
    endMemoEdit();
    return true;
}

void TFormDQCallerMain::cancelMemo()
{
    // The owner is copied first, because endMemoEdit may load the selected row's memo and
    // overwrite these fields. If the owner is still the same afterwards, the stored memo is loaded
    // again; if not, the typed text has already given way to another memo.
    CallRow owner;
    owner.code = memoCode_;
    owner.kind = memoKind_;
    owner.name = memoOwnerName_;
    endMemoEdit();
    // What was typed is given up: the editor shows the customer's memo as stored again, so
    // that the next change and save do not carry the cancelled text with them.
    if (!owner.code.isEmpty() && CallerCustomers::sameCustomer({memoCode_, memoKind_, memoOwnerName_},
                                                               {owner.code, owner.kind, owner.name}))
        followMemo(owner, false);
}

void TFormDQCallerMain::endMemoEdit()
{
    memo_->setStyleSheet(QString());
    // Switched off before followMemo is called below, since memoChanged reads this button. With it
    // still on, the finished edit would be reported to followRow as unsaved text.
    memoSave_->setEnabled(false);
    memoCancel_->setEnabled(false);
    // The memo kept for its customer while another row was selected (a call came in meanwhile)
    // gives way to the selected row's, as a row change would have done.
    const CallRow r = selectedRow();
    // If the memo already belongs to the selected row, nothing is loaded and only the label goes
    // back to the owner's name.
    if (r.recNo != 0 && !CallerCustomers::sameCustomer({memoCode_, memoKind_, memoOwnerName_}, {r.code, r.kind, r.name}))
        followMemo(r, false);
    else
        memoName_->setText(memoOwnerName_);
}

bool TFormDQCallerMain::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees keys before its controls.
    if (event->type() == QEvent::KeyPress && (watched == grid_ || watched == memo_)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (handleKey(key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Returns true when the key was used up, and eventFilter then keeps it from the control. press and
// trigger return true for a disabled command as well, so its key does nothing at all and does not
// fall through to the grid or the memo.
bool TFormDQCallerMain::handleKey(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    auto press = [](QPushButton *b) {
        if (b->isEnabled())
            b->click();
        return true;
    };
    auto trigger = [](QAction *a) {
        if (a->isEnabled())
            a->trigger();
        return true;
    };
    // With Ctrl only F4 and the two arrows are taken. Everything else is returned unused, so
    // Ctrl+F2 does not start a new customer and Ctrl combinations still work in the memo.
    if (ctrl) {
        switch (event->key()) {
        case Qt::Key_F4:
            deleteSelected();
            return true;
        case Qt::Key_Up:
            move(x(), y() - 2);
            return true;
        case Qt::Key_Down:
            move(x(), y() + 2);
            return true;
        default:
            return false;
        }
    }
    switch (event->key()) {
    case Qt::Key_F1:
        showHelp();
        return true;
    case Qt::Key_F2:
        return press(newA_);
    case Qt::Key_F3:
        return press(newB_);
    case Qt::Key_F4:
        return press(consult_);
    case Qt::Key_F5:
        return press(info_);
    case Qt::Key_F6:
        return press(copy_);
    case Qt::Key_F7:
        return trigger(menu_[0]);
    case Qt::Key_F10:
        return press(buttons_[5]);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // While the memo has the keyboard, Enter is left to it, so that a new line can be typed
        // there.
        if (core_->settings().enterOpens && !memo_->hasFocus()) {
            openOrNew();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void TFormDQCallerMain::keyPressEvent(QKeyEvent *event)
{
    // Keys pressed in the grid or the memo have been tried in eventFilter already; this catches
    // those that reach the window from its other controls.
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}

void TFormDQCallerMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    xApplyFormColor(this);
    // Repeated at every showing, because the user's rights may have changed since the window was
    // last up.
    refreshActions();
    poll_->start();
}

void TFormDQCallerMain::closeEvent(QCloseEvent *event)
{
    // A memo being typed is not dropped without a word (종료 closes this window too).
    if (memoChanged() && xMessageYN(QStringLiteral("편집중이던 메모창을 저장하겠습니까 ? ")))
        saveMemo();
    // Closing only hides: the devices and the poll go on.
    xWritePosition(this, kCallerMainKey, y(), x());
    list_->saveLayout();
    // If the user declined to save above, the typed memo stays in the editor with its save button
    // on, and is there again at the next showing.
    hide();
    // The window has just been hidden by hand, so the close itself is refused and Qt does not go
    // on with it.
    event->ignore();
}
