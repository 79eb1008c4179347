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
#include "WinPath.h"
#include "uDQCalendar.h"
#include "customers/persons/uDQStatSex.h"
#include "uZipSeek.h"
#include "xEdit.h"
#include "xModule.h"
#include "xRoadAddress.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace {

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

const QStringList &priMainEntryPhoneColumns()
{
    static const QStringList c = {"DQM27", "DQM28", "DQM29", "DQM34", "DQM35", "DQM36"};
    return c;
}

const QString kPriMainEntryEmptyDate = QStringLiteral("    .  .  ");

} // namespace

bool TFormPriMain::entryAidsActive() const { return !loading_ && mode() != PersonMode::View; }

void TFormPriMain::wireEntryAids()
{
    for (auto it = fields_.edits().cbegin(); it != fields_.edits().cend(); ++it) {
        const QString column = it.key();
        TxEdit *e = it.value();
        const bool phone = PersonTable::phoneColumns().contains(column);
        e->setOnKeyDown([this, column, phone](int &key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                onEnterKey(column, key);
            // A typed dash would take a digit's place in the mask; the number's dashes are laid
            // when the box is left, so digits typed with or without them end alike.
            if (phone && key == Qt::Key_Minus)
                key = 0;
        });
        connect(e, &TxEdit::entered, this, [this, column] { onEntered(column); });
        connect(e, &TxEdit::exited, this, [this, column] { onExited(column); });
    }
    // Line 1 of each address block handles Enter itself.
    edit("DQM22")->setKeyEnter(false);
    edit("DQM32")->setKeyEnter(false);
    for (const char *name : {"StaticTextDQM04", "StaticTextDQM09", "StaticTextDQM26", "StaticTextDQM62",
                             "StaticTextCCM21", "StaticTextDQM07", "StaticTextDQM03"}) {
        QLabel *l = caption(QString::fromLatin1(name));
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
    }
    connect(CheckBoxDQM80, &QCheckBox::clicked, this, [this] { roadBoxClicked(true); });
    connect(CheckBoxDQM90, &QCheckBox::clicked, this, [this] { roadBoxClicked(false); });
}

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
        if (name == QLatin1String("StaticTextCCM21")) {
            pickCodeValue(QStringLiteral("DQCCM21"));
            return true;
        }
        if (name.startsWith(QLatin1String("StaticTextDQM"))) {
            pickCodeValue(name.mid(10));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormPriMain::pickCodeValue(const QString &column)
{
    TxTable pick;
    if (pick.Execute(pickerColumns().value(column, column), this))
        edit(column)->SetText(pick.Value);
}

void TFormPriMain::pickDate()
{
    QString date;
    if (xPickDate(date))
        edit("DQM07")->SetText(date);
}

void TFormPriMain::pickSex()
{
    TFormDQStatSex dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        edit("DQM03")->SetText(dialog.Choice);
}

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
    if (column == QLatin1String("DQM21") || column == QLatin1String("DQM31")) {
        const bool work = column == QLatin1String("DQM21");
        if (PriMainEntryAids::zipEnterRunsFinder(edit(work ? "DQM22" : "DQM32")->GetText())) {
            runZipFinder(work, true);
            // Enter moves on to line 1, whose caret goes behind its text.
            TxEdit *line1 = edit(work ? "DQM22" : "DQM32");
            QTimer::singleShot(0, line1, [line1] { line1->setCursorPosition(int(line1->shownText().size())); });
        }
        return;
    }
    if (column == QLatin1String("DQM22") || column == QLatin1String("DQM32")) {
        const bool work = column == QLatin1String("DQM22");
        key = 0; // this edit does not move on by itself
        if (!PriMainEntryAids::lineOneEnterRunsFinder(edit(work ? "DQM21" : "DQM31")->GetText(), text)) {
            focusAfter(e);
            return;
        }
        runZipFinder(work, false);
        TxEdit *line2 = edit(work ? "DQM23" : "DQM33");
        line2->setFocus();
        line2->setSelection(0, 1);
        return;
    }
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
        if (PersonDuplicates::findHolder(*dqm_, check, text, &holder, &ok))
            xMessage(PersonDuplicates::holderMessage(check, holder));
        else if (!ok)
            xMessage(dqm_->errorText());
        return;
    }
    case PersonDuplicates::Check::Contains: {
        const int count = PersonDuplicates::countContains(*dqm_, text);
        if (count < 0) {
            xMessage(dqm_->errorText());
            return;
        }
        if (count == 0)
            return;
        auto list = PriMainServices::duplicateList();
        if (!list) {
            xMessage(QStringLiteral("같은 내용의 자료가 %1건 있습니다.\r\r%2").arg(count).arg(text.trimmed()));
            return;
        }
        int chosen = 0;
        if (list(this, *dqm_, PersonTable::searchText(text), chosen) && chosen > 0) {
            // The chosen person is shown when the user gives up the new entry.
            dqm_->go(uint32_t(chosen));
            cancelEntry();
        }
        return;
    }
    }
}

