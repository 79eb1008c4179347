/*
 * Finds an address by search text or postal code and hands the chosen one to the caller. TxZipCode
 * is the caller's side: it looks a whole code up directly or runs the TFormZipSeek window, then
 * copies the result into its own fields, which stay as they were after a cancel or a miss. The
 * window takes its input from RoadName, Detail and SearchText, which must be set before it is
 * shown, and leaves its answer in Result. Each page has a grid and a row list that are filled and
 * cleared together, because a grid row number is the index into that list.
 */
#include "uZipSeek.h"

#include "Cp949.h"
#include "ListGrid.h"
#include "xEdit.h"
#include "xModule.h"
#include "WindowRule.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using dq::ZipPage;
using dq::ZipSeekLogic;
using dq::ZipSeekResult;

namespace {

// One runner shared by all TxZipCode objects. As a static inside the function it is built at first
// use, so it is ready however early setFinderRunner is called.
TxZipCode::FinderRunner &finderRunner()
{
    static TxZipCode::FinderRunner runner;
    return runner;
}

// Key for the window place and the start of the grid keys. The constructor adds the object name
// from its 14th character on, past "AdvStringGrid", which gives "ZipSeek2Post" and "ZipSeek2Zip";
// renaming a grid therefore changes its key.
const QString kZipSeekPlaceKey = QStringLiteral("ZipSeek2");
constexpr int kRowHeight = 20;
constexpr int kCellMargin = 4;

QTableWidget *makeGrid(const QString &name)
{
    auto *g = new QTableWidget;
    g->setObjectName(name);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(kRowHeight);
    g->setAlternatingRowColors(false);
    return g;
}

} // namespace

// ---- TxZipCode ---------------------------------------------------------------------------------

TxZipCode::TxZipCode(QWidget *parent)
    : parent_(parent)
{
}

// Gives back the runner that was set before, so that a caller can restore it when done. An empty
// runner brings the real window back.
TxZipCode::FinderRunner TxZipCode::setFinderRunner(FinderRunner runner)
{
    FinderRunner previous = finderRunner();
    finderRunner() = std::move(runner);
    return previous;
}

// A runner that is set takes the place of exec(): it gets the prepared finder, has to fill Result
// itself and returns a dialog code, of which only Accepted counts as a choice.
int TxZipCode::runFinder(TFormZipSeek &finder) const
{
    if (finderRunner())
        return finderRunner()(finder);
    return finder.exec();
}

// Lot-number searches pass without a look at the disk. For road names a missing table is told
// here, so the callers just return false.
bool TxZipCode::roadTableReady(bool roadName) const
{
    if (!roadName || ZipSeekLogic::roadTableInstalled())
        return true;
    xMessage(ZipSeekLogic::roadTableMissingText());
    return false;
}

// The record number is left out: the fields describe an address, and PickRecord reads the number
// from the finder itself.
void TxZipCode::take(const ZipSeekResult &result)
{
    RoadName = result.roadName;
    ZipCode = result.zipCode;
    Address1 = result.address1;
    Address2 = result.address2;
    AreaCode = result.areaCode;
}

bool TxZipCode::SeekAddress(const QString &Address, const QString &Detail, bool RoadName)
{
    if (!roadTableReady(RoadName))
        return false;
    TFormZipSeek finder(parent_);
    finder.RoadName = RoadName;
    finder.Detail = Detail;
    // A blank address leaves SearchText alone, so the window opens waiting for input instead of
    // searching at once.
    if (!Address.trimmed().isEmpty())
        finder.SearchText = Address.trimmed();
    if (runFinder(finder) != QDialog::Accepted)
        return false;
    take(finder.Result);
    return true;
}

