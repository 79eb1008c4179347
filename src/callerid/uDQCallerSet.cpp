/*
 * Builds the nine-tab settings window in code, fills it from the two settings stores and writes it
 * back on save. The build functions put their widgets into shared members, chiefly flags_ (by INI
 * key), models_, ports_ and rows_, and load() and save() walk those members in the same way.
 * Events of the window's own telephony controls go to the KT and LG consoles, whose changed hooks
 * run showKt() and showLg(); in the other direction, button handlers hand field texts to a console
 * before calling it. The tabs must exist before the hooks are set and load() runs.
 */
#include "uDQCallerSet.h"

#include "UsageReport.h"
#include "uDQCallerPortSet.h"

#include "WinPath.h"
#include "xModule.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Pads to two digits, so 7 becomes "07"; the LG row captions and object names use this form.
QString callerSetTwo(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Runs parallel to kModelObjects and to CallerSetValues::kModels: radio button i is saved as
// kModels[i], so a new or moved entry must take the same place in each list.
const char *const kModelCaptions[5] = {
    "1. USB전용 [ 콜스타 ]를 사용합니다. ( 4회선 버퍼기능 단말기 )",
    "2. USB전용 [ 콜스타 ]를 사용합니다. ( 1회선,2회선 버퍼없는 단말기 )",
    "3. [ 콜키퍼/Call Keeper ]를 사용합니다. ( 1회선 단말기 )",
    "4. [ 부르미  고객관리 CID ]를 사용합니다. ( 2회선, 4회선 단말기 )",
    "5. 디지털 키폰 [ LDK-50/100 ]을 사용합니다. ( 단말기 필요없음 )",
};
const char *const kModelObjects[5] = {"RadioButtonF7", "RadioButtonF8", "RadioButtonF5", "RadioButtonF4", "RadioButtonF9"};

// The button is created without a parent; it gets one when the layout that holds it belongs to a
// page, and the page then owns it.
QPushButton *button(const QString &caption, const QString &hint, const QString &name)
{
    auto *b = new QPushButton(caption);
    b->setToolTip(hint);
    b->setObjectName(name);
    return b;
}

// A maxLength of 0 leaves Qt's own limit in place instead of setting a length of zero, which would
// block typing. secret masks the text on screen, while text() still returns what was typed.
QLineEdit *edit(const QString &name, int maxLength, bool secret = false)
{
    auto *e = new QLineEdit;
    e->setObjectName(name);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (secret)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

} // namespace

// An empty folder falls back to dq::programFolder(). The telephony controls are created in the
// initialiser list because both consoles built in the body refer to them.
TFormDQCallerSet::TFormDQCallerSet(QString programFolder, QWidget *parent)
    : QDialog(parent), programFolder_(programFolder.isEmpty() ? dq::programFolder() : std::move(programFolder)),
      controls_(makeTelephonyControls())
{
    setObjectName(QStringLiteral("FormDQCallerSet"));
    setWindowTitle(QStringLiteral(" 환경설정"));
    // The partner key comes from the data folder, not from programFolder_, which serves the caller
    // settings and accounts.
    kt_ = std::make_unique<KtConsole>(*controls_.kt, TelephonySettings::load(xDataFolder()).partnerKey);
    // The LG console gets plain pointers in line order; controls_.lg keeps the ownership, so the
    // controls must live as long as the console may use them.
    std::array<LgTelephonyControl *, 9> lines{};
    for (int i = 0; i < 9; ++i)
        lines[i] = controls_.lg[i].get();
    lg_ = std::make_unique<LgConsole>(lines);

    tabs_ = new QTabWidget;
    tabs_->addTab(buildOptions(1, {QStringLiteral("4) 등록안된 고객이거나 다른 작업중이 아니면 동작하지 않습니다"),
                                   QStringLiteral("6) 이 옵션이 선택되면 전화번호 검색이 정확하게 안될 가능성이 있습니다.")}),
                  QStringLiteral(" 1.기본설정A "));
    tabs_->addTab(buildOptions(2, {QStringLiteral("4) 이 기능은 전화국에서 잘못된 날짜시간을 보내주는 경우 사용하면 편리합니다. "),
                                   QStringLiteral("다만, 컴퓨터를 꺼놓은 상태에서 걸려온 전화는 반영이 안됩니다.")}),
                  QStringLiteral(" 2.기본설정B "));
    tabs_->addTab(buildModels(), QStringLiteral(" 3.단말기 모델 "));
    tabs_->addTab(buildPorts(), QStringLiteral(" 4.통신포트 "));
    tabs_->addTab(buildKt(), QStringLiteral(" 5. KT OPEN API "));
    tabs_->addTab(buildLg(), QStringLiteral(" 6.인터넷전화(070) "));
    tabs_->addTab(buildOptions(7, {}), QStringLiteral(" 7.수신제한 "));
    tabs_->addTab(buildAway(), QStringLiteral(" 8.외출중 알림 "));
    tabs_->addTab(buildScreen(), QStringLiteral(" 9.화면표시 "));

    auto *save = button(QStringLiteral("   저장[F12]"), {}, QStringLiteral("BitBtnSave"));
    auto *cancel = button(QStringLiteral("  취소[Esc]"), {}, QStringLiteral("BitBtnCancel"));
    connect(save, &QPushButton::clicked, this, &TFormDQCallerSet::save);
    connect(cancel, &QPushButton::clicked, this, &TFormDQCallerSet::cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Exclusive options: screen restore and the main-bar caller, away notice over the big popup.
    QCheckBox *restore = flags_.value(QStringLiteral("SCRON")), *onBar = flags_.value(QStringLiteral("TopOn"));
    // The two options clear each other without looping: ticking one unticks the other, which fires
    // toggled(false), and the on test ignores that. The pointers come from flags_, so both keys
    // must have been registered by the tab builders above.
    connect(restore, &QCheckBox::toggled, this, [onBar](bool on) { if (on) onBar->setChecked(false); });
    connect(onBar, &QCheckBox::toggled, this, [restore](bool on) { if (on) restore->setChecked(false); });
    QCheckBox *away = flags_.value(QStringLiteral("OKCALL")), *big = flags_.value(QStringLiteral("BIGON"));
    // This link runs one way: ticking OKCALL clears BIGON, while ticking BIGON leaves OKCALL as it
    // is.
    connect(away, &QCheckBox::toggled, this, [big](bool on) { if (on) big->setChecked(false); });

    // The window's own controls report here.
    kt_->changed = [this] { showKt(); };
    lg_->changed = [this] { showLg(); };
    controls_.kt->onConnect = [this](int n) { kt_->connectEvent(n); };
    controls_.kt->onLogin = [this](int n) { kt_->loginEvent(n); };
    // Line numbers count from 1 in the console calls and from 0 in the arrays. k is captured by
    // value, so each handler keeps its own line after the loop ends; c may be a reference because
    // it is not captured.
    for (int k = 1; k <= 9; ++k) {
        LgTelephonyControl &c = *controls_.lg[k - 1];
        c.onLoginResult = [this, k](const QString &t) { lg_->loginResultEvent(k, t); };
        c.onRing = [this, k](const QString &t) { lg_->ringEvent(k, t); };
        c.onChannelList = [this, k](const QString &t) { lg_->channelListEvent(k, t); };
        c.onChannelOut = [this, k](const QString &) { lg_->channelOutEvent(k); };
    }
    // Comes last because it needs the widgets in place, and it runs with the exclusion links above
    // already active.
    load();
}

// Members are destroyed in reverse order of declaration, so by default lg_ and kt_ would go first
// while the controls could still fire into them. Releasing the controls by hand turns that round;
// the destructors of the consoles must therefore not use a control.
TFormDQCallerSet::~TFormDQCallerSet()
{
    // The controls go before the consoles that their handlers reach.
    controls_.kt.reset();
    for (auto &c : controls_.lg)
        c.reset();
}

// Builds a new window for each call and returns what done() passes on, which is either kSaved or
// kCancelled.
int TFormDQCallerSet::run(QWidget *parent)
{
    TFormDQCallerSet window(QString(), parent);
    return window.exec();
}

// Makes one check box for each entry of callerSetFlags() that belongs to the given tab, in table
// order, followed by the notes as plain labels. A new flag with the number of a tab built here
// therefore appears, loads and saves without further code.
QWidget *TFormDQCallerSet::buildOptions(int tab, const QStringList &notes)
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    for (const CallerSetFlag &f : callerSetFlags()) {
        if (f.tab != tab)
            continue;
        auto *box = new QCheckBox(QString::fromUtf8(f.caption));
        box->setObjectName(QLatin1String(f.object));
        // Registering the box under its INI key is what brings it into load() and save(); a box
        // left out of flags_ would be shown but not stored.
        flags_[QLatin1String(f.key)] = box;
        v->addWidget(box);
    }
    for (const QString &n : notes)
        v->addWidget(new QLabel(n));
    v->addStretch();
    return page;
}

// The order in which buttons are added to models_ is their meaning: load() and save() translate
// between position and model through CallerSetValues::kModels.
QWidget *TFormDQCallerSet::buildModels()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("사용하는 단말기의 모델명을 선택하십시오. ")));
    auto *group = new QButtonGroup(page);
    for (int i = 0; i < 5; ++i) {
        auto *r = new QRadioButton(QString::fromUtf8(kModelCaptions[i]));
        r->setObjectName(QLatin1String(kModelObjects[i]));
        group->addButton(r);
        models_ << r;
        v->addWidget(r);
    }
    v->addWidget(new QLabel(QStringLiteral("단말기 없이 KT 서비스를 사용하는 경우는 [ 5. KT OPEN API ]에서 설정하십시오.")));
    v->addWidget(new QLabel(QStringLiteral("인터넷전화(070)를 사용하는 경우는 [ 6.인터넷전화(070) ]에서 설정하십시오.")));
    v->addStretch();
    return page;
}

