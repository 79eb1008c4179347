/*
 * Edits the program's own settings on three pages: basic options, the folder of the data, and the
 * colours. Each showing fills the widgets from DQServerLogic::load(); until Save() is called the
 * buttons and swatches change only the widgets. Save() gathers them with Settings(), checks the
 * folder and then stores everything together, so cancelling needs no undo. The chosen colour has
 * no field of its own: it lives in the palette of EditColor, written by SetUserColor() and read by
 * UserColor().
 */
#include "uDQServer.h"

#include "xColorTable.h"
#include "xEdit.h"
#include "xModule.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *toolButton(const char *name, const QString &text)
{
    auto *b = new QToolButton;
    b->setObjectName(name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

QPushButton *pushButton(const char *name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    // Keeps Enter in a text box from clicking one of these buttons, which could otherwise save or
    // overwrite the path while the user is still typing.
    b->setAutoDefault(false);
    return b;
}

// Sets two palette roles because widgets differ in what they paint: labels and the dialog use
// Window, a line edit uses Base. UserColor() depends on Base being set here. A label paints no
// background by itself, hence the auto fill.
void fill(QWidget *w, const QColor &color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    pal.setColor(QPalette::Base, color);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

} // namespace

TFormDQServer::TFormDQServer(QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setObjectName("FormDQServer");
    setWindowTitle(QStringLiteral(" 서버지정"));

    // The two choosers are function members, so a caller can replace the dialogs with its own
    // choice. Each needs a way to say "cancelled": no value for the colour, an empty string for
    // the file.
    ChooseColor = [this](const QColor &present) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(present, this);
        // A cancelled colour dialog returns an invalid colour. It is turned into no value, so that
        // PickColor() keeps the present colour.
        if (!c.isValid())
            return std::nullopt;
        return c;
    };
    ChooseFile = [this](const QString &folder) {
        // The start path names a file inside the folder, so the dialog opens there with SERVER.INI
        // proposed. A database file may be picked as well, since ScanForServer() uses only the
        // folder of the chosen file.
        return QFileDialog::getOpenFileName(this, QString(), QDir(folder).filePath(QStringLiteral("SERVER.INI")),
                                            QStringLiteral("서버설정파일 (*.ini);;데이타베이스화일(*.dbf) (*.dbf);;모든화일(*.*) (*)"));
    };

    // ---- 1. basic settings
    auto *basic = new QWidget;
    CheckBoxAutoSave = new QCheckBox(QStringLiteral("2. 실시간 자동저장 기능을 사용합니다. 처리속도가 떨어지는 반면 정전시에도 자료손실이 없습니다 "));
    CheckBoxAutoSave->setObjectName("CheckBoxAutoSave");
    CheckBoxDispFull = new QCheckBox(QStringLiteral("3. 전체화면(Full Screen)으로 시작합니다. 비선택시 화면상단에 메뉴바(MenuBar)만 보입니다."));
    CheckBoxDispFull->setObjectName("CheckBoxDispFull");
    CheckBoxAppMode = new QCheckBox(QStringLiteral("4. 프로그램의 제목을 다음과 같이 변경합니다."));
    CheckBoxAppMode->setObjectName("CheckBoxAppMode");
    CheckBoxAppMode->setToolTip(QStringLiteral("프로그램을 종료 후 다시 시작해야 변경된 값이 반영됩니다."));
    xEditAppName = new TxEdit;
    xEditAppName->setObjectName("xEditAppName");
    CheckBoxDateShow = new QCheckBox(QStringLiteral("5. 프로그램의 제목표시줄에 금일날짜를 표시합니다"));
    CheckBoxDateShow->setObjectName("CheckBoxDateShow");
    auto *helpSiteLabel = new QLabel(DQServerLogic::kHelpSiteCaption);
    helpSiteLabel->setObjectName("LabelHelpSite");
    xEditHelpSite = new TxEdit;
    xEditHelpSite->setObjectName("xEditHelpSite");
    xEditHelpSite->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText | Qt::ImhUrlCharactersOnly);
    xEditHelpSite->setPlaceholderText(QStringLiteral("예: www.example.co.kr"));
    helpSiteLabel->setBuddy(xEditHelpSite);
    auto *basicLayout = new QVBoxLayout(basic);
    basicLayout->addWidget(CheckBoxAutoSave);
    basicLayout->addWidget(CheckBoxDispFull);
    basicLayout->addWidget(CheckBoxAppMode);
    basicLayout->addWidget(xEditAppName);
    basicLayout->addWidget(CheckBoxDateShow);
    basicLayout->addWidget(helpSiteLabel);
    basicLayout->addWidget(xEditHelpSite);
    basicLayout->addStretch();

    // ---- 2. server folder
    auto *server = new QWidget;
    xEditServerName = new TxEdit;
    xEditServerName->setObjectName("xEditServerName");
    xEditServerName->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    BitBtnAuto = pushButton("BitBtnAuto", QStringLiteral("현재위치로 지정"));
    BitBtnScan = pushButton("BitBtnScan", QStringLiteral("네트워크 검색"));
    auto *path = new QHBoxLayout;
    path->addWidget(new QLabel(QStringLiteral("경로명")));
    path->addWidget(xEditServerName, 1);
    auto *pathButtons = new QHBoxLayout;
    pathButtons->addStretch();
    pathButtons->addWidget(BitBtnAuto);
    pathButtons->addWidget(BitBtnScan);
    auto *notes = new QLabel(QStringLiteral(
        "※ 한 대의 컴퓨터에서만 사용하거나 이 컴퓨터가 서버(자료를 보관하는 컴퓨터)인 경우에는\n"
        "    [현재위치로 지정] 버튼을 누르십시오.\n"
        "※ 다른 컴퓨터(클라이언트)에서는 [네트워크 검색] 버튼으로 서버의 공유폴더를 찾아 지정하십시오.\n"
        "    경로는 //컴퓨터이름/공유폴더 또는 //주소/공유폴더 와 같은 형식입니다.\n"
        "※ 다른 사무실에서 사용하는 경우에는 웹디스크의 경로를 입력할 수도 있습니다."));
    notes->setObjectName("LabelServerNotes");
    auto *serverLayout = new QVBoxLayout(server);
    serverLayout->addLayout(path);
    serverLayout->addLayout(pathButtons);
    serverLayout->addWidget(notes);
    serverLayout->addStretch();

    // ---- 3. colours
    auto *colours = new QWidget;
    // The three radio buttons get the same parent widget from the layout, and Qt then keeps them
    // exclusive. Moving one into another container would break that, and with it the single colour
    // mode that Settings() works out.
    RadioButtonC1 = new QRadioButton(QStringLiteral("1. 색상기능을 사용하지 않습니다. (  회색바탕에 검정글씨로 나타납니다  )"));
    RadioButtonC1->setObjectName("RadioButtonC1");
    RadioButtonC2 = new QRadioButton(QStringLiteral("2. 화면의 색상을 자동으로 변경해주는 기능을 사용합니다."));
    RadioButtonC2->setObjectName("RadioButtonC2");
    RadioButtonC3 = new QRadioButton(QStringLiteral("3. 오른쪽에 보이는 것과 같은 색상을 사용합니다."));
    RadioButtonC3->setObjectName("RadioButtonC3");
    // Used as a colour sample, not for text: it is read-only, takes no focus, and its background
    // is the stored choice.
    EditColor = new QLineEdit;
    EditColor->setObjectName("EditColor");
    EditColor->setReadOnly(true);
    EditColor->setFocusPolicy(Qt::NoFocus);
    SpeedButtonColor = toolButton("SpeedButtonColor", QStringLiteral("색상변경"));
    SpeedButtonShowColor = toolButton("SpeedButtonShowColor", QStringLiteral("사용중인 색상들 보기"));
    auto *swatches = new QHBoxLayout;
    // StaticTextC and kSwatches run in parallel: label i shows colour i, and eventFilter() turns a
    // clicked label back into its colour by that index. Append the labels in the order of the
    // table. Object names count from 1, so i = 0 gives "StaticTextC01".
    for (int i = 0; i < int(DQServerLogic::kSwatches.size()); ++i) {
        auto *s = new QLabel;
        s->setObjectName(QStringLiteral("StaticTextC%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        s->setMinimumSize(40, 24);
        s->setFrameShape(QFrame::Panel);
        s->setCursor(Qt::PointingHandCursor);
        fill(s, xWinColor(DQServerLogic::kSwatches[i]));
        s->installEventFilter(this);
        swatches->addWidget(s);
        StaticTextC.append(s);
    }
    auto *colourGrid = new QGridLayout(colours);
    colourGrid->addWidget(RadioButtonC1, 0, 0);
    colourGrid->addWidget(RadioButtonC2, 1, 0);
    colourGrid->addWidget(RadioButtonC3, 2, 0);
    colourGrid->addWidget(EditColor, 2, 1);
    colourGrid->addWidget(SpeedButtonColor, 3, 1);
    colourGrid->addLayout(swatches, 4, 1);
    colourGrid->addWidget(SpeedButtonShowColor, 5, 1);
    colourGrid->setRowStretch(6, 1);

    PageControl = new QTabWidget;
    PageControl->setObjectName("PageControl");
    // The order of the tabs matters: showEvent() and Save() select the server page by its index,
    // 1.
    PageControl->addTab(basic, QStringLiteral(" 1.기본설정   "));
    PageControl->addTab(server, QStringLiteral(" 2.서버경로지정   "));
    PageControl->addTab(colours, QStringLiteral(" 3.화면색상지정   "));

    SpeedButtonHelp = toolButton("SpeedButtonHelp", QStringLiteral("도움말[F1]"));
    BitBtnOK = pushButton("BitBtnOK", QStringLiteral("저장[F12]"));
    BitBtnClose = pushButton("BitBtnClose", QStringLiteral("저장취소[Esc]"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButtonHelp);
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);

    connect(BitBtnAuto, &QPushButton::clicked, this, &TFormDQServer::UseProgramFolder);
    connect(BitBtnScan, &QPushButton::clicked, this, &TFormDQServer::ScanForServer);
    connect(SpeedButtonColor, &QToolButton::clicked, this, &TFormDQServer::PickColor);
    connect(SpeedButtonShowColor, &QToolButton::clicked, this, &TFormDQServer::ShowColorTable);
    // One function serves both the help button and F1, so the two cannot drift apart.
    auto help = [] { xHelpPage(QStringLiteral("u_cow132"), QStringLiteral("u")); };
    connect(SpeedButtonHelp, &QToolButton::clicked, this, help);
    connect(BitBtnOK, &QPushButton::clicked, this, [this] { Save(); });
    connect(BitBtnClose, &QPushButton::clicked, this, &QDialog::reject);
    // F12 clicks the button instead of calling Save() directly, so key and mouse take the same
    // way.
    connect(new QShortcut(QKeySequence(Qt::Key_F12), this), &QShortcut::activated, BitBtnOK, &QPushButton::click);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, help);
}

// The settings are read again at each showing, so changes dropped by an earlier cancel do not
// reappear. Index 1 is the second tab, the server folder, whichever page was open before.
void TFormDQServer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    fill(this, xFormColor());
    load();
    PageControl->setCurrentIndex(1);
}

