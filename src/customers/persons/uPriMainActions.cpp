// TFormPriMain: the tool bar, the navigator, the keys, saving and cancelling, and the entry
// points other windows call.
#include "customers/persons/uPriMain.h"

#include "Dataset.h"
#include "EntryCommit.h"
#include "customers/persons/PersonTable.h"
#include "customers/persons/PriMainServices.h"
#include "uDQEvent.h"
#include "customers/persons/uLibDQPrt.h"
#include "customers/persons/uPriMainSet.h"
#include "customers/persons/uPriSort.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace {

const QString kPriMainActionsCancelQuestion = QStringLiteral("확실히 저장을 취소하시겠습니까 ?\r\r\"예\"를 선택하면 저장이 취소됩니다");
// The delete takes the person's side rows, insurance, picture and family with it: the
// question says so.
const QString kPriMainActionsDeleteQuestion = QStringLiteral("확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 고객자료와 함께 관련된\r"
                                               "정보(부가정보, 보험정보, 사진, 가족사항)도\r모두 삭제됩니다.\r\r");
const QString kPriMainActionsNothingToDelete = QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
const QString kNoNextCode = QStringLiteral("다음 관리번호가 10자리를 넘어 자동으로 부여할 수 없습니다.\r\r"
                                           "관리번호를 직접 입력하십시오.");
constexpr quint32 kPriMainActionsCallerBlue = 0x00F8E6D8; // RGB D8 E6 F8 as a Windows colour value