bool TxZipCode::SeekZipCode(const QString &ZipCode, const QString &Address, const QString &Detail, bool RoadName)
{
    Q_UNUSED(Address);
    if (!roadTableReady(RoadName))
        return false;
    const ZipPage page = RoadName ? ZipPage::Road : ZipPage::Lot;
    const QString code = ZipCode.trimmed();
    // Seven characters are a whole code such as "123-456" and are looked up without a window.
    // "123456" has six, so it goes to the finder as search text.
    if (code.size() == 7) {
        ZipSeekResult result;
        bool found = false;
        QString error;
        // Two ways to fail: a table error is shown to the user, while a code that is not there
        // returns false in silence. In both cases the fields keep their values.
        if (!ZipSeekLogic::lookupCode(page, code, Detail, result, found, &error)) {
            xMessage(error);
            return false;
        }
        if (!found)
            return false;
        take(result);
        return true;
    }

    TFormZipSeek finder(parent_);
    finder.RoadName = RoadName;
    finder.Detail = Detail;
    // A lone dash holds no digits and counts as no code, so the window opens with an empty search
    // field.
    if (!code.isEmpty() && code != u"-")
        finder.SearchText = code;
    if (runFinder(finder) != QDialog::Accepted)
        return false;
    take(finder.Result);
    // The detail stays the caller's, unless a long lot-number address had to go on in it.
    if (!finder.DetailExtended)
        Address2 = Detail;
    return true;
}

// Returns the record number of the chosen row, or 0 when the window was cancelled. The address
// fields of this object are not changed.
int TxZipCode::PickRecord(bool RoadName)
{
    TFormZipSeek finder(parent_);
    finder.RoadName = RoadName;
    if (runFinder(finder) != QDialog::Accepted)
        return 0;
    return int(finder.Result.recNo);
}

// ---- TFormZipSeek --------------------------------------------------------------------------------

TFormZipSeek::TFormZipSeek(QWidget *parent)
    : QDialog(parent, dq::stayOnTop(Qt::Dialog))
{
    setObjectName("FormZipSeek");
    setWindowTitle(QStringLiteral(" 주소찾기"));

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName("PageControl1");
    AdvStringGridPost = makeGrid("AdvStringGridPost");
    AdvStringGridZip = makeGrid("AdvStringGridZip");
    PageControl1->addTab(AdvStringGridPost, QStringLiteral(" 지번주소 "));
    PageControl1->addTab(AdvStringGridZip, QStringLiteral(" 도로명 "));

    auto *box = new QGroupBox(QStringLiteral("찾을 자료는[F8]"));
    xEditData = new TxEdit;
    xEditData->setObjectName("xEditData");
    // Enter in this field starts the search and is caught in eventFilter, so the edit should not
    // act on it by itself.
    xEditData->setKeyEnter(false);
    xEditData->setKeyArrow(false);
    LabelMsg = new QLabel(QStringLiteral("검색할 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다"));
    LabelMsg->setObjectName("LabelMsg");
    AdvSmoothButtonGo = new QPushButton(QStringLiteral(" ▷F5"));
    AdvSmoothButtonGo->setObjectName("AdvSmoothButtonGo");
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->addWidget(xEditData, 1);
    boxLayout->addWidget(AdvSmoothButtonGo);
    boxLayout->addWidget(LabelMsg, 2);

    AdvSmoothButtonOK = new QPushButton(QStringLiteral(" 자료선택[F12]"));
    AdvSmoothButtonOK->setObjectName("AdvSmoothButtonOK");
    AdvSmoothButtonEsc = new QPushButton(QStringLiteral("   취소[Esc]"));
    AdvSmoothButtonEsc->setObjectName("AdvSmoothButtonEsc");
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of them. Here Enter means search or choose, depending on where the focus is.
    for (QPushButton *b : {AdvSmoothButtonGo, AdvSmoothButtonOK, AdvSmoothButtonEsc})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AdvSmoothButtonOK);
    buttons->addWidget(AdvSmoothButtonEsc);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(box);
    layout->addLayout(buttons);
    resize(760, 520);

    connect(AdvSmoothButtonGo, &QPushButton::clicked, this, &TFormZipSeek::AdvSmoothButtonGoClick);
    connect(AdvSmoothButtonOK, &QPushButton::clicked, this, &TFormZipSeek::AdvSmoothButtonOKClick);
    connect(AdvSmoothButtonEsc, &QPushButton::clicked, this, &TFormZipSeek::AdvSmoothButtonEscClick);
    // Connected after the tabs are in place, since adding the first tab already changes the
    // current page and would run the handler during construction.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFormZipSeek::PageControl1Change);
    for (QTableWidget *g : {AdvStringGridPost, AdvStringGridZip})
        connect(g, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
            if (row >= 0)
                AdvSmoothButtonOKClick();
        });

    // The window sees keys before its controls.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // After the key routing: the grids' pop-up menus keep their own keys.
    for (QTableWidget *g : {AdvStringGridPost, AdvStringGridZip})
        lists_[g == AdvStringGridZip] = new dq::ListGrid(g, kZipSeekPlaceKey + g->objectName().mid(13), g->model());

    setUpGrid(ZipPage::Lot);
    setUpGrid(ZipPage::Road);
}

