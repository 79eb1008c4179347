/*
 * Shows a month as a grid of days in a dialog and hands back the day chosen there. Cell clicks,
 * spin box changes and arrow keys are passed to logic_, which holds the selected day; ShowMonth()
 * then rewrites the selectors, labels and cells from it. While it does so updating_ is set, so the
 * spin boxes' own signals are not taken for input. Key presses meet eventFilter() before the child
 * controls do, and handleKey() decides what they mean. accept() and reject() both end in done(),
 * which stores the window's place before it is hidden.
 */
#include "uDQCalendar.h"

#include "LunarCalendar.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The first two colour the digits by column; kSelected fills the background of the chosen cell.
const QColor kSunday(255, 0, 0);
const QColor kSaturday(0, 0, 255);
const QColor kSelected(255, 255, 0);

// A spin box whose number cannot be typed (typed: it can); its buttons still step it. A typed
// number counts when Enter is pressed or the box is left.
class ButtonSpin : public QSpinBox {
public:
    explicit ButtonSpin(QWidget *parent, bool typed = false)
        : QSpinBox(parent)
    {
        lineEdit()->setReadOnly(!typed);
        // Without this valueChanged would fire after each digit that makes a valid number, and
        // ShowMonth() would rewrite the box while the user is still typing.
        setKeyboardTracking(false);
    }
    // Whether the box shows a number typed but not taken yet.
    bool pending() const { return !lineEdit()->isReadOnly() && lineEdit()->text() != textFromValue(value()); }
    // Emits valueChanged before it returns when the number differs, so yearSpinChanged() has
    // already run when the caller goes on. Text that is no acceptable number falls back to the
    // previous value.
    void take() { interpretText(); }
};

QFont gulimFont(int pixelSize, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("굴림체"), QStringLiteral("NanumGothicCoding")});
    // Pixels rather than points, so the text keeps its proportion to the fixed window size
    // whatever the screen's DPI.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

} // namespace

// ---- Cell ---------------------------------------------------------------------------------

TxCalendarCell::TxCalendarCell(QWidget *parent)
    : QWidget(parent)
{
    // Seven columns of 40 with six gaps of 1 need 286 pixels, which fits the 346 left inside the
    // window's margins.
    setMinimumSize(40, 28);
}

void TxCalendarCell::setDay(int day)
{
    text_ = QString::number(day);
    update();
}

QString TxCalendarCell::text() const
{
    return text_;
}

void TxCalendarCell::setTextColor(const QColor &c)
{
    textColor_ = c;
    update();
}

void TxCalendarCell::setBackground(const QColor &c)
{
    background_ = c;
    update();
}

void TxCalendarCell::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && isEnabled())
        emit clicked();
}

// Qt delivers the first press of a double click as an ordinary press, so clicked() has been
// emitted, and its slot has run, before this event arrives.
void TxCalendarCell::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && isEnabled())
        emit doubleClicked();
}

void TxCalendarCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), background_);
    // A disabled day loses its Sunday or Saturday colour and takes the palette's grey instead.
    p.setPen(isEnabled() ? textColor_ : palette().color(QPalette::Disabled, QPalette::WindowText));
    p.setFont(font());
    p.drawText(rect().adjusted(2, 2, -6, -2), Qt::AlignRight | Qt::AlignVCenter, text_);
}

// ---- Window -------------------------------------------------------------------------------

