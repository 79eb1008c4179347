/*
 * Runs the dialog that sends tax invoices to an online service, follows their state and maintains
 * the account used for it. The constructor builds only the widgets; showEvent opens the tables,
 * loads the account and applies the user's rights, and done polls, saves and closes again.
 * Sending, polling and page opening take their settings from context(), which reads the service
 * address afresh on each call. rights_, account_ and the button states are shared by the handlers,
 * so rights_ has to be read before LoadAccount runs.
 */
#include "uDQTaxBaro.h"

#include "ListGrid.h"

#include "Condition.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "IniFile.h"
#include "TaxAccountPages.h"
#include "TaxAttachment.h"
#include "TaxTables.h"
#include "WinPath.h"
#include "uLibDQ.h"
#include "xModule.h"
#include "xPrtTemplate.h"
#include "xEdit.h"
#include "WindowRule.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

using dq::xbase::Dataset;
using dq::xbase::DatasetTableModel;

namespace {

const char *const kTaxBaroMaskNo = "999-99-99999";
const char *const kTaxBaroMaskPost = "999-999";
const char *const kTaxBaroMaskJumin = "999999-9999999";
// Names both the grid layout and the window position, so changing it loses sight of the saved
// ones.
const QString kKey = QStringLiteral("DQTaxBaro4");
}

