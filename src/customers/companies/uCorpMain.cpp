// TFormCorpMain: what the company record window declares, its panels and its settings.
#include "customers/companies/uCorpMain.h"

#include "customers/companies/CompanyTable.h"
#include "customers/persons/PersonTable.h"
#include "Dataset.h"
#include "uLibDQ.h"
#include "xEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// The description that TRecordWindow works from. It is built once, on the first call, and lives
// until the program ends, so the reference given to the base constructor stays valid for each
// window.
const RecordDesign &corpMainDesign()
{
    static const RecordDesign d = [] {
        RecordDesign r;
        r.objectName = QStringLiteral("FormCorpMain");
        r.title = QStringLiteral(" 업체 자료관리");
        r.navigatorName = QStringLiteral("DBNavigatorMaster");
        r.orderSection = QStringLiteral("CorpMain");
        r.placeSection = QStringLiteral("DQCorpMain");
        r.placeTop = 12;
        // These three functions are how the common record window reaches the company table:
        // opening it, finding a memo file and naming an order.
        r.openTable = &OpenTableDQC;
        r.memoPath = &CompanyTable::memoPath;
        r.orderName = &CompanyTable::orderName;
        r.codeOrder = CompanyTable::OrderCode;
        r.picturePrefix = QStringLiteral("MC");
        r.documentKind = QStringLiteral("C");
        r.mailingKey = QStringLiteral("DQC");
        r.asStoredColumns = {"DQM05", "DQM07", "DQC09", "DQM12", "DQM13", "DQM21", "DQM27", "DQM28",
                             "DQM29", "DQM31", "DQM34", "DQM35", "DQM36"};
        r.deletedIsNoRow = true;
        r.newClearsRoadBoxes = false; // a new company keeps the boxes of the company shown before
        r.editFocus = QStringLiteral("DQM07");
        r.deleteQuestion = CompanySave::kDeleteQuestion;
        r.upperColumn = QStringLiteral("DQC06");
        // E-mail address and home page, as the titles in buildBody show.
        r.lowerColumns = {"DQM18", "DQM40"};
        // The title edit takes the first 10 characters of the chosen value.
        r.pickers = {{"StaticTextDQM04", "DQM04", "DQM04"}, {"StaticTextDQC19", "DQC19", "DQM26", 10}};
        r.caretAtStart = true;
        // The two mobile numbers and the telephone and fax numbers of both addresses. A number
        // column added to buildBody is not included by itself; it has to be entered here too.
        r.callerColumns = {"DQM13", "DQM12", "DQM27", "DQM28", "DQM29", "DQM34", "DQM35", "DQM36"};
        r.landlineColumn = QStringLiteral("DQM27");
        r.duplicateList = &CorpMainServices::duplicateList;
        return r;
    }();
    return d;
}

} // namespace

// build is called here and not left to the base constructor: while that one runs, C++ does not yet
// dispatch virtual calls to this class, so buildToolBar and buildBody would not be reached.
TFormCorpMain::TFormCorpMain(QWidget *parent)
    : TRecordWindow(corpMainDesign(), parent)
{
    build();
}

TFormCorpMain::~TFormCorpMain() = default;

