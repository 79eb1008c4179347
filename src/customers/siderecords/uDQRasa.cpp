/*
 * Shows a customer's sheet of numbered text items and saves it, with a second dialog for renaming
 * the captions. Boxes and labels are held in maps by item number, and the same numbers key the
 * values and captions exchanged with RasaSheet. Key and CustomerName must be set before showing,
 * because showEvent opens the table and loads the sheet by Key. loaded_ keeps the sheet as last
 * read and goes along with each save, so that a change made on another PC can be noticed. done()
 * closes the table.
 */
#include "customers/siderecords/uDQRasa.h"

#include "Dataset.h"
#include "EntryCommit.h"
#include "foundation/RowChange.h"
#include "customers/RecordSettingsParts.h"
#include "customers/siderecords/RasaSheet.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// Pads to two digits for object names and item numbers: 7 gives "07", 46 stays "46".
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QPushButton *rasaButton(const QString &name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    // Keeps Enter in a text box from pressing one of the dialog's buttons.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFormDQRasa::TFormDQRasa(QWidget *parent) : QDialog(parent), rasa_(std::make_unique<dq::xbase::Dataset>())
{
    setObjectName(QStringLiteral("FormDQRasa"));
    auto *group = new QGroupBox(QStringLiteral(" 라사정보 "));
    auto *grid = new QGridLayout(group);
    // Groups: jacket 01-13, trousers 14-20, body 21-24, jacket options 25-28, vest 29-30,
    // trouser options 31-33, notes 34-36, shirt 40-46; each in a column of its own.
    const QList<std::pair<int, QList<int>>> groups = {
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}}, {0, {14, 15, 16, 17, 18, 19, 20}},
        {91, {21, 22, 23, 24}}, {92, {25, 26, 27, 28}}, {93, {29, 30}}, {94, {31, 32, 33}},
        {0, {34, 35, 36}}, {95, {40, 41, 42, 43, 44, 45, 46}}};
    int column = 0, row = 0;
    for (int g = 0; g < groups.size(); ++g) {
        const auto &[heading, items] = groups[g];
        // Only these groups start a new pair of columns, one for captions and one for boxes. Group
        // 0 uses columns 0 and 1, group 1 uses 2 and 3, groups 2 to 5 are stacked in 4 and 5, and
        // groups 6 and 7 share 6 and 7.
        if (g == 1 || g == 2 || g == 6) {
            column += 2;
            row = 0;
        }
        // A heading of 0 means the group has none. The others are stored in Labels under their own
        // numbers, 91 to 95, so ApplyLabels fills them together with the item captions.
        if (heading) {
            auto *h = new QLabel;
            h->setObjectName(QStringLiteral("StaticTextRasa") + two(heading));
            Labels.insert(heading, h);
            grid->addWidget(h, row++, column, 1, 2);
        }
        for (int item : items) {
            auto *e = new TxEdit;
            e->setObjectName(QStringLiteral("xEditRasa") + two(item));
            e->setMaxLength(20);
            Edits.insert(item, e);
            // Items 35 and 36 get no caption of their own and stand as further lines below item
            // 34.
            if (item != 35 && item != 36) {
                auto *l = new QLabel;
                l->setObjectName(QStringLiteral("StaticTextRasa") + two(item));
                Labels.insert(item, l);
                grid->addWidget(l, row, column);
            }
            grid->addWidget(e, row++, column + 1);
        }
    }
    BitBtnSaveOk = rasaButton(QStringLiteral("BitBtnSaveOk"), QStringLiteral("저장[F12]"));
    BitBtnSaveCancel = rasaButton(QStringLiteral("BitBtnSaveCancel"), QStringLiteral("취소[Esc]"));
    BitBtnSet = rasaButton(QStringLiteral("BitBtnSet"), QStringLiteral("환경설정[F9]"));
    // The window closes only after a successful save; otherwise it stays open.
    connect(BitBtnSaveOk, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    connect(BitBtnSaveCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnSet, &QPushButton::clicked, this, [this] {
        TFormDQRasaSet set(this);
        if (set.exec() == QDialog::Accepted)
            ApplyLabels();
    });
    // The shortcut clicks the button instead of calling Save, so closing after a successful save
    // is included.
    connect(new QShortcut(Qt::Key_F12, this), &QShortcut::activated, BitBtnSaveOk, &QPushButton::click);
    connect(new QShortcut(Qt::Key_F9, this), &QShortcut::activated, BitBtnSet, &QPushButton::click);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnSet);
    buttons->addStretch();
    buttons->addWidget(BitBtnSaveOk);
    buttons->addWidget(BitBtnSaveCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

TFormDQRasa::~TFormDQRasa() = default;

void TFormDQRasa::ApplyLabels()
{
    const QMap<int, QString> labels = RasaSheet::loadLabels();
    // A number without a stored caption yields an empty string and so an empty label.
    for (auto it = Labels.cbegin(); it != Labels.cend(); ++it)
        it.value()->setText(labels.value(it.key()));
}

void TFormDQRasa::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    setWindowTitle(QStringLiteral("기타내역/라사 ( ") + CustomerName.trimmed() + QStringLiteral(" )"));
    // There is no first-show guard: done() closes the table, so each show opens it again and loads
    // the sheet for the current Key. If opening fails, the captions still appear, but Save refuses
    // to run.
    if (!OpenTableDQRASA(xDataFolder(), *rasa_, true, false)) {
        xMessage(xOpenTableMessage(*rasa_));
    } else {
        rasa_->setOrder(1);
        showStored();
    }
    ApplyLabels();
    xReadPosition(this, QStringLiteral("DQRasa"), 240, 390);
}

