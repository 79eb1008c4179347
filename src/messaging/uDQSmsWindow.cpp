/*
 * Composes text messages and sends them to one receiver or a group through a vendor's
 * SmsConnector. The connector's letter selects the traits and widgets, so one window class serves
 * the four small subclasses at the end, which only supply a connector and a caption. Callers fill
 * the window through the setters; showEvent() then logs in and restores kept settings, send()
 * passes a snapshot from state() to SmsSendFlow, and closeEvent() stores what the next show reads.
 * block_ and the lines of ListBoxNames describe the same recipients and must stay in step row by
 * row.
 */
#include "uDQSmsWindow.h"

#include "Dataset.h"
#include "MSoftConnector.h"
#include "MunjaneConnector.h"
#include "NamooConnector.h"
#include "OpenUrl.h"
#include "SmsExcelRecipients.h"
#include "SmsSavedTexts.h"
#include "SmsSettings.h"
#include "SuremConnector.h"
#include "uDQSMSExcel.h"
#include "uDQSMSMessage.h"
#include "uLibDQ.h"
#include "uProgressTerm.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <optional>

namespace {
const char *const kSymbols[] = {"→", "☎", "▲", "★", "◀", "●", "▶", "◆", "♣", "※", "☏", "△",
                                "☆", "◁", "○", "▷", "◇", "♧", "♡", "♥", "◎", "◈", "♪", "♬"};
}

// The connector must not be null, as its letter is read at once. Members are initialised in the
// order of their declaration, so connector_ has to stay declared before traits_.
TFormDQSmsWindow::TFormDQSmsWindow(std::unique_ptr<SmsConnector> connector, const QString &caption, QWidget *parent)
    : QDialog(parent, dq::stayOnTop(Qt::Tool))
    , connector_(std::move(connector))
    , traits_(SmsVendorTraits::of(connector_->letter()))
{
    buildUi(caption);
}

TFormDQSmsWindow::~TFormDQSmsWindow() = default;

