/*
 * Builds the annual-events window, the year-planner window and the planner's two dialogs, and
 * turns typing, clicks and focus changes into calls of YearDataLogic and PlannerLogic. In the
 * planner the current record of year_ is the shared state: ShowDay copies it to the slots, the
 * memo and dayAsRead_, and later slot and memo writes are checked against that copy. Slots are
 * saved when the focus leaves them, while the memo is an explicit edit that locks the rest of the
 * window until it is saved or cancelled. Text entered for a day without a row goes through
 * ensureDay, which appends the row first.
 */
#include "YearWindows.h"

#include "foundation/RowChange.h"

#include "BookDialogs.h"
#include "BookList.h"
#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "DatasetTableModel.h"
#include "TFormDBF2Excel.h"
#include "EntryCommit.h"
#include "ListGrid.h"
#include "YearDataLogic.h"
#include "uDQCalendar.h"
#include "uDQStatYang.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

using dq::xbase::Dataset;
using dq::xbase::DatasetTableModel;

namespace {

using BookMode::kFind;
using BookMode::kInsert;
using BookMode::kView;

// Creates a button and files it under its name, which is how the handlers and setMemoEditing find
// it later. NoFocus leaves the focus where it was when the button is clicked.
QPushButton *makeButton(QHash<QString, QPushButton *> &buttons, const QString &name, const QString &caption,
                        const QString &hint = QString())
{
    auto *b = new QPushButton(caption);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(hint);
    buttons.insert(name, b);
    return b;
}

} // namespace

// ---- TFormYearData -------------------------------------------------------------------------

TFormYearData::TFormYearData(QWidget *parent)
    : BookWindow(parent, QStringLiteral("YearData"),
                 {{"DQMS02M", QStringLiteral("일자")},
                  {"DQMS03", QStringLiteral("음")},
                  {"DQMS04", QStringLiteral("기념내용")},
                  {"DQMS06", QStringLiteral("비고")},
                  {"DQMS08", QStringLiteral("참고사항")}})
{
    setObjectName("FormYearData");
    setWindowTitle(QStringLiteral(" 연중행사"));
    list_->grid()->setColumnColor(QStringLiteral("DQMS04"), QColor(218, 235, 250));
    // During an entry the panel holds what the user is typing, so a row change fills it only in
    // view mode.
    connect(list_->grid(), &dq::ListGrid::rowChanged, this, [this] {
        if (mode() == kView)
            ShowEntry();
    });
    using P = BookField::Picker;
    panel_ = new EntryPanel({{QStringLiteral("기념일자"), "DQMS02M", "99.99", 5, P::None, false, false},
                             {QStringLiteral("*양/음"), "DQMS03", QString(), 2, P::Summary, false, false},
                             {QStringLiteral("기념내용"), "DQMS04", QString(), 20, P::None, false, true},
                             {QStringLiteral("비    고"), "DQMS06", QString(), 10, P::None, false, true},
                             {QStringLiteral("참고사항"), "DQMS08", QString(), 16, P::None, false, true}});
    count_ = new QLabel;
    count_->setObjectName("StaticTextRec");
    // The events the list shows, counted again after every change.
    list_->grid()->setCounter(count_, [this] { return QString::number(list_->grid()->shownRows()); });
    auto *bar = new QGridLayout;
    int n = 0;
    for (auto [name, caption, key, hint] :
         {std::tuple{"new", "신규입력[F2]", int(Qt::Key_F2), "새로운 행사내역을 등록합니다."},
          {"edit", "자료수정[F3]", int(Qt::Key_F3), "현재 위치의 행사내역을 변경합니다."},
          {"delete", "자료삭제[F4]", int(Qt::Key_F4), "현재 위치의 행사내역을 삭제합니다."},
          {"find", "자료찾기[F5]", int(Qt::Key_F5), "임의의 자료를 찾습니다."},
          {"report", "보 고 서[F9]", int(Qt::Key_F9), "연중행사내역을 인쇄합니다."}}) {
        // Two buttons to a row: the fifth one, n = 4, lands alone in row 2.
        bar->addWidget(list_->addButton(name, QString::fromUtf8(caption), key, QString::fromUtf8(hint)), n / 2, n % 2);
        ++n;
    }
    const BookList::EntryButtons buttons =
        list_->addEntryButtons([this] { return SaveEntry(); }, [this] { EndEntry(); }, [this] { ShowEntry(); });
    auto *entry = new QHBoxLayout;
    entry->addWidget(buttons.save);
    entry->addWidget(buttons.cancel);
    auto *side = new QVBoxLayout;
    side->addWidget(mode_);
    side->addWidget(panel_);
    side->addLayout(entry);
    side->addWidget(count_);
    side->addLayout(bar);
    side->addStretch();
    side->addWidget(buttons.close);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(side);
    layout->addWidget(grid_, 1);
    resize(900, 560);

    connect(button("new"), &QPushButton::clicked, this, [this] {
        // The mode has to be set before BeginEntry, which reads it to decide whether the panel can
        // be edited.
        mode_->setText(kInsert);
        panel_->clear({{"DQMS02M", " "}, {"DQMS03", " "}, {"DQMS04", " "}, {"DQMS06", " "}, {"DQMS08", " "}});
        BeginEntry();
    });
    connect(button("edit"), &QPushButton::clicked, this, &TFormYearData::editEntry);
    connect(button("delete"), &QPushButton::clicked, this, &TFormYearData::DeleteEntry);
    connect(button("find"), &QPushButton::clicked, this, [this] {
        // A found row is offered as its day followed by its content, such as "03.01 (content)".
        findEntry(BookFinder({"DQMS02M", "DQMS04", "DQMS06", "DQMS08"},
                             [](const QStringList &v) { return v[0].trimmed() + " (" + v[1].trimmed() + ")"; }),
                  {QStringLiteral("찾을 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다"),
                   QStringLiteral("행사일자,기념내용,비고,참고사항중 한가지로 검색할 수 있습니다")},
                  "YearFound");
    });
    connect(button("report"), &QPushButton::clicked, this, [this] {
        TDQPrt31 report;
        // The report works on its own table, so the row current here is handed over by record
        // number.
        report.StartRecNo = table_->recNo();
        if (!report.Print(QStringLiteral("연중행사내역 ")) && !report.Error.isEmpty())
            xMessage(report.Error);
    });
    // The panel names the column that asked, and the chosen mark goes into that edit; a cancelled
    // choice leaves the edit alone.
    connect(panel_, &EntryPanel::picked, this, [this](const QString &column) {
        TFormDQStatYang pick(this);
        if (pick.exec() == QDialog::Accepted)
            panel_->edit(column)->SetText(pick.Choice);
    });
}