// Lays out ports as rows and lines as columns, with row 0 for the line captions and column 0 for
// the port check boxes.
QWidget *TFormDQCallerSet::buildPorts()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    for (const char *hint : {"단말기를 컴퓨터의 어떤 포트에 연결하였는지 선택하십시오.",
                             "한대의 컴퓨터에 동일한 모델에 한하여  단말기를 여러 개 연결할 수 있습니다.",
                             "단말기가 연결된 포트를 모르면 COM1~COM5 모두 선택하여도 됩니다.",
                             "컴퓨터에는 일반적으로 COM1,COM2 두 개의 시리얼 포트가 있습니다.",
                             "USB 포트에 연결하여 사용하는 경우는 COM3,COM4.COM5등이 생깁니다."})
        v->addWidget(new QLabel(QString::fromUtf8(hint)));
    auto *grid = new QGridLayout;
    for (int n = 1; n <= 5; ++n)
        grid->addWidget(new QLabel(QStringLiteral("회선(%1)").arg(n)), 0, n);
    for (int p = 1; p <= 5; ++p) {
        ports_[p - 1] = new QCheckBox(QStringLiteral("COM%1").arg(p));
        ports_[p - 1]->setObjectName(QStringLiteral("CheckBoxCIDP%1").arg(p));
        grid->addWidget(ports_[p - 1], p, 0);
        for (int n = 1; n <= 5; ++n) {
            lineNames_[p - 1][n - 1] = edit(QStringLiteral("xEditCIDN%1%2").arg(p).arg(n), 14);
            grid->addWidget(lineNames_[p - 1][n - 1], p, n);
        }
    }
    v->addLayout(grid);
    auto *more = button(QStringLiteral("회선정보추가(20회선)"), {}, QStringLiteral("SpeedButtonPortSet"));
    // The inner dialog works on the same folder and writes its names itself when its own save
    // succeeds. Cancelling this window afterwards does not take them back.
    connect(more, &QPushButton::clicked, this, [this] {
        TFormDQCallerPortSet lines(programFolder_, this);
        lines.exec();
    });
    v->addWidget(more, 0, Qt::AlignLeft);
    for (const char *hint : {"회선구분에는 수신 전화번호나 담당자명을 입력하면", "됩니다. 회선이 여러개인 경우 어떤 회선으로 걸려온",
                             "전화였는지 구분하는데 사용할 수 있습니다.  "})
        v->addWidget(new QLabel(QString::fromUtf8(hint)));
    v->addStretch();
    return page;
}

