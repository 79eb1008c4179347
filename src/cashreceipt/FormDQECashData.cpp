/*
 * Fills the boxes for one receipt, keeps kind and total in step while the user types, and writes
 * the receipt back through ECashEntry. Table and Mode must be set before the window is shown,
 * because showEvent calls prepare, which fills the boxes once. Leaving the identity or an amount
 * box runs identityLeft or recomputeTotal through the event filter, and the two lookup buttons
 * copy a customer into the boxes. save gathers the boxes into an ECashEntryValues and closes the
 * window when the write succeeds.
 */
#include "FormDQECashData.h"

#include "Dataset.h"
#include "ECashEntry.h"
#include "EntryCommit.h"
#include "FormDQECashSeek.h"
#include "xEdit.h"
#include "xModule.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kECashDataKey = QStringLiteral("DQECashData");
// Grouping uses the English locale so that the separator is a comma on every PC; amountOf strips
// that same comma. 11000 is shown as 11,000 and read back as 11000.
QString grouped(qint64 v) { return QLocale(QLocale::English).toString(v); }
qint64 amountOf(const QLineEdit *e) { return xStrToInt64(e->text().remove(QLatin1Char(','))); }
} // namespace

TFormDQECashData::TFormDQECashData(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 현금영수증 거래내역"));
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Registers each box under its column name, which is how edit() finds it. edit() gives null
    // for a name not registered and its callers do not test for that, so a name used below must be
    // added in this constructor.
    auto add = [&](const char *field, const QString &caption, int maxLength) {
        auto *e = new QLineEdit;
        e->setObjectName(QString::fromLatin1(field));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        edits_.insert(QString::fromLatin1(field), e);
        form->addRow(caption, e);
        return e;
    };
    // With this mask text() still holds the dot when no digit is typed, which is why save reads
    // the month through xStoredText.
    add("DQEC02", QStringLiteral("해당년월"), 7)->setInputMask(QStringLiteral("9999.99"));
    add("DQEC15", QStringLiteral("고객명"), 30);
    add("DQEC04", QStringLiteral("신분확인"), 20)->installEventFilter(this);
    add("DQEC06", QStringLiteral("공급가액"), 11)->installEventFilter(this);
    add("DQEC07", QStringLiteral("부가세"), 10)->installEventFilter(this);
    // The total has no event filter: a total typed by hand stays until the supply or VAT box is
    // left again.
    add("DQEC09", QStringLiteral("합계금액"), 11);
    for (const char *f : {"DQEC06", "DQEC07", "DQEC09"})
        edits_.value(QString::fromLatin1(f))->setAlignment(Qt::AlignRight);
    ComboKind = new QComboBox;
    ComboKind->addItems({QStringLiteral("개인"), QStringLiteral("사업")});
    form->addRow(QStringLiteral("구분"), ComboKind);
    LabelCode = new QLabel(QStringLiteral("고객번호"));
    auto *code = new QLineEdit;
    code->setObjectName(QStringLiteral("DQEC14"));
    code->setReadOnly(true);
    code->setMaxLength(30);
    edits_.insert(QStringLiteral("DQEC14"), code);
    form->addRow(LabelCode, code);
    add("DQEC17", QStringLiteral("품목"), 20);
    add("DQEC18", QStringLiteral(" 문서번호"), 10);
    root->addLayout(form);
    auto *look = new QHBoxLayout;
    ButtonHistory = new QPushButton(QStringLiteral("현금영수증 발행내역"));
    ButtonBusiness = new QPushButton(QStringLiteral("사업자 정보"));
    look->addWidget(ButtonHistory);
    look->addWidget(ButtonBusiness);
    root->addLayout(look);
    root->addWidget(new QLabel(QStringLiteral("고객을 검색하여 정보를 가져올 수 있습니다")));
    auto *buttons = new QHBoxLayout;
    ButtonSave = new QPushButton(QStringLiteral("자료저장[F12]"));
    auto *cancel = new QPushButton(QStringLiteral("저장취소[Esc]"));
    buttons->addStretch();
    buttons->addWidget(ButtonSave);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    connect(ButtonHistory, &QPushButton::clicked, this, &TFormDQECashData::fromEarlierReceipt);
    connect(ButtonBusiness, &QPushButton::clicked, this, &TFormDQECashData::fromProvider);
    connect(ButtonSave, &QPushButton::clicked, this, &TFormDQECashData::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    runModal = [](QDialog *d) { return d->exec(); };
}

void TFormDQECashData::prepare()
{
    // A second showing must not overwrite what was typed, hence the flag. Without a Table the flag
    // stays unset, so a later call can still fill the boxes.
    if (prepared_ || !Table)
        return;
    prepared_ = true;
    xApplyFormColor(this);
    if (Mode == QStringLiteral("신규")) {
        const QString next = ECashEntry::nextNumber(*Table);
        edit("DQEC18")->setText(next);
        edit("DQEC02")->setText(QDate::currentDate().toString(QStringLiteral("yyyy.MM")));
        for (const char *f : {"DQEC04", "DQEC17", "DQEC15", "DQEC14"})
            edit(QString::fromLatin1(f))->clear();
        // This is a starting value; leaving the identity box replaces it with what kindOf finds.
        ComboKind->setCurrentText(QStringLiteral("사업"));
        for (const char *f : {"DQEC06", "DQEC07", "DQEC09"})
            edit(QString::fromLatin1(f))->setText(QStringLiteral("0"));
        LabelCode->setText(QStringLiteral("고객번호"));
        edit("DQEC18")->setFocus();
        return;
    }
    showStored();
}

void TFormDQECashData::showStored()
{
    // The snapshot is taken together with the values shown. save passes it on, so that a row
    // changed on another PC since this moment is noticed instead of overwritten.
    asRead_.read(*Table);
    const ECashEntryValues v = ECashEntry::load(*Table);
    edit("DQEC02")->setText(v.month);
    edit("DQEC04")->setText(v.identity);
    edit("DQEC17")->setText(v.item);
    edit("DQEC15")->setText(v.name);
    edit("DQEC18")->setText(v.number);
    // An empty stored kind shows as "사업". The combo is not editable, so a text outside its two
    // items would leave the current choice in place.
    ComboKind->setCurrentText(v.kind.isEmpty() ? QStringLiteral("사업") : v.kind);
    edit("DQEC06")->setText(grouped(v.supply));
    edit("DQEC07")->setText(grouped(v.vat));
    edit("DQEC09")->setText(grouped(v.total));
    edit("DQEC14")->setText(v.code);
    LabelCode->setText(v.company ? QStringLiteral("업체번호") : QStringLiteral("고객번호"));
    // What the approval service was told stays as it was.
    if (ECashEntry::isApproved(Table->field(QStringLiteral("DQEC10")))) {
        for (const char *f : {"DQEC02", "DQEC04", "DQEC06", "DQEC07", "DQEC09"})
            edit(QString::fromLatin1(f))->setReadOnly(true);
        // The disabled combo is also the mark of an approved row: identityLeft and both lookups
        // test it before they touch kind or identity.
        ComboKind->setEnabled(false);
    }
}

// Adds the two amounts and rewrites the total box alone: 10,000 and 1,000 give 11,000.
void TFormDQECashData::recomputeTotal()
{
    edit("DQEC09")->setText(grouped(amountOf(edit("DQEC06")) + amountOf(edit("DQEC07"))));
}

// Derives the kind from the identity each time that box is left, so a kind picked by hand holds
// until then. An approved row keeps its kind.
void TFormDQECashData::identityLeft()
{
    if (ComboKind->isEnabled())
        ComboKind->setCurrentText(ECashEntry::kindOf(edit("DQEC04")->text()));
}

void TFormDQECashData::fromEarlierReceipt()
{
    TFormDQECashSeek seek(this);
    if (runModal(&seek) != QDialog::Accepted)
        return;
    LabelCode->setText(seek.ChosenCustomerKind == QLatin1String("C") ? QStringLiteral("업체번호") : QStringLiteral("고객번호"));
    edit("DQEC14")->setText(seek.ChosenCode);
    edit("DQEC15")->setText(seek.ChosenName);
    // An approved receipt takes over just the code and the name. Setting text from code raises no
    // focus-out, so the chosen kind is not recomputed here.
    if (ComboKind->isEnabled()) {
        ComboKind->setCurrentText(seek.ChosenKind);
        edit("DQEC04")->setText(seek.ChosenIdentity);
    }
}

void TFormDQECashData::fromProvider()
{
    if (!OnGetBusinessData) {
        xMessage(QStringLiteral("사업자 정보를 가져올 고객검색이 연결되어 있지 않습니다.\r\r"
                                "고객번호, 고객명과 신분확인을 직접 입력하세요."));
        return;
    }
    // The handler gets 14 ready slots to fill by index, and the size is checked again in case it
    // replaced the list. Used here are 0 for the code, 4 for the name, 12 for the kind and 13 for
    // the identity.
    QStringList out;
    for (int i = 0; i < 14; ++i)
        out << QString();
    if (!OnGetBusinessData(out) || out.size() < 14)
        return;
    LabelCode->setText(QStringLiteral("고객번호"));
    edit("DQEC14")->setText(out[0]);
    edit("DQEC15")->setText(out[4]);
    if (ComboKind->isEnabled()) {
        ComboKind->setCurrentText(out[12]);
        edit("DQEC04")->setText(out[13]);
    }
}

bool TFormDQECashData::save()
{
    if (!Table)
        return false;
    // F12 does not move the focus, so the box being typed in has not been left yet. This has to
    // come before the boxes are read below; false ends the save with nothing written.
    if (!commitFocusedEntry(this))
        return false;
    QLineEdit *number = edit("DQEC18");
    auto focusNumber = [&] {
        number->setFocus();
        number->selectAll();
    };
    if (number->text().trimmed().isEmpty()) {
        xMessage(QStringLiteral("문서번호가\r공백이면 안됩니다.!"));
        focusNumber();
        return false;
    }
    ECashEntryValues v;
    v.month = xStoredText(edit("DQEC02"));
    v.name = edit("DQEC15")->text().trimmed();
    v.identity = edit("DQEC04")->text().trimmed();
    v.kind = ComboKind->currentText();
    v.code = edit("DQEC14")->text();
    // The caption of LabelCode is the one place that remembers whose code this is. Every text
    // other than "고객번호" is stored as a company, so the captions set elsewhere in this class must
    // keep that exact spelling.
    v.company = LabelCode->text() != QStringLiteral("고객번호");
    v.item = edit("DQEC17")->text().trimmed();
    v.supply = amountOf(edit("DQEC06"));
    v.vat = amountOf(edit("DQEC07"));
    v.total = amountOf(edit("DQEC09"));
    const bool isNew = Mode == QStringLiteral("신규");
    // F12 tests this button, so disabling it also keeps a second save from starting during the
    // first. Each path that leaves the window open must enable it again.
    ButtonSave->setEnabled(false);
    // Runs again just when a new receipt's number is taken and the user agrees to another. The new
    // number may be taken by another PC in the meantime, in which case the question is asked
    // again.
    for (;;) {
        v.number = number->text().trimmed();
        QString error;
        const ECashEntry::Result r = ECashEntry::save(*Table, v, isNew, &error, asRead_);
        if (r == ECashEntry::Result::Saved)
            break;
        ButtonSave->setEnabled(true);
        if (r == ECashEntry::Result::NumberTaken && isNew) {
            if (!xMessageYN(QStringLiteral("문서번호는\r중복되어서는 안됩니다.!\r\r새로운 문서번호를 자동으로 부여한 후\r"
                                           "저장하겠습니까 ?"))) {
                focusNumber();
                return false;
            }
            number->setText(ECashEntry::nextNumber(*Table));
            ButtonSave->setEnabled(false);
            continue;
        }
        if (r == ECashEntry::Result::NumberTaken)
            xMessage(QStringLiteral("문서번호는\r중복되어서는 안됩니다.!"));
        else if (r == ECashEntry::Result::Failed)
            xMessage(error);
        // The two cases of a row touched on another PC are told apart by the error text, so it is
        // compared with the shared constants.
        if (error == dq::kRowChangedText) {
            // showStored also renews asRead_, so the next save is compared with the row now on
            // screen.
            showStored(); // saved on another PC meanwhile: nothing was written; the receipt as stored
            return false;
        }
        if (error == dq::kRowGoneText) {
            // Deleted on another PC: nothing was written, and the table stands on another
            // receipt now, which the next F12 must not write over; the list shows what is stored.
            reject();
            return false;
        }
        focusNumber();
        return false;
    }
    accept();
    return true;
}

void TFormDQECashData::showEvent(QShowEvent *event)
{
    prepare();
    xReadPosition(this, kECashDataKey, 120, 30);
    QDialog::showEvent(event);
}

void TFormDQECashData::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        if (ButtonSave->isEnabled())
            save();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter moves on as Tab does, and the focus-out this causes updates kind or total.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFormDQECashData::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == edit("DQEC04"))
            identityLeft();
        else if (watched == edit("DQEC06") || watched == edit("DQEC07"))
            recomputeTotal();
    }
    // The event is passed on, because the edit needs its own FocusOut as well.
    return QDialog::eventFilter(watched, event);
}

void TFormDQECashData::done(int result)
{
    xWritePosition(this, kECashDataKey, y(), x());
    QDialog::done(result);
}