// Letter N gets a reduced window without title box, kind choice, exclusion menu, manage and Excel
// buttons, but with some buttons and a duplicates box of its own. Code outside this method must
// therefore test xEditHead and CheckBoxDupe for null.
void TFormDQSmsWindow::buildUi(const QString &caption)
{
    setWindowTitle(caption);
    auto *top = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    top->addLayout(left, 3);
    top->addLayout(right, 2);
    const bool namoo = traits_.letter == QLatin1String("N");

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("  받을사람")), 0, 0);
    form->addWidget(xEditTo = new QLineEdit, 0, 1);
    xEditTo->setObjectName("xEditTo");
    form->addWidget(new QLabel(QStringLiteral("보내는사람")), 1, 0);
    form->addWidget(xEditFrom = new QLineEdit, 1, 1);
    xEditFrom->setObjectName("xEditFrom");
    if (!namoo) {
        form->addWidget(new QLabel(QStringLiteral("문자제목")), 2, 0);
        form->addWidget(xEditHead = new QLineEdit, 2, 1);
        xEditHead->setObjectName("xEditHead");
    }
    left->addLayout(form);
    left->addWidget(MemoMessage = new QPlainTextEdit);
    MemoMessage->setObjectName("MemoMessage");
    MemoMessage->setLineWrapMode(QPlainTextEdit::NoWrap);
    left->addWidget(LabelMessage = new QLabel(QStringLiteral("0")));
    auto *kinds = new QHBoxLayout;
    // Created for each vendor, even where they are not offered, because state() and
    // attachPicture() use them without a null check.
    RadioButtonSMS = new QRadioButton(QStringLiteral("SMS전송"));
    RadioButtonMMS = new QRadioButton(QStringLiteral("MMS전송"));
    RadioButtonSMS->setChecked(true);
    if (!namoo) {
        kinds->addWidget(RadioButtonSMS);
        kinds->addWidget(RadioButtonMMS);
    } else {
        RadioButtonSMS->hide();
        RadioButtonMMS->hide();
    }
    // Radio buttons exclude each other within one parent widget. This separate parent keeps the
    // choice between immediate and reserved sending apart from SMS and MMS; without it, choosing a
    // reservation would uncheck the message kind.
    auto *whenBox = new QWidget;
    auto *when = new QHBoxLayout(whenBox);
    when->setContentsMargins(0, 0, 0, 0);
    when->addWidget(RadioButtonS0 = new QRadioButton(QStringLiteral("즉시전송")));
    when->addWidget(RadioButtonS1 = new QRadioButton(QStringLiteral("예약전송")));
    RadioButtonS0->setChecked(true);
    when->addWidget(xEditDate = new QLineEdit);
    xEditDate->setInputMask(QStringLiteral("9999.99.99"));
    when->addWidget(xEditTime = new QLineEdit);
    xEditTime->setInputMask(QStringLiteral("99:99"));
    xEditDate->setMinimumWidth(96);
    xEditTime->setMinimumWidth(56);
    kinds->addWidget(whenBox);
    left->addLayout(kinds);
    auto *symbols = new QGridLayout;
    // Two rows of twelve: i = 13 lands in row 1, column 1 and is named xEditS14. The bound must
    // match the number of entries in kSymbols.
    for (int i = 0; i < 24; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(kSymbols[i]));
        b->setObjectName(QStringLiteral("xEditS%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        b->setFixedWidth(28);
        b->setFocusPolicy(Qt::NoFocus);
        symbols->addWidget(b, i / 12, i % 12);
        connect(b, &QPushButton::clicked, this, [this, b] {
            // The symbol goes to the end of the trimmed text and not to the cursor: "abc " and a
            // star give "abc★". setPlainText() puts the cursor at the start, so it is moved to the
            // end for further typing.
            MemoMessage->setPlainText(MemoMessage->toPlainText().trimmed() + b->text());
            MemoMessage->setFocus();
            MemoMessage->moveCursor(QTextCursor::End);
        });
    }
    left->addLayout(symbols);
    left->addWidget(CheckBoxSave = new QCheckBox(QStringLiteral("문자메시지 내용을 계속 사용하도록 남겨둡니다")));
    left->addWidget(CheckBoxDown = new QCheckBox(QStringLiteral("메시지전송 성공 후에 창을 자동으로 닫습니다")));
    if (namoo)
        left->addWidget(CheckBoxDupe = new QCheckBox(QStringLiteral("단체발송목록에서 중복된 전화번호는 제외합니다")));

    right->addWidget(PageControl1 = new QStackedWidget);
    // The recipient list must be added first and the picture second: the setCurrentIndex() calls
    // elsewhere use 0 for the list and 1 for the picture.
    PageControl1->addWidget(ListBoxNames = new QListWidget);
    ListBoxNames->setObjectName("ListBoxNames");
    ListBoxNames->setFont(QFont(QStringLiteral("monospace")));
    PageControl1->addWidget(Image1 = new QLabel);
    Image1->setScaledContents(true);
    if (!namoo) {
        ListBoxNames->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(ListBoxNames, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
            QMenu menu;
            QAction *a = menu.addAction(QStringLiteral("발송대상에서 제외/제외취소"));
            // exec() returns null when the menu is dismissed, so nothing is toggled then.
            if (menu.exec(ListBoxNames->mapToGlobal(pos)) == a)
                toggleExclusion(ListBoxNames->currentRow());
        });
    }
    right->addWidget(StaticTextPic = new QPushButton(QStringLiteral("사진첨부")));
    StaticTextPic->setObjectName("StaticTextPic");
    StaticTextPic->setVisible(traits_.pictures);
    right->addWidget(GroupBoxBase = new QGroupBox(QStringLiteral(" 전송정보 ")));
    auto *base = new QGridLayout(GroupBoxBase);
    base->addWidget(new QLabel(QStringLiteral("현재잔액")), 0, 0);
    base->addWidget(LabelCost = new QLabel(QStringLiteral("0")), 0, 1);
    base->addWidget(new QLabel(QStringLiteral("가능건수")), 1, 0);
    base->addWidget(LabelCount = new QLabel(QStringLiteral("0")), 1, 1);
    base->addWidget(new QLabel(QStringLiteral("건당금액")), 2, 0);
    base->addWidget(LabelDanga = new QLabel, 2, 1);
    auto *buttons = new QGridLayout;
    // Stores the new button in the member passed by reference, so each add() has to run before the
    // connect() that uses that member.
    auto add = [&](QPushButton *&b, const QString &text, int r, int c, const char *name) {
        b = new QPushButton(text);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b, r, c);
    };
    add(SpeedButtonLogin, QStringLiteral("로 그 인"), 0, 0, "SpeedButtonLogin");
    add(SpeedButtonCashRefer, QStringLiteral("잔액조회"), 0, 1, "SpeedButtonCashRefer");
    add(SpeedButtonPayMent, QStringLiteral("잔액충전"), 1, 0, "SpeedButtonPayMent");
    add(SpeedButtonResult, QStringLiteral("전송결과조회"), 1, 1, "SpeedButtonResult");
    add(SpeedButtonManage, QStringLiteral("예약취소 및 관리메뉴"), 2, 0, "SpeedButtonManage");
    add(SpeedButtonExcel, QStringLiteral("엑셀불러오기"), 2, 1, "SpeedButtonExcel");
    add(SpeedButtonLoad, QStringLiteral("문장가져오기"), 3, 0, "SpeedButtonLoad");
    add(SpeedButtonSave, QStringLiteral("문장저장하기"), 3, 1, "SpeedButtonSave");
    add(SpeedButtonSendOK, QStringLiteral("전송"), 4, 0, "SpeedButtonSendOK");
    add(SpeedButtonSaveNo, QStringLiteral("취소"), 4, 1, "SpeedButtonSaveNo");
    add(SpeedButtonClose, QStringLiteral("닫기[Esc]"), 5, 0, "SpeedButtonClose");
    add(SpeedButtonHelp, QStringLiteral("도 움 말"), 5, 1, "SpeedButtonHelp");
    SpeedButtonManage->setVisible(!namoo);
    SpeedButtonExcel->setVisible(!namoo);
    if (namoo) {
        add(SpeedButtonSystem, QStringLiteral("레지스터"), 6, 0, "SpeedButtonSystem");
        add(SpeedButtonHome, QStringLiteral("고객지원"), 6, 1, "SpeedButtonHome");
        add(StaticTextPack, QStringLiteral("PACK"), 7, 0, "StaticTextPack");
        connect(SpeedButtonSystem, &QPushButton::clicked, this, &TFormDQSmsWindow::registerComponent);
        connect(SpeedButtonHome, &QPushButton::clicked, this, &TFormDQSmsWindow::openHomePage);
        // The memo laid out again for the 16-byte-wide phone screen.
        connect(StaticTextPack, &QPushButton::clicked, this,
                [this] { MemoMessage->setPlainText(xRewrapMemo(MemoMessage->toPlainText(), 16)); });
    }
    right->addLayout(buttons);

    // Both slots run on each change of the memo, whether typed or set by code such as setMessage()
    // or loadSavedText().
    connect(MemoMessage, &QPlainTextEdit::textChanged, this, &TFormDQSmsWindow::updateByteCount);
    connect(MemoMessage, &QPlainTextEdit::textChanged, this, &TFormDQSmsWindow::forgetMadeUpTitle);
    connect(StaticTextPic, &QPushButton::clicked, this, &TFormDQSmsWindow::attachPicture);
    connect(SpeedButtonLogin, &QPushButton::clicked, this, [this] {
        // The login button passes true, while the automatic logins in prepare() and autoSend()
        // pass false.
        connector_->login(prompter_, true);
        refreshLabels();
    });
    connect(SpeedButtonCashRefer, &QPushButton::clicked, this, [this] {
        connector_->showBalance(prompter_);
        refreshLabels();
    });
    connect(SpeedButtonPayMent, &QPushButton::clicked, this, [this] { openPage(QStringLiteral("잔액충전")); });
    // The online manual of the vendor's window; Munjane's has none.
    connect(SpeedButtonHelp, &QPushButton::clicked, this, [this] {
        if (traits_.letter == QLatin1String("M"))
            xHelpPage(QStringLiteral("u_cow194"), QStringLiteral("u"));
        else if (traits_.letter == QLatin1String("S") || traits_.letter == QLatin1String("N"))
            xHelpPage(QStringLiteral("u_cow122"), QStringLiteral("u"));
    });
    connect(SpeedButtonResult, &QPushButton::clicked, this, [this] { openPage(QStringLiteral("전송결과조회")); });
    connect(SpeedButtonManage, &QPushButton::clicked, this, [this] { openPage(QStringLiteral("예약취소 및 관리메뉴")); });
    connect(SpeedButtonExcel, &QPushButton::clicked, this, &TFormDQSmsWindow::loadExcel);
    connect(SpeedButtonLoad, &QPushButton::clicked, this, &TFormDQSmsWindow::loadSavedText);
    connect(SpeedButtonSave, &QPushButton::clicked, this, &TFormDQSmsWindow::saveText);
    connect(SpeedButtonSendOK, &QPushButton::clicked, this, &TFormDQSmsWindow::send);
    connect(SpeedButtonSaveNo, &QPushButton::clicked, this, [this] {
        MemoMessage->clear();
        xEditTo->clear();
    });
    connect(SpeedButtonClose, &QPushButton::clicked, this, &QDialog::close);
    // Called once by hand, since the memo has not changed yet and the signal has not fired: it
    // sets the counter's text and colour and, where the traits ask for it, the message kind.
    updateByteCount();
    resize(760, 560);
}

