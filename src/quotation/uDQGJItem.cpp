/*
 * Builds and runs the window in which one quotation is typed: header boxes, a fixed number of item
 * rows and a memo. The constructor creates the widgets, gets entry_ from QuotationStore according
 * to the mode and shows it. From then on, leaving a row box copies that row into entry_, and the
 * totals are computed from entry_.rows into the total boxes. Saving reads the boxes back into
 * entry_ and hands it to QuotationStore::save, whose result decides whether the window closes,
 * reloads or stays open. In Edit mode asRead_ keeps the quotation as it was loaded and goes along
 * with the save.
 */
#include "uDQGJItem.h"

#include "BookGrid.h"

#include "EntryCommit.h"
#include "foundation/RowChange.h"
#include "uDQCalendar.h"
#include "xEdit.h"
#include "xModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace dq::quotation {

namespace {

const QString kWindowKey = QStringLiteral("DQGJItem");

// Turns a 0-based row index into the two-digit, 1-based suffix of the row's object names: 0 gives
// "01", 9 gives "10".
QString nn(int i) { return QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')); }

// A label that reacts to a press of any mouse button. The handler is a plain std::function instead
// of a signal, so the class needs no Q_OBJECT.
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        // Calling an empty std::function throws, so a label without a handler ignores the press.
        if (onClick)
            onClick();
    }
};

} // namespace

