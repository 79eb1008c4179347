// TFormPriMain: construction, modes, showing a row, showing and closing the window.
#include "customers/persons/uPriMain.h"

#include "Dataset.h"
#include "customers/persons/PersonSaveUnit.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/PriMainServices.h"
#include "uDQEvent.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr quint32 kPriMainRed = 0x000000FF;
constexpr quint32 kPriMainBlack = 0x00000000;

QString priMainDateMask() { return QStringLiteral("9999.99.99"); }
QString priMainMobileMask() { return QStringLiteral("###-##########"); }
QString priMainPhoneMask() { return QStringLiteral("####-#########"); }

// Columns shown as stored; every other text column is shown trimmed.
const QStringList &priMainAsStoredColumns()
{
    static const QStringList c = {"DQM05", "DQM07", "DQM08", "DQM12", "DQM13", "DQM21", "DQM27",
                                  "DQM28", "DQM29", "DQM31", "DQM34", "DQM35", "DQM36"};
    return c;
}

// A tab sheet inside a frameless scroll area, so the tab area can be lower than the sheet.
QWidget *scrolled(QWidget *sheet)
{
    auto *area = new QScrollArea;
    area->setObjectName(sheet->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(sheet);
    area->viewport()->setAutoFillBackground(false);
    sheet->setAutoFillBackground(false);
    return area;
}

void priMainSetTextColour(QWidget *w, quint32 colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, xWinColor(colour));
    w->setPalette(pal);
}

} // namespace

TFormPriMain::TFormPriMain(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , dqm_(std::make_unique<dq::xbase::Dataset>())
    , events_(std::make_unique<dq::xbase::Dataset>())
{
    setObjectName("FormPriMain");
    setWindowTitle(QStringLiteral(" 개인자료처리"));
    events_->setTableName(QStringLiteral("DQEVENT.DBF"));

    auto *top = new QGridLayout;
    top->setSpacing(2);
    buildToolBar(top);

    const recordwindow::CodeRow codeRow = recordwindow::buildCodeRow(fields_, "DBNavigatorDQM", PersonTable::kCodeWidth);
    DBNavigatorDQM = codeRow.navigator;
    NavFirst = codeRow.first;
    NavPrior = codeRow.prior;
    NavNext = codeRow.next;
    NavLast = codeRow.last;
    StaticTextRec = codeRow.counter;
    StaticTextSORT = codeRow.sortCaption;
    StaticTextLAST = codeRow.order;

    auto *middle = new QHBoxLayout;
    middle->addWidget(buildRecordPanel(), 1);
    auto *addresses = new QVBoxLayout;
    addresses->addWidget(buildWorkPanel());
    addresses->addWidget(buildHomePanel());
    middle->addLayout(addresses, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(buildTabs(), 1);
    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName("Memo1");
    Memo1->setTabChangesFocus(false);
    auto *memoBox = new QVBoxLayout;
    memoBox->addWidget(Memo1, 1);
    buttons_ = recordwindow::buildSaveButtons();
    BitBtnSaveOk = buttons_.save;
    BitBtnSaveCancel = buttons_.cancel;
    BitBtnExit = buttons_.exit;
    memoBox->addLayout(buttons_.layout);
    bottom->addLayout(memoBox, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addLayout(top);
    layout->addLayout(codeRow.layout);
    layout->addLayout(middle);
    layout->addLayout(bottom, 1);
    resize(1022, 680); // with a title bar and a panel, still inside a 1366 x 768 desk

    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_)
            MemoChanged = true;
    });
    connect(BitBtnSaveOk, &QPushButton::clicked, this, [this] { SaveCustomer(); });
    connect(BitBtnSaveCancel, &QPushButton::clicked, this, &TFormPriMain::cancelEntry);
    connect(BitBtnExit, &QPushButton::clicked, this, &QWidget::close);
    connect(NavFirst, &QToolButton::clicked, this, [this] { move(0); });
    connect(NavPrior, &QToolButton::clicked, this, [this] { move(1); });
    connect(NavNext, &QToolButton::clicked, this, [this] { move(2); });
    connect(NavLast, &QToolButton::clicked, this, [this] { move(3); });
    wireEntryAids();
    wireKeys();
    EnterViewMode();
}

