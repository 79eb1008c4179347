// TFormCorpMain: the tool bar, the number and the save, the delete and the side windows.
#include "customers/companies/uCorpMain.h"

#include "customers/companies/CompanyTable.h"
#include "customers/companies/uCorpMainSet.h"
#include "customers/companies/uDQCorpMember.h"
#include "customers/siderecords/uDQSaup.h"
#include "Dataset.h"
#include "xEdit.h"
#include "xModule.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QToolButton>

// addTools fills the button pointers through the addresses in the list, so the connections have to
// come after it. New, edit, delete and settings are not connected here, as those buttons belong to
// TRecordWindow.
void TFormCorpMain::buildToolBar(QGridLayout *grid)
{
    addTools(grid, {
        {&SpeedButtonNew, "SpeedButtonNew", "신규등록[F2]"}, {&SpeedButtonRep, "SpeedButtonRep", "자료수정[F3]"},
        {&SpeedButtonDel, "SpeedButtonDel", "삭제[F4]"},     {&SpeedButtonSeek, "SpeedButtonSeek", "자료검색[F5]"},
        {&SpeedButtonSort, "SpeedButtonSort", "정렬[F6]"},   {&SpeedButtonAll, "SpeedButtonAll", "전체[F7]"},
        {&SpeedButtonPRT, "SpeedButtonPRT", "출력[F9]"},     {&SpeedButtonLST, "SpeedButtonLST", "거래내역"},
        {&SpeedButtonCOM, "SpeedButtonCOM", "기타내역"},     {&SpeedButtonSAW, "SpeedButtonSAW", "사원정보"},
        {&SpeedButtonMEM, "SpeedButtonMEM", "메 모 장"},     {&SpeedButtonIMG, "SpeedButtonIMG", "그림참조"},
        {&SpeedButtonMOD, "SpeedButtonMOD", "일련번호"},     {&SpeedButtonREL, "SpeedButtonREL", "관계인자료"},
        {&SpeedButtonDOC, "SpeedButtonDOC", "문서파일"},     {&SpeedButtonTEL, "SpeedButtonTEL", "수신내역"},
        {&SpeedButtonSAP, "SpeedButtonSAP", "사업자정보"},   {&SpeedButtonSMS, "SpeedButtonSMS", "개별문자"},
        {&SpeedButtonMAL, "SpeedButtonMAL", "e-메일전송"},   {&SpeedButtonYQD, "SpeedButtonYQD", "A/S현황"},
        {&SpeedButtonSET, "SpeedButtonSET", "환경설정"},
    }, 11, 86);
    connect(SpeedButtonSeek, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kSeek); });
    connect(SpeedButtonSort, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kSort); });
    connect(SpeedButtonAll, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kAll); });
    connect(SpeedButtonPRT, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kCard); });
    connect(SpeedButtonLST, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kLedger); });
    connect(SpeedButtonCOM, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kOtherDetails); });
    connect(SpeedButtonSAW, &QToolButton::clicked, this, &TFormCorpMain::openEmployees);
    connect(SpeedButtonMEM, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kMemo); });
    connect(SpeedButtonIMG, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kPicture); });
    connect(SpeedButtonMOD, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kSerials); });
    connect(SpeedButtonREL, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kRelated); });
    connect(SpeedButtonDOC, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kDocuments); });
    connect(SpeedButtonTEL, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kCalls); });
    connect(SpeedButtonSAP, &QToolButton::clicked, this, &TFormCorpMain::openBusinessData);
    connect(SpeedButtonSMS, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kSms); });
    connect(SpeedButtonMAL, &QToolButton::clicked, this, [this] { openSide(CorpMainServices::kMail); });
    // The hook is tested at the click as well, since it is a public member that can change after
    // the button was last enabled.
    connect(SpeedButtonYQD, &QToolButton::clicked, this, [this] {
        if (OnAfterService)
            OnAfterService(edit("DQM05")->GetText(), edit("DQM01")->GetText());
    });
}