void TFormDQSmsWindow::clearList() { ListBoxNames->clear(); }
void TFormDQSmsWindow::setMessage(const QString &text) { MemoMessage->setPlainText(text); }
void TFormDQSmsWindow::setSender(const QString &text) { xEditFrom->setText(text); }
void TFormDQSmsWindow::setReceiver(const QString &text) { xEditTo->setText(text); }
// Replaces the whole list. Line i has to belong to recipient i of the block given to setBlock(),
// and its first character has to be the exclusion mark, because toggleExclusion() relies on both.
void TFormDQSmsWindow::setListLines(const QStringList &lines)
{
    ListBoxNames->clear();
    ListBoxNames->addItems(lines);
}
void TFormDQSmsWindow::setBlock(const TSmsBlock &block) { block_ = block; }
void TFormDQSmsWindow::setAccount(const QString &choice)
{
    // Only the SuremConnector has a choice of accounts here; with another connector the cast gives
    // null and the call does nothing.
    if (auto *s = dynamic_cast<SuremConnector *>(connector_.get()))
        s->setAccount(choice);
}

void TFormDQSmsWindow::showTarget()
{
    if (isVisible()) {
        dq::showFromCaller(this);
        return;
    }
    show();
}

// Takes a copy of the widgets and block_, so the send flow works on values that later edits in the
// window do not touch.
SmsWindowState TFormDQSmsWindow::state() const
{
    SmsWindowState s;
    s.to = xEditTo->text();
    s.from = xEditFrom->text();
    s.memo = MemoMessage->toPlainText();
    s.title = xEditHead ? xEditHead->text() : QString();
    s.smsSelected = RadioButtonSMS->isChecked();
    // The button's caption decides whether a picture is attached: only with "(1)" in it is
    // picture_ used. showEvent() resets the caption, so a path left in picture_ from an earlier
    // show is not sent.
    s.picture = StaticTextPic->text().contains(QLatin1String("(1)")) ? picture_ : QString();
    s.reserve = RadioButtonS1->isChecked();
    s.date = xEditDate->text();
    s.time = xEditTime->text();
    for (int i = 0; i < ListBoxNames->count(); ++i)
        s.lines << ListBoxNames->item(i)->text();
    s.block = block_;
    s.closeAfter = CheckBoxDown->isChecked();
    return s;
}

