/*
 * Edits the user table in a grid where the widgets themselves hold the data between reading and
 * saving. Showing the window runs load(), which opens the table, checks that its rows are readable
 * and paints them; clicks then change the text of the right cells in eventFilter(). Save()
 * collects the screen through ScreenRows() and writes the login switch and then the rows. The
 * table stays open from load() until done(), and tableUsable_ carries the outcome of the checks in
 * load() to Save().
 */
#include "uDQPass21.h"

#include "Dataset.h"
#include "UserTableSettings.h"
#include "WinPath.h"
#include "xEdit.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The byte order is blue, green, red from high to low, the reverse of Qt's RGB values. These
// numbers must therefore go through xWinColor() before they reach a palette.
constexpr quint32 kBlue = 0x00FF0000; // Windows colour values
constexpr quint32 kRed = 0x000000FF;

// Indexed by DQPass21Logic::Right, so the order here must follow that enum. The names become part
// of the cells' object names: index 2 in the first row gives "StaticTextDel01".
const char *const kRightNames[DQPass21Logic::RightCount] = {"Add", "Rep", "Del", "Prt", "Cos", "CMS", "Sup"};

// Turns the 0-based row into a two-digit number: 0 gives "01" and 29 gives "30".
QString rowSuffix(int n) { return QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0')); }

QLabel *head(const QString &top, const QString &bottom)
{
    auto *l = new QLabel(top + QLatin1Char('\n') + bottom);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

TxEdit *entry(const QString &name, int bytes, bool latin)
{
    auto *e = new TxEdit;
    e->setObjectName(name);
    e->setMaxLength(bytes);
    // The hints only steer the input method towards Latin letters; they do not refuse other
    // characters.
    if (latin)
        e->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    return e;
}

} // namespace

TFormDQPass21::TFormDQPass21(QWidget *parent)
    : QDialog(parent, dq::stayOnTop(Qt::Tool))
    , table_(std::make_unique<dq::xbase::Dataset>())
{
    setObjectName("FormDQPass21");
    setWindowTitle(QStringLiteral(" 로그인 - 사용자 등록(ID/Password)"));

    auto *rowsWidget = new QWidget;
    auto *grid = new QGridLayout(rowsWidget);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(1);
    const QList<QLabel *> heads = {
        head(QStringLiteral("사 용 자 명"), QStringLiteral("(User Name)")),
        head(QStringLiteral("아 이 디"), QStringLiteral("(User ID)")),
        head(QStringLiteral("패 스 워 드"), QStringLiteral("(User Password)")),
        head(QStringLiteral("입력"), QStringLiteral("권한")),
        head(QStringLiteral("수정"), QStringLiteral("권한")),
        head(QStringLiteral("삭제"), QStringLiteral("권한")),
        head(QStringLiteral("보고서"), QStringLiteral("출  력")),
        head(QStringLiteral("금 전"), QStringLiteral("관 리")),
        head(QStringLiteral("자 동"), QStringLiteral("이 체")),
        head(QStringLiteral("관리자"), QStringLiteral("기  능")),
        head(QStringLiteral("사용"), QStringLiteral("중지")),
    };
    // Column 0 belongs to the row numbers, so heading c stands in column c + 1. The order of the
    // list must match the columns filled below: three boxes, the rights from column 4 on, and the
    // enable cell last.
    for (int c = 0; c < heads.size(); ++c)
        grid->addWidget(heads[c], 0, c + 1);

    for (int n = 0; n < DQPass21Logic::kUserCount; ++n) {
        const QString nn = rowSuffix(n);
        grid->addWidget(new QLabel(nn), n + 1, 0);
        xEditUserName.append(entry("xEditUserName" + nn, 10, false));
        xEditUserID.append(entry("xEditUserID" + nn, 14, true));
        xEditUserPass.append(entry("xEditUserPass" + nn, 14, true));
        // Passwords are never shown on the screen; a new one can still be typed over the old.
        xEditUserPass.last()->setEchoMode(QLineEdit::Password);
        grid->addWidget(xEditUserName.last(), n + 1, 1);
        grid->addWidget(xEditUserID.last(), n + 1, 2);
        grid->addWidget(xEditUserPass.last(), n + 1, 3);
        // Makes one clickable cell in row n. A QLabel has no click signal, so the window watches
        // its events through eventFilter(). The cells of row 0 get neither the filter nor the hand
        // cursor.
        auto cell = [&](const QString &name, int column) {
            auto *l = new QLabel;
            l->setObjectName(name);
            l->setAlignment(Qt::AlignCenter);
            l->setFrameShape(QFrame::StyledPanel); // all four edges drawn on any background
            l->setFrameShadow(QFrame::Sunken);
            l->setMinimumWidth(44);
            l->setAutoFillBackground(true);
            if (n > 0) { // the administrator's rights are fixed
                l->installEventFilter(this);
                l->setCursor(Qt::PointingHandCursor);
            }
            grid->addWidget(l, n + 1, column);
            return l;
        };
        for (int r = 0; r < DQPass21Logic::RightCount; ++r)
            StaticTextRight[r].append(cell(QStringLiteral("StaticText") + QLatin1String(kRightNames[r]) + nn, 4 + r));
        StaticTextEna.append(cell(QStringLiteral("StaticTextEna") + nn, 4 + DQPass21Logic::RightCount));
    }
    xEditUserName[0]->setReadOnly(true); // always shown and saved as the administrator

    auto *scroll = new QScrollArea;
    scroll->setWidget(rowsWidget);
    scroll->setWidgetResizable(true);
    scroll->setMinimumSize(rowsWidget->sizeHint().width() + 24, 420);

    auto *note1 = new QLabel(QStringLiteral("아이디와 패스워드는 알파벳과 숫자만 가능하며 한글은 지원되지않으며 대소문자를 구분하지 않습니다."));
    auto *note2 = new QLabel(QStringLiteral("전산관리자 아이디와 패스워드를 생략하면 로그인기능이 정상적으로 동작하지 않습니다."));
    CheckBoxNoUse = new QCheckBox(QStringLiteral("1. 로그인 기능을 사용하지 않습니다 ( 위에서 설정한 권한기능이 무시됩니다 )"));
    CheckBoxNoUse->setObjectName("CheckBoxNoUse");
    BitBtnOK = new QPushButton(QStringLiteral("확인[F12]"));
    BitBtnOK->setObjectName("BitBtnOK");
    BitBtnClose = new QPushButton(QStringLiteral("취소[Esc]"));
    BitBtnClose->setObjectName("BitBtnClose");
    BitBtnOK->setAutoDefault(false);
    BitBtnClose->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CheckBoxNoUse);
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addWidget(note1);
    layout->addWidget(note2);
    layout->addLayout(buttons);

    connect(BitBtnOK, &QPushButton::clicked, this, [this] { Save(); });
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto *f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    // F12 goes through the button, so the disabled state that load() sets when saving is not
    // possible holds for the key too.
    connect(f12, &QShortcut::activated, this, [this] {
        if (BitBtnOK->isEnabled())
            BitBtnOK->click();
    });
}