TFormZipSeek::~TFormZipSeek() = default;

// Index 1 is the road-name page, so the order of the addTab calls in the constructor must stay lot
// number first.
ZipPage TFormZipSeek::page() const { return PageControl1->currentIndex() == 1 ? ZipPage::Road : ZipPage::Lot; }

QTableWidget *TFormZipSeek::grid(ZipPage p) const { return p == ZipPage::Road ? AdvStringGridZip : AdvStringGridPost; }

// The comparison serves as index: 0 for the lot-number page, 1 for the road-name page. lists_ is
// indexed in the same way.
const std::vector<dq::ZipSeekRow> &TFormZipSeek::rows(ZipPage p) const { return rows_[p == ZipPage::Road]; }

void TFormZipSeek::setUpGrid(ZipPage p)
{
    QTableWidget *g = grid(p);
    const QStringList heads = ZipSeekLogic::heads(p);
    // clear() takes the header texts away as well, so the labels are set again after the column
    // count. The row list is emptied with the grid; otherwise old rows could be chosen from a grid
    // that shows none.
    g->clear();
    g->setRowCount(0);
    g->setColumnCount(int(heads.size()));
    g->setHorizontalHeaderLabels(heads);
    rows_[p == ZipPage::Road].clear();
}

// Grid row r shows list[r], and AdvSmoothButtonOKClick relies on that when it turns the current
// row into an address. Whatever reorders one side has to reorder the other. The number shown to
// the user is r + 1.
void TFormZipSeek::fillGrid(ZipPage p)
{
    QTableWidget *g = grid(p);
    const std::vector<dq::ZipSeekRow> &list = rows(p);
    g->setRowCount(int(list.size()));
    for (int r = 0; r < int(list.size()); ++r) {
        const QStringList cells = ZipSeekLogic::cells(p, r + 1, list[r]);
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            // Column 0 holds the row number and is coloured like a button, so that it reads as a
            // row head.
            if (c == 0) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                item->setBackground(palette().button());
            }
            g->setItem(r, c, item);
        }
    }
    lists_[p == ZipPage::Road]->layAtFirstFill(!list.empty(), kCellMargin);
}

void TFormZipSeek::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can get several show events. Running FormShow again would replace the user's text
    // with SearchText and start over, so it runs once, at the first show, when the caller's
    // settings are in place.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFormZipSeek::FormShow()
{
    xApplyFormColor(this);

    const ZipPage p = RoadName ? ZipPage::Road : ZipPage::Lot;
    // Keeps PageControl1Change from answering a page change made by code. The page is set up
    // explicitly below, because setCurrentIndex gives no signal when the page is already the
    // current one.
    changingPage_ = true;
    PageControl1->setCurrentIndex(p == ZipPage::Road ? 1 : 0);
    changingPage_ = false;
    setUpGrid(p);
    xReadPosition(this, kZipSeekPlaceKey, 130, 250);
    if (!SearchText.isEmpty()) {
        xEditData->SetText(SearchText);
        Search();
    } else {
        xEditData->SetText(QString());
        xEditData->setFocus();
    }
}