// No table is open yet, so a dialog that is never shown can still serve MissingService and
// CancelLinkage. The order of the tabs matters: showEvent selects them by index, and index 5
// closes the dialog.
TFormDQTaxBaro::TFormDQTaxBaro(QWidget *parent)
    : QDialog(parent), tax_(std::make_unique<Dataset>()), taxb_(std::make_unique<Dataset>())
{
    setWindowTitle(QStringLiteral(" 전자세금계산서"));
    dq::setStaysOnTop(this);
    auto *root = new QVBoxLayout(this);
    Tabs = new QTabWidget;
    root->addWidget(Tabs);

    // 1. Sending
    auto *sendPage = new QWidget;
    auto *sl = new QVBoxLayout(sendPage);
    auto *bar = new QHBoxLayout;
    SpeedButtonSend = new QPushButton(QStringLiteral("바로빌로 전송[F5]"));
    auto *box = new QPushButton(QStringLiteral("연동문서함[F6]"));
    auto *sale = new QPushButton(QStringLiteral("매출보관함[F7]"));
    SpeedButtonStat = new QPushButton(QStringLiteral("상태확인[F8]"));
    for (QPushButton *b : {SpeedButtonSend, box, sale, SpeedButtonStat})
        bar->addWidget(b);
    bar->addStretch();
    sl->addLayout(bar);
    auto *labels = new QHBoxLayout;
    LabelQuery = new QLabel;
    LabelCount = new QLabel;
    labels->addWidget(LabelQuery);
    labels->addWidget(LabelCount);
    labels->addStretch();
    sl->addLayout(labels);
    Grid = new QTableView;
    Grid->verticalHeader()->hide();
    grid_ = new dq::ListGrid(Grid, kKey);
    {
        QStringList cols;
        for (const char *c : {"DQTAX01", "DQTAX02", "DQTAX29", "DQTAX27", "DQTAX21", "DQTAX03", "DQTAX04", "DQTAX05",
                              "DQTAX15", "DQTAX06", "DQTAX13", "DQTAX14", "DQTAX16", "DQTAX17", "DQTAX18", "DQTAX09",
                              "DQTAX10", "DQTAX08", "DQTAX07", "DQTAX19", "DQTAX20", "DQTAX23", "DQTAX24", "DQTAX25",
                              "DQTAX26", "DQTAX28"})
            cols << QString::fromLatin1(c);
        const QStringList captions = TaxTables::captions(cols);
        std::vector<dq::ListColumn> columns;
        // The flag is true for DQTAX13 to DQTAX18. Comparing as text works because the names all
        // have two digits: DQTAX10 sorts before the range and DQTAX19 after it.
        for (int i = 0; i < cols.size(); ++i)
            columns.push_back({cols[i], captions.value(i),
                               cols[i] >= QLatin1String("DQTAX13") && cols[i] <= QLatin1String("DQTAX18")});
        grid_->setColumns(columns);
    }
    model_ = grid_->model();
    sl->addWidget(Grid, 1);
    Tabs->addTab(sendPage, QStringLiteral(" 1.전자세금계산서 발행"));
    connect(SpeedButtonSend, &QPushButton::clicked, this, [this] { send(); });
    connect(SpeedButtonStat, &QPushButton::clicked, this, [this] { PollStates(); });
    connect(box, &QPushButton::clicked, this, [this] { openPage(QStringLiteral("GetBaroBillURL"), QStringLiteral("INTEROPBOX")); });
    connect(sale, &QPushButton::clicked, this, [this] { openPage(QStringLiteral("GetBaroBillURL"), QStringLiteral("SALESBOX")); });
    // The right is checked inside the handler as well as by the disabled menu entry from
    // applyRights. The filter is then applied again so that the list and its count follow the
    // change.
    notIssued_ = grid_->addMenuItem(QStringLiteral("발행안함 - 현재위치의 자료를 '발행안함'으로  변경합니다"), [this] {
        if (!rights_.markNotIssued)
            return;
        const QString error = TaxBaroSend::markNotIssued(*tax_);
        if (!error.isEmpty())
            xMessage(error);
        ApplySendFilter();
    });
    notIssued_->setObjectName(QStringLiteral("PopUpNotIssued"));

    // 2. Account
    auto *accountPage = new QWidget;
    auto *al = new QVBoxLayout(accountPage);
    auto *form = new QFormLayout;
    // Creates a box, files it under its account key and returns it for extra settings. max limits
    // only plain boxes. A masked box goes into masked_ as well, and LoadAccount and pageAccount
    // look there first because its text is not simply the stored value.
    auto add = [&](const char *key, const QString &caption, int max, const QString &mask = QString()) {
        QLineEdit *e = nullptr;
        if (mask.isEmpty()) {
            e = new QLineEdit;
            e->setMaxLength(max);
        } else {
            // The mask only shows the value (see TaxAccountPages::maskedBoxValue).
            auto *m = new TxEdit;
            m->SetTextFormat(mask);
            masked_.insert(QString::fromLatin1(key), m);
            e = m;
        }
        e->setObjectName(QStringLiteral("xEditETax") + QString::fromLatin1(key));
        fields_.insert(QString::fromLatin1(key), e);
        form->addRow(caption, e);
        return e;
    };
    add("NO", QStringLiteral("사업자번호"), 12, QString::fromLatin1(kTaxBaroMaskNo));
    add("COMP", QStringLiteral("업체명"), 24);
    add("NAME", QStringLiteral("대표자명"), 10);
    add("POST", QStringLiteral("우편번호"), 7, QString::fromLatin1(kTaxBaroMaskPost));
    add("ADDR1", QStringLiteral("사업장주소1"), 32);
    add("ADDR2", QStringLiteral("사업장주소2"), 32);
    add("UP", QStringLiteral("업태"), 40);
    add("JONG", QStringLiteral("종목"), 40);
    add("TEL1", QStringLiteral("대표전화1"), 14);
    add("TEL2", QStringLiteral("대표전화2"), 14);
    add("CONTACT", QStringLiteral("담당자명"), 30);
    add("JUMIN", QStringLiteral("담당자주민번호"), 14, QString::fromLatin1(kTaxBaroMaskJumin))->setEchoMode(QLineEdit::Password);
    add("MOBILE", QStringLiteral("담당자휴대폰"), 20);
    add("EMAIL", QStringLiteral("담당자이메일"), 40);
    add("ID", QStringLiteral("아이디"), 20);
    add("PW", QStringLiteral("패스워드"), 20)->setEchoMode(QLineEdit::Password);
    xEditServiceUrl = new QLineEdit;
    xEditServiceUrl->setObjectName(QStringLiteral("xEditServiceUrl"));
    form->addRow(QStringLiteral("서비스 주소(URL)"), xEditServiceUrl);
    // editingFinished also comes when the box merely loses focus, so an unchanged address is not
    // written again. The address is saved at once, independent of the sign-up and update buttons.
    connect(xEditServiceUrl, &QLineEdit::editingFinished, this, [this] {
        if (xEditServiceUrl->isReadOnly() || xEditServiceUrl->text().trimmed() == TIServiceSettings::load(DataFolder).url.trimmed())
            return;
        if (!TIServiceSettings::saveUrl(DataFolder, xEditServiceUrl->text()))
            xMessage(QStringLiteral("전자세금계산서 서비스 주소를 저장할 수 없습니다."));
    });
    al->addLayout(form);
    auto *accountBar = new QHBoxLayout;
    auto *check = new QPushButton(QStringLiteral("가입여부확인"));
    SpeedButtonLoginNew = new QPushButton(QStringLiteral("신규회원가입"));
    auto *rep = SpeedButtonLoginRep = new QPushButton(QStringLiteral("회원정보수정"));
    CheckBoxPW = new QCheckBox(QStringLiteral("패스워드 변경"));
    for (QWidget *w : std::initializer_list<QWidget *>{check, SpeedButtonLoginNew, rep, CheckBoxPW})
        accountBar->addWidget(w);
    al->addLayout(accountBar);
    Tabs->addTab(accountPage, QStringLiteral(" 2.전자세금계산서 로그인 및 회원가입 "));
    connect(check, &QPushButton::clicked, this, [this] {
        // Asks about the number on the page, saved or not. For the replies 1, -1 and -2 sign-up
        // stays as it was; for others, and only with the account right, the button and the ID and
        // password boxes are opened.
        const TaxAccount p = pageAccount();
        auto svc = GetTaxInvoiceService(context().service, p.NO);
        const TIResult<int> r = svc->CheckCorpIsMember(p.NO);
        if (!r.ok) {
            xMessage(QStringLiteral("통신오류: ") + r.error);
            return;
        }
        if (r.value != 1 && r.value != -1 && r.value != -2 && rights_.account) {
            SpeedButtonLoginNew->setEnabled(true);
            setIdEditable(true);
        }
        xMessage(TaxAccountPages::membershipText(r.value));
    });
    connect(SpeedButtonLoginNew, &QPushButton::clicked, this, [this] {
        if (!rights_.account)
            return;
        // The outcome's message is shown either way. The page is read back only when something was
        // saved, so a failed attempt keeps what the user typed.
        const TaxAccountPages::Outcome o = TaxAccountPages::signUp(context(), pageAccount());
        xMessage(o.message);
        if (o.saved)
            LoadAccount(true);
    });
    connect(rep, &QPushButton::clicked, this, [this] {
        if (!rights_.account)
            return;
        // The check box tells the update whether the password is to change.
        const TaxAccountPages::Outcome o = TaxAccountPages::update(context(), pageAccount(), CheckBoxPW->isChecked());
        xMessage(o.message);
        if (o.saved)
            LoadAccount(true);
    });
    // Switches the password box alone and leaves the ID as it is, unlike setIdEditable.
    connect(CheckBoxPW, &QCheckBox::toggled, this, [this](bool on) {
        QLineEdit *pw = fields_.value(QStringLiteral("PW"));
        pw->setReadOnly(!on);
        pw->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
        pw->setStyleSheet(on ? QString() : QStringLiteral("background: #EBEBEB"));
    });

    // 3. Balance and pages, 4. certificate
    auto *cashPage = new QWidget;
    auto *cl = new QGridLayout(cashPage);
    int row = 0;
    // Adds a button on the grid's current row and, when label is given, a result text beside it
    // that the handlers find through Labels. row is shared by reference, so it is set back to 0
    // before the next page is filled.
    auto action = [&](QGridLayout *l, const QString &caption, std::function<void()> fn, const char *label = nullptr) {
        auto *b = new QPushButton(caption);
        l->addWidget(b, row, 0);
        connect(b, &QPushButton::clicked, this, fn);
        if (label) {
            auto *lab = new QLabel(QStringLiteral("-------"));
            Labels.insert(QString::fromLatin1(label), lab);
            l->addWidget(lab, row, 1);
        }
        ++row;
    };
    action(cl, QStringLiteral("여기를 클릭하면 현재 잔액을 보여줍니다"), [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const TaxAccountPages::Balance b = TaxAccountPages::balance(context(), TaxAccount::load(DataFolder));
        QApplication::restoreOverrideCursor();
        // Each name must match one that the constructor puts into Labels, since an unknown name
        // would give a null label. The lookup happens on the click, when all six are there.
        const std::pair<const char *, QString> set[] = {{"LabelShowCash", b.cash},   {"LabelShowDan1", b.costTax},
                                                        {"LabelShowDan2", b.costSms}, {"LabelShowCnt1", b.countTax},
                                                        {"LabelShowCnt2", b.countSms}, {"LabelShowCnt3", b.countBoth}};
        for (const auto &[name, text] : set)
            Labels.value(QString::fromLatin1(name))->setText(text);
    }, "LabelShowCash");
    for (const char *l : {"LabelShowDan1", "LabelShowDan2", "LabelShowCnt1", "LabelShowCnt2", "LabelShowCnt3"}) {
        auto *lab = new QLabel(QStringLiteral("-------"));
        Labels.insert(QString::fromLatin1(l), lab);
        cl->addWidget(lab, row++, 1);
    }
    action(cl, QStringLiteral("여기를 클릭하면 잔액을 충전할 수 있습니다"), [this] { openPage(QStringLiteral("GetCashChargeURL")); });
    action(cl, QStringLiteral("여기를 클릭하면 회원전용 홈페이지에 연결합니다 "), [this] { openPage(QStringLiteral("GetLoginURL")); });
    Tabs->addTab(cashPage, QStringLiteral(" 3.조회 및 충전서비스 "));
    auto *certPage = new QWidget;
    auto *ctl = new QGridLayout(certPage);
    row = 0;
    action(ctl, QStringLiteral("여기를 클릭하면 만료일을 보여줍니다"), [this] {
        auto svc = GetTaxInvoiceService(context().service, TaxAccount::load(DataFolder).NO);
        const TIResult<QString> r = svc->GetCertificateExpireDate();
        Labels.value(QStringLiteral("LabelShowCred"))
            ->setText(r.ok ? TaxAccountPages::certificateText(r.value) : QStringLiteral("통신오류: ") + r.error);
    }, "LabelShowCred");
    action(ctl, QStringLiteral("여기를 클릭하면 공인인증서를 등록합니다"), [this] {
        if (rights_.account)
            openPage(QStringLiteral("GetCertificateRegistURL"));
    });
    // action has already advanced row, so the button just added sits at row - 1: with the expiry
    // button on row 0 and this one on row 1, row is now 2.
    adminOnly_ << ctl->itemAtPosition(row - 1, 0)->widget();
    action(ctl, QStringLiteral("여기를 클릭하면 인감을 등록합니다"), [this] {
        if (rights_.account)
            openPage(QStringLiteral("GetJicInRegistURL"));
    });
    adminOnly_ << ctl->itemAtPosition(row - 1, 0)->widget();
    Tabs->addTab(certPage, QStringLiteral(" 4.인증서 및 인감등록 "));

    // 5. Options, 6. close
    auto *optPage = new QWidget;
    auto *ol = new QVBoxLayout(optPage);
    const QString optCaptions[3] = {QStringLiteral("전자세금계산서에 거래명세서를 첨부합니다"),
                                    QStringLiteral("기타사항1을 비고에 넣습니다"), QStringLiteral("기타사항2를 비고에 넣습니다")};
    // The order is fixed: LoadAccount and done tie the three boxes to FILE, ETC1 and ETC2 by
    // index.
    for (int i = 0; i < 3; ++i) {
        Options[i] = new QCheckBox(optCaptions[i]);
        ol->addWidget(Options[i]);
    }
    ol->addStretch();
    Tabs->addTab(optPage, QStringLiteral(" 5.선택사항  "));
    Tabs->addTab(new QWidget, QStringLiteral(" 6.종료  "));
    // Choosing the last tab closes the dialog through reject, and so through done.
    connect(Tabs, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 5)
            reject();
    });
    auto *exit = new QPushButton(QStringLiteral("닫기[Esc]"));
    root->addWidget(exit, 0, Qt::AlignRight);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 640);
}

