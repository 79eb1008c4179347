/*
 * Shows the app server queue and the received memos in a tabbed window, where the user can send,
 * receive, apply, delete, sort and export them. DQSyncLogic holds the rules and TSyncComm does the
 * posting; the window passes them its rows with the user's ticks, then shows the message and
 * refills the list. showEvent has to come first, because it sets the folder, the rights and the
 * settings that the other methods read. For each list, rows_ and the grid keep the same row order,
 * so a grid row number is also an index into rows_. Server runs are held under busy_, since events
 * go on being handled while a request waits.
 */
#include "customers/sync/uDQSync.h"

#include "Dataset.h"
#include "IniFile.h"
#include "ListGrid.h"
#include "OpenUrl.h"
#include "TFormDBF2Excel.h"
#include "WinPath.h"
#include "uLibDQ.h"
#include "uProgressTerm.h"
#include "xEdit.h"
#include "xModule.h"
#include "WindowRule.h"
#include "ActionGuard.h"

#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <optional>

namespace {

// The place of a head is also its index in SyncListRow::cols. OpenCustomer and ShowDetail read
// columns 3, 4 and 9 by number, so moving a column means changing them as well.
const QStringList kQueueHeads = {"순번", "수정일시", "구분", "완료", "  고객번호", "고객명/고객정보",
                                 "전화번호", "휴대폰", "메모파일", "고객고유번호"};
const QStringList kMemoHeads = {"순번", "작성일자", "반영", "  고객번호", "고객명/고객정보", "전화번호",
                                "휴대폰", "메모내용", "고객고유번호", "자료위치"};

// The tick sits in the status column, which is 2 in the memo list and 3 in the two queue lists.
// render, checkedRows and the Space action all ask here, so they agree on the cell.
int checkColumn(int tab) { return tab == DQSyncLogic::Memos ? 2 : 3; }

// Builds a name with a two-digit number: "xEditSync" and 2 give xEditSync02. The constructor names
// its controls this way and LoadEntry finds them by the same names.
QString fieldAt(const char *prefix, int n) { return QStringLiteral("%1%2").arg(QString::fromUtf8(prefix)).arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

// ---- One entry ---------------------------------------------------------------------------

TFormDQSyncData::TFormDQSyncData(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 앱서버 연동작업"));
    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // Each number is a SYNC column. 10 is absent because LoadEntry shows the time together with
    // the date in 09, and 13 because it names the memo file, whose text goes to the memo box.
    const QList<std::pair<int, QString>> syncEdits = {{2, "고객번호"}, {3, "고객명"},   {4, "고객정보"},  {5, "전화번호"},
                                                      {6, "휴대폰"},   {7, "기본주소"}, {8, "상세주소"},  {9, "수정일시"},
                                                      {11, "작업구분"}, {12, "완료구분"}, {14, "메모전송"}};
    int row = 0;
    for (const auto &[n, label] : syncEdits) {
        auto *e = new QLineEdit;
        e->setObjectName(fieldAt("xEditSync", n));
        e->setReadOnly(true);
        grid->addWidget(new QLabel(label), row, 0);
        grid->addWidget(e, row++, 1);
    }
    for (int n = 1; n <= TSyncData::kItems; ++n) {
        auto *l = new QLabel(fieldAt("기본사항", n));
        l->setObjectName(fieldAt("LabelHead", n));
        auto *e = new QLineEdit;
        e->setObjectName(fieldAt("xEditData", n));
        e->setReadOnly(true);
        // Ten items to a column of the page, each taking a label and an edit cell: item 1 is at
        // row 0 in cells 2 and 3, item 11 at row 0 in cells 4 and 5.
        grid->addWidget(l, (n - 1) % 10, 2 + 2 * ((n - 1) / 10));
        grid->addWidget(e, (n - 1) % 10, 3 + 2 * ((n - 1) / 10));
    }
    memo_ = new QPlainTextEdit;
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setReadOnly(true);
    grid->addWidget(memo_, 11, 2, 3, 4);
    tabs->addTab(page, QStringLiteral(" 상세정보 "));
    auto *close = new QPushButton(QStringLiteral("   닫기[Esc]"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(close, 0, Qt::AlignRight);
}

void TFormDQSyncData::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    xReadPosition(this, QStringLiteral("DQSyncData"), 90, 2);
    QDialog::showEvent(event);
}

// The button and Esc both end here through reject, so the position is written however the dialog
// is closed.
void TFormDQSyncData::done(int result)
{
    xWritePosition(this, QStringLiteral("DQSyncData"), y(), x());
    QDialog::done(result);
}

// Returns null for a name that no control has, and LoadEntry uses the result at once. A column
// added there therefore needs its edit in the constructor first.
QLineEdit *TFormDQSyncData::edit(const QString &name) const { return findChild<QLineEdit *>(name); }
QLabel *TFormDQSyncData::head(int n) const { return findChild<QLabel *>(fieldAt("LabelHead", n)); }

// Clears all controls before filling them, so an id that is empty or not found leaves a blank form
// with the default labels and not the previous entry.
void TFormDQSyncData::LoadEntry(const QString &dataFolder, const QString &syncId)
{
    dq::xbase::Dataset t;
    const bool found = OpenTableDQSYNC(dataFolder, t, false, false) && t.setOrder(QStringLiteral("SYNC01"))
                       && !syncId.trimmed().isEmpty() && t.seekExact(syncId);
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->clear();
    memo_->clear();
    for (int n = 1; n <= TSyncData::kItems; ++n)
        head(n)->setText(fieldAt("기본사항", n));
    if (!found) {
        t.close();
        return;
    }
    // Values trimmed, shown from their start (the caret at the end showed only their tail).
    auto f = [&](const QString &c) { return t.field(c).trimmed(); };
    for (int n : {2, 3, 4, 5, 6, 7, 8})
        edit(fieldAt("xEditSync", n))->setText(f(TSyncData::syncColumn(n)));
    edit(QStringLiteral("xEditSync09"))->setText(f("SYNC09") + QLatin1Char(' ') + f("SYNC10"));
    const QString action = f("SYNC11"), state = f("SYNC12");
    // A code outside the known ones, an empty one included, is shown as (X), here and for the
    // state below.
    edit(QStringLiteral("xEditSync11"))
        ->setText(action == "A"   ? QStringLiteral("(A)신규")
                  : action == "R" ? QStringLiteral("(R)수정")
                  : action == "D" ? QStringLiteral("(D)삭제")
                                  : QStringLiteral("(X)기타"));
    edit(QStringLiteral("xEditSync12"))
        ->setText(state == "Y" ? QStringLiteral("(Y)완료") : state == "N" ? QStringLiteral("(N)대기") : QStringLiteral("(X)기타"));
    // Only "Y" reads as memo sent along; any other value, also an empty one, reads as left out.
    edit(QStringLiteral("xEditSync14"))
        ->setText(f("SYNC14") == "Y" ? QStringLiteral("(Y)메모전송") : QStringLiteral("(N)메모제외"));
    for (int n = 1; n <= TSyncData::kItems; ++n) {
        // The labels come from the entry itself, since each row stores its item heads beside the
        // item texts. They replace the numbered defaults set above.
        head(n)->setText(f(TSyncData::headColumn(n)));
        edit(fieldAt("xEditData", n))->setText(f(TSyncData::dataColumn(n)));
    }
    const QString memoName = f("SYNC13");
    // With no name or no readable file the box stays empty, as it was cleared above.
    if (!memoName.isEmpty()) {
        QStringList lines;
        const QString path = dq::findExisting(dataFolder, QStringLiteral("MEMO\\") + memoName + QStringLiteral(".TXT"));
        if (!path.isEmpty() && xLoadLines(lines, path))
            memo_->setPlainText(lines.join(QLatin1Char('\n')));
    }
    t.close();
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->setCursorPosition(0);
}

// ---- The sync window -----------------------------------------------------------------------

TFormDQSync::TFormDQSync(QWidget *parent)
    : QWidget(parent, dq::stayOnTop(Qt::Tool))
{
    setObjectName(QStringLiteral("FormDQSync"));
    setWindowTitle(QStringLiteral(" 앱서버 연동작업"));
    resize(900, 560);
    tabs_ = new QTabWidget(this);
    const char *f5[] = {" 재전송[F5]", " 전송[F5]", " 메모수신[F5]"};
    const char *f5Hint[] = {"선택된 자료들을 앱서버에 재전송합니다", "대기중인 자료들을 앱서버에 재전송합니다",
                            "앱서버에 보관중인 한줄 메모장을 가져옵니다"};
    // The three lists share one page layout, and their arrays are indexed by tab number, which is
    // also cast to DQSyncLogic::Tab. The tabs after them are 3 for the account, 4 for the settings
    // and 5 for closing.
    for (int tab = 0; tab < 3; ++tab) {
        auto *page = new QWidget;
        auto *bar = new QHBoxLayout;
        searchLabel_[tab] = new QLabel(QStringLiteral("찾을 자료는[F10]"));
        search_[tab] = new QLineEdit;
        search_[tab]->setMaxLength(53);
        // The filter is set on the search box and on the grid, so the window's function keys work
        // whichever of them has the keyboard.
        search_[tab]->installEventFilter(this);
        auto *next = new QPushButton(QStringLiteral("▷"));
        auto *f2 = new QPushButton(QStringLiteral(" 고객정보[F2]"));
        f2->setToolTip(QStringLiteral("현재위치의 고객정보로 이동합니다"));
        auto *run = new QPushButton(QString::fromUtf8(f5[tab]));
        run->setToolTip(QString::fromUtf8(f5Hint[tab]));
        bar->addWidget(searchLabel_[tab]);
        bar->addWidget(search_[tab]);
        bar->addWidget(next);
        bar->addStretch();
        bar->addWidget(f2);
        // Only the two queue lists have a detail view, and ShowDetail makes the same test for the
        // F3 key.
        if (tab < 2) {
            auto *f3 = new QPushButton(QStringLiteral(" 상세정보[F3]"));
            f3->setToolTip(QStringLiteral(" 현재위치의 상세정보를 확인합니다"));
            bar->addWidget(f3);
            connect(f3, &QPushButton::clicked, this, &TFormDQSync::ShowDetail);
        }
        bar->addWidget(run);
        runButton_[tab] = run;
        connect(next, &QPushButton::clicked, this, [this, tab] { Search(tab, false); });
        connect(f2, &QPushButton::clicked, this, &TFormDQSync::OpenCustomer);
        connect(run, &QPushButton::clicked, this, &TFormDQSync::RunF5);
        auto *grid = new QTableWidget(0, 10);
        QStringList heads = tab == 2 ? kMemoHeads : kQueueHeads;
        // heads is a copy of the shared list, so renaming this column for the waiting tab does not
        // alter the first tab.
        if (tab == 1)
            heads[3] = QStringLiteral("대기");
        grid->setHorizontalHeaderLabels(heads);
        grid->verticalHeader()->setVisible(false);
        grid->verticalHeader()->setDefaultSectionSize(18);
        grid->installEventFilter(this);
        connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { OpenCustomer(); });
        connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this, tab](int column) { SortBy(tab, column); });
        auto *list = new dq::ListGrid(grid, QStringLiteral("DQSync") + QString::number(tab + 1), grid->model());
        QAction *excel = list->addMenuItem(QStringLiteral("엑셀저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"),
                                           [this] { ExportExcel(); });
        // The second menu entry differs by list: applying for the memos, deleting for the queue.
        // Its right differs too, as the handler below shows.
        QAction *second = tab == 2 ? list->addMenuItem(QStringLiteral("반영하기 - 반영대기중인 메모수신내역을 고객관리에 반영합니다"),
                                                       [this] { ApplyChecked(); })
                                   : list->addMenuItem(QStringLiteral("삭제하기 - 선택된 자료를 앱서버와 화면에서 동시에 삭제합니다"),
                                                       [this] { DeleteChecked(); });
        // The memo list's own delete: a memo no customer holds has nowhere else to go.
        QAction *third = tab == 2 ? list->addMenuItem(QStringLiteral("삭제하기 - 선택된 메모수신내역을 화면에서 삭제합니다"),
                                                      [this] { DeleteChecked(); })
                                  : nullptr;
        // The rights are looked up each time the menu opens, because showEvent fills rights_ only
        // after this constructor has run.
        connect(list->menu(), &QMenu::aboutToShow, this, [this, excel, second, third, tab] {
            excel->setEnabled(rights_.exportList);
            second->setEnabled(tab == 2 ? rights_.send : rights_.remove);
            if (third)
                third->setEnabled(rights_.remove);
        });
        // Space ticks the row and moves on (not past the last).
        list->setMarkAction([grid, tab] {
            const int r = grid->currentRow();
            if (r < 0)
                return;
            // render puts an item in every cell, so a valid row has one here.
            QTableWidgetItem *item = grid->item(r, checkColumn(tab));
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            if (r + 1 < grid->rowCount())
                grid->setCurrentCell(r + 1, grid->currentColumn());
        });
        lists_[tab] = list;
        grids_[tab] = grid;
        auto *layout = new QVBoxLayout(page);
        layout->addLayout(bar);
        layout->addWidget(grid);
        // The 100 only stands in until showEvent calls updateCounts, which writes the real counts.
        tabs_->addTab(page, DQSyncLogic::caption(DQSyncLogic::Tab(tab), 100));
    }