void TFormDQSmsWindow::updateByteCount()
{
    const int n = smsByteCount(traits_.letter, MemoMessage->toPlainText());
    // The limit is inclusive for N and exclusive for the others. For N, 80 bytes still fit and 81
    // are too many; elsewhere a count equal to smsThreshold is already over.
    const bool over = traits_.letter == QLatin1String("N") ? n > 80 : n >= traits_.smsThreshold;
    LabelMessage->setText(traits_.letter == QLatin1String("N") ? QStringLiteral("%1 / 80").arg(n) : QString::number(n));
    LabelMessage->setStyleSheet(over ? QStringLiteral("color: red") : QStringLiteral("color: black"));
    // The kind follows the length on each edit and replaces a choice made by hand: text that grows
    // past the limit turns to MMS, and shortened text goes back to SMS.
    if (traits_.kindButtons)
        (over ? RadioButtonMMS : RadioButtonSMS)->setChecked(true);
}

void TFormDQSmsWindow::refreshLabels()
{
    const SmsLabels l = connector_->labels();
    LabelCost->setText(l.cost);
    LabelCount->setText(l.count);
    LabelDanga->setText(l.price);
}

// Resets the reservation time to now and the figures to 0, then logs in. The balance is asked for
// only after a successful login, and refreshLabels() comes last so that it shows what the
// connector holds by then.
void TFormDQSmsWindow::prepare()
{
    xEditDate->setText(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
    xEditTime->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
    LabelCost->setText(QStringLiteral("0"));
    LabelCount->setText(QStringLiteral("0"));
    if (connector_->login(prompter_, false))
        connector_->balance(prompter_);
    // The title shows the id of the account in use. J, M and N have their own settings key; S and
    // any other letter take UserSID.
    GroupBoxBase->setTitle(QStringLiteral(" 전송정보 / ") + SmsSettings::accountId(
        traits_.letter == QLatin1String("J") ? QStringLiteral("User5ID") : traits_.letter == QLatin1String("M") ? QStringLiteral("User4ID")
        : traits_.letter == QLatin1String("N") ? QStringLiteral("UserNID") : QStringLiteral("UserSID")));
    refreshLabels();
}

void TFormDQSmsWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    // Also drops an earlier attachment, since state() goes by this caption.
    StaticTextPic->setText(QStringLiteral("사진첨부"));
    // Saving a text adds a row to the saved texts: it needs the right to add records.
    SpeedButtonSave->setEnabled(xRightAdd());
    // autoSend() leaves the prompter quiet; without this reset, a window shown afterwards would
    // send without its progress display.
    prompter_.quiet = false;
    if (traits_.letter == QLatin1String("N")) {
        const QString site = SmsSettings::host(QStringLiteral("Namoo"));
        setWindowTitle(QStringLiteral(" 문자메시지-나무넷 (") + (site.isEmpty() ? QStringLiteral("홈페이지 주소 미지정") : site)
                       + QLatin1Char(')'));
        // The kept sender replaces the dispatcher's, unless a group list asked for this window.
        if (!groupRequest_) {
            const QString kept = xReadString(QStringLiteral("Namoo"), QStringLiteral("SENDFROM"), QStringLiteral("_")).trimmed();
            // A kept value of "_" stands for no sender and gives an empty box.
            xEditFrom->setText(kept == QLatin1String("_") ? QString() : kept);
        }
    }
    {
        // The login's messages come while the window is still being shown: they belong to it,
        // and the keyboard comes back to it when they close.
        dq::CallerScope owner(this);
        prepare();
    }
    const SmsKeptMessage::Options o = SmsKeptMessage::readOptions(traits_.letter);
    CheckBoxSave->setChecked(o.save);
    CheckBoxDown->setChecked(o.down);
    if (CheckBoxDupe)
        CheckBoxDupe->setChecked(o.dupe);
    // Kept text is restored only into a blank memo, so a message the caller set before showing the
    // window wins. The title is filled after the memo, because the memo's change signal runs
    // forgetMadeUpTitle(), which may clear the title box.
    if (o.save && xIsBlank(MemoMessage->toPlainText())) {
        MemoMessage->setPlainText(SmsKeptMessage::readMessage(traits_.letter));
        if (xEditHead)
            xEditHead->setText(SmsKeptMessage::readTitle());
    }
    PageControl1->setCurrentIndex(0);
    if (ListBoxNames->count() > 0)
        ListBoxNames->setCurrentRow(0);
}

