/*
 * Edits a person's family members in a fixed table of rows and saves them all together. The first
 * show loads the stored members into Loaded and copies them to Current. Leaving a box takes its
 * row into Current, the pickers change Current and refill the boxes, and Save hands both sets to
 * DQFamLogic. Loaded has to stay as it was read, so only a fresh load replaces it. Rows count from
 * 1 in object names, the "row" property and takeText, but from 0 in the arrays.
 */
#include "customers/siderecords/uDQFam.h"

#include "foundation/RowChange.h"

#include "customers/siderecords/DQDaysLogic.h"
#include "uDQStatYang.h"

#include "Cp949.h"
#include "TxTable.h"
#include "xEdit.h"
#include "xModule.h"
#include "EntryCommit.h"

#include <QDate>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

TFormDQFam::TFormDQFam(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FormDQFam");
    setWindowTitle(QStringLiteral(" 가족사항"));
    auto *grid = new QGridLayout;
    const QStringList heads = {QStringLiteral("*가족관계"), QStringLiteral("성   명"), QStringLiteral("생년월일"),
                               QStringLiteral("*양/음"), QStringLiteral("참고사항")};
    for (int c = 0; c < heads.size(); ++c)
        grid->addWidget(new QLabel(heads[c]), 0, c);
    // Makes one box of a row. Row 7 of "xEditName" becomes "xEditName07", and the "row" property
    // lets eventFilter find the array index again from the box alone.
    auto make = [this](const QString &name, int row, int length) {
        auto *e = new TxEdit;
        e->setObjectName(QStringLiteral("%1%2").arg(name).arg(row, 2, 10, QLatin1Char('0')));
        e->setProperty("row", row);
        e->setMaxLength(length);
        // Wide enough for a full column of Hangul (two bytes each) or of digits.
        const QFontMetrics fm(e->font());
        // For a length of 10 this compares five Hangul syllables with ten digits and takes the
        // wider. The inner max keeps at least one syllable for a length of 1.
        const int text = std::max(fm.horizontalAdvance(QString(std::max(length / 2, 1), QChar(u'가'))),
                                  fm.horizontalAdvance(QString(length, QLatin1Char('0'))));
        e->setFixedWidth(text + 16);
        e->installEventFilter(this);
        return e;
    };
    for (int r = 1; r <= DQFamLogic::kRows; ++r) {
        const int i = r - 1;
        xEditRelation[i] = make(QStringLiteral("xEditRelation"), r, DQFamLogic::kRelationWidth);
        xEditName[i] = make(QStringLiteral("xEditName"), r, 10);
        xEditBirthday[i] = make(QStringLiteral("xEditBirthday"), r, 10);
        xEditBirthday[i]->SetTextFormat(QStringLiteral("9999.99.99"));
        xEditLunar[i] = make(QStringLiteral("xEditLunar"), r, 2);
        xEditMemo[i] = make(QStringLiteral("xEditMemo"), r, 14);
        int c = 0;
        // The order of this list has to match the headings above, since the column is simply
        // counted up.
        for (TxEdit *e : {xEditRelation[i], xEditName[i], xEditBirthday[i], xEditLunar[i], xEditMemo[i]})
            grid->addWidget(e, r, c++);
        // Leaving any box takes the whole row, so Current keeps up with the boxes while the user
        // moves about.
        for (TxEdit *e : {xEditRelation[i], xEditName[i], xEditBirthday[i], xEditLunar[i], xEditMemo[i]})
            connect(e, &TxEdit::exited, this, [this, r] { takeText(r); });
    }
    BitBtnSave = new QPushButton(QStringLiteral("자료저장[F12]"));
    BitBtnSave->setObjectName("BitBtnSave");
    // With auto-default on, Enter in a box would press a button of the dialog, but here Enter is
    // used to open the pickers.
    BitBtnSave->setAutoDefault(false);
    BitBtnCancel = new QPushButton(QStringLiteral("저장취소[Esc]"));
    BitBtnCancel->setObjectName("BitBtnCancel");
    BitBtnCancel->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("생년월일을 '0000.00.00'으로 입력하면 저장되지\n"
                                                "않으며 자동으로 삭제되어집니다.")));
    bottom->addStretch();
    bottom->addWidget(BitBtnSave);
    bottom->addWidget(BitBtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(bottom);
    connect(BitBtnSave, &QPushButton::clicked, this, &TFormDQFam::Save);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F12), this), &QShortcut::activated, this, &TFormDQFam::Save);
}

TFormDQFam::~TFormDQFam()
{
    // The window's base hides it after the rows are gone: the box that had the caret loses it
    // then, and must not store its text into them.
    for (const auto *boxes : {&xEditRelation, &xEditName, &xEditBirthday, &xEditLunar, &xEditMemo})
        for (TxEdit *e : *boxes)
            e->disconnect(this);
}

void TFormDQFam::showEvent(QShowEvent *event)
{
    if (!opened_) {
        opened_ = true;
        xApplyFormColor(this);
        DataFolder = xDataFolder();
        QString error;
        // A failed load is reported, and the window still opens with whatever Loaded holds at that
        // point.
        if (!DQFamLogic::load(DataFolder, CustomerKey, Loaded, &error))
            xMessage(error);
        // Both sets start out equal; from here on only Current follows the boxes.
        Current = Loaded;
        ShowValues();
        xReadPosition(this, QStringLiteral("DQFam"), 120, 300);
    }
    QDialog::showEvent(event);
}