void TFormYearData::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window can be shown many times, but the setup below is for a table not open yet. After a
    // failed opening the next show tries again.
    if (table_->isOpen())
        return;
    xApplyFormColor(this);
    if (!YearDataLogic::open(xDataFolder(), *table_, true)) {
        xMessage(xOpenTableMessage(*table_));
        return;
    }
    // The table stands on its first row before the list gets it, so that ShowEntry has a row to
    // show.
    table_->first();
    list_->grid()->setDataset(table_.get());
    list_->grid()->showCounter();
    ShowEntry();
    EndEntry();
    list_->restore(120, 12);
}

void TFormYearData::ShowEntry()
{
    // Guards the case where the table could not be opened but the window is still on the screen.
    if (table_->isOpen())
        panel_->show(*table_);
}

void TFormYearData::BeginEntry()
{
    // In find mode the panel stays closed to typing; new and edit open it.
    list_->setEntry(true, mode() != kFind);
    panel_->setEditable(mode() != kFind);
    if (TxEdit *e = panel_->edit("DQMS02M")) {
        e->setFocus();
        e->selectAll();
    }
}

void TFormYearData::EndEntry()
{
    // Back in view mode first, so that a row change from here on fills the panel again.
    mode_->setText(kView);
    list_->endEntry({"report"});
    panel_->setEditable(false);
    grid_->setFocus();
}

bool TFormYearData::SaveEntry()
{
    // The mode still tells here whether a row is appended or changed, so it may be reset only
    // after the save. asRead_ lets YearDataLogic refuse a row that was changed elsewhere since the
    // edit read it. On failure the typed values stay in the panel.
    if (!list_->save([this] { return YearDataLogic::save(*table_, mode() == kInsert, panel_->values(), asRead_); }))
        return false;
    ShowEntry();
    return true;
}

void TFormYearData::DeleteEntry()
{
    // The question and the deletion are handed over as functions, so both work on the row that is
    // current when they are called. On false the mode and the panel stay as they are.
    if (!list_->remove([this] { return YearDataLogic::deleteQuestion(*table_); },
                       [this] { return YearDataLogic::remove(*table_); }))
        return;
    EndEntry();
    ShowEntry();
}

