/*
 * Edits the road-name address table in a modal window and fills tables from text files. FormShow
 * opens the table, showRecord and saveRecord move one record between it and the edits, and the
 * sort button hands the table to TFormZipSort. The two imports share a course: question, source
 * folder, Busy, then the run in ZipImport, which reports through an observer into two labels. That
 * observer lets waiting events run, so Busy disables the window and stops a second import from
 * starting inside the first.
 */
#include "uZipMain.h"

#include "ListGrid.h"
#include "ActionGuard.h"
#include "AddressAreaCode.h"
#include "Dataset.h"
#include "DatasetTableModel.h"
#include "ZipImport.h"
#include "ZipImportSettings.h"
#include "uLibDQ.h"
#include "uProgress.h"
#include "uZipSeek.h"
#include "uZipSort.h"
#include "WinPath.h"
#include "xEdit.h"
#include "xModule.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using dq::AddressMode;
using dq::ZipImport;
using dq::ZipMainLogic;
using dq::ZipRecord;

namespace {

// Lines between two refreshes of the count. A smaller number keeps the window livelier but slows
// the import, a larger one does the reverse.
constexpr int kPumpEvery = 64;

// An empty file and a file that cannot be opened both give an empty array; *ok alone tells them
// apart.
QByteArray readWhole(const QString &path, bool *ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? f.readAll() : QByteArray();
}

} // namespace

// The window takes no input while an import runs (the import lets the event queue run).
struct TFormZipMain::Busy {
    // The guard is tied to importing_, which outlives this object. When it tests false, an import
    // is already under way and the window's state is left alone.
    explicit Busy(TFormZipMain *w)
        : window(w)
        , guard(w->importing_)
    {
        if (guard)
            window->setEnabled(false);
    }
    // A Busy that did not get the guard must not enable the window, or it would open it to input
    // under the import that is still running. The body runs before the members are destroyed, so
    // the window is enabled first and the guard let go after.
    ~Busy()
    {
        if (guard)
            window->setEnabled(true);
    }
    TFormZipMain *window;
    ActionGuard guard;
};

TFormZipMain::TFormZipMain(QWidget *parent)
    : AddressTableWindow(parent, QStringLiteral("FormZipMain"), QStringLiteral(" 전국도로명주소"),
                         ZipMainLogic::kLayoutKey)
{
    SpeedButtonSrt = addExtraButton(QStringLiteral("SpeedButtonSrt"), QStringLiteral("정렬[F6]"), Qt::Key_F6);
    searchRoads_ = true;
    toolLayout_->addStretch();

    xEditZipCode = recordField("xEditZipCode", 0, true);
    // The edit shows the code through this mask, which is why screenRecord reads it with
    // StoredText() and not with GetText() as it does the others.
    xEditZipCode->SetTextFormat(QStringLiteral("999-999"));
    xEditSido = recordField("xEditSido", 14, false);
    xEditGugun = recordField("xEditGugun", 18, false);
    xEditDong = recordField("xEditDong", 8, false);
    xEditDCode = recordField("xEditDCode", 12, true);
    xEditDName = recordField("xEditDName", 22, false);
    xEditDR = recordField("xEditDR", 40, false);
    xEditBName = recordField("xEditBName", 12, false);
    xEditDDD = recordField("xEditDDD", 5, true);
    // Pairs each label with its edit; the place in the list is the row in the record box. A new
    // field needs an entry here, in recordFields and in both record methods.
    const QList<std::pair<const char16_t *, TxEdit *>> rows = {
        {u"우편번호", xEditZipCode}, {u"시도", xEditSido},       {u"시군구", xEditGugun},
        {u"읍면", xEditDong},        {u"도로명코드", xEditDCode}, {u"도로명", xEditDName},
        {u"대량배달처", xEditDR},    {u"법정동명", xEditBName},   {u"DDD", xEditDDD},
    };
    for (int i = 0; i < rows.size(); ++i) {
        recordLayout_->addWidget(new QLabel(QString::fromUtf16(rows[i].first)), i, 0);
        recordLayout_->addWidget(rows[i].second, i, 1);
    }
    StaticTextHead = new QLabel;
    StaticTextHead->setObjectName("StaticTextHead");
    sideLayout_->addWidget(StaticTextHead);
    sideLayout_->addStretch();

    PopUpGetText = grid_->addMenuItem(QStringLiteral("우정사업본부 TXT파일불러오기 - 각 항목은 |로 구분되어있음"),
                                      [this] { PopUpGetTextClick(); });
    PopUpGetData = grid_->addMenuItem(QStringLiteral("주소매칭자료 TXT파일불러오기 - 16개 시도별로 자료생성함"),
                                      [this] { PopUpGetDataClick(); });

    connect(SpeedButtonADD, &QPushButton::clicked, this, &TFormZipMain::SpeedButtonADDClick);
    connect(SpeedButtonSrt, &QPushButton::clicked, this, &TFormZipMain::SpeedButtonSrtClick);
}

