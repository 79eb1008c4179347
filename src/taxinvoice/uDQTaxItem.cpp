/*
 * Lets the user enter or change one tax document: the header boxes, three state lists and twenty
 * item lines. The boxes hold the working data: fill() writes a TaxDocument into them and collect()
 * reads one back, for the live sums as well as for the save. The caller sets Mode, the two tables
 * and Settings before showing the window, because prepare() reads them once on the first show.
 * Leaving a price or quantity runs lineAmount(), then lineVat(), then sumLines(). oldNumber_ and
 * asRead_ remember the document as it was read, and saveDocument() passes them to TaxSave::save().
 */
#include "uDQTaxItem.h"

#include "Dataset.h"
#include "EntryCommit.h"
#include "TaxTables.h"
#include "uDQCalendar.h"
#include "uDQTaxSeek.h"
#include "xEdit.h"
#include "foundation/RowChange.h"
#include "xModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Reads an amount box back to a number, so the commas that grouped() put in do not matter.
qint64 taxItemDigits(const QString &text) { return xStrToInt64(xDigitsOnly(text, true)); }
// The English locale is fixed so that the separator is a comma on every PC; the quantity is read
// back by removing exactly that character.
QString grouped(qint64 v) { return QLocale(QLocale::English).toString(v); }

// Used by the issue date and by the date box of each line.
const QString kDateFormat = QStringLiteral("9999.99.99");
const QString kBizNoFormat = QStringLiteral("999-99-99999");

// The box has no parent yet; the layout it is added to gives it to the window, which then frees
// it.
TxEdit *maskedBox(const QString &format)
{
    auto *e = new TxEdit;
    e->SetTextFormat(format);
    return e;
}

// An amount box: its value is grouped with thousands commas and right-aligned when it is set
// and when it is left. A box takes as many characters as the largest value the window keeps
// in it needs grouped (2,140,000,000 for a price, 2,147,483,647 for the header's amounts), so
// such a value can be changed in place; the quantity box takes one more than 9,999,999 needs,
// so a quantity over it can be typed and is told. Its grouping has a place for every character
// the box takes: digits typed without commas are grouped whole, never cut to the last ones
// that fit, and a value over the window's limits is told.
const int kHeaderAmountChars = 13;
// 2,140,000,000 is ten digits and three commas, 13 characters.
const int kPriceChars = 13;
// 9,999,999 takes 9 characters and 10,000,000 takes 10, so the first quantity over the limit still
// fits and lineAmount() can refuse it.
const int kQuantityChars = 10;
const int kLineAmountChars = 13;
// Nine digits and two commas, up to 999,999,999.
const int kLineVatChars = 11;

// "9,999,...": a grouping with a place for each of digits.
QString groupingOf(int digits)
{
    // Built from the right: i counts the digits already placed, and a comma goes in before the
    // 4th, the 7th and so on. groupingOf(4) makes "999", then ",999", then "9,999".
    QString format;
    for (int i = 0; i < digits; ++i) {
        if (i > 0 && i % 3 == 0)
            format.prepend(QLatin1Char(','));
        format.prepend(QLatin1Char('9'));
    }
    return format;
}

// chars serves both as the number of digit places in the grouping and as the length limit, so the
// grouping is longer than anything that can be typed.
TxEdit *groupedBox(int chars)
{
    TxEdit *e = maskedBox(groupingOf(chars));
    e->setMaxLength(chars);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// The order must stay supply, VAT, total, previous, paid, balance: fill(), collect() and
// saveDocument() pair these columns by index with arrays of the document's amounts.
const char *const kAmountColumns[6] = {"DQTAX13", "DQTAX14", "DQTAX15", "DQTAX16", "DQTAX17", "DQTAX18"};

} // namespace