    // Account.
    auto *account = new QWidget;
    auto *a = new QGridLayout(account);
    // The buttons stand for the ST setting in this order: "R", "B" and "N". readSettings and
    // SaveAccount both depend on it.
    mode_[0] = new QRadioButton(QStringLiteral("1. 실시간 전송"));
    mode_[1] = new QRadioButton(QStringLiteral("2. 대기문서함에 보관후 일괄전송"));
    mode_[2] = new QRadioButton(QStringLiteral("3. 연동안함"));
    mode_[2]->setChecked(true);
    bz_ = new QLineEdit;
    bz_->setObjectName(QStringLiteral("xEditMorvilBZ"));
    bz_->setInputMask(QStringLiteral("999-99-99999"));
    id_ = new QLineEdit;
    id_->setObjectName(QStringLiteral("xEditMorvilID"));
    pw_ = new QLineEdit;
    pw_->setObjectName(QStringLiteral("xEditMorvilPW"));
    pw_->setEchoMode(QLineEdit::Password);
    label4Morvil_ = new QLabel;
    label4Member_ = new QLabel(QStringLiteral("가입이 되어있지 않습니다"));
    a->addWidget(new QLabel(QStringLiteral("고객자료를 웹브라우저 또는 스마트폰에서 조회하기 위해서는")), 0, 0, 1, 3);
    a->addWidget(new QLabel(QStringLiteral("회원가입시 부여받은 아이디와 패스워드를 입력하고 [ 저장 ] 버튼을 클릭하면")), 1, 0, 1, 3);
    a->addWidget(new QLabel(QStringLiteral("정상적으로 연동서비스를 사용할 수 있습니다.")), 2, 0, 1, 3);
    for (int i = 0; i < 3; ++i)
        a->addWidget(mode_[i], 3 + i, 0, 1, 3);
    a->addWidget(new QLabel(QStringLiteral("사업자등록번호")), 6, 0);
    a->addWidget(bz_, 6, 1);
    a->addWidget(new QLabel(QStringLiteral("아 이 디")), 7, 0);
    a->addWidget(id_, 7, 1);
    a->addWidget(new QLabel(QStringLiteral("패스워드")), 8, 0);
    a->addWidget(pw_, 8, 1);
    auto *join = new QPushButton(QStringLiteral("회원가입"));
    join->setObjectName(QStringLiteral("SpeedButtonJoin"));
    join->setToolTip(QStringLiteral("회원가입을 하면 아이디/패스워드가 발급됩니다."));
    auto *check = new QPushButton(QStringLiteral("가입확인"));
    check->setObjectName(QStringLiteral("SpeedButtonCheck"));
    check->setToolTip(QStringLiteral("아이디/패스워드/사업자등록번호를 넣고 누르시면 가입여부를 확인합니다"));
    auto *fromServer = new QPushButton(QStringLiteral("서버에서 가져오기"));
    auto *save = new QPushButton(QStringLiteral("저장[F12]"));
    auto *cancel = new QPushButton(QStringLiteral("저장 취소"));
    a->addWidget(join, 9, 0);
    a->addWidget(check, 9, 1);
    a->addWidget(fromServer, 9, 2);
    a->addWidget(save, 10, 0);
    a->addWidget(cancel, 10, 1);
    a->addWidget(label4Morvil_, 11, 0, 1, 3);
    a->addWidget(label4Member_, 12, 0, 1, 3);
    connect(join, &QPushButton::clicked, this, &TFormDQSync::OpenSignUp);
    // showEvent enables the buttons in this list by the settings right. Taking from the server,
    // cancelling and signing up are not in it, as they write nothing to the settings file.
    settingsButtons_ << check << save;
    connect(check, &QPushButton::clicked, this, &TFormDQSync::CheckMember);
    connect(fromServer, &QPushButton::clicked, this, &TFormDQSync::TakeFromServer);
    connect(save, &QPushButton::clicked, this, &TFormDQSync::SaveAccount);
    connect(cancel, &QPushButton::clicked, this, &TFormDQSync::CancelAccount);
    tabs_->addTab(account, QStringLiteral(" 4.로그인 및 회원가입 "));

