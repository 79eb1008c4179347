/*
 * Runs the consultations window: a grid over the DQFRONT table, an entry panel below it, and the
 * buttons, function keys and pop-up items that act on them. One Dataset, table_, is shared by the
 * grid model, the panel, the dialogs, the reports and the import, so its cursor is the current
 * row, and code that moves it must bring it back. Showing the window opens the table and closing
 * it stores the settings and closes the table. In between, the panel's title tells viewing from
 * entering: a button sets the title, fills the boxes and calls SetEditMode, and saving or
 * cancelling leads back through SetViewMode. Selections go through applySelection or set the
 * condition themselves, then refresh the model and place the row again.
 */
#include "customers/consultations/uDQFront.h"

#include "Dataset.h"
#include "foundation/RightCheck.h"
#include "foundation/RowChange.h"
#include "DatasetExcelTable.h"
#include "DatasetTableModel.h"
#include "ListGrid.h"
#include "EntryCommit.h"
#include "IniFile.h"
#include "TFormDBF2Excel.h"
#include "TFormExcel2DBF.h"
#include "TxTable.h"
#include "WinPath.h"
#include "uDQCalendar.h"
#include "customers/consultations/uDQFrontDialogs.h"
#include "customers/prints/uDQPrt3F.h"
#include "customers/prints/uDQPrt3L.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using dq::xbase::Condition;
using dq::xbase::Dataset;
using dq::xbase::DatasetTableModel;

namespace {

const QString kFrontKey = QStringLiteral("DQFrontx2");
// These three titles are also the window's state. editing() compares the panel's title with
// kFrontView, and SaveConsultation appends a row when it finds kFrontNew. The texts must stay
// different from each other, and no other text may be put in the title while viewing.
const QString kFrontView = QStringLiteral("자료조회");
const QString kFrontNew = QStringLiteral("신규입력");
const QString kFrontEdit = QStringLiteral("자료수정");

TDQFrontSmsHook &smsHookRef()
{
    // One hook serves the whole program. As a static inside the function it is built on first use,
    // so it can be set before a window exists.
    static TDQFrontSmsHook hook;
    return hook;
}

// The grid's columns, in their designed order.
const QStringList &gridColumns()
{
    static const QStringList c = {"DQFRONT01", "DQFRONT02", "DQFRONT03", "DQFRONT04", "DQFRONT10", "DQFRONT05",
                                  "DQFRONT12", "DQFRONT06", "DQFRONT77", "DQFRONT07", "DQFRONT09", "DQFRONT08",
                                  "DQFRONT11", "DQFRONT13", "DQFRONT14", "DQFRONT15", "DQFRONT16"};
    return c;
}
const QStringList &gridCaptions()
{
    // Captions pair with gridColumns() by position, 17 in each list: the fifth column, DQFRONT10,
    // takes the fifth caption. A column added, moved or removed there needs the same change here.
    static const QStringList c = {"상담일자", "시간", "상 담 자", "고객정보", "고객번호", "전화번호", "휴대폰번호", "상담제목", "구분",
                                  "처리일자", "처 리 자", "시간", "기타사항1", "기타사항2", "기타사항3", "기타사항4", "기타사항5"};
    return c;
}

// Paints the column of the current index tag yellow.
QToolButton *toolButton(QWidget *parent, const QString &name, const QString &text, bool checkable = false)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setCheckable(checkable);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumHeight(28);
    return b;
}

} // namespace

void TFormDQFront::setSmsHook(TDQFrontSmsHook hook) { smsHookRef() = std::move(hook); }
TDQFrontSmsHook TFormDQFront::smsHook() { return smsHookRef(); }

QString TFormDQFront::settingsPath()
{
    // The folder is made before the path is handed out, so that a first write of DQFRONT.INI finds
    // it.
    dq::ensureFolder(dq::programFolder(), QStringLiteral("LOG"));
    return xProgramLogPath(QStringLiteral("DQFRONT.INI"));
}

TFormDQFront::TFormDQFront(QWidget *parent)
    : QWidget(parent, dq::stayOnTop(Qt::Window)), table_(std::make_unique<Dataset>())
{
    setObjectName("FormDQFront");
    setWindowTitle(QStringLiteral(" 상담관리"));
    // Only the name is set here. The table is opened in showEvent, so until then each user of
    // table_ has to ask isOpen() first.
    table_->setTableName(QStringLiteral("DQFRONT.DBF"));
    TimerFront = new QTimer(this);
    connect(TimerFront, &QTimer::timeout, this, &TFormDQFront::TimerTick);
    buildWindow();
    resize(1022, 660);
}

// table_ is a member and is destroyed before QWidget deletes its child widgets, DBGrid1 among
// them. The grid therefore has to let go of the dataset first, or it would keep a pointer to a
// destroyed one.
TFormDQFront::~TFormDQFront() { grid_->setDataset(nullptr); }

TxEdit *TFormDQFront::addEdit(const QString &column, int maxBytes, const QString &format)
{
    auto *e = new TxEdit(this);
    // mid(7) drops the seven letters "DQFRONT", so column "DQFRONT01" gives the object name
    // "xEditDQFront01".
    e->setObjectName(QStringLiteral("xEditDQFront") + column.mid(7));
    // An edit with a format takes its length from the mask, and maxBytes is then not used.
    if (!format.isEmpty())
        e->SetTextFormat(format);
    else
        e->setMaxLength(maxBytes);
    // edits_ is the way from a column name to its box for loading, saving and the pickers, so
    // every name in entryColumns() needs an edit added here.
    edits_.insert(column, e);
    return e;
}

QLabel *TFormDQFront::addPicker(const QString &name, const QString &text, std::function<void()> pick)
{
    auto *l = new QLabel(text, this);
    l->setObjectName(name);
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(this);
    // A property cannot hold the function itself, so it holds a raw pointer to a heap copy. The
    // label owns that copy: eventFilter calls it through the pointer, and the handler on destroyed
    // deletes it.
    l->setProperty("pick", QVariant::fromValue<void *>(new std::function<void()>(std::move(pick))));
    connect(l, &QObject::destroyed, l, [l] { delete static_cast<std::function<void()> *>(l->property("pick").value<void *>()); });
    pickers_.insert(name, l);
    return l;
}

