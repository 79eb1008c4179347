// TFormCorpMain: construction, modes, showing a row, showing and closing the window.
#include "customers/companies/uCorpMain.h"

#include "customers/companies/CompanyTable.h"
#include "Dataset.h"
#include "uDQEvent.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr quint32 kRed = 0x000000FF;
constexpr quint32 kBlack = 0x00000000;

QString dateMask() { return QStringLiteral("9999.99.99"); }
QString mobileMask() { return QStringLiteral("###-##########"); }
QString phoneMask() { return QStringLiteral("####-#########"); }

// Columns shown as stored; every other text column is shown trimmed.
const QStringList &asStoredColumns()
{
    static const QStringList c = {"DQM05", "DQM07", "DQC09", "DQM12", "DQM13", "DQM21", "DQM27", "DQM28",
                                  "DQM29", "DQM31", "DQM34", "DQM35", "DQM36"};
    return c;
}

void setTextColour(QWidget *w, quint32 colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, xWinColor(colour));
    w->setPalette(pal);
}

} // namespace

TFormCorpMain::TFormCorpMain(QWidget *parent)
    : TRecordWindow(parent)
{
    setObjectName("FormCorpMain");
    setWindowTitle(QStringLiteral(" 업체 자료관리"));
    events_->setTableName(QStringLiteral("DQEVENT.DBF"));

    auto *top = new QGridLayout;
    top->setSpacing(2);
    buildToolBar(top);

    const recordwindow::CodeRow codeRow = recordwindow::buildCodeRow(fields_, "DBNavigatorMaster", PersonTable::kCodeWidth);
    DBNavigator = codeRow.navigator;
    NavFirst = codeRow.first;
    NavPrior = codeRow.prior;
    NavNext = codeRow.next;
    NavLast = codeRow.last;
    StaticTextRec = codeRow.counter;
    StaticTextSORT = codeRow.sortCaption;
    StaticTextLAST = codeRow.order;

    auto *middle = new QHBoxLayout;
    middle->addWidget(buildRecordPanel(), 1);
    auto *right = new QVBoxLayout;
    right->addWidget(buildAddressPanel(true));
    right->addWidget(buildAddressPanel(false));
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName("Memo1");
    Memo1->setTabChangesFocus(false);
    right->addWidget(Memo1, 1);
    buttons_ = recordwindow::buildSaveButtons();
    BitBtnSaveOk = buttons_.save;
    BitBtnSaveCancel = buttons_.cancel;
    BitBtnExit = buttons_.exit;
    right->addLayout(buttons_.layout);
    middle->addLayout(right, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addLayout(top);
    layout->addLayout(codeRow.layout);
    layout->addLayout(middle, 1);
    resize(1022, 680);

    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_)
            MemoChanged = true;
    });
    connect(BitBtnSaveOk, &QPushButton::clicked, this, [this] { SaveCustomer(); });
    connect(BitBtnSaveCancel, &QPushButton::clicked, this, &TFormCorpMain::cancelEntry);
    connect(BitBtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(NavFirst, &QToolButton::clicked, this, [this] { move(0); });
    connect(NavPrior, &QToolButton::clicked, this, [this] { move(1); });
    connect(NavNext, &QToolButton::clicked, this, [this] { move(2); });
    connect(NavLast, &QToolButton::clicked, this, [this] { move(3); });
    wireEntryAids();
    wireKeys();
    SetViewMode();
}

TFormCorpMain::~TFormCorpMain() = default;