// Builds the KT tab. The buttons just call the console; their enabled state and the status text
// come back through showKt(). The sign-up button is not part of that and stays enabled in each
// state.
QWidget *TFormDQCallerSet::buildKt()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    ktOk_ = new QCheckBox(QStringLiteral("단말기 없이 번호뜨는 KT OPEN API 서비스를 사용합니다. "));
    ktOk_->setObjectName(QStringLiteral("CheckBoxQookOK"));
    v->addWidget(ktOk_);
    auto *form = new QGridLayout;
    ktId_ = edit(QStringLiteral("xEditKTID"), 0);
    ktPw_ = edit(QStringLiteral("xEditKTPW"), 0, true);
    form->addWidget(new QLabel(QStringLiteral("아이디")), 0, 0);
    form->addWidget(ktId_, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("패스워드")), 1, 0);
    form->addWidget(ktPw_, 1, 1);
    v->addLayout(form);
    auto *row = new QHBoxLayout;
    ktLogin_ = button(QStringLiteral("로그인"), QStringLiteral("화면에 입력한 아이디/패스워드로 서버에 로그인합니다."),
                      QStringLiteral("SpeedButtonQookLogin"));
    ktLogout_ = button(QStringLiteral("로그아웃"), QStringLiteral("로그아웃합니다"), QStringLiteral("SpeedButtonQookLogOut"));
    ktSettings_ = button(QStringLiteral("환경설정"), QStringLiteral("사용자등록, 회선등록 등의 등록업무를 처리합니다"),
                         QStringLiteral("SpeedButtonQookSetMyInfo"));
    ktKick_ = button(QStringLiteral("강제아웃"), QStringLiteral("다른 컴퓨터에서 로그인한 상태를 강제로 로그아웃시킵니다"),
                     QStringLiteral("SpeedButtonQookLoginKickOut"));
    ktJoin_ = button(QStringLiteral("신규회원가입"), QStringLiteral("신규로 KT CID 서비스에 가입할 수 있습니다"),
                     QStringLiteral("SpeedButtonJoin"));
    for (QPushButton *b : {ktLogin_, ktLogout_, ktSettings_, ktKick_, ktJoin_})
        row->addWidget(b);
    v->addLayout(row);
    // Login uses what is typed now, saved or not. The override cursor is a stack in Qt, so each
    // set needs its matching restore or the wait cursor would remain.
    connect(ktLogin_, &QPushButton::clicked, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        kt_->login(ktId_->text(), ktPw_->text());
        QApplication::restoreOverrideCursor();
    });
    connect(ktLogout_, &QPushButton::clicked, this, [this] { kt_->logout(); });
    connect(ktSettings_, &QPushButton::clicked, this, [this] { kt_->memberSettings(); });
    connect(ktKick_, &QPushButton::clicked, this, [this] { kt_->kickOut(); });
    connect(ktJoin_, &QPushButton::clicked, this, [this] { kt_->signUp(); });
    ktStatus_ = new QLabel;
    ktStatus_->setObjectName(QStringLiteral("LabelConnectQook"));
    v->addWidget(ktStatus_);
    v->addWidget(new QLabel(QStringLiteral("KT OPEN API 서비스는 발신자표시 단말기 없이 전화번호가 표시됩니다.")));
    v->addWidget(new QLabel(QStringLiteral("서비스 가입 후 받은 아이디와 패스워드를 위에 입력하십시오.")));
    v->addStretch();
    return page;
}