void TFormDQFront::buildWindow()
{
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    SpeedButtonAdd = toolButton(this, "SpeedButtonAdd", QStringLiteral("신규[F2]"));
    SpeedButtonRep = toolButton(this, "SpeedButtonRep", QStringLiteral("수정[F3]"));
    SpeedButtonDel = toolButton(this, "SpeedButtonDel", QStringLiteral("삭제[F4]"));
    SpeedButtonFnd = toolButton(this, "SpeedButtonFnd", QStringLiteral("검색[F5]"));
    SpeedButtonSrt = toolButton(this, "SpeedButtonSrt", QStringLiteral("정렬[F6]"));
    SpeedButtonPrt = toolButton(this, "SpeedButtonPrt", QStringLiteral("보고서[F9]"));
    SpeedButtonSco = toolButton(this, "SpeedButtonSco", QStringLiteral("다중선택[F11]"));
    SpeedButtonSet = toolButton(this, "SpeedButtonSet", QStringLiteral("환경설정"));
    for (QToolButton *b : {SpeedButtonAdd, SpeedButtonRep, SpeedButtonDel, SpeedButtonFnd, SpeedButtonSrt, SpeedButtonPrt,
                           SpeedButtonSco, SpeedButtonSet})
        bar->addWidget(b);
    bar->addStretch(1);
    SpeedButtonClock = toolButton(this, "SpeedButtonClock", QStringLiteral("행복한날"));
    bar->addWidget(SpeedButtonClock);
    layout->addLayout(bar);

    auto *filters = new QHBoxLayout;
    SpeedButton77ALL = toolButton(this, "SpeedButton77ALL", QStringLiteral("전체자료"), true);
    SpeedButton77NOT = toolButton(this, "SpeedButton77NOT", QStringLiteral("상담진행 자료만"), true);
    SpeedButton77YES = toolButton(this, "SpeedButton77YES", QStringLiteral("상담완료 자료만"), true);
    SpeedButton10Sam = toolButton(this, "SpeedButton10Sam", QStringLiteral("동일한 고객번호"), true);
    SpeedButton05Sam = toolButton(this, "SpeedButton05Sam", QStringLiteral("동일한 전화번호"), true);
    for (QToolButton *b : {SpeedButton77ALL, SpeedButton77NOT, SpeedButton77YES, SpeedButton10Sam, SpeedButton05Sam}) {
        // Checking one of the five unchecks the others, since they share this window as parent.
        // The buttons of the bar above are not checkable and take no part.
        b->setAutoExclusive(true);
        filters->addWidget(b);
    }
    filters->addStretch(1);
    StaticTextRec = new QLabel(this);
    StaticTextRec->setObjectName("StaticTextRec");
    filters->addWidget(StaticTextRec);
    layout->addLayout(filters);

    model_ = new DatasetTableModel(table_.get(), this);
    model_->setColumns(gridColumns(), gridCaptions());
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName("DBGrid1");
    DBGrid1->setModel(model_);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    layout->addWidget(DBGrid1, 1);
    grid_ = new dq::ListGrid(DBGrid1, kFrontKey, model_);
    grid_->setDataset(table_.get());
    grid_->setMenuKeys(QStringLiteral("a"), QStringLiteral("b"));
    connect(grid_, &dq::ListGrid::rowChanged, this, [this] { currentRowChanged(); });
    // A double click goes through the button, so it follows the same rights and the same reread as
    // F3.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] {
        if (SpeedButtonRep->isEnabled())
            SpeedButtonRep->click();
    });

    PanelEntry = new QGroupBox(kFrontView, this);
    auto *g = new QGridLayout(PanelEntry);
    g->setVerticalSpacing(2);
    // A pair takes two grid columns: pair 2 puts its caption in column 4 and its edit in column 5.
    // A span of 3 from pair 0 covers columns 1 to 3, which is the room of the second pair, so that
    // row must leave pair 1 out.
    auto pair = [g](int row, int col, QWidget *caption, QWidget *edit, int span = 1) {
        g->addWidget(caption, row, col * 2);
        g->addWidget(edit, row, col * 2 + 1, 1, span);
    };
    auto plain = [this](const QString &text) { return new QLabel(text, this); };
    pair(0, 0, addPicker("LabelDate", QStringLiteral("*상담일시"), [this] {
             QString d;
             if (xPickDate(d))
                 edits_["DQFRONT01"]->SetText(d);
         }),
         addEdit("DQFRONT01", 10, QStringLiteral("9999.99.99")));
    pair(0, 1, plain(QStringLiteral(" 시간")), addEdit("DQFRONT02", 5, QStringLiteral("99:99")));
    pair(0, 2, plain(QStringLiteral(" 상 담 자")), addEdit("DQFRONT03", 10));
    pair(1, 0, addPicker("LabelGuest", QStringLiteral("*고객정보"), [this] { pickCustomer(); }), addEdit("DQFRONT04", 30), 3);
    pair(1, 2, plain(QStringLiteral(" 고객번호")), addEdit("DQFRONT10", 10));
    pair(2, 0, plain(QStringLiteral(" 전화번호")), addEdit("DQFRONT05", 14, QStringLiteral("####-#########")));
    pair(2, 1, plain(QStringLiteral(" 휴대폰")), addEdit("DQFRONT12", 14, QStringLiteral("###-##########")));
    pair(3, 0, addPicker("LabelSubject", QStringLiteral("*상담제목"), [this] { pickValue("DQFRONT06"); }), addEdit("DQFRONT06", 40), 3);
    pair(4, 0, addPicker("LabelHandled", QStringLiteral("*처리일시"), [this] {
             QString d;
             if (xPickDate(d))
                 edits_["DQFRONT07"]->SetText(d);
         }),
         addEdit("DQFRONT07", 10, QStringLiteral("9999.99.99")));
    pair(4, 1, plain(QStringLiteral(" 시간")), addEdit("DQFRONT08", 5, QStringLiteral("99:99")));
    pair(4, 2, addPicker("LabelHandler", QStringLiteral("*처 리 자"), [this] {
             TxTable pick;
             if (!pick.Execute(QStringLiteral("DQFRONT09"), this))
                 return;
             // Choosing a handler from the list sets the handling date and time to now, even over
             // values already there. A typed name fills them only when the date is blank, as the
             // editingFinished handler below does.
             edits_["DQFRONT09"]->SetText(pick.Value);
             edits_["DQFRONT07"]->SetText(xDateToText(QDate::currentDate()));
             edits_["DQFRONT08"]->SetText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
         }),
         addEdit("DQFRONT09", 10));
    const QStringList remarks = {"DQFRONT11", "DQFRONT13", "DQFRONT14", "DQFRONT15", "DQFRONT16"};
    for (int i = 0; i < remarks.size(); ++i) {
        const QString column = remarks[i];
        // The names LabelRemark1 to LabelRemark5 are looked up again in eventFilter to match an
        // edit with its picker. The rows run from 5 to 9, next to the memo and the check box.
        pair(5 + i, 0, addPicker("LabelRemark" + QString::number(i + 1), QStringLiteral("*기타사항%1").arg(i + 1), [this, column] { pickValue(column); }),
             addEdit(column, 40), 3);
    }
    Memo88 = new QPlainTextEdit(this);
    Memo88->setObjectName("Memo88");
    g->addWidget(new QLabel(QStringLiteral(" 참고사항"), this), 0, 8);
    g->addWidget(Memo88, 1, 8, 8, 1);
    CheckBox_DQFront77 = new QCheckBox(QStringLiteral("상담완료된 자료입니다"), this);
    g->addWidget(CheckBox_DQFront77, 9, 8);
    g->setColumnStretch(8, 1);
    // The customer number is filled by code, from the chosen customer or the caller's data, and is
    // not typed. Without focus it is also passed over when Enter or Tab moves on. SetEditMode
    // keeps it read-only as well.
    edits_["DQFRONT10"]->setReadOnly(true);
    edits_["DQFRONT10"]->setFocusPolicy(Qt::NoFocus);
    // Dates, times and numbers are typed in Latin input; names and texts keep the Hangul default.
    for (const char *c : {"DQFRONT01", "DQFRONT02", "DQFRONT05", "DQFRONT07", "DQFRONT08", "DQFRONT12"})
        edits_[QString::fromLatin1(c)]->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    for (const char *c : {"DQFRONT05", "DQFRONT12"}) {
        TxEdit *e = edits_[QString::fromLatin1(c)];
        connect(e, &QLineEdit::editingFinished, this, [e] {
            // Up to two characters are left as they are, so an empty or barely begun number is not
            // reformatted.
            if (e->GetText().trimmed().size() > 2)
                e->SetText(xPhoneFormat(e->GetText()));
        });
    }
    connect(edits_["DQFRONT09"], &QLineEdit::editingFinished, this, [this] {
        // The dates are compared as text. A blank mask begins with a space, which sorts before
        // "0", so it is less than "0000.00.00" and gets today's date; a date beginning with a
        // digit such as "2" is not less and stays.
        if (!edits_["DQFRONT09"]->GetText().trimmed().isEmpty() && edits_["DQFRONT07"]->GetText() < QLatin1String("0000.00.00")) {
            edits_["DQFRONT07"]->SetText(xDateToText(QDate::currentDate()));
            edits_["DQFRONT08"]->SetText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
        }
    });
    // The filter gives Enter its meaning in the boxes: open the picker or move to the next box.
    for (TxEdit *e : std::as_const(edits_))
        e->installEventFilter(this);

    auto *saveRow = new QHBoxLayout;
    BitBtnSaveOK = new QPushButton(QStringLiteral("저장[F12]"), this);
    BitBtnSaveCancel = new QPushButton(QStringLiteral("취소/닫기[Esc]"), this);
    BitBtnSaveOK->setAutoDefault(false);
    BitBtnSaveCancel->setAutoDefault(false);
    saveRow->addStretch(1);
    saveRow->addWidget(BitBtnSaveOK);
    saveRow->addWidget(BitBtnSaveCancel);
    g->addLayout(saveRow, 10, 0, 1, 9);
    layout->addWidget(PanelEntry);

    PopupMenu = grid_->menu();
    PopUpGuest = grid_->addMenuItem(QStringLiteral("&1. 고객정보로 이동 - 고객번호가 있는 고객에 한하여 상세정보로 이동합니다"),
                                    [this] { openCustomer(); });
    PopUpSendOne = grid_->addMenuItem(QStringLiteral("&3. 개별문자 - 문자메세지(SMS)를 현재 위치의 한명에게만 전송합니다."),
                                      [this] { sendSms(false); });
    PopUpSendAll = grid_->addMenuItem(QStringLiteral("&4. 단체문자 - 문자메세지(SMS)를 화면상의 전체를 대상으로 전송합니다."),
                                      [this] { sendSms(true); });
    PopUpComp = grid_->addMenuItem(QStringLiteral("&5. 일괄삭제 - 상담일자를 지정하여 일괄삭제를 합니다"), [this] { RangeDelete(); });
    PopUpSrp3 = grid_->addMenuItem(QStringLiteral("&6. SRP350 - 현재위치의 상담내역을 영수증프린터(SRP-350)로 출력합니다"),
                                   [this] { PrintLabel(); });
    PopUpExpo = grid_->addMenuItem(QStringLiteral("&7. 엑셀저장하기 - 외부 엑셀파일로 저장합니다"), [this] { ExportExcel(); });
    PopUpImpo = grid_->addMenuItem(QStringLiteral("&8. 엑셀가져오기 - 외부 엑셀파일을 불러옵니다"), [this] { ImportExcel(); });
    PopUpFont = grid_->fontAction();
    PopUpReset = grid_->resetAction();

    connect(SpeedButtonAdd, &QToolButton::clicked, this, [this] {
        // The title goes first: from here editing() is true, and a row change in the grid no
        // longer writes the stored row over the defaults. No row is added to the table until the
        // entry is saved.
        PanelEntry->setTitle(kFrontNew);
        NewDefaults();
        SetEditMode();
    });
    connect(SpeedButtonRep, &QToolButton::clicked, this, [this] {
        if (!table_->isOpen() || table_->eof() || table_->recNo() == 0)
            return;
        // The edit starts from the entry as stored now: another PC may have changed it.
        if (QString text; dq::rereadForEdit(*table_, QString(), QString(), &text, &asRead_) != dq::RowState::Live) {
            // The entry cannot be edited as it stands in the table now. The list is read again,
            // and the cursor goes back to the same record if it still shows, otherwise to the last
            // one.
            xMessage(text);
            model_->reload();
            if (!GotoRecord(table_->recNo()))
                GotoLast();
            return;
        }
        // The boxes are filled again after the reread, so that what is edited matches asRead_,
        // which SaveConsultation later hands to save() to detect a change made elsewhere.
        ShowRecord();
        PanelEntry->setTitle(kFrontEdit);
        SetEditMode();
    });
    connect(SpeedButtonDel, &QToolButton::clicked, this, &TFormDQFront::DeleteConsultation);
    connect(SpeedButtonFnd, &QToolButton::clicked, this, &TFormDQFront::QuickSearch);
    connect(SpeedButtonSrt, &QToolButton::clicked, this, &TFormDQFront::SortDialog);
    connect(SpeedButtonPrt, &QToolButton::clicked, this, &TFormDQFront::PrintLedger);
    connect(SpeedButtonSco, &QToolButton::clicked, this, &TFormDQFront::MultiSelect);
    connect(SpeedButtonSet, &QToolButton::clicked, this, &TFormDQFront::SettingsDialog);
    connect(SpeedButton77ALL, &QToolButton::clicked, this, &TFormDQFront::ShowAll);
    connect(SpeedButton77NOT, &QToolButton::clicked, this, &TFormDQFront::ShowOpen);
    connect(SpeedButton77YES, &QToolButton::clicked, this, &TFormDQFront::ShowDone);
    connect(SpeedButton10Sam, &QToolButton::clicked, this, &TFormDQFront::SameCustomer);
    connect(SpeedButton05Sam, &QToolButton::clicked, this, &TFormDQFront::SameNumber);
    connect(SpeedButtonClock, &QToolButton::clicked, this, &TFormDQFront::ToggleClock);
    connect(BitBtnSaveOK, &QPushButton::clicked, this, [this] {
        // SaveConsultation resets the title but does not lock the boxes, so SetViewMode has to
        // follow a successful save. After a failed one the entry normally stays open for
        // correction.
        if (SaveConsultation())
            SetViewMode();
    });
    connect(BitBtnSaveCancel, &QPushButton::clicked, this, [this] {
        // The first press drops the entry and shows the stored row again; a press while viewing
        // closes the window. The title is reset before ShowRecord so that the window already
        // counts as viewing.
        if (editing()) {
            PanelEntry->setTitle(kFrontView);
            ShowRecord();
            SetViewMode();
        } else {
            close();
        }
    });

    // A key works while its button is enabled.
    const std::pair<int, QAbstractButton *> keys[] = {
        {Qt::Key_F2, SpeedButtonAdd}, {Qt::Key_F3, SpeedButtonRep}, {Qt::Key_F4, SpeedButtonDel},
        {Qt::Key_F5, SpeedButtonFnd}, {Qt::Key_F6, SpeedButtonSrt}, {Qt::Key_F9, SpeedButtonPrt},
        {Qt::Key_F11, SpeedButtonSco}, {Qt::Key_F12, BitBtnSaveOK}, {Qt::Key_Escape, BitBtnSaveCancel}};
    // Because each key only clicks an enabled button, SetEditMode and SetViewMode switch the keys
    // along with the buttons: F2 to F11 in this table rest during an entry, and F12 rests while
    // viewing.
    for (const auto &[key, b] : keys) {
        auto *s = new QShortcut(QKeySequence(key), this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, [b] {
            if (b->isEnabled())
                b->click();
        });
    }
    auto *f7 = new QShortcut(QKeySequence(Qt::Key_F7), this);
    f7->setContext(Qt::WindowShortcut);
    connect(f7, &QShortcut::activated, this, [this] {
        // F7 has no button to follow, so it asks for the state itself: moving to a customer during
        // an entry would leave that entry behind.
        if (PopUpGuest->isEnabled() && !editing())
            openCustomer();
    });
}