// Builds and connects the controls without touching the tables, Mode or Settings, which the caller
// may set after construction.
TFormDQTaxItem::TFormDQTaxItem(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" 거래내역"));
    auto *root = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    root->addLayout(head);
    xEditDQTax02 = maskedBox(kDateFormat);
    xEditDQTax04 = maskedBox(kBizNoFormat);
    xEditDQTax34 = maskedBox(kBizNoFormat);
    // Every box is an entry control: Enter and the up and down arrows move between them, and
    // a text box takes as many bytes as its column holds.
    auto add = [&](const char *column, const QString &caption, int row, int col, int maxLength, TxEdit *box = nullptr) {
        // A box passed in keeps its own mask and length; maxLength counts just for a plain box
        // made here, which is why the calls with a ready box pass 0.
        TxEdit *e = box ? box : new TxEdit;
        if (!box && maxLength > 0)
            e->setMaxLength(maxLength);
        // mid(5) drops "DQTAX" from the column name, so "DQTAX04" names its box "xEditDQTax04".
        e->setObjectName(QStringLiteral("xEditDQTax") + QString::fromLatin1(column).mid(5));
        auto *l = new QLabel(caption);
        head->addWidget(l, row, col * 2);
        head->addWidget(e, row, col * 2 + 1);
        // fill() and collect() walk this map, so a column added here is shown and collected
        // without further code. Columns 21, 22, 23 and 29 have no box in it and are handled by
        // name.
        edits_.insert(QString::fromLatin1(column), e);
        return l;
    };
    add("DQTAX01", QStringLiteral(" 문서번호"), 0, 0, 12);
    StaticTextDQTax02 = add("DQTAX02", QStringLiteral("*발행일자"), 0, 1, 0, xEditDQTax02);
    StaticTextDQTax02->setCursor(Qt::PointingHandCursor);
    // A label has no click signal; eventFilter() catches the mouse release instead.
    StaticTextDQTax02->installEventFilter(this);
    // This caption is data too: collect() derives DQTAX22 from its text, so rewording it here
    // alone would change what is stored.
    StaticTextDQTax03 = add("DQTAX03", QStringLiteral("업체번호"), 0, 2, 10);
    add("DQTAX04", QStringLiteral("사업자번호"), 1, 0, 0, xEditDQTax04);
    add("DQTAX34", QStringLiteral("종사업장번호"), 1, 1, 0, xEditDQTax34);
    add("DQTAX05", QStringLiteral("업체상호"), 1, 2, 26);
    add("DQTAX06", QStringLiteral("대표자명"), 2, 0, 16);
    add("DQTAX07", QStringLiteral("사업장주소1"), 2, 1, 32);
    add("DQTAX08", QStringLiteral("주소2"), 2, 2, 32);
    add("DQTAX09", QStringLiteral("업태"), 3, 0, 32);
    add("DQTAX10", QStringLiteral("종목"), 3, 1, 32);
    add("DQTAX19", QStringLiteral("기타1"), 4, 0, 42);
    add("DQTAX20", QStringLiteral("기타2"), 4, 1, 42);
    add("DQTAX24", QStringLiteral("담당자명"), 5, 0, 30);
    add("DQTAX25", QStringLiteral("휴대폰"), 5, 1, 20);
    add("DQTAX26", QStringLiteral("이메일"), 5, 2, 40);
    add("DQTAX13", QStringLiteral("공급가"), 6, 0, 0, groupedBox(kHeaderAmountChars));
    add("DQTAX14", QStringLiteral("부가세"), 6, 1, 0, groupedBox(kHeaderAmountChars));
    add("DQTAX15", QStringLiteral("합계"), 6, 2, 0, groupedBox(kHeaderAmountChars));
    add("DQTAX16", QStringLiteral("이전미수"), 7, 0, 0, groupedBox(kHeaderAmountChars));
    add("DQTAX17", QStringLiteral("입금금액"), 7, 1, 0, groupedBox(kHeaderAmountChars));
    add("DQTAX18", QStringLiteral("결제잔액"), 7, 2, 0, groupedBox(kHeaderAmountChars));
    // The totals are the lines' sums, as the document sends them: shown, never typed over.
    for (const char *c : {"DQTAX13", "DQTAX14", "DQTAX15"}) {
        TxEdit *total = amountBox(QString::fromLatin1(c));
        total->setReadOnly(true);
        // Without focus the totals are skipped when Enter moves to the next box.
        total->setFocusPolicy(Qt::NoFocus);
        total->setColor(QColor(0xEB, 0xEB, 0xEB));
        total->setToolTip(QStringLiteral("품목이 있는 줄의 공급가액과 부가세액을 합한 금액입니다. 직접 고칠 수 없습니다."));
    }
    auto combo = [&](const QString &caption, const QStringList &items, int row, int col) {
        auto *c = new QComboBox;
        c->addItems(items);
        head->addWidget(new QLabel(caption), row, col * 2);
        head->addWidget(c, row, col * 2 + 1);
        return c;
    };
    // The texts themselves are stored, since collect() takes currentText(), and prepare() picks
    // its defaults by the same words. Rewording an entry changes the data.
    ComboBoxDQTax21 = combo(QStringLiteral("발행구분"), {QStringLiteral("영수"), QStringLiteral("청구"), QStringLiteral("제외")}, 8, 0);
    ComboBoxDQTax23 = combo(QStringLiteral("결제구분"),
                            {QString(), QStringLiteral("현금"), QStringLiteral("수표"), QStringLiteral("어음"), QStringLiteral("외상")}, 8, 1);
    ComboBoxDQTax29 = combo(QStringLiteral("전자발행상태"),
                            {QStringLiteral("연동예정"), QStringLiteral("연동완료"), QStringLiteral("수정예정"), QStringLiteral("발행안함")}, 8, 2);
    ComboBoxDQTax21->setObjectName(QStringLiteral("ComboBoxDQTax21"));
    ComboBoxDQTax23->setObjectName(QStringLiteral("ComboBoxDQTax23"));
    ComboBoxDQTax29->setObjectName(QStringLiteral("ComboBoxDQTax29"));
    StaticTextDQTax03->setObjectName(QStringLiteral("StaticTextDQTax03"));
    for (const char *c : {"DQTAX15", "DQTAX16", "DQTAX17"})
        connect(amountBox(QString::fromLatin1(c)), &TxEdit::exited, this, [this] {
            // The rule runs on a collected copy and just the balance is written back. Leaving the
            // balance box itself has no such rule, so a typed balance stays until the next
            // recalculation.
            TaxDocument d = collect();
            TaxAmounts::applyBalance(d);
            amountBox(QStringLiteral("DQTAX18"))->SetText(grouped(d.balance));
        });
    // The business-number checks only inform: the document can be saved all the same.
    LabelBizNoError = new QLabel(QStringLiteral("사업자등록번호에 오류가 있습니다"));
    LabelJongNoError = new QLabel(QStringLiteral("사업자등록번호에 오류가 있습니다"));
    head->addWidget(LabelBizNoError, 9, 0, 1, 3);
    head->addWidget(LabelJongNoError, 9, 3, 1, 3);
    // Each note starts hidden and is judged when its own box is left.
    for (auto [box, note] : {std::pair{xEditDQTax04, LabelBizNoError}, std::pair{xEditDQTax34, LabelJongNoError}}) {
        note->setStyleSheet(QStringLiteral("color: red"));
        note->hide();
        connect(box, &TxEdit::exited, note, [box, note] { note->setVisible(!xCheckBizNo(box->GetText())); });
    }
    // Enter in an issue date that shows only the empty mask opens the calendar.
    xEditDQTax02->setOnKeyDown([this](int &key, Qt::KeyboardModifiers) {
        // The dots belong to the mask, so they are removed before the text is tested for blank.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && xIsBlank(xEditDQTax02->GetText().remove(QLatin1Char('.')))) {
            key = 0;
            pickIssueDate();
        }
    });
    // The number is padded as it is for oldNumber_, then trimmed for display, so a number shows in
    // one form however it was typed.
    connect(qobject_cast<TxEdit *>(edits_.value(QStringLiteral("DQTAX01"))), &TxEdit::exited, this, [this] {
        QLineEdit *e = edits_.value(QStringLiteral("DQTAX01"));
        e->setText(TaxTables::padNumber(e->text()).trimmed());
    });

    auto *picker = new QPushButton(QStringLiteral("세금계산서 발행내역"));
    picker->setObjectName(QStringLiteral("SpeedButtonGet2Tax"));
    picker->setToolTip(QStringLiteral("이전에 발행한 세금계산서 자료에서 사업자정보를 가져옵니다."));
    connect(picker, &QPushButton::clicked, this, &TFormDQTaxItem::pickEarlierBuyer);
    root->addWidget(picker, 0, Qt::AlignLeft);

    auto *lineBox = new QWidget;
    auto *grid = new QGridLayout(lineBox);
    // The first heading is empty because column 0 holds the line number; the nine controls
    // therefore start at column 1.
    const QStringList heads = {QString(), QStringLiteral("거래일자"), QStringLiteral("품      목"), QStringLiteral("규   격"),
                               QStringLiteral("단   가"), QStringLiteral("수  량"), QStringLiteral("단 위"),
                               QStringLiteral("공급가액"), QStringLiteral("포함"), QStringLiteral("부가세액")};
    for (int c = 0; c < heads.size(); ++c)
        grid->addWidget(new QLabel(heads[c]), 0, c);
    for (int r = 0; r < 20; ++r) {
        Row &row = rows[r];
        auto mk = [&](int max) {
            auto *e = new TxEdit;
            e->setMaxLength(max);
            return e;
        };
        // The values follow the order of Row's fields, with vat before included. The name and cell
        // arrays below follow the screen, where the check box stands before the VAT.
        row = {maskedBox(kDateFormat), mk(20), mk(12), groupedBox(kPriceChars), groupedBox(kQuantityChars), mk(12),
               groupedBox(kLineAmountChars), groupedBox(kLineVatChars), new QCheckBox};
        row.included->setToolTip(QStringLiteral("단가와 공급가액에 부가세가 이미 포함되어있는 경우에 선택합니다."));
        // The amount comes from price and quantity in lineAmount() and is not typed.
        row.amount->setReadOnly(true);
        // Two digits, counted from 1: row 0 gives "xEditDate01" and row 19 gives "xEditDate20".
        const QString rr = QStringLiteral("%1").arg(r + 1, 2, 10, QLatin1Char('0'));
        const char *names[] = {"xEditDate", "xEditName", "xEditSpec", "xEditDans", "xEditSuea",
                               "xEditKilo", "xEditCost", "CheckBoxC", "xEditBuga"};
        // Must keep the same order as names above, as the two are paired by index.
        QWidget *named[] = {row.date, row.name, row.standard, row.price, row.quantity, row.unit, row.amount, row.included, row.vat};
        for (int c = 0; c < 9; ++c)
            named[c]->setObjectName(QString::fromLatin1(names[c]) + rr);
        grid->addWidget(new QLabel(QString::number(r + 1)), r + 1, 0);
        QWidget *cells[] = {row.date, row.name, row.standard, row.price, row.quantity, row.unit, row.amount, row.included, row.vat};
        for (int c = 0; c < 9; ++c)
            grid->addWidget(cells[c], r + 1, c + 1);
        // The lambdas capture the row number by value, since r changes as the loop goes on.
        connect(row.price, &TxEdit::exited, this, [this, r] { lineAmount(r); });
        connect(row.quantity, &TxEdit::exited, this, [this, r] { lineAmount(r); });
        // clicked comes from the user and not from setChecked(), so fill() can tick the box
        // without the stored VAT being recalculated.
        connect(row.included, &QCheckBox::clicked, this, [this, r] { lineVat(r); });
        // A VAT typed by hand is just summed. It stays until the price, the quantity or the check
        // box of its line is used again.
        connect(row.vat, &TxEdit::exited, this, [this] { sumLines(); });
        // A line without a date takes the issue date when its date box is entered, or when
        // an item is written on it.
        auto dateFromIssue = [this, r] {
            Row &w = rows[r];
            // A comparison of characters: an empty text, or one that begins with the mask's dot,
            // sorts before "0", while "2024.01.05" sorts after "0000.00.00" and is kept.
            if (w.date->GetText().trimmed() < QLatin1String("0000.00.00"))
                w.date->SetText(xEditDQTax02->GetText());
        };
        connect(row.date, &TxEdit::entered, this, dateFromIssue);
        connect(row.name, &TxEdit::exited, this, [this, r, dateFromIssue] {
            if (!rows[r].name->text().trimmed().isEmpty())
                dateFromIssue();
            sumLines(); // a line counts while it has an item
        });
    }
    auto *scroll = new QScrollArea;
    scroll->setWidget(lineBox);
    scroll->setWidgetResizable(true);
    root->addWidget(scroll, 1);
    root->addWidget(new QLabel(QStringLiteral("품목을 공백으로 저장하면 목록에서 자동으로 삭제됩니다.")));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Its enabled state also tells whether saving is still allowed: F12 checks it, and both a
    // finished save and the cancel button turn it off.
    BitBtnSaveOk = new QPushButton(QStringLiteral("자료저장[F12]"));
    auto *close = new QPushButton(QStringLiteral("저장취소[Esc]"));
    BitBtnSaveOk->setObjectName(QStringLiteral("BitBtnSaveOk"));
    close->setObjectName(QStringLiteral("BitBtnClose"));
    buttons->addWidget(BitBtnSaveOk);
    buttons->addWidget(close);
    root->addLayout(buttons);
    connect(BitBtnSaveOk, &QPushButton::clicked, this, [this] { saveDocument(); });
    connect(close, &QPushButton::clicked, this, [this] {
        BitBtnSaveOk->setEnabled(false);
        reject();
    });
    resize(1000, 680);
}