TFormDQTaxBaro::~TFormDQTaxBaro()
{
    // tax_ is destroyed with the members, before QDialog deletes the child widgets, so the grid
    // has to let go of the table here.
    grid_->setDataset(nullptr);
}

// Works before the first show too, when DataFolder may be empty and xDataFolder() is used. attach
// is set last because TaxAttachment::step receives the context filled so far.
TaxBaroSend::Context TFormDQTaxBaro::context() const
{
    TaxBaroSend::Context c;
    c.dataFolder = DataFolder.isEmpty() ? xDataFolder() : DataFolder;
    c.settings = Settings;
    c.service = TIServiceSettings::load(c.dataFolder);
    c.missingTemplate = missingTemplate_;
    c.attach = TaxAttachment::step(c, template_, dq::winJoin(dq::programFolder(), QStringLiteral("DOC")));
    return c;
}

// A locked box is also taken out of the focus order and shown gray. ID and PW change together
// here.
void TFormDQTaxBaro::setIdEditable(bool editable)
{
    for (const char *k : {"ID", "PW"}) {
        QLineEdit *e = fields_.value(QString::fromLatin1(k));
        e->setReadOnly(!editable);
        e->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
        e->setStyleSheet(editable ? QString() : QStringLiteral("background: #EBEBEB"));
    }
}

