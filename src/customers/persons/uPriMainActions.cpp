// TFormPriMain: the tool bar, the number and the save, the delete, the search, sort and side
// windows, and the entry aids of the person alone (the sex dialog, the duplicate checks).
#include "customers/persons/uPriMain.h"

#include "Dataset.h"
#include "customers/persons/PersonDuplicates.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/PriMainEntryAids.h"
#include "customers/persons/PriMainServices.h"
#include "customers/persons/uDQStatSex.h"
#include "customers/persons/uPriMainSet.h"
#include "customers/persons/uPriSort.h"
#include "uDQEvent.h"
#include "xEdit.h"
#include "xModule.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// Shown when the numbering itself has run out, not when the table failed. The two cases part in
// proposeCode, and here the user can still go on with a number typed by hand.
const QString kNoNextCode = QStringLiteral("다음 관리번호가 10자리를 넘어 자동으로 부여할 수 없습니다.\r\r"
                                           "관리번호를 직접 입력하십시오.");

} // namespace

// addTools gets the addresses of the button members and fills them, so it has to run before the
// connect calls, which use the pointers it stored.
void TFormPriMain::buildToolBar(QGridLayout *grid)
{
    addTools(grid, {
        {&SpeedButtonNew, "SpeedButtonNew", "신규등록[F2]"}, {&SpeedButtonRep, "SpeedButtonRep", "자료수정[F3]"},
        {&SpeedButtonDel, "SpeedButtonDel", "자료삭제[F4]"}, {&SpeedButtonSeek, "SpeedButtonSeek", "자료검색[F5]"},
        {&SpeedButtonSort, "SpeedButtonSort", "정렬[F6]"},   {&SpeedButtonAll, "SpeedButtonAll", "전체[F7]"},
        {&SpeedButtonPRT, "SpeedButtonPRT", "출력[F9]"},     {&SpeedButtonMEM, "SpeedButtonMEM", "메모장"},
        {&SpeedButtonIMG, "SpeedButtonIMG", "그림참조"},     {&SpeedButtonFAM, "SpeedButtonFAM", "가족사항"},
        {&SpeedButtonDAY, "SpeedButtonDAY", "기념관리"},     {&SpeedButtonLST, "SpeedButtonLST", "거래내역"},
        {&SpeedButtonCOM, "SpeedButtonCOM", "기타내역"},     {&SpeedButtonREL, "SpeedButtonREL", "관계인자료"},
        {&SpeedButtonSMS, "SpeedButtonSMS", "개별문자"},     {&SpeedButtonMAL, "SpeedButtonMAL", "e-메일전송"},
        {&SpeedButtonTEL, "SpeedButtonTEL", "수신내역"},     {&SpeedButtonDOC, "SpeedButtonDOC", "문서파일"},
        {&SpeedButtonSET, "SpeedButtonSET", "환경설정"},
    }, 10, 92);
    connect(SpeedButtonSeek, &QToolButton::clicked, this, &TFormPriMain::quickSeek);
    connect(SpeedButtonSort, &QToolButton::clicked, this, &TFormPriMain::sortDialog);
    connect(SpeedButtonAll, &QToolButton::clicked, this, [this] { openSide(PriMainServices::kAllPersons); });
    connect(SpeedButtonPRT, &QToolButton::clicked, this, [this] { openSide(PriMainServices::kDataCard); });
    connect(SpeedButtonMEM, &QToolButton::clicked, this, &TFormPriMain::openMemoWindow);
    connect(SpeedButtonIMG, &QToolButton::clicked, this, &TFormPriMain::openPicture);
    connect(SpeedButtonFAM, &QToolButton::clicked, this, [this] { openSide(PriMainServices::kFamily); });
    connect(SpeedButtonDAY, &QToolButton::clicked, this, [this] { openSide(PriMainServices::kDays); });
    connect(SpeedButtonLST, &QToolButton::clicked, this, [this] { openSide(PriMainServices::kLedger); });
    // The setting is read at the click, not when the bar is built, so a changed choice takes
    // effect at the next click without wiring the button again.
    connect(SpeedButtonCOM, &QToolButton::clicked, this, [this] {
        openSide(Settings.etcOpensOtherDetails() ? PriMainServices::kOtherDetails : PriMainServices::kTailoring);
    });
    connect(SpeedButtonREL, &QToolButton::clicked, this, [this] { openSide(PriMainServices::kRelated); });
    connect(SpeedButtonSMS, &QToolButton::clicked, this, [this] { openSide(PriMainServices::kSms); });
    connect(SpeedButtonMAL, &QToolButton::clicked, this, [this] { openSide(PriMainServices::kMail); });
    connect(SpeedButtonTEL, &QToolButton::clicked, this, [this] { openSide(PriMainServices::kCalls); });
    connect(SpeedButtonDOC, &QToolButton::clicked, this, [this] { openSide(PriMainServices::kDocuments); });
}