// The boxes are cut off the window before its children go: a box that still has the focus
// loses it as the window is hidden, and its leaving rules must not run on a window half gone.
TFormDQTaxItem::~TFormDQTaxItem()
{
    // The search goes down through the scroll area as well, so the boxes of the item lines are
    // included.
    for (TxEdit *box : findChildren<TxEdit *>())
        box->disconnect(this);
}

QLineEdit *TFormDQTaxItem::edit(const QString &column) const { return edits_.value(column); }

// Gives null for a column that has no box; the callers use the fixed amount columns, which the
// constructor adds.
TxEdit *TFormDQTaxItem::amountBox(const QString &column) const { return qobject_cast<TxEdit *>(edits_.value(column)); }

QString TFormDQTaxItem::boxText(const QString &column) const
{
    QLineEdit *e = edits_.value(column);
    return xStoredText(e);
}

// An unknown column changes nothing: the lookup gives null and both branches are passed over.
void TFormDQTaxItem::setBoxText(const QString &column, const QString &value)
{
    QLineEdit *e = edits_.value(column);
    if (auto *masked = qobject_cast<TxEdit *>(e))
        masked->SetText(value);
    else if (e)
        e->setText(value);
}

// Shared by a click on the date's caption and by Enter in the empty date box. If no date is
// picked, the box keeps what it has.
void TFormDQTaxItem::pickIssueDate()
{
    QString picked;
    if (xPickDate(picked))
        xEditDQTax02->SetText(picked);
}

