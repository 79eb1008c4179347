// TRecordWindow: the entry aids. Pickers behind the starred captions, the calendar, the
// duplicate checks while a new customer is typed in, the postal-code finder, the road-name boxes
// and the formatting of numbers. They only change the edits; the save stores what the edits
// hold. All of them act only in insert and edit mode.
#include "customers/RecordWindow.h"

#include "Dataset.h"
#include "TxTable.h"
#include "WinPath.h"
#include "customers/persons/PersonDuplicates.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/PriMainEntryAids.h"
#include "uDQCalendar.h"
#include "uZipSeek.h"
#include "xEdit.h"
#include "xModule.h"
#include "xRoadAddress.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace {

const QString kRecordEntryEmptyDate = QStringLiteral("    .  .  ");

// The edits of one address block: work (business site) DQM21..DQM23 or home (head office)
// DQM31..DQM33.
struct RecordAddressBlock {
    TxEdit *zip, *line1, *line2;
};

} // namespace

namespace {
// The text offset behind the last digit of a telephone box (0 when it holds none).
int endOfDigits(const QString &shown)
{
    int end = int(shown.size());
    while (end > 0 && !shown[end - 1].isDigit())
        --end;
    return end;
}
} // namespace

bool TRecordWindow::entryAidsActive() const { return !loading_ && mode() != PersonMode::View; }

void TRecordWindow::wireEntryAids()
{
    // Every edit hands Enter to onEnterKey (a typed dash in a telephone box is dropped: the
    // dashes are laid when the box is left), entering to onEntered and leaving to onExited.
    for (auto it = fields_.edits().cbegin(); it != fields_.edits().cend(); ++it) {
        const QString column = it.key();
        const bool phone = PersonTable::phoneColumns().contains(column);
        TxEdit *box = it.value();
        const bool mobile = column == QLatin1String("DQM12") || column == QLatin1String("DQM13");
        box->setOnKeyDown([this, column, phone, mobile, box](int &key, Qt::KeyboardModifiers modifiers) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                onEnterKey(column, key);
            // A typed dash would take a digit's place in the mask; the number's dashes are laid
            // when the box is left, so digits typed with or without them end alike.
            if (phone && key == Qt::Key_Minus)
                key = 0;
            if (phone && key == Qt::Key_End && !(modifiers & Qt::ShiftModifier)) {
                // End goes behind the last digit, where typing goes on (the mask's end is
                // behind blanks that take no more keys).
                box->PlaceCaret(endOfDigits(box->shownText()));
                key = 0;
            }
            const int caret = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
            if (mobile && key >= Qt::Key_0 && key <= Qt::Key_9 && box->selectedText().size() <= 1
                && caret >= endOfDigits(box->shownText())) {
                // A full number typed over the preset is shown as the number it is stored as.
                const QString number = PersonTable::mobileBeforeDigit(box->shownText(), QChar(key));
                if (!number.isEmpty()) {
                    box->SetText(number);
                    box->PlaceCaret(int(number.size()));
                }
            }
        });
        connect(it.value(), &TxEdit::entered, this, [this, column] { onEntered(column); });
        connect(it.value(), &TxEdit::exited, this, [this, column] { onExited(column); });
    }
    // Line 1 of each address block handles Enter itself.
    edit(QStringLiteral("DQM22"))->setKeyEnter(false);
    edit(QStringLiteral("DQM32"))->setKeyEnter(false);
    // Captions the user clicks for a picker: the window filters their presses.
    QStringList clickable = design_.aidCaptions;
    clickable << QStringLiteral("StaticTextDQM07");
    for (const RecordDesign::Picker &p : design_.pickers)
        clickable << p.caption;
    for (const QString &name : clickable) {
        QLabel *l = caption(name);
        l->installEventFilter(this);
        l->setCursor(Qt::PointingHandCursor);
    }
    connect(CheckBoxDQM80, &QCheckBox::clicked, this, [this] { roadBoxClicked(true); });
    connect(CheckBoxDQM90, &QCheckBox::clicked, this, [this] { roadBoxClicked(false); });
}