TFormZipMain::~TFormZipMain() = default;

QString TFormZipMain::AreaCodeForRegion(const QString &Province, const QString &District)
{
    return dq::areaCodeForRegion(Province, District);
}

QList<TxEdit *> TFormZipMain::recordFields() const
{
    return {xEditZipCode, xEditSido, xEditGugun, xEditDong, xEditDCode, xEditDName, xEditDR, xEditBName, xEditDDD};
}

void TFormZipMain::FormShow()
{
    StaticTextHead->clear();
    // This table lies under the program folder, not the data folder that the lot-number window
    // uses.
    openTable([](dq::xbase::Dataset &t) { return OpenTableZIPCODE(dq::programFolder(), t, false, false); },
              ZipMainLogic::gridColumns(), ZipMainLogic::gridTitles());
    // recNo() is read only after first() has found a record; an empty table passes 0 instead.
    if (tableOpen())
        goToRecord(table().first() ? table().recNo() : 0);
    setMode(AddressMode::Browse);
    showCurrentRow();
    paintSortColumns();
    // One width for each of the ten grid columns, in the order of gridColumns(). The loop takes
    // its end from the array, so the two cannot drift apart.
    const int widths[] = {70, 300, 100, 110, 70, 110, 140, 180, 90, 45};
    for (int c = 0; c < int(std::size(widths)); ++c)
        DBGrid1->setColumnWidth(c, widths[c]);
}

ZipRecord TFormZipMain::screenRecord() const
{
    // Positional: the order must match the members of ZipRecord. The DDD is upper-cased, the rest
    // goes as the edits give it.
    return ZipRecord{xEditZipCode->StoredText(), xEditSido->GetText(),  xEditGugun->GetText(),
                     xEditDong->GetText(),    xEditDCode->GetText(), xEditDName->GetText(),
                     xEditDR->GetText(),      xEditBName->GetText(), xEditDDD->GetText().toUpper()};
}

void TFormZipMain::showRecord()
{
    // Fills the edits from the table's current record, so the table must stand on the wanted row
    // before this runs.
    const ZipRecord r = ZipMainLogic::read(table());
    xEditZipCode->SetText(r.zipCode);
    xEditSido->SetText(r.sido);
    xEditGugun->SetText(r.gugun);
    xEditDong->SetText(r.dong);
    xEditDCode->SetText(r.dcode);
    xEditDName->SetText(r.dname);
    xEditDR->SetText(r.dr);
    xEditBName->SetText(r.bname);
    xEditDDD->SetText(r.ddd);
}

void TFormZipMain::SpeedButtonADDClick()
{
    if (SpeedButtonADD->isEnabled())
        setMode(AddressMode::New); // the fields keep the current row as a start
}

bool TFormZipMain::saveRecord(AddressMode mode, QString *error)
{
    return ZipMainLogic::save(table(), mode, screenRecord(), error, editRead());
}

void TFormZipMain::SpeedButtonSrtClick()
{
    if (!SpeedButtonSrt->isEnabled())
        return;
    // Kept across the sort, because the record number stays the same while its place in the list
    // may move.
    const uint32_t recno = table().recNo();
    TFormZipSort sort(&table(), this);
    // The result is not looked at: after a cancel the same steps simply redraw the list and return
    // to the same record.
    sort.exec();
    refreshGrid();
    goToRecord(recno);
    paintSortColumns();
}

// The painted column follows the order the table reports, not a choice remembered here. Without an
// open table an empty name is passed.
void TFormZipMain::paintSortColumns() { paintColumns(tableOpen() ? table().orderName() : QString()); }