class PriMainActionsWaitCursor {
public:
    PriMainActionsWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~PriMainActionsWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void TFormPriMain::wireKeys()
{
    recordwindow::wireKeys(this, {{{Qt::Key_F2, SpeedButtonNew},
                                   {Qt::Key_F3, SpeedButtonRep},
                                   {Qt::Key_F4, SpeedButtonDel},
                                   {Qt::Key_F5, SpeedButtonSeek},
                                   {Qt::Key_F6, SpeedButtonSort},
                                   {Qt::Key_F7, SpeedButtonAll},
                                   {Qt::Key_F9, SpeedButtonPRT}},
                                  buttons_,
                                  SpeedButtonNew,
                                  [this](int how) { move(how); },
                                  [this] { jumpToMemo(); }});
}

void TFormPriMain::move(int how)
{
    if (!table_->isOpen())
        return;
    recordwindow::move(*table_, how);
    ShowCustomer();
}

void TFormPriMain::jumpToMemo()
{
    if (mode() != PersonMode::View)
        recordwindow::jumpToMemo(Memo1, Settings.goMemo);
}

// ---- New, edit, cancel, save ------------------------------------------------------------------

void TFormPriMain::newRecord()
{
    if (!table_->isOpen() || !writable_)
        return;
    CallSerial.clear(); // a call shown before belongs to that person, not to the new one
    EnterEditMode(PersonMode::Insert);
    ClearFields();
    setEditColours(true);
    NextCustomerCode();
    edit("DQM07")->SetText(xDateToText(QDate::currentDate()));
}

void TFormPriMain::editRecord()
{
    if (!table_->isOpen() || !writable_ || table_->recNo() == 0)
        return;
    EnterEditMode(PersonMode::Edit);
    setEditColours(true);
    edit("DQM01")->setFocus();
}

CustomerNumbers::SideTables *TFormPriMain::sideTables()
{
    if (!sides_ || sides_->folder() != DataFolder)
        sides_ = std::make_unique<CustomerNumbers::SideTables>(DataFolder);
    return sides_.get();
}

bool TFormPriMain::NextCustomerCode()
{
    QString last;
    bool grows = true;
    const QString next = PersonSave::proposeCode(*table_, &last, &grows, sideTables());
    StaticTextSORT->setText(QStringLiteral("LastNo"));
    StaticTextLAST->setText(last);
    TxEdit *code = edit("DQM05");
    code->SetText(next);
    code->setFocus();
    proposedCode_ = next;
    if (next.isEmpty()) {
        xMessage(grows ? table_->errorText() : kNoNextCode);
        return false;
    }
    return true;
}

bool TFormPriMain::canCancel() { return xMessageYN(kPriMainActionsCancelQuestion); }

void TFormPriMain::cancelEntry()
{
    if (mode() == PersonMode::View || !canCancel())
        return;
    EnterViewMode();
    ShowCustomer();
}

bool TFormPriMain::SaveCustomer()
{
    if (mode() == PersonMode::View || !table_->isOpen())
        return false;
    // F12 saves without leaving the field: the field is left first, as moving on would.
    if (!commitFocusedEntry(this))
        return false;
    for (TxEdit *field : findChildren<TxEdit *>())
        if (!field->CheckDate())
            return false;
    // A person without a name is not stored: say so and put the caret where the name goes.
    if (!PersonSave::hasName(screenEntry())) {
        xMessage(PersonSave::kBlankNameText);
        edit("DQM01")->setFocus();
        return false;
    }
    TxEdit *codeEdit = edit("DQM05");
    const PersonMode m = mode();
    bool proposed = false;
    recordwindow::SaveSteps steps;
    steps.needsCheck = [&] {
        codeEdit->SetText(PersonTable::padCode(codeEdit->GetText()));
        proposed = m == PersonMode::Insert && !proposedCode_.trimmed().isEmpty()
                   && PersonTable::padCode(proposedCode_) == codeEdit->GetText();
        // The number proposed here needs no question: the save takes the next free one when
        // another PC stored it meanwhile.
        return m == PersonMode::Insert && !proposed;
    };
    steps.check = [&](QString *error) {
        return PersonSave::checkCode(*table_, codeEdit->GetText(), sideTables(), error);
    };
    steps.save = [&](QString *message) {
        PersonSaveContext context;
        context.dataFolder = DataFolder;
        context.mode = m;
        context.callSerial = CallSerial;
        context.memoChanged = MemoChanged;
        context.syncMode = SyncMode;
        context.sides = sideTables();
        if (proposed)
            context.proposedCode = proposedCode_;
        if (m == PersonMode::Edit)
            context.shownRow = shownRow_;
        return PersonSave::save(*table_, *events_, screenEntry(), context, message);
    };
    steps.nextCode = [this] { return NextCustomerCode(); };
    switch (recordwindow::saveWithNumberQuestions(steps)) {
    case recordwindow::SaveEnd::Saved:
        ShowRecordCounter();
        ShowCustomer();
        EnterViewMode();
        return true;
    case recordwindow::SaveEnd::ChangedElsewhere:
        // Another PC saved the person since the edit began: its save is shown, not lost.
        EnterViewMode();
        ShowCustomer();
        return false;
    case recordwindow::SaveEnd::FailedAfterRow:
        // The person's row is stored: a new save must rewrite it, not add a second one,
        // and it is what a new save of this edit compares with.
        shownRow_ = PersonSave::snapshot(*table_);
        if (m == PersonMode::Insert) {
            const QString serial = CallSerial;
            EnterEditMode(PersonMode::Edit);
            CallSerial = serial;
        }
        ShowRecordCounter();
        return false;
    case recordwindow::SaveEnd::Failed:
        break;
    }
    return false;
}

// ---- Delete, search, sort, side windows ---------------------------------------------------------

void TFormPriMain::deleteRecord()
{
    if (!table_->isOpen())
        return;
    dq::xbase::Dataset &t = *table_;
    if (t.recNo() == 0 || (t.eof() && t.bof()) || t.isDeleted()) {
        xMessage(kPriMainActionsNothingToDelete);
        return;
    }
    if (!xMessageYN(kPriMainActionsDeleteQuestion))
        return;
    const QString code = edit("DQM05")->GetText();
    {
        PriMainActionsWaitCursor wait;
        if (!xEventAdd(QStringLiteral("DQM"), QStringLiteral("삭제"), code, QString(), *events_))
            return; // a deletion is never made unaudited
        QString error;
        if (!DeleteCustomerRelated(code, &error, DataFolder)) {
            xMessage(error); // the person stays, so the side records left can still be reached
            return;
        }
        if (SyncMode != QLatin1String("N")) {
            if (!QueueCustomerSync(SyncMode, QStringLiteral("D"), code, false, &error, DataFolder))
                xMessage(error);
        }
        if (!t.lockRecord() || !t.deleteRecord() || !t.unlockRecord() || !t.commit()) {
            xMessage(t.errorText());
            t.cancelChanges();
            t.unlockRecord();
        }
        if (!t.skip(-1) || t.bof())
            t.first();
    }
    ShowCustomer();
}

void TFormPriMain::quickSeek()
{
    auto seek = PriMainServices::quickSeek();
    if (!seek || !table_->isOpen())
        return;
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
    dialog.Table = table_.get();
    dialog.exec();
    ShowCustomer();
}

PersonSideRequest TFormPriMain::sideRequest() const
{
    PersonSideRequest r;
    r.code = edit("DQM05")->GetText();
    r.name = edit("DQM01")->GetText();
    const bool work = CheckBoxDM21->isChecked();
    r.address1 = edit(work ? "DQM22" : "DQM32")->GetText();
    r.address2 = edit(work ? "DQM23" : "DQM33")->GetText();
    r.mobile = edit("DQM12")->GetText();
    r.email = edit("DQM18")->GetText();
    r.memoFile = PersonTable::memoPath(DataFolder, r.code);
    r.memoWidth = Memo1->width();
    r.memoFontSize = Memo1->font().pointSize();
    r.goMemo = Settings.goMemo;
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
    if (table_->isOpen() && table_->recNo() != 0 && (name == PriMainServices::kLedger || name == PriMainServices::kOtherDetails
                                                 || name == PriMainServices::kTailoring || name == PriMainServices::kRelated)) {
        r.code = table_->field(QStringLiteral("DQM05"));
        r.name = table_->field(QStringLiteral("DQM01"));
    }
    window(this, r);
    if (name == PriMainServices::kDataCard || name == PriMainServices::kAllPersons || name == PriMainServices::kSms)
        ShowCustomer();
    if (name == PriMainServices::kDataCard)
        activateWindow();
}

void TFormPriMain::openOtherDetails()
{
    openSide(Settings.etcOpensOtherDetails() ? PriMainServices::kOtherDetails : PriMainServices::kTailoring);
}

void TFormPriMain::openMemoWindow()
{
    auto window = PriMainServices::sideWindow(PriMainServices::kMemo);
    if (!window)
        return;
    const PersonSideRequest r = sideRequest();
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
    r.code = QStringLiteral("P") + r.code.trimmed();
    const bool work = CheckBoxDM21->isChecked();
    r.address1 = edit(work ? "DQM22" : "DQM32")->GetText();
    r.address2 = edit(work ? "DQM23" : "DQM33")->GetText();
    window(this, r);
}

void TFormPriMain::openSettings()
{
    TFormPriMainSet dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        ApplyScreenSettings();
    ShowCustomer();
}

// ---- Entry points of other windows ---------------------------------------------------------------

void TFormPriMain::GotoCustomer(QWidget *caller, const QString &phone, const QString &code, const QString &callSerial)
{
    OpenedByGoto = true;
    CallerForm = caller;
    if (mode() != PersonMode::View) {
        BitBtnSaveOk->click();
        if (mode() != PersonMode::View)
            return; // the entry was not stored: it stays on screen, nothing is left behind
    }
    if (!table_->isOpen())
        return;
    dq::xbase::Dataset &t = *table_;
    const int order = t.order();
    const uint32_t row = t.recNo();
    t.setOrder(PersonTable::OrderCode);
    if (!t.seekExact(PersonTable::padCode(code)) && row != 0)
        t.go(row);
    t.setOrder(order);
    ShowCustomer();
    CallSerial = callSerial;

    const QString digits = xDigitsOnly(phone);
    if (phone.trimmed().isEmpty() || !phone.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return;
    for (const char *c : {"DQM12", "DQM13", "DQM34", "DQM35", "DQM36", "DQM61", "DQM27", "DQM28", "DQM29", "DQM59"}) {
        TxEdit *e = edit(QString::fromLatin1(c));
        if (xDigitsOnly(e->GetText()) == digits) {
            e->setColor(xWinColor(kPriMainActionsCallerBlue));
            break;
        }
    }
}

void TFormPriMain::NewFromCaller(const QString &phone, const QString &callSerial)
{
    if (mode() != PersonMode::View) {
        BitBtnSaveOk->click();
        if (mode() != PersonMode::View)
            return;
    }
    newRecord();
    if (mode() != PersonMode::Insert)
        return; // nothing to enter into (no table, or a read-only folder)
    const QString formatted = xPhoneFormat(phone);
    edit(phone.trimmed().startsWith(QLatin1String("01")) ? "DQM12" : "DQM34")->SetText(formatted);
    CallSerial = callSerial;
    // The number is proposed and the telephone filled: what the caller says first is the name.
    edit("DQM01")->setFocus();
}