// Reads the stored account and, with fillPage, puts it on the page, replacing unsaved edits. MODE
// decides what is open: with OK the ID is locked and the password can be changed through
// CheckBoxPW, otherwise sign-up and both boxes are open. All of this also needs rights_.account.
void TFormDQTaxBaro::LoadAccount(bool fillPage)
{
    QDir().mkpath(dq::winJoin(DataFolder, QStringLiteral("LOG")));
    account_ = TaxAccount::load(DataFolder);
    if (!fillPage)
        return;
    const bool ok = account_.MODE == QLatin1String("OK");
    const std::pair<const char *, QString> values[] = {
        {"NO", account_.NO},       {"COMP", account_.COMP},   {"NAME", account_.NAME},     {"POST", account_.POST},
        {"ADDR1", account_.ADDR1}, {"ADDR2", account_.ADDR2}, {"UP", account_.UP},         {"JONG", account_.JONG},
        {"TEL1", account_.TEL1},   {"TEL2", account_.TEL2},   {"CONTACT", account_.CONTACT}, {"JUMIN", account_.JUMIN},
        {"MOBILE", account_.MOBILE}, {"EMAIL", account_.EMAIL}, {"ID", account_.ID},       {"PW", account_.PW}};
    for (const auto &[k, v] : values) {
        const QString key = QString::fromLatin1(k);
        // The text is read back after it is set, so maskedShownAtLoad_ holds what the box
        // displayed. pageAccount passes it on for comparison with the later text.
        if (TxEdit *m = masked_.value(key)) {
            m->SetText(TaxAccountPages::maskedBoxText(m->textFormat(), v));
            maskedShownAtLoad_.insert(key, m->GetText());
        } else {
            fields_.value(key)->setText(v);
        }
    }
    xEditServiceUrl->setText(TIServiceSettings::load(DataFolder).url);
    Options[0]->setChecked(account_.FILE == QLatin1String("Y"));
    Options[1]->setChecked(account_.ETC1 == QLatin1String("Y"));
    Options[2]->setChecked(account_.ETC2 == QLatin1String("Y"));
    SpeedButtonLoginNew->setEnabled(!ok && rights_.account);
    setIdEditable(!ok && rights_.account);
    CheckBoxPW->setEnabled(ok && rights_.account);
}