bool TFormDQFront::editing() const { return PanelEntry->title() != kFrontView; }
bool TFormDQFront::clockRunning() const { return !clockStopped_; }

void TFormDQFront::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window can be shown again without having been closed. The table and the settings are
    // loaded once per opening; closeEvent clears shown_, so the next opening loads them anew.
    if (shown_)
        return;
    shown_ = true;
    xApplyFormColor(this);
    // A table that cannot be opened gives a message and the window still comes up, with empty
    // boxes. The steps below therefore have to cope with a closed table.
    if (!OpenTableDQFRONT(xDataFolder(), *table_, false, false)) {
        xMessage(table_->errorText());
    } else {
        int order = xStrToInt(xReadString(kFrontKey, QStringLiteral("SORT"), QStringLiteral("1")));
        // The stored index order must name an existing tag, from 1 to tagCount(). With six tags a
        // stored 0 or 9 becomes 1, the date order.
        if (order < 1 || order > table_->tagCount())
            order = 1;
        table_->setOrder(order);
    }
    QueryCount = 0;
    // The count is taken now so that the first timer tick does not mistake the rows already there
    // for new ones.
    KnownRecCount = table_->isOpen() ? table_->recordCount() : 0;
    const QString state = xReadString(kFrontKey, QStringLiteral("FRONT77"), QStringLiteral("ALL"));
    // Any stored value other than "ALL" and "YES" opens with the consultations still in progress;
    // closeEvent writes "NOT" for them.
    if (state == QLatin1String("ALL"))
        ShowAll();
    else if (state == QLatin1String("YES"))
        ShowDone();
    else
        ShowOpen();
    PanelEntry->setTitle(kFrontView);
    SetViewMode();
    grid_->loadLayout();
    xReadPosition(this, kFrontKey, 90, 180);
    MarkSortColumn();
    LastStaff = xReadString(kFrontKey, QStringLiteral("Name"), QStringLiteral("_")).trimmed();
    QLabel *guest = pickers_.value("LabelGuest");
    // Without a QuickSeek handler the customer label loses its star and hand cursor, because
    // pickCustomer then does nothing.
    guest->setText(QuickSeek ? QStringLiteral("*고객정보") : QStringLiteral(" 고객정보"));
    guest->setCursor(QuickSeek ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const QDate today = QDate::currentDate();
    // The date part is put together once per opening; each tick only appends the time.
    clockPrefix_ = QStringLiteral("【 ") + xDateToText(today) + QLatin1Char('/') + xWeekdayName(today) + QStringLiteral(" 】 ");
    LoadLayout();
    // The hook is looked up at opening, so one set while the window is open enables these two
    // items from the next opening on.
    const bool sms = bool(smsHook());
    PopUpSendOne->setEnabled(sms);
    PopUpSendAll->setEnabled(sms);
    TimerFront->start(RefreshInterval);
}