// Any ColorMode other than 1 or 2 selects the third radio button. A stored 0, for example, shows
// as the user's own colour, and Settings() would then return 3.
void TFormDQServer::load()
{
    const DQServerSettings s = DQServerLogic::load(QGuiApplication::applicationDisplayName());
    xEditServerName->SetText(s.ServerName);
    xEditAppName->SetText(s.AppName);
    CheckBoxAppMode->setChecked(s.AppMode);
    CheckBoxAutoSave->setChecked(s.AutoSave);
    CheckBoxDispFull->setChecked(s.DispFull);
    CheckBoxDateShow->setChecked(s.DateShow);
    xEditHelpSite->SetText(s.HelpSite);
    (s.ColorMode == 1 ? RadioButtonC1 : s.ColorMode == 2 ? RadioButtonC2 : RadioButtonC3)->setChecked(true);
    // The user colour is shown in every colour mode, not just the third. Settings() reads it back
    // the same way, so saving in mode 1 or 2 does not lose it.
    SetUserColor(xWinColor(s.ColorUser));
}

QColor TFormDQServer::UserColor() const { return EditColor->palette().color(QPalette::Base); }

void TFormDQServer::SetUserColor(const QColor &color) { fill(EditColor, color); }

// The counterpart of load(): a setting added to one needs adding to the other, or saving would
// store the default of DQServerSettings in its place. It only reads the widgets and checks
// nothing; the folder is checked in Save().
DQServerSettings TFormDQServer::Settings() const
{
    DQServerSettings s;
    s.ServerName = xEditServerName->GetText();
    s.AppName = xEditAppName->GetText();
    s.AppMode = CheckBoxAppMode->isChecked();
    s.AutoSave = CheckBoxAutoSave->isChecked();
    s.DispFull = CheckBoxDispFull->isChecked();
    s.DateShow = CheckBoxDateShow->isChecked();
    s.HelpSite = xEditHelpSite->GetText().trimmed();
    // Tests two buttons and takes 3 for the rest, which relies on the buttons being exclusive.
    s.ColorMode = RadioButtonC1->isChecked() ? 1 : RadioButtonC2->isChecked() ? 2 : 3;
    s.ColorUser = xWinColorValue(UserColor());
    return s;
}