// ID and PW are skipped because their state also depends on MODE and is set by LoadAccount.
// Disabling the send button blocks F5 too, since the key handler and send both check the button.
void TFormDQTaxBaro::applyRights()
{
    rights_ = TaxAccountPages::currentRights();
    SpeedButtonSend->setEnabled(MenuMode != 1 && rights_.send);
    // The account page shows the account to everyone; only the administrator changes it.
    for (QLineEdit *e : std::as_const(fields_))
        if (e != fields_.value(QStringLiteral("ID")) && e != fields_.value(QStringLiteral("PW")))
            e->setReadOnly(!rights_.account);
    xEditServiceUrl->setReadOnly(!rights_.account);
    SpeedButtonLoginRep->setEnabled(rights_.account);
    notIssued_->setEnabled(rights_.markNotIssued);
    for (QCheckBox *o : Options)
        o->setEnabled(rights_.account);
    for (QWidget *w : std::as_const(adminOnly_))
        w->setEnabled(rights_.account);
}

// Starts from the loaded account, so values without a box on the page, such as MODE, are carried
// over unchanged.
TaxAccount TFormDQTaxBaro::pageAccount() const
{
    TaxAccount a = account_;
    const std::pair<const char *, QString> stored[] = {{"NO", account_.NO}, {"POST", account_.POST}, {"JUMIN", account_.JUMIN}};
    auto t = [&](const char *k) {
        const QString key = QString::fromLatin1(k);
        if (const TxEdit *m = masked_.value(key)) {
            // For a masked box the stored value, the text shown at load and the present text all
            // go to maskedBoxValue, so that it can tell an untouched box from an edited one.
            for (const auto &[sk, v] : stored)
                if (key == QLatin1String(sk))
                    return TaxAccountPages::maskedBoxValue(v, maskedShownAtLoad_.value(key), m->GetText());
        }
        return fields_.value(key)->text();
    };
    a.NO = t("NO");
    a.COMP = t("COMP");
    a.NAME = t("NAME");
    a.POST = t("POST");
    a.ADDR1 = t("ADDR1");
    a.ADDR2 = t("ADDR2");
    a.UP = t("UP");
    a.JONG = t("JONG");
    a.TEL1 = t("TEL1");
    a.TEL2 = t("TEL2");
    a.CONTACT = t("CONTACT");
    a.JUMIN = t("JUMIN");
    a.MOBILE = t("MOBILE");
    a.EMAIL = t("EMAIL");
    a.ID = t("ID");
    a.PW = t("PW");
    return a;
}