void TFormDQFront::closeEvent(QCloseEvent *event)
{
    if (editing()) {
        // Esc first discards the entry; the close box asks nothing and drops it too.
        PanelEntry->setTitle(kFrontView);
        SetViewMode();
    }
    // SetViewMode above may just have started the timer again, as the window is still visible. It
    // has to be stopped after that and before the table is closed.
    TimerFront->stop();
    if (table_->isOpen()) {
        // The index order and the grid's layout are read while the table is open, so both are
        // stored before close(). The model is reloaded after it, so that the grid lets go of the
        // rows.
        xWriteString(kFrontKey, QStringLiteral("SORT"), QString::number(table_->order()));
        grid_->saveLayout();
        table_->close();
        model_->reload();
        // An empty name is stored as "_", the same mark showEvent takes when nothing is stored.
        xWriteString(kFrontKey, QStringLiteral("Name"), LastStaff.isEmpty() ? QStringLiteral("_") : LastStaff);
        xWritePosition(this, kFrontKey, y(), x());
        const QString state = SpeedButton77ALL->isChecked() ? QStringLiteral("ALL")
                              : SpeedButton77YES->isChecked() ? QStringLiteral("YES")
                                                              : QStringLiteral("NOT");
        xWriteString(kFrontKey, QStringLiteral("FRONT77"), state);
    }
    // The width is stored even when the table never opened; the settings above need an open table.
    dq::IniFile(settingsPath()).writeString(QStringLiteral("DQFRONT"), QStringLiteral("WIDTH"), QString::number(width()));
    shown_ = false;
    QWidget::closeEvent(event);
}