// Builds the LG tab: nine line rows in a grid, then the dial and pick-up controls that work from
// the user's own line. Buttons inside a row pass their line number to the console, while login and
// forwarding first copy the whole form into it.
QWidget *TFormDQCallerSet::buildLg()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    lgOk_ = new QCheckBox(QStringLiteral("단말기 없이 번호뜨는 LG U+ 고급형 인터넷전화를 사용합니다. "));
    lgOk_->setObjectName(QStringLiteral("CheckBoxLGCenOK"));
    v->addWidget(lgOk_);
    auto *top = new QHBoxLayout;
    lgLogin_ = button(QStringLiteral("로그인"), {}, QStringLiteral("SpeedButtonLGCenLogin"));
    lgLogout_ = button(QStringLiteral("로그아웃"), {}, QStringLiteral("SpeedButtonLGCenLogOut"));
    forward_ = button(QStringLiteral("진행"), QStringLiteral("지정된 번호로 착신설정을 합니다"), QStringLiteral("SpeedButtonLGCenFW"));
    top->addWidget(lgLogin_);
    top->addWidget(lgLogout_);
    top->addStretch();
    top->addWidget(forward_);
    v->addLayout(top);
    auto *grid = new QGridLayout;
    // Eleven headings for the eleven cells of a row. The empty ones stand above the reject, hold
    // and forwarding-kind columns, so a column added to cells needs an entry here at the same
    // position.
    const QStringList heads = {QStringLiteral("사용여부"), QStringLiteral("전화번호"), QStringLiteral("패스워드"),
                               QStringLiteral("내선"),     QStringLiteral("수발신정보"), QString(),
                               QString(),                  QStringLiteral("착신전환"), QString(),
                               QStringLiteral("착신시작일시"), QStringLiteral("녹취")};
    for (int c = 0; c < heads.size(); ++c)
        grid->addWidget(new QLabel(heads[c]), 0, c);
    for (int k = 1; k <= 9; ++k) {
        Row &r = rows_[k - 1];
        const QString kk = callerSetTwo(k);
        r.use = new QCheckBox(QStringLiteral("회선") + kk);
        r.use->setObjectName(QStringLiteral("CheckBoxLGCenU") + kk);
        r.id = edit(QStringLiteral("xEditLGCenID") + kk, 14);
        r.pw = edit(QStringLiteral("xEditLGCenPW") + kk, 14, true);
        r.ext = edit(QStringLiteral("xEditLGCenNE") + kk, 0);
        r.info = edit(QStringLiteral("xEditLGCenTE") + kk, 0);
        r.reject = button(QStringLiteral("거부"), QStringLiteral("상대방에게 연결되지 않습니다 라고 알림니다"),
                          QStringLiteral("SpeedButtonLGCenTE") + kk);
        r.hold = button(QStringLiteral("보류"),
                        k % 3 == 1 ? QStringLiteral("통화중에 보류 또는 보류해지로 전환합니다")
                                   : QStringLiteral("통화중에 보류상태로 전환합니다"),
                        QStringLiteral("SpeedButtonLGCenHG") + kk);
        r.target = edit(QStringLiteral("xEditLGCenFT") + kk, 0);
        r.kind = new QComboBox;
        r.kind->setObjectName(QStringLiteral("ComboBoxLGCenFW") + kk);
        // The index in this list is what load() and save() exchange with the account as kind, so
        // reordering kKinds would change the meaning of stored values.
        r.kind->addItems(LgConsole::kKinds);
        r.start = edit(QStringLiteral("xEditLGCenFD") + kk, 10);
        r.record = button(QStringLiteral("시작"), QStringLiteral("통화중에 녹취를 시작합니다"), QStringLiteral("SpeedButtonLGCenRC") + kk);
        r.id->setMinimumWidth(110);
        r.info->setMinimumWidth(110);
        r.start->setMinimumWidth(90);
        QWidget *cells[] = {r.use, r.id, r.pw, r.ext, r.info, r.reject, r.hold, r.target, r.kind, r.start, r.record};
        for (int c = 0; c < 11; ++c)
            grid->addWidget(cells[c], k, c);
        // These three act on the line number alone; no field text is copied into the console
        // first.
        connect(r.reject, &QPushButton::clicked, this, [this, k] { lg_->reject(k); });
        connect(r.hold, &QPushButton::clicked, this, [this, k] { lg_->hold(k); });
        connect(r.record, &QPushButton::clicked, this, [this, k] { lg_->record(k); });
    }
    v->addLayout(grid);
    auto *bottom = new QGridLayout;
    ownLine_ = new QComboBox;
    ownLine_->setObjectName(QStringLiteral("ComboBoxLGCenLine"));
    pickUp_ = new QComboBox;
    pickUp_->setObjectName(QStringLiteral("ComboBoxLGCenPickUp"));
    pickUp_->addItem(QStringLiteral("임의로"));
    for (int k = 1; k <= 9; ++k) {
        ownLine_->addItem(QStringLiteral("회선") + callerSetTwo(k));
        pickUp_->addItem(QStringLiteral("회선") + callerSetTwo(k));
    }
    callTarget_ = edit(QStringLiteral("xEditLGCenCall"), 0);
    dial_ = button(QStringLiteral("걸기"), QStringLiteral("전화벨이 울리면 수화기를 드세요"), QStringLiteral("SpeedButtonLGCenCall"));
    pickUpButton_ = button(QStringLiteral("당겨받기"), QStringLiteral("다른전화기에 울리고 있는 전화를 당겨받습니다"),
                           QStringLiteral("SpeedButtonLGCenPickUp"));
    bottom->addWidget(new QLabel(QStringLiteral("본인위치에서 사용하는 회선번호를 지정하세요")), 0, 0);
    bottom->addWidget(ownLine_, 0, 1);
    bottom->addWidget(new QLabel(QStringLiteral("받을사람")), 0, 2);
    bottom->addWidget(callTarget_, 0, 3);
    bottom->addWidget(dial_, 0, 4);
    bottom->addWidget(new QLabel(QStringLiteral("당겨받기")), 1, 2);
    bottom->addWidget(pickUp_, 1, 3);
    bottom->addWidget(pickUpButton_, 1, 4);
    v->addLayout(bottom);
    v->addStretch();

    // The fields go into the console first; otherwise login would work with the form of an earlier
    // call.
    connect(lgLogin_, &QPushButton::clicked, this, [this] {
        lgFormFromFields();
        lg_->login();
    });
    connect(lgLogout_, &QPushButton::clicked, this, [this] { lg_->logout(); });
    // An empty result from dial() means there is nothing to report; other text is shown as the
    // reason.
    connect(dial_, &QPushButton::clicked, this, [this] {
        lg_->ownLine = ownLine_->currentIndex();
        lg_->callTarget = callTarget_->text();
        const QString why = lg_->dial();
        if (!why.isEmpty())
            xMessage(why);
    });
    // Hands over the raw index, so pickUpChoice is 0 for the free choice and 1 to 9 for a line.
    connect(pickUpButton_, &QPushButton::clicked, this, [this] {
        lg_->ownLine = ownLine_->currentIndex();
        lg_->pickUpChoice = pickUp_->currentIndex();
        const QString why = lg_->pickUp();
        if (!why.isEmpty())
            xMessage(why);
    });
    // Copies the form in, runs the forwarding with the current time and reads the start dates
    // back, since the console keeps its own copy and the fields would not follow a change made
    // there. The returned text is shown in each case. The local done hides the member function of
    // that name inside this handler.
    connect(forward_, &QPushButton::clicked, this, [this] {
        lgFormFromFields();
        const QString done = lg_->forward(QDateTime::currentDateTime());
        for (int i = 0; i < 9; ++i)
            rows_[i].start->setText(lg_->form[i].start);
        xMessage(done);
    });
    return page;
}