void TFormDQTaxBaro::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event can come more than once, and while the table is open the dialog is already set
    // up. done closes the table, so showing the dialog again starts afresh.
    if (tax_->isOpen())
        return;
    xApplyFormColor(this);
    DataFolder = xDataFolder();
    // LoadAccount uses rights_, so this line comes first.
    rights_ = TaxAccountPages::currentRights();
    LoadAccount(true);
    template_.clear();
    missingTemplate_.clear();
    // The statement template is needed only when FILE is Y. A failed load is not reported here:
    // template_ stays empty, and the text in missingTemplate_ travels with context().
    if (account_.FILE == QLatin1String("Y")) {
        QStringList lines;
        for (int i = 0; i < 80; ++i)
            lines << QString();
        const QString path = xTemplatePath(DataFolder, TaxAttachment::kTemplateName);
        if (xLoadTemplate(path, lines))
            template_ = lines;
        else
            missingTemplate_ = QStringLiteral("거래명세서 양식이 누락되었습니다:  ") + path;
    }
    QDir().mkpath(dq::winJoin(dq::programFolder(), QStringLiteral("DOC")));
    if (OpenTableDQTAX(DataFolder, *tax_, false, false) && OpenTableDQTAXB(DataFolder, *taxb_, false, false)) {
        taxb_->setOrder(QStringLiteral("DQTAXB01"));
        grid_->setDataset(tax_.get());
        ApplySendFilter();
    }
    // In menu mode 1 the dialog opens on the account page, with the state and send buttons off.
    const bool menu = MenuMode == 1;
    Tabs->setCurrentIndex(menu ? 1 : 0);
    SpeedButtonStat->setEnabled(!menu);
    applyRights();
    grid_->loadLayout();
    xReadPosition(this, kKey, 190, 280);
}

// Shows the documents to be sent and counts them. The table goes to its first record after the
// condition is set, and the grid is then brought into step with it.
void TFormDQTaxBaro::ApplySendFilter()
{
    if (!tax_->isOpen())
        return;
    tax_->setOrder(TaxTables::OrderNumber);
    tax_->setCondition(TaxBaroSend::sendCondition(SelectMark, SelectCount, ScopeFilter, ScopeCount));
    LabelQuery->setText(QStringLiteral("전송대상은 다음과 같습니다"));
    LabelCount->setText(QString::number(tax_->queryCount()));
    tax_->first();
    grid_->syncToTable();
}

