/*
 * Runs the find and sort windows directly on a table held by reference, so the table must outlive
 * the window, and the row or order chosen there is already in force when it closes. A find window
 * takes its columns, hint and result line from a FindMember and hands its options to a search that
 * needs no widgets. A hit leaves the table on the matching row, and the scope then moves on so
 * that the next search continues from there. Both windows store their position on the way out,
 * under a key of their own.
 */
#include "uDQGJFound.h"

#include "Dataset.h"
#include "xModule.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using dq::xbase::Dataset;

namespace dq::quotation {

FindMember FindMember::quotations()
{
    FindMember m;
    m.windowKey = QStringLiteral("DQGJFound");
    m.defaultTop = 250;
    m.defaultLeft = 320;
    m.hint = QStringLiteral("문서번호,견적일,판매처,담당자중 한가지로 검색할 수 있습니다 ");
    m.columns = {QStringLiteral("DQGJ01"), QStringLiteral("DQGJ02"), QStringLiteral("DQGJ04"), QStringLiteral("DQGJ05")};
    m.resultText = [](Dataset &t) {
        return t.field(QStringLiteral("DQGJ04")).trimmed() + QStringLiteral(" (") + t.field(QStringLiteral("DQGJ01")).trimmed()
               + QStringLiteral(")");
    };
    return m;
}

FindMember FindMember::companies()
{
    FindMember m;
    m.windowKey = QStringLiteral("SGFound");
    m.defaultTop = 250;
    m.defaultLeft = 320;
    m.hint = QStringLiteral("관리번호,작성일자,업체명중 한가지로 검색할 수 있습니다 ");
    m.columns = {QStringLiteral("YQDOC01"), QStringLiteral("YQDOC02"), QStringLiteral("YQDOC03")};
    m.resultText = [](Dataset &t) {
        return t.field(QStringLiteral("YQDOC01")).trimmed() + QStringLiteral(", ")
               + t.field(QStringLiteral("YQDOC02")).trimmed() + QStringLiteral(", ")
               + t.field(QStringLiteral("YQDOC03")).trimmed();
    };
    return m;
}

// Scans row by row and returns on the first match. An empty text with contains set matches the
// first row visited, since every string contains the empty one; without contains it matches only a
// row whose joined columns are blank.
bool ListFindLogic::find(Dataset &t, const FindMember &member, const QString &typed, bool caseSensitive, bool contains,
                         bool fromStart)
{
    const QString text = caseSensitive ? typed.trimmed() : typed.trimmed().toUpper();
    const uint32_t start = t.recNo();
    if (fromStart)
        t.first();
    else
        t.next();
    while (!t.eof() && t.recNo() != 0) {
        QString row;
        // The columns are joined with no separator, so a match may run across two of them, and
        // without contains the text must equal the whole joined row, not a single column.
        for (const QString &c : member.columns)
            row += t.field(c);
        row = row.trimmed();
        if (!caseSensitive)
            row = row.toUpper();
        if (contains ? row.contains(text) : row == text)
            return true;
        t.next();
    }
    // A miss puts the table back on the row it started from; 0 means there was no row to return
    // to.
    if (start != 0)
        t.go(start);
    return false;
}

TFormListFound::TFormListFound(Dataset &table, FindMember member, QWidget *parent)
    : QDialog(parent), table_(table), member_(std::move(member))
{
    setObjectName(QStringLiteral("TForm") + member_.windowKey);
    setWindowTitle(QStringLiteral(" 자료찾기"));
    auto *box = new QGroupBox(QStringLiteral("찾을 자료는[F8]"));
    EditData = new QLineEdit;
    EditData->setObjectName(QStringLiteral("EditData"));
    ButtonFind = new QPushButton(QStringLiteral("▷"));
    // Buttons in a QDialog are auto-default otherwise, and Enter in the edit field could then
    // press one besides starting the search.
    ButtonFind->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addWidget(EditData, 1);
    row->addWidget(ButtonFind);
    CheckCase = new QCheckBox(QStringLiteral("대소문자구분"));
    CheckMiddle = new QCheckBox(QStringLiteral("중간문자검색"));
    CheckMiddle->setChecked(true);
    auto *scope = new QGroupBox(QStringLiteral("검색범위"));
    RadioFromHere = new QRadioButton(QStringLiteral("현재부터"));
    RadioFromStart = new QRadioButton(QStringLiteral("처음부터"));
    RadioFromStart->setChecked(true);
    auto *scopeLayout = new QHBoxLayout(scope);
    scopeLayout->addWidget(RadioFromHere);
    scopeLayout->addWidget(RadioFromStart);
    auto *options = new QHBoxLayout;
    options->addWidget(CheckCase);
    options->addWidget(CheckMiddle);
    options->addWidget(scope);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(new QLabel(QStringLiteral("찾을 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다 ")));
    boxLayout->addWidget(new QLabel(member_.hint));
    boxLayout->addLayout(row);
    boxLayout->addLayout(options);
    LabelResult = new QLabel;
    LabelResult->setObjectName(QStringLiteral("LabelResult"));
    ButtonClose = new QPushButton(QStringLiteral("종료[Esc]"));
    ButtonClose->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(LabelResult, 1);
    bottom->addWidget(ButtonClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(bottom);
    // New text starts again from the top. This also overrides a scope picked before typing, so
    // "현재부터" has to be chosen after the text is entered.
    connect(EditData, &QLineEdit::textChanged, this, [this] { RadioFromStart->setChecked(true); });
    connect(EditData, &QLineEdit::returnPressed, this, [this] { search(); });
    connect(ButtonFind, &QPushButton::clicked, this, [this] { search(); });
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::accept);
}

bool TFormListFound::search()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool found = ListFindLogic::find(table_, member_, EditData->text(), CheckCase->isChecked(),
                                           CheckMiddle->isChecked(), RadioFromStart->isChecked());
    // Restored before the message below, so the wait cursor does not stay on while the message is
    // up.
    QApplication::restoreOverrideCursor();
    if (found)
        LabelResult->setText(member_.resultText(table_));
    else
        xMessage(ListFindLogic::kNotFound);
    QApplication::beep();
    const QSignalBlocker block(EditData);
    // Pressing Enter repeatedly thus steps through the matches: after a hit on row 5 the next
    // search begins at row 6. The scope changes after a miss too.
    RadioFromHere->setChecked(true);
    return found;
}