// Extends the option page of tab 8 instead of building its own. The cast holds because
// buildOptions() installs a QVBoxLayout on the page.
QWidget *TFormDQCallerSet::buildAway()
{
    auto *page = buildOptions(8, {});
    auto *v = static_cast<QVBoxLayout *>(page->layout());
    auto *row = new QHBoxLayout;
    awayNumber_ = edit(QStringLiteral("xEditMyCall"), 14);
    row->addWidget(new QLabel(QStringLiteral("휴대폰번호")));
    row->addWidget(awayNumber_);
    row->addWidget(new QLabel(QStringLiteral("로 발신자의 고객정보를 문자로 알려줍니다.")));
    row->addStretch();
    // Index 1 places the number row directly below the first item of the page, ahead of whatever
    // else buildOptions() added.
    v->insertLayout(1, row);
    return page;
}

// Picks its flags by key rather than by tab number, because two of them share a row with a text
// field and the third has a fixed place at the end.
QWidget *TFormDQCallerSet::buildScreen()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->addWidget(new QLabel(QStringLiteral("1. 화면에 표시되는 단축키의 내용을 다음과 같이 변경합니다 ")));
    v->addWidget(new QLabel(QStringLiteral("단축키 자체는 변경이 안됩니다 ( 예: F2 -> F8 )")));
    // Adds the check box and its label field as one row and hands the field back through the
    // reference. If the key were absent from callerSetFlags(), field would stay null and load()
    // would fail on it, so CHKNA and CHKNB must be in the table.
    auto addFlag = [&](const char *key, QLineEdit *&field, const char *object) {
        for (const CallerSetFlag &f : callerSetFlags())
            if (QLatin1String(f.key) == QLatin1String(key)) {
                auto *box = new QCheckBox(QString::fromUtf8(f.caption));
                box->setObjectName(QLatin1String(f.object));
                flags_[QLatin1String(f.key)] = box;
                field = edit(QLatin1String(object), 8);
                auto *row = new QHBoxLayout;
                row->addWidget(box);
                row->addWidget(field);
                row->addStretch();
                v->addLayout(row);
            }
    };
    addFlag("CHKNA", labelA_, "xEditFldNA");
    addFlag("CHKNB", labelB_, "xEditFldNB");
    v->addWidget(new QLabel(QStringLiteral("2. 화면크기를 선택하세요")));
    // Screen size and row count each need their own group. Radio buttons under one parent exclude
    // each other by default, so without groups choosing a row count would clear the screen size.
    auto *sizes = new QButtonGroup(page);
    standard_ = new QRadioButton(QStringLiteral("표준화면을 사용합니다. "));
    standard_->setObjectName(QStringLiteral("RadioButtonS1"));
    narrow_ = new QRadioButton(QStringLiteral("가로방향(좌우)으로 좁은 화면을 사용합니다. "));
    narrow_->setObjectName(QStringLiteral("RadioButtonS2"));
    sizes->addButton(standard_);
    sizes->addButton(narrow_);
    v->addWidget(standard_);
    v->addWidget(narrow_);
    v->addWidget(new QLabel(QStringLiteral("4. 수신내역 표시갯수를 선택하세요")));
    auto *counts = new QButtonGroup(page);
    rows10_ = new QRadioButton(QStringLiteral("10개"));
    rows10_->setObjectName(QStringLiteral("RadioButtonL11"));
    rows6_ = new QRadioButton(QStringLiteral(" 6개"));
    rows6_->setObjectName(QStringLiteral("RadioButtonL06"));
    counts->addButton(rows10_);
    counts->addButton(rows6_);
    auto *row = new QHBoxLayout;
    row->addWidget(rows10_);
    row->addWidget(rows6_);
    row->addStretch();
    v->addLayout(row);
    for (const CallerSetFlag &f : callerSetFlags())
        if (QLatin1String(f.key) == QLatin1String("MEMOFF")) {
            auto *box = new QCheckBox(QString::fromUtf8(f.caption));
            box->setObjectName(QLatin1String(f.object));
            flags_[QLatin1String(f.key)] = box;
            v->addWidget(box);
        }
    v->addStretch();
    return page;
}