void TFormDQRasa::showStored()
{
    // Kept for the next save as the state the user started from. Items missing from it show as
    // empty boxes.
    loaded_ = RasaSheet::load(*rasa_, Key);
    for (auto it = Edits.cbegin(); it != Edits.cend(); ++it)
        it.value()->setText(loaded_.value(it.key()));
}

bool TFormDQRasa::Save()
{
    if (!rasa_->isOpen())
        return false;
    // F12 can arrive with the caret still in a box, so that box is settled before the texts are
    // collected.
    if (!commitFocusedEntry(this))
        return false;
    QString error;
    QMap<int, QString> values;
    for (auto it = Edits.cbegin(); it != Edits.cend(); ++it)
        values.insert(it.key(), it.value()->text());
    // The changed flag tells a sheet altered elsewhere apart from other failures. Only in that
    // case are the boxes refilled and the typed text given up; after any other error it stays for
    // another try.
    if (bool changed = false; !RasaSheet::save(*rasa_, Key, values, &loaded_, &changed, &error)) {
        xMessage(error);
        if (changed)
            showStored(); // saved on another PC meanwhile: the sheet as stored
        return false;
    }
    // Without this, a further save would be compared with the sheet from before this one and could
    // take its own change for someone else's.
    loaded_ = RasaSheet::load(*rasa_, Key); // the sheet as this save stored it
    return true;
}

void TFormDQRasa::done(int result)
{
    // The window position is written only if the table was open.
    if (rasa_->isOpen()) {
        rasa_->close();
        xWritePosition(this, QStringLiteral("DQRasa"), y(), x());
    }
    QDialog::done(result);
}

TFormDQRasaSet::TFormDQRasaSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDQRasaSet"));
    setWindowTitle(QStringLiteral(" 환경설정"));
    auto *group = new QGroupBox(QStringLiteral(" 항목명을 다음으로 변경하여 표시합니다 "));
    auto *grid = new QGridLayout(group);
    int i = 0;
    for (int item : RasaSheet::labelledItems()) {
        auto *e = new TxEdit;
        e->setObjectName(QStringLiteral("xEditF") + two(item));
        e->setMaxLength(12);
        Edits.insert(item, e);
        // Fills 16 rows downward, then moves to the next pair of columns: i = 17 lands in row 1,
        // columns 2 and 3. The caption gives the shown number, which is looked up and need not
        // equal the item number, with the default name beside it.
        grid->addWidget(new QLabel(two(RasaSheet::shownNumber(item)) + QLatin1Char('.') + RasaSheet::defaultLabel(item)),
                        i % 16, (i / 16) * 2);
        grid->addWidget(e, i % 16, (i / 16) * 2 + 1);
        ++i;
    }
    // The helper receives the addresses of both button members and the action for saving, which
    // stores the names and then accepts. The sheet window reloads its captions only on that
    // result.
    recordwindow::finishSettingsDialog(
        this, group, &BitBtnSave, &BitBtnCancel,
        [this] {
            Save();
            accept();
        },
        QStringLiteral("BitBtnSave"));
}

void TFormDQRasaSet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    xApplyFormColor(this);
    // The boxes start with the names in use now, while the captions beside them show the defaults.
    const QMap<int, QString> labels = RasaSheet::loadLabels();
    for (auto it = Edits.cbegin(); it != Edits.cend(); ++it)
        it.value()->setText(labels.value(it.key()));
    xReadPosition(this, QStringLiteral("DQRasaSet"), 280, 300);
}

void TFormDQRasaSet::Save()
{
    QMap<int, QString> labels;
    // Collects every name, untouched ones included, so the whole set is written at once.
    for (auto it = Edits.cbegin(); it != Edits.cend(); ++it)
        labels.insert(it.key(), it.value()->text());
    RasaSheet::saveLabels(labels);
}

void TFormDQRasaSet::done(int result)
{
    xWritePosition(this, QStringLiteral("DQRasaSet"), y(), x());
    QDialog::done(result);
}
