/*
 * Shows one caller in large letters, with the customer's memo and picture beside it, and lets both
 * be edited. CustomerCode, CustomerKind and the other caller fields must be set before
 * ShowCaller(), which redraws the text, the memo and the picture from them. Whether an edit is
 * open is held in the enabled state of the save buttons alone. A memo edit belongs to memoOwner_
 * and survives the next call, while a picture edit ends with it. The layout is read from the data
 * folder when the window is shown and written when it closes.
 */
#include "uDQCallerBig.h"

#include "customers/attachments/PictureEditChoice.h"
#include "customers/attachments/PictureEditProgram.h"

#include "customers/attachments/OlePictureFile.h"
#include "uDQQuickPrt.h"

#include "IniFile.h"
#include "uFontChange.h"
#include "xModule.h"
#include "WindowRule.h"
#include "foundation/RightCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QFontMetrics>
#include <QVBoxLayout>

namespace {

QPushButton *button(const QString &text, const char *name, const QString &hint = QString())
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setToolTip(hint);
    // A click leaves the keyboard focus where it is. The memo pane therefore keeps receiving keys
    // after a click on a button, and gets no new FocusIn, which would open an edit.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QCheckBox *check(const QString &text, const char *name)
{
    auto *c = new QCheckBox(text);
    c->setObjectName(QString::fromLatin1(name));
    c->setFocusPolicy(Qt::NoFocus);
    return c;
}

// The background tells the state of the memo pane: white while it is edited, the window's colour
// while it is only shown.
void paint(QWidget *w, const QColor &background)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Text, Qt::blue);
    w->setPalette(p);
}

} // namespace