// Returns true only after the settings were stored and the window accepted. Each refusal leaves
// the window open with the input as typed.
bool TFormDQServer::Save()
{
    const DQServerSettings settings = Settings();
    // The data folder is looked at before anything is stored: a wrong one keeps the setting
    // in use.
    if (const auto check = DQServerLogic::checkFolder(settings.ServerName); check != DQServerLogic::FolderCheck::Usable) {
        const QString text = DQServerLogic::folderCheckText(check, settings.ServerName);
        // A folder without tables is the one finding the user may overrule, so only there is the
        // text put as a yes/no question; yes goes on to the saving below. Other findings skip the
        // question because || stops at its first true part, and they are shown as a plain message.
        if (check != DQServerLogic::FolderCheck::NoTables || !xMessageYN(text)) {
            // After a "no" the user has already read the text in the question, so it is not shown
            // again.
            if (check != DQServerLogic::FolderCheck::NoTables)
                xMessage(text);
            // The user may have pressed save from another page. The server page must come to the
            // front before its box can take the focus.
            PageControl->setCurrentIndex(1);
            xEditServerName->setFocus();
            return false;
        }
    }
    QString error;
    if (!DQServerLogic::save(settings, &error)) {
        xMessage(error);
        return false;
    }
    accept();
    return true;
}

