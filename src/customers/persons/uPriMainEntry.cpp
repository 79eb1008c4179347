// TFormPriMain: the entry aids. Pickers behind the starred captions, the calendar, the sex
// dialog, the duplicate checks while a new person is typed in, the postal-code finder, the
// road-name boxes and the formatting of numbers. They only change the edits; the save stores
// what the edits hold. All of them act only in insert and edit mode.
#include "customers/persons/uPriMain.h"

#include "Dataset.h"
#include "customers/persons/PersonDuplicates.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/PriMainEntryAids.h"
#include "customers/persons/PriMainServices.h"
#include "TxTable.h"
#include "customers/persons/uDQStatSex.h"
#include "xEdit.h"
#include "xModule.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Its keys also decide in onEnterKey which fields open a picker on Enter, so a new picker field
// needs an entry here. The table is built at the first call and shared from then on.
const QHash<QString, QString> &pickerColumns()
{
    // edit column -> code-value column
    static const QHash<QString, QString> c = {{"DQM04", "DQM04"},
                                              {"DQM09", "DQM09"},
                                              {"DQM26", "DQM26"},
                                              {"DQM62", "DQM62"},
                                              {"DQCCM21", "DQCCM21"}};
    return c;
}

// An untouched date edit still holds its two dots: four blanks, a dot, two blanks, a dot, two
// blanks. A test for blank text would not match it, so onEnterKey compares with this.
const QString kPriMainEntryEmptyDate = QStringLiteral("    .  .  ");

} // namespace

// Gate for the pickers, the Enter key and the road-name boxes: closed while loading_ is set and in
// view mode.
bool TFormPriMain::entryAidsActive() const { return !loading_ && mode() != PersonMode::View; }

void TFormPriMain::wireEntryAids()
{
    recordwindow::wireEdits(
        this, fields_, [this](const QString &column, int &key) { onEnterKey(column, key); },
        [this](const QString &column) { onEntered(column); }, [this](const QString &column) { onExited(column); });
    // These names are the ones eventFilter tells apart, so a new caption has to fit its tests as
    // well.
    recordwindow::clickable(this, fields_,
                            {"StaticTextDQM04", "StaticTextDQM09", "StaticTextDQM26", "StaticTextDQM62",
                             "StaticTextCCM21", "StaticTextDQM07", "StaticTextDQM03"});
    // clicked fires on the user's action and not on setChecked, so filling the boxes from a record
    // does not run roadBoxClicked.
    connect(CheckBoxDQM80, &QCheckBox::clicked, this, [this] { roadBoxClicked(true); });
    connect(CheckBoxDQM90, &QCheckBox::clicked, this, [this] { roadBoxClicked(false); });
}