TFormDQCallerBig::TFormDQCallerBig(QString dataFolder, QWidget *parent)
    : QWidget(parent, dq::stayOnTop(Qt::Window))
    , dataFolder_(std::move(dataFolder))
{
    setObjectName("FormDQCallerBig");
    setWindowTitle(QStringLiteral(" 마우스 우측버튼을 클릭하면 글씨크기를 변경할 수 있습니다"));

    PanelTime = new QLabel;
    PanelTime->setObjectName("PanelTime");
    PanelTime->setAlignment(Qt::AlignCenter);
    PanelTime->setContextMenuPolicy(Qt::CustomContextMenu);
    // The clock's text in a large font must not set the least width of the window, so its width
    // hint is ignored.
    PanelTime->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    MemoCID = new QPlainTextEdit;
    MemoCID->setObjectName("MemoCID");
    MemoCID->setReadOnly(true);
    // fitCallerText() shrinks the font until each line fits in one piece, which needs lines that
    // do not wrap.
    MemoCID->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoCID->setContextMenuPolicy(Qt::CustomContextMenu);
    paint(MemoCID, Qt::white);

    LabelMemoOwner = new QLabel;
    LabelMemoOwner->setObjectName("LabelMemoOwner");
    LabelMemoOwner->setWordWrap(true);
    LabelMemoOwner->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    LabelMemoOwner->hide();
    MemoCall = new QPlainTextEdit;
    MemoCall->setObjectName("MemoCall");
    MemoCall->setMinimumHeight(30);
    BitBtnMemoSave = button(QStringLiteral("메모저장[F11]"), "BitBtnMemoSave");
    BitBtnMemoExit = button(QStringLiteral("메모취소"), "BitBtnMemoExit");
    ImageBox = new QLabel;
    ImageBox->setObjectName("OleContainerImage");
    ImageBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ImageArea = new QScrollArea;
    ImageArea->setWidget(ImageBox);
    ImageArea->setMinimumHeight(0);
    LabelNoImage = new QLabel(QStringLiteral("그림없음"));
    LabelNoImage->setAlignment(Qt::AlignCenter);
    BitBtnPicSave = button(QStringLiteral("그림저장[F10]"), "BitBtnPicSave");
    BitBtnPicExit = button(QStringLiteral("저장취소"), "BitBtnPicExit");
    BitBtnPicEdit = button(QStringLiteral("그림편집[F9]"), "BitBtnPicEdit", QStringLiteral("그림판으로 편집합니다."));
    CheckBoxMode = check(QStringLiteral("화면크기에 맞춤"), "CheckBoxMode");

    SpeedButtonInf = button(QStringLiteral("고객정보[F3]"), "SpeedButtonInf", QStringLiteral("해당 고객번호의 고객정보로 이동합니다."));
    BitBtnClose = button(QStringLiteral("닫기[Esc]"), "BitBtnClose");
    BitBtnPicPrt = button(QStringLiteral("출력[F7]"), "BitBtnPicPrt", QStringLiteral("화면의 내용을 프린터로 출력합니다."));
    CheckBox_INF = check(QStringLiteral("고객정보"), "CheckBox_INF");
    CheckBox_TIM = check(QStringLiteral("현재시간"), "CheckBox_TIM");
    CheckBox_ADR = check(QStringLiteral("고객주소"), "CheckBox_ADR");
    CheckBox_PIC = check(QStringLiteral("그림보여주기"), "CheckBox_PIC");
    CheckBox_RGH = check(QStringLiteral("우측화면감추기"), "CheckBox_RGH");

    auto *memoButtons = new QHBoxLayout;
    memoButtons->addStretch();
    memoButtons->addWidget(BitBtnMemoSave);
    memoButtons->addWidget(BitBtnMemoExit);
    Panel_Image = new QWidget;
    auto *imageLayout = new QVBoxLayout(Panel_Image);
    imageLayout->setContentsMargins(0, 0, 0, 0);
    imageLayout->addWidget(ImageArea, 1);
    imageLayout->addWidget(LabelNoImage, 1);
    auto *picButtons = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(CheckBoxMode), static_cast<QWidget *>(BitBtnPicEdit),
                       static_cast<QWidget *>(BitBtnPicSave), static_cast<QWidget *>(BitBtnPicExit)})
        picButtons->addWidget(w);
    imageLayout->addLayout(picButtons);
    Panel_Memo_Image = new QWidget;
    Panel_Memo_Image->setObjectName("Panel_Memo_Image");
    auto *right = new QVBoxLayout(Panel_Memo_Image);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(LabelMemoOwner);
    right->addWidget(MemoCall, 1);
    right->addLayout(memoButtons);
    right->addWidget(Panel_Image);

    auto *left = new QVBoxLayout;
    left->addWidget(PanelTime);
    left->addWidget(MemoCID, 1);
    auto *middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addWidget(Panel_Memo_Image);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(SpeedButtonInf);
    for (QCheckBox *c : {CheckBox_INF, CheckBox_TIM, CheckBox_ADR, CheckBox_PIC, CheckBox_RGH})
        bottom->addWidget(c);
    bottom->addStretch();
    bottom->addWidget(BitBtnPicPrt);
    bottom->addWidget(BitBtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    Timer = new QTimer(this);
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, [this] { PanelTime->setText(CallerBigLogic::clockText(QDateTime::currentDateTime())); });

    connect(SpeedButtonInf, &QPushButton::clicked, this, &TFormDQCallerBig::Jump);
    connect(BitBtnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtnMemoSave, &QPushButton::clicked, this, &TFormDQCallerBig::SaveMemo);
    connect(BitBtnMemoExit, &QPushButton::clicked, this, &TFormDQCallerBig::CancelMemo);
    connect(BitBtnPicEdit, &QPushButton::clicked, this, &TFormDQCallerBig::EditPicture);
    connect(BitBtnPicSave, &QPushButton::clicked, this, &TFormDQCallerBig::SavePicture);
    connect(BitBtnPicExit, &QPushButton::clicked, this, &TFormDQCallerBig::CancelPicture);
    connect(BitBtnPicPrt, &QPushButton::clicked, this, &TFormDQCallerBig::PrintWindow);
    connect(CheckBoxMode, &QCheckBox::toggled, this, &TFormDQCallerBig::applyPictureMode);
    // applyLayout() sets these boxes with loading_ on, so that putting back stored ticks does not
    // reload the memo or the picture.
    for (QCheckBox *c : {CheckBox_INF, CheckBox_ADR})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!loading_)
                compose();
        });
    for (QCheckBox *c : {CheckBox_PIC, CheckBox_RGH})
        connect(c, &QCheckBox::toggled, this, [this] {
            if (!loading_)
                loadPicture();
        });
    connect(CheckBox_TIM, &QCheckBox::toggled, this, &TFormDQCallerBig::applyClock);
    connect(PanelTime, &QWidget::customContextMenuRequested, this,
            [this] { changeFont(PanelTime, xDateToText(QDate::currentDate())); });
    connect(MemoCID, &QWidget::customContextMenuRequested, this, [this] { changeFont(MemoCID, QStringLiteral("홍길동")); });
    // The text boxes would take the keys for themselves; through the filter the window's function
    // keys work while one of them has the focus.
    MemoCall->installEventFilter(this);
    MemoCID->installEventFilter(this);
    // New buttons are enabled, which memoEditing() and pictureEditing() read as an open edit, so
    // both states are closed before the window is used.
    leaveMemoEdit();
    setPictureEditing(false);
    resize(800, 600);
}