// Places the record fields on the left and the two address groups, the memo and the save row on
// the right. The numbers after the mask are row and column, so DQM07 at 0, 1 and DQM04 at 0, 3
// share a line; a further 3, as at DQM18, lets the edit run across the rest of the line. DQC19 is
// 10 long, the same length its picker in corpMainDesign cuts a chosen value to.
void TFormCorpMain::buildBody(QVBoxLayout *layout)
{
    const char *date = "9999.99.99", *mobile = "###-##########", *phone = "####-#########";
    auto *middle = new QHBoxLayout;
    middle->addWidget(recordPanel({{"DQM07", "*구분일자", 10, date, 0, 1}, {"DQM04", "*고객분류", 10, "", 0, 3},
                                   {"DQM01", "업 체 명", 30, "", 1, 1}, {"DQC06", "구분코드", 2, "", 1, 3},
                                   {"DQC08", "대표자명", 18, "", 2, 1}, {"DQM13", "휴 대 폰", 14, mobile, 2, 3},
                                   {"DQC18", "담당자명", 18, "", 3, 1}, {"DQM12", "휴 대 폰", 14, mobile, 3, 3},
                                   {"DQC19", "*직    책", 10, "", 4, 1}, {"DQC09", "개업일자", 10, date, 4, 3},
                                   {"DQM18", "E - Mail", 34, "", 5, 1, 3}, {"DQM40", "HomePage", 34, "", 6, 1, 3},
                                   {"DQC12", "년매출액", 18, "", 7, 1}, {"DQC13", "종업원수", 18, "", 7, 3},
                                   {"DQC20", "비고 - 1", 40, "", 8, 1, 3}, {"DQC14", "비고 - 2", 40, "", 9, 1, 3},
                                   {"DQC15", "비고 - 3", 40, "", 10, 1, 3}, {"DQC41", "기타 - 1", 30, "", 11, 1, 3},
                                   {"DQC43", "기타 - 2", 30, "", 12, 1, 3}, {"DQC42", "기타 - 3", 30, "", 13, 1, 3},
                                   {"DQC44", "기타 - 4", 30, "", 14, 1, 3}}),
                      1);
    auto *right = new QVBoxLayout;
    // Business site: telephone DQM27, second DQM29, fax DQM28; head office DQM34, DQM36, DQM35.
    right->addWidget(addressPanel(GroupBoxAdd1, "GroupBoxAdd1", QStringLiteral("사업부주소"), true,
                                  {{"DQM27", "전화번호", 14, phone, 3, 1},
                                   {"DQM29", "", 14, phone, 3, 2, 2},
                                   {"DQM28", "팩스번호", 14, phone, 4, 1}}));
    right->addWidget(addressPanel(GroupBoxAdd2, "GroupBoxAdd2", QStringLiteral("본사주소"), false,
                                  {{"DQM34", "전화번호", 14, phone, 3, 1},
                                   {"DQM36", "", 14, phone, 3, 2, 2},
                                   {"DQM35", "팩스번호", 14, phone, 4, 1}}));
    // The memo takes the height the address groups leave over. Memo1 and saveRow_ are not created
    // here, so they must exist before this method runs.
    right->addWidget(Memo1, 1);
    right->addLayout(saveRow_);
    middle->addLayout(right, 1);
    layout->addLayout(middle, 1);
}

// A snapshot of the screen at the moment of the call, saved or not. The check boxes and the memo
// are added by hand because they are no edits: DM21 and DQM80 belong to the business site, DM31
// and DQM90 to the head office. The save step calls this when it runs, so it gets the last state
// typed.
CompanyEntry TFormCorpMain::screenEntry() const
{
    CompanyEntry e;
    e.fields = enteredFields();
    e.dmWork = CheckBoxDM21->isChecked();
    e.dmHead = CheckBoxDM31->isChecked();
    e.sms = CheckBoxSMS49->isChecked();
    e.roadWork = CheckBoxDQM80->isChecked();
    e.roadHead = CheckBoxDQM90->isChecked();
    e.memo = Memo1->toPlainText();
    return e;
}

// Settings is read anew on each call, and the other methods of the window use this copy, so a
// changed setting counts only after this has run again.
void TFormCorpMain::ApplyScreenSettings()
{
    Settings = CorpMainSettings::load();
    // The input mode is a hint: a Hangul input method takes it where the platform lets it.
    const Qt::InputMethodHints latin = Qt::ImhPreferLatin | Qt::ImhNoPredictiveText;
    // The keys come without their table prefix: "08" would mean DQC08. A key without an edit on
    // this window is skipped.
    for (const QString &key : CorpMainSettings::hangulKeys())
        if (TxEdit *e = edit(QStringLiteral("DQC") + key))
            e->setInputMethodHints(Settings.hangul(key) ? Qt::ImhNone : latin);
    applyCommonSettings(Settings);
}