    // Memo settings.
    auto *settings = new QWidget;
    auto *s = new QVBoxLayout(settings);
    memoA1_ = new QCheckBox(QStringLiteral("1-1. 메모작성일자를 추가합니다 ( 예: 2019.05.20 한줄메모를 추가했습니다 )"));
    memoA2_ = new QCheckBox(QStringLiteral("1-2. \"앱\"이라는 글자를 추가합니다. ( 예: 2019.05.20앱 한줄메모를 추가했습니다 )"));
    auto *save5 = new QPushButton(QStringLiteral("저장[F12]"));
    label5SetUp_ = new QLabel;
    s->addWidget(new QLabel(QStringLiteral("1. 메모수신에서 메모장에 추가하는 방법을 지정하세요")));
    s->addWidget(memoA1_);
    s->addWidget(memoA2_);
    // Where the service is: the app server's address and its sign-up page.
    server_ = new QLineEdit;
    server_->setObjectName(QStringLiteral("xEditMorvilServer"));
    server_->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText | Qt::ImhUrlCharactersOnly);
    joinPage_ = new QLineEdit;
    joinPage_->setObjectName(QStringLiteral("xEditMorvilJoin"));
    joinPage_->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText | Qt::ImhUrlCharactersOnly);
    auto *sites = new QFormLayout;
    sites->addRow(QStringLiteral("2. 앱서버 주소"), server_);
    sites->addRow(QStringLiteral("3. 회원가입 홈페이지"), joinPage_);
    s->addLayout(sites);
    s->addWidget(save5, 0, Qt::AlignLeft);
    s->addWidget(label5SetUp_);
    s->addStretch();
    settingsButtons_ << save5;
    connect(save5, &QPushButton::clicked, this, &TFormDQSync::SaveMemoSettings);
    tabs_->addTab(settings, QStringLiteral(" 5. 환경설정 "));
    // An empty page: choosing it makes tabChanged close the window.
    tabs_->addTab(new QWidget, QStringLiteral(" 6.닫기[Esc] "));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    data_ = new TFormDQSyncData(this);
    // Connected last, because QTabWidget already reports a current tab when its first page is
    // added, and tabChanged needs all the lists in place.
    connect(tabs_, &QTabWidget::currentChanged, this, &TFormDQSync::tabChanged);
}