TFormDQCallerBig::~TFormDQCallerBig()
{
    // The signals are cut first: the kill would otherwise run the finished() handler on a window
    // being destroyed. The wait, two seconds at most, lets the program let go of the bitmap before
    // the temporary folder is removed with editDir_.
    if (editor_) {
        editor_->disconnect(this);
        editor_->kill();
        editor_->waitForFinished(2000);
    }
    delete editDir_;
}

void TFormDQCallerBig::showEvent(QShowEvent *event)
{
    const QColor colour = xFormColor();
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    setAutoFillBackground(true);
    PanelTime->setText(CallerBigLogic::clockText(QDateTime::currentDateTime()));
    // restoreLayout() may already have applied the layout for this showing. The flag counts once,
    // so the next showing reads the stored layout again.
    if (!layoutRestored_)
        applyLayout();
    layoutRestored_ = false;
    // A memo still being edited keeps its white background when the window is shown again.
    if (!memoEditing())
        paint(MemoCall, colour);
    applyClock();
    QWidget::showEvent(event);
}

// Gives the window its fonts and place before it is shown, so a caller's text can be fitted to the
// real size. On a visible window it does nothing, and what the user has arranged since stays.
void TFormDQCallerBig::restoreLayout()
{
    if (isVisible())
        return;
    applyLayout();
    layoutRestored_ = true;
}

void TFormDQCallerBig::applyLayout()
{
    const BigLayout l = CallerBigLogic::readLayout(dataFolder_);
    loading_ = true;
    CheckBox_INF->setChecked(l.info);
    CheckBox_ADR->setChecked(l.address);
    CheckBox_TIM->setChecked(l.clock);
    CheckBox_PIC->setChecked(l.picture);
    loading_ = false;
    PanelTime->setFont(QFont(l.fontTop, l.sizeTop));
    MemoCID->setFont(QFont(l.fontCenter, l.sizeCenter));
    // The chosen size is kept apart from the font in use, which fitCallerText() may have made
    // smaller.
    centerSize_ = l.sizeCenter;
    QRect place(l.left, l.top, l.width, l.height);
    if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        place = CallerBigLogic::clampToScreen(place, screen->geometry().size());
    setGeometry(place);
}

void TFormDQCallerBig::closeEvent(QCloseEvent *event)
{
    // A closed window needs no tick each second; applyClock() starts the timer again at the next
    // showing if the clock is on.
    Timer->stop();
    BigLayout l;
    l.info = CheckBox_INF->isChecked();
    l.address = CheckBox_ADR->isChecked();
    l.clock = CheckBox_TIM->isChecked();
    l.picture = CheckBox_PIC->isChecked();
    l.fontTop = PanelTime->font().family();
    l.sizeTop = PanelTime->font().pointSize();
    l.fontCenter = MemoCID->font().family();
    // Not the size on screen: if 40 was chosen and a long line is being shown at 23, 40 is stored.
    // Storing 23 would make the text smaller for good.
    l.sizeCenter = centerSize_;
    l.top = y();
    l.left = x();
    const QSize size = dq::chosenSize(this);
    l.height = size.height();
    l.width = size.width();
    CallerBigLogic::writeLayout(dataFolder_, l);
    QWidget::closeEvent(event);
}

void TFormDQCallerBig::applyClock()
{
    if (CheckBox_TIM->isChecked()) {
        PanelTime->setFixedHeight(76);
        PanelTime->show();
        Timer->start();
    } else {
        PanelTime->setFixedHeight(0);
        PanelTime->hide();
        Timer->stop();
    }
}