TFormPriMain::~TFormPriMain() = default;

void TFormPriMain::buildToolBar(QGridLayout *grid)
{
    recordwindow::addTools(grid, {
        {&SpeedButtonNew, "SpeedButtonNew", "신규등록[F2]"}, {&SpeedButtonRep, "SpeedButtonRep", "자료수정[F3]"},
        {&SpeedButtonDel, "SpeedButtonDel", "자료삭제[F4]"}, {&SpeedButtonSeek, "SpeedButtonSeek", "자료검색[F5]"},
        {&SpeedButtonSort, "SpeedButtonSort", "정렬[F6]"},   {&SpeedButtonAll, "SpeedButtonAll", "전체[F7]"},
        {&SpeedButtonPRT, "SpeedButtonPRT", "출력[F9]"},     {&SpeedButtonMEM, "SpeedButtonMEM", "메모장"},
        {&SpeedButtonIMG, "SpeedButtonIMG", "그림참조"},     {&SpeedButtonFAM, "SpeedButtonFAM", "가족사항"},
        {&SpeedButtonDAY, "SpeedButtonDAY", "기념관리"},     {&SpeedButtonLST, "SpeedButtonLST", "거래내역"},
        {&SpeedButtonCOM, "SpeedButtonCOM", "기타내역"},     {&SpeedButtonREL, "SpeedButtonREL", "관계인자료"},
        {&SpeedButtonSMS, "SpeedButtonSMS", "개별문자"},     {&SpeedButtonMAL, "SpeedButtonMAL", "e-메일전송"},
        {&SpeedButtonTEL, "SpeedButtonTEL", "수신내역"},     {&SpeedButtonDOC, "SpeedButtonDOC", "문서파일"},
        {&SpeedButtonSET, "SpeedButtonSET", "환경설정"},
    }, 10, 92);
    connect(SpeedButtonNew, &QToolButton::clicked, this, &TFormPriMain::newRecord);
    connect(SpeedButtonRep, &QToolButton::clicked, this, &TFormPriMain::editRecord);
    connect(SpeedButtonDel, &QToolButton::clicked, this, &TFormPriMain::deleteRecord);
    connect(SpeedButtonSeek, &QToolButton::clicked, this, &TFormPriMain::quickSeek);
    connect(SpeedButtonSort, &QToolButton::clicked, this, &TFormPriMain::sortDialog);
    connect(SpeedButtonAll, &QToolButton::clicked, this, [this] { openSide(PriMainServices::kAllPersons); });
    connect(SpeedButtonPRT, &QToolButton::clicked, this, [this] { openSide(PriMainServices::kDataCard); });
    connect(SpeedButtonMEM, &QToolButton::clicked, this, &TFormPriMain::openMemoWindow);
    connect(SpeedButtonIMG, &QToolButton::clicked, this, &TFormPriMain::openPicture);
    connect(SpeedButtonFAM, &QToolButton::clicked, this, [this] { openSide(PriMainServices::kFamily); });
    connect(SpeedButtonDAY, &QToolButton::clicked, this, [this] { openSide(PriMainServices::kDays); });
    connect(SpeedButtonLST, &QToolButton::clicked, this, [this] { openSide(PriMainServices::kLedger); });
    connect(SpeedButtonCOM, &QToolButton::clicked, this, &TFormPriMain::openOtherDetails);
    connect(SpeedButtonREL, &QToolButton::clicked, this, [this] { openSide(PriMainServices::kRelated); });
    connect(SpeedButtonSMS, &QToolButton::clicked, this, [this] { openSide(PriMainServices::kSms); });
    connect(SpeedButtonMAL, &QToolButton::clicked, this, [this] { openSide(PriMainServices::kMail); });
    connect(SpeedButtonTEL, &QToolButton::clicked, this, [this] { openSide(PriMainServices::kCalls); });
    connect(SpeedButtonDOC, &QToolButton::clicked, this, [this] { openSide(PriMainServices::kDocuments); });
    connect(SpeedButtonSET, &QToolButton::clicked, this, &TFormPriMain::openSettings);
}