// Each action gets a rule object of its own, filled with the folder, the owner's callbacks, the
// memo options and the question box. folder_ comes from showEvent, so the window has to have been
// shown before.
DQSyncLogic TFormDQSync::logic() const
{
    DQSyncLogic l;
    l.DataFolder = folder_;
    l.CustomerBySyncId = CustomerBySyncId;
    l.InsertMemo = InsertMemo;
    l.A1 = a1_;
    l.A2 = a2_;
    l.Confirm = [](const QString &question) { return xMessageYN(question); };
    return l;
}

void TFormDQSync::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    // A DataFolder set by the owner wins over the program's own data folder.
    folder_ = DataFolder.isEmpty() ? xDataFolder() : DataFolder;
    rights_ = DQSyncLogic::currentRights();
    for (QPushButton *run : runButton_)
        run->setEnabled(rights_.send);
    for (QPushButton *b : std::as_const(settingsButtons_))
        b->setEnabled(rights_.settings);
    readSettings(xProgramLogPath(QStringLiteral("DQMORVIL.INI")), true);
    // Each showing starts afresh: 0 means no remembered row, which sends Refill to the last one,
    // and the lists are sorted by column 1, the date.
    for (int tab = 0; tab < 3; ++tab) {
        savedRow_[tab] = 0;
        sortColumn_[tab] = 1;
    }
    // Without the block, setCurrentIndex would run tabChanged with lastTab_ left over from the
    // previous showing. What is needed of it, setting lastTab_ and filling the list, is done by
    // hand below.
    QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(1);
    lastTab_ = 1;
    updateCounts();
    Refill(1);
    xReadPosition(this, QStringLiteral("DQSync"), 120, 120);
    QWidget::showEvent(event);
}

void TFormDQSync::closeEvent(QCloseEvent *event)
{
    xWritePosition(this, QStringLiteral("DQSync"), y(), x());
    for (dq::ListGrid *list : lists_)
        list->saveLaidLayout();
    QWidget::closeEvent(event);
}