// Removes a title that send() filled in for a blank box, so it does not stick to the next text. If
// the flow supplied "Hello" and the box still says so, it is cleared; if the user changed it to
// "Hello 2", it stays. Either way the remembered title is dropped, so a second call does nothing.
void TFormDQSmsWindow::forgetMadeUpTitle()
{
    if (xEditHead && !madeUpTitle_.isEmpty() && xEditHead->text() == madeUpTitle_)
        xEditHead->clear();
    madeUpTitle_.clear();
}

void TFormDQSmsWindow::closeEvent(QCloseEvent *event)
{
    forgetMadeUpTitle(); // never kept for the next message
    SmsKeptMessage::Options o;
    o.save = CheckBoxSave->isChecked();
    o.down = CheckBoxDown->isChecked();
    o.dupe = CheckBoxDupe && CheckBoxDupe->isChecked();
    SmsKeptMessage::writeOptions(traits_.letter, o);
    // A receiver that begins with this word marks a group send, whose text is not stored for N.
    const bool namooGroup = traits_.letter == QLatin1String("N") && xEditTo->text().startsWith(QStringLiteral("단체발송"));
    // J stores the text only when the box to keep it is ticked. The other vendors store it
    // whatever the box says, apart from N's group sends; the box then decides in showEvent()
    // whether it is restored.
    if ((traits_.letter != QLatin1String("J") || o.save) && !namooGroup)
        SmsKeptMessage::writeMessage(traits_.letter, MemoMessage->toPlainText(), xEditHead ? xEditHead->text() : QString());
    // Mirrors showEvent(): a sender that came with a group request is neither replaced by the kept
    // one nor stored over it.
    if (traits_.letter == QLatin1String("N") && !groupRequest_)
        xWriteString(QStringLiteral("Namoo"), QStringLiteral("SENDFROM"), xEditFrom->text().trimmed());
    QDialog::closeEvent(event);
}