// Defined here because the header only forward-declares Dataset, and unique_ptr needs the complete
// type to delete it.
TFormDQPass21::~TFormDQPass21() = default;

void TFormDQPass21::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // move() places the window by its outer frame, so the centring must use frameGeometry();
        // geometry() leaves out the title bar and borders.
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    load();
}

// Starts from "not usable" and sets tableUsable_ only when the table opened, its rows were read
// and each row looks deciphered. On a failure stored is left empty, so the grid is still filled,
// from screenRows() of an empty list, but the save button stays disabled. A table without rows
// passes the last check, since all_of is true for an empty list.
void TFormDQPass21::load()
{
    xApplyFormColor(this);

    dataFolder_ = xDataFolder();
    tableUsable_ = false;
    QList<tUserRec> stored;
    if (!openUserTable(*table_, dataFolder_)) {
        xMessage(table_->errorText());
    } else if (!loadUsers(*table_, stored)) {
        xMessage(table_->errorText());
        stored.clear();
    } else if (!std::all_of(stored.cbegin(), stored.cend(), DQPass21Logic::looksDeciphered)) {
        // Writing with another password would leave rows no one can read back.
        xMessage(QStringLiteral("사용자 자료(DQPASS21.DBF)를 읽을 수 없습니다.\r\r"
                                "테이블 암호가 맞지 않습니다. 자료폴더의 LOG\\DQUSER.INI [PASS] TablePass 설정을 확인하십시오."));
        stored.clear();
    } else {
        tableUsable_ = true;
    }
    // Two separate conditions: a readable table and the supervisor right. A user without that
    // right can look at the rows but gets no save button.
    BitBtnOK->setEnabled(tableUsable_ && xRightSupervisor());

    // DQUSER.INI lies in the LOG folder, so the folder is made before the switch is read. This
    // happens even when the table could not be used.
    dq::ensureFolder(dataFolder_, QStringLiteral("LOG"));
    CheckBoxNoUse->setChecked(UserTableSettings::passNoUse(dataFolder_));
    showRows(DQPass21Logic::screenRows(stored));
}