TxEdit *TFormPriMain::addEdit(const QString &column, int maxBytes, const QString &format)
{
    const QString name = column.startsWith(QLatin1String("DQCCM")) ? QStringLiteral("xEditCCM") + column.mid(5)
                                                                   : QStringLiteral("xEdit") + column;
    return fields_.addEdit(name, column, maxBytes, format);
}

QLabel *TFormPriMain::addCaption(const QString &name, const QString &text) { return fields_.addCaption(name, text); }

QWidget *TFormPriMain::buildRecordPanel()
{
    GroupBoxBase = new QGroupBox;
    GroupBoxBase->setObjectName("GroupBoxBase");
    auto *g = new QGridLayout(GroupBoxBase);
    g->setContentsMargins(6, 2, 6, 2);
    g->setVerticalSpacing(2);
    auto pair = [&](int row, int col, const QString &captionName, const QString &text, QWidget *field, int span = 1) {
        g->addWidget(addCaption(captionName, text), row, col * 2);
        g->addWidget(field, row, col * 2 + 1, 1, span);
    };
    pair(0, 0, "StaticTextDQM07", "구분일자", addEdit("DQM07", 10, priMainDateMask()));
    pair(0, 1, "StaticTextDQM04", "*고객분류", addEdit("DQM04", 10));
    pair(1, 0, "StaticTextDQM01", "고객성명", addEdit("DQM01", 22));
    pair(1, 1, "StaticTextDQM03", "*성별", addEdit("DQM03", 2));
    pair(2, 0, "StaticTextDQM02", "고객정보", addEdit("DQM02", 22));
    pair(2, 1, "StaticTextDQM06", "CD", addEdit("DQM06", 2));
    pair(3, 0, "StaticTextDQM08", "주민등록", addEdit("DQM08", 14, QStringLiteral("999999-9999999")));
    pair(3, 1, "StaticTextDQM09", "*직    업", addEdit("DQM09", 14));
    pair(4, 0, "StaticTextDQM12", "휴대폰#1", addEdit("DQM12", 14, priMainMobileMask()));
    pair(4, 1, "StaticTextDQM13", "휴대폰#2", addEdit("DQM13", 14, priMainMobileMask()));
    pair(5, 0, "StaticTextDQM19", "회원번호", addEdit("DQM19", 20));
    pair(5, 1, "StaticTextDQM20", "자격증No", addEdit("DQM20", 20));
    pair(6, 0, "StaticTextDQM18", "E - Mail", addEdit("DQM18", 34));
    pair(6, 1, "StaticTextDQM40", "HomePage", addEdit("DQM40", 34));
    pair(7, 0, "StaticTextDQM62", "*구입경로", addEdit("DQM62", 10));
    pair(7, 1, "StaticTextDQM63", "기본사항", addEdit("DQM63", 20));
    CheckBoxSMS49 = new QCheckBox(QStringLiteral("문자발송"));
    CheckBoxSMS49->setObjectName("CheckBoxSMS49");
    g->addWidget(CheckBoxSMS49, 8, 1);
    g->setRowStretch(9, 1);
    return GroupBoxBase;
}

