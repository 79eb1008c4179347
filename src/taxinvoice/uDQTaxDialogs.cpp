/*
 * Builds five small dialogs around the tax lists: sort order, two range choosers, one line of
 * input, and renumbering of document numbers. A caller fills fields such as Table, CorpName or
 * Prompt first; showEvent then moves them, and the stored choices, into the widgets. Confirming
 * copies the widgets into result fields before accept(), because accept() runs done(), which
 * stores the window position and, for the ranges, the choices. Sorting and renumbering work on the
 * caller's tables directly instead of returning values. Choices are numbered from 1 while the
 * button arrays start at 0, hence the many offsets by one.
 */
#include "uDQTaxDialogs.h"

#include "Dataset.h"
#include "TaxRenumber.h"
#include "TaxTables.h"
#include "uDQEvent.h"
#include "uLibDQ.h"
#include "uProgress.h"
#include "uProgressTerm.h"
#include "xModule.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Returns a row that has no parent yet, so the caller must add it to a layout, which then adopts
// the buttons. An empty cancelText leaves out the second button. The dialog is the context of both
// connections, so they end with it.
QHBoxLayout *buttonRow(QDialog *d, const QString &okText, const QString &cancelText, const std::function<void()> &ok)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *b1 = new QPushButton(okText);
    row->addWidget(b1);
    QObject::connect(b1, &QPushButton::clicked, d, ok);
    if (!cancelText.isEmpty()) {
        auto *b2 = new QPushButton(cancelText);
        row->addWidget(b2);
        QObject::connect(b2, &QPushButton::clicked, d, &QDialog::reject);
    }
    return row;
}

// Fills box with new widgets owned by the returned group. Without withNone the fourth button is
// never created and box.kind[3] is not assigned, which is why range() tests each pointer before
// using it.
QGroupBox *dateGroup(TaxDateBox &box, bool withNone)
{
    auto *g = new QGroupBox(QStringLiteral("발행일자"));
    auto *l = new QVBoxLayout(g);
    const QString captions[4] = {QStringLiteral("일  별"), QStringLiteral("월  별"), QStringLiteral("기간별"),
                                 QStringLiteral("지정안함")};
    box.day = new QLineEdit;
    box.day->setInputMask(QStringLiteral("9999.99.99"));
    box.month = new QLineEdit;
    box.month->setInputMask(QStringLiteral("9999.99"));
    box.from = new QLineEdit;
    box.from->setInputMask(QStringLiteral("9999.99.99"));
    box.to = new QLineEdit;
    box.to->setInputMask(QStringLiteral("9999.99.99"));
    // Indexed like the buttons: one box for a day, one for a month, two for a period, none for the
    // last choice. The empty list is why the handler below checks before calling first().
    QList<QList<QLineEdit *>> edits = {{box.day}, {box.month}, {box.from, box.to}, {}};
    for (int i = 0; i < (withNone ? 4 : 3); ++i) {
        auto *row = new QHBoxLayout;
        box.kind[i] = new QRadioButton(captions[i]);
        row->addWidget(box.kind[i]);
        for (QLineEdit *e : edits[i])
            row->addWidget(e);
        row->addStretch();
        l->addLayout(row);
        // Switching fires this twice: the button going off hides its boxes, the one going on shows
        // its own and takes the focus. The list is captured by copy because the local one is gone
        // once this function returns.
        QObject::connect(box.kind[i], &QRadioButton::toggled, g, [edits, i](bool on) {
            for (QLineEdit *e : edits[i])
                e->setVisible(on);
            if (on && !edits[i].isEmpty())
                edits[i].first()->setFocus();
        });
    }
    // The presets are cut from the dotted date text. With 2024.03.15, left(7) gives the month
    // 2024.03, and left(8) plus 01 gives 2024.03.01, so the period runs from the first of the
    // month to today.
    const QDate today = QDate::currentDate();
    box.day->setText(xDateToText(today));
    box.month->setText(xDateToText(today).left(7));
    box.from->setText(xDateToText(today).left(8) + QStringLiteral("01"));
    box.to->setText(xDateToText(today));
    // No button is checked yet, so all boxes start hidden. The dialogs check kind[0] when shown,
    // and that toggle brings the day box back.
    for (int i = 0; i < 3; ++i)
        for (QLineEdit *e : edits[i])
            e->setVisible(false);
    return g;
}