bool TFormDQTaxItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == StaticTextDQTax02 && event->type() == QEvent::MouseButtonRelease) {
        pickIssueDate();
        // The release is used up here; other events go on to the dialog.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormDQTaxItem::prepare()
{
    // A window can receive more than one show event; filling it again would overwrite what the
    // user has typed.
    if (prepared_)
        return;
    prepared_ = true;
    xApplyFormColor(this);
    LabelBizNoError->hide();
    LabelJongNoError->hide();
    TaxDocument doc;
    // Any other Mode, or a missing header table, starts an empty document.
    if (Mode == QStringLiteral("수정") && HeaderTable) {
        showStored();
        // showStored() keeps its document to itself, so the header is read once more here for
        // DQTAX22, which has no box.
        TaxSave::loadHeader(*HeaderTable, doc);
        // "C" gives 업체번호 and any other value 관리번호; collect() turns the caption back into "C" or
        // "P".
        StaticTextDQTax03->setText(doc.text.value(QStringLiteral("DQTAX22")) == QLatin1String("C") ? QStringLiteral("업체번호")
                                                                                               : QStringLiteral("관리번호"));
        // With this setting the number of a stored document is locked: greyed, read-only and
        // skipped by Enter.
        if (Settings.flag(QStringLiteral("SGS_ChangeNo"))) {
            QLineEdit *n = edits_.value(QStringLiteral("DQTAX01"));
            n->setReadOnly(true);
            n->setFocusPolicy(Qt::NoFocus);
            qobject_cast<TxEdit *>(n)->setColor(QColor(0xEB, 0xEB, 0xEB));
        }
    } else {
        doc.text.insert(QStringLiteral("DQTAX02"), xDateToText(QDate::currentDate()));
        doc.text.insert(QStringLiteral("DQTAX21"), QStringLiteral("청구"));
        doc.text.insert(QStringLiteral("DQTAX29"), QStringLiteral("연동예정"));
        for (TaxLine &l : doc.lines)
            l = TaxLine{};
        fill(doc);
        StaticTextDQTax03->setText(QStringLiteral("업체번호"));
        // Has to follow fill(), which clears the number box because this document has no DQTAX01
        // text.
        proposeNextNumber();
    }
    for (Row &r : rows) {
        r.name->setInputMethodHints(Settings.flag(QStringLiteral("SGS_HANName")) ? Qt::ImhNone : Qt::ImhLatinOnly);
        r.standard->setInputMethodHints(Settings.flag(QStringLiteral("SGS_HANSpec")) ? Qt::ImhNone : Qt::ImhLatinOnly);
    }
    // done() writes the position under this same key, capitals included; a change in one place
    // needs the other.
    xReadPosition(this, QStringLiteral("DQTaxITem"), 120, 30);
}

void TFormDQTaxItem::fill(const TaxDocument &doc)
{
    // The amount columns are in the map too and get their text here first; the loop further down
    // replaces it with the grouped numbers, so it must come second.
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
        setBoxText(it.key(), doc.text.value(it.key()));
    edits_.value(QStringLiteral("DQTAX03"))->setText(doc.text.value(QStringLiteral("DQTAX03")).trimmed());
    const qint64 amounts[6] = {doc.supply, doc.vat, doc.total, doc.previous, doc.paid, doc.balance};
    for (int i = 0; i < 6; ++i)
        amountBox(QString::fromLatin1(kAmountColumns[i]))->SetText(grouped(amounts[i]));
    auto setCombo = [](QComboBox *c, const QString &v) {
        const QString t = v.trimmed();
        // The search is for the exact text. An empty value is also added when the list has no
        // empty entry, as for DQTAX21.
        if (c->findText(t) < 0)
            c->addItem(t); // a stored state the list does not offer is shown and kept
        c->setCurrentIndex(c->findText(t));
    };
    setCombo(ComboBoxDQTax21, doc.text.value(QStringLiteral("DQTAX21")));
    setCombo(ComboBoxDQTax23, doc.text.value(QStringLiteral("DQTAX23")));
    setCombo(ComboBoxDQTax29, doc.text.value(QStringLiteral("DQTAX29")));
    for (int r = 0; r < 20; ++r) {
        const TaxLine &l = doc.lines[size_t(r)];
        Row &w = rows[r];
        // A blank line shows no price, quantity 1 and zero amounts, so once a price is typed
        // lineAmount() already has a quantity to work with.
        const bool blank = l.isBlank();
        w.date->SetText(l.date);
        w.name->setText(l.item);
        w.standard->setText(l.standard);
        w.price->setText(blank ? QString() : grouped(l.price));
        w.quantity->setText(grouped(blank ? 1 : l.quantity));
        w.unit->setText(l.unit);
        w.amount->setText(grouped(blank ? 0 : l.amount));
        w.vat->setText(grouped(blank ? 0 : l.vat));
        w.included->setChecked(!blank && l.included);
    }
}

// Reads the window without changing it, so it can be called at any moment. A line shown blank
// comes back with quantity 1, not 0.
TaxDocument TFormDQTaxItem::collect() const
{
    TaxDocument d;
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
        d.text.insert(it.key(), boxText(it.key()));
    d.text.insert(QStringLiteral("DQTAX21"), ComboBoxDQTax21->currentText());
    d.text.insert(QStringLiteral("DQTAX23"), ComboBoxDQTax23->currentText());
    d.text.insert(QStringLiteral("DQTAX29"), ComboBoxDQTax29->currentText());
    // DQTAX22 has no box of its own; the caption of the company number stands for it.
    d.text.insert(QStringLiteral("DQTAX22"),
                  StaticTextDQTax03->text() == QStringLiteral("관리번호") ? QStringLiteral("P") : QStringLiteral("C"));
    // Pointers in the order of kAmountColumns, so one loop can fill all six fields.
    qint64 *amounts[6] = {&d.supply, &d.vat, &d.total, &d.previous, &d.paid, &d.balance};
    for (int i = 0; i < 6; ++i)
        *amounts[i] = taxItemDigits(amountBox(QString::fromLatin1(kAmountColumns[i]))->GetText());
    for (int r = 0; r < 20; ++r) {
        const Row &w = rows[r];
        TaxLine &l = d.lines[size_t(r)];
        l.date = w.date->StoredText().trimmed();
        l.item = w.name->text();
        l.standard = w.standard->text();
        l.price = taxItemDigits(w.price->text());
        // Only commas are removed here, unlike the amounts: anything else typed, such as a minus
        // sign, reaches xStrToInt64.
        l.quantity = xStrToInt64(w.quantity->text().remove(QLatin1Char(',')));
        l.unit = w.unit->text();
        l.amount = taxItemDigits(w.amount->text());
        l.included = w.included->isChecked();
        l.vat = taxItemDigits(w.vat->text());
    }
    return d;
}

void TFormDQTaxItem::lineAmount(int r)
{
    Row &w = rows[r];
    qint64 price = taxItemDigits(w.price->text());
    // A price over the limit is told and becomes 0 in the box as well, so the amount below is
    // worked out from what the user sees.
    if (price > TaxAmounts::kMaxPrice) {
        xMessage(TaxAmounts::kPriceTooBig);
        price = 0;
        w.price->setText(QStringLiteral("0"));
    }
    qint64 quantity = xStrToInt64(w.quantity->text().remove(QLatin1Char(',')));
    // The same for the quantity: 10,000,000 is told and set to 0.
    if (quantity > TaxAmounts::kMaxQuantity) {
        xMessage(TaxAmounts::kQuantityTooBig);
        quantity = 0;
        w.quantity->setText(QStringLiteral("0"));
    }
    QString message;
    // Price and quantity can each be allowed while their product is refused; the reason then comes
    // back in message, and the returned amount is shown all the same.
    const qint64 amount = TaxAmounts::lineAmount(price, quantity, &message);
    if (!message.isEmpty())
        xMessage(message);
    w.amount->setText(grouped(amount));
    // Must come after the amount is set, since lineVat() reads it from the box.
    lineVat(r);
}

void TFormDQTaxItem::lineVat(int r)
{
    Row &w = rows[r];
    // Replaces whatever VAT the line had, including one typed by hand.
    w.vat->setText(grouped(TaxAmounts::lineVat(taxItemDigits(w.amount->text()), w.included->isChecked(), Settings)));
    sumLines();
}

// The totals show what the save stores: the sums of the lines that have an item, and the
// balance that follows them while there is a previous receivable.
void TFormDQTaxItem::sumLines()
{
    // Previous receivable and payment are what the user enters, so those two boxes are not written
    // back. The balance is, and a balance typed by hand gives way here.
    const TaxDocument d = TaxAmounts::followingLines(collect());
    amountBox(QStringLiteral("DQTAX13"))->SetText(grouped(d.supply));
    amountBox(QStringLiteral("DQTAX14"))->SetText(grouped(d.vat));
    amountBox(QStringLiteral("DQTAX15"))->SetText(grouped(d.total));
    amountBox(QStringLiteral("DQTAX18"))->SetText(grouped(d.balance));
}

void TFormDQTaxItem::proposeNextNumber()
{
    QLineEdit *n = edits_.value(QStringLiteral("DQTAX01"));
    if (HeaderTable)
        n->setText(TaxSave::nextNumber(*HeaderTable));
    // The whole number is selected, so typing replaces the proposal; without a header table the
    // box just gets the focus.
    n->setFocus();
    n->selectAll();
}

void TFormDQTaxItem::pickEarlierBuyer()
{
    TFormDQTaxSeek seek(this);
    if (seek.exec() != QDialog::Accepted)
        return;
    // The caption has to change together with DQTAX03, or the number would be stored under the
    // wrong DQTAX22.
    StaticTextDQTax03->setText(seek.Chosen.value(QStringLiteral("DQTAX22")) == QLatin1String("C") ? QStringLiteral("업체번호")
                                                                                              : QStringLiteral("관리번호"));
    // Just the buyer's columns are taken over; the document's number, date, amounts and lines stay
    // as they are.
    for (const char *c : {"DQTAX03", "DQTAX04", "DQTAX05", "DQTAX06", "DQTAX07", "DQTAX08", "DQTAX09", "DQTAX10",
                          "DQTAX19", "DQTAX20", "DQTAX24", "DQTAX25", "DQTAX26", "DQTAX34"}) {
        const QString col = QString::fromLatin1(c);
        // The two masked numbers are passed on with their blanks, as showStored() does too; the
        // plain texts are trimmed.
        setBoxText(col, col == QLatin1String("DQTAX04") || col == QLatin1String("DQTAX34") ? seek.Chosen.value(col)
                                                                                          : seek.Chosen.value(col).trimmed());
    }
}

// Needs HeaderTable and reads its current record. It also runs after a save that met a changed
// row, and then replaces everything typed.
void TFormDQTaxItem::showStored()
{
    TaxDocument doc;
    TaxSave::loadHeader(*HeaderTable, doc);
    // The padded number finds the item lines and later tells the save which document is being
    // edited.
    oldNumber_ = TaxTables::padNumber(doc.number());
    if (LineTable)
        doc.lines = TaxSave::loadLines(*LineTable, oldNumber_);
    // Copied before the trimming below, so it keeps the texts as the table gave them; the save
    // receives this copy, not the display form.
    asRead_ = doc;
    for (auto it = doc.text.begin(); it != doc.text.end(); ++it)
        if (it.key() != QLatin1String("DQTAX03") && it.key() != QLatin1String("DQTAX04")
            && it.key() != QLatin1String("DQTAX34"))
            it.value() = it.value().trimmed();
    fill(doc);
}

// Returns true just when the document was stored. The other results leave the window open for
// correction, except a row that is gone, which closes it.
bool TFormDQTaxItem::saveDocument()
{
    if (!HeaderTable || !LineTable)
        return false;
    // F12 does not move the focus, so the value being typed must be committed before collect()
    // reads the boxes; a refusal stops the save.
    if (!commitFocusedEntry(this))
        return false;
    // The header's amounts are stored as the lines give them: amounts that differ (a balance
    // typed over its rule, a document stored so earlier) are shown as they will be stored
    // and told, and the next F12 stores them.
    if (const TaxDocument shown = collect(), stored = TaxAmounts::followingLines(shown);
        !TaxAmounts::sameAmounts(shown, stored)) {
        const qint64 amounts[6] = {stored.supply, stored.vat, stored.total, stored.previous, stored.paid, stored.balance};
        for (int i = 0; i < 6; ++i)
            amountBox(QString::fromLatin1(kAmountColumns[i]))->SetText(grouped(amounts[i]));
        xMessage(TaxAmounts::kTotalsFollowLines);
        return false;
    }
    QLineEdit *number = edits_.value(QStringLiteral("DQTAX01"));
    // Worked out anew on each call, so the Mode set after LinesFailed takes effect with the next
    // F12.
    const bool isNew = Mode != QStringLiteral("수정");
    // Goes round again just when the user accepts a new number. collect() stands inside the loop
    // so that the retry reads that number from the box.
    for (;;) {
        const TaxDocument doc = collect();
        QString error;
        // asRead_ is passed for an edit that still has it; a new document, or one whose lines
        // failed earlier, passes null.
        const TaxSave::Result r =
            TaxSave::save(*HeaderTable, *LineTable, doc, isNew ? TaxSave::Mode::New : TaxSave::Mode::Edit, oldNumber_,
                          &error, isNew || !asRead_ ? nullptr : &*asRead_);
        switch (r) {
        case TaxSave::Result::Saved:
            // Turned off before closing so that another F12 cannot store the document a second
            // time.
            BitBtnSaveOk->setEnabled(false);
            accept();
            return true;
        case TaxSave::Result::BlankNumber:
            xMessage(TaxSave::kBlankNumberText);
            number->setFocus();
            number->selectAll();
            return false;
        case TaxSave::Result::TooLarge:
            xMessage(QStringLiteral("금액(") + TaxAmounts::overflowingAmount(doc)
                     + QStringLiteral(")이 저장할 수 있는 범위(21억)를 넘었습니다.\r\r금액을 확인 후 다시 저장하십시오."));
            return false;
        case TaxSave::Result::NumberTaken:
            // A new document is offered the next free number. An edited one is just told, and in
            // both cases a refusal leads back to the number box.
            if (isNew && xMessageYN(TaxSave::kTakenAskText)) {
                number->setText(TaxSave::nextNumber(*HeaderTable));
                continue;
            }
            if (!isNew)
                xMessage(TaxSave::kTakenText);
            number->setFocus();
            number->selectAll();
            return false;
        case TaxSave::Result::Failed:
            // The text is both the message and the sign of what happened: the comparisons below
            // depend on the save using these same constants.
            xMessage(error);
            // Saved anew on another PC: nothing was written; the document shows as stored.
            if (error == dq::kRowChangedText)
                showStored();
            // Deleted on another PC: nothing was written; the list shows what is stored.
            else if (error == dq::kRowGoneText)
                reject();
            return false;
        case TaxSave::Result::LinesFailed:
            // The document is stored under its number: the next F12 edits it instead of
            // storing it a second time.
            xMessage(error);
            Mode = QStringLiteral("수정");
            // The lines now belong to the number just stored, which may differ from the one first
            // proposed.
            oldNumber_ = TaxTables::padNumber(doc.number());
            asRead_.reset(); // the document as this save left it, lines not all stored
            return false;
        }
    }
}

void TFormDQTaxItem::showEvent(QShowEvent *event)
{
    // Runs before the base class so that contents and position are set by the time the window
    // appears.
    prepare();
    QDialog::showEvent(event);
}

void TFormDQTaxItem::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F12) {
        if (BitBtnSaveOk->isEnabled())
            saveDocument();
        // F12 ends here even when saving is turned off.
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter is kept from QDialog, which would press the default button instead of moving to
        // the next box.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormDQTaxItem::done(int result)
{
    // accept() and reject() both end in done(), so the position is kept after a save and after a
    // cancel. The top comes before the left.
    xWritePosition(this, QStringLiteral("DQTaxITem"), y(), x());
    QDialog::done(result);
}
