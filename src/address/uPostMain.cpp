/*
 * Edits the postal-code table of lot-number addresses in a modal window. The constructor builds
 * the record box, the sort choice and the two option boxes; FormShow then restores the options,
 * opens the table and applies the sort order. showRecord and saveRecord carry one record between
 * the table and the edits, while the rules for new records, saving and rebuilding come from
 * PostMainLogic. The window works on a single open table through table(), so the longer operations
 * test tableOpen() or the enabled state of their button first and put the view back on a record
 * afterwards.
 */
#include "uPostMain.h"

#include "ListGrid.h"
#include "AddressAreaCode.h"
#include "Dataset.h"
#include "DatasetExcelTable.h"
#include "DatasetTableModel.h"
#include "TFormDBF2Excel.h"
#include "uLibDQ.h"
#include "uProgress.h"
#include "uZipSeek.h"
#include "xEdit.h"
#include "xModule.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using dq::AddressMode;
using dq::PostMainLogic;
using dq::PostRecord;

namespace {

const QString kPlaceKey = QStringLiteral("PostMain");


} // namespace

TFormPostMain::TFormPostMain(QWidget *parent)
    : AddressTableWindow(parent, QStringLiteral("FormPostMain"), QStringLiteral(" 전국우편번호"), kPlaceKey)
{
    SpeedButtonAll = addExtraButton(QStringLiteral("SpeedButtonAll"), QStringLiteral("자료구성[F7]"), Qt::Key_F7);
    toolLayout_->addStretch();

    xEditCODE = recordField("xEditCODE", 7, true);
    xEditSIDO = recordField("xEditSIDO", 4, false);
    xEditGUGUN = recordField("xEditGUGUN", 17, false);
    xEditDONG = recordField("xEditDONG", 43, false);
    xEditBUNJI = recordField("xEditBUNJI", 17, false);
    xEditDDD = recordField("xEditDDD", 4, true);
    recordLayout_->addWidget(new QLabel(QStringLiteral("우편번호")), 0, 0);
    recordLayout_->addWidget(xEditCODE, 0, 1);
    recordLayout_->addWidget(new QLabel(QStringLiteral("D.D.D")), 0, 2);
    recordLayout_->addWidget(xEditDDD, 0, 3);
    recordLayout_->addWidget(new QLabel(QStringLiteral("주    소")), 1, 0);
    recordLayout_->addWidget(xEditSIDO, 1, 1);
    recordLayout_->addWidget(xEditGUGUN, 1, 2, 1, 2);
    recordLayout_->addWidget(xEditDONG, 2, 1, 1, 3);
    recordLayout_->addWidget(xEditBUNJI, 3, 1, 1, 3);

    auto *sortBox = new QGroupBox(QStringLiteral("정렬순서"));
    sortBox->setObjectName("RadioGroupSORT");
    RadioSortZip = new QRadioButton(QStringLiteral("우편번호순"));
    RadioSortEtc = new QRadioButton(QStringLiteral("주소순"));
    // Ticked before the signals below are connected, so the choice sorts nothing while no table is
    // open yet. FormShow applies it later.
    RadioSortZip->setChecked(true);
    auto *sortLayout = new QHBoxLayout(sortBox);
    sortLayout->addWidget(RadioSortZip);
    sortLayout->addWidget(RadioSortEtc);
    CheckBoxAuto = new QCheckBox(QStringLiteral("자동입력기능"));
    CheckBoxAuto->setObjectName("CheckBoxAuto");
    CheckBoxModi = new QCheckBox(QStringLiteral("자동수정기능"));
    CheckBoxModi->setObjectName("CheckBoxModi");
    sideLayout_->addWidget(sortBox);
    sideLayout_->addWidget(CheckBoxAuto);
    sideLayout_->addWidget(CheckBoxModi);
    sideLayout_->addStretch();

    PopUpExcel = grid_->addMenuItem(QStringLiteral("엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"),
                                    [this] { PopUpExcelClick(); });

    connect(SpeedButtonADD, &QPushButton::clicked, this, &TFormPostMain::SpeedButtonADDClick);
    connect(SpeedButtonAll, &QPushButton::clicked, this, &TFormPostMain::SpeedButtonAllClick);
    // A change of choice toggles both radio buttons, one off and one on. Acting on the "on" signal
    // alone gives one reordering per change instead of two.
    connect(RadioSortZip, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioGroupSORTClick();
    });
    connect(RadioSortEtc, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioGroupSORTClick();
    });
}

TFormPostMain::~TFormPostMain() = default;

QString TFormPostMain::AreaCodeForProvince(const QString &Province, const QString &District)
{
    return dq::areaCodeForProvince(Province, District);
}

QList<TxEdit *> TFormPostMain::recordFields() const
{
    return {xEditCODE, xEditSIDO, xEditGUGUN, xEditDONG, xEditBUNJI, xEditDDD};
}

void TFormPostMain::FormShow()
{
    // A stored value of exactly 1 ticks the box; everything else, a missing entry included, leaves
    // it clear. done() writes the same two keys back as 1 or 0.
    CheckBoxAuto->setChecked(xReadFound(PostMainLogic::kAutoInputKey) == 1);
    CheckBoxModi->setChecked(xReadFound(PostMainLogic::kAutoModifyKey) == 1);
    openTable([](dq::xbase::Dataset &t) { return OpenTablePOSTCODE(xDataFolder(), t, false, false); },
              {QStringLiteral("ZIPCODE"), QStringLiteral("ETC"), QStringLiteral("DDD")},
              {QStringLiteral("우편번호"), QStringLiteral("주소"), QStringLiteral("DDD")});
    DBGrid1->setColumnWidth(0, 80);
    DBGrid1->setColumnWidth(1, 360);
    DBGrid1->setColumnWidth(2, 50);
    // Puts the table on a record before RadioGroupSORTClick below reads recNo() to come back to
    // it.
    if (tableOpen())
        table().first();
    setMode(AddressMode::Browse);
    // Called directly because the postal-code button is already ticked at the first show, so no
    // toggled signal would come to set the order and paint the column.
    RadioGroupSORTClick();
}