void TFormDQSmsWindow::keyPressEvent(QKeyEvent *event)
{
    // close() is called because QDialog's own Esc would only reject, which hides the window
    // without a close event and so skips the storing in closeEvent().
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Enter in the receiver, sender, title and reservation boxes goes on to the next box, as
    // in the system's other entry boxes.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (qobject_cast<QLineEdit *>(focusWidget()))
            focusNextChild();
        // Enter stops here even when no line edit has the focus; passed on to QDialog, it could
        // press a default button. The memo handles Enter itself, so new lines still work there.
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormDQSmsWindow::registerComponent()
{
    auto *n = dynamic_cast<NamooConnector *>(connector_.get());
    if (!n)
        return;
    // This program reaches the vendor only through its component; without it there is
    // nothing to register, and that is said as the send says it.
    if (!n->gateway().available()) {
        prompter_.info(n->gateway().unavailableText());
        return;
    }
    prompter_.info(QStringLiteral("문자메시지 구성요소가 이미 사용가능한 상태입니다. 레지스터 등록작업이 필요하지 않습니다."));
}

void TFormDQSmsWindow::openHomePage()
{
    const QString site = SmsSettings::host(QStringLiteral("Namoo"));
    if (site.isEmpty()) {
        prompter_.info(SmsSettings::hostMissingText(QStringLiteral("Namoo")));
        return;
    }
    const QUrl url(site.contains(QLatin1String("://")) ? site : QStringLiteral("http://") + site);
    if (!xOpenUrl(url))
        prompter_.info(QStringLiteral("홈페이지에 연결할 수 없습니다.\r\r") + url.toString());
}

void TFormDQSmsWindow::toggleExclusion(int row)
{
    // currentRow() is -1 when nothing is selected, and the list may be longer or shorter than
    // block_, so the row is checked against both.
    if (row < 0 || row >= block_.Recipients.size() || row >= ListBoxNames->count())
        return;
    TSmsRecipient &r = block_.Recipients[row];
    // Any mark other than "x" counts as included. ExcludedCount moves with each switch, so it
    // stays equal to the number of marks only if marks change nowhere without it.
    if (r.Mark != QLatin1String("x")) {
        r.Mark = QStringLiteral("x");
        ++block_.ExcludedCount;
    } else {
        r.Mark = QStringLiteral(" ");
        --block_.ExcludedCount;
    }
    QListWidgetItem *item = ListBoxNames->item(row);
    // The mark is the first character of the line and must stay one character wide: " Kim" becomes
    // "xKim", and the next toggle turns it back.
    item->setText(r.Mark + item->text().mid(1));
}

void TFormDQSmsWindow::takeExcel(const QList<SmsExcelEntry> &entries)
{
    const SmsExcelList list = smsListFromExcel(entries);
    // The block and the lines come from the same list and are replaced together, which keeps their
    // rows matched. Three recipients put "단체발송(3)" into the receiver box.
    block_ = list.block;
    setListLines(list.lines);
    xEditTo->setText(QStringLiteral("단체발송(%1)").arg(block_.RecipientCount));
    if (list.skipped > 0)
        prompter_.info(smsExcelSkippedText(list.skipped));
}

void TFormDQSmsWindow::send()
{
    if (auto *n = dynamic_cast<NamooConnector *>(connector_.get()))
        n->dupe = CheckBoxDupe && CheckBoxDupe->isChecked();
    // Off while the flow runs, so that a click handled in the meantime cannot start a second send.
    SpeedButtonSendOK->setEnabled(false);
    // The send's questions and reports belong to this window, also when the send was started
    // from another one (a list's group send): their keyboard comes back here.
    std::optional<dq::CallerScope> owner;
    // A hidden window cannot own a message, so with autoSend() on a hidden window the current
    // caller stays the owner.
    if (isVisible())
        owner.emplace(this);
    SmsWindowState s = state();
    // Noted before the run, because afterwards the title in s may be one the flow supplied.
    const bool titleBlank = xEditHead && xEditHead->text().trimmed().isEmpty();
    SmsSendFlow flow(*connector_, prompter_);
    std::unique_ptr<TFormProgressTerm> progress;
    if (!prompter_.quiet) {
        // The progress window is created at the first report, so a send that reports nothing never
        // shows one. It goes away when send() returns. The callback returns false once the user
        // has cancelled.
        flow.progress = [this, &progress](int position, int max) {
            if (!progress) {
                progress = std::make_unique<TFormProgressTerm>(this);
                progress->SetTitle(QStringLiteral("단체발송 처리중입니다."));
                progress->SetMax(max);
                progress->show();
            }
            progress->SetPosition(position);
            return !progress->Cancelled();
        };
    }
    // The flow may change s, so its reservation flag and title are copied back to the widgets
    // afterwards.
    const SmsFlowResult r = flow.run(s);
    lastConfirmed_ = r.confirmed;
    if (s.reserve)
        RadioButtonS1->setChecked(true);
    // An empty title from the flow never wipes the box. Only a title put into a blank box is
    // remembered as made up, so forgetMadeUpTitle() leaves the user's own titles alone.
    if (xEditHead && xEditHead->text() != s.title && !s.title.isEmpty()) {
        xEditHead->setText(s.title);
        if (titleBlank)
            madeUpTitle_ = s.title;
    }
    SpeedButtonSendOK->setEnabled(true);
    refreshLabels();
    // Closing comes last, because closeEvent() reads the widgets and the made-up title that were
    // settled above.
    if (r.closeWindow)
        close();
}

// Sends without the user, for a window that may never have been shown. The result is the flow's
// confirmed flag, cleared beforehand so that an earlier send cannot answer for this one. The
// prompter stays quiet until the next showEvent().
bool TFormDQSmsWindow::autoSend()
{
    prompter_.quiet = true;
    lastConfirmed_ = false;
    if (!isVisible()) {
        // The show-time steps, without a window.
        xEditDate->setText(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
        xEditTime->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
        if (connector_->login(prompter_, false))
            connector_->balance(prompter_);
    }
    send();
    return lastConfirmed_;
}

void TFormDQSmsWindow::openPage(const QString &button)
{
    // The button's caption is the key by which the connector finds the page, so rewording a
    // caption here needs the same change there. An empty address opens nothing.
    const QString url = connector_->pageUrl(button, prompter_);
    if (!url.isEmpty())
        xOpenUrl(QUrl(url));
}

void TFormDQSmsWindow::attachPicture()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("이미지파일 (*.JPG *.jpg)"));
    // Cancelling the file dialog removes a picture attached before and returns to the recipient
    // list and to SMS; it is the way to detach one.
    if (file.isEmpty()) {
        PageControl1->setCurrentIndex(0);
        StaticTextPic->setText(QStringLiteral("사진첨부"));
        picture_.clear();
        RadioButtonSMS->setChecked(true);
        return;
    }
    picture_ = file;
    Image1->setPixmap(QPixmap(file));
    PageControl1->setCurrentIndex(1);
    StaticTextPic->setText(QStringLiteral("사진첨부(1)"));
    // For S a picture leaves the chosen kind as it is; the other vendors switch to MMS.
    if (traits_.letter != QLatin1String("S"))
        RadioButtonMMS->setChecked(true);
}