QWidget *TFormPriMain::buildWorkPanel()
{
    GroupBoxAdd2 = new QGroupBox(QStringLiteral("직장주소"));
    GroupBoxAdd2->setObjectName("GroupBoxAdd2");
    auto *g = new QGridLayout(GroupBoxAdd2);
    g->setContentsMargins(6, 2, 6, 2);
    g->setVerticalSpacing(2);
    g->addWidget(addCaption("StaticTextDQM21", "우편번호"), 0, 0);
    g->addWidget(addEdit("DQM21", 7, QStringLiteral("###-###")), 0, 1);
    CheckBoxDM21 = new QCheckBox(QStringLiteral("D.M 발송"));
    CheckBoxDM21->setObjectName("CheckBoxDM21");
    CheckBoxDQM80 = new QCheckBox(QStringLiteral("도로명"));
    CheckBoxDQM80->setObjectName("CheckBoxDQM80");
    g->addWidget(CheckBoxDM21, 0, 2);
    g->addWidget(CheckBoxDQM80, 0, 3);
    g->addWidget(addCaption("StaticTextDQM22", "주    소"), 1, 0);
    g->addWidget(addEdit("DQM22", 40), 1, 1, 1, 3);
    g->addWidget(addEdit("DQM23", 50), 2, 1, 1, 3);
    g->addWidget(addCaption("StaticTextDQM24", "직장상호"), 3, 0);
    g->addWidget(addEdit("DQM24", 30), 3, 1, 1, 3);
    g->addWidget(addCaption("StaticTextDQM25", "직장부서"), 4, 0);
    g->addWidget(addEdit("DQM25", 14), 4, 1);
    g->addWidget(addCaption("StaticTextDQM26", "*직   책"), 4, 2);
    g->addWidget(addEdit("DQM26", 14), 4, 3);
    g->addWidget(addCaption("StaticTextDQM27", "직장전화"), 5, 0);
    g->addWidget(addEdit("DQM27", 14, priMainPhoneMask()), 5, 1);
    g->addWidget(addCaption("StaticTextDQM28", "직장팩스"), 5, 2);
    g->addWidget(addEdit("DQM28", 14, priMainPhoneMask()), 5, 3);
    g->addWidget(addCaption("StaticTextDQM29", "직장전화2"), 6, 0);
    g->addWidget(addEdit("DQM29", 14, priMainPhoneMask()), 6, 1);
    g->addWidget(addCaption("StaticTextDQM59", "직장기타"), 6, 2);
    g->addWidget(addEdit("DQM59", 14), 6, 3);
    g->addWidget(addCaption("StaticTextDQM58", "직장참고"), 7, 0);
    g->addWidget(addEdit("DQM58", 30), 7, 1, 1, 3);
    return GroupBoxAdd2;
}

QWidget *TFormPriMain::buildHomePanel()
{
    GroupBoxAdd1 = new QGroupBox(QStringLiteral("자택주소"));
    GroupBoxAdd1->setObjectName("GroupBoxAdd1");
    auto *g = new QGridLayout(GroupBoxAdd1);
    g->setContentsMargins(6, 2, 6, 2);
    g->setVerticalSpacing(2);
    g->addWidget(addCaption("StaticTextDQM31", "우편번호"), 0, 0);
    g->addWidget(addEdit("DQM31", 7, QStringLiteral("###-###")), 0, 1);
    CheckBoxDM31 = new QCheckBox(QStringLiteral("D.M 발송"));
    CheckBoxDM31->setObjectName("CheckBoxDM31");
    CheckBoxDQM90 = new QCheckBox(QStringLiteral("도로명"));
    CheckBoxDQM90->setObjectName("CheckBoxDQM90");
    g->addWidget(CheckBoxDM31, 0, 2);
    g->addWidget(CheckBoxDQM90, 0, 3);
    g->addWidget(addCaption("StaticTextDQM32", "주    소"), 1, 0);
    g->addWidget(addEdit("DQM32", 40), 1, 1, 1, 3);
    g->addWidget(addEdit("DQM33", 50), 2, 1, 1, 3);
    g->addWidget(addCaption("StaticTextDQM34", "자택전화"), 3, 0);
    g->addWidget(addEdit("DQM34", 14, priMainPhoneMask()), 3, 1);
    g->addWidget(addCaption("StaticTextDQM35", "자택팩스"), 3, 2);
    g->addWidget(addEdit("DQM35", 14, priMainPhoneMask()), 3, 3);
    g->addWidget(addCaption("StaticTextDQM36", "자택전화2"), 4, 0);
    g->addWidget(addEdit("DQM36", 14, priMainPhoneMask()), 4, 1);
    g->addWidget(addCaption("StaticTextDQM61", "자택기타"), 4, 2);
    g->addWidget(addEdit("DQM61", 14), 4, 3);
    g->addWidget(addCaption("StaticTextDQM60", "자택참고"), 5, 0);
    g->addWidget(addEdit("DQM60", 30), 5, 1, 1, 3);
    return GroupBoxAdd1;
}