// Windows that only show need view; those that change the company's data need writes and mostly
// the edit right too. A button whose side window is not registered stays disabled, in line with
// openSide, which does nothing for such a name. The employee and business data buttons have no
// such test because this class creates their forms itself. A service or hook set later shows only
// when this runs again.
void TFormCorpMain::enableKindButtons(bool view, bool writes)
{
    auto side = [](const QString &window) { return bool(CorpMainServices::sideWindow(window)); };
    SpeedButtonSeek->setEnabled(view && side(CorpMainServices::kSeek));
    SpeedButtonSort->setEnabled(view && side(CorpMainServices::kSort));
    SpeedButtonAll->setEnabled(view && side(CorpMainServices::kAll));
    SpeedButtonPRT->setEnabled(view && xRightPrint() && side(CorpMainServices::kCard));
    SpeedButtonLST->setEnabled(view && side(CorpMainServices::kLedger));
    SpeedButtonCOM->setEnabled(writes && xRightEdit() && side(CorpMainServices::kOtherDetails));
    SpeedButtonSAW->setEnabled(writes && xRightEdit());
    SpeedButtonMEM->setEnabled(writes && xRightEdit() && side(CorpMainServices::kMemo));
    SpeedButtonIMG->setEnabled(writes && xRightEdit() && side(CorpMainServices::kPicture));
    SpeedButtonMOD->setEnabled(writes && xRightEdit() && side(CorpMainServices::kSerials));
    SpeedButtonREL->setEnabled(writes && xRightEdit() && side(CorpMainServices::kRelated));
    SpeedButtonDOC->setEnabled(writes && xRightEdit() && side(CorpMainServices::kDocuments));
    SpeedButtonTEL->setEnabled(view && side(CorpMainServices::kCalls));
    SpeedButtonSAP->setEnabled(writes);
    SpeedButtonSMS->setEnabled(view && side(CorpMainServices::kSms));
    SpeedButtonMAL->setEnabled(view && side(CorpMainServices::kMail));
    SpeedButtonYQD->setEnabled(view && bool(OnAfterService));
}

QString TFormCorpMain::proposeCode(QString *last, QString *error)
{
    return CompanySave::proposeCode(*table_, DataFolder, last, error);
}

// Hands the save over as steps that run later. They hold this and a copy of the mode, so they must
// not outlive the window, and they read the edits when they run, not when they are made. The
// number is checked for a new company only.
recordwindow::SaveSteps TFormCorpMain::saveSteps(PersonMode m)
{
    recordwindow::SaveSteps steps;
    steps.needsCheck = [m] { return m == PersonMode::Insert; };
    steps.check = [this](QString *error) {
        return CompanySave::checkCode(*table_, DataFolder, edit("DQM05")->GetText(), error);
    };
    steps.save = [this, m](QString *message) {
        CompanySaveContext context;
        context.dataFolder = DataFolder;
        context.mode = m;
        context.callSerial = CallSerial;
        context.memoChanged = MemoChanged;
        // Only an edit has a row that was on the screen before; for a new company both members
        // keep their defaults.
        if (m == PersonMode::Edit) {
            context.shownRow = shownRow_;
            context.shownMemo = shownMemo_;
        }
        return CompanySave::save(*table_, *events_, screenEntry(), context, message);
    };
    return steps;
}

// No number is passed, so table_ must stand on the company to be deleted when this is called.
bool TFormCorpMain::removeRow()
{
    QString error;
    if (!CompanySave::remove(*table_, *events_, &error)) {
        xMessage(error);
        return false; // the company stays shown
    }
    return true;
}

// ---- Side windows ------------------------------------------------------------------------------

CompanySideRequest TFormCorpMain::sideRequest() const
{
    // The values come from the edits, not from the stored row; openSide replaces number and name
    // for the windows that need the stored ones.
    CompanySideRequest r;
    r.code = edit("DQM05")->GetText();
    r.name = edit("DQM01")->GetText();
    // The business address goes out when its box is ticked, otherwise the head office, even if
    // neither box is ticked. openEmployees decides the other way round: with both boxes ticked,
    // this gives the business site and that one the head office.
    const bool work = CheckBoxDM21->isChecked();
    r.address1 = edit(work ? "DQM22" : "DQM32")->GetText();
    r.address2 = edit(work ? "DQM23" : "DQM33")->GetText();
    r.contact = edit("DQC18")->GetText();
    r.mobile = edit("DQM12")->GetText().trimmed();
    r.email = edit("DQM18")->GetText();
    r.memoFile = CompanyTable::memoPath(DataFolder, r.code);
    r.memoWidth = Memo1->width();
    r.memoFontSize = Memo1->font().pointSize();
    r.goMemo = Settings.goMemo;
    // Borrowed: the window keeps ownership, so a side window may use the table while it runs but
    // must not keep or delete it.
    r.table = table_.get();
    return r;
}

void TFormCorpMain::openPicture() { openSide(CorpMainServices::kPicture); }