// Copies both stores into the widgets. The LG extension and call information are not part of the
// account and are left to showLg().
void TFormDQCallerSet::load()
{
    const CallerSetValues s = CallerSetValues::load(programFolder_);
    // QMap walks its keys in sorted order while the exclusion links are active, so of two stored
    // but conflicting flags the later key wins: with SCRON and TopOn both on, TopOn is set second
    // and unticks SCRON. In the same way OKCALL, coming after BIGON, clears it.
    for (auto it = flags_.begin(); it != flags_.end(); ++it)
        it.value()->setChecked(s.flags.value(it.key()));
    // A model that is not in the list gives -1, which is raised to 0, so the first button is
    // checked and the group never starts without a choice.
    models_[std::max<qsizetype>(0, CallerSetValues::kModels.indexOf(s.model))]->setChecked(true);
    for (int p = 0; p < 5; ++p) {
        ports_[p]->setChecked(s.ports[p]);
        for (int n = 0; n < 5; ++n)
            lineNames_[p][n]->setText(s.lineNames[p][n]);
    }
    awayNumber_->setText(s.awayNumber);
    labelA_->setText(s.labelA);
    labelB_->setText(s.labelB);
    (s.narrow ? narrow_ : standard_)->setChecked(true);
    (s.tenRows ? rows10_ : rows6_)->setChecked(true);

    const CallerAccounts a = CallerAccounts::load(programFolder_);
    ktId_->setText(a.ktId);
    ktPw_->setText(a.ktPassword);
    ktOk_->setChecked(a.ktInUse);
    lgOk_->setChecked(a.lgInUse);
    ownLine_->setCurrentIndex(a.ownLine);
    for (int i = 0; i < 9; ++i) {
        const CallerAccounts::Line &l = a.lines[i];
        Row &r = rows_[i];
        r.use->setChecked(l.inUse);
        r.id->setText(l.id);
        r.pw->setText(l.password);
        r.target->setText(l.target);
        r.start->setText(l.start);
        r.kind->setCurrentIndex(l.kind);
    }
}