void TFormCorpMain::buildToolBar(QGridLayout *grid)
{
    recordwindow::addTools(grid, {
        {&SpeedButtonNew, "SpeedButtonNew", "신규등록[F2]"}, {&SpeedButtonRep, "SpeedButtonRep", "자료수정[F3]"},
        {&SpeedButtonDel, "SpeedButtonDel", "삭제[F4]"},     {&SpeedButtonSeek, "SpeedButtonSeek", "자료검색[F5]"},
        {&SpeedButtonSort, "SpeedButtonSort", "정렬[F6]"},   {&SpeedButtonAll, "SpeedButtonAll", "전체[F7]"},
        {&SpeedButtonPRT, "SpeedButtonPRT", "출력[F9]"},     {&SpeedButtonLST, "SpeedButtonLST", "거래내역"},
        {&SpeedButtonCOM, "SpeedButtonCOM", "기타내역"},     {&SpeedButtonSAW, "SpeedButtonSAW", "사원정보"},
        {&SpeedButtonMEM, "SpeedButtonMEM", "메 모 장"},     {&SpeedButtonIMG, "SpeedButtonIMG", "그림참조"},
        {&SpeedButtonMOD, "SpeedButtonMOD", "일련번호"},     {&SpeedButtonREL, "SpeedButtonREL", "관계인자료"},
        {&SpeedButtonDOC, "SpeedButtonDOC", "문서파일"},     {&SpeedButtonTEL, "SpeedButtonTEL", "수신내역"},
        {&SpeedButtonSAP, "SpeedButtonSAP", "사업자정보"},   {&SpeedButtonSMS, "SpeedButtonSMS", "개별문자"},
        {&SpeedButtonMAL, "SpeedButtonMAL", "e-메일전송"},   {&SpeedButtonYQD, "SpeedButtonYQD", "A/S현황"},
        {&SpeedButtonSET, "SpeedButtonSET", "환경설정"},
    }, 11, 86);
    connect(SpeedButtonNew, &QToolButton::clicked, this, &TFormCorpMain::newRecord);
    connect(SpeedButtonRep, &QToolButton::clicked, this, &TFormCorpMain::editRecord);
    connect(SpeedButtonDel, &QToolButton::clicked, this, &TFormCorpMain::deleteRecord);
    connect(SpeedButtonSeek, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kSeek); });
    connect(SpeedButtonSort, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kSort); });
    connect(SpeedButtonAll, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kAll); });
    connect(SpeedButtonPRT, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kCard); });
    connect(SpeedButtonLST, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kLedger); });
    connect(SpeedButtonCOM, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kOtherDetails); });
    connect(SpeedButtonSAW, &QToolButton::clicked, this, &TFormCorpMain::openEmployees);
    connect(SpeedButtonMEM, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kMemo); });
    connect(SpeedButtonIMG, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kPicture); });
    connect(SpeedButtonMOD, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kSerials); });
    connect(SpeedButtonREL, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kRelated); });
    connect(SpeedButtonDOC, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kDocuments); });
    connect(SpeedButtonTEL, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kCalls); });
    connect(SpeedButtonSAP, &QToolButton::clicked, this, &TFormCorpMain::openBusinessData);
    connect(SpeedButtonSMS, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kSms); });
    connect(SpeedButtonMAL, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kMail); });
    connect(SpeedButtonYQD, &QToolButton::clicked, this, [this] {
        if (OnAfterService)
            OnAfterService(edit("DQM05")->GetText(), edit("DQM01")->GetText());
    });
    connect(SpeedButtonSET, &QToolButton::clicked, this, &TFormCorpMain::openSettings);
}

TxEdit *TFormCorpMain::addEdit(const QString &column, int maxBytes, const QString &format)
{
    return fields_.addEdit(QStringLiteral("xEdit") + column, column, maxBytes, format);
}

QLabel *TFormCorpMain::addCaption(const QString &name, const QString &text) { return fields_.addCaption(name, text); }

