// TFormPriMain: what the personal record window declares, its panels and sheets, its settings
// and the row of its insurance sheet.
#include "customers/persons/uPriMain.h"

#include "Dataset.h"
#include "customers/persons/PersonSaveUnit.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/PriMainServices.h"
#include "uLibDQ.h"
#include "xEdit.h"
#include "xModule.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The settings that turn the general record window into the person window: table opener, memo
// path, key order, and the columns that get special handling. The object is built on the first
// call and lives until the program ends, so the reference handed to TRecordWindow stays valid.
const RecordDesign &priMainDesign()
{
    static const RecordDesign d = [] {
        RecordDesign r;
        r.objectName = QStringLiteral("FormPriMain");
        r.title = QStringLiteral(" 개인자료처리");
        r.navigatorName = QStringLiteral("DBNavigatorDQM");
        // One section name serves order and place; opened() and closing() keep the last tab sheet
        // under the same section.
        r.orderSection = r.placeSection = QStringLiteral("PriMain");
        r.placeTop = 2;
        r.openTable = &OpenTableDQM;
        r.memoPath = &PersonTable::memoPath;
        r.orderName = &PersonTable::orderName;
        r.codeOrder = PersonTable::OrderCode;
        r.picturePrefix = QStringLiteral("MP");
        r.documentKind = QStringLiteral("M");
        r.mailingKey = QStringLiteral("DQM39");
        // Apart from DQM05, DQM21 and DQM31, these are the person columns whose entries are given
        // an input format in the panels below.
        r.asStoredColumns = {"DQM05", "DQM07", "DQM08", "DQM12", "DQM13", "DQM21", "DQM27",
                             "DQM28", "DQM29", "DQM31", "DQM34", "DQM35", "DQM36"};
        // Used as a name prefix: showSideColumns() fills the entries whose column name starts with
        // it and passes over the rest.
        r.sideColumns = QStringLiteral("DQCCM"); // the insurance sheet, from DQCCM.DBF
        r.editFocus = QStringLiteral("DQM01");
        // The delete takes the person's side rows, insurance, picture and family with it: the
        // question says so.
        r.deleteQuestion = QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 고객자료와 함께 관련된\r"
                                          "정보(부가정보, 보험정보, 사진, 가족사항)도\r모두 삭제됩니다.\r\r");
        r.upperColumn = QStringLiteral("DQM06");
        r.lowerColumns = {"DQM18", "DQM40", "DQM62", "DQM63"};
        // Together with DQM03 in aidCaptions, these are the captions that carry an asterisk on the
        // panels. The insurance one is named StaticTextCCM21, without "DQ", as buildTabs() names
        // it.
        r.pickers = {{"StaticTextDQM04", "DQM04", "DQM04"}, {"StaticTextDQM09", "DQM09", "DQM09"},
                     {"StaticTextDQM26", "DQM26", "DQM26"}, {"StaticTextDQM62", "DQM62", "DQM62"},
                     {"StaticTextCCM21", "DQCCM21", "DQCCM21"}};
        r.aidCaptions = {"StaticTextDQM03"};
        r.trimmedBracket = true;
        r.workBlockRule = true;
        r.callerColumns = {"DQM12", "DQM13", "DQM34", "DQM35", "DQM36", "DQM61", "DQM27", "DQM28", "DQM29", "DQM59"};
        r.landlineColumn = QStringLiteral("DQM34");
        r.callerFocus = QStringLiteral("DQM01");
        r.duplicateList = &PriMainServices::duplicateList;
        return r;
    }();
    return d;
}

// A tab sheet inside a frameless scroll area, so the tab area can be lower than the sheet.
QWidget *scrolled(QWidget *sheet)
{
    auto *area = new QScrollArea;
    area->setObjectName(sheet->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area becomes the owner of the sheet, so the caller has only the returned area to
    // place.
    area->setWidget(sheet);
    area->viewport()->setAutoFillBackground(false);
    // setWidget() switches the sheet's background filling on, so it has to be switched off after
    // that call; done earlier it would have no effect.
    sheet->setAutoFillBackground(false);
    return area;
}

} // namespace

TFormPriMain::TFormPriMain(QWidget *parent)
    : TRecordWindow(priMainDesign(), parent)
{
    // Building waits until the base is complete: a virtual call made while TRecordWindow is being
    // constructed would not reach this class.
    build();
}

TFormPriMain::~TFormPriMain() = default;