dq::PostRecord TFormPostMain::screenRecord() const
{
    // Positional: the order must match the members of PostRecord. The code and the D.D.D are
    // upper-cased here, the address parts go as typed.
    return PostRecord{xEditCODE->GetText().toUpper(), xEditSIDO->GetText(), xEditGUGUN->GetText(),
                      xEditDONG->GetText(),           xEditBUNJI->GetText(), xEditDDD->GetText().toUpper()};
}

void TFormPostMain::showRecord()
{
    const PostRecord r = PostMainLogic::read(table());
    xEditCODE->SetText(r.zipCode);
    xEditSIDO->SetText(r.sido);
    xEditGUGUN->SetText(r.gugun);
    xEditDONG->SetText(r.dong);
    xEditBUNJI->SetText(r.bunji);
    xEditDDD->SetText(r.ddd);
}

void TFormPostMain::SpeedButtonADDClick()
{
    // The method is public, so a call that does not come from the button has to meet the same
    // enabled state.
    if (!SpeedButtonADD->isEnabled())
        return;
    // Worked out before the mode changes, so that it starts from what the box showed when the
    // button was pressed. The tick of CheckBoxAuto decides with it what the new record begins
    // with.
    const PostMainLogic::NewStart start = PostMainLogic::newStart(screenRecord(), CheckBoxAuto->isChecked());
    setMode(AddressMode::New);
    xEditCODE->SetText(start.record.zipCode);
    xEditSIDO->SetText(start.record.sido);
    xEditGUGUN->SetText(start.record.gugun);
    xEditDONG->SetText(start.record.dong);
    xEditBUNJI->SetText(start.record.bunji);
    xEditDDD->SetText(start.record.ddd);
    // A length of 0 means there is nothing to mark, and the edit keeps its cursor as it is.
    if (start.selLength > 0)
        xEditCODE->setSelection(start.selStart, start.selLength);
}

bool TFormPostMain::saveRecord(AddressMode mode, QString *error)
{
    // The box is read at the moment of saving, and the tick of CheckBoxModi goes along with each
    // save, so changing it affects the next save at once.
    return PostMainLogic::save(table(), mode, screenRecord(), CheckBoxModi->isChecked(), error, editRead());
}

void TFormPostMain::SpeedButtonAllClick()
{
    // The enabled test comes first, so the question is not asked while the button is off.
    if (!SpeedButtonAll->isEnabled() || !xMessageYN(PostMainLogic::rebuildQuestion()))
        return;
    setMode(AddressMode::Rebuild);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFormProgress progress(this);
    progress.SetTitle(PostMainLogic::rebuildTitle());
    // The scale is the record count and the positions set below are record numbers, so record 500
    // of 1000 stands at the middle of the bar.
    progress.SetMax(int(table().recordCount()));
    progress.show();
    // The grid lets go of the table while the rebuild runs through its records, and takes it up
    // again below whether the rebuild worked or not.
    detachGrid();
    QString error;
    const bool ok = PostMainLogic::rebuild(
        table(),
        [&progress](uint32_t recno) {
            // Called with a record number at a time; progressMovesAt thins the calls out so that
            // drawing the bar does not slow the work.
            if (PostMainLogic::progressMovesAt(recno))
                progress.SetPosition(int(recno));
        },
        &error);
    attachGrid();
    progress.close();
    QApplication::restoreOverrideCursor();
    // Told after the wait cursor is gone and the grid is back. The window returns to Browse after
    // a failure too.
    if (!ok)
        xMessage(error);
    setMode(AddressMode::Browse);
    showCurrentRow();
}

void TFormPostMain::RadioGroupSORTClick()
{
    const QString tag = RadioSortEtc->isChecked() ? QStringLiteral("ETC") : QStringLiteral("ZIPCODE");
    if (tableOpen()) {
        // A record number does not depend on the order, so taking it before setOrder lets the user
        // stay on the same record while the rows around it change.
        const uint32_t recno = table().recNo();
        table().setOrder(tag);
        refreshGrid();
        goToRecord(recno);
    }
    // Outside the test on purpose of the display: the column of the chosen order is painted even
    // when no table is open.
    paintColumns(tag, 2);
}

void TFormPostMain::PopUpExcelClick()
{
    if (!tableOpen())
        return;
    // A local wrapper around the live table. The dialog holds its address, which stays valid
    // because exec() returns before the wrapper goes out of scope.
    dq::DatasetExcelTable source(&table());
    TFormDBF2Excel excel(this);
    excel.Source = QStringLiteral("DBF");
    excel.Name = QStringLiteral("postcode");
    excel.Table = &source;
    excel.Columns = PostMainLogic::excelColumns();
    excel.exec();
}

void TFormPostMain::done(int result)
{
    // QDialog passes through done() for accept and reject alike, so the two options are kept
    // however the window is closed.
    xWriteFound(PostMainLogic::kAutoInputKey, CheckBoxAuto->isChecked() ? 1 : 0);
    xWriteFound(PostMainLogic::kAutoModifyKey, CheckBoxModi->isChecked() ? 1 : 0);
    AddressTableWindow::done(result);
}