QWidget *TFormPriMain::buildTabs()
{
    GroupBoxTabs = new QGroupBox(QStringLiteral("선택사항"));
    GroupBoxTabs->setObjectName("GroupBoxTabs");
    PageControl = new QTabWidget;
    PageControl->setObjectName("PageControl");

    TabSheetS1 = new QWidget;
    TabSheetS1->setObjectName("TabSheetS1");
    auto *g1 = new QGridLayout(TabSheetS1);
    const struct {
        const char *column;
        const char *text;
        int width;
    } others[] = {{"DQM10", "기타(1)", 30}, {"DQM41", "기타(5)", 30}, {"DQM11", "기타(2)", 20},
                  {"DQM43", "기타(6)", 30}, {"DQM15", "기타(3)", 30}, {"DQM42", "기타(7)", 20},
                  {"DQM16", "기타(4)", 20}, {"DQM44", "기타(8)", 20}}; // (1) to (4) down the left, (5) to (8) the right
    int i = 0;
    for (const auto &o : others) {
        const QString column = QString::fromLatin1(o.column);
        g1->addWidget(addCaption("StaticText" + column, QString::fromUtf8(o.text)), i / 2, (i % 2) * 2);
        g1->addWidget(addEdit(column, o.width), i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    PageControl->addTab(scrolled(TabSheetS1), QStringLiteral("기타사항"));

    TabSheetS2 = new QWidget;
    TabSheetS2->setObjectName("TabSheetS2");
    auto *g2 = new QGridLayout(TabSheetS2);
    const char *const schools[] = {"초등학교", "중 학 교", "고등학교", "대 학 교", "대 학 원"};
    for (int s = 0; s < 5; ++s) {
        const QString column = QStringLiteral("DQM7%1").arg(s + 1);
        g2->addWidget(addCaption("StaticText" + column, QString::fromUtf8(schools[s])), s, 0);
        g2->addWidget(addEdit(column, 46), s, 1);
    }
    PageControl->addTab(scrolled(TabSheetS2), QStringLiteral("학력사항"));

    TabSheetS3 = new QWidget;
    TabSheetS3->setObjectName("TabSheetS3");
    auto *g3 = new QGridLayout(TabSheetS3);
    const struct {
        const char *column;
        const char *text;
        int width;
        const char *format;
    } insurance[] = {
        {"DQCCM11", "면허번호", 18, ""},       {"DQCCM21", "*보험종류", 10, ""},
        {"DQCCM12", "차량번호", 18, ""},       {"DQCCM22", "납입금액", 10, "99,999,999"},
        {"DQCCM13", "차종연식", 23, ""},       {"DQCCM23", "가입일자", 10, "9999.99.99"},
        {"DQCCM14", "기타내역", 23, ""},       {"DQCCM24", "만기일자", 10, "9999.99.99"},
        {"DQCCM15", "차량등록일", 10, "9999.99.99"}, {"DQCCM25", "분납일자", 10, "9999.99.99"},
        {"DQCCM16", "차량검사일", 10, "9999.99.99"}, {"DQCCM26", "분납금액", 10, "99,999,999"},
        {"DQCCM17", "적성검사일", 10, "9999.99.99"}, {"DQCCM27", "분납일자", 10, "9999.99.99"},
        {"DQCCM18", "사고여부", 1, ""},        {"DQCCM28", "분납금액", 10, "99,999,999"},
    };
    i = 0;
    for (const auto &f : insurance) {
        const QString column = QString::fromLatin1(f.column);
        QLabel *l = addCaption(QStringLiteral("StaticTextCCM") + column.mid(5), QString::fromUtf8(f.text));
        g3->addWidget(l, i / 2, (i % 2) * 2);
        TxEdit *e = addEdit(column, f.width, QString::fromLatin1(f.format));
        if (column == QLatin1String("DQCCM18")) {
            auto *row = new QHBoxLayout;
            row->addWidget(e);
            row->addWidget(new QLabel(QStringLiteral("(1.유/2.무)")));
            g3->addLayout(row, i / 2, (i % 2) * 2 + 1);
        } else {
            g3->addWidget(e, i / 2, (i % 2) * 2 + 1);
        }
        ++i;
    }
    PageControl->addTab(scrolled(TabSheetS3), QStringLiteral("보험정보"));
    // The sheets share the height left under the addresses; a taller sheet scrolls.
    PageControl->setMinimumHeight(120);

    auto *box = new QVBoxLayout(GroupBoxTabs);
    box->setContentsMargins(2, 2, 2, 2);
    box->addWidget(PageControl);
    return GroupBoxTabs;
}

// ---- Modes ----------------------------------------------------------------------------------

PersonMode TFormPriMain::mode() const { return recordwindow::modeOf(GroupBoxBase); }

void TFormPriMain::setEditColours(bool editing)
{
    fields_.setColours(editing);
    for (QCheckBox *c : {CheckBoxDM21, CheckBoxDM31, CheckBoxSMS49})
        c->setEnabled(editing);
}

void TFormPriMain::enableToolButtons()
{
    // Without its table the window can do nothing but close; on a read-only folder it
    // shows and moves but writes nothing.
    const bool view = mode() == PersonMode::View && dqm_->isOpen();
    const bool writes = view && writable_;
    auto on = [&](QToolButton *b, bool right, const QString &window = QString()) {
        b->setEnabled(view && right && (window.isEmpty() || PriMainServices::sideWindow(window)));
    };
    auto write = [&](QToolButton *b, bool right, const QString &window = QString()) {
        b->setEnabled(writes && right && (window.isEmpty() || PriMainServices::sideWindow(window)));
    };
    write(SpeedButtonNew, xRightAdd());
    write(SpeedButtonRep, xRightEdit());
    write(SpeedButtonDel, xRightDelete());
    SpeedButtonSeek->setEnabled(view && bool(PriMainServices::quickSeek()));
    on(SpeedButtonSort, true);
    on(SpeedButtonAll, true, PriMainServices::kAllPersons);
    on(SpeedButtonPRT, xRightPrint(), PriMainServices::kDataCard);
    write(SpeedButtonMEM, xRightEdit(), PriMainServices::kMemo);
    write(SpeedButtonIMG, xRightEdit(), PriMainServices::kPicture);
    write(SpeedButtonFAM, xRightEdit(), PriMainServices::kFamily);
    on(SpeedButtonDAY, true, PriMainServices::kDays);
    on(SpeedButtonLST, true, PriMainServices::kLedger);
    write(SpeedButtonCOM, xRightEdit(),
       Settings.etcOpensOtherDetails() ? PriMainServices::kOtherDetails : PriMainServices::kTailoring);
    write(SpeedButtonREL, xRightEdit(), PriMainServices::kRelated);
    on(SpeedButtonSMS, true, PriMainServices::kSms);
    on(SpeedButtonMAL, true, PriMainServices::kMail);
    on(SpeedButtonTEL, true, PriMainServices::kCalls);
    on(SpeedButtonDOC, xRightSupervisor(), PriMainServices::kDocuments);
    SpeedButtonSET->setEnabled(mode() == PersonMode::View && xRightSupervisor());
}

recordwindow::ModeWidgets TFormPriMain::modeWidgets()
{
    return {GroupBoxBase, {GroupBoxBase, GroupBoxAdd1, GroupBoxAdd2, TabSheetS1, TabSheetS2, TabSheetS3},
            DBNavigatorDQM, Memo1, buttons_, &fields_};
}

void TFormPriMain::EnterViewMode()
{
    recordwindow::setMode(this, modeWidgets(), PersonMode::View);
    enableToolButtons();
    setEditColours(false);
}

void TFormPriMain::EnterEditMode(PersonMode m)
{
    recordwindow::setMode(this, modeWidgets(), m);
    setEditColours(true);
}

// ---- Showing a row ----------------------------------------------------------------------------

void TFormPriMain::ShowCustomer()
{
    if (!dqm_->isOpen())
        return;
    loading_ = true;
    setEditColours(false);
    dq::xbase::Dataset &t = *dqm_;
    const bool row = t.recNo() != 0 && !(t.eof() && t.bof());
    for (auto it = fields_.edits().cbegin(); it != fields_.edits().cend(); ++it) {
        if (it.key().startsWith(QLatin1String("DQCCM")))
            continue;
        const QString value = row ? t.field(it.key()) : QString();
        it.value()->SetText(priMainAsStoredColumns().contains(it.key()) ? value : value.trimmed());
    }
    const QString code = row ? t.field(QStringLiteral("DQM05")) : QString();
    shownRow_ = row ? PersonSave::snapshot(t) : PersonFields();
    CheckBoxSMS49->setChecked(row && t.field(QStringLiteral("DQM49")) != QLatin1String("0"));
    CheckBoxDQM80->setChecked(row && t.field(QStringLiteral("DQM80")) == QLatin1String("Y"));
    CheckBoxDQM90->setChecked(row && t.field(QStringLiteral("DQM90")) == QLatin1String("Y"));
    const QString choice = row ? t.field(QStringLiteral("DQM39")) : QString();
    CheckBoxDM21->setChecked(choice == QLatin1String("1") || choice == QLatin1String("3"));
    CheckBoxDM31->setChecked(choice == QLatin1String("2") || choice == QLatin1String("3"));
    loadInsurance(code);
    ShowRecordCounter();
    Memo1->setPlainText(row ? xMemoLoadText(PersonTable::memoPath(DataFolder, code)) : QString());
    StaticTextSORT->setText(QStringLiteral("정렬순서"));
    StaticTextLAST->setText(PersonTable::orderName(t.order()));
    loadFlags(code);
    CallSerial.clear();
    MemoChanged = false;
    loading_ = false;
    if (row && Settings.addPic && SpeedButtonIMG->isEnabled())
        openPicture();
}

void TFormPriMain::loadInsurance(const QString &code)
{
    static const QStringList trimmed = {"DQCCM11", "DQCCM12", "DQCCM13", "DQCCM14", "DQCCM21"};
    dq::xbase::Dataset ccm;
    ccm.setReadOnly(!writable_);
    const bool found = !code.trimmed().isEmpty() && OpenTableDQCCM(DataFolder, ccm, false, false)
        && ccm.setOrder(QStringLiteral("DQCCM01")) && ccm.seekExact(code);
    for (auto it = fields_.edits().cbegin(); it != fields_.edits().cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("DQCCM")))
            continue;
        QString value = found ? ccm.field(it.key()) : QString();
        if (trimmed.contains(it.key()))
            value = value.trimmed();
        it.value()->SetText(value);
    }
    ccm.close();
}