// Only fills the path box. The folder is checked and stored when the user saves, as with a typed
// path.
void TFormDQServer::UseProgramFolder() { xEditServerName->SetText(DQServerLogic::programFolderText()); }

void TFormDQServer::ScanForServer()
{
    // Calling an empty std::function throws, so a chooser that was cleared makes the button do
    // nothing.
    if (!ChooseFile)
        return;
    // The search begins at the path now in the box. Cancelling returns an empty string and leaves
    // that path as it was.
    const QString file = ChooseFile(xEditServerName->GetText().trimmed());
    if (!file.isEmpty())
        xEditServerName->SetText(DQServerLogic::folderOfFile(file));
}

// Opens the chooser on the present colour. A chosen colour also selects the third radio button,
// since the colour belongs to that mode; after a cancel neither the colour nor the mode changes.
void TFormDQServer::PickColor()
{
    if (!ChooseColor)
        return;
    if (const std::optional<QColor> c = ChooseColor(UserColor())) {
        SetUserColor(*c);
        RadioButtonC3->setChecked(true);
    }
}

void TFormDQServer::ShowColorTable()
{
    // Lives on the stack: exec() blocks until the table is closed, and the window is gone when
    // this method returns.
    TFormColorTable table(this);
    table.exec();
}

// A left click on a swatch copies its colour into EditColor and is consumed. The cast is used only
// for comparing pointers, so other watched objects are harmless: indexOf() gives -1 for them.
// Index 0 is a real swatch, which is why the test is i >= 0.
bool TFormDQServer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const int i = StaticTextC.indexOf(static_cast<QLabel *>(watched));
        if (i >= 0) {
            SetUserColor(xWinColor(DQServerLogic::kSwatches[i]));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