// Goes through the menu action, so a call from code does the same as a click in the menu.
void TFormZipMain::PopUpResetClick() { PopUpReset->trigger(); }

QString TFormZipMain::sourceFolder()
{
    // The stored folder is what the dialog proposes. An empty answer means cancel and leaves it
    // stored; a chosen folder is stored before the import starts, so it is proposed again even
    // when that import fails.
    const ZipImportSettings settings = ZipImportSettings::load();
    const QString folder = AskSourceFolder
                               ? AskSourceFolder(settings.Folder)
                               : QFileDialog::getExistingDirectory(this, QStringLiteral("자료 폴더 선택"), settings.Folder);
    if (!folder.isEmpty())
        ZipImportSettings::saveFolder(folder);
    return folder;
}

bool TFormZipMain::LoadRoadFile(const QString &FileName)
{
    // Reading and loading share one message: the text is set by whichever step failed, and success
    // returns before it is shown. The empty observer means that a single file loads without
    // progress.
    bool read = false;
    const QByteArray bytes = readWhole(FileName, &read);
    QString error;
    if (!read)
        error = QStringLiteral("파일을 읽을 수 없습니다 : ") + FileName;
    else if (ZipImport::loadRoadText(bytes, table(), {}, &error))
        return true;
    xMessage(error);
    return false;
}

// Static, with the target passed in, so it needs no window and does not touch the table open in
// one.
bool TFormZipMain::LoadMatchFile(const QString &FileName, dq::xbase::Dataset &Table)
{
    bool read = false;
    const QByteArray bytes = readWhole(FileName, &read);
    QString error;
    if (!read)
        error = QStringLiteral("파일을 읽을 수 없습니다 : ") + FileName;
    else if (ZipImport::loadMatchText(bytes, Table, {}, &error))
        return true;
    xMessage(error);
    return false;
}

namespace {

// The callbacks keep bare pointers to the labels, so the observer must not outlive the window that
// owns them. Here it lives for one import call.
dq::ZipImportObserver observerFor(QLabel *head, QLabel *lines)
{
    dq::ZipImportObserver o;
    o.file = [head](int number, int total, const QString &name) {
        head->setText(QStringLiteral("%1/ %2 %3").arg(number).arg(total).arg(name));
        xPumpEvents();
    };
    o.line = [lines](int count) {
        // True for counts 1, 65, 129 and so on, so the first line shows at once and later ones in
        // steps of kPumpEvery.
        if (count % kPumpEvery == 1) {
            lines->setText(QString::number(count));
            xPumpEvents();
        }
    };
    return o;
}

} // namespace

bool TFormZipMain::PopUpGetTextClick()
{
    // The import writes into the table of this window, so it needs that table open before the
    // question is worth asking.
    if (!tableOpen() || !xMessageYN(ZipImportSettings::roadQuestion(ZipImportSettings::load().RoadSite)))
        return false;
    const QString folder = sourceFolder();
    if (folder.isEmpty())
        return false;
    // Taken after the question and the folder choice, so a cancel there never disables the window.
    // It lasts until the method returns, on each path.
    Busy busy(this);
    if (!busy.guard)
        return false;
    // The grid must not read rows while the import changes the table beneath it. It is attached
    // again after a failure too, and the sort column is painted from the order the table then has.
    detachGrid();
    QString error;
    const bool ok = ZipImport::importRoad(folder, table(), observerFor(StaticTextHead, StaticTextRec), &error);
    attachGrid();
    paintSortColumns();
    showCurrentRow();
    if (!ok)
        xMessage(error);
    return ok;
}

bool TFormZipMain::PopUpGetDataClick()
{
    // No test for an open table and no detaching of the grid here: this import is given the
    // program folder to work in, not the table of this window.
    if (!xMessageYN(ZipImportSettings::matchQuestion(ZipImportSettings::load().MatchSite)))
        return false;
    const QString folder = sourceFolder();
    if (folder.isEmpty())
        return false;
    Busy busy(this);
    if (!busy.guard)
        return false;
    QString error;
    const bool ok = ZipImport::importMatch(folder, dq::programFolder(), observerFor(StaticTextHead, StaticTextRec),
                                           &error);
    showCurrentRow();
    if (!ok)
        xMessage(error);
    return ok;
}