// Lays out two rows: the record panel beside the two address boxes, and below them the tab sheets
// beside the memo. The halves of both rows share the width equally, and the lower row has the
// stretch, so extra window height goes to the tabs and the memo.
void TFormPriMain::buildBody(QVBoxLayout *layout)
{
    auto *middle = new QHBoxLayout;
    middle->addWidget(buildRecordPanel(), 1);
    auto *addresses = new QVBoxLayout;
    const char *phone = "####-#########";
    addresses->addWidget(addressPanel(GroupBoxAdd2, "GroupBoxAdd2", QStringLiteral("직장주소"), true,
                                      {{"DQM24", "직장상호", 30, "", 3, 1, 3},
                                       {"DQM25", "직장부서", 14, "", 4, 1},
                                       {"DQM26", "*직   책", 14, "", 4, 3},
                                       {"DQM27", "직장전화", 14, phone, 5, 1},
                                       {"DQM28", "직장팩스", 14, phone, 5, 3},
                                       {"DQM29", "직장전화2", 14, phone, 6, 1},
                                       {"DQM59", "직장기타", 14, "", 6, 3},
                                       {"DQM58", "직장참고", 30, "", 7, 1, 3}}));
    addresses->addWidget(addressPanel(GroupBoxAdd1, "GroupBoxAdd1", QStringLiteral("자택주소"), false,
                                      {{"DQM34", "자택전화", 14, phone, 3, 1},
                                       {"DQM35", "자택팩스", 14, phone, 3, 3},
                                       {"DQM36", "자택전화2", 14, phone, 4, 1},
                                       {"DQM61", "자택기타", 14, "", 4, 3},
                                       {"DQM60", "자택참고", 30, "", 5, 1, 3}}));
    middle->addLayout(addresses, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(buildTabs(), 1);
    auto *memoBox = new QVBoxLayout;
    // Memo1 and saveRow_ are placed here but not created, so they must exist before buildBody()
    // runs.
    memoBox->addWidget(Memo1, 1);
    memoBox->addLayout(saveRow_);
    bottom->addLayout(memoBox, 1);
    layout->addLayout(middle);
    layout->addLayout(bottom, 1);
}

// Makes the object name from the column: "DQM10" gives "xEditDQM10", while "DQCCM21" loses its
// first five characters and gives "xEditCCM21". The entry is registered in fields_ under the full
// column name, which is how showSideColumns() finds it again.
TxEdit *TFormPriMain::addEdit(const QString &column, int maxBytes, const QString &format)
{
    const QString name = column.startsWith(QLatin1String("DQCCM")) ? QStringLiteral("xEditCCM") + column.mid(5)
                                                                   : QStringLiteral("xEdit") + column;
    return fields_.addEdit(name, column, maxBytes, format);
}

QWidget *TFormPriMain::buildRecordPanel()
{
    const char *date = "9999.99.99", *mobile = "###-##########";
    // The mask of DQM08 is a starting value; ApplyScreenSettings() replaces it with the one from
    // the settings.
    return recordPanel({{"DQM07", "구분일자", 10, date, 0, 1},        {"DQM04", "*고객분류", 10, "", 0, 3},
                        {"DQM01", "고객성명", 22, "", 1, 1},          {"DQM03", "*성별", 2, "", 1, 3},
                        {"DQM02", "고객정보", 22, "", 2, 1},          {"DQM06", "CD", 2, "", 2, 3},
                        {"DQM08", "주민등록", 14, "999999-9999999", 3, 1}, {"DQM09", "*직    업", 14, "", 3, 3},
                        {"DQM12", "휴대폰#1", 14, mobile, 4, 1},      {"DQM13", "휴대폰#2", 14, mobile, 4, 3},
                        {"DQM19", "회원번호", 20, "", 5, 1},          {"DQM20", "자격증No", 20, "", 5, 3},
                        {"DQM18", "E - Mail", 34, "", 6, 1},          {"DQM40", "HomePage", 34, "", 6, 3},
                        {"DQM62", "*구입경로", 10, "", 7, 1},         {"DQM63", "기본사항", 20, "", 7, 3}});
}

// Builds three sheets from small tables, each wrapped by scrolled(), and returns the group box
// around them. The sheets must be added in this order, since ApplyScreenSettings(), opened() and
// closing() address them by tab index 0 to 2.
QWidget *TFormPriMain::buildTabs()
{
    GroupBoxTabs = new QGroupBox(QStringLiteral("선택사항"));
    GroupBoxTabs->setObjectName("GroupBoxTabs");
    PageControl = new QTabWidget;
    PageControl->setObjectName("PageControl");

    TabSheetS1 = new QWidget;
    TabSheetS1->setObjectName("TabSheetS1");
    auto *g1 = new QGridLayout(TabSheetS1);
    const struct {
        const char *column;
        const char *text;
        int width;
    } others[] = {{"DQM10", "기타(1)", 30}, {"DQM41", "기타(5)", 30}, {"DQM11", "기타(2)", 20},
                  {"DQM43", "기타(6)", 30}, {"DQM15", "기타(3)", 30}, {"DQM42", "기타(7)", 20},
                  {"DQM16", "기타(4)", 20}, {"DQM44", "기타(8)", 20}}; // (1) to (4) down the left, (5) to (8) the right
    int i = 0;
    // Two entries to a grid row, each a caption and an edit. For DQM43, i is 3: row 3 / 2 = 1,
    // caption in grid column 2, edit in column 3.
    for (const auto &o : others) {
        const QString column = QString::fromLatin1(o.column);
        g1->addWidget(fields_.addCaption("StaticText" + column, QString::fromUtf8(o.text)), i / 2, (i % 2) * 2);
        g1->addWidget(addEdit(column, o.width), i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    PageControl->addTab(scrolled(TabSheetS1), QStringLiteral("기타사항"));

    TabSheetS2 = new QWidget;
    TabSheetS2->setObjectName("TabSheetS2");
    auto *g2 = new QGridLayout(TabSheetS2);
    const char *const schools[] = {"초등학교", "중 학 교", "고등학교", "대 학 교", "대 학 원"};
    for (int s = 0; s < 5; ++s) {
        // s runs from 0 to 4, giving DQM71 to DQM75 in the order of the school names.
        const QString column = QStringLiteral("DQM7%1").arg(s + 1);
        g2->addWidget(fields_.addCaption("StaticText" + column, QString::fromUtf8(schools[s])), s, 0);
        g2->addWidget(addEdit(column, 46), s, 1);
    }
    PageControl->addTab(scrolled(TabSheetS2), QStringLiteral("학력사항"));

    TabSheetS3 = new QWidget;
    TabSheetS3->setObjectName("TabSheetS3");
    auto *g3 = new QGridLayout(TabSheetS3);
    const struct {
        const char *column;
        const char *text;
        int width;
        const char *format;
    } insurance[] = {
        {"DQCCM11", "면허번호", 18, ""},       {"DQCCM21", "*보험종류", 10, ""},
        {"DQCCM12", "차량번호", 18, ""},       {"DQCCM22", "납입금액", 10, "99,999,999"},
        {"DQCCM13", "차종연식", 23, ""},       {"DQCCM23", "가입일자", 10, "9999.99.99"},
        {"DQCCM14", "기타내역", 23, ""},       {"DQCCM24", "만기일자", 10, "9999.99.99"},
        {"DQCCM15", "차량등록일", 10, "9999.99.99"}, {"DQCCM25", "분납일자", 10, "9999.99.99"},
        {"DQCCM16", "차량검사일", 10, "9999.99.99"}, {"DQCCM26", "분납금액", 10, "99,999,999"},
        {"DQCCM17", "적성검사일", 10, "9999.99.99"}, {"DQCCM27", "분납일자", 10, "9999.99.99"},
        {"DQCCM18", "사고여부", 1, ""},        {"DQCCM28", "분납금액", 10, "99,999,999"},
    };
    // The first sheet left i at 8; without the reset this grid would begin at row 4.
    i = 0;
    for (const auto &f : insurance) {
        const QString column = QString::fromLatin1(f.column);
        QLabel *l = fields_.addCaption(QStringLiteral("StaticTextCCM") + column.mid(5), QString::fromUtf8(f.text));
        g3->addWidget(l, i / 2, (i % 2) * 2);
        TxEdit *e = addEdit(column, f.width, QString::fromLatin1(f.format));
        // A grid cell holds one item here, so the entry and its hint share the cell through a row
        // layout of their own.
        if (column == QLatin1String("DQCCM18")) {
            auto *row = new QHBoxLayout;
            row->addWidget(e);
            row->addWidget(new QLabel(QStringLiteral("(1.유/2.무)")));
            g3->addLayout(row, i / 2, (i % 2) * 2 + 1);
        } else {
            g3->addWidget(e, i / 2, (i % 2) * 2 + 1);
        }
        ++i;
    }
    PageControl->addTab(scrolled(TabSheetS3), QStringLiteral("보험정보"));
    // The sheets share the height left under the addresses; a taller sheet scrolls.
    PageControl->setMinimumHeight(120);

    auto *box = new QVBoxLayout(GroupBoxTabs);
    box->setContentsMargins(2, 2, 2, 2);
    box->addWidget(PageControl);
    // The sheets themselves are listed, not the scroll areas around them.
    editPanels_ << TabSheetS1 << TabSheetS2 << TabSheetS3;
    return GroupBoxTabs;
}

// Shows the insurance row of a person through a dataset opened for this call alone. A blank code,
// a table that does not open, an order that cannot be set and a missing row all end the same way:
// every insurance entry is emptied, so nothing of the person shown before remains.
void TFormPriMain::showSideColumns(const QString &code)
{
    static const QStringList trimmed = {"DQCCM11", "DQCCM12", "DQCCM13", "DQCCM14", "DQCCM21"};
    // Read-only has to be set before the opener runs; it follows whether the window may write.
    dq::xbase::Dataset ccm;
    ccm.setReadOnly(!writable_);
    // trimmed() serves the blank test only; the seek gets the code as passed, with its padding.
    // The && chain stops at the first failure, so no seek is made on a table that did not open.
    const bool found = !code.trimmed().isEmpty() && OpenTableDQCCM(DataFolder, ccm, false, false)
        && ccm.setOrder(QStringLiteral("DQCCM01")) && ccm.seekExact(code);
    for (auto it = fields_.edits().cbegin(); it != fields_.edits().cend(); ++it) {
        if (!it.key().startsWith(design_.sideColumns))
            continue;
        QString value = found ? ccm.field(it.key()) : QString();
        // Only these text columns lose their surrounding blanks; the others reach the entry as the
        // field gives them.
        if (trimmed.contains(it.key()))
            value = value.trimmed();
        it.value()->SetText(value);
    }
    ccm.close();
    // The snapshot is read back from the entries after they are filled, not taken from the table,
    // so it has the same form as the insurance part screenEntry() collects later and the two can
    // be compared directly.
    shownInsurance_ = enteredFields(true);
}

// Collects what is on screen now without writing anything: enteredFields(false) gives the person's
// columns, enteredFields(true) the insurance ones, then come the check boxes and the memo as plain
// text.
PersonEntry TFormPriMain::screenEntry() const
{
    PersonEntry e;
    e.person = enteredFields(false);
    e.insurance = enteredFields(true);
    e.dmWork = CheckBoxDM21->isChecked();
    e.dmHome = CheckBoxDM31->isChecked();
    e.sms = CheckBoxSMS49->isChecked();
    e.roadWork = CheckBoxDQM80->isChecked();
    e.roadHome = CheckBoxDQM90->isChecked();
    e.memo = Memo1->toPlainText();
    return e;
}

// Reads the settings afresh and puts them on the existing widgets, so build() must have run. It
// can be called again after a change: both branches of each input hint are set, so a switched-off
// option is undone too.
void TFormPriMain::ApplyScreenSettings()
{
    Settings = PriMainSettings::load();
    applyCommonSettings(Settings);
    PageControl->setTabText(0, Settings.tabS1Caption());
    const Qt::InputMethodHints latin = Qt::ImhPreferLatin | Qt::ImhNoPredictiveText;
    for (const char *c : {"DQM10", "DQM15", "DQM16", "DQM41", "DQM42", "DQM43", "DQM44"})
        edit(c)->setInputMethodHints(Settings.han10 ? Qt::ImhNone : latin);
    PageControl->setTabText(1, Settings.tabS2Caption());
    edit("DQM08")->SetTextFormat(Settings.residentMask());
    // An empty mask no longer bounds the input, so the length is set by hand: 6 digits, a dash and
    // 7 digits make 14, the width given in buildRecordPanel().
    if (Settings.residentMask().isEmpty())
        edit("DQM08")->setMaxLength(14);
    edit("DQM02")->setInputMethodHints(Settings.han02 ? Qt::ImhNone : latin);
    SyncMode = Settings.syncMode;
}

void TFormPriMain::tablesOpened()
{
    // A save another PC left cut is finished before the rows are shown (PersonSaveUnit.h).
    if (QString cut; writable_ && !PersonSaveUnit::finishCutSaves(table(), eventTable(), DataFolder, sideTables(), &cut))
        xMessage(cut);
}

void TFormPriMain::opened()
{
    const QString sheet = xReadString(QStringLiteral("PriMain"), QStringLiteral("SHEET"), QStringLiteral("1"));
    // Sheets are stored counting from 1: "1" selects index 0 and "2" index 1, while "3" and any
    // other text select index 2. With nothing stored the default "1" opens the first sheet.
    PageControl->setCurrentIndex(sheet == QLatin1String("1") ? 0 : sheet == QLatin1String("2") ? 1 : 2);
}

void TFormPriMain::closing()
{
    sides_.reset();
    // Adds 1 to match opened(): the insurance sheet at index 2 is written as "3".
    xWriteString(QStringLiteral("PriMain"), QStringLiteral("SHEET"), QString::number(PageControl->currentIndex() + 1));
}