// Takes the rows and the own line over into the LG console, replacing the form it held. It is
// called right before login and forwarding, the two actions that need the whole form.
void TFormDQCallerSet::lgFormFromFields()
{
    for (int i = 0; i < 9; ++i) {
        LgRowForm &f = lg_->form[i];
        const Row &r = rows_[i];
        f.inUse = r.use->isChecked();
        f.id = r.id->text();
        f.password = r.pw->text();
        f.extension = r.ext->text();
        f.target = r.target->text();
        f.start = r.start->text();
        f.kind = r.kind->currentIndex();
    }
    lg_->ownLine = ownLine_->currentIndex();
}

// One-way copy from console to widgets; id and password are not touched, so typing survives a
// state change.
void TFormDQCallerSet::showKt()
{
    ktStatus_->setText(kt_->status);
    ktLogin_->setEnabled(kt_->loginEnabled);
    ktLogout_->setEnabled(kt_->logoutEnabled);
    ktSettings_->setEnabled(kt_->settingsEnabled);
    ktKick_->setEnabled(kt_->kickOutEnabled);
}

// Repaints the nine rows and the shared buttons from the console. Number, password, forwarding
// target, kind and start date are left alone, so unsaved input in them survives each change.
void TFormDQCallerSet::showLg()
{
    for (int i = 0; i < 9; ++i) {
        const LgRowView &v = lg_->views[i];
        Row &r = rows_[i];
        // This replaces whatever was typed as the extension, and lgFormFromFields() later sends
        // the shown text back to the console.
        r.ext->setText(v.extension);
        r.use->setToolTip(v.hint);
        r.use->setText(v.caption);
        r.info->setText(v.callInfo);
        r.reject->setText(v.rejectText);
        r.hold->setText(v.holdText);
        r.record->setText(v.recordText);
        r.reject->setEnabled(v.rejectEnabled);
        r.hold->setEnabled(v.holdEnabled);
        r.record->setEnabled(v.recordEnabled);
    }
    lgLogin_->setEnabled(lg_->loginEnabled);
    lgLogout_->setEnabled(lg_->logoutEnabled);
    forward_->setEnabled(lg_->actionsEnabled);
    dial_->setEnabled(lg_->actionsEnabled);
    pickUpButton_->setEnabled(lg_->actionsEnabled);
}