void TFormDQSmsWindow::loadSavedText()
{
    TFormDQSMSMessage form(this);
    if (form.exec() != QDialog::Accepted)
        return;
    // Set before the title, since the change it signals may clear the title box.
    MemoMessage->setPlainText(form.ChosenText);
    if (traits_.letter == QLatin1String("S") && xEditHead) {
        QString t = form.ChosenText;
        // The title box holds a single line, so line breaks are taken out before xSplitDbcs() cuts
        // the title from the text with a limit of 90.
        t.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        QString rest, head;
        xSplitDbcs(t, 1, 90, rest, head);
        xEditHead->setText(head);
    }
}

void TFormDQSmsWindow::saveText()
{
    // Checked here as well as on the button, whose state is set only in showEvent().
    if (!xRightAdd())
        return;
    if (xIsBlank(MemoMessage->toPlainText())) {
        xMessage(QStringLiteral("메시지창에 내용이 비워있으므로 저장이 안됩니다."));
        return;
    }
    dq::xbase::Dataset t;
    if (!OpenTableDQSMS(xDataFolder(), t, true, false)) {
        xMessage(t.errorText());
        return;
    }
    // The summary for S comes from xMessageText(), for the other vendors from xMemoJoin(); the
    // full memo text is stored beside it in either case.
    const QString summary = traits_.letter == QLatin1String("S") ? xMessageText(MemoMessage->toPlainText())
                                                                 : xMemoJoin(MemoMessage->toPlainText(), 0);
    // A store that fails (a full disk, the table held too long elsewhere) is told and taken
    // back, so closing the table does not store the row after all.
    QString why;
    if (!SmsSavedTexts::saveRow(t, QStringLiteral("SMS"), true, QString(), summary, MemoMessage->toPlainText(), &why))
        xMessage(why);
    t.close();
}