void TFormDQFam::done(int result)
{
    // Runs for a save and for a cancel alike, so the position is kept either way.
    xWritePosition(this, QStringLiteral("DQFam"), y(), x());
    QDialog::done(result);
}

void TFormDQFam::ShowValues()
{
    // Overwrites every box, so text not yet taken into Current is lost. The pickers therefore take
    // all rows first.
    for (int i = 0; i < DQFamLogic::kRows; ++i) {
        xEditRelation[i]->SetText(Current[i].relation);
        xEditName[i]->SetText(Current[i].name);
        xEditBirthday[i]->SetText(Current[i].birthday);
        xEditLunar[i]->SetText(Current[i].calendar);
        xEditMemo[i]->SetText(Current[i].note);
    }
}

void TFormDQFam::takeText(int row)
{
    const int i = row - 1;
    Current[i].relation = xEditRelation[i]->GetText().trimmed();
    Current[i].name = xEditName[i]->GetText().trimmed();
    Current[i].note = xEditMemo[i]->GetText().trimmed();
    // A calendar typed into the box counts like the picker's choice; a blank box stays the
    // blank the row had ("" or the picker's two blanks for 모름).
    const QString calendar = xEditLunar[i]->GetText().trimmed();
    // With two blanks held and the box blank, nothing changes and the two blanks stay. With "음"
    // held and the box cleared, the calendar becomes an empty string.
    if (!calendar.isEmpty() || !Current[i].calendar.trimmed().isEmpty())
        Current[i].calendar = calendar;
    // If the row was loaded without a date and the mask is still empty, the loaded value is put
    // back exactly, so the row does not look changed. If it was loaded with a date and the user
    // cleared it, the blank is taken as a real change.
    const QString birthday = xEditBirthday[i]->StoredText();
    // An untouched empty mask stays the empty value it was loaded as.
    Current[i].birthday = DQDaysLogic::isBlankDate(birthday) && DQDaysLogic::isBlankDate(Loaded[i].birthday)
                              ? Loaded[i].birthday
                              : birthday;
}

void TFormDQFam::Save()
{
    if (!commitFocusedEntry(this))
        return;
    // Takes every row again, so the save does not depend on each box having reported its exit.
    for (int r = 1; r <= DQFamLogic::kRows; ++r)
        takeText(r);
    QString error;
    if (!DQFamLogic::save(DataFolder, CustomerKey, CustomerName, Loaded, Current, QDate::currentDate().year(),
                          &error)) {
        // After any other error the window stays open with the entries untouched, so they can be
        // corrected and saved again.
        xMessage(error);
        if (error == dq::kRowGoneText || error == DQFamLogic::kChangedElsewhereText) {
            // A member was removed or changed on another PC: the members as stored now show.
            QString again;
            if (!DQFamLogic::load(DataFolder, CustomerKey, Loaded, &again))
                xMessage(again);
            // The user's entries are dropped here. Both sets restart from the stored members, so
            // the next save compares with those and not with the outdated ones.
            Current = Loaded;
            ShowValues();
        }
        return;
    }
    accept();
}

bool TFormDQFam::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        // Null when the watched object is not a text box; each test below checks for that first.
        auto *e = qobject_cast<TxEdit *>(watched);
        // Esc is "저장취소[Esc]" in every box; only a changed birthday mask takes it first,
        // to put back the date it showed.
        if (e && k == Qt::Key_Escape && !(e->editor().positional() && e->editor().modified())) {
            // Goes through the button so Esc and a click end the same way. Returning true keeps
            // the key from the box.
            BitBtnCancel->click();
            return true;
        }
        // Only the relation and calendar boxes have a picker; Enter in another blank box passes
        // through unchanged.
        if (e && (k == Qt::Key_Return || k == Qt::Key_Enter) && xIsBlank(e->GetText())) {
            const int i = e->property("row").toInt() - 1;
            if (e == xEditRelation[i]) {
                TxTable pick;
                if (pick.Execute(QStringLiteral("IP032"), this)) {
                    // ShowValues below rewrites all boxes from Current, so text typed in any row
                    // has to be taken first. The choice is set afterwards, or takeText would
                    // replace it with the blank box.
                    for (int r = 1; r <= DQFamLogic::kRows; ++r)
                        takeText(r);
                    // What the column keeps is what the box shows.
                    Current[i].relation = dq::cp949::leftBytes(pick.Value.trimmed(), DQFamLogic::kRelationWidth);
                    ShowValues();
                }
            } else if (e == xEditLunar[i]) {
                TFormDQStatYang pick(this);
                if (pick.exec() == QDialog::Accepted) {
                    // Same order as for the relation: take all rows, then set the choice, then
                    // refill.
                    for (int r = 1; r <= DQFamLogic::kRows; ++r)
                        takeText(r);
                    Current[i].calendar = pick.Choice;
                    ShowValues();
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
