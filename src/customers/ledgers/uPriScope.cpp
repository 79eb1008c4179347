/*
 * Shows one line of controls per condition in PriScopeLogic::definitions and runs the selection
 * scan from them. The caller sets MarkField and Mark, executes the dialog and reads Result after
 * OK. Stored conditions are loaded into the controls at each show; Confirm copies them back, saves
 * them and scans. The controls are found by condition name in three maps, while the logic's items
 * are matched to the definitions by index.
 */
#include "customers/ledgers/uPriScope.h"

#include "TxTable.h"
#include "customers/persons/uDQStatSex.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

TFormPriScope::TFormPriScope(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPriScope"));
    setWindowTitle(QStringLiteral(" 다중선택 조건 ( ...이면서 ...인 )"));
    auto *grid = new QGridLayout;
    int row = 0;
    for (const PriScopeLogic::Definition &d : PriScopeLogic::definitions()) {
        auto *box = new QCheckBox(d.caption);
        // The names follow the condition: DQM05 gives CheckBoxDQM05, xEditFDQM05 and xEditTDQM05.
        // MEMO is spelled differently for its box only, which is CheckBoxMemo beside xEditFMEMO.
        box->setObjectName(QStringLiteral("CheckBox") + (d.name == QLatin1String("MEMO") ? QStringLiteral("Memo") : d.name));
        auto *from = new TxEdit;
        from->setObjectName(QStringLiteral("xEditF") + d.name);
        from->setMaxLength(d.entryWidth);
        CheckBoxes.insert(d.name, box);
        FromEdits.insert(d.name, from);
        grid->addWidget(box, row, 0);
        grid->addWidget(from, row, 1);
        // Only range conditions get a second entry. For the others ToEdits has no key, and its
        // value() returns null, which showEvent and Confirm test for.
        if (d.kind == PriScopeLogic::Range) {
            auto *to = new TxEdit;
            to->setObjectName(QStringLiteral("xEditT") + d.name);
            to->setMaxLength(d.entryWidth);
            ToEdits.insert(d.name, to);
            grid->addWidget(new QLabel(QStringLiteral("~")), row, 2);
            grid->addWidget(to, row, 3);
        }
        ++row;
    }
    auto *help = new QLabel(QStringLiteral(
        "검색항목에 별(*)표가 있는것은 공백상태에서\n엔터(Enter)를 치면 테이블이 나타납니다.\n"
        "검색항목에 퍼센트(%)표시가 있는것은 문자열\n의 일부분만 입력하여도 검색이 가능합니다.\n"
        "디엠주소는 우편물수령지(D.M)가 해당 주소인\n경우에만 선택되도록 합니다.\n"
        "직장주소,자택주소,디엠주소검색시 '광주b'를\n입력하면 '광주 광산구'는 해당되고\n'경기도 광주시' 는 제외됩니다."));
    BitBtnOK = new QPushButton(QStringLiteral("확인[F12]"));
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"));
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    // Without this, Enter in an entry would also click one of the buttons, and Enter is what opens
    // the pickers below.
    for (QPushButton *b : {BitBtnOK, BitBtnCancel})
        b->setAutoDefault(false);
    connect(BitBtnOK, &QPushButton::clicked, this, &TFormPriScope::Confirm);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *f12 = new QShortcut(Qt::Key_F12, this);
    connect(f12, &QShortcut::activated, this, &TFormPriScope::Confirm);

    // The sex picker on Enter in an empty sex entry.
    TxEdit *sex = FromEdits.value(QStringLiteral("DQM03"));
    connect(sex, &TxEdit::returnPressed, this, [this, sex] {
        if (!xIsBlank(sex->text()))
            return;
        TFormDQStatSex picker(this);
        if (picker.exec() == QDialog::Accepted)
            sex->setText(picker.Choice);
    });
    // The code-value picker on Enter in an empty category, job or job-title entry.
    for (const QString &column : {QStringLiteral("DQM04"), QStringLiteral("DQM09"), QStringLiteral("DQM26")}) {
        TxEdit *e = FromEdits.value(column);
        // column is captured by copy, because the list the loop runs over is gone by the time
        // Enter is pressed.
        connect(e, &TxEdit::returnPressed, this, [this, e, column] {
            if (!xIsBlank(e->text()))
                return;
            TxTable pick;
            if (pick.Execute(column, this))
                e->setText(pick.Value);
        });
    }
    // Management numbers: trimmed while typed, right-aligned again when left.
    for (const QString &side : {QStringLiteral("F"), QStringLiteral("T")}) {
        // The "T" side exists only while DQM05 is a range condition. Calling setText in the
        // handler does not emit editingFinished, so it does not trigger itself.
        TxEdit *e = side == QLatin1String("F") ? FromEdits.value("DQM05") : ToEdits.value("DQM05");
        connect(e, &QLineEdit::editingFinished, this, [e] { e->setText(PriScopeLogic::prepared("DQM05", e->text())); });
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    auto *side = new QVBoxLayout;
    side->addWidget(help);
    side->addStretch();
    auto *middle = new QHBoxLayout;
    middle->addLayout(grid);
    middle->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(middle);
    layout->addLayout(buttons);
}

void TFormPriScope::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    PriScopeLogic logic;
    logic.load();
    // items[i] belongs to definitions()[i]; Confirm relies on the same pairing, so both lists must
    // keep one order.
    for (int i = 0; i < PriScopeLogic::definitions().size(); ++i) {
        const QString &name = PriScopeLogic::definitions()[i].name;
        CheckBoxes.value(name)->setChecked(logic.items[i].checked);
        FromEdits.value(name)->setText(logic.items[i].from);
        if (TxEdit *to = ToEdits.value(name))
            to->setText(logic.items[i].to);
    }
    xReadPosition(this, QStringLiteral("DQPriScope"), 170, 280);
}

void TFormPriScope::done(int result)
{
    // OK and cancel both close through here, so the position is stored either way.
    xWritePosition(this, QStringLiteral("DQPriScope"), y(), x());
    QDialog::done(result);
}

void TFormPriScope::Confirm()
{
    PriScopeLogic logic;
    for (int i = 0; i < PriScopeLogic::definitions().size(); ++i) {
        const QString &name = PriScopeLogic::definitions()[i].name;
        logic.items[i].checked = CheckBoxes.value(name)->isChecked();
        logic.items[i].from = FromEdits.value(name)->text();
        if (TxEdit *to = ToEdits.value(name))
            logic.items[i].to = to->text();
    }
    // Saved before the scan, so the conditions are kept even when the scan fails.
    logic.save();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    int lockedOut = 0;
    const bool ok = logic.run(xDataFolder(), MarkField, Mark, Result, &error, &lockedOut);
    // Restored before any message appears, so the user does not answer it under a wait cursor.
    QApplication::restoreOverrideCursor();
    // A failed scan leaves the dialog open with its entries, ready for another try.
    if (!ok) {
        xMessage(error);
        return;
    }
    // Locked rows do not fail the selection: with 3 of them the message names 3, and the dialog
    // still closes with OK.
    if (lockedOut > 0)
        xMessage(QStringLiteral("다른 컴퓨터에서 사용중인 %1개의 자료는 선택하지 못했습니다.").arg(lockedOut));
    accept();
}