void TFormCorpMain::openSide(const QString &name)
{
    // An unregistered window or a closed table ends the call without a message.
    auto window = CorpMainServices::sideWindow(name);
    if (!window || !table_->isOpen())
        return;
    CompanySideRequest r = sideRequest();
    // These work on the row's own number and name as stored.
    if (table_->recNo() != 0
        && (name == CorpMainServices::kLedger || name == CorpMainServices::kOtherDetails
            || name == CorpMainServices::kSerials || name == CorpMainServices::kRelated)) {
        // The number keeps its padding here, while the name is trimmed. Without a current row the
        // texts of the edits stay in the request.
        r.code = table_->field(QStringLiteral("DQM05"));
        r.name = table_->field(QStringLiteral("DQM01")).trimmed();
    }
    // Pictures are filed under the letter and the bare number: a code of blanks and "12" becomes
    // "C12".
    if (name == CorpMainServices::kPicture)
        r.code = QStringLiteral("C") + r.code.trimmed();
    // The request also carries the answer back: recNo is not set on this side, so a value above 0
    // after the call comes from the window.
    const bool ok = window(this, r);
    if (name == CorpMainServices::kPicture)
        return;
    // The table moves before ShowCustomer below, so the company found is the one shown. A
    // cancelled search leaves the row as it was.
    if ((name == CorpMainServices::kSeek || name == CorpMainServices::kAll) && ok && r.recNo > 0)
        table_->go(uint32_t(r.recNo));
    // A cancelled memo window skips the refresh, so the memo box keeps its present text.
    if (name == CorpMainServices::kMemo && !ok)
        return;
    // After these windows the record is shown again even when they were cancelled, because they
    // get the table itself and may have left it on another row or in another order. The ledger,
    // serial number and similar windows are not listed, and the screen stays as it is after them.
    static const QStringList reshow = {CorpMainServices::kSeek, CorpMainServices::kSort, CorpMainServices::kAll,
                                       CorpMainServices::kCard, CorpMainServices::kMemo, CorpMainServices::kDocuments};
    if (reshow.contains(name))
        ShowCustomer();
    if (name == CorpMainServices::kCard)
        activateWindow();
}

// Employees hang on a stored company, so without a current row, or on a deleted one, nothing
// opens. Number and name come from that row, the number untrimmed because the employee side
// expects DQM05 as stored; the address block comes from the edits.
void TFormCorpMain::openEmployees()
{
    if (!table_->isOpen() || table_->recNo() == 0 || table_->isDeleted())
        return;
    TFormDQCorpMember form(this);
    form.CompanyCode = table_->field(QStringLiteral("DQM05"));
    form.CompanyName = table_->field(QStringLiteral("DQM01")).trimmed();
    // The head office goes along when its box is ticked, otherwise the business site, which is
    // also the choice when neither is ticked. All five values come from the same side, so address
    // and telephone cannot be mixed.
    const bool head = CheckBoxDM31->isChecked();
    form.Zip = edit(head ? "DQM31" : "DQM21")->GetText();
    form.Addr1 = edit(head ? "DQM32" : "DQM22")->GetText();
    form.Addr2 = edit(head ? "DQM33" : "DQM23")->GetText();
    form.Tel = edit(head ? "DQM34" : "DQM27")->GetText();
    form.Fax = edit(head ? "DQM35" : "DQM28")->GetText();
    form.exec();
}

// Works from the edits, unlike openEmployees, but needs a stored row that is not deleted just the
// same.
void TFormCorpMain::openBusinessData()
{
    if (!table_->isOpen() || table_->recNo() == 0 || table_->isDeleted())
        return;
    TFormDQSaup form(this);
    form.Code = edit("DQM05")->GetText();
    form.Kind = CompanySave::kKind;
    form.CustName = edit("DQM01")->GetText();
    form.Rep = edit("DQC08")->GetText();
    // The business site address is passed whichever mailing boxes are ticked.
    form.Addr1 = edit("DQM22")->GetText();
    form.Addr2 = edit("DQM23")->GetText();
    form.Contact = edit("DQC18")->GetText();
    form.Mobile = edit("DQM12")->GetText();
    form.Email = edit("DQM18")->GetText(); // the e-mail address, not the home page
    form.exec();
}

// Only reports whether the dialog was accepted. Settings still holds the old values until
// ApplyScreenSettings loads them again.
bool TFormCorpMain::runSettingsDialog()
{
    TFormCorpMainSet dialog(this);
    return dialog.exec() == QDialog::Accepted;
}

// Checks one edit for duplicates if its column has a switch and that switch is on. An empty key
// means the column has none, and it is tested first so that Settings is not asked for an empty
// name. A blank text is not searched for. The column must have an edit on this window, since its
// text is read before these tests.
void TFormCorpMain::runDuplicateCheck(const QString &column)
{
    const QString key = CorpMainSettings::duplicateSwitch(column);
    const QString text = edit(column)->GetText();
    if (key.isEmpty() || !Settings.duplicateCheck(key) || xIsBlank(text))
        return;
    containsCheck(text);
}