void TFormListFound::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F8) {
        EditData->setFocus();
        EditData->selectAll();
        return;
    }
    // Esc accepts rather than rejects, the same result as the close button.
    if (e->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    // QLineEdit lets Enter travel on to the dialog after returnPressed; it is swallowed here so
    // that QDialog does not treat it as a press of a default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(e);
}

void TFormListFound::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    xApplyFormColor(this);
    xReadPosition(this, member_.windowKey, member_.defaultTop, member_.defaultLeft);
    EditData->setFocus();
}

void TFormListFound::done(int result)
{
    // Top comes before left, in the order the defaults are passed when the position is read.
    xWritePosition(this, member_.windowKey, y(), x());
    QDialog::done(result);
}

// ---- Sort ----------------------------------------------------------------------------------

TFormListSort::TFormListSort(Dataset &table, const QStringList &items, const QString &windowKey, int top, int left,
                             QWidget *parent)
    : QDialog(parent), table_(table), key_(windowKey)
{
    setObjectName(QStringLiteral("TForm") + windowKey);
    setWindowTitle(QStringLiteral(" 정렬순서"));
    auto *group = new QGroupBox;
    auto *groupLayout = new QVBoxLayout(group);
    auto *buttons = new QButtonGroup(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *r = new QRadioButton(items[i]);
        Items << r;
        buttons->addButton(r, i);
        groupLayout->addWidget(r);
    }
    // Orders count from 1 and items from 0: order 2 checks the second item. Order 0, or one past
    // the list, leaves every item unchecked.
    const int current = table.order() - 1;
    if (current >= 0 && current < Items.size())
        Items[current]->setChecked(true);
    // idClicked answers real clicks and click(), not setChecked, so marking the current item does
    // not set the order again. The items must be listed in the sequence of the table's orders.
    connect(buttons, &QButtonGroup::idClicked, this, [this](int id) { table_.setOrder(id + 1); });
    ButtonOk = new QPushButton(QStringLiteral("확인[Esc]"));
    ButtonOk->setAutoDefault(false);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(ButtonOk);
    xReadPosition(this, key_, top, left);
}

// "1" to "9" give 0 to 8 and "A" to "E" give 9 to 13, in either case; "0" and "F" give -1. A
// position past the end is cut to the last item: with 2 items, "5" gives 4 and becomes 1.
int TFormListSort::itemOfKey(QChar key, int itemCount)
{
    static const QString kKeys = QStringLiteral("123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const int p = kKeys.indexOf(key.toUpper());
    if (p < 0 || p > kKeys.indexOf(QLatin1Char('E')))
        return -1;
    return std::min(p, itemCount - 1);
}

void TFormListSort::keyPressEvent(QKeyEvent *e)
{
    // There is no way to cancel: the order was set at the click, and Esc keeps it just as Enter
    // does.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    const QString t = e->text();
    if (t.size() == 1 && t[0].toUpper() >= QLatin1Char('1') && t[0].toUpper() <= QLatin1Char('E')) {
        // "1".."E" press the button; the characters between "9" and "A" pick no item.
        const int item = itemOfKey(t[0], int(Items.size()));
        // click() sends idClicked, so the order is set before the window closes. A character such
        // as "=" lies in the tested range but gives -1: the window closes with the order
        // unchanged.
        if (item >= 0)
            Items[item]->click();
        ButtonOk->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFormListSort::done(int result)
{
    xWritePosition(this, key_, y(), x());
    QDialog::done(result);
}

} // namespace dq::quotation