// ---- TFormYearMain -------------------------------------------------------------------------

TFormYearMain::TFormYearMain(QWidget *parent)
    : QWidget(parent, dq::stayOnTop(Qt::Window)), year_(std::make_unique<Dataset>()),
      dqms_(std::make_unique<Dataset>())
{
    setObjectName("FormYearMain");
    setWindowTitle(QStringLiteral(" 일정계획관리"));
    grid_ = new QTableView;
    grid_->setObjectName("DBGrid1");
    setUpBookGrid(grid_);
    list_ = new dq::ListGrid(grid_, QStringLiteral("YearMain"));
    // The third column shows the weekday of DATE in its own light blue.
    list_->setColumns({{"DATE", QStringLiteral("양력일자")},
                       {"LUNAR", QStringLiteral("음력일자")},
                       {"DATE", QStringLiteral("요"), false, 0,
                        [](const QString &date) {
                            // A ten-character date such as "2024.05.01" is turned into its
                            // weekday; other text is shown as it is instead of being parsed as a
                            // date.
                            return date.size() == 10 && date.at(4) == u'.' ? xWeekdayName(xTextToDate(date).date()) : date;
                        },
                        QColor(218, 237, 250)},
                       {"STR1", QStringLiteral("오늘의 행사 및 메모")}});
    list_->setOrderField(QStringLiteral("DATE"));
    model_ = list_->model();
    // setMemoEditing disables the grid, so this guard turns false while a memo is being edited and
    // the list does not follow the table then.
    list_->setSyncGuard([this] { return grid_->isEnabled(); });
    // This connection is how the slots and the memo follow the list: ShowDay reads the new current
    // row.
    connect(list_, &dq::ListGrid::rowChanged, this, &TFormYearMain::ShowDay);

    labelYear_ = new QLabel;
    labelYear_->setObjectName("LabelYYYY");
    auto *yearBar = new QHBoxLayout;
    yearBar->addWidget(labelYear_);
    yearBar->addWidget(new QLabel(QStringLiteral("년도")));
    for (auto [name, caption] : {std::pair{"prior", "이전해"}, {"next", "다음해"}, {"this", "올해"}, {"calendar", "달력"}})
        yearBar->addWidget(makeButton(buttons_, name, QString::fromUtf8(caption)));
    yearBar->addStretch();

    labelDay_ = new QLabel;
    position_ = new QLabel;
    position_->setObjectName("StaticTextRec");
    auto *slotGrid = new QGridLayout;
    slotGrid->addWidget(new QLabel(QStringLiteral("시간")), 0, 1);
    // times_ and texts_ are filled in step, so one index stands for the same slot in both and for
    // the columns "H01" and "T01" onwards. The event filter on each edit is what saves a slot when
    // the focus leaves it.
    for (int i = 0; i < PlannerLogic::kSlots; ++i) {
        auto *t = new TxEdit;
        t->setObjectName(QStringLiteral("xEditH%1").arg(i + 1, 2, 10, QChar('0')));
        t->SetTextFormat("##:##");
        t->setKeyEnter(true);
        t->setKeyArrow(true);
        t->installEventFilter(this);
        auto *x = new TxEdit;
        x->setObjectName(QStringLiteral("xEditT%1").arg(i + 1, 2, 10, QChar('0')));
        x->setMaxLength(40);
        x->setKeyEnter(true);
        x->setKeyArrow(true);
        x->installEventFilter(this);
        times_ << t;
        texts_ << x;
        slotGrid->addWidget(new QLabel(QString::number(i + 1)), i + 1, 0);
        slotGrid->addWidget(t, i + 1, 1);
        slotGrid->addWidget(x, i + 1, 2);
    }
    auto *slotHolder = new QWidget;
    slotHolder->setLayout(slotGrid);
    auto *scroll = new QScrollArea;
    scroll->setWidget(slotHolder);
    scroll->setWidgetResizable(true);

    memo_ = new QPlainTextEdit;
    memo_->setObjectName("MemoYear");
    // Both objects need the filter: mouse presses reach the viewport, while keys and focus changes
    // reach the edit itself.
    memo_->installEventFilter(this);
    memo_->viewport()->installEventFilter(this);
    auto *memoButtons = new QHBoxLayout;
    memoButtons->addWidget(makeButton(buttons_, "memoSave", QStringLiteral("메모저장"), QStringLiteral("메모란의 내용을 일정관리에 저장합니다.")));
    memoButtons->addWidget(makeButton(buttons_, "memoCancel", QStringLiteral("저장취소"), QStringLiteral("메모란의 내용을 저장하지 않습니다.")));
    auto *bar = new QHBoxLayout;
    for (auto [name, caption, hint] : {std::tuple{"add", "일자추가[F2]", "새로운  일자를 추가합니다."},
                                       {"delete", "일자삭제[F4]", "현재 위치의 일자를 삭제합니다."},
                                       {"events", "행사등록", "연중행사에 등록된 행사를 가져옵니다."},
                                       {"monthly", "월간행사", "매월 같은날에 행해지는 행사를 등록합니다."},
                                       {"excel", "엑셀저장", "화면의 내용을 외부의 엑셀파일로 저장합니다"},
                                       {"close", "완료[Esc]", ""}})
        bar->addWidget(makeButton(buttons_, name, QString::fromUtf8(caption), QString::fromUtf8(hint)));

    auto *left = new QVBoxLayout;
    left->addLayout(yearBar);
    left->addWidget(grid_, 3);
    left->addWidget(position_);
    left->addWidget(memo_, 1);
    left->addLayout(memoButtons);
    auto *right = new QVBoxLayout;
    right->addWidget(labelDay_);
    right->addWidget(scroll);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 3);
    top->addLayout(right, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bar);
    resize(1000, 680);

    // Without a date OpenYear stands on the first day of the year; the calendar button passes one
    // and lands on that day.
    connect(buttons_["prior"], &QPushButton::clicked, this, [this] { OpenYear(shownYear_ - 1); });
    connect(buttons_["next"], &QPushButton::clicked, this, [this] { OpenYear(shownYear_ + 1); });
    connect(buttons_["this"], &QPushButton::clicked, this, [this] { OpenYear(QDate::currentDate().year()); });
    connect(buttons_["calendar"], &QPushButton::clicked, this, [this] {
        QString date = xDateToText(QDate::currentDate());
        // The picker changes date in place, and its first four characters choose the year table to
        // open.
        if (xPickDate(date))
            OpenYear(date.left(4).toInt(), date);
    });
    connect(buttons_["add"], &QPushButton::clicked, this, [this] {
        TFormDateAdd add(this);
        if (add.exec() == QDialog::Accepted)
            addDay(add.MonthDay);
    });
    connect(buttons_["delete"], &QPushButton::clicked, this, [this] {
        // Covers both a table without a current record and an empty list, so the question below
        // can name a real day.
        if (year_->recNo() == 0 || model_->rowCount() == 0) {
            xMessage(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
            return;
        }
        if (!xMessageYN(year_->field("DATE") + QStringLiteral("\r\r자료를 삭제하면 오늘의 행사와 메모등 관련자료가\r모두 사라지게 됩니다.\r\r확실히 삭제하겠습니까 ?")))
            return;
        // A step runs only when the one before it succeeded, so a row that could not be locked is
        // not deleted.
        if (!(year_->lockRecord() && year_->deleteRecord() && year_->unlockRecord() && year_->commit()))
            xMessage(year_->errorText());
        // After the last day was deleted the table is past its end, and the day before it becomes
        // current.
        year_->skip(0);
        if (year_->eof())
            year_->last();
        refreshList();
        ShowDay();
    });
    connect(buttons_["events"], &QPushButton::clicked, this, &TFormYearMain::importEvents);
    connect(buttons_["monthly"], &QPushButton::clicked, this, [this] {
        // The dialog writes through this window's own table, so the record has moved when it
        // returns. The list and the day are read again even after a cancel, since a failed attempt
        // may have stored some months already.
        TFormYearMonth month(this);
        month.Year = QString::number(shownYear_);
        month.Table = year_.get();
        month.exec();
        refreshList();
        ShowDay();
    });
    connect(buttons_["excel"], &QPushButton::clicked, this, [this] {
        // Declared before the form that points to it, so that it is destroyed after the form.
        dq::DatasetExcelTable source(year_.get());
        TFormDBF2Excel form(this);
        form.Source = "DBF";
        form.Name = "YearMain";
        form.Table = &source;
        // Columns holds column name and caption in turn: four pairs first, then two pairs for each
        // of the 30 slots, 8 + 120 = 128 entries.
        int k = 0;
        for (auto [c, t] : {std::pair{"DATE", "양력일자"}, {"LUNAR", "음력일자"}, {"STR1", "중요행사"}, {"MEMO1", "메모내용"}}) {
            form.Columns[k++] = QString::fromLatin1(c);
            form.Columns[k++] = QString::fromUtf8(t);
        }
        for (int i = 1; i <= PlannerLogic::kSlots; ++i) {
            const QString n = QStringLiteral("%1").arg(i, 2, 10, QChar('0'));
            form.Columns[k++] = "H" + n;
            form.Columns[k++] = QStringLiteral("시간") + n;
            form.Columns[k++] = "T" + n;
            form.Columns[k++] = QStringLiteral("일정") + n;
        }
        form.exec();
    });
    connect(buttons_["close"], &QPushButton::clicked, this, &QWidget::close);
    connect(buttons_["memoSave"], &QPushButton::clicked, this, &TFormYearMain::saveMemo);
    connect(buttons_["memoCancel"], &QPushButton::clicked, this, &TFormYearMain::cancelMemo);
    list_->addMenuItem(QStringLiteral("음력일자 다시계산 - 전체 일정의 음력일자를 다시 계산합니다"), [this] {
        // The recount walks the whole table, so the wait cursor is shown; it is put back before a
        // message can appear.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const PlannerResult r = PlannerLogic::recomputeLunar(*year_);
        QApplication::restoreOverrideCursor();
        if (!r.ok)
            xMessage(r.message);
        refreshList();
        ShowDay(); // the day as this recount left it
    });
    list_->setKeyButton(Qt::Key_F2, buttons_["add"]);
    list_->setKeyButton(Qt::Key_F4, buttons_["delete"]);
    list_->setKeyButton(Qt::Key_Escape, buttons_["close"]);
    list_->setCounter(position_);
    // Has to follow the creation of the buttons: it looks them up by name, and a missing name
    // would give a null pointer.
    setMemoEditing(false);
}