// Combines up to three conditions per button: the state flag passed in (view or writes), the
// user's right, and whether PriMainServices has a window under the name. A button whose window is
// not registered stays grey instead of doing nothing when clicked.
void TFormPriMain::enableKindButtons(bool view, bool writes)
{
    auto on = [&](QToolButton *b, bool right, const QString &window = QString()) {
        b->setEnabled(view && right && (window.isEmpty() || PriMainServices::sideWindow(window)));
    };
    // Same test as the lambda before it, but hung on writes, for the windows that change data of
    // the person.
    auto write = [&](QToolButton *b, bool right, const QString &window = QString()) {
        b->setEnabled(writes && right && (window.isEmpty() || PriMainServices::sideWindow(window)));
    };
    SpeedButtonSeek->setEnabled(view && bool(PriMainServices::quickSeek()));
    on(SpeedButtonSort, true);
    on(SpeedButtonAll, true, PriMainServices::kAllPersons);
    on(SpeedButtonPRT, xRightPrint(), PriMainServices::kDataCard);
    write(SpeedButtonMEM, xRightEdit(), PriMainServices::kMemo);
    write(SpeedButtonIMG, xRightEdit(), PriMainServices::kPicture);
    write(SpeedButtonFAM, xRightEdit(), PriMainServices::kFamily);
    on(SpeedButtonDAY, true, PriMainServices::kDays);
    on(SpeedButtonLST, true, PriMainServices::kLedger);
    // Has to name the same window as the click handler in buildToolBar. Otherwise the button could
    // be lit for one window and try to open another that is not registered.
    write(SpeedButtonCOM, xRightEdit(),
       Settings.etcOpensOtherDetails() ? PriMainServices::kOtherDetails : PriMainServices::kTailoring);
    write(SpeedButtonREL, xRightEdit(), PriMainServices::kRelated);
    on(SpeedButtonSMS, true, PriMainServices::kSms);
    on(SpeedButtonMAL, true, PriMainServices::kMail);
    on(SpeedButtonTEL, true, PriMainServices::kCalls);
    on(SpeedButtonDOC, xRightSupervisor(), PriMainServices::kDocuments);
}

// Opens the side tables at the first use and again when DataFolder has changed since. The window
// keeps ownership through sides_, so a caller must not delete the pointer or hold it across a
// change of folder, which destroys the old object.
CustomerNumbers::SideTables *TFormPriMain::sideTables()
{
    if (!sides_ || sides_->folder() != DataFolder)
        sides_ = std::make_unique<CustomerNumbers::SideTables>(DataFolder);
    return sides_.get();
}

// Gives the entry its number and leaves it claimed on table_ until insertLeft releases it. An
// empty result means no number, and then error holds the reason.
QString TFormPriMain::proposeCode(QString *last, QString *error)
{
    insertLeft(); // an earlier proposal of this entry is let go
    // Starts as true so that an empty result counts as a table error unless PersonSave reports
    // that the numbers cannot grow further.
    bool grows = true;
    proposedCode_ = PersonSave::proposeCode(*table_, last, &grows, sideTables(), true);
    if (proposedCode_.isEmpty())
        *error = grows ? table_->errorText() : kNoNextCode;
    return proposedCode_;
}

// Gives back the claim on the proposed number. The claim is released only while the table is open
// and still holds it, but the member is cleared in every case, so a second call does nothing.
// proposeCode relies on this to drop an earlier proposal before taking a new one.
void TFormPriMain::insertLeft()
{
    if (!proposedCode_.isEmpty() && table_->isOpen() && table_->claims(proposedCode_))
        table_->releaseValue(proposedCode_);
    proposedCode_.clear();
}

bool TFormPriMain::readyToSave()
{
    // A person without a name is not stored: say so and put the caret where the name goes.
    if (PersonSave::hasName(screenEntry()))
        return true;
    xMessage(PersonSave::kBlankNameText);
    edit("DQM01")->setFocus();
    return false;
}