void TFormPriMain::loadFlags(const QString &code)
{
    recordwindow::showFlags(SpeedButtonIMG, SpeedButtonDOC, DataFolder, QStringLiteral("MP"), QStringLiteral("M"), code,
                            writable_);
}

void TFormPriMain::ShowRecordCounter() { recordwindow::showRecordCounter(*dqm_, StaticTextRec); }

void TFormPriMain::ClearFields()
{
    loading_ = true;
    fields_.clear();
    edit("DQM12")->SetText(QStringLiteral("01"));
    edit("DQM13")->SetText(QStringLiteral("01"));
    Memo1->clear();
    const int choice = xReadFound(QStringLiteral("DQM39"));
    CheckBoxDM21->setChecked(choice == 1 || choice == 3);
    CheckBoxDM31->setChecked(choice == 2 || choice == 3);
    CheckBoxSMS49->setChecked(true);
    CheckBoxDQM80->setChecked(false);
    CheckBoxDQM90->setChecked(false);
    MemoChanged = false;
    loading_ = false;
}

PersonEntry TFormPriMain::screenEntry() const
{
    PersonEntry e;
    for (auto it = fields_.edits().cbegin(); it != fields_.edits().cend(); ++it)
        (it.key().startsWith(QLatin1String("DQCCM")) ? e.insurance : e.person).insert(it.key(), it.value()->GetText());
    e.person["DQM06"] = e.person.value("DQM06").toUpper();
    for (const char *lower : {"DQM18", "DQM40", "DQM62", "DQM63"})
        e.person[lower] = e.person.value(lower).toLower();
    e.dmWork = CheckBoxDM21->isChecked();
    e.dmHome = CheckBoxDM31->isChecked();
    e.sms = CheckBoxSMS49->isChecked();
    e.roadWork = CheckBoxDQM80->isChecked();
    e.roadHome = CheckBoxDQM90->isChecked();
    e.memo = Memo1->toPlainText();
    return e;
}