TFormYearMain::~TFormYearMain()
{
    // year_ is a member and is destroyed before the child widgets, so the list must let go of the
    // table first.
    list_->setDataset(nullptr);
}

void TFormYearMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // closeEvent closes the table, so showing the window again runs the whole opening once more,
    // on today's date.
    if (year_->isOpen())
        return;
    xApplyFormColor(this);
    // Without the annual events the planner itself still opens; the user gets the message first.
    if (!OpenTableDQMS(xDataFolder(), *dqms_, true, false))
        xMessage(xOpenTableMessage(*dqms_));
    OpenYear(QDate::currentDate().year(), xDateToText(QDate::currentDate()));
    setMemoEditing(false);
    list_->loadLayout();
    xReadPosition(this, "YearMain", 120, 12);
}

void TFormYearMain::closeEvent(QCloseEvent *event)
{
    // The list lets go of the table before it is closed. The position is saved below even when no
    // table was opened.
    if (year_->isOpen()) {
        list_->saveLayout();
        list_->setDataset(nullptr);
        year_->close();
        dqms_->close();
    }
    xWritePosition(this, "YearMain", y(), x());
    QWidget::closeEvent(event);
}

void TFormYearMain::OpenYear(int year, const QString &date)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The list must not read from a table that is being closed and opened again on another year.
    list_->setDataset(nullptr);
    year_->close();
    shownYear_ = year;
    // The day that gets the first input when the year has no row: year 2025 without a date gives
    // "2025.01.01".
    emptyDay_ = xIsBlank(date) ? QStringLiteral("%1.01.01").arg(year, 4, 10, QLatin1Char('0')) : date;
    labelYear_->setText(QString::number(year));
    if (!OpenTableTimeYear(xDataFolder(), *year_, true, false, year)) {
        // The cursor is restored before the message. shownYear_ has already changed, so the
        // previous and next buttons count on from the year that failed.
        QApplication::restoreOverrideCursor();
        xMessage(xOpenTableMessage(*year_));
        return;
    }
    year_->setOrder(QStringLiteral("DATE"));
    if (!xIsBlank(date)) {
        year_->seek(date);
        // A date later than every stored day runs past the end; the last day is shown then.
        if (year_->eof())
            year_->last();
    } else {
        year_->first();
    }
    list_->setDataset(year_.get());
    ShowDay();
    QApplication::restoreOverrideCursor();
}