namespace {

// A cancellable progress window driving a run of the rules, shown from the start (the log-in
// may wait on the server too); closed when it goes. While a request waits the windows answer
// and its cancel gives the request up.
class SyncProgress {
public:
    // The callbacks hold this object's address, so it must not be moved, and neither logic nor
    // comm may run once it is gone. Callers therefore build it in place and drop it only after the
    // run.
    SyncProgress(const QString &title, QWidget *parent, DQSyncLogic &logic, TSyncComm &comm)
        : window_(parent)
    {
        window_.SetTitle(title);
        window_.SetMax(0);
        window_.show();
        // The first report replaces the maximum of 0 set above. Returning false is how a press on
        // cancel reaches the rules between two rows; the callback on comm covers the time inside a
        // request.
        logic.Progress = [this](int done, int total) {
            window_.SetMax(total);
            window_.SetPosition(done);
            return !window_.Cancelled();
        };
        comm.WhileWaiting = TSyncComm::LettingEventsRun([this] { return window_.Cancelled(); });
    }
    ~SyncProgress() { window_.close(); }

private:
    TFormProgressTerm window_;
};

} // namespace

void TFormDQSync::SetTab(int tab) { tabs_->setCurrentIndex(tab); }
int TFormDQSync::Tab() const { return tabs_->currentIndex(); }
QString TFormDQSync::TabCaption(int tab) const { return tabs_->tabText(tab); }

// Counts all three lists anew, because an action in one of them can change the numbers of another.
void TFormDQSync::updateCounts()
{
    const DQSyncLogic l = logic();
    for (int tab = 0; tab < 3; ++tab)
        tabs_->setTabText(tab, DQSyncLogic::caption(DQSyncLogic::Tab(tab), l.count(DQSyncLogic::Tab(tab))));
}

// Finishes the tab being left before it deals with the new one: a list's row is remembered, and
// unsaved input on the account tab is replaced by the stored settings. Then the status texts are
// cleared and a list is filled.
void TFormDQSync::tabChanged(int tab)
{
    // Stored counting from 1, so no current row (-1) becomes 0, which Refill reads as nothing
    // remembered.
    if (lastTab_ < 3)
        savedRow_[lastTab_] = grids_[lastTab_]->currentRow() + 1;
    if (lastTab_ == 3)
        CancelAccount();
    lastTab_ = tab;
    label4Morvil_->clear();
    label4Member_->clear();
    label5SetUp_->clear();
    if (tab == 5) {
        close();
        return;
    }
    if (tab < 3)
        Refill(tab);
}

// Reads the list again from the table, sorts it by the tab's column, draws it and puts the cursor
// back. Ticks the user has set are lost here, because the rows come anew with the ticks the rules
// give them; SortBy is the way to reorder without losing them.
void TFormDQSync::Refill(int tab)
{
    const DQSyncLogic l = logic();
    rows_[tab] = l.rows(DQSyncLogic::Tab(tab));
    DQSyncLogic::sortRows(rows_[tab], sortColumn_[tab]);
    updateCounts();
    // The filled memo list counts every memo the table holds, pending or not.
    if (tab == DQSyncLogic::Memos)
        tabs_->setTabText(tab, DQSyncLogic::caption(DQSyncLogic::Memos, l.memoRowCount()));
    render(tab);
    QTableWidget *grid = grids_[tab];
    const int remembered = savedRow_[tab];
    // savedRow_ counts from 1: a remembered 5 in a list of 10 selects index 4. With 0, or a number
    // beyond a list that has shrunk, the last row is chosen.
    if (grid->rowCount() > 0)
        grid->setCurrentCell(remembered >= 1 && remembered <= grid->rowCount() ? remembered - 1 : grid->rowCount() - 1, 0);
}

// Draws rows_ one to one into the grid, which keeps both in the same order. setItem takes
// ownership of the new item and deletes the one it replaces.
void TFormDQSync::render(int tab)
{
    QTableWidget *grid = grids_[tab];
    grid->setRowCount(int(rows_[tab].size()));
    for (int r = 0; r < rows_[tab].size(); ++r) {
        const SyncListRow &row = rows_[tab][r];
        for (int c = 0; c < 10; ++c) {
            auto *item = new QTableWidgetItem(row.cols.value(c));
            if (c == checkColumn(tab)) {
                // These flags leave out editing, so the cell can be ticked but its text cannot be
                // typed over.
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
                item->setCheckState(row.checked ? Qt::Checked : Qt::Unchecked);
            }
            grid->setItem(r, c, item);
        }
    }
    grid->horizontalHeader()->setSortIndicatorShown(true);
    grid->horizontalHeader()->setSortIndicator(sortColumn_[tab], Qt::AscendingOrder);
    lists_[tab]->layAtFirstFill(!rows_[tab].isEmpty()); // a later fill keeps the list's widths and order
}

// The ticks are read from the grid before the sort, while its rows still match rows_. Read
// afterwards, they would land on other rows.
void TFormDQSync::SortBy(int tab, int column)
{
    rows_[tab] = checkedRows(tab); // the user's ticks go with their rows
    sortColumn_[tab] = column;
    DQSyncLogic::sortRows(rows_[tab], column);
    render(tab);
    if (grids_[tab]->rowCount() > 0)
        grids_[tab]->setCurrentCell(0, 0);
}