bool TRecordWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && entryAidsActive()) {
        const QString name = watched->objectName();
        if (name == QLatin1String("StaticTextDQM07")) {
            pickDate();
            return true;
        }
        for (const RecordDesign::Picker &p : design_.pickers)
            if (p.caption == name) {
                pickCodeValue(p);
                return true;
            }
        if (captionAid(name))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TRecordWindow::pickCodeValue(const RecordDesign::Picker &p)
{
    TxTable pick;
    if (pick.Execute(p.values, this))
        edit(p.column)->SetText(pick.Value.left(p.keep));
}

void TRecordWindow::pickDate()
{
    QString date;
    if (xPickDate(date))
        edit(QStringLiteral("DQM07"))->SetText(date);
}

void TRecordWindow::onEnterKey(const QString &column, int &key)
{
    if (!entryAidsActive())
        return;
    const QString text = edit(column)->GetText();
    for (const RecordDesign::Picker &p : design_.pickers)
        if (p.column == column) {
            if (xIsBlank(text))
                pickCodeValue(p);
            return;
        }
    if (column == QLatin1String("DQM07")) {
        if (text == kRecordEntryEmptyDate)
            pickDate();
        return;
    }
    if (enterAid(column, text) || addressEnter(column, text, key))
        return;
    if (mode() == PersonMode::Insert)
        runDuplicateCheck(column);
}

// The postal code runs the finder when line 1 asks for it, line 1 runs it when its text asks
// for it, else moves on. After line 1's finder the caret stands at the start of line 2
// (caretAtStart), otherwise its first character is selected.
bool TRecordWindow::addressEnter(const QString &column, const QString &text, int &key)
{
    if (column == QLatin1String("DQM21") || column == QLatin1String("DQM31")) {
        const bool work = column == QLatin1String("DQM21");
        TxEdit *line1 = edit(work ? QStringLiteral("DQM22") : QStringLiteral("DQM32"));
        if (PriMainEntryAids::zipEnterRunsFinder(line1->GetText())) {
            runZipFinder(work, true);
            // Enter moves on to line 1, whose caret goes behind its text.
            QTimer::singleShot(0, line1, [line1] { line1->setCursorPosition(int(line1->shownText().size())); });
        }
        return true;
    }
    if (column == QLatin1String("DQM22") || column == QLatin1String("DQM32")) {
        const bool work = column == QLatin1String("DQM22");
        key = 0; // this edit does not move on by itself
        if (!PriMainEntryAids::lineOneEnterRunsFinder(edit(work ? "DQM21" : "DQM31")->GetText(), text)) {
            focusAfter(edit(column));
            return true;
        }
        runZipFinder(work, false);
        TxEdit *line2 = edit(work ? QStringLiteral("DQM23") : QStringLiteral("DQM33"));
        line2->setFocus();
        if (design_.caretAtStart)
            line2->setCursorPosition(0);
        else
            line2->setSelection(0, 1);
        return true;
    }
    return false;
}

void TRecordWindow::runZipFinder(bool work, bool fromZipCode)
{
    const QString tens = work ? QStringLiteral("DQM2") : QStringLiteral("DQM3");
    TxEdit *zip = edit(tens + QLatin1Char('1')), *line1 = edit(tens + QLatin1Char('2')),
           *line2 = edit(tens + QLatin1Char('3'));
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

// The stored lines of the other form come back, or the typed address is converted
// (PriMainEntryAids::roadClick).
void TRecordWindow::roadBoxClicked(bool work)
{
    QCheckBox *box = work ? CheckBoxDQM80 : CheckBoxDQM90;
    if (!entryAidsActive() || !table_->isOpen())
        return;
    const bool editMode = mode() == PersonMode::Edit;
    const QString tens = work ? QStringLiteral("DQM2") : QStringLiteral("DQM3");
    const QString otherTens = work ? QStringLiteral("DQM8") : QStringLiteral("DQM9");
    const RecordAddressBlock b{edit(tens + QLatin1Char('1')), edit(tens + QLatin1Char('2')), edit(tens + QLatin1Char('3'))};
    // The stored values of the shown row; a new customer has none.
    auto stored = [&](const QString &column) {
        return editMode && table_->recNo() != 0 ? table_->field(column) : QString();
    };
    auto storedLines = [&](const QString &t) {
        b.zip->SetText(stored(t + QLatin1Char('1')));
        b.line1->SetText(stored(t + QLatin1Char('2')).trimmed());
        b.line2->SetText(stored(t + QLatin1Char('3')).trimmed());
    };
    switch (PriMainEntryAids::roadClick(editMode, stored(otherTens + QLatin1Char('0')), box->isChecked(),
                                        !b.line1->GetText().trimmed().isEmpty(), work && design_.workBlockRule)) {
    case PriMainEntryAids::RoadClick::StoredMainLines:
        storedLines(tens);
        break;
    case PriMainEntryAids::RoadClick::StoredOtherLines:
        storedLines(otherTens);
        break;
    case PriMainEntryAids::RoadClick::Convert: {
        QString road1, road2, roadZip;
        if (xRoadAddress(dq::programFolder(),
                         PriMainEntryAids::addressForConversion(b.line1->GetText(), b.line2->GetText()), road1, road2,
                         roadZip)) {
            b.zip->SetText(roadZip);
            b.line1->SetText(road1);
            b.line2->SetText(road2);
        }
        break;
    }
    case PriMainEntryAids::RoadClick::Nothing:
        break;
    }
    focusAfter(box);
}

void TRecordWindow::containsCheck(const QString &text)
{
    const int count = PersonDuplicates::countContains(*table_, text);
    if (count < 0) {
        xMessage(table_->errorText());
        return;
    }
    if (count == 0)
        return;
    const auto list = design_.duplicateList();
    if (!list) {
        xMessage(QStringLiteral("같은 내용의 자료가 %1건 있습니다.\r\r%2").arg(count).arg(text.trimmed()));
        return;
    }
    int chosen = 0;
    if (list(this, *table_, PersonTable::searchText(text), chosen) && chosen > 0) {
        table_->go(uint32_t(chosen));
        cancelEntry();
    }
}

// Entering a mobile or telephone box selects its number part; an address line 2 beginning
// with "(" (after trimming, when trimmedBracket) selects the bracket.
void TRecordWindow::onEntered(const QString &column)
{
    if (!entryAidsActive())
        return;
    static const QStringList phones = {"DQM27", "DQM28", "DQM29", "DQM34", "DQM35", "DQM36"};
    TxEdit *e = edit(column);
    if (column == QLatin1String("DQM12") || column == QLatin1String("DQM13")) {
        QTimer::singleShot(0, e, [e] { e->setSelection(2, 12); });
    } else if (phones.contains(column)) {
        if (!e->shownText().startsWith(QLatin1Char(' ')) && !e->shownText().isEmpty())
            QTimer::singleShot(0, e, [e] { e->setSelection(5, 10); });
    } else if (column == QLatin1String("DQM23") || column == QLatin1String("DQM33")) {
        const QString text = design_.trimmedBracket ? e->GetText().trimmed() : e->GetText();
        if (text.startsWith(QLatin1Char('(')))
            QTimer::singleShot(0, e, [e] { e->setSelection(0, 1); });
    }
}

void TRecordWindow::onExited(const QString &column)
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
    exitAid(column);
    if (PersonTable::phoneColumns().contains(column)) // leaving a telephone or mobile box lays its dashes
        e->SetText(xPhoneFormat(PersonTable::phoneTyped(e->GetText())));
    else if (column == design_.upperColumn)
        e->SetText(e->GetText().toUpper());
    else if (design_.lowerColumns.contains(column))
        e->SetText(e->GetText().toLower());
}

void TRecordWindow::focusAfter(QWidget *w)
{
    w->setFocus();
    focusNextPrevChild(true);
}