// A stored choice "1".."n"; anything else selects the last one.
int storedChoice(const QString &section, const QString &key, int count)
{
    const int v = xStrToInt(xReadString(section, key, QStringLiteral("1")));
    // Callers subtract one and index a button array with the result, so it has to stay within
    // 1..count. With count 3, a stored 2 stays 2, while 0 or 7 becomes 3.
    return v >= 1 && v <= count ? v : count;
}

// The buttons array must have room for one pointer per caption. The buttons share the group box as
// parent, which makes them exclusive among themselves and independent of the other groups in the
// dialog.
QGroupBox *radioGroup(const QString &title, QRadioButton **buttons, const QStringList &captions)
{
    auto *g = new QGroupBox(title);
    auto *l = new QVBoxLayout(g);
    for (int i = 0; i < captions.size(); ++i) {
        buttons[i] = new QRadioButton(captions[i]);
        l->addWidget(buttons[i]);
    }
    return g;
}

// Gives the checked position counted from 1, the form in which choices are stored and returned.
// With nothing checked it falls back to 1, so the result is a valid choice either way.
int checkedIndex(QRadioButton *const *buttons, int count)
{
    for (int i = 0; i < count; ++i)
        if (buttons[i] && buttons[i]->isChecked())
            return i + 1;
    return 1;
}

} // namespace

// Turns the checked button into a kind, relying on the TaxFilters values following the button
// order. A day or month fills only from, a period fills both ends, and the fourth choice copies no
// text. The input masks keep their dots in text(), so a cleared day box yields ".." and not an
// empty string.
TaxFilters::DateRange TaxDateBox::range() const
{
    TaxFilters::DateRange r;
    for (int i = 0; i < 4; ++i)
        if (kind[i] && kind[i]->isChecked())
            r.kind = i + 1;
    if (r.kind == TaxFilters::Day)
        r.from = day->text();
    else if (r.kind == TaxFilters::Month)
        r.from = month->text();
    else if (r.kind == TaxFilters::Period) {
        r.from = from->text();
        r.to = to->text();
    }
    return r;
}

// ---- Sort ---------------------------------------------------------------------------------

TFormDQTaxSort::TFormDQTaxSort(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 정렬순서"));
    auto *root = new QVBoxLayout(this);
    root->addWidget(radioGroup(QString(), Choices,
                               {QStringLiteral("1.문서번호순"), QStringLiteral("2.발행일자순"), QStringLiteral("3.업체번호순"),
                                QStringLiteral("4.사업자번호"), QStringLiteral("5.업체상호순")}));
    for (int i = 0; i < 5; ++i)
        connect(Choices[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // The order is applied to the table as soon as a button is chosen, not on closing, so
            // there is nothing to cancel and the dialog has only a confirm button. The test of on
            // skips the button that is being released.
            if (on && Table)
                Table->setOrder(i + 1);
        });
    root->addLayout(buttonRow(this, QStringLiteral("확인[Esc]"), QString(), [this] { accept(); }));
}

void TFormDQTaxSort::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    // An order outside 1..5 has no button here, so none is checked and the table keeps it.
    // Checking a button also runs the toggle handler, which sets the same order again.
    if (Table && Table->order() >= 1 && Table->order() <= 5)
        Choices[Table->order() - 1]->setChecked(true);
    xReadPosition(this, QStringLiteral("DQTaxSort"), 220, 330);
    QDialog::showEvent(event);
}