// The date and sex captions are tested before the general StaticTextDQM prefix, which would
// otherwise send them to the code picker. A press that opened a picker is consumed; everything
// else goes on to the base class.
bool TFormPriMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && entryAidsActive()) {
        const QString name = watched->objectName();
        if (name == QLatin1String("StaticTextDQM07")) {
            pickDate();
            return true;
        }
        if (name == QLatin1String("StaticTextDQM03")) {
            pickSex();
            return true;
        }
        // This caption lacks the DQ of its column and does not match the prefix below, so the
        // column is spelled out.
        if (name == QLatin1String("StaticTextCCM21")) {
            pickCodeValue(QStringLiteral("DQCCM21"));
            return true;
        }
        if (name.startsWith(QLatin1String("StaticTextDQM"))) {
            // "StaticText" has ten letters, so cutting them from "StaticTextDQM04" leaves the
            // column "DQM04".
            pickCodeValue(name.mid(10));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A column without an entry in pickerColumns is looked up under its own name. The edit changes
// only when a value was picked.
void TFormPriMain::pickCodeValue(const QString &column)
{
    TxTable pick;
    if (pick.Execute(pickerColumns().value(column, column), this))
        edit(column)->SetText(pick.Value);
}

void TFormPriMain::pickDate() { recordwindow::pickDate(edit("DQM07")); }

void TFormPriMain::pickSex()
{
    TFormDQStatSex dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        edit("DQM03")->SetText(dialog.Choice);
}

// Picker, date and sex fields return in their own branch, filled or not, so they never reach the
// address or duplicate steps. The address step comes next, and a column it handles gets no
// duplicate check.
void TFormPriMain::onEnterKey(const QString &column, int &key)
{
    if (!entryAidsActive())
        return;
    TxEdit *e = edit(column);
    const QString text = e->GetText();
    if (pickerColumns().contains(column)) {
        if (xIsBlank(text))
            pickCodeValue(column);
        return;
    }
    if (column == QLatin1String("DQM07")) {
        if (text == kPriMainEntryEmptyDate)
            pickDate();
        return;
    }
    if (column == QLatin1String("DQM03")) {
        if (xIsBlank(text))
            pickSex();
        return;
    }
    if (recordwindow::addressEnter(this, fields_, CheckBoxDQM80, CheckBoxDQM90, column, text, key, false,
                                   [this](QWidget *w) { focusAfter(w); }))
        return;
    // Only a new person is checked, since the values of an edited one are already in the table.
    if (mode() == PersonMode::Insert)
        runDuplicateCheck(column);
}

void TFormPriMain::runDuplicateCheck(const QString &column)
{
    const QString text = edit(column)->GetText();
    const PersonDuplicates::Check check = PersonDuplicates::checkFor(column, text, Settings);
    switch (check) {
    case PersonDuplicates::Check::None:
        return;
    case PersonDuplicates::Check::Member:
    case PersonDuplicates::Check::Licence: {
        PersonDuplicates::Holder holder;
        bool ok = true;
        if (PersonDuplicates::findHolder(*table_, check, text, &holder, &ok))
            xMessage(PersonDuplicates::holderMessage(check, holder));
        else if (!ok)
            xMessage(table_->errorText());
        return;
    }
    case PersonDuplicates::Check::Contains:
        // Zero means nobody was chosen and the entry goes on. A row number drops the new entry,
        // and the table has to move there before cancelEntry shows a record.
        if (const uint32_t chosen = recordwindow::containsCheck(this, *table_, text, PriMainServices::duplicateList())) {
            // The chosen person is shown when the user gives up the new entry.
            table_->go(chosen);
            cancelEntry();
        }
        return;
    }
}

void TFormPriMain::onEntered(const QString &column)
{
    if (entryAidsActive())
        recordwindow::selectOnEntry(edit(column), column, true);
}

void TFormPriMain::onExited(const QString &column)
{
    if (loading_)
        return;
    TxEdit *e = edit(column);
    // The number is padded before the view test, so this depends only on whether the edit can be
    // written to.
    if (column == QLatin1String("DQM05")) {
        if (!e->isReadOnly())
            e->SetText(PersonTable::padCode(e->GetText()));
        return;
    }
    if (mode() == PersonMode::View)
        return;
    // The chain stops at the first match. formatPhoneOnExit does its work inside the condition,
    // which is why its branch is empty.
    if (column == QLatin1String("DQM08")) {
        if (xIsBlank(edit("DQM03")->GetText()))
            edit("DQM03")->SetText(PriMainEntryAids::sexFromResidentNumber(e->GetText()));
    } else if (recordwindow::formatPhoneOnExit(e, column)) {
    } else if (column == QLatin1String("DQM06")) {
        e->SetText(e->GetText().toUpper());
    } else if (column == QLatin1String("DQM18") || column == QLatin1String("DQM40") || column == QLatin1String("DQM62")
               || column == QLatin1String("DQM63")) {
        // DQM62 is also a picker column, so a picked "ABC" turns into "abc" as well once the field
        // is left.
        e->SetText(e->GetText().toLower());
    }
}

// The address block is chosen by the box that was clicked, and the helper is told whether a stored
// person is being edited. The focus then moves on past the box.
void TFormPriMain::roadBoxClicked(bool work)
{
    QCheckBox *box = work ? CheckBoxDQM80 : CheckBoxDQM90;
    if (!entryAidsActive() || !table_->isOpen())
        return;
    recordwindow::roadBoxClicked(recordwindow::addressBlock(fields_, box, work), *table_, mode() == PersonMode::Edit, work);
    focusAfter(box);
}

void TFormPriMain::focusAfter(QWidget *w)
{
    // focusNextPrevChild moves on from the widget that has the focus, so w must take it first.
    w->setFocus();
    focusNextPrevChild(true);
}