void TFormPriMain::ApplyScreenSettings()
{
    Settings = PriMainSettings::load();
    PageControl->setTabText(0, Settings.tabS1Caption());
    const Qt::InputMethodHints latin = Qt::ImhPreferLatin | Qt::ImhNoPredictiveText;
    for (const char *c : {"DQM10", "DQM15", "DQM16", "DQM41", "DQM42", "DQM43", "DQM44"})
        edit(c)->setInputMethodHints(Settings.han10 ? Qt::ImhNone : latin);
    PageControl->setTabText(1, Settings.tabS2Caption());
    for (const PriMainSettings::Caption &c : PriMainSettings::captions())
        if (QLabel *l = caption(c.control))
            l->setText(Settings.caption(c.key));
    edit("DQM08")->SetTextFormat(Settings.residentMask());
    if (Settings.residentMask().isEmpty())
        edit("DQM08")->setMaxLength(14);
    edit("DQM02")->setInputMethodHints(Settings.han02 ? Qt::ImhNone : latin);
    for (const char *c : {"DQM21", "DQM31"}) {
        edit(c)->SetTextFormat(Settings.zipMask());
        if (Settings.zipMask().isEmpty())
            edit(c)->setMaxLength(7);
    }
    for (const QString &key : PriMainSettings::duplicateKeys())
        if (QLabel *l = caption(QStringLiteral("StaticTextDQM") + key))
            priMainSetTextColour(l, Settings.duplicateCheck(key) ? kPriMainRed : kPriMainBlack);
    SyncMode = Settings.syncMode;
}