QWidget *TFormCorpMain::buildRecordPanel()
{
    GroupBoxBase = new QGroupBox;
    GroupBoxBase->setObjectName("GroupBoxBase");
    auto *g = new QGridLayout(GroupBoxBase);
    g->setContentsMargins(6, 2, 6, 2);
    g->setVerticalSpacing(2);
    auto pair = [&](int row, int col, const QString &column, const QString &text, TxEdit *field, int span = 1) {
        g->addWidget(addCaption(QStringLiteral("StaticText") + column, text), row, col * 2);
        g->addWidget(field, row, col * 2 + 1, 1, span);
    };
    pair(0, 0, "DQM07", "*구분일자", addEdit("DQM07", 10, dateMask()));
    pair(0, 1, "DQM04", "*고객분류", addEdit("DQM04", 10));
    pair(1, 0, "DQM01", "업 체 명", addEdit("DQM01", 30), 1);
    pair(1, 1, "DQC06", "구분코드", addEdit("DQC06", 2));
    pair(2, 0, "DQC08", "대표자명", addEdit("DQC08", 18));
    pair(2, 1, "DQM13", "휴 대 폰", addEdit("DQM13", 14, mobileMask()));
    pair(3, 0, "DQC18", "담당자명", addEdit("DQC18", 18));
    pair(3, 1, "DQM12", "휴 대 폰", addEdit("DQM12", 14, mobileMask()));
    pair(4, 0, "DQC19", "*직    책", addEdit("DQC19", 10));
    pair(4, 1, "DQC09", "개업일자", addEdit("DQC09", 10, dateMask()));
    pair(5, 0, "DQM18", "E - Mail", addEdit("DQM18", 34), 3);
    pair(6, 0, "DQM40", "HomePage", addEdit("DQM40", 34), 3);
    pair(7, 0, "DQC12", "년매출액", addEdit("DQC12", 18));
    pair(7, 1, "DQC13", "종업원수", addEdit("DQC13", 18));
    pair(8, 0, "DQC20", "비고 - 1", addEdit("DQC20", 40), 3);
    pair(9, 0, "DQC14", "비고 - 2", addEdit("DQC14", 40), 3);
    pair(10, 0, "DQC15", "비고 - 3", addEdit("DQC15", 40), 3);
    pair(11, 0, "DQC41", "기타 - 1", addEdit("DQC41", 30), 3);
    pair(12, 0, "DQC43", "기타 - 2", addEdit("DQC43", 30), 3);
    pair(13, 0, "DQC42", "기타 - 3", addEdit("DQC42", 30), 3);
    pair(14, 0, "DQC44", "기타 - 4", addEdit("DQC44", 30), 3);
    CheckBoxSMS49 = new QCheckBox(QStringLiteral("문자발송"));
    CheckBoxSMS49->setObjectName("CheckBoxSMS49");
    g->addWidget(CheckBoxSMS49, 15, 1);
    g->setRowStretch(16, 1);
    return GroupBoxBase;
}

QWidget *TFormCorpMain::buildAddressPanel(bool work)
{
    auto *box = new QGroupBox(work ? QStringLiteral("사업부주소") : QStringLiteral("본사주소"));
    box->setObjectName(work ? "GroupBoxAdd1" : "GroupBoxAdd2");
    (work ? GroupBoxAdd1 : GroupBoxAdd2) = box;
    const QString t = work ? QStringLiteral("2") : QStringLiteral("3");
    auto col = [&](char unit) { return QStringLiteral("DQM") + t + QLatin1Char(unit); };
    auto *g = new QGridLayout(box);
    g->setContentsMargins(6, 2, 6, 2);
    g->setVerticalSpacing(2);
    g->addWidget(addCaption("StaticText" + col('1'), QStringLiteral("우편번호")), 0, 0);
    g->addWidget(addEdit(col('1'), 7, QStringLiteral("###-###")), 0, 1);
    auto *dm = new QCheckBox(QStringLiteral("D.M 발송"));
    dm->setObjectName(work ? "CheckBoxDM21" : "CheckBoxDM31");
    auto *road = new QCheckBox(QStringLiteral("도로명"));
    road->setObjectName(work ? "CheckBoxDQM80" : "CheckBoxDQM90");
    (work ? CheckBoxDM21 : CheckBoxDM31) = dm;
    (work ? CheckBoxDQM80 : CheckBoxDQM90) = road;
    g->addWidget(dm, 0, 2);
    g->addWidget(road, 0, 3);
    g->addWidget(addCaption("StaticText" + col('2'), QStringLiteral("주    소")), 1, 0);
    g->addWidget(addEdit(col('2'), 40), 1, 1, 1, 3);
    g->addWidget(addEdit(col('3'), work ? 50 : 50), 2, 1, 1, 3);
    // Business site: telephone DQM27, second DQM29, fax DQM28; head office DQM34, DQM36, DQM35.
    const QString tel = work ? QStringLiteral("DQM27") : QStringLiteral("DQM34");
    const QString tel2 = work ? QStringLiteral("DQM29") : QStringLiteral("DQM36");
    const QString fax = work ? QStringLiteral("DQM28") : QStringLiteral("DQM35");
    g->addWidget(addCaption("StaticText" + tel, QStringLiteral("전화번호")), 3, 0);
    g->addWidget(addEdit(tel, 14, phoneMask()), 3, 1);
    g->addWidget(addEdit(tel2, 14, phoneMask()), 3, 2, 1, 2);
    g->addWidget(addCaption("StaticText" + fax, QStringLiteral("팩스번호")), 4, 0);
    g->addWidget(addEdit(fax, 14, phoneMask()), 4, 1);
    return box;
}

// ---- Modes ----------------------------------------------------------------------------------

void TFormCorpMain::setEditColours(bool editing)
{
    fields_.setColours(editing);
    for (QCheckBox *c : {CheckBoxDM21, CheckBoxDM31, CheckBoxSMS49})
        c->setEnabled(editing);
}