void TFormDQFront::LoadLayout()
{
    const dq::IniFile ini(settingsPath());
    ReportForm = ini.readString(QStringLiteral("DQFRONT"), QStringLiteral("RFORM"), QStringLiteral("1"));
    // Only the width comes from the settings, held to its limits by clampWidth, and the height
    // stays. SettingsDialog calls this again so that changed settings take effect at once.
    const int w = dqfront::clampWidth(xStrToInt(ini.readString(QStringLiteral("DQFRONT"), QStringLiteral("WIDTH"), QStringLiteral("1022"))));
    resize(w, height());
}

// ---- Rows ----------------------------------------------------------------------------------

bool TFormDQFront::GotoRecord(uint32_t recno)
{
    if (!table_->isOpen() || recno == 0)
        return false;
    // The model is brought up to date first, so that a record just appended can be found in it.
    model_->refresh();
    int row = model_->rowOfRecNo(recno);
    // The model may not know the row yet. The table is then moved to the record and its place in
    // the index order is used: keyNo() counts from 1 and model rows from 0, so place 5 is row 4.
    // When this ends in false the cursor may already have moved, which is why most callers go on
    // to GotoLast.
    if (row < 0 && table_->go(recno)) {
        if (const int position = table_->keyNo(); position > 0)
            row = position - 1;
    }
    if (row < 0 || row >= model_->rowCount())
        return false;
    const QModelIndex index = model_->index(row, 0);
    DBGrid1->setCurrentIndex(index);
    DBGrid1->scrollTo(index);
    // Changing the current index can run currentRowChanged and move the cursor, so the table is
    // set on the wanted record once more. The explicit call after it fills the panel even when the
    // index was already the current one and no signal came.
    table_->go(recno);
    currentRowChanged();
    return true;
}

void TFormDQFront::GotoLast()
{
    if (!table_->isOpen())
        return;
    model_->refresh();
    // With no row in the selection there is nothing to select in the grid; the panel and the
    // counter are still renewed.
    if (!table_->last() || table_->eof()) {
        ShowRecord();
        return;
    }
    const uint32_t recno = table_->recNo();
    const int rows = model_->rowCount();
    if (rows > 0) {
        int row = model_->rowOfRecNo(recno);
        if (row < 0) {
            // The last row of the order is the last row of the model.
            model_->recNoAt(rows - 1);
            // Asking for the last row's record makes the model reach that row, so the search is
            // tried again. If it still fails, the last row of the model is taken.
            row = model_->rowOfRecNo(recno);
            if (row < 0)
                row = model_->rowCount() - 1;
        }
        const QModelIndex index = model_->index(row, 0);
        DBGrid1->setCurrentIndex(index);
        DBGrid1->scrollTo(index);
    }
    // Selecting the row may have moved the cursor, so it is set on the last record again before
    // the panel reads it.
    table_->go(recno);
    ShowRecord();
}

void TFormDQFront::currentRowChanged()
{
    const QModelIndex index = DBGrid1->currentIndex();
    // The grid's row leads and the table follows. A record number of 0 means there is no such row,
    // and a table already on the record is not moved again.
    if (table_->isOpen() && index.isValid())
        if (const uint32_t recno = model_->recNoAt(index.row()); recno && recno != table_->recNo())
            table_->go(recno);
    // During an entry the boxes hold what is being typed and must not be overwritten by the stored
    // row.
    if (!editing())
        ShowRecord();
}

void TFormDQFront::ShowCounter()
{
    // A counted selection shows its number of hits. QueryCount is 0 for the whole table, but also
    // for a selection without hits, and both show the grid's position text.
    if (QueryCount != 0) {
        StaticTextRec->setText(QString::number(QueryCount));
        return;
    }
    // The rows the list shows (deleted ones, hidden, not counted): KnownRecCount counts every
    // stored row and serves the refresh timer only.
    StaticTextRec->setText(grid_->positionText());
}

void TFormDQFront::ShowRecord()
{
    ShowCounter();
    // Without a valid current row the boxes, the memo and the check box are emptied, so no values
    // of an earlier row remain.
    const bool row = table_->isOpen() && table_->recNo() != 0 && !table_->eof();
    static const QStringList trimmed = {"DQFRONT03", "DQFRONT04", "DQFRONT06", "DQFRONT09", "DQFRONT11",
                                        "DQFRONT13", "DQFRONT14", "DQFRONT15", "DQFRONT16"};
    for (const QString &c : dqfront::entryColumns()) {
        const QString v = row ? table_->field(c) : QString();
        // Names and texts lose their padding. Dates, times, numbers and the customer code go in as
        // stored, since masks and comparisons work on their full form.
        edits_[c]->SetText(trimmed.contains(c) ? v.trimmed() : v);
    }
    Memo88->setPlainText(row ? table_->field(QStringLiteral("DQFRONT88")) : QString());
    CheckBox_DQFront77->setChecked(row && table_->field(QStringLiteral("DQFRONT77")).trimmed() == dqfront::kDone);
}

void TFormDQFront::NewDefaults()
{
    const dqfront::Entry e = dqfront::newDefaults(QDate::currentDate(), QTime::currentTime(), LastStaff, Caller);
    for (const QString &c : dqfront::entryColumns())
        edits_[c]->SetText(e.value(c));
    Memo88->clear();
    CheckBox_DQFront77->setChecked(false);
}

// The data wait here until a new entry has been saved. Cancelling that entry keeps them, so the
// next new entry starts with them again; a second call replaces them.
void TFormDQFront::TakeCaller(const QString &code, const QString &name, const QString &phone) { Caller = {code, name, phone}; }

dqfront::Entry TFormDQFront::screenEntry() const
{
    dqfront::Entry e;
    for (const QString &c : dqfront::entryColumns())
        e.values.insert(c, edits_.value(c)->StoredText());
    e.done = CheckBox_DQFront77->isChecked();
    e.memo = Memo88->toPlainText();
    return e;
}