void TFormYearMain::refreshList()
{
    list_->reload();
}

bool TFormYearMain::hasDay() const
{
    // Needs an open table, a current record and a row in the list. As the list's count is asked
    // too, a row just appended may be seen only after the list was reloaded.
    return year_->isOpen() && year_->recNo() > 0 && !year_->eof() && model_->rowCount() > 0;
}

bool TFormYearMain::ensureDay()
{
    if (hasDay())
        return true;
    if (!year_->isOpen())
        return false;
    QString error;
    // Nothing is current in the list, so the row is created for emptyDay_, the day whose label the
    // user sees.
    if (!PlannerLogic::standOnDate(*year_, emptyDay_, &error)) {
        xMessage(error);
        return false;
    }
    // The reload comes before the final hasDay, which asks the list's row count, and the record
    // number brings the table back to the new row in case the reload moved it.
    const uint32_t rec = year_->recNo();
    refreshList();
    year_->go(rec);
    return hasDay();
}

void TFormYearMain::ShowDay()
{
    const bool row = hasDay();
    list_->showCounter();
    // Without a row there are still 30 blank pairs, so the loop below also clears what the
    // previous day left in the edits.
    const QVector<PlannerSlot> pairs = row ? PlannerLogic::readSlots(*year_) : QVector<PlannerSlot>(PlannerLogic::kSlots);
    // What the screen shows is what a change is made over: a save of another PC since is not
    // written over.
    if (row)
        dayAsRead_.read(*year_);
    else
        dayAsRead_.clear();
    for (int i = 0; i < PlannerLogic::kSlots; ++i) {
        times_[i]->SetText(pairs[i].time);
        texts_[i]->SetText(pairs[i].text);
    }
    const QString date = row ? year_->field("DATE") : emptyDay_;
    // From "2024.05.01" the month "05" starts at character 5 and the day "01" at character 8.
    labelDay_->setText(QStringLiteral("금일일정(%1월%2일)").arg(date.mid(5, 2), date.mid(8, 2)));
    // The edit gets plain LF breaks; saveMemo turns them back into the CR LF of the table.
    memo_->setPlainText(row ? year_->field("MEMO1").replace("\r\n", "\n") : QString());
}

