/*
 * Builds one row of widgets per entry of CorpScopeLogic::definitions() and keeps them in maps by
 * column name. Showing the dialog loads the stored entries into logic_ and from there into the
 * widgets; closing it takes the way back, then saves and builds Filter. The items in logic_ run
 * parallel to the definitions, so both loops use one index for the two lists. An event filter on
 * the entries handles company numbers and the pick list while the user types.
 */
#include "customers/ledgers/uCorpScope.h"

#include "customers/persons/PersonTable.h"
#include "TxTable.h"
#include "xModule.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString corpScopeCaptionOf(const QString &name)
{
    static const QMap<QString, QString> captions = {
        {"DQM05", QStringLiteral("업체번호")}, {"DQM01", QStringLiteral("업 체 명")}, {"DQM04", QStringLiteral("고객분류")},
        {"DQC06", QStringLiteral("구분코드")}, {"DQM07", QStringLiteral("구분일자")}, {"DQM22", QStringLiteral("사업주소")},
        {"DQM32", QStringLiteral("본사주소")},
    };
    // A condition without a caption here shows its column name.
    return captions.value(name, name);
}
bool isDate(const QString &name) { return name == QLatin1String("DQM07"); }
bool isCode(const QString &name) { return name == QLatin1String("DQM05"); }
} // namespace

TFormCorpScope::TFormCorpScope(QWidget *parent) : QDialog(parent), Filter(dq::xbase::Condition::always())
{
    setObjectName(QStringLiteral("FormCorpScope"));
    setWindowTitle(QStringLiteral(" 업체자료 다중선택"));
    auto *grid = new QGridLayout;
    int row = 0;
    for (const CorpScopeLogic::Definition &d : CorpScopeLogic::definitions()) {
        auto *check = new QCheckBox(corpScopeCaptionOf(d.name));
        check->setObjectName(QStringLiteral("CheckBox") + d.name);
        CheckBoxes.insert(d.name, check);
        grid->addWidget(check, row, 0);
        auto makeEdit = [&](const QString &prefix) {
            auto *e = new QLineEdit;
            e->setObjectName(QStringLiteral("Edit") + prefix + d.name);
            // With this mask an untouched date still returns its two dots as text, so done()
            // cannot rely on isEmpty().
            if (isDate(d.name))
                e->setInputMask(QStringLiteral("9999.99.99"));
            e->installEventFilter(this);
            return e;
        };
        QLineEdit *from = makeEdit(QStringLiteral("F"));
        FromEdits.insert(d.name, from);
        grid->addWidget(from, row, 1);
        // Only ranges get a second entry; for the other kinds ToEdits has no key, and the code
        // below must allow for a null pointer.
        if (d.kind == CorpScopeLogic::Range) {
            grid->addWidget(new QLabel(QStringLiteral("~")), row, 2);
            QLineEdit *to = makeEdit(QStringLiteral("T"));
            ToEdits.insert(d.name, to);
            grid->addWidget(to, row, 3);
        }
        ++row;
    }
    BitBtnOK = new QPushButton(QStringLiteral("확인[F12]"));
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnCancel = new QPushButton(QStringLiteral("취소[Esc]"));
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void TFormCorpScope::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    // Read again at each showing, so what the widgets held before is overwritten.
    logic_.load();
    for (int i = 0; i < CorpScopeLogic::definitions().size(); ++i) {
        const QString name = CorpScopeLogic::definitions()[i].name;
        const CorpScopeLogic::Item &it = logic_.items[i];
        CheckBoxes[name]->setChecked(it.checked);
        FromEdits[name]->setText(it.from);
        // value() gives null for a condition without a second entry, where the [] operator would
        // add an empty key to the map.
        if (QLineEdit *to = ToEdits.value(name))
            to->setText(it.to);
    }
    xReadPosition(this, QStringLiteral("DQCorpScope"), 220, 300);
}

// OK, Cancel and Esc all pass through here, so the entries are stored in each case and only the
// result code differs.
void TFormCorpScope::done(int result)
{
    auto text = [](QLineEdit *e) {
        const QString t = e ? e->text() : QString();
        // Turns an entry that counts as blank into an empty string, and does the same for the
        // missing second entry of a condition that is not a range.
        return xIsBlank(t) ? QString() : t;
    };
    for (int i = 0; i < CorpScopeLogic::definitions().size(); ++i) {
        const QString name = CorpScopeLogic::definitions()[i].name;
        CorpScopeLogic::Item &it = logic_.items[i];
        it.checked = CheckBoxes[name]->isChecked();
        it.from = text(FromEdits[name]);
        it.to = text(ToEdits.value(name));
    }
    logic_.save();
    // Built from logic_.items, so the loop above must have run first.
    Filter = logic_.filter();
    xWritePosition(this, QStringLiteral("DQCorpScope"), y(), x());
    // Comes last because it ends exec(): the caller reads Filter right afterwards.
    QDialog::done(result);
}

bool TFormCorpScope::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return QDialog::eventFilter(watched, event);
    // Looks the widget up backwards, first among the first entries, then among the second ones, so
    // both ends of the DQM05 range count as codes. An edit in neither map gives an empty name and
    // is no code.
    const bool code = isCode(FromEdits.key(edit, ToEdits.key(edit)));
    // Codes are shown right-aligned to 10 and edited trimmed.
    if (code && event->type() == QEvent::FocusIn)
        edit->setText(edit->text().trimmed());
    else if (code && event->type() == QEvent::FocusOut && !edit->text().trimmed().isEmpty())
        edit->setText(PersonTable::padCode(edit->text()));
    else if (event->type() == QEvent::KeyPress && edit == FromEdits.value(QStringLiteral("DQM04"))
             && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return && edit->text().trimmed().isEmpty()) {
        // Return in an empty DQM04 entry opens the pick list; with text in it, the key takes its
        // normal way.
        TxTable pick;
        if (pick.Execute(QStringLiteral("DQM04"), this))
            edit->setText(pick.Value);
        // The key is consumed even when nothing was picked; passed on, Return could press the
        // dialog's default button and close it.
        return true;
    }
    // Focus events go on after the text was changed, so the entry still does its own focus
    // handling.
    return QDialog::eventFilter(watched, event);
}