void TFormDQSmsWindow::loadExcel()
{
    TFormDQSMSExcel form(this);
    // Both must hold, so a dialog that ended without a workbook being read leaves the present
    // recipients untouched.
    if (form.exec() != QDialog::Accepted || !form.Loaded)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    takeExcel(form.Entries);
    QApplication::restoreOverrideCursor();
}

TFormDQSmsMunjane::TFormDQSmsMunjane(QWidget *parent)
    : TFormDQSmsWindow(std::make_unique<MunjaneConnector>(), QStringLiteral(" 문자메시지 ( 문자네2012 )"), parent)
{
    setObjectName("FormDQSmsMunjane");
}

TFormDQSmsMSoftCall::TFormDQSmsMSoftCall(QWidget *parent)
    : TFormDQSmsWindow(std::make_unique<MSoftConnector>(), QStringLiteral(" 문자메시지-엠소프트"), parent)
{
    setObjectName("FormDQSmsMSoftCall");
}

TFormDQSmsSuremCall::TFormDQSmsSuremCall(QWidget *parent)
    : TFormDQSmsWindow(std::make_unique<SuremConnector>(makeUnavailableSuremGateway()), QStringLiteral(" 문자메시지-슈어엠"),
                       parent)
{
    setObjectName("FormDQSmsSuremCall");
}

TFormDQSmsNamooCall::TFormDQSmsNamooCall(QWidget *parent)
    : TFormDQSmsWindow(std::make_unique<NamooConnector>(makeUnavailableNamooGateway()), QStringLiteral(" 문자메시지-나무넷"),
                       parent)
{
    setObjectName("FormDQSmsNamooCall");
}