// ---- Showing and closing the window ----------------------------------------------------------

void TFormPriMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || dqm_->isOpen())
        return; // restored from the task bar: nothing to open again
    xApplyFormColor(this);
    recordwindow::openTables(*events_, *dqm_, &OpenTableDQM, QStringLiteral("PriMain"), &DataFolder, &writable_);
    // A save another PC left cut is finished before the rows are shown (PersonSaveUnit.h).
    if (QString cut; dqm_->isOpen() && writable_ && !PersonSaveUnit::finishCutSaves(*dqm_, *events_, DataFolder, sideTables(), &cut))
        xMessage(cut);
    ApplyScreenSettings();
    ShowCustomer();
    EnterViewMode();
    OpenedByGoto = false;
    const QString sheet = xReadString(QStringLiteral("PriMain"), QStringLiteral("SHEET"), QStringLiteral("1"));
    PageControl->setCurrentIndex(sheet == QLatin1String("1") ? 0 : sheet == QLatin1String("2") ? 1 : 2);
    xReadPosition(this, QStringLiteral("PriMain"), 100, 2);
}

void TFormPriMain::closeEvent(QCloseEvent *event)
{
    // An entry in progress is not thrown away without asking.
    if (mode() != PersonMode::View && !canCancel()) {
        event->ignore();
        return;
    }
    if (mode() != PersonMode::View)
        EnterViewMode();
    recordwindow::closeTables(*events_, *dqm_, QStringLiteral("PriMain"));
    sides_.reset();
    xWritePosition(this, QStringLiteral("PriMain"), y(), x());
    recordwindow::returnFocus(CallerForm);
    xWriteString(QStringLiteral("PriMain"), QStringLiteral("SHEET"), QString::number(PageControl->currentIndex() + 1));
    event->accept();
}