TFormDQGJItem::TFormDQGJItem(QuotationMode mode, dq::xbase::Dataset &header, dq::xbase::Dataset &lines, QWidget *parent)
    : QDialog(parent), mode_(mode), header_(header), lines_(lines)
{
    setObjectName(QStringLiteral("TFormDQGJItem"));
    setWindowTitle(QStringLiteral(" 견적서 문서관리"));

    xEditDQGJ01 = bookEdit(QStringLiteral("xEditDQGJ01"), QStringLiteral("9999999999"));
    xEditDQGJ02 = bookEdit(QStringLiteral("xEditDQGJ02"), QStringLiteral("9999.99.99"));
    xEditDQGJ04 = bookEdit(QStringLiteral("xEditDQGJ04"), QString(), 24);
    xEditDQGJ05 = bookEdit(QStringLiteral("xEditDQGJ05"), QString(), 10);
    xEditDQGJ07 = bookEdit(QStringLiteral("xEditDQGJ07"), QStringLiteral("999,999,999,999"));
    xEditDQGJ10 = bookEdit(QStringLiteral("xEditDQGJ10"), QStringLiteral("99,999,999,999"));
    xEditDQGJ11 = bookEdit(QStringLiteral("xEditDQGJ11"), QStringLiteral("999,999,999,999"));
    ComboBoxDQGJ12 = new QComboBox;
    ComboBoxDQGJ12->setObjectName(QStringLiteral("ComboBoxDQGJ12"));
    ComboBoxDQGJ12->setEditable(true);
    ComboBoxDQGJ12->addItems({QStringLiteral("포함"), QStringLiteral("별도"), QStringLiteral("없음")});
    MemoDQGJ88 = new QPlainTextEdit;
    MemoDQGJ88->setObjectName(QStringLiteral("MemoDQGJ88"));
    MemoDQGJ88->setTabChangesFocus(false);
    MemoDQGJ88->setMaximumHeight(90);

    auto *dateLabel = new ClickLabel(QStringLiteral("*견적일자"));
    // When xPickDate returns false, the date box keeps what it had.
    dateLabel->onClick = [this] {
        QString day;
        if (xPickDate(day))
            xEditDQGJ02->SetText(day);
    };
    auto *head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral(" 문서번호")), 0, 0);
    head->addWidget(xEditDQGJ01, 0, 1);
    head->addWidget(dateLabel, 0, 2);
    head->addWidget(xEditDQGJ02, 0, 3);
    head->addWidget(new QLabel(QStringLiteral(" 판 매 처")), 1, 0);
    head->addWidget(xEditDQGJ04, 1, 1);
    head->addWidget(new QLabel(QStringLiteral(" 담 당 자")), 1, 2);
    head->addWidget(xEditDQGJ05, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("부가세")), 2, 0);
    head->addWidget(ComboBoxDQGJ12, 2, 1);
    head->addWidget(new QLabel(QStringLiteral("판매금액")), 3, 0);
    head->addWidget(xEditDQGJ07, 3, 1);
    head->addWidget(new QLabel(QStringLiteral("부가세액")), 3, 2);
    head->addWidget(xEditDQGJ10, 3, 3);
    head->addWidget(new QLabel(QStringLiteral("합계금액")), 4, 0);
    head->addWidget(xEditDQGJ11, 4, 1);

    auto *rowsWidget = new QWidget;
    auto *rows = new QGridLayout(rowsWidget);
    const QStringList titles = {QStringLiteral("제   품   명"), QStringLiteral("제 품 규 격"), QStringLiteral("판매단가"),
                                QStringLiteral("수   량"), QStringLiteral("판매금액")};
    for (int c = 0; c < titles.size(); ++c)
        rows->addWidget(new QLabel(titles[c]), 0, c + 1);
    for (int i = 0; i < kLineCount; ++i) {
        xEditName[i] = bookEdit(QStringLiteral("xEditName") + nn(i), QString(), 22);
        xEditStandard[i] = bookEdit(QStringLiteral("xEditStandard") + nn(i), QString(), 22);
        xEditDans[i] = bookEdit(QStringLiteral("xEditDans") + nn(i), QStringLiteral("99,999,999"));
        xEditSuea[i] = bookEdit(QStringLiteral("xEditSuea") + nn(i), QStringLiteral("99,999,999"));
        xEditCost[i] = bookEdit(QStringLiteral("xEditCost") + nn(i), QStringLiteral("999,999,999,999"));
        // ClickFocus takes the amount box out of the Tab order. The amount is derived from price
        // and quantity, and the next recompute or save replaces whatever stands in it.
        xEditCost[i]->setFocusPolicy(Qt::ClickFocus);
        xEditCost[i]->setColor(palette().color(QPalette::Button));
        rows->addWidget(new QLabel(QString::number(i + 1)), i + 1, 0);
        // The box order must match titles above, because both are placed by column index; column 0
        // holds the row number and row 0 the titles. The const_cast is needed as the array holds
        // pointers to const while addWidget takes a mutable widget.
        const TxEdit *boxes[] = {xEditName[i], xEditStandard[i], xEditDans[i], xEditSuea[i], xEditCost[i]};
        for (int c = 0; c < 5; ++c)
            rows->addWidget(const_cast<TxEdit *>(boxes[c]), i + 1, c + 1);
        connect(xEditName[i], &TxEdit::exited, this, [this, i] { takeRow(i); });
        // The spec has no part in the amounts, so leaving it updates entry_ alone. Upper case is
        // applied later, by takeRow or by the save.
        connect(xEditStandard[i], &TxEdit::exited, this, [this, i] { entry_.rows[i].standard = xEditStandard[i]->GetText().trimmed(); });
        // Price and quantity share one handler, as a change in either gives a new amount: 1,500
        // and 3 give 4,500. The amount has to be in entry_ before the two calls that follow, since
        // both read it from there.
        for (TxEdit *e : {xEditDans[i], xEditSuea[i]})
            connect(e, &TxEdit::exited, this, [this, i] {
                QuotationRow &r = entry_.rows[i];
                r.price = xStrToInt64(xEditDans[i]->GetText());
                r.quantity = xStrToInt64(xEditSuea[i]->GetText());
                r.amount = r.price * r.quantity;
                showRow(i);
                recomputeTotals();
            });
    }
    RowsPanel = new QScrollArea;
    RowsPanel->setObjectName(QStringLiteral("RowsPanel"));
    RowsPanel->setWidget(rowsWidget);
    RowsPanel->setWidgetResizable(true);
    // The combo box is editable, so this also runs while a VAT kind is being typed, not only when
    // an item is picked.
    connect(ComboBoxDQGJ12, &QComboBox::currentTextChanged, this, [this] { recomputeTotals(); });

    CheckBox_Name = new QCheckBox(QStringLiteral("제품명을 한글로 입력합니다."));
    CheckBox_Spec = new QCheckBox(QStringLiteral("제품규격을 한글로 입력합니다."));
    connect(CheckBox_Name, &QCheckBox::toggled, this, [this] { applyInputModes(); });
    connect(CheckBox_Spec, &QCheckBox::toggled, this, [this] { applyInputModes(); });
    BitBtnSaveOk = bookButton(QStringLiteral("BitBtnSaveOk"), QStringLiteral("저장[F12]"));
    BitBtnClose = bookButton(QStringLiteral("BitBtnClose"), QStringLiteral("취소[Esc]"));
    connect(BitBtnSaveOk, &QPushButton::clicked, this, [this] { BitBtnSaveOkClick(); });
    connect(BitBtnClose, &QPushButton::clicked, this, [this] {
        // With the save button off, BitBtnSaveOkClick returns at its first check, so no save can
        // begin once the window is being cancelled.
        BitBtnSaveOk->setEnabled(false);
        reject();
    });
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox_Name);
    bottom->addWidget(CheckBox_Spec);
    bottom->addStretch();
    bottom->addWidget(BitBtnSaveOk);
    bottom->addWidget(BitBtnClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(new QLabel(QStringLiteral("수량을 0으로 입력하고 [저장] 버튼을 누르면 목록에서 삭제됩니다.")));
    layout->addWidget(RowsPanel, 1);
    layout->addWidget(new QLabel(QStringLiteral("참고사항")));
    layout->addWidget(MemoDQGJ88);
    layout->addLayout(bottom);
    resize(860, 640);

    // This has to follow the creation of the widgets, because showEntry writes into them. Edit and
    // Copy both load the current quotation, and the mode tells the store which of the two it is
    // for.
    entry_ = mode_ == QuotationMode::New ? QuotationStore::newEntry(header_)
                                         : QuotationStore::loadEntry(header_, lines_, mode_);
    // New and Copy have no stored quotation to compare with; asRead_ stays empty for them and the
    // save gets a null pointer in its place.
    if (mode_ == QuotationMode::Edit)
        asRead_ = entry_;
    showEntry();
}