bool TFormDQFront::SaveConsultation()
{
    if (!table_->isOpen())
        return false;
    // F12 clicks the button without taking the focus from the box being typed in, so that box has
    // not finished its input yet. It is committed first, and if that is refused nothing is saved.
    if (!commitFocusedEntry(this))
        return false;
    // This is read before anything resets the title, which is what tells an append from a change.
    // A change needs a valid current row; an append does not.
    const bool isNew = PanelEntry->title() == kFrontNew;
    if (!isNew && (table_->recNo() == 0 || table_->eof()))
        return false;
    QString error;
    if (!dqfront::save(*table_, screenEntry(), isNew, &error, asRead_)) {
        xMessage(error);
        if (dq::rowChangeRefused(error)) {
            // Deleted or saved anew on another PC: nothing was written; the stored entries show.
            SetViewMode();
            // The window is already back in view mode here, so moving to the record also fills the
            // boxes with the stored values. With any other error the window stays in the entry and
            // the typed values remain.
            model_->reload();
            if (!GotoRecord(table_->recNo()))
                GotoLast();
        }
        return false;
    }
    // The record number is noted before the refresh, since a new row can land anywhere in the
    // current order or outside the current selection. In the latter case GotoRecord may fail and
    // the last row is shown.
    const uint32_t recno = table_->recNo();
    LastStaff = edits_["DQFRONT03"]->GetText();
    // Counting the row just added keeps the next timer tick from taking it for another PC's and
    // jumping to the end of the list.
    KnownRecCount = table_->recordCount();
    // The caller's data served this entry; later entries start without them.
    if (isNew)
        Caller = dqfront::Caller();
    // The title changes before the row is placed, because currentRowChanged leaves the boxes alone
    // while editing() is true.
    PanelEntry->setTitle(kFrontView);
    model_->refresh();
    if (!GotoRecord(recno))
        GotoLast();
    return true;
}