void TFormDQCallerBig::ShowCaller(const QString &number, const QString &info)
{
    number_ = number;
    info_ = info;
    // Only the text is redrawn at this point. compose() would load the memo as well and close an
    // edit before it is known whose memo it is.
    composeCallerText();
    // A memo being typed is the customer's it was typed for: the next caller's memo waits until
    // it is saved or cancelled, and the keys still being typed go on reaching it.
    const CallerCustomers::MemoFollow follow = CallerCustomers::followRow(memoOwner_, memoEditing(), shownCustomer());
    if (follow.step == CallerCustomers::MemoStep::Keep) {
        // The same customer calling again during the edit needs no notice; the label appears only
        // when the memo in the pane is not the shown caller's.
        const bool other = !CallerCustomers::sameCustomer(memoOwner_, shownCustomer());
        LabelMemoOwner->setText(follow.label);
        LabelMemoOwner->setVisible(other);
    } else {
        loadShownMemo();
    }
    // Also closes a picture edit. The memo waits for its customer, the picture does not.
    loadPicture();
    const JumpButton jump = CallerBigLogic::jumpButton(CustomerCode, bool(Callbacks.openCustomer), bool(Callbacks.newCustomer));
    SpeedButtonInf->setText(jump.text);
    SpeedButtonInf->setEnabled(jump.enabled);
}

void TFormDQCallerBig::compose()
{
    composeCallerText();
    loadShownMemo();
}

void TFormDQCallerBig::composeCallerText()
{
    MemoCID->setPlainText(CallerBigLogic::callerText(number_, info_, CallerAddress, CheckBox_INF->isChecked(),
                                                     CheckBox_ADR->isChecked()));
    fitCallerText();
}

CallerCustomers::MemoOwner TFormDQCallerBig::shownCustomer() const
{
    // Without a name the label still has to say whose memo it is: code "       123" gives "고객번호
    // 123".
    QString name = CallerBigLogic::nameOf(info_);
    if (name.isEmpty())
        name = QStringLiteral("고객번호 ") + CustomerCode.trimmed();
    // Any kind but a company's is a person's.
    return {CustomerCode, CustomerKind == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("P"), name};
}

void TFormDQCallerBig::loadShownMemo()
{
    MemoCall->setPlainText(Callbacks.loadMemo ? Callbacks.loadMemo(CustomerCode, CustomerKind) : QString());
    // The owner is set together with the text, because SaveMemo() writes to memoOwner_ and not to
    // the caller shown. A change to one without the other would store the memo under another
    // customer.
    memoOwner_ = shownCustomer();
    LabelMemoOwner->hide();
    leaveMemoEdit();
}