void TFormYearMain::addDay(const QString &monthDay)
{
    bool added = false;
    const PlannerResult r = PlannerLogic::addDay(*year_, shownYear_, monthDay, &added);
    if (!r.ok) {
        xMessage(r.message);
        return;
    }
    refreshList();
    // Shows the row PlannerLogic::addDay stands on, be it new or there before.
    ShowDay();
}

void TFormYearMain::timeLeft(int slot)
{
    // The screen is read before ensureDay: adding a day reloads the list, and a row change makes
    // ShowDay refill these edits.
    QVector<PlannerSlot> pairs(PlannerLogic::kSlots);
    for (int i = 0; i < PlannerLogic::kSlots; ++i)
        pairs[i] = {times_[i]->StoredText(), texts_[i]->GetText()};
    if (!ensureDay())
        return;
    const QString left = times_[slot]->StoredText();
    // Sorting may move the slot, so the place is found by its time. Leaving slot 5 with a new
    // "09:00" that sorts first gives 0, and the focus goes to the first text.
    const int at = PlannerLogic::sortSlots(pairs, left);
    if (QString why; !PlannerLogic::writeSlots(*year_, pairs, &why, dayAsRead_))
        xMessage(why);
    // Needed after success, because the order has changed, and after failure, to show the row
    // again. It also renews dayAsRead_ for the next change.
    ShowDay();
    // -1 means the time was cleared, and the focus is left alone.
    if (at >= 0)
        texts_[at]->setFocus();
}

void TFormYearMain::textLeft()
{
    // Taken before ensureDay for the same reason as in timeLeft.
    QStringList typed;
    for (int i = 0; i < PlannerLogic::kSlots; ++i)
        typed << texts_[i]->GetText();
    if (!ensureDay())
        return;
    // The times come from the stored row and just the texts from the screen, so leaving a text
    // does not sort the slots.
    QVector<PlannerSlot> pairs = PlannerLogic::readSlots(*year_);
    for (int i = 0; i < PlannerLogic::kSlots; ++i)
        pairs[i].text = typed[i];
    if (QString why; !PlannerLogic::writeSlots(*year_, pairs, &why, dayAsRead_)) {
        xMessage(why);
        // Only a refused change replaces the screen; after another failure the typed text stays
        // for a new try.
        if (dq::rowChangeRefused(why))
            ShowDay(); // saved on another PC meanwhile: the day as stored
    } else {
        // Without this the next change would be compared with the values from before this save and
        // be refused because of it.
        dayAsRead_.read(*year_);
    }
}