void TFormDQPass21::showRows(const QList<tUserRec> &rows)
{
    // Stops at the shorter of the list and the grid, so a list of another length cannot index past
    // the boxes.
    for (int n = 0; n < rows.size() && n < DQPass21Logic::kUserCount; ++n) {
        const tUserRec &u = rows[n];
        xEditUserName[n]->SetText(u.UserName);
        xEditUserID[n]->SetText(u.UserID);
        xEditUserPass[n]->SetText(u.UserPass);
        for (int r = 0; r < DQPass21Logic::RightCount; ++r)
            paintCell(StaticTextRight[r][n], DQPass21Logic::right(u, DQPass21Logic::Right(r)));
        paintCell(StaticTextEna[n], u.UserEna);
    }
}

// The cell's text is the stored value, which ScreenRows() reads back; the colour only follows from
// it. Change a cell through this method, or the two can disagree.
void TFormDQPass21::paintCell(QLabel *cell, const QString &text)
{
    cell->setText(text);
    QPalette pal = cell->palette();
    pal.setColor(QPalette::WindowText, xWinColor(DQPass21Logic::isGranted(text) ? kBlue : kRed));
    cell->setPalette(pal);
}

// A left click on a cell toggles its text and is consumed; other events go on to QDialog. For
// example, a click on the delete cell of the third user is found at r = 2, n = 2. A double click
// toggles once, because Qt reports its second press as a different event type.
bool TFormDQPass21::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (int r = 0; r < DQPass21Logic::RightCount; ++r) {
            // The cast serves only to compare pointers, so it does not matter if watched is no
            // label. Not found gives -1 and the first row gives 0; n > 0 turns both away, which
            // keeps the administrator's rights fixed.
            const int n = StaticTextRight[r].indexOf(static_cast<QLabel *>(watched));
            if (n > 0) {
                QLabel *cell = StaticTextRight[r][n];
                paintCell(cell, DQPass21Logic::toggledRight(cell->text()));
                return true;
            }
        }
        const int n = StaticTextEna.indexOf(static_cast<QLabel *>(watched));
        if (n > 0) {
            paintCell(StaticTextEna[n], DQPass21Logic::toggledEnable(StaticTextEna[n]->text()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns a row for each grid line, blank ones included; rowsToSave() makes the list that is
// written. right() gives a reference into u, so the assignment in the inner loop fills the
// matching field.
QList<tUserRec> TFormDQPass21::ScreenRows() const
{
    QList<tUserRec> rows;
    for (int n = 0; n < DQPass21Logic::kUserCount; ++n) {
        tUserRec u;
        u.UserName = xEditUserName[n]->GetText();
        u.UserID = xEditUserID[n]->GetText();
        u.UserPass = xEditUserPass[n]->GetText();
        for (int r = 0; r < DQPass21Logic::RightCount; ++r)
            DQPass21Logic::right(u, DQPass21Logic::Right(r)) = StaticTextRight[r][n]->text();
        u.UserEna = StaticTextEna[n]->text();
        rows.append(u);
    }
    return rows;
}

bool TFormDQPass21::Save()
{
    // This method is public and can be called without the button. The first test keeps rows from
    // being written over a table that load() could not read; the second covers a window already
    // closed, where tableUsable_ may still be true.
    if (!tableUsable_ || !table_->isOpen())
        return false;
    // The switch is written before the rows, so when the settings file cannot be written the table
    // is left untouched.
    if (!UserTableSettings::writePassNoUse(dataFolder_, CheckBoxNoUse->isChecked())) {
        xMessage(QStringLiteral("설정파일을 기록할 수 없습니다.\r") + UserTableSettings::iniPath(dataFolder_));
        return false;
    }
    if (!saveUsers(*table_, DQPass21Logic::rowsToSave(ScreenRows()))) {
        xMessage(table_->errorText());
        return false;
    }
    // Must come after saveUsers(), because accept() runs done(), which closes the table.
    accept();
    return true;
}

// OK, cancel and the title bar's close button all end here, so this one place releases the table.
void TFormDQPass21::done(int result)
{
    table_->close();
    QDialog::done(result);
}