void TFormDQTaxSort::keyPressEvent(QKeyEvent *event)
{
    // The digit key codes are consecutive, so 3 minus 1 gives index 2, the third choice. Checking
    // the button sets the order through its handler, and the dialog closes at once.
    if (event->key() >= Qt::Key_1 && event->key() <= Qt::Key_5) {
        Choices[event->key() - Qt::Key_1]->setChecked(true);
        accept();
        return;
    }
    // Escape is caught before QDialog would turn it into a reject; here it confirms, just like
    // Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormDQTaxSort::done(int result)
{
    // done() is reached by accept and reject alike, so the position is kept however the dialog
    // ends. The vertical coordinate is passed first.
    xWritePosition(this, QStringLiteral("DQTaxSort"), y(), x());
    QDialog::done(result);
}

// ---- Range of the issue lists ---------------------------------------------------------------

TFormDQScope43::TFormDQScope43(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 범위설정"));
    auto *root = new QVBoxLayout(this);
    auto *corp = radioGroup(QStringLiteral("업체지정"), Corp,
                            {QStringLiteral("업체를 지정하지 않음"), QStringLiteral("아래의 업체명으로 지정"),
                             QStringLiteral("아래의 사업자번호로 지정")});
    xEditCorpName = new QLineEdit;
    xEditCorpCode = new QLineEdit;
    corp->layout()->addWidget(xEditCorpName);
    corp->layout()->addWidget(xEditCorpCode);
    // Uses clicked and not toggled, so restoring the stored choice in showEvent does not move the
    // focus; only the user's own click does.
    connect(Corp[1], &QRadioButton::clicked, this, [this] { xEditCorpName->setFocus(); });
    connect(Corp[2], &QRadioButton::clicked, this, [this] { xEditCorpCode->setFocus(); });
    root->addWidget(corp);
    root->addWidget(dateGroup(DateBox, false));
    root->addWidget(radioGroup(QStringLiteral("발행옵션"), Issue,
                               {QStringLiteral("전체자료를 대상으로 합니다"), QStringLiteral("세금계산서 발행안한 자료만으로 합니다"),
                                QStringLiteral("세금계산서를 발행한 자료만으로 합니다")}));
    root->addWidget(radioGroup(QStringLiteral("인쇄옵션"), Detail,
                               {QStringLiteral("세부내역을 인쇄하지 않습니다"), QStringLiteral("품목,규격등 세부내역을 인쇄합니다")}));
    root->addLayout(buttonRow(this, QStringLiteral("설정[F12]"), QStringLiteral("취소[Esc]"), [this] { apply(); }));
}

void TFormDQScope43::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    xEditCorpName->setText(CorpName.trimmed());
    xEditCorpCode->setText(CorpCode.trimmed());
    // The last used choices come back from the settings, whereas the company name and number come
    // from the caller's fields.
    Corp[storedChoice(QStringLiteral("DQScope43"), QStringLiteral("GUBUN"), 3) - 1]->setChecked(true);
    Issue[storedChoice(QStringLiteral("DQScope43"), QStringLiteral("SCOPE"), 3) - 1]->setChecked(true);
    Detail[storedChoice(QStringLiteral("DQScope43"), QStringLiteral("PFORM"), 2) - 1]->setChecked(true);
    // Outside period mode printing details is not offered. This has to follow the restore above,
    // since it overrides the stored choice; done() then leaves the stored value alone.
    if (!PeriodMode) {
        Detail[0]->setChecked(true);
        Detail[1]->setEnabled(false);
    }
    // Each showing starts on a single day, whichever date kind was used before. The date texts
    // themselves are not reset here.
    DateBox.kind[0]->setChecked(true);
    xReadPosition(this, QStringLiteral("DQScope43"), 240, 110);
    QDialog::showEvent(event);
}

void TFormDQScope43::apply()
{
    // All results must be in place before accept(), after which the caller reads them. DateKind is
    // 1 to 3 here, as this dialog has no choice without a date.
    Dates = DateBox.range();
    DateKind = Dates.kind;
    CorpKind = checkedIndex(Corp, 3);
    // Only the box belonging to the chosen kind counts: 2 takes the name, 3 the business number,
    // and 1 gives an empty value even if text was typed.
    CorpValue = CorpKind == 2 ? xEditCorpName->text().trimmed() : CorpKind == 3 ? xEditCorpCode->text().trimmed() : QString();
    IssueOption = checkedIndex(Issue, 3);
    DetailOption = checkedIndex(Detail, 2);
    accept();
}