// The one switch between browsing and memo editing. While it is on, the grid, the year buttons and
// the closing button are off, so the day under the memo does not change through them.
void TFormYearMain::setMemoEditing(bool on)
{
    memoEditing_ = on;
    grid_->setEnabled(!on);
    for (const char *n : {"prior", "next", "this", "calendar", "add", "delete", "events", "monthly", "excel", "close"})
        buttons_[n]->setEnabled(!on);
    buttons_["memoSave"]->setEnabled(on);
    buttons_["memoCancel"]->setEnabled(on);
}

void TFormYearMain::saveMemo()
{
    const QString memo = memo_->toPlainText().replace("\n", "\r\n");
    // A blank memo does not create a row for an empty day, but it does clear the memo of an
    // existing one. Other text creates the row when needed.
    if (!xIsBlank(memo) ? ensureDay() : hasDay()) {
        QString why;
        // The steps form one chain: a refused start has nothing to take back, a refused field
        // undoes the row, and a failed store gives its reason in why.
        if (!dq::beginRowChange(*year_, {}, {}, &why, dayAsRead_))
            xMessage(why);
        else if (!year_->setField("MEMO1", memo) || !year_->setField("STR1", PlannerLogic::summary(memo))) {
            dq::takeBack(*year_, &why);
            xMessage(why);
        } else if (!dq::storeRow(*year_, &why))
            xMessage(why);
        else
            dayAsRead_.read(*year_); // the day as this save left it
        if (dq::rowChangeRefused(why)) {
            // Saved on another PC meanwhile: the day shows as stored.
            setMemoEditing(false);
            // The edit is ended first, as the grid has to be enabled for the list's guard to let
            // it follow the table again.
            refreshList();
            ShowDay();
            return;
        }
    }
    // Also reached when there was nothing to save, so the window is unlocked in that case too.
    setMemoEditing(false);
    refreshList();
}

void TFormYearMain::cancelMemo()
{
    setMemoEditing(false);
    grid_->viewport()->update();
}

void TFormYearMain::importEvents()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const PlannerResult r = PlannerLogic::importEvents(*dqms_, *year_, shownYear_);
    // Restored before the message, which would otherwise appear under the wait cursor. Success has
    // a message as well, so one is shown either way.
    QApplication::restoreOverrideCursor();
    refreshList();
    ShowDay();
    xMessage(r.message);
}

// Does two jobs before passing the event on: a slot that loses the focus is saved when it changed,
// and a user's entry into the memo starts memo editing. The event is not swallowed, so the key or
// click that starts the edit still takes effect.
bool TFormYearMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && year_->isOpen()) {
        // Only a changed slot is written: the stored row tells what the screen showed (blank
        // slots for a day without a row).
        const bool day = hasDay();
        const QVector<PlannerSlot> stored = day ? PlannerLogic::readSlots(*year_) : QVector<PlannerSlot>(PlannerLogic::kSlots);
        // The cast pointers serve only as values to look up. An object that is no slot, such as
        // the memo, gives -1 in both lists.
        const int t = times_.indexOf(static_cast<TxEdit *>(watched));
        const int x = texts_.indexOf(static_cast<TxEdit *>(watched));
        // When either side is free, just the change between free and filled counts, so "  :  "
        // over a stored blank is no change. Two filled times are compared as text.
        const auto timeChanged = [&] {
            const PlannerSlot shown{times_[t]->StoredText(), {}};
            if (!day || shown.free() || stored[t].free())
                return shown.free() != (day ? stored[t].free() : true);
            return shown.time != stored[t].time;
        };
        if (t >= 0 && timeChanged())
            timeLeft(t);
        else if (x >= 0 && texts_[x]->GetText().trimmed() != stored[x].text)
            textLeft();
    } else if (!memoEditing_ && memo_ && (watched == memo_ || watched == memo_->viewport())) {
        // The user enters the memo: by a click, by the keyboard, or by typing into it. The
        // focus coming back when this window is activated again (a dialog or a message
        // closed) is no entry: the memo only kept the focus it had.
        bool entered = false;
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            entered = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::InputMethod:
            entered = true;
            break;
        case QEvent::KeyPress: {
            // Keys that change the text; the window's own keys (F2, F4, Esc) stay theirs.
            const auto *k = static_cast<QKeyEvent *>(event);
            const QString typed = k->text();
            // A letter brings printable text and Enter brings '\r'. F2 has no text and Esc gives a
            // control character, so neither starts an edit; Backspace, Delete, paste and cut are
            // named because they change the memo without printable text.
            entered = (!typed.isEmpty() && (typed.at(0).isPrint() || typed.at(0) == u'\r'))
                      || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete || k->matches(QKeySequence::Paste)
                      || k->matches(QKeySequence::Cut);
            break;
        }
        default:
            break;
        }
        if (entered)
            setMemoEditing(true);
    }
    return QWidget::eventFilter(watched, event);
}