// Returns the save as three closures that run later, not here. needsCheck has to run before save,
// because it sets savesProposed_, which save reads. They capture this, so the window must outlive
// them, and the mode is the one at the time of this call.
recordwindow::SaveSteps TFormPriMain::saveSteps(PersonMode m)
{
    recordwindow::SaveSteps steps;
    // Three cases: a new person with the proposed number untouched gives false, a new person whose
    // number was typed over gives true, and an edited person gives false. The proposal is padded
    // before the comparison because the edit holds its number in padded form.
    steps.needsCheck = [this, m] {
        savesProposed_ = m == PersonMode::Insert && !proposedCode_.trimmed().isEmpty()
                         && PersonTable::padCode(proposedCode_) == edit("DQM05")->GetText();
        // The number proposed here needs no question: the save takes the next free one when
        // another PC stored it meanwhile.
        return m == PersonMode::Insert && !savesProposed_;
    };
    steps.check = [this](QString *error) {
        return PersonSave::checkCode(*table_, edit("DQM05")->GetText(), sideTables(), error);
    };
    // The context is filled when the save runs, so it takes the memo flag, the call serial and the
    // edits as they stand at that moment and not as they were when the steps were made.
    steps.save = [this, m](QString *message) {
        PersonSaveContext context;
        context.dataFolder = DataFolder;
        context.mode = m;
        context.callSerial = CallSerial;
        context.memoChanged = MemoChanged;
        context.syncMode = SyncMode;
        context.sides = sideTables();
        // A number typed by the user is not passed as a proposal, since the save may replace a
        // proposed number with the next free one and must not do that to the user's own choice.
        if (savesProposed_)
            context.proposedCode = proposedCode_;
        // An edit also hands over the row, memo and insurance sheet as they were shown when it
        // began. A new person has no earlier state, so these stay empty.
        if (m == PersonMode::Edit) {
            context.shownRow = shownRow_;
            context.shownMemo = shownMemo_;
            context.shownInsurance = shownInsurance_;
        }
        return PersonSave::save(*table_, *events_, screenEntry(), context, message);
    };
    return steps;
}

// Deletes in a fixed order: the audit entry, the related records, the sync order, then the row
// itself. It returns true only when the row is gone and committed; after the other outcomes the
// person stays on screen.
bool TFormPriMain::removeRow()
{
    dq::xbase::Dataset &t = *table_;
    const QString code = edit("DQM05")->GetText();
    if (!xEventAdd(QStringLiteral("DQM"), QStringLiteral("삭제"), code, QString(), *events_))
        return false; // a deletion is never made unaudited
    QString error;
    if (!DeleteCustomerRelated(code, &error, DataFolder)) {
        xMessage(error); // the person stays, so the side records left can still be reached
        return false;
    }
    // "N" means that nothing is queued for sync. A failure to queue is reported but does not stop
    // the deletion, unlike a failure in the two steps before.
    if (SyncMode != QLatin1String("N")) {
        if (!QueueCustomerSync(SyncMode, QStringLiteral("D"), code, false, &error, DataFolder))
            xMessage(error);
    }
    // The chain stops at the first step that fails. The error text is shown before cancelChanges
    // and unlockRecord run on the same table, and the unlock is repeated because the chain may
    // have stopped with the record still locked.
    if (!t.lockRecord() || !t.deleteRecord() || !t.unlockRecord() || !t.commit()) {
        xMessage(t.errorText());
        t.cancelChanges();
        t.unlockRecord();
        return false; // the person stays shown
    }
    return true;
}

void TFormPriMain::quickSeek()
{
    auto seek = PriMainServices::quickSeek();
    if (!seek || !table_->isOpen())
        return;
    // Filled by the search through a reference. Zero stands for no row, so the table moves only
    // when the search was accepted and gave a positive number; the record is drawn again either
    // way.
    int recNo = 0;
    if (seek(this, recNo) && recNo > 0)
        table_->go(uint32_t(recNo));
    ShowCustomer();
}

void TFormPriMain::sortDialog()
{
    if (!table_->isOpen())
        return;
    TFormPriSort dialog(this);
    // The dialog works on the window's own table and does not own it. The record is shown again
    // afterwards whatever the dialog returned.
    dialog.Table = table_.get();
    dialog.exec();
    ShowCustomer();
}