void TFormZipSeek::Search()
{
    const ZipPage p = page();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<dq::ZipSeekRow> found;
    QString error;
    bool tableEmpty = false;
    const bool ok = ZipSeekLogic::search(p, xEditData->GetText(), found, &error, &tableEmpty);
    // The rows are taken over and drawn before ok is tested, so grid and list still match each
    // other after a failed search.
    rows_[p == ZipPage::Road] = std::move(found);
    fillGrid(p);
    // Restored before a message can appear, so the user does not answer it under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        xMessage(error);
        return;
    }
    QTableWidget *g = grid(p);
    if (g->rowCount() > 0) {
        // The first hit becomes the current row and the grid gets the focus, so a second Enter
        // chooses it: Enter in the field searches, Enter in the grid accepts.
        g->selectRow(0);
        g->setCurrentCell(0, 1);
        g->setFocus();
    } else {
        // An empty list would say nothing: tell why and let the user type again.
        xMessage(ZipSeekLogic::noHitText(p, xEditData->GetText(), tableEmpty));
        xEditData->setFocus();
        xEditData->selectAll();
    }
}

void TFormZipSeek::AdvSmoothButtonGoClick()
{
    // Guards the button and F5. Enter in the field goes straight to Search, without this test.
    if (xEditData->GetText().trimmed().isEmpty()) {
        LabelMsg->setText(QStringLiteral("공백으로는 검색이 안됩니다"));
        return;
    }
    Search();
}

bool TFormZipSeek::AdvSmoothButtonOKClick()
{
    const ZipPage p = page();
    // currentRow() is -1 when no cell is current, which the range test below turns away with the
    // window still open.
    const int r = grid(p)->currentRow();
    const std::vector<dq::ZipSeekRow> &list = rows(p);
    // An empty list has nothing to confirm: closing "confirmed" would hand back blanks.
    if (r < 0 || r >= int(list.size()))
        return false;
    Result = ZipSeekLogic::choose(p, list[r], Detail);
    // Measured on the address put together anew, because the one in Result may already be cut. The
    // limit counts CP949 bytes, two for a Hangul syllable: 20 syllables make 40 bytes and fit, 21
    // make 42 and go on in the detail. SeekZipCode reads this flag to decide whose detail to keep.
    DetailExtended = p == ZipPage::Lot
                     && dq::cp949::byteLength(ZipSeekLogic::lotAddress1(list[r].sido, list[r].gugun, list[r].dong))
                            > ZipSeekLogic::kAddress1Bytes;
    accept();
    return true;
}

void TFormZipSeek::AdvSmoothButtonEscClick() { reject(); }

void TFormZipSeek::PageControl1Change(int index)
{
    // A change of page by the user empties the page being opened, so its earlier hits are gone and
    // a new search is needed. The text in the search field stays.
    if (changingPage_)
        return;
    setUpGrid(index == 1 ? ZipPage::Road : ZipPage::Lot);
}

// True means the key is used up, even when it had no effect, as with F12 on an empty list. Both
// key paths of the window share this method.
bool TFormZipSeek::handleKey(int key)
{
    switch (key) {
    case Qt::Key_F5:
        AdvSmoothButtonGoClick();
        return true;
    case Qt::Key_F8:
        xEditData->setFocus();
        xEditData->selectAll();
        return true;
    case Qt::Key_F12:
        AdvSmoothButtonOKClick();
        return true;
    case Qt::Key_Escape:
        AdvSmoothButtonEscClick();
        return true;
    default:
        return false;
    }
}

bool TFormZipSeek::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter is sorted out by the control it was pressed in, before the keys that mean the same
        // everywhere. On other controls it falls through to the normal handling.
        if (enter && watched == xEditData) {
            Search();
            return true;
        }
        if (enter && (watched == AdvStringGridPost || watched == AdvStringGridZip)) {
            AdvSmoothButtonOKClick();
            return true;
        }
        if (handleKey(key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormZipSeek::keyPressEvent(QKeyEvent *event)
{
    // Serves keys that reach the window itself rather than one of its controls. The rest goes to
    // QDialog.
    if (!handleKey(event->key()))
        QDialog::keyPressEvent(event);
}

void TFormZipSeek::done(int result)
{
    // Accept, reject and closing the window all end here, so place and column layout are kept in
    // each case. The place is passed as top, then left, and is read before QDialog::done hides the
    // window.
    xWritePosition(this, kZipSeekPlaceKey, y(), x());
    for (dq::ListGrid *list : lists_)
        list->saveLaidLayout();
    QDialog::done(result);
}