// Returns all the rows, not just the ticked ones, each with the tick now in the grid; the rules
// pick from them. rows_ itself still holds the ticks from the last fill or sort.
QList<SyncListRow> TFormDQSync::checkedRows(int tab) const
{
    QList<SyncListRow> out = rows_[tab];
    for (int r = 0; r < out.size() && r < grids_[tab]->rowCount(); ++r)
        out[r].checked = grids_[tab]->item(r, checkColumn(tab))->checkState() == Qt::Checked;
    return out;
}

// Enter in the box searches from the top, the button from the row after the current one. The
// label's colour tells the outcome: black for a hit, red for none.
void TFormDQSync::Search(int tab, bool fromStart)
{
    QTableWidget *grid = grids_[tab];
    // With no current row this gives -1 + 1 = 0, so the search begins at the first row.
    const int from = fromStart ? 0 : grid->currentRow() + 1;
    const int hit = DQSyncLogic::search(rows_[tab], DQSyncLogic::Tab(tab), search_[tab]->text(), from);
    QPalette p = searchLabel_[tab]->palette();
    p.setColor(QPalette::WindowText, hit >= 0 ? Qt::black : Qt::red);
    searchLabel_[tab]->setPalette(p);
    // Without a hit the cursor goes to the last row, so the next press of the button starts behind
    // the end of the list.
    if (grid->rowCount() > 0)
        grid->setCurrentCell(hit >= 0 ? hit : grid->rowCount() - 1, 0);
}

// Does nothing on the other tabs, without an owner's callback, or with no row selected. The bound
// on rows_ guards the index in case the grid has a row that rows_ does not.
void TFormDQSync::OpenCustomer()
{
    const int tab = Tab();
    if (tab > 2 || !OnOpenCustomer)
        return;
    const int r = grids_[tab]->currentRow();
    if (r < 0 || r >= rows_[tab].size())
        return;
    // The customer number is in column 3 of the memo list and in column 4 of the queue lists,
    // which have one more column before it.
    OnOpenCustomer(this, QString(), rows_[tab][r].cols.value(tab == 2 ? 3 : 4), QString(), QString(), QString());
}

void TFormDQSync::ShowDetail()
{
    const int tab = Tab();
    if (tab > 1)
        return;
    const int r = grids_[tab]->currentRow();
    if (r < 0 || r >= rows_[tab].size())
        return;
    // Column 9 of a queue row holds the sync id, the key by which LoadEntry seeks the entry in the
    // table.
    data_->LoadEntry(folder_, rows_[tab][r].cols.value(9));
    dq::showFromCaller(data_, this);
}

// One key for three actions: tab 0 sends again, tab 1 sends what waits and tab 2 receives memos.
// The right is tested here too, because F5 gets here even when the button is disabled.
void TFormDQSync::RunF5()
{
    const int tab = Tab();
    if (tab > 2 || !rights_.send)
        return;
    // While a request waits the windows go on answering, so a second F5 or menu choice can arrive
    // in the middle of a run. The guard then tests false and that second call ends here.
    ActionGuard guard(busy_);
    if (!guard)
        return;
    DQSyncLogic l = logic();
    TSyncComm comm(folder_);
    const char *titles[] = {"앱서버 연동작업 재전송", "앱서버 연동작업 전송", "앱서버 연동작업 메모수신"};
    // Held in an optional so that reset can close the progress window before the message appears,
    // instead of at the end of the function. l and comm are declared earlier and so outlive it.
    std::optional<SyncProgress> progress(std::in_place, QString::fromUtf8(titles[tab]), this, l, comm);
    QString message;
    const bool ran = tab == 2 ? l.receiveMemos(comm, &message)
                              : l.send(checkedRows(tab), comm, &message, DQSyncLogic::Tab(tab));
    progress.reset();
    if (!ran)
        return;
    tell(message);
    // The resend list is not refilled, so its rows, ticks and cursor stay as the user left them.
    if (tab != 0)
        Refill(tab);
}

// Shows the result of a run and brings the keyboard back. A window that was closed during the run
// is not raised again.
void TFormDQSync::tell(const QString &message)
{
    // The message belongs to this window, though the window manager may have handed the
    // keyboard elsewhere as the progress window went: closed, it gives the keyboard back here.
    {
        dq::CallerScope caller(this);
        xMessage(message);
    }
    // The run began here and ends here: the keyboard is this window's again (F5 goes on
    // working), wherever the window manager put it as the progress window and the message went.
    if (isVisible() && !isActiveWindow()) {
        raise();
        activateWindow();
    }
}

// Deletes ticked rows in one of two ways. Memos are removed through the rules alone, with no
// TSyncComm and no progress window; queue rows go through comm, as they are deleted on the app
// server too.
void TFormDQSync::DeleteChecked()
{
    const int tab = Tab();
    if (tab > 2 || !rights_.remove)
        return;
    ActionGuard guard(busy_);
    if (!guard)
        return;
    if (tab == DQSyncLogic::Memos) {
        DQSyncLogic l = logic();
        QString message;
        const bool ran = l.removeMemos(checkedRows(tab), &message);
        // Tested apart from ran, because the rules may have something to say even when nothing was
        // removed.
        if (!message.isEmpty())
            xMessage(message);
        if (ran)
            Refill(tab);
        return;
    }
    DQSyncLogic l = logic();
    TSyncComm comm(folder_);
    std::optional<SyncProgress> progress(std::in_place, QStringLiteral("자료삭제하기"), this, l, comm);
    QString message;
    const bool ran = l.remove(checkedRows(tab), DQSyncLogic::Tab(tab), comm, &message);
    progress.reset();
    // An empty message means there is nothing to report, and the list is then left as it is.
    if (!ran || message.isEmpty())
        return;
    tell(message);
    Refill(tab);
}