// Brings the window to a known state: both consoles logged out, KT status empty, first tab open,
// stored position restored.
void TFormDQCallerSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (closing_)
        return;
    // Whatever a console logged in before is logged out; the window starts on tab 1.
    kt_->logout();
    // Cleared after the logout so that text left by it does not remain. Assigning these fields
    // calls no hook, which is why showKt() follows.
    kt_->status.clear();
    kt_->session = false;
    lg_->logout();
    showKt();
    tabs_->setCurrentIndex(0);
    xReadPosition(this, QStringLiteral("DQCallerSet2"), 120, 40);
}

// F12 and Esc go through the same functions as the buttons; other keys keep QDialog's behaviour.
void TFormDQCallerSet::keyPressEvent(QKeyEvent *event)
{
    // F3 and F4 (show and mask the passwords) do nothing: passwords are never shown.
    switch (event->key()) {
    case Qt::Key_F12: save(); return;
    case Qt::Key_Escape: cancel(); return;
    default: QDialog::keyPressEvent(event);
    }
}

// Collects the widgets into two fresh value objects, stores them, and closes once both are
// written. Each value that load() reads must be copied here too, or saving would replace it with
// the default of the object.
void TFormDQCallerSet::save()
{
    CallerSetValues s;
    for (auto it = flags_.begin(); it != flags_.end(); ++it)
        s.flags[it.key()] = it.value()->isChecked();
    // Emptied first so that the model comes from a checked button and not from a default. The
    // group keeps one button checked after load().
    s.model.clear();
    for (int i = 0; i < 5; ++i)
        if (models_[i]->isChecked())
            s.model = CallerSetValues::kModels[i];
    for (int p = 0; p < 5; ++p) {
        s.ports[p] = ports_[p]->isChecked();
        for (int n = 0; n < 5; ++n)
            s.lineNames[p][n] = lineNames_[p][n]->text();
    }
    s.awayNumber = awayNumber_->text();
    s.labelA = labelA_->text();
    s.labelB = labelB_->text();
    s.narrow = narrow_->isChecked();
    s.tenRows = rows10_->isChecked();

    CallerAccounts a;
    a.ktInUse = ktOk_->isChecked();
    a.ktId = ktId_->text();
    a.ktPassword = ktPw_->text();
    a.lgInUse = lgOk_->isChecked();
    a.ownLine = ownLine_->currentIndex();
    for (int i = 0; i < 9; ++i) {
        const Row &r = rows_[i];
        // The extension is not copied, so it lasts no longer than the window.
        CallerAccounts::Line &l = a.lines[i];
        l.inUse = r.use->isChecked();
        l.id = r.id->text();
        l.password = r.pw->text();
        l.target = r.target->text();
        l.start = r.start->text();
        l.kind = r.kind->currentIndex();
    }
    QString error;
    // The settings are written before the accounts, and a failure in the first skips the second.
    // In either case the window stays open with its fields unchanged and saved() is not emitted,
    // so the user can try again.
    if (!s.save(programFolder_, &error) || !a.save(programFolder_, &error)) {
        xMessage(QStringLiteral("환경설정을 저장하지 못했습니다.\r") + error);
        return;
    }
    // Emitted after both stores are written, so a directly connected receiver that reads them
    // finds the new values.
    emit saved();
    done(kSaved);
}

void TFormDQCallerSet::cancel() { done(kCancelled); }

// Common end of saving, cancelling and the window's close button, which reaches it through
// QDialog's reject(). Logging out here keeps a test login from outliving the window.
void TFormDQCallerSet::done(int result)
{
    // Never set back, and showEvent() skips its reset once it is set; run() makes a new window for
    // each use.
    closing_ = true;
    // Goes straight to the control and past the console, so the console's session flag has to be
    // cleared by hand afterwards.
    if (kt_->session)
        controls_.kt->logout();
    kt_->session = false;
    lg_->logout();
    // The key must match the one in showEvent(), or the stored position would not be found again.
    xWritePosition(this, QStringLiteral("DQCallerSet2"), y(), x());
    // Turns the 0 of reject() into kCancelled, so callers see two results.
    QDialog::done(result == kSaved ? kSaved : kCancelled);
}