void TFormDQFront::DeleteConsultation()
{
    if (!table_->isOpen() || table_->recNo() == 0 || table_->eof() || model_->rowCount() == 0) {
        xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    // The right is checked first, and the question is not asked when it is refused.
    if (dq::refusedAndTold(dq::DataRight::Delete) || !xMessageYN(QStringLiteral("확실히 삭제하겠습니까 ?")))
        return;
    // The grid row is noted before the delete, since the refresh may lose the current index.
    const int row = DBGrid1->currentIndex().row();
    // The steps stop at the first one that fails. The error text is shown before the extra unlock,
    // which keeps a failed delete from leaving the record locked.
    if (!table_->lockRecord() || !table_->deleteRecord() || !table_->unlockRecord() || !table_->commit()) {
        xMessage(table_->errorText());
        table_->unlockRecord();
        return;
    }
    model_->refresh();
    if (QueryCount > 0)
        QueryCount = std::max(0, QueryCount - 1);
    const int rows = model_->rowCount();
    if (rows > 0) {
        // The row that moved up takes the deleted one's place. Deleting row 9 of rows 0 to 9
        // leaves 0 to 8 and selects 8; with no current row, -1 becomes 0.
        const QModelIndex index = model_->index(std::clamp(row, 0, rows - 1), 0);
        DBGrid1->setCurrentIndex(index);
        // The index may have the same row number as before, in which case the grid reports no
        // change, so the table and the panel are brought along by hand.
        currentRowChanged();
    } else {
        ShowRecord();
    }
}

// ---- Modes ---------------------------------------------------------------------------------

void TFormDQFront::setEditColours(bool editing)
{
    // The boxes' own colour: the one a box goes back to when it loses the focus (a palette set
    // from outside gave way to white on the box left last).
    for (TxEdit *e : std::as_const(edits_))
        e->setColor(editing ? QColor(Qt::white) : xWinColor(15461355));
    QPalette mp = Memo88->palette();
    mp.setColor(QPalette::Base, editing ? QColor(Qt::blue) : palette().color(QPalette::Window));
    mp.setColor(QPalette::Text, editing ? QColor(Qt::white) : QColor(Qt::blue));
    Memo88->setPalette(mp);
}

// Locks the list and opens the boxes. The caller must have set the title to new or edit already,
// as editing() depends on the title and not on this method.
void TFormDQFront::SetEditMode()
{
    // A tick may move to the last row when the record count changes, so the timer rests for the
    // whole entry.
    TimerFront->stop();
    Memo88->setReadOnly(false);
    setEditColours(true);
    for (QWidget *w : std::initializer_list<QWidget *>{DBGrid1, SpeedButtonAdd, SpeedButtonRep, SpeedButtonDel, SpeedButtonFnd,
                                                        SpeedButtonSrt, SpeedButtonSco, SpeedButtonSet, SpeedButtonPrt})
        w->setEnabled(false);
    for (QAction *a : {PopUpComp, PopUpSrp3, PopUpExpo, PopUpImpo})
        a->setEnabled(false);
    for (TxEdit *e : std::as_const(edits_))
        e->setReadOnly(e == edits_["DQFRONT10"]);
    CheckBox_DQFront77->setEnabled(true);
    BitBtnSaveOK->setEnabled(true);
    edits_["DQFRONT01"]->setFocus();
    edits_["DQFRONT01"]->selectAll();
}

void TFormDQFront::SetViewMode()
{
    // The timer starts again unless the user has stopped the clock or the window is hidden.
    if (!clockStopped_ && isVisible())
        TimerFront->start(RefreshInterval);
    PanelEntry->setTitle(kFrontView);
    Memo88->setReadOnly(true);
    setEditColours(false);
    DBGrid1->setEnabled(true);
    DBGrid1->viewport()->update();
    // The buttons come back according to the user's rights, not simply enabled, and the function
    // keys follow them. The pop-up items below use the matching rights, with the import under the
    // right to edit.
    SpeedButtonAdd->setEnabled(xRightAdd());
    SpeedButtonRep->setEnabled(xRightEdit());
    SpeedButtonDel->setEnabled(xRightDelete());
    SpeedButtonPrt->setEnabled(xRightPrint());
    for (QWidget *w : std::initializer_list<QWidget *>{SpeedButtonFnd, SpeedButtonSrt, SpeedButtonSco, SpeedButtonSet})
        w->setEnabled(true);
    PopUpComp->setEnabled(xRightDelete());
    PopUpExpo->setEnabled(xRightPrint());
    PopUpSrp3->setEnabled(xRightPrint());
    PopUpImpo->setEnabled(xRightEdit());
    for (TxEdit *e : std::as_const(edits_))
        e->setReadOnly(true);
    CheckBox_DQFront77->setEnabled(false);
    BitBtnSaveOK->setEnabled(false);
    DBGrid1->setFocus();
}

void TFormDQFront::MarkSortColumn() { DBGrid1->viewport()->update(); }

// ---- Selections ----------------------------------------------------------------------------

void TFormDQFront::applySelection(const std::optional<Condition> &c, bool count)
{
    if (!table_->isOpen())
        return;
    // Selection remembers the condition for QuickSearch, which searches within it. It must change
    // together with the table's condition, or a search would cover other rows than the list shows.
    Selection = c;
    if (c)
        table_->setCondition(*c);
    else
        table_->clearQuery();
    // The count is asked after the condition is set. Zero means "not counted", and a negative
    // answer is treated as zero.
    QueryCount = c && count ? std::max(0, table_->queryCount()) : 0;
    model_->refresh();
    GotoLast();
}

void TFormDQFront::ShowAll()
{
    // setChecked() does not emit clicked, so calling this from code marks the button without
    // running the selection twice.
    SpeedButton77ALL->setChecked(true);
    applySelection(std::nullopt, false);
}

void TFormDQFront::ShowOpen()
{
    SpeedButton77NOT->setChecked(true);
    applySelection(dqfront::stateOpen(), true);
}

void TFormDQFront::ShowDone()
{
    SpeedButton77YES->setChecked(true);
    applySelection(dqfront::stateDone(), true);
}

void TFormDQFront::SameCustomer()
{
    const auto c = dqfront::sameCustomer(edits_["DQFRONT10"]->GetText());
    // The current record is noted first, because ShowAll moves to the last row and the user should
    // return to where the search began.
    const uint32_t at = table_->recNo();
    if (!c) {
        xMessage(QStringLiteral("현재 위치의 고객번호가 공백이므로 동일한 고객번호의\r이전 상담자료를 찾을수 가 없습니다\r"
                                "고객번호가 있는 위치에서만 이 작업을 할 수 있습니다."));
        ShowAll();
        GotoRecord(at);
        return;
    }
    table_->setCondition(*c);
    // One hit is the current row itself, so at least two are needed for an earlier consultation.
    // The condition is already set on the table by then; ShowAll removes it again.
    if (table_->queryCount() <= 1) {
        xMessage(QStringLiteral("동일한 고객번호의 이전 상담자료를 찾을 수 가 없습니다."));
        ShowAll();
        GotoRecord(at);
        return;
    }
    SpeedButton10Sam->setChecked(true);
    Selection = c;
    model_->refresh();
    GotoLast();
}

void TFormDQFront::SameNumber()
{
    // Either number is enough. With a telephone of 6 digits and a mobile of 11, only the mobile is
    // compared; there is no condition when both are too short.
    const auto c = dqfront::sameNumber(edits_["DQFRONT05"]->GetText(), edits_["DQFRONT12"]->GetText());
    const uint32_t at = table_->recNo();
    if (!c) {
        xMessage(QStringLiteral("현재 위치의 전화번호가 비정상적이므로 동일한 전화번호의\r이전 상담자료를 찾을수 가 없습니다\r"
                                "전화번호나 휴대폰번호가 7자리 이상인 위치에서만 이 작업을 할 수 있습니다."));
        ShowAll();
        GotoRecord(at);
        return;
    }
    table_->setCondition(*c);
    if (table_->queryCount() <= 1) {
        xMessage(QStringLiteral("동일한 전화번호의 이전 상담자료를 찾을 수 가 없습니다."));
        ShowAll();
        GotoRecord(at);
        return;
    }
    SpeedButton10Sam->setChecked(true);
    Selection = c;
    model_->refresh();
    GotoLast();
}

// ---- Timer ---------------------------------------------------------------------------------

void TFormDQFront::TimerTick()
{
    // During an entry the cursor must stay on the row being changed, even if a tick still arrives
    // after the timer was stopped.
    if (clockStopped_ || editing())
        return;
    SpeedButtonClock->setText(clockPrefix_ + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    if (!table_->isOpen())
        return;
    const uint32_t count = table_->recordCount();
    // A changed count means that rows were added, for example by another PC, and the list moves to
    // the last row. Changes inside existing rows leave the count alone and are not noticed here.
    if (count != KnownRecCount) {
        KnownRecCount = count;
        GotoLast();
    }
}

void TFormDQFront::ToggleClock()
{
    clockStopped_ = !clockStopped_;
    QPalette p = SpeedButtonClock->palette();
    p.setColor(QPalette::ButtonText, clockStopped_ ? QColor(Qt::red) : QColor(Qt::black));
    SpeedButtonClock->setPalette(p);
    if (clockStopped_)
        TimerFront->stop();
    else if (!editing())
        TimerFront->start(RefreshInterval);
}

// ---- Pickers and pop-up items ---------------------------------------------------------------

bool TFormDQFront::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // The name lookup makes sure that the label is one of the pickers. Outside an entry the
        // click passes through and nothing is picked.
        if (auto *l = qobject_cast<QLabel *>(watched); l && pickers_.value(l->objectName()) == l && editing()) {
            if (auto *pick = static_cast<std::function<void()> *>(l->property("pick").value<void *>()))
                (*pick)();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *e = qobject_cast<TxEdit *>(watched);
        if (e && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && editing()) {
            static const QHash<QString, QString> pickerOf = {
                {"DQFRONT01", "LabelDate"},      {"DQFRONT07", "LabelHandled"}, {"DQFRONT04", "LabelGuest"},
                {"DQFRONT06", "LabelSubject"},   {"DQFRONT09", "LabelHandler"}, {"DQFRONT11", "LabelRemark1"},
                {"DQFRONT13", "LabelRemark2"},   {"DQFRONT14", "LabelRemark3"}, {"DQFRONT15", "LabelRemark4"},
                {"DQFRONT16", "LabelRemark5"}};
            const QString column = edits_.key(e);
            const QString text = e->GetText();
            // The second text is the empty date mask 9999.99.99: four blanks, a dot, two blanks, a
            // dot, two blanks. Its dots survive trimming, so it has to be compared on its own.
            const bool blank = text.trimmed().isEmpty() || text == QLatin1String("    .  .  ");
            if (pickerOf.contains(column) && blank) {
                if (QLabel *l = pickers_.value(pickerOf.value(column)))
                    if (auto *pick = static_cast<std::function<void()> *>(l->property("pick").value<void *>()))
                        (*pick)();
                return true;
            }
            // Enter is consumed here, so the edit does not see it. The box finishes its input by
            // losing the focus, which is also when numbers are formatted and the handling date is
            // filled.
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormDQFront::pickCustomer()
{
    if (!QuickSeek)
        return;
    aQuickSeekResult r;
    if (!QuickSeek(this, 0, QString(), r))
        return;
    const QString info = r.Info.trimmed();
    // The customer box gets the name and the information joined by a slash: "A" and "B" give
    // "A/B", and without information just "A".
    edits_["DQFRONT04"]->SetText(r.Name.trimmed() + (info.isEmpty() ? QString() : QLatin1Char('/') + info));
    edits_["DQFRONT10"]->SetText(r.Code);
    edits_["DQFRONT05"]->SetText(r.Tel.trimmed());
    edits_["DQFRONT12"]->SetText(r.Mobile.trimmed());
    edits_["DQFRONT05"]->setFocus();
}

void TFormDQFront::pickValue(const QString &column)
{
    TxTable pick;
    if (pick.Execute(column, this))
        edits_[column]->SetText(pick.Value);
}

void TFormDQFront::openCustomer()
{
    if (!OnOpenCustomer || !table_->isOpen() || table_->recNo() == 0)
        return;
    // The code comes from the stored row and not from the box. A row without one has no customer
    // to open.
    const QString code = table_->field(QStringLiteral("DQFRONT10"));
    if (code.trimmed().isEmpty())
        return;
    OnOpenCustomer(this, QString(), code, QString(), QString(), QString());
}

void TFormDQFront::sendSms(bool all)
{
    const TDQFrontSmsHook hook = smsHook();
    if (!hook || !table_->isOpen())
        return;
    TDQFrontSms r;
    r.Mode = all ? QStringLiteral("A") : QStringLiteral("P");
    r.Table = table_.get();
    // In mode "A" Name and Phone carry column names, to be read from each row of Table; in mode
    // "P" they carry the current row's own values. A hook must look at Mode before using them.
    r.Name = all ? QStringLiteral("DQFRONT04") : table_->field(QStringLiteral("DQFRONT04"));
    r.Phone = all ? QStringLiteral("DQFRONT12") : table_->field(QStringLiteral("DQFRONT12"));
    hook(this, r);
}

void TFormDQFront::changeFont()
{
    grid_->chooseFont();
}

// ---- Dialogs -------------------------------------------------------------------------------

void TFormDQFront::QuickSearch()
{
    // ShowAll clears Selection, so the search covers the whole table and not just the few rows of
    // one customer.
    if (SpeedButton10Sam->isChecked())
        ShowAll();
    TFormDQFrontSeek seek(this);
    seek.QueryCount = QueryCount;
    seek.Within = Selection;
    if (seek.exec() == QDialog::Accepted && seek.ChosenRecNo)
        GotoRecord(seek.ChosenRecNo);
}

void TFormDQFront::SortDialog()
{
    // The dialog works on the window's own table and may change its order whichever way it is
    // closed. The result is therefore not asked, and the row is always placed again.
    const uint32_t at = table_->recNo();
    TFormDQFrontSort sort(table_.get(), this);
    sort.exec();
    model_->refresh();
    if (!GotoRecord(at))
        GotoLast();
    MarkSortColumn();
}

void TFormDQFront::MultiSelect()
{
    TFormDQFrontScope scope(this);
    if (scope.exec() != QDialog::Accepted)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // This marks the button for all rows and drops the earlier selection; the new condition then
    // comes on top without a button of its own.
    ShowAll();
    applySelection(scope.Expr, true);
    QApplication::restoreOverrideCursor();
    xMessage(QStringLiteral("전체 %1개중에\r\r%2개의 자료가 선택되었습니다.\r").arg(table_->recordCount()).arg(QueryCount));
    DBGrid1->setFocus();
}

void TFormDQFront::SettingsDialog()
{
    TFormDQFrontSet set(this);
    if (set.exec() == QDialog::Accepted)
        LoadLayout();
}

void TFormDQFront::PrintLedger()
{
    TDQPrt3F print;
    print.Table = table_.get();
    print.RangeFree = true;
    print.ReportForm = ReportForm;
    print.GuestAddress = GuestAddress;
    // The report runs on the window's table and may leave the cursor elsewhere, so the record is
    // noted before and shown again after.
    const uint32_t at = table_->recNo();
    print.Run(kConsultLedgerTitle);
    GotoRecord(at);
}

void TFormDQFront::PrintLabel()
{
    TDQPrt3L label;
    label.Table = table_.get();
    const uint32_t at = table_->recNo();
    label.Run(QStringLiteral("라벨출력"));
    GotoRecord(at);
}

void TFormDQFront::prepareExport(TFormDBF2Excel &window, dq::DatasetExcelTable &source)
{
    window.Source = QStringLiteral("DBF");
    window.Name = QStringLiteral("DQFront");
    // The window keeps only a pointer, so source must outlive it. ExportExcel declares source
    // first, which destroys it last.
    window.Table = &source;
    const QStringList &columns = dqfront::exchangeColumns();
    const QStringList &titles = dqfront::exchangeTitles();
    for (int i = 0; i < columns.size(); ++i) {
        // Names and titles alternate: column 0 fills places 0 and 1, column 1 fills 2 and 3, and
        // the last of 18 fills 34 and 35.
        window.Columns[size_t(2 * i)] = columns[i];
        window.Columns[size_t(2 * i + 1)] = titles[i];
    }
}

void TFormDQFront::ExportExcel()
{
    if (!table_->isOpen())
        return;
    dq::DatasetExcelTable source(table_.get());
    TFormDBF2Excel window(this);
    prepareExport(window, source);
    window.exec();
}

void TFormDQFront::prepareImport(TFormExcel2DBF &window, dq::DatasetExcelTable &sink)
{
    window.HintText = QStringLiteral(" 엑셀포맷을 지원합니다.");
    // The import window hands this pointer back to importRoutine, which takes it as the
    // consultations' Dataset. The two settings belong together.
    window.Importer = table_.get();
    window.RowCallback = &dqfront::importRoutine;
    window.Table = &sink;
}

void TFormDQFront::ImportExcel()
{
    if (!table_->isOpen())
        return;
    const int order = table_->order();
    // The import runs in date order, and the user's order is noted above and put back afterwards.
    table_->setOrder(dqfront::OrderDate);
    {
        // The inner block ends the window and its sink before the order is changed back and the
        // model reloaded.
        dq::DatasetExcelTable sink(table_.get());
        TFormExcel2DBF window(nullptr);
        prepareImport(window, sink);
        window.exec();
    }
    if (table_->isOpen()) {
        table_->setOrder(order);
        // The imported rows are counted here, so the next tick does not report them as new.
        KnownRecCount = table_->recordCount();
        model_->reload();
        GotoLast();
    }
}

void TFormDQFront::RangeDelete()
{
    if (!table_->isOpen())
        return;
    TFormDQFrontComp comp(table_.get(), this);
    // Without a deleted row the list and the current position stay as they are.
    if (comp.exec() == QDialog::Accepted && comp.Deleted > 0) {
        model_->reload();
        GotoLast();
    }
}