void TFormCorpMain::enableToolButtons()
{
    const bool view = mode() == PersonMode::View && table_->isOpen();
    const bool writes = view && writable_;
    auto side = [](const QString &window) { return bool(CorpMainServices::sideWindow(window)); };
    SpeedButtonNew->setEnabled(writes && xRightAdd());
    SpeedButtonRep->setEnabled(writes && xRightEdit());
    SpeedButtonDel->setEnabled(writes && xRightDelete());
    SpeedButtonSeek->setEnabled(view && side(CorpMainServices::kSeek));
    SpeedButtonSort->setEnabled(view && side(CorpMainServices::kSort));
    SpeedButtonAll->setEnabled(view && side(CorpMainServices::kAll));
    SpeedButtonPRT->setEnabled(view && xRightPrint() && side(CorpMainServices::kCard));
    SpeedButtonLST->setEnabled(view && side(CorpMainServices::kLedger));
    SpeedButtonCOM->setEnabled(writes && xRightEdit() && side(CorpMainServices::kOtherDetails));
    SpeedButtonSAW->setEnabled(writes && xRightEdit());
    SpeedButtonMEM->setEnabled(writes && xRightEdit() && side(CorpMainServices::kMemo));
    SpeedButtonIMG->setEnabled(writes && xRightEdit() && side(CorpMainServices::kPicture));
    SpeedButtonMOD->setEnabled(writes && xRightEdit() && side(CorpMainServices::kSerials));
    SpeedButtonREL->setEnabled(writes && xRightEdit() && side(CorpMainServices::kRelated));
    SpeedButtonDOC->setEnabled(writes && xRightEdit() && side(CorpMainServices::kDocuments));
    SpeedButtonTEL->setEnabled(view && side(CorpMainServices::kCalls));
    SpeedButtonSAP->setEnabled(writes);
    SpeedButtonSMS->setEnabled(view && side(CorpMainServices::kSms));
    SpeedButtonMAL->setEnabled(view && side(CorpMainServices::kMail));
    SpeedButtonYQD->setEnabled(view && bool(OnAfterService));
    SpeedButtonSET->setEnabled(mode() == PersonMode::View && xRightSupervisor());
}

recordwindow::ModeWidgets TFormCorpMain::modeWidgets()
{
    return {GroupBoxBase, {GroupBoxBase, GroupBoxAdd1, GroupBoxAdd2}, DBNavigator, Memo1, buttons_, &fields_};
}

void TFormCorpMain::SetViewMode()
{
    recordwindow::setMode(this, modeWidgets(), PersonMode::View);
    enableToolButtons();
    setEditColours(false);
}

void TFormCorpMain::SetEditMode(PersonMode m)
{
    recordwindow::setMode(this, modeWidgets(), m);
    setEditColours(true);
}

// ---- Showing a row ----------------------------------------------------------------------------

void TFormCorpMain::ShowCustomer()
{
    if (!table_->isOpen())
        return;
    loading_ = true;
    setEditColours(false);
    dq::xbase::Dataset &t = *table_;
    const bool row = t.recNo() != 0 && !(t.eof() && t.bof()) && !t.isDeleted();
    for (auto it = fields_.edits().cbegin(); it != fields_.edits().cend(); ++it) {
        const QString value = row ? t.field(it.key()) : QString();
        it.value()->SetText(asStoredColumns().contains(it.key()) ? value : value.trimmed());
    }
    const QString code = row ? t.field(QStringLiteral("DQM05")) : QString();
    shownRow_ = row ? PersonSave::snapshot(t) : PersonFields();
    CheckBoxSMS49->setChecked(row && t.field(QStringLiteral("DQM49")) != QLatin1String("0"));
    CheckBoxDQM80->setChecked(row && t.field(QStringLiteral("DQM80")) == QLatin1String("Y"));
    CheckBoxDQM90->setChecked(row && t.field(QStringLiteral("DQM90")) == QLatin1String("Y"));
    const QString choice = row ? t.field(QStringLiteral("DQM39")) : QString();
    CheckBoxDM21->setChecked(choice == QLatin1String("1") || choice == QLatin1String("3"));
    CheckBoxDM31->setChecked(choice == QLatin1String("2") || choice == QLatin1String("3"));
    ShowRecordCount();
    Memo1->setPlainText(row ? xMemoLoadText(CompanyTable::memoPath(DataFolder, code)) : QString());
    StaticTextSORT->setText(QStringLiteral("정렬순서"));
    StaticTextLAST->setText(CompanyTable::orderName(t.order()));
    loadFlags(code);
    CallSerial.clear();
    MemoChanged = false;
    loading_ = false;
    if (row && Settings.addPic && SpeedButtonIMG->isEnabled())
        openSide(CorpMainServices::kPicture);
}

