/*
 * Shows one year of call counts as a grid of days by months and prints the same figures.
 * ShowYear() is the centre: it sets year_, has CallCounts::count() read the data folder under a
 * progress window, keeps the result in counts_ and calls fill() to redraw the grid. The year
 * buttons and the first showing lead into it, and Report() passes the counts already held to the
 * printing class, so paper and screen agree without a second count.
 */
#include "uDQCallerSum.h"

#include "uDQPrt32.h"

#include "uProgressTerm.h"
#include "xModule.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFormDQCallerSum::TFormDQCallerSum(QString dataFolder, QWidget *parent)
    : QDialog(parent)
    , dataFolder_(std::move(dataFolder))
{
    setObjectName("FormDQCallerSum");
    setWindowTitle(QStringLiteral(" 통화량 집계"));
    // Row 0 holds the month captions, rows 1 to 31 the days and row 32 the totals; column 0 holds
    // the day captions and columns 1 to 12 the months.
    Grid = new QTableWidget(33, 13);
    Grid->setObjectName("Grid");
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setMinimumSectionSize(14);
    Grid->verticalHeader()->setDefaultSectionSize(16);
    Grid->setTextElideMode(Qt::ElideNone);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont mono(QStringLiteral("굴림체"), 8);
    mono.setStyleHint(QFont::Monospace);
    Grid->setFont(mono);
    auto button = [](const QString &text, const char *name) {
        auto *b = new QPushButton(text);
        b->setObjectName(QString::fromLatin1(name));
        // QDialog makes its buttons auto-default; switching that off keeps Enter in the grid from
        // pressing one.
        b->setAutoDefault(false);
        return b;
    };
    ButtonPrior = button(QStringLiteral("이전년도"), "ButtonPrior");
    ButtonNext = button(QStringLiteral("다음년도"), "ButtonNext");
    ButtonThisYear = button(QStringLiteral("금년도"), "ButtonThisYear");
    ButtonReport = button(QStringLiteral("보 고 서[F9]"), "ButtonReport");
    ButtonReport->setToolTip(QStringLiteral("현재 화면의 내용을 프린터로 인쇄합니다."));
    ButtonClose = button(QStringLiteral("확인[Esc]"), "ButtonClose");
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {ButtonPrior, ButtonNext, ButtonThisYear, ButtonReport, ButtonClose})
        side->addWidget(b);
    side->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(Grid, 1);
    left->addWidget(new QLabel(QStringLiteral("통화량 집계시 연속으로 걸려온 전화번호는 집계에서 제외시킵니다.")));
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(side);
    connect(ButtonPrior, &QPushButton::clicked, this, [this] { ShowYear(year_ - 1); });
    connect(ButtonNext, &QPushButton::clicked, this, [this] { ShowYear(year_ + 1); });
    connect(ButtonThisYear, &QPushButton::clicked, this, [this] { ShowYear(today().year()); });
    connect(ButtonReport, &QPushButton::clicked, this, &TFormDQCallerSum::Report);
    connect(ButtonClose, &QPushButton::clicked, this, [this] { done(1); });
    resize(790, 600);
}

void TFormDQCallerSum::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    ButtonReport->setEnabled(xRightPrint());
    // A year_ of 0 means nothing has been counted yet. A year chosen before the window is shown,
    // or left from an earlier showing, is kept and not counted again.
    if (year_ == 0)
        ShowYear(today().year());
    xReadPosition(this, QStringLiteral("DQCallerSum"), 100, 20);
    QDialog::showEvent(event);
}

void TFormDQCallerSum::done(int result)
{
    // A window closed while hidden leaves the stored position as it was.
    if (isVisible())
        xWritePosition(this, QStringLiteral("DQCallerSum"), y(), x());
    QDialog::done(result);
}