TFormDQCalendar::TFormDQCalendar(QWidget *parent, const QDate &today)
    : QDialog(parent, dq::stayOnTop(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint))
    , logic_(today)
{
    setWindowTitle(QStringLiteral(" 달력"));
    setFixedSize(362, 371);

    auto *top = new QHBoxLayout;
    AdvSpinEditYYYY = new ButtonSpin(this, true);
    AdvSpinEditYYYY->setObjectName("AdvSpinEditYYYY");
    AdvSpinEditYYYY->setFont(gulimFont(24, true));
    AdvSpinEditYYYY->setRange(LunarCalendar::kFirstSolarYear, LunarCalendar::kLastSolarYear);
    AdvSpinEditMM = new ButtonSpin(this);
    AdvSpinEditMM->setObjectName("AdvSpinEditMM");
    AdvSpinEditMM->setFont(gulimFont(24, true));
    // One step past either end of the year: stepping on from 12 reports 13 to
    // logic_.monthChanged(), and stepping back from 1 reports 0. With 1 to 12 the buttons would
    // stop at the year's end.
    AdvSpinEditMM->setRange(0, 13);
    auto *label1 = new QLabel(QStringLiteral("年"), this);
    auto *label2 = new QLabel(QStringLiteral("月"), this);
    label1->setFont(gulimFont(20, true));
    label2->setFont(gulimFont(20, true));
    top->addWidget(AdvSpinEditYYYY);
    top->addWidget(label1);
    top->addWidget(AdvSpinEditMM);
    top->addWidget(label2);
    top->addStretch();

    auto *grid = new QGridLayout;
    grid->setSpacing(1);
    const char *heads[] = {"日", "月", "火", "水", "木", "金", "土"};
    for (int c = 0; c < 7; ++c) {
        auto *h = new QLabel(QString::fromUtf8(heads[c]), this);
        h->setObjectName(QStringLiteral("StaticText%1").arg(c + 1));
        h->setAlignment(Qt::AlignCenter);
        if (c == 0)
            h->setStyleSheet("color: red");
        else if (c == 6)
            h->setStyleSheet("color: blue");
        grid->addWidget(h, 0, c);
    }
    for (int i = 0; i < DQCalendarLogic::kCells; ++i) {
        auto *cell = new TxCalendarCell(this);
        // Two digits with a leading zero: the first cell is StaticText01, while the first heading
        // is StaticText1, so the names stay distinct.
        cell->setObjectName(QStringLiteral("StaticText%1").arg(i + 1, 2, 10, QChar(u'0')));
        cell->setFont(gulimFont(15, false));
        const int column = i % 7;
        cell->setTextColor(column == 0 ? kSunday : column == 6 ? kSaturday : QColor(Qt::black));
        connect(cell, &TxCalendarCell::clicked, this, [this, i] { cellClicked(i); });
        connect(cell, &TxCalendarCell::doubleClicked, this, [this, i] { cellDoubleClicked(i); });
        // Row 0 holds the headings. Cell 8, for example, goes to column 1 of grid row 2.
        grid->addWidget(cell, 1 + i / 7, column);
        // The index is shared with logic_.cells() and clickCell(), so the order of creation must
        // stay row by row from Sunday.
        Cells[i] = cell;
    }

    LabelDate = new QLabel(this);
    LabelDate->setObjectName("LabelDate");
    LabelDate->setStyleSheet("color: blue");
    LabelDate->setFont(gulimFont(15, true));
    LabelKanJi = new QLabel(this);
    LabelKanJi->setObjectName("LabelKanJi");
    auto *label3 = new QLabel(QStringLiteral("음력"), this);
    LabelUmDay = new QLabel(this);
    LabelUmDay->setObjectName("LabelUmDay");
    auto *lunarRow = new QHBoxLayout;
    lunarRow->addWidget(LabelDate);
    lunarRow->addStretch();
    lunarRow->addWidget(label3);
    lunarRow->addWidget(LabelUmDay);

    AdvSmoothButtonOK = new QPushButton(QStringLiteral("    선택[F12]"), this);
    AdvSmoothButtonOK->setObjectName("AdvSmoothButtonOK");
    AdvSmoothButtonCancel = new QPushButton(QStringLiteral("    취소[Esc]"), this);
    AdvSmoothButtonCancel->setObjectName("AdvSmoothButtonCancel");
    // Neither button may act as the dialog's automatic default: Enter belongs to handleKey(),
    // which takes a typed year before it confirms.
    AdvSmoothButtonOK->setAutoDefault(false);
    AdvSmoothButtonCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(LabelKanJi);
    buttons->addStretch();
    buttons->addWidget(AdvSmoothButtonOK);
    buttons->addWidget(AdvSmoothButtonCancel);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 8);
    main->addLayout(top);
    main->addLayout(grid, 1);
    main->addLayout(lunarRow);
    main->addLayout(buttons);

    connect(AdvSmoothButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(AdvSmoothButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected only after setRange(), which can move a box's value; a signal at that point would
    // run ShowMonth() before the labels and cells exist.
    connect(AdvSpinEditYYYY, &QSpinBox::valueChanged, this, &TFormDQCalendar::yearSpinChanged);
    connect(AdvSpinEditMM, &QSpinBox::valueChanged, this, &TFormDQCalendar::monthSpinChanged);

    // The window sees keys before its controls.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    ShowMonth();
}

QString TFormDQCalendar::ConvertLunar(const QString &date, bool &leapMonth, const QString &mode) const
{
    return ConvertLunarText(date, leapMonth, mode);
}

QString TFormDQCalendar::CycleName(int lunarYear) const
{
    return LunarCalendar::cycleName(lunarYear);
}

QString TFormDQCalendar::AnimalName(int lunarYear) const
{
    return LunarCalendar::animalName(lunarYear);
}

void TFormDQCalendar::selectDay(const QDate &day)
{
    logic_.select(day);
    ShowMonth();
}

void TFormDQCalendar::ShowMonth()
{
    // setRange() and setValue() emit valueChanged at once; without the flag the slots would feed a
    // half-updated display back into logic_ and call this method again.
    updating_ = true;
    // The selectors may show a year beyond their button range when keys moved there.
    AdvSpinEditYYYY->setRange(std::min(LunarCalendar::kFirstSolarYear, logic_.yearSelector()),
                              std::max(LunarCalendar::kLastSolarYear, logic_.yearSelector()));
    // setValue() clamps, so the range has to be widened first. It is worked out anew on each
    // refresh and shrinks back once the year lies inside the usual limits.
    AdvSpinEditYYYY->setValue(logic_.yearSelector());
    AdvSpinEditMM->setValue(logic_.monthSelector());
    updating_ = false;
    // The next year typed replaces the one shown.
    if (AdvSpinEditYYYY->hasFocus())
        AdvSpinEditYYYY->selectAll();

    LabelDate->setText(logic_.dateLabel());
    LabelUmDay->setText(logic_.lunarLabel());
    LabelKanJi->setText(logic_.cycleLabel());
    const auto cells = logic_.cells();
    for (int i = 0; i < DQCalendarLogic::kCells; ++i) {
        Cells[i]->setDay(cells[i].day);
        Cells[i]->setBackground(cells[i].selected ? kSelected : QColor(Qt::white));
        // This greys the day and also stops its mouse signals.
        Cells[i]->setEnabled(cells[i].enabled);
    }
}

void TFormDQCalendar::cellClicked(int index)
{
    if (logic_.clickCell(index))
        ShowMonth();
}

void TFormDQCalendar::cellDoubleClicked(int index)
{
    // A cell that clickCell() refuses leaves the dialog open.
    if (logic_.clickCell(index)) {
        ShowMonth();
        accept();
    }
}

// Reached by the box's buttons, by Page Up and Page Down, and when a typed year is taken.
void TFormDQCalendar::yearSpinChanged(int year)
{
    if (updating_)
        return;
    logic_.yearChanged(year);
    ShowMonth();
}

void TFormDQCalendar::monthSpinChanged(int month)
{
    if (updating_)
        return;
    logic_.monthChanged(month);
    // The selector is set again from logic_, so a reported 0 or 13 need not remain in the box.
    ShowMonth();
}

// Returns true when the key is used up; false lets the caller pass it on.
bool TFormDQCalendar::handleKey(int key)
{
    // A year typed into the year box is taken by Enter, before Enter confirms anything.
    auto *year = static_cast<ButtonSpin *>(AdvSpinEditYYYY);
    // After typing 1985 the first Enter only moves the calendar to that year; a second one
    // confirms the day.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && year->pending()) {
        year->take();
        return true;
    }
    // A year typed and not taken yet is taken first: the keys move on from the typed year, and
    // F12 confirms a day of it.
    const bool takesYear = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Left
        || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_F12;
    // With 2024 shown and 1990 typed, Page Down first takes 1990 and then goes to 1991.
    if (takesYear && year->pending())
        year->take();
    switch (key) {
    // setValue() reaches logic_ and ShowMonth() through yearSpinChanged(), hence the return
    // without a refresh here. At the end of the range the value is clamped and nothing changes.
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // A year back or on, with the selected month and day.
        AdvSpinEditYYYY->setValue(AdvSpinEditYYYY->value() + (key == Qt::Key_PageUp ? -1 : 1));
        return true;
    case Qt::Key_Left: logic_.moveDays(-1); break;
    case Qt::Key_Right: logic_.moveDays(1); break;
    // Seven days are one row of the grid.
    case Qt::Key_Up: logic_.moveDays(-7); break;
    case Qt::Key_Down: logic_.moveDays(7); break;
    case Qt::Key_F12:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
    ShowMonth();
    return true;
}

bool TFormDQCalendar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // A digit typed anywhere in the window goes to the year box: the year is what can be
        // typed here.
        QLineEdit *yearText = AdvSpinEditYYYY->findChild<QLineEdit *>();
        const bool digit = ke->key() >= Qt::Key_0 && ke->key() <= Qt::Key_9;
        // The year box and its editor are left out because the copy sent below passes through this
        // filter again; it would otherwise be forwarded without end.
        if (digit && yearText && watched != yearText && watched != AdvSpinEditYYYY) {
            AdvSpinEditYYYY->setFocus();
            // The first digit replaces the year shown; later ones go straight to the focused box
            // and are appended.
            AdvSpinEditYYYY->selectAll();
            QKeyEvent copy(ke->type(), ke->key(), ke->modifiers(), ke->text());
            QCoreApplication::sendEvent(yearText, &copy);
            return true;
        }
        // Keypad keys carry KeypadModifier, so it counts as plain. With Shift, Ctrl or Alt held
        // the control gets the key first.
        if (ke->modifiers() == Qt::NoModifier || ke->modifiers() == Qt::KeypadModifier)
            if (handleKey(ke->key()))
                return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Gets keys sent to the dialog itself, which the filter does not watch, and those a child control
// left unhandled.
void TFormDQCalendar::keyPressEvent(QKeyEvent *event)
{
    if (handleKey(event->key()))
        return;
    QDialog::keyPressEvent(event);
}

void TFormDQCalendar::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Colour, place and focus are set on the first showing only; a later one keeps the place the
    // window has.
    if (placed_)
        return;
    placed_ = true;
    xApplyFormColor(this);
    xReadPosition(this, QStringLiteral("xCalendar"), 120, 12);
    // The year box has the keyboard, its year selected: a year is typed without a click.
    AdvSpinEditYYYY->setFocus();
    AdvSpinEditYYYY->selectAll();
}

void TFormDQCalendar::done(int result)
{
    // Must come before QDialog::done(), which hides the window. The key matches the one read in
    // showEvent(), and the top is passed before the left.
    if (isVisible())
        xWritePosition(this, QStringLiteral("xCalendar"), y(), x());
    QDialog::done(result);
}

// ---- Services -----------------------------------------------------------------------------

bool xPickDate(QString &date)
{
    TFormDQCalendar form(dq::dialogParent()); // above the window whose date box asked
    const bool confirmed = form.exec() == QDialog::Accepted;
    // Written after a cancel as well, so the caller has to go by the return value to know whether
    // a day was confirmed.
    date = form.SelectedText();
    return confirmed;
}

// The same conversion as the form's ConvertLunar(), for callers without a calendar window.
// leapMonth is passed on by reference.
QString xLunarConvert(const QString &date, bool &leapMonth, const QString &mode)
{
    return ConvertLunarText(date, leapMonth, mode);
}