void TFormCorpMain::loadFlags(const QString &code)
{
    recordwindow::showFlags(SpeedButtonIMG, SpeedButtonDOC, DataFolder, QStringLiteral("MC"), QStringLiteral("C"), code,
                            writable_);
}

void TFormCorpMain::ShowRecordCount() { recordwindow::showRecordCounter(*table_, StaticTextRec); }

void TFormCorpMain::ClearRecord()
{
    loading_ = true;
    fields_.clear();
    edit("DQM12")->SetText(QStringLiteral("01"));
    edit("DQM13")->SetText(QStringLiteral("01"));
    Memo1->clear();
    const int choice = xReadFound(QStringLiteral("DQC"));
    CheckBoxDM21->setChecked(choice == 1 || choice == 3);
    CheckBoxDM31->setChecked(choice == 2 || choice == 3);
    CheckBoxSMS49->setChecked(true);
    // The two road-name boxes keep the state of the company shown before.
    MemoChanged = false;
    loading_ = false;
}

CompanyEntry TFormCorpMain::screenEntry() const
{
    CompanyEntry e;
    for (auto it = fields_.edits().cbegin(); it != fields_.edits().cend(); ++it)
        e.fields.insert(it.key(), it.value()->GetText());
    e.fields["DQC06"] = e.fields.value("DQC06").toUpper();
    for (const char *lower : {"DQM18", "DQM40"})
        e.fields[lower] = e.fields.value(lower).toLower();
    e.dmWork = CheckBoxDM21->isChecked();
    e.dmHead = CheckBoxDM31->isChecked();
    e.sms = CheckBoxSMS49->isChecked();
    e.roadWork = CheckBoxDQM80->isChecked();
    e.roadHead = CheckBoxDQM90->isChecked();
    e.memo = Memo1->toPlainText();
    return e;
}

void TFormCorpMain::ApplyScreenSettings()
{
    Settings = CorpMainSettings::load();
    // The input mode is a hint: a Hangul input method takes it where the platform lets it.
    const Qt::InputMethodHints latin = Qt::ImhPreferLatin | Qt::ImhNoPredictiveText;
    for (const QString &key : CorpMainSettings::hangulKeys())
        if (TxEdit *e = edit(QStringLiteral("DQC") + key))
            e->setInputMethodHints(Settings.hangul(key) ? Qt::ImhNone : latin);
    for (const CorpMainSettings::Caption &c : CorpMainSettings::captions())
        if (QLabel *l = caption(c.control))
            l->setText(Settings.caption(c.key));
    for (const char *c : {"DQM21", "DQM31"}) {
        edit(c)->SetTextFormat(Settings.zipMask());
        if (Settings.zipMask().isEmpty())
            edit(c)->setMaxLength(7);
    }
    for (const QString &key : CorpMainSettings::duplicateKeys())
        if (QLabel *l = caption(QStringLiteral("StaticTextDQM") + key))
            setTextColour(l, Settings.duplicateCheck(key) ? kRed : kBlack);
}

// ---- Showing and closing the window ----------------------------------------------------------

void TFormCorpMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || table_->isOpen())
        return;
    xApplyFormColor(this);
    recordwindow::openTables(*events_, *table_, &OpenTableDQC, QStringLiteral("CorpMain"), &DataFolder, &writable_);
    ApplyScreenSettings();
    ShowCustomer();
    SetViewMode();
    OpenedByGoto = false;
    xReadPosition(this, QStringLiteral("DQCorpMain"), 100, 12);
}

void TFormCorpMain::closeEvent(QCloseEvent *event)
{
    // An entry in progress is not thrown away without asking.
    if (mode() != PersonMode::View && !canCancel()) {
        event->ignore();
        return;
    }
    if (mode() != PersonMode::View)
        SetViewMode();
    recordwindow::closeTables(*events_, *table_, QStringLiteral("CorpMain"));
    recordwindow::returnFocus(CallerForm);
    xWritePosition(this, QStringLiteral("DQCorpMain"), y(), x());
    event->accept();
}