// The tab number is fixed at 2, since only the memo list's menu leads here. Applying needs the
// send right, just as receiving does, and the menu entry is enabled by the same right.
void TFormDQSync::ApplyChecked()
{
    if (!rights_.send)
        return;
    ActionGuard guard(busy_);
    if (!guard)
        return;
    DQSyncLogic l = logic();
    TSyncComm comm(folder_);
    std::optional<SyncProgress> progress(std::in_place, QStringLiteral("메모수신 반영하기"), this, l, comm);
    QString message;
    const bool ran = l.applyMemos(checkedRows(2), comm, &message);
    progress.reset();
    if (!ran)
        return;
    tell(message);
    Refill(2);
}

// Exports the current list through the Excel window. The DOC folder is made first because the
// suggested file goes into it.
void TFormDQSync::ExportExcel()
{
    const int tab = Tab();
    if (tab > 2 || !rights_.exportList)
        return;
    dq::ensureFolder(dq::programFolder(), QStringLiteral("DOC"));
    TFormDBF2Excel window(this);
    window.Source = QStringLiteral("ADV");
    window.Name = QStringLiteral("DQSync");
    // The grid's own model is handed over, so the export takes the rows in the order they are
    // sorted in now.
    window.Grid = grids_[tab]->model();
    // The name carries only the day, so a second export on the same day, from any of the lists, is
    // offered the same file name.
    window.TargetFile = dq::winJoin(dq::programFolder(), QStringLiteral("DOC\\ZORVIN-연동작업")
                                                             + QDate::currentDate().toString(QStringLiteral("-yy-MM-dd"))
                                                             + QStringLiteral(".XLSX"));
    window.exec();
}

// Reads the settings from the given file, which may be this PC's or the one in the data folder.
// The members are always refreshed; the controls are overwritten only when toControls is true,
// which discards what was typed on both settings pages.
void TFormDQSync::readSettings(const QString &iniPath, bool toControls)
{
    const dq::IniFile ini(iniPath);
    const QString set = QStringLiteral("SET");
    st_ = ini.readString(set, QStringLiteral("ST"), QStringLiteral("N")).trimmed();
    const QString bz = ini.readString(set, QStringLiteral("BZ"), QStringLiteral("000-00-00000")).trimmed();
    const QString id = ini.readString(set, QStringLiteral("ID"), QStringLiteral("ABCD")).trimmed();
    const QString pw = ini.readString(set, QStringLiteral("PW"), QStringLiteral("8063")).trimmed();
    a1_ = ini.readString(set, QStringLiteral("A1"), QStringLiteral("Y")).trimmed();
    a2_ = ini.readString(set, QStringLiteral("A2"), QStringLiteral("Y")).trimmed();
    const QString server = ini.readString(set, QStringLiteral("SERVER"), QString()).trimmed();
    joinSite_ = ini.readString(set, QStringLiteral("JOIN"), QString()).trimmed();
    if (!toControls)
        return;
    server_->setText(server);
    joinPage_->setText(joinSite_);
    // "R" selects the first button and "B" the second; anything else, an empty value too, selects
    // the third, so an unknown mode means no syncing.
    mode_[st_ == "R" ? 0 : st_ == "B" ? 1 : 2]->setChecked(true);
    bz_->setText(bz);
    id_->setText(id);
    pw_->setText(pw);
    memoA1_->setChecked(a1_ == "Y");
    memoA2_->setChecked(a2_ == "Y");
}

// Writes only the mode and the account; the addresses and memo options belong to SaveMemoSettings.
// The right is tested here because F12 calls this method without going through the button.
void TFormDQSync::SaveAccount()
{
    if (!rights_.settings)
        return;
    dq::ensureFolder(dq::programFolder(), QStringLiteral("LOG"));
    const QString path = xProgramLogPath(QStringLiteral("DQMORVIL.INI"));
    dq::IniFile ini(path);
    const QString set = QStringLiteral("SET");
    ini.writeString(set, QStringLiteral("ST"), mode_[0]->isChecked() ? "R" : mode_[1]->isChecked() ? "B" : "N");
    ini.writeString(set, QStringLiteral("BZ"), xStoredText(bz_));
    ini.writeString(set, QStringLiteral("ID"), id_->text());
    ini.writeString(set, QStringLiteral("PW"), pw_->text());
    // Refreshes the members from the file just written and leaves the controls alone, so unsaved
    // input on the other settings page survives.
    readSettings(path, false);
    label4Morvil_->setText(QStringLiteral("로그인 계정이 정상적으로 저장되었습니다"));
    label4Member_->clear();
}

// Goes back to the settings stored on this PC. tabChanged also calls it when the account tab is
// left, and because it fills the controls, the page with the memo options is reset along with the
// account.
void TFormDQSync::CancelAccount() { readSettings(xProgramLogPath(QStringLiteral("DQMORVIL.INI")), true); }