// Goes one way, from entry_ to the boxes, so callers must update entry_.rows[i] first or the
// user's typing is overwritten. The index is not checked and must lie in 0 to kLineCount - 1.
void TFormDQGJItem::showRow(int i)
{
    const QuotationRow &r = entry_.rows[i];
    xEditName[i]->SetText(r.name);
    xEditStandard[i]->SetText(r.standard);
    xEditDans[i]->SetText(QString::number(r.price));
    xEditSuea[i]->SetText(QString::number(r.quantity));
    xEditCost[i]->SetText(QString::number(r.amount));
}

void TFormDQGJItem::showEntry()
{
    xEditDQGJ01->SetText(entry_.number);
    xEditDQGJ02->SetText(entry_.date);
    xEditDQGJ04->SetText(entry_.buyer);
    xEditDQGJ05->SetText(entry_.person);
    {
        // Without the blocker, setting the VAT kind would fire currentTextChanged and run
        // recomputeTotals. A loaded quotation is to show its stored totals, which are set just
        // below, not freshly computed ones.
        const QSignalBlocker block(ComboBoxDQGJ12);
        ComboBoxDQGJ12->setCurrentText(entry_.vatKind);
    }
    xEditDQGJ07->SetText(QString::number(entry_.supply));
    xEditDQGJ10->SetText(QString::number(entry_.vat));
    xEditDQGJ11->SetText(QString::number(entry_.total));
    MemoDQGJ88->setPlainText(entry_.memo);
    for (int i = 0; i < kLineCount; ++i)
        showRow(i);
    // Only Edit locks the number. In New and Copy it can be typed, and a declined save sends the
    // user back to it.
    const bool fixed = mode_ == QuotationMode::Edit;
    xEditDQGJ01->setReadOnly(fixed);
    xEditDQGJ01->setColor(fixed ? kViewFieldColor : QColor(Qt::white));
}

void TFormDQGJItem::takeRow(int i)
{
    // The amount box is not read; the amount comes from price times quantity, so 2,000 and 5 give
    // 10,000. Name and spec are turned to upper case before showRow, so the user sees them in the
    // form the save stores.
    QuotationRow &r = entry_.rows[i];
    r.name = xEditName[i]->GetText().toUpper();
    r.standard = xEditStandard[i]->GetText().toUpper();
    r.price = xStrToInt64(xEditDans[i]->GetText());
    r.quantity = xStrToInt64(xEditSuea[i]->GetText());
    r.amount = r.price * r.quantity;
    showRow(i);
    recomputeTotals();
}

void TFormDQGJItem::recomputeTotals()
{
    // The rows come from entry_ and not from the boxes, but the VAT kind comes from the combo box.
    // The results go to the boxes only: entry_.supply, entry_.vat and entry_.total keep their
    // earlier values until the save reads the boxes back.
    const QuotationTotals t = computeTotals(entry_.rows, ComboBoxDQGJ12->currentText());
    xEditDQGJ07->SetText(QString::number(t.supply));
    xEditDQGJ10->SetText(QString::number(t.vat));
    xEditDQGJ11->SetText(QString::number(t.total));
}

void TFormDQGJItem::applyInputModes()
{
    for (int i = 0; i < kLineCount; ++i) {
        // ImhPreferLatin is a hint to the input method, not a filter, so Hangul can still be typed
        // with the box unticked.
        xEditName[i]->setInputMethodHints(CheckBox_Name->isChecked() ? Qt::ImhNone : Qt::ImhPreferLatin);
        xEditStandard[i]->setInputMethodHints(CheckBox_Spec->isChecked() ? Qt::ImhNone : Qt::ImhPreferLatin);
    }
}