// Collects what the side windows need from the edits, so it includes text typed but not yet saved.
// The memo path is built from r.code and has to follow it.
PersonSideRequest TFormPriMain::sideRequest() const
{
    PersonSideRequest r;
    r.code = edit("DQM05")->GetText();
    r.name = edit("DQM01")->GetText();
    // The box chooses which address goes along: DQM22 and DQM23 when it is checked, DQM32 and
    // DQM33 when it is not.
    const bool work = CheckBoxDM21->isChecked();
    r.address1 = edit(work ? "DQM22" : "DQM32")->GetText();
    r.address2 = edit(work ? "DQM23" : "DQM33")->GetText();
    r.mobile = edit("DQM12")->GetText();
    r.email = edit("DQM18")->GetText();
    r.memoFile = PersonTable::memoPath(DataFolder, r.code);
    r.memoWidth = Memo1->width();
    r.memoFontSize = Memo1->font().pointSize();
    r.goMemo = Settings.goMemo;
    // A borrowed pointer: the table stays with this window, and a side window must not keep it
    // after the record window closes.
    r.table = table_.get();
    return r;
}

void TFormPriMain::openSide(const QString &name)
{
    auto window = PriMainServices::sideWindow(name);
    if (!window)
        return;
    // The ledger, other details and related persons work on the row's own number and name.
    PersonSideRequest r = sideRequest();
    // With number A stored in the row and B typed in the edit, the ledger opens for A while the
    // family window opens for B. Without an open table or a current row the values of the edits
    // are kept.
    if (table_->isOpen() && table_->recNo() != 0 && (name == PriMainServices::kLedger || name == PriMainServices::kOtherDetails
                                                 || name == PriMainServices::kTailoring || name == PriMainServices::kRelated)) {
        r.code = table_->field(QStringLiteral("DQM05"));
        r.name = table_->field(QStringLiteral("DQM01"));
    }
    window(this, r);
    // The record is read again after these three windows, and after the data card the focus is
    // also brought back to this window.
    if (name == PriMainServices::kDataCard || name == PriMainServices::kAllPersons || name == PriMainServices::kSms)
        ShowCustomer();
    if (name == PriMainServices::kDataCard)
        activateWindow();
}

void TFormPriMain::openMemoWindow()
{
    auto window = PriMainServices::sideWindow(PriMainServices::kMemo);
    if (!window)
        return;
    const PersonSideRequest r = sideRequest();
    // A false result ends here, with no sync order and no redraw. The request is made before the
    // window opens, so the order below goes to the person whose memo was opened.
    if (!window(this, r))
        return;
    if (SyncMode != QLatin1String("N")) {
        QString error;
        if (!QueueCustomerSync(SyncMode, QStringLiteral("R"), r.code, true, &error, DataFolder))
            xMessage(error);
    }
    ShowCustomer();
}

void TFormPriMain::openPicture()
{
    auto window = PriMainServices::sideWindow(PriMainServices::kPicture);
    if (!window)
        return;
    PersonSideRequest r = sideRequest();
    // Pictures go under the number with a P in front and no outer blanks, so "12 " becomes "P12".
    // Only the code changes; the memo path in the request keeps the plain number.
    r.code = QStringLiteral("P") + r.code.trimmed();
    window(this, r);
}

// The dialog writes the settings itself. This only reports whether they were stored, and Settings
// still holds the old values on return.
bool TFormPriMain::runSettingsDialog()
{
    TFormPriMainSet dialog(this);
    return dialog.exec() == QDialog::Accepted;
}

// ---- Entry aids of the person alone ----------------------------------------------------------

bool TFormPriMain::captionAid(const QString &name)
{
    if (name != QLatin1String("StaticTextDQM03"))
        return false;
    pickSex();
    return true;
}

// True means the column was dealt with, even when the field is already filled and no dialog opens.
// False leaves the column to the caller.
bool TFormPriMain::enterAid(const QString &column, const QString &text)
{
    if (column != QLatin1String("DQM03"))
        return false;
    if (xIsBlank(text))
        pickSex();
    return true;
}

void TFormPriMain::exitAid(const QString &column)
{
    // The sex is derived from DQM08 only while DQM03 is blank, so a value already picked or typed
    // is not overwritten.
    if (column == QLatin1String("DQM08") && xIsBlank(edit("DQM03")->GetText()))
        edit("DQM03")->SetText(PriMainEntryAids::sexFromResidentNumber(edit(column)->GetText()));
}

void TFormPriMain::pickSex()
{
    TFormDQStatSex dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        edit("DQM03")->SetText(dialog.Choice);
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
        // Three outcomes: a holder was found and is named, none was found and nothing is said, or
        // the search failed. ok tells the last two apart, so a failed search does not pass as no
        // duplicate.
        if (PersonDuplicates::findHolder(*table_, check, text, &holder, &ok))
            xMessage(PersonDuplicates::holderMessage(check, holder));
        else if (!ok)
            xMessage(table_->errorText());
        return;
    }
    case PersonDuplicates::Check::Contains:
        containsCheck(text);
        return;
    }
}