// Tests the account by a real log-in. The first LoadAccount serves only to see whether a server
// address is set; Login loads the account again after SaveAccount has written what is on the page.
void TFormDQSync::CheckMember()
{
    if (!rights_.settings)
        return;
    ActionGuard guard(busy_);
    if (!guard)
        return;
    // Without the server's address there is nobody to ask: the account is left as it was.
    TSyncComm comm(folder_);
    comm.LoadAccount();
    if (comm.Server.isEmpty()) {
        label4Member_->setText(QStringLiteral("앱서버 주소가 지정되지 않아 확인하지 못했습니다"));
        xMessage(TSyncComm::kNoServer + QStringLiteral("\r\r가입여부는 확인하지 않았고, 로그인 계정은 저장하지 않았습니다."));
        return;
    }
    SaveAccount(); // the log-in reads the account as saved
    // No cancel test is passed, as this check has no progress window: the windows keep answering,
    // and the request ends by its answer or its timeout. Login is told to stay silent, so the
    // label alone shows the result.
    comm.WhileWaiting = TSyncComm::LettingEventsRun();
    label4Member_->setText(comm.Login(false) ? QStringLiteral("가입이 되어있습니다") : QStringLiteral("가입이 되어있지 않습니다"));
}

// Loads the settings file kept in the data folder's LOG, not this PC's own. Nothing is saved yet:
// the values are in the controls and members only, and leaving the tab without saving brings back
// the local ones through CancelAccount.
void TFormDQSync::TakeFromServer()
{
    const QString path = dq::findExisting(folder_, QStringLiteral("LOG\\DQMORVIL.INI"));
    label4Member_->clear();
    if (path.isEmpty()) {
        label4Morvil_->setText(QStringLiteral("정보를 가져올 수 없습니다"));
        return;
    }
    readSettings(path, true);
    label4Morvil_->setText(QStringLiteral("서버에서 계정 정보를 가져왔습니다"));
}

// Opens the address last read or saved, which is not always the one now typed in the settings
// page.
void TFormDQSync::OpenSignUp()
{
    QString page = joinSite_;
    if (page.isEmpty()) {
        xMessage(QStringLiteral("회원가입 홈페이지의 주소가 지정되지 않았습니다.\r\r"
                                "{ 5. 환경설정 }의 \"3. 회원가입 홈페이지\"에 주소를 입력하십시오."));
        return;
    }
    // QUrl would take a bare host name for a relative path, so an address without a scheme gets
    // one.
    if (!page.contains(QLatin1String("://")))
        page.prepend(QLatin1String("http://"));
    // Nothing was sent anywhere: what failed is starting a web browser on this PC.
    if (!xOpenUrl(QUrl(page)))
        xMessage(QStringLiteral("웹브라우저를 실행할 수 없습니다.\r\r이 컴퓨터에서 웹브라우저로 다음 주소를 열어 주십시오.\r") + page);
}

// Saves the memo options and both addresses. The server address needs no member here, because
// TSyncComm::LoadAccount reads it from the same file. As with the account, F12 leads here past a
// disabled button, hence the test.
void TFormDQSync::SaveMemoSettings()
{
    if (!rights_.settings)
        return;
    dq::ensureFolder(dq::programFolder(), QStringLiteral("LOG"));
    dq::IniFile ini(xProgramLogPath(QStringLiteral("DQMORVIL.INI")));
    ini.writeString(QStringLiteral("SET"), QStringLiteral("A1"), memoA1_->isChecked() ? "Y" : "N");
    ini.writeString(QStringLiteral("SET"), QStringLiteral("A2"), memoA2_->isChecked() ? "Y" : "N");
    ini.writeString(QStringLiteral("SET"), QStringLiteral("SERVER"), server_->text().trimmed());
    ini.writeString(QStringLiteral("SET"), QStringLiteral("JOIN"), joinPage_->text().trimmed());
    // Kept in step with the file so that OpenSignUp uses the new page at once.
    joinSite_ = joinPage_->text().trimmed();
    label5SetUp_->setText(QStringLiteral("정상적으로 저장되었습니다"));
}

// Sees the keys of the search boxes and grids before they do. Returning true stops a key there;
// all other events go on to the control as usual.
bool TFormDQSync::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    for (int tab = 0; tab < 3; ++tab) {
        // Enter on the main keys and on the number pad both count, and either starts at the top of
        // the list.
        if (watched == search_[tab] && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            Search(tab, true);
            return true;
        }
    }
    // The window sees the keys before its controls.
    const int before = key->key();
    if (before == Qt::Key_Escape || before == Qt::Key_F2 || before == Qt::Key_F3 || before == Qt::Key_F4
        || before == Qt::Key_F5 || before == Qt::Key_F10 || before == Qt::Key_F12) {
        // Passed straight to the window's own handler, so each key has its meaning defined in one
        // place. Left to the grid, F2 would start editing a cell.
        keyPressEvent(key);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// What a key does depends on the tab, and one with no meaning on the current tab is swallowed
// without effect. Only keys not listed here go on to QWidget.
void TFormDQSync::keyPressEvent(QKeyEvent *event)
{
    const int tab = Tab();
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_F10:
        if (tab < 3) {
            search_[tab]->selectAll();
            search_[tab]->setFocus();
        }
        return;
    case Qt::Key_F2:
        if (tab < 3)
            OpenCustomer();
        return;
    // F3 has two jobs: on the account tab it makes the password readable until F4 hides it, and on
    // the two queue lists it opens the details.
    case Qt::Key_F3:
        if (tab == 3)
            pw_->setEchoMode(QLineEdit::Normal);
        else if (tab < 2)
            ShowDetail();
        return;
    case Qt::Key_F4:
        if (tab == 3)
            pw_->setEchoMode(QLineEdit::Password);
        return;
    case Qt::Key_F5:
        if (tab < 3)
            RunF5();
        return;
    // Saves the page in view, either the account or the memo options; neither save covers the
    // other page's input.
    case Qt::Key_F12:
        if (tab == 3)
            SaveAccount();
        else if (tab == 4)
            SaveMemoSettings();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