void TFormDQScope43::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        apply();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormDQScope43::done(int result)
{
    // A DateKind of 0 marks a cancelled dialog for the caller. The other result fields keep what
    // they held before.
    if (result != QDialog::Accepted)
        DateKind = 0;
    // The choices are remembered even after a cancel. The detail choice is skipped outside period
    // mode, where it was forced to 1 and would overwrite the user's real preference.
    xWriteString(QStringLiteral("DQScope43"), QStringLiteral("GUBUN"), QString::number(checkedIndex(Corp, 3)));
    xWriteString(QStringLiteral("DQScope43"), QStringLiteral("SCOPE"), QString::number(checkedIndex(Issue, 3)));
    if (PeriodMode)
        xWriteString(QStringLiteral("DQScope43"), QStringLiteral("PFORM"), QString::number(checkedIndex(Detail, 2)));
    xWritePosition(this, QStringLiteral("DQScope43"), y(), x());
    QDialog::done(result);
}

// ---- Scope ------------------------------------------------------------------------------------

TFormDQScope45::TFormDQScope45(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 범위설정"));
    auto *root = new QVBoxLayout(this);
    // Here the fourth choice, no date limit, is included, so Dates.kind can also be 4.
    root->addWidget(dateGroup(DateBox, true));
    root->addWidget(radioGroup(QStringLiteral("기타옵션"), Send,
                               {QStringLiteral("전체자료를 대상으로 합니다"), QStringLiteral("전자세금계산서 발행안한 자료만으로 합니다"),
                                QStringLiteral("전자세금계산서를 발행한 자료만으로 합니다")}));
    root->addLayout(buttonRow(this, QStringLiteral("설정[F12]"), QStringLiteral("취소[Esc]"), [this] { apply(); }));
}

void TFormDQScope45::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    Send[storedChoice(QStringLiteral("DQScope45"), QStringLiteral("SCOPE"), 3) - 1]->setChecked(true);
    DateBox.kind[0]->setChecked(true);
    xReadPosition(this, QStringLiteral("DQScope45"), 240, 110);
    QDialog::showEvent(event);
}

void TFormDQScope45::apply()
{
    Dates = DateBox.range();
    SendOption = checkedIndex(Send, 3);
    accept();
}

void TFormDQScope45::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        apply();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormDQScope45::done(int result)
{
    // The option on screen is stored on cancel too, while Dates and SendOption change only in
    // apply().
    xWriteString(QStringLiteral("DQScope45"), QStringLiteral("SCOPE"), QString::number(checkedIndex(Send, 3)));
    xWritePosition(this, QStringLiteral("DQScope45"), y(), x());
    QDialog::done(result);
}

// ---- One line of input ------------------------------------------------------------------------

TFormDQStatGet::TFormDQStatGet(QWidget *parent) : QDialog(parent)
{
    auto *root = new QVBoxLayout(this);
    auto *head = new QLabel;
    // showEvent finds the label by this name and uses the result without a null check, so both
    // places must change together.
    head->setObjectName(QStringLiteral("LabelHead"));
    root->addWidget(head);
    xEditText = new QLineEdit;
    root->addWidget(xEditText);
    // Enter in the box and the confirm button share this handler. Result is written only here, so
    // a cancel leaves it as it was.
    auto ok = [this] {
        Result = xEditText->text().trimmed();
        accept();
    };
    connect(xEditText, &QLineEdit::returnPressed, this, ok);
    root->addLayout(buttonRow(this, QStringLiteral("확인[F12]"), QStringLiteral("취소[Esc]"), ok));
}

void TFormDQStatGet::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    setWindowTitle(QStringLiteral(" ") + Title);
    findChild<QLabel *>(QStringLiteral("LabelHead"))->setText(Prompt);
    xEditText->setText(Value);
    xReadPosition(this, QStringLiteral("DQStatGet"), 200, 200);
    QDialog::showEvent(event);
}

void TFormDQStatGet::done(int result)
{
    xWritePosition(this, QStringLiteral("DQStatGet"), y(), x());
    QDialog::done(result);
}

// ---- Renumbering ------------------------------------------------------------------------------