// year_ is set first because fill() reads it for the caption and for marking today.
void TFormDQCallerSum::ShowYear(int year)
{
    year_ = year;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFormProgressTerm progress(this);
    progress.SetTitle(QStringLiteral("통화량 집계"));
    bool shown = false;
    counts_ = CallCounts::count(dataFolder_, year, [&](int position, int maximum) {
        // The progress window opens at the first call that knows a maximum above 0, so an empty
        // count does not flash it up, and a count run while this window is hidden stays without
        // it.
        if (!shown && maximum > 0 && isVisible()) {
            progress.SetMax(maximum);
            progress.show();
            shown = true;
        }
        // Updates at positions such as 200 and 400 and skips those between, since handling events
        // for each record would slow the count. processEvents() is also what lets a press on
        // cancel arrive.
        if (shown && position % 200 == 0) {
            progress.SetPosition(position);
            QCoreApplication::processEvents();
        }
        // Returning false asks the count to stop.
        return !progress.Cancelled();
    });
    progress.hide();
    QApplication::restoreOverrideCursor();
    fill();
}

void TFormDQCallerSum::fill()
{
    // Takes column before row, the reverse of setItem(). The table owns its items and deletes the
    // one being replaced, so fill() can run again for another year without clearing the grid.
    auto set = [this](int column, int row, const QString &text, const QColor &colour, Qt::Alignment align) {
        // The texts keep their widths for the report; the cells align them themselves.
        auto *item = new QTableWidgetItem(text.trimmed());
        item->setData(Qt::UserRole, text);
        item->setForeground(colour);
        item->setTextAlignment(align);
        Grid->setItem(row, column, item);
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    set(0, 0, QStringLiteral("  ") + QString::number(year_) + QStringLiteral("年"), Qt::red, Qt::AlignLeft | Qt::AlignVCenter);
    for (int d = 1; d <= 31; ++d)
        set(0, d, xPadLeft(QString::number(d), 6), Qt::black, right);
    for (int m = 1; m <= 12; ++m)
        set(m, 0, xPadLeft(QString::number(m), 5) + QStringLiteral("月"), Qt::black, right);
    const auto busiest = counts_.busiestDay();
    const QDate now = today();
    // Count cells are addressed by month and day: cells[3][15] goes to column 3, row 15, and
    // cells[3][32] is the sum below that month. Each month gets 31 rows, including days it does
    // not have.
    for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= 31; ++d) {
            QColor colour = Qt::black;
            if (busiest == std::pair{m, d})
                colour = Qt::red;
            // Tested after the busiest day, so when both fall on the same date blue replaces red.
            if (now.year() == year_ && now.month() == m && now.day() == d)
                colour = Qt::blue;
            set(m, d, xFormatMask(qint64(counts_.cells[m][d]), QStringLiteral("999,999")), colour, right);
        }
        set(m, 32, xFormatMask(qint64(counts_.cells[m][32]), QStringLiteral("999,999")), Qt::red, right);
    }
    set(0, 32, QStringLiteral(" ") + xFormatMask(qint64(counts_.total()), QStringLiteral("999,999")), Qt::red, right);
    Grid->setColumnWidth(0, 64);
    for (int m = 1; m <= 12; ++m)
        Grid->setColumnWidth(m, 50);
}

void TFormDQCallerSum::Report()
{
    // F9 calls this directly, so the button's state is checked here as well; it carries the print
    // permission that showEvent() set.
    if (!ButtonReport->isEnabled())
        return;
    TDQPrt32 print;
    print.DataFolder = dataFolder_;
    // Hands over the figures on screen, so the print shows the year last counted.
    print.Counts = counts_;
    print.RangeFree = false;
    print.Run(QString::number(year_).rightJustified(4, QLatin1Char('0')) + QStringLiteral("년도 통화량 집계"));
}

// Esc ends with 1 just like the close button, where QDialog's own handling would give 0.
void TFormDQCallerSum::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F9) {
        Report();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        done(1);
        return;
    }
    QDialog::keyPressEvent(event);
}