// ---- TFormDateAdd --------------------------------------------------------------------------

TFormDateAdd::TFormDateAdd(QWidget *parent) : BookDialog(parent)
{
    setWindowTitle(QStringLiteral(" 날짜추가"));
    EditMM = new TxEdit;
    EditMM->SetTextFormat("99");
    // Today is filled in beforehand, so confirming at once adds the current month and day to the
    // year shown.
    EditMM->SetText(QDate::currentDate().toString("MM"));
    EditDD = new TxEdit;
    EditDD->SetTextFormat("99");
    EditDD->SetText(QDate::currentDate().toString("dd"));
    EditMM->setKeyEnter(true);
    EditDD->setKeyEnter(true);
    auto *ok = new QPushButton(QStringLiteral("확인[F12]"));
    auto *cancel = new QPushButton(QStringLiteral("취소[Esc]"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(EditMM, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("월")), 0, 1);
    layout->addWidget(EditDD, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("일")), 0, 3);
    layout->addWidget(ok, 1, 0, 1, 2);
    layout->addWidget(cancel, 1, 2, 1, 2);
    connect(ok, &QPushButton::clicked, this, &TFormDateAdd::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    EditMM->setFocus();
}

void TFormDateAdd::confirm()
{
    // Pads to the "MM.DD" form the date check expects: "3" and "1" give "03.01". Whether the day
    // exists is decided later by PlannerLogic::addDay, which knows the year.
    MonthDay = xPadLeft(EditMM->GetText().trimmed(), 2, '0') + "." + xPadLeft(EditDD->GetText().trimmed(), 2, '0');
    accept();
}

// ---- TFormYearMonth ------------------------------------------------------------------------

TFormYearMonth::TFormYearMonth(QWidget *parent) : BookDialog(parent)
{
    setWindowTitle(QStringLiteral(" 월간행사등록"));
    EditDay = new TxEdit;
    EditDay->SetTextFormat("99");
    EditCont = new TxEdit;
    EditCont->setMaxLength(20);
    auto *ok = new QPushButton(QStringLiteral("확인[F12]"));
    auto *cancel = new QPushButton(QStringLiteral("취소[Esc]"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("행사일자")), 0, 0);
    layout->addWidget(EditDay, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("일")), 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("기념내용")), 1, 0);
    layout->addWidget(EditCont, 1, 1, 1, 2);
    // Counts on through the four hint lines, so the buttons end up in row 6, below them.
    int row = 2;
    for (const char *t : {"매월 같은 날짜에 행해지는 행사내역을", "등록 할 수 있습니다.", "행사일자가 매월 말일인 경우 행사일자",
                          "를 '32'로 입력하면 자동환산됩니다."})
        layout->addWidget(new QLabel(QString::fromUtf8(t)), row++, 0, 1, 3);
    layout->addWidget(ok, row, 1);
    layout->addWidget(cancel, row, 2);
    connect(ok, &QPushButton::clicked, this, &TFormYearMonth::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    xApplyFormColor(this);
    xReadPosition(this, "YearMonth", 300, 360);
}

bool TFormYearMonth::write()
{
    // The caller has to set Table and Year before the dialog runs; without a table nothing is
    // written and the dialog stays open.
    if (!Table)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The day and the content are passed as typed; writeMonthly trims and checks them and explains
    // a refusal in its message.
    const PlannerResult r = PlannerLogic::writeMonthly(*Table, Year.toInt(), EditDay->GetText(), EditCont->GetText());
    QApplication::restoreOverrideCursor();
    // A message can come with success, when months without the day were skipped, so the result
    // rests on ok and not on the message.
    if (!r.message.isEmpty())
        xMessage(r.message);
    return r.ok;
}

void TFormYearMonth::confirm()
{
    // The dialog closes only after a successful write, which leaves a refused day or an empty
    // content on the screen to be corrected.
    if (write())
        accept();
}

void TFormYearMonth::done(int result)
{
    // Accepting and rejecting both end in done, so the position is saved here once for either way
    // out.
    xWritePosition(this, "YearMonth", y(), x());
    QDialog::done(result);
}