bool TFormDQGJItem::BitBtnSaveOkClick()
{
    // The button's enabled state doubles as a lock. F12 calls this method directly, without going
    // through the button, so the state has to be tested here.
    if (!BitBtnSaveOk->isEnabled())
        return false;
    // F12 arrives with the focus still in a box, whose exited handler has not run yet. The focused
    // entry is therefore committed before the boxes are read, and a failure there or in the date
    // check stops the save with nothing written.
    if (!commitFocusedEntry(this) || !xEditDQGJ02->CheckDate())
        return false;
    // What the boxes show is what is stored.
    for (int i = 0; i < kLineCount; ++i) {
        QuotationRow &r = entry_.rows[i];
        r.name = xEditName[i]->GetText().toUpper();
        r.standard = xEditStandard[i]->GetText().toUpper();
        r.price = xStrToInt64(xEditDans[i]->GetText());
        r.quantity = xStrToInt64(xEditSuea[i]->GetText());
        r.amount = r.price * r.quantity;
    }
    entry_.number = xEditDQGJ01->StoredText();
    entry_.date = xEditDQGJ02->StoredText();
    entry_.buyer = xEditDQGJ04->GetText();
    entry_.person = xEditDQGJ05->GetText();
    entry_.vatKind = ComboBoxDQGJ12->currentText();
    // The totals are stored as their boxes show them and are not computed again from the rows read
    // above.
    entry_.supply = xStrToInt64(xEditDQGJ07->GetText());
    entry_.vat = xStrToInt64(xEditDQGJ10->GetText());
    entry_.total = xStrToInt64(xEditDQGJ11->GetText());
    entry_.memo = MemoDQGJ88->toPlainText();
    // The save can stop to ask a question through the callback, so the button stays off until it
    // returns, and a further F12 meanwhile does nothing.
    BitBtnSaveOk->setEnabled(false);
    QString told;
    const auto result = QuotationStore::save(header_, lines_, entry_, mode_, &told,
                                             [](const QString &question) { return xMessageYN(question); },
                                             mode_ == QuotationMode::Edit ? &asRead_ : nullptr);
    BitBtnSaveOk->setEnabled(true);
    if (result == QuotationStore::SaveResult::Refused)
        xMessage(told);
    // The message text serves as the reason code. Because of the && order, go() moves the table
    // only when the text matches, and loadEntry then reads the record it found. If go() fails, the
    // window stays open with the typed values.
    if (result == QuotationStore::SaveResult::Refused && told == dq::kRowChangedText && header_.go(asRead_.recno)) {
        // Saved on another PC meanwhile: nothing was written; the quotation shows as stored.
        entry_ = asRead_ = QuotationStore::loadEntry(header_, lines_, mode_);
        showEntry();
        return false;
    }
    if (result == QuotationStore::SaveResult::Refused && told == dq::kRowGoneText) {
        // Deleted on another PC: nothing was written; the list shows what is stored.
        reject();
        return false;
    }
    if (result == QuotationStore::SaveResult::Saved) {
        accept();
        return true;
    }
    // The window stays open from here on, and the next attempt reads the number from this box
    // again. After a declined save the number is also selected, so a new one can be typed over it.
    xEditDQGJ01->SetText(entry_.number);
    if (result == QuotationStore::SaveResult::Declined) {
        xEditDQGJ01->setFocus();
        xEditDQGJ01->selectAll();
    }
    return false;
}

void TFormDQGJItem::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F12) {
        BitBtnSaveOkClick();
        return;
    }
    // QDialog would call reject() by itself on Escape. Going through the button first switches
    // saving off, as a click on it does.
    if (e->key() == Qt::Key_Escape) {
        BitBtnClose->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFormDQGJItem::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    xApplyFormColor(this);
    // A stored "Y" ticks the box, and the toggled signal then runs applyInputModes; a missing
    // setting counts as "N".
    CheckBox_Name->setChecked(xReadString(kWindowKey, QStringLiteral("Name"), QStringLiteral("N")) == QStringLiteral("Y"));
    CheckBox_Spec->setChecked(xReadString(kWindowKey, QStringLiteral("Spec"), QStringLiteral("N")) == QStringLiteral("Y"));
    xReadPosition(this, kWindowKey, 100, 260);
    xEditDQGJ02->setFocus();
}

// accept() and reject() both end here, so the two ticks and the position are kept whether the
// quotation was saved or cancelled.
void TFormDQGJItem::done(int result)
{
    xWriteString(kWindowKey, QStringLiteral("Name"), CheckBox_Name->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    xWriteString(kWindowKey, QStringLiteral("Spec"), CheckBox_Spec->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    xWritePosition(this, kWindowKey, y(), x());
    QDialog::done(result);
}

} // namespace dq::quotation