void TFormPriMain::onEntered(const QString &column)
{
    if (!entryAidsActive())
        return;
    TxEdit *e = edit(column);
    if (column == QLatin1String("DQM12") || column == QLatin1String("DQM13")) {
        QTimer::singleShot(0, e, [e] { e->setSelection(2, 12); });
    } else if (priMainEntryPhoneColumns().contains(column)) {
        if (!e->shownText().startsWith(QLatin1Char(' ')) && !e->shownText().isEmpty())
            QTimer::singleShot(0, e, [e] { e->setSelection(5, 10); });
    } else if (column == QLatin1String("DQM23") || column == QLatin1String("DQM33")) {
        if (e->GetText().trimmed().startsWith(QLatin1Char('(')))
            QTimer::singleShot(0, e, [e] { e->setSelection(0, 1); });
    }
}

void TFormPriMain::onExited(const QString &column)
{
    if (loading_)
        return;
    TxEdit *e = edit(column);
    if (column == QLatin1String("DQM05")) {
        if (!e->isReadOnly())
            e->SetText(PersonTable::padCode(e->GetText()));
        return;
    }
    if (mode() == PersonMode::View)
        return;
    if (column == QLatin1String("DQM08")) {
        if (xIsBlank(edit("DQM03")->GetText()))
            edit("DQM03")->SetText(PriMainEntryAids::sexFromResidentNumber(e->GetText()));
    } else if (priMainEntryPhoneColumns().contains(column) || column == QLatin1String("DQM12") || column == QLatin1String("DQM13")) {
        e->SetText(xPhoneFormat(PersonTable::phoneTyped(e->GetText())));
    } else if (column == QLatin1String("DQM06")) {
        e->SetText(e->GetText().toUpper());
    } else if (column == QLatin1String("DQM18") || column == QLatin1String("DQM40") || column == QLatin1String("DQM62")
               || column == QLatin1String("DQM63")) {
        e->SetText(e->GetText().toLower());
    }
}

void TFormPriMain::runZipFinder(bool work, bool fromZipCode)
{
    TxEdit *zip = edit(work ? "DQM21" : "DQM31");
    TxEdit *line1 = edit(work ? "DQM22" : "DQM32");
    TxEdit *line2 = edit(work ? "DQM23" : "DQM33");
    QCheckBox *road = work ? CheckBoxDQM80 : CheckBoxDQM90;
    TxZipCode finder(this);
    const bool chosen = fromZipCode
        ? finder.SeekZipCode(zip->GetText(), line1->GetText(), line2->GetText(), road->isChecked())
        : finder.SeekAddress(line1->GetText(), line2->GetText(), road->isChecked());
    if (!chosen)
        return;
    road->setChecked(finder.RoadName);
    zip->SetText(finder.ZipCode);
    line1->SetText(finder.Address1);
    line2->SetText(finder.Address2);
    const QStringList phones = work ? QStringList{"DQM27", "DQM28", "DQM29"} : QStringList{"DQM34", "DQM35", "DQM36"};
    for (const QString &p : phones)
        edit(p)->SetText(PriMainEntryAids::withAreaCode(finder.AreaCode, edit(p)->GetText()));
}

void TFormPriMain::roadBoxClicked(bool work)
{
    QCheckBox *box = work ? CheckBoxDQM80 : CheckBoxDQM90;
    if (!entryAidsActive() || !dqm_->isOpen()) {
        return;
    }
    TxEdit *zip = edit(work ? "DQM21" : "DQM31");
    TxEdit *line1 = edit(work ? "DQM22" : "DQM32");
    TxEdit *line2 = edit(work ? "DQM23" : "DQM33");
    const bool editMode = mode() == PersonMode::Edit;
    // The stored values of the shown row; a new person has none.
    auto stored = [&](const char *column) {
        return editMode && dqm_->recNo() != 0 ? dqm_->field(QString::fromLatin1(column)) : QString();
    };
    const QString tens = work ? QStringLiteral("2") : QStringLiteral("3");
    const QString otherTens = work ? QStringLiteral("8") : QStringLiteral("9");
    auto storedLines = [&](const QString &t) {
        zip->SetText(stored(qPrintable("DQM" + t + "1")));
        line1->SetText(stored(qPrintable("DQM" + t + "2")).trimmed());
        line2->SetText(stored(qPrintable("DQM" + t + "3")).trimmed());
    };
    switch (PriMainEntryAids::roadClick(editMode, stored(qPrintable("DQM" + otherTens + "0")), box->isChecked(),
                                        !line1->GetText().trimmed().isEmpty(), work)) {
    case PriMainEntryAids::RoadClick::StoredMainLines:
        storedLines(tens);
        break;
    case PriMainEntryAids::RoadClick::StoredOtherLines:
        storedLines(otherTens);
        break;
    case PriMainEntryAids::RoadClick::Convert: {
        QString road1, road2, roadZip;
        if (xRoadAddress(dq::programFolder(),
                         PriMainEntryAids::addressForConversion(line1->GetText(), line2->GetText()), road1, road2,
                         roadZip)) {
            zip->SetText(roadZip);
            line1->SetText(road1);
            line2->SetText(road2);
        }
        break;
    }
    case PriMainEntryAids::RoadClick::Nothing:
        break;
    }
    focusAfter(box);
}

void TFormPriMain::focusAfter(QWidget *w)
{
    w->setFocus();
    focusNextPrevChild(true);
}