void TFormDQCallerBig::fitCallerText()
{
    // Each fit starts from the chosen size, not from the last result, so the text grows back when
    // a shorter caller follows or the window gets wider.
    QFont f = MemoCID->font();
    f.setPointSize(centerSize_);
    // The width left for text: a viewport of 600 with a document margin of 4 leaves 600 - 8 - 4 =
    // 588 pixels. Before the window is laid out this can be zero or less, and then nothing is
    // shrunk.
    const int room = MemoCID->viewport()->width() - 2 * int(MemoCID->document()->documentMargin()) - 4;
    const QStringList lines = MemoCID->toPlainText().split(QLatin1Char('\n'));
    while (room > 0 && f.pointSize() > 8) {
        const QFontMetrics metrics(f);
        int widest = 0;
        for (const QString &line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        if (widest <= room)
            break;
        f.setPointSize(f.pointSize() - 1);
    }
    if (f != MemoCID->font())
        MemoCID->setFont(f);
}



bool TFormDQCallerBig::memoEditing() const { return BitBtnMemoSave->isEnabled(); }
bool TFormDQCallerBig::pictureEditing() const { return BitBtnPicSave->isEnabled(); }
// isHidden() tells what was set on the widget itself, so the answer is right even while the whole
// window is not on screen.
bool TFormDQCallerBig::pictureShown() const { return !Panel_Image->isHidden() && Panel_Image->height() != 0 && !ImageArea->isHidden(); }

void TFormDQCallerBig::loadPicture()
{
    // The file follows the caller shown even while the area is hidden, so an edit never
    // reaches the previous caller's picture.
    choice_ = CallerBigLogic::choosePicture(dataFolder_, CustomerCode, CustomerKind);
    // A file that is there but cannot be read leaves picture_ null with choice_.exists true.
    // EditPicture() knows by this pair that it must not start from a blank picture.
    picture_ = QImage();
    if (choice_.exists && olepicture::read(choice_.path, picture_) != olepicture::ReadResult::Ok)
        picture_ = QImage();
    const bool rightShown = !CheckBox_RGH->isChecked();
    Panel_Memo_Image->setVisible(rightShown);
    Panel_Memo_Image->setFixedWidth(rightShown ? 521 : 0);
    // Stands before the early returns, so an open edit is closed even when the right side or the
    // picture area is hidden.
    setPictureEditing(false);
    if (!rightShown)
        return;
    const bool areaShown = CheckBox_PIC->isChecked();
    Panel_Image->setVisible(areaShown);
    Panel_Image->setFixedHeight(areaShown ? 465 : 0);
    if (!areaShown)
        return;
    const bool shown = !picture_.isNull();
    ImageArea->setVisible(shown);
    LabelNoImage->setVisible(!shown);
    if (shown) {
        const bool stretch = CallerBigLogic::stretched(dataFolder_, choice_.displayKey);
        // The box's toggled signal runs applyPictureMode(). It is held back because that method is
        // called once below in either case, which also clears the old pixmap when there is no
        // picture.
        const bool was = CheckBoxMode->blockSignals(true);
        CheckBoxMode->setChecked(stretch);
        CheckBoxMode->blockSignals(was);
    }
    applyPictureMode();
}

void TFormDQCallerBig::applyPictureMode()
{
    ImageBox->setPixmap(QPixmap::fromImage(picture_));
    const bool stretch = CheckBoxMode->isChecked();
    // Stretched, the label fills the area and its pixmap is scaled to it without keeping the
    // proportions. Otherwise the label has to take the pixmap's size itself, or it would keep that
    // of the previous picture and the scroll bars would be wrong.
    ImageArea->setWidgetResizable(stretch);
    ImageBox->setScaledContents(stretch);
    if (!stretch)
        ImageBox->adjustSize();
}

void TFormDQCallerBig::setPictureEditing(bool on)
{
    BitBtnPicSave->setEnabled(on);
    BitBtnPicExit->setEnabled(on);
}

void TFormDQCallerBig::startMemoEdit(bool addLine)
{
    // Without the right to change customers the memo is shown, not edited.
    if (!xRightEdit())
        return;
    // True when the focus enters the pane: the text is made ready for a new line and the cursor
    // goes to it. False when a key opened the edit: text and cursor stay, so the letter lands
    // where the user was.
    if (addLine) {
        MemoCall->setPlainText(CallerBigLogic::memoEditStart(MemoCall->toPlainText(), MemoFirstLine));
        // setPlainText() sends the cursor to the start, so it is placed afterwards, at the top or
        // the end according to where new lines go.
        QTextCursor c = MemoCall->textCursor();
        c.movePosition(MemoFirstLine ? QTextCursor::Start : QTextCursor::End);
        MemoCall->setTextCursor(c);
    }
    paint(MemoCall, Qt::white);
    MemoCall->setReadOnly(false);
    BitBtnMemoSave->setEnabled(true);
    BitBtnMemoExit->setEnabled(true);
}

void TFormDQCallerBig::leaveMemoEdit()
{
    paint(MemoCall, palette().color(QPalette::Window));
    MemoCall->setReadOnly(true);
    BitBtnMemoSave->setEnabled(false);
    BitBtnMemoExit->setEnabled(false);
}

// If a memo is typed for customer A and B calls meanwhile, this stores it under A and then loads
// B's memo into the pane.
void TFormDQCallerBig::SaveMemo()
{
    if (!memoEditing())
        return;
    // Kept to see whether the save changed the text. The pane is set again only then, since
    // setting it would move the cursor.
    const QString typed = MemoCall->toPlainText();
    QString memo = typed;
    // A memo that could not be written stays in the pane, still being edited (the save told
    // why), rather than look saved. The pane shows what the save left to show: lines received
    // meanwhile, or after a refusal the stored memo with the lines typed.
    // Stored for the customer it was typed for, who may no longer be the one shown.
    const CallerCustomers::MemoOwner owner = memoOwner_;
    // With no callback there is nothing to refuse, and the memo counts as saved. The code is
    // trimmed and right-aligned again, so "123" and "       123" reach the save in the same form.
    const bool saved = !Callbacks.saveMemo || Callbacks.saveMemo(memo, xPadLeft(owner.code.trimmed(), 10), owner.kind);
    if (memo != typed)
        MemoCall->setPlainText(memo);
    if (!saved)
        return;
    leaveMemoEdit();
    if (Callbacks.memoSaved)
        Callbacks.memoSaved(memo);
    // Then the pane follows the caller shown.
    if (!CallerCustomers::sameCustomer(owner, shownCustomer()))
        loadShownMemo();
}

void TFormDQCallerBig::CancelMemo()
{
    // Loads the memo of the caller shown, who may be another than the one the dropped text was
    // typed for; the owner label goes with it.
    loadShownMemo();
}

void TFormDQCallerBig::Jump()
{
    if (!SpeedButtonInf->isEnabled())
        return;
    // A known customer is opened, and a call without a code starts a new customer with its number.
    // A code with no openCustomer callback does not fall through to a new customer.
    if (!CustomerCode.trimmed().isEmpty()) {
        if (Callbacks.openCustomer)
            Callbacks.openCustomer(xPadLeft(CustomerCode.trimmed(), 10), CustomerKind, CallLine, CallSerial);
    } else if (Callbacks.newCustomer) {
        Callbacks.newCustomer(CallerPhone, CallLine, CallSerial);
    }
}

void TFormDQCallerBig::EditPicture()
{
    // One drawing program at a time: editor_ and editDir_ hold a single edit.
    if (editor_)
        return;
    // The picture is the customer's: changing it is an edit of the customer.
    if (dq::refusedAndTold(dq::DataRight::Edit))
        return;
    if (choice_.path.isEmpty()) {
        xMessage(QStringLiteral("그림을 편집할 고객이 없습니다."));
        return;
    }
    if (choice_.exists && picture_.isNull()) {
        // Editing would start from a blank picture and replace a file this PC cannot show.
        xMessage(QStringLiteral("이 컴퓨터에서 표시할 수 없는 그림이어서 편집할 수 없습니다."));
        return;
    }
    // The drawing program of the picture window; where none is set yet, the same choice it offers.
    PictureEditProgram editor = PictureEditProgram::configured();
    if (editor.isNull())
        editor = TFormPictureEditChoice::ask(this);
    if (editor.isNull())
        return;
    const QString program = editor.program;
    // The folder of the last edit is kept until here, or until the window is destroyed, because
    // the finished() handler still has to read the bitmap from it.
    delete editDir_;
    editDir_ = new QTemporaryDir;
    const QString bitmap = editDir_->filePath(QStringLiteral("picture.bmp"));
    const QImage start = picture_.isNull() ? olepicture::blankPicture() : picture_;
    if (!editDir_->isValid() || !start.convertToFormat(QImage::Format_RGB888).save(bitmap, "BMP")) {
        xMessage(QStringLiteral("편집할 그림 파일을 만들 수 없습니다."));
        return;
    }
    const QStringList args = editor.argumentsFor(bitmap);
    // The area is shown even when there was no picture, so that the drawing has a place to appear
    // once the program ends.
    ImageArea->show();
    LabelNoImage->hide();
    setPictureEditing(true);
    editor_ = new QProcess(this);
    // The path is kept for the handler, since choice_ follows the caller shown and may be another
    // one by the time the program ends.
    const QString target = choice_.path;
    // Takes the drawing into picture_ and onto the screen only; nothing reaches the data folder
    // before SavePicture(). pictureEditing() is tested as well as the path because a cancelled
    // edit, or a second call from the same customer, leaves the path equal.
    connect(editor_, &QProcess::finished, this, [this, bitmap, target] {
        QImage image;
        // A call shown meanwhile has replaced the picture: the edit belongs to no one now.
        if (choice_.path == target && pictureEditing() && image.load(bitmap, "BMP") && !image.isNull()) {
            picture_ = image;
            applyPictureMode();
        }
        editor_->deleteLater();
        emit pictureEditFinished();
    });
    connect(editor_, &QProcess::errorOccurred, this, [this, program](QProcess::ProcessError e) {
        // A program that could not start sends no finished(), so the clean-up is done here. A
        // crash does send it and is left to the handler above.
        if (e != QProcess::FailedToStart)
            return;
        xMessage(QStringLiteral("그림 편집 프로그램을 실행할 수 없습니다.\r%1").arg(program));
        setPictureEditing(false);
        editor_->deleteLater();
        emit pictureEditFinished();
    });
    editor_->start(program, args);
}

bool TFormDQCallerBig::SavePicture()
{
    // The right is tested last, so its message comes only when there is a picture to save.
    if (!pictureEditing() || picture_.isNull() || choice_.path.isEmpty() || dq::refusedAndTold(dq::DataRight::Edit))
        return false;
    QDir(dataFolder_).mkpath(QStringLiteral("IMAGE"));
    QString error;
    // A failed write leaves the edit open and the picture in memory, so saving can be tried again.
    if (!olepicture::write(choice_.path, picture_, &error)) {
        xMessage(error);
        return false;
    }
    choice_.exists = true;
    setPictureEditing(false);
    return true;
}

void TFormDQCallerBig::CancelPicture()
{
    // With the edit closed, a drawing program still running can no longer change the picture when
    // it ends.
    setPictureEditing(false);
    loadPicture();
}

bool TFormDQCallerBig::PrintWindow()
{
    // The memo pane is printed on white instead of the window's colour. Its background is put back
    // straight after the grab, white again if an edit is open.
    const QColor before = MemoCall->palette().color(QPalette::Base);
    paint(MemoCall, Qt::white);
    TFormDQQuickPrt print;
    print.Picture = grab().toImage();
    paint(MemoCall, before);
    return print.PrintPicture();
}

void TFormDQCallerBig::changeFont(QWidget *part, const QString &sample)
{
    TFormFontChange f(this);
    f.SampleText = sample;
    f.FontName = part->font().family();
    f.FontSize = QString::number(part->font().pointSize());
    if (f.exec() != QDialog::Accepted)
        return;
    // A size of zero or less is not used, and the part keeps the size it has.
    const int size = xStrToInt(f.ChosenFontSize());
    part->setFont(QFont(f.ChosenFontName(), size > 0 ? size : part->font().pointSize()));
    // The size chosen becomes the new upper limit for the caller's text, which is then fitted and
    // may be shown smaller.
    if (part == MemoCID) {
        centerSize_ = MemoCID->font().pointSize();
        fitCallerText();
    }
}

void TFormDQCallerBig::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // F3 has two uses: it goes to the customer when that is possible, and otherwise saves an open
    // memo.
    case Qt::Key_F3:
        if (SpeedButtonInf->isEnabled())
            Jump();
        else if (BitBtnMemoSave->isEnabled())
            SaveMemo();
        return;
    case Qt::Key_F11:
        if (BitBtnMemoSave->isEnabled())
            SaveMemo();
        return;
    // click() does nothing on a disabled button, so these two keys need no test.
    case Qt::Key_F9: BitBtnPicEdit->click(); return;
    case Qt::Key_F7: BitBtnPicPrt->click(); return;
    case Qt::Key_F10:
        if (BitBtnPicSave->isEnabled())
            SavePicture();
        return;
    case Qt::Key_Escape: close(); return;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

// Handles the keys and the focus of the two text boxes before they do. The fit after a resize is
// put off to the next turn of the event loop, when the box has its new width. Returning true keeps
// a key from the box; what falls through is handled by the box as usual.
bool TFormDQCallerBig::eventFilter(QObject *watched, QEvent *event)
{
    // The caller's lines follow the width their box gets (the right side shown or hidden).
    if (watched == MemoCID && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { fitCallerText(); });
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int k = key->key();
        if (k == Qt::Key_F3 || k == Qt::Key_F7 || k == Qt::Key_F9 || k == Qt::Key_F10 || k == Qt::Key_F11
            || k == Qt::Key_Escape) {
            keyPressEvent(key);
            return true;
        }
        // Enter in the caller's box closes the window, as that box takes no typing. In the memo
        // pane it stays a line break.
        if (watched == MemoCID && (k == Qt::Key_Return || k == Qt::Key_Enter)) {
            close();
            return true;
        }
        // After a save the focus is still in the memo pane, so no FocusIn comes and typing has to
        // open the edit. The key is not used up: the pane is writable by the time it arrives and
        // takes the letter. Keys without text, such as Shift or the arrows, open nothing, and
        // neither does a call without a customer code.
        if (watched == MemoCall && !memoEditing() && !CustomerCode.trimmed().isEmpty() && !key->text().isEmpty())
            startMemoEdit(false);
    } else if (event->type() == QEvent::FocusIn && watched == MemoCall && Callbacks.loadMemo && !memoEditing()
               && !CustomerCode.trimmed().isEmpty()) {
        startMemoEdit(true);
    }
    return QWidget::eventFilter(watched, event);
}