TaxBaroSend::Counts TFormDQTaxBaro::send()
{
    TaxBaroSend::Counts c;
    // The button's state combines the right to send with MenuMode, so it is the one gate for both
    // the click and F5. A refused call returns the default counts.
    if (!tax_->isOpen() || !SpeedButtonSend->isEnabled())
        return c;
    // One context serves both the address check and the sending, so both use the same settings.
    const TaxBaroSend::Context sending = context();
    if (const QString missing = TaxBaroSend::missingServiceText(sending); !missing.isEmpty()) {
        xMessage(missing);
        return c;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    c = TaxBaroSend::sendAll(sending, *tax_, *taxb_);
    QApplication::restoreOverrideCursor();
    // Only the model is reloaded; ApplySendFilter would replace the result text in LabelQuery.
    model_->reload();
    LabelQuery->setText(c.text());
    return c;
}

void TFormDQTaxBaro::PollStates()
{
    if (!tax_->isOpen())
        return;
    const TaxBaroSend::Context polling = context();
    if (const QString missing = TaxBaroSend::missingServiceText(polling); !missing.isEmpty()) {
        xMessage(missing);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TaxBaroSend::pollStates(polling, *tax_);
    QApplication::restoreOverrideCursor();
    model_->reload();
}

// Can be called on a dialog that was never shown, so it sets DataFolder itself before context()
// uses it.
TaxBaroSend::Outcome TFormDQTaxBaro::CancelLinkage(const QString &dataFolder, const QString &key)
{
    DataFolder = dataFolder;
    return TaxBaroSend::CancelLinkage(context(), key);
}

QString TFormDQTaxBaro::MissingService(const QString &dataFolder)
{
    DataFolder = dataFolder;
    return TaxBaroSend::missingServiceText(context());
}

// Uses the saved account, not unsaved edits on the page. togo matters only for GetBaroBillURL, and
// an operation that matches none of the names ends in the GetJicInRegistURL call.
void TFormDQTaxBaro::openPage(const QString &operation, const QString &togo)
{
    const TaxAccount a = TaxAccount::load(DataFolder);
    auto svc = GetTaxInvoiceService(context().service, a.NO);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TIResult<QString> r;
    if (operation == QLatin1String("GetBaroBillURL"))
        r = svc->GetBaroBillURL(a.ID, a.PW, togo);
    else if (operation == QLatin1String("GetCashChargeURL"))
        r = svc->GetCashChargeURL(a.ID, a.PW);
    else if (operation == QLatin1String("GetLoginURL"))
        r = svc->GetLoginURL(a.ID, a.PW);
    else if (operation == QLatin1String("GetCertificateRegistURL"))
        r = svc->GetCertificateRegistURL(a.ID, a.PW);
    else
        r = svc->GetJicInRegistURL(a.ID, a.PW);
    QApplication::restoreOverrideCursor();
    if (!r.ok) {
        xMessage(QStringLiteral("통신오류: ") + r.error);
        return;
    }
    const QUrl url(r.value.trimmed());
    // Only web pages are opened, whatever the reply holds.
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
        xMessage(QStringLiteral("서비스가 알려준 주소를 열 수 없습니다: ") + r.value.left(80));
        return;
    }
    // Through the program's URL seam: the installed opener, else the desktop's browser.
    const UrlOpener opener = xSetUrlOpener({});
    // Reading the opener means replacing it: the call above returns the installed one and leaves
    // an empty one, so it is put back at once. Without this line the next page would bypass it.
    xSetUrlOpener(opener);
    const bool opened = opener ? opener(url) : QDesktopServices::openUrl(url);
    if (!opened)
        xMessage(QStringLiteral("인터넷 페이지를 열 수 없습니다: ") + url.toString());
}

// F5 is consumed even when sending is off. Other keys, Esc among them, go to QDialog, which
// answers Esc with reject.
void TFormDQTaxBaro::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        if (SpeedButtonSend->isEnabled())
            send();
        return;
    }
    if (event->key() == Qt::Key_F6) {
        openPage(QStringLiteral("GetBaroBillURL"), QStringLiteral("INTEROPBOX"));
        return;
    }
    QDialog::keyPressEvent(event);
}

// accept, reject and the window's close button all end here. The poll needs the table open, so it
// comes first, and the grid is detached before the tables close. If the table was not opened, only
// QDialog::done and OnClosed run.
void TFormDQTaxBaro::done(int result)
{
    if (tax_->isOpen()) {
        // The closing poll says nothing of a missing address: the buttons tell it.
        if (account_.MODE == QLatin1String("OK") && MenuMode == 0 && TaxBaroSend::missingServiceText(context()).isEmpty())
            PollStates();
        // The option boxes are stored only now, on closing; without the account right they are not
        // written.
        if (rights_.account) {
            dq::IniFile ini(TaxAccount::path(DataFolder));
            ini.writeStrings({{QStringLiteral("ETAX"), QStringLiteral("FILE"), Options[0]->isChecked() ? "Y" : "N"},
                              {QStringLiteral("ETAX"), QStringLiteral("ETC1"), Options[1]->isChecked() ? "Y" : "N"},
                              {QStringLiteral("ETAX"), QStringLiteral("ETC2"), Options[2]->isChecked() ? "Y" : "N"}});
        }
        grid_->saveLayout();
        grid_->setDataset(nullptr);
        tax_->close();
        taxb_->close();
        xWritePosition(this, kKey, y(), x());
    }
    QDialog::done(result);
    // Called last, when the tables are closed and the settings written.
    if (OnClosed)
        OnClosed();
}