TFormDQTaxChange::TFormDQTaxChange(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 문서번호정리"));
    auto *root = new QVBoxLayout(this);
    for (const char *t : {"문서번호는 숫자가 아닌 문자형식으로 저장되므로 이 작업이 필요합니다.",
                          "10, 500, 9, 2000 등의 문서번호가 있는 경우 가장 마지막 문서번호는 9입니다",
                          "2000을 가장 마지막 문서로 정하고 싶다면 0010, 0500, 0009, 2000 등의 형식으로",
                          "전체 자릿수를 동일하게 새로 정리하셔야 합니다.",
                          "자릿수를 4로 지정하면 10→0010, 500→0500, 9→0009, 2000→2000"})
        root->addWidget(new QLabel(QString::fromUtf8(t)));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("자릿수를")));
    ComboBoxDigit = new QComboBox;
    ComboBoxDigit->setEditable(true);
    // A width is typed, never completed: "1" must not become "10".
    ComboBoxDigit->setCompleter(nullptr);
    // The list offers 5 to 10, but the box is editable, so the width 4 used in the explanation
    // above can still be typed.
    for (int i = 5; i <= 10; ++i)
        ComboBoxDigit->addItem(QString::number(i));
    ComboBoxDigit->setCurrentText(QStringLiteral("10"));
    row->addWidget(ComboBoxDigit);
    row->addWidget(new QLabel(QStringLiteral("자리로 정리합니다. ( 최대 10자리까지 가능 )")));
    root->addLayout(row);
    auto *buttons = buttonRow(this, QStringLiteral("진행[F12]"), QStringLiteral("취소[Esc]"), [this] { run(); });
    auto *help = new QPushButton(QStringLiteral("도움말[F1]"));
    connect(help, &QPushButton::clicked, this, [] { xHelpPage(QStringLiteral("u_cow161"), QStringLiteral("u")); });
    buttons->addWidget(help);
    root->addLayout(buttons);
}

// Works in a fixed order: plan, refusal, the user's consent, opening the audit log, and only then
// the renumbering. Every exit before that last step leaves the document numbers unchanged.
void TFormDQTaxChange::run()
{
    if (!HeaderTable || !LineTable)
        return;
    const int width = xStrToInt(ComboBoxDigit->currentText());
    // The typed width is not range-checked here; the plan carries any refusal as text, which is
    // shown while the dialog stays open for another try.
    const TaxRenumber::Plan plan = TaxRenumber::plan(*HeaderTable, width);
    if (!plan.refusal.isEmpty()) {
        xMessage(plan.refusal);
        return;
    }
    if (!xMessageYN(TaxRenumber::confirmText(plan)))
        return;
    // Every changed number goes into the audit log, as the customers' renumbering does.
    dq::xbase::Dataset events;
    events.setTableName(QStringLiteral("DQEVENT.DBF"));
    // Opened before the first number changes, so a log that cannot be opened stops the work while
    // nothing has been touched. The table's own open message is preferred, with the general error
    // text as fallback.
    if (!xEventOpen(xDataFolder(), events, true, false)) {
        xMessage(xOpenTableMessage(events).isEmpty() ? events.errorText() : xOpenTableMessage(events));
        return;
    }
    TFormProgressTerm progress(this);
    progress.SetTitle(QStringLiteral("관리번호 자동변경"));
    progress.SetCount(1);
    // An empty table would give a maximum of 0, so at least 1 is passed.
    progress.SetMax(qMax(1, plan.rowCount));
    progress.show();
    // The first callback moves the progress bar and returns false once the user has cancelled. The
    // second writes the old and new number to the audit log and hands back whether that succeeded.
    const TaxRenumber::Result r = TaxRenumber::run(
        *HeaderTable, *LineTable, width,
        [&](int pos, int) {
            progress.SetPosition(pos);
            return !progress.Cancelled();
        },
        [&](const QString &oldNo, const QString &newNo) {
            return xEventAdd(TaxTables::kAuditKind, QStringLiteral("자동"), oldNo, newNo, events);
        });
    // The log and the progress window are closed before the result message, which waits for the
    // user.
    events.close();
    progress.close();
    xMessage(r.message);
    // The dialog closes only if the renumbering ran; otherwise it stays open after the message.
    if (r.ran)
        accept();
}

void TFormDQTaxChange::showEvent(QShowEvent *event)
{
    xApplyFormColor(this);
    xReadPosition(this, QStringLiteral("DQTaxChange"), 200, 200);
    QDialog::showEvent(event);
}

void TFormDQTaxChange::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        run();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        xHelpPage(QStringLiteral("u_cow161"), QStringLiteral("u"));
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormDQTaxChange::done(int result)
{
    xWritePosition(this, QStringLiteral("DQTaxChange"), y(), x());
    QDialog::done(result);
}
