// TFormCorpMain: the tool bar, the navigator, the keys, saving, cancelling and deleting, the
// side windows, the entry aids and the entry points other windows call.
#include "customers/companies/uCorpMain.h"

#include "customers/companies/CompanyTable.h"
#include "Dataset.h"
#include "EntryCommit.h"
#include "customers/persons/PriMainEntryAids.h"
#include "TxTable.h"
#include "customers/companies/uCorpMainSet.h"
#include "customers/companies/uDQCorpMember.h"
#include "customers/siderecords/uDQSaup.h"
#include "xEdit.h"
#include "xModule.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString kCancelQuestion = QStringLiteral("확실히 저장을 취소하시겠습니까 ?\r\r\"예\"를 선택하면 저장이 취소됩니다");
const QString kNothingToDelete = QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
const QString kNoAddRight = QStringLiteral("신규 등록 권한이 없습니다.\r\r관리자에게 문의하십시오.");
const QString kEmptyDate = QStringLiteral("    .  .  ");
constexpr quint32 kCallerBlue = 0x00F8E6D8; // RGB D8 E6 F8 as a Windows colour value

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void TFormCorpMain::wireKeys()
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

void TFormCorpMain::move(int how)
{
    if (!table_->isOpen())
        return;
    recordwindow::move(*table_, how);
    ShowCustomer();
}

void TFormCorpMain::jumpToMemo()
{
    if (mode() != PersonMode::View)
        recordwindow::jumpToMemo(Memo1, Settings.goMemo);
}

// ---- New, edit, cancel, save, delete ----------------------------------------------------------

void TFormCorpMain::newRecord()
{
    if (!table_->isOpen() || !writable_)
        return;
    CallSerial.clear(); // a call shown before belongs to that company, not to the new one
    SetEditMode(PersonMode::Insert);
    ClearRecord();
    setEditColours(true);
    NextCustomerCode();
    edit("DQM07")->SetText(xDateToText(QDate::currentDate()));
}

void TFormCorpMain::editRecord()
{
    if (!table_->isOpen() || !writable_ || table_->recNo() == 0 || table_->isDeleted())
        return;
    SetEditMode(PersonMode::Edit);
    setEditColours(true);
    edit("DQM07")->setFocus();
}

bool TFormCorpMain::NextCustomerCode()
{
    QString last, error;
    const QString next = CompanySave::proposeCode(*table_, DataFolder, &last, &error);
    StaticTextSORT->setText(QStringLiteral("LastNo"));
    StaticTextLAST->setText(last);
    TxEdit *code = edit("DQM05");
    code->SetText(next);
    code->setFocus();
    if (next.isEmpty()) {
        xMessage(error);
        return false;
    }
    return true;
}

bool TFormCorpMain::canCancel() { return xMessageYN(kCancelQuestion); }

void TFormCorpMain::cancelEntry()
{
    if (mode() == PersonMode::View || !canCancel())
        return;
    SetViewMode();
    ShowCustomer();
}

bool TFormCorpMain::SaveCustomer()
{
    if (mode() == PersonMode::View || !table_->isOpen())
        return false;
    // F12 saves without leaving the field: the field is left first, as moving on would.
    if (!commitFocusedEntry(this))
        return false;
    for (TxEdit *field : findChildren<TxEdit *>())
        if (!field->CheckDate())
            return false;
    TxEdit *codeEdit = edit("DQM05");
    const PersonMode m = mode();
    recordwindow::SaveSteps steps;
    steps.needsCheck = [&] {
        // Right-aligned even when F12 is pressed inside the code edit.
        codeEdit->SetText(PersonTable::padCode(codeEdit->GetText()));
        return m == PersonMode::Insert;
    };
    steps.check = [&](QString *error) { return CompanySave::checkCode(*table_, DataFolder, codeEdit->GetText(), error); };
    steps.save = [&](QString *message) {
        CompanySaveContext context;
        context.dataFolder = DataFolder;
        context.mode = m;
        context.callSerial = CallSerial;
        context.memoChanged = MemoChanged;
        if (m == PersonMode::Edit)
            context.shownRow = shownRow_;
        return CompanySave::save(*table_, *events_, screenEntry(), context, message);
    };
    steps.nextCode = [this] { return NextCustomerCode(); };
    switch (recordwindow::saveWithNumberQuestions(steps)) {
    case recordwindow::SaveEnd::Saved:
        ShowRecordCount();
        ShowCustomer();
        SetViewMode();
        return true;
    case recordwindow::SaveEnd::ChangedElsewhere:
        SetViewMode();
        ShowCustomer();
        return false;
    case recordwindow::SaveEnd::FailedAfterRow:
        shownRow_ = PersonSave::snapshot(*table_);
        if (m == PersonMode::Insert) {
            const QString serial = CallSerial;
            SetEditMode(PersonMode::Edit);
            CallSerial = serial;
        }
        ShowRecordCount();
        return false;
    case recordwindow::SaveEnd::Failed:
        break;
    }
    return false;
}

void TFormCorpMain::deleteRecord()
{
    if (!table_->isOpen())
        return;
    dq::xbase::Dataset &t = *table_;
    if (t.recNo() == 0 || (t.eof() && t.bof()) || t.isDeleted()) {
        xMessage(kNothingToDelete);
        return;
    }
    if (!xMessageYN(CompanySave::kDeleteQuestion))
        return;
    {
        WaitCursor wait;
        QString error;
        if (!CompanySave::remove(t, *events_, &error))
            xMessage(error);
        if (!t.skip(-1) || t.bof())
            t.first();
    }
    ShowCustomer();
}

// ---- Side windows ------------------------------------------------------------------------------

CompanySideRequest TFormCorpMain::sideRequest() const
{
    CompanySideRequest r;
    r.code = edit("DQM05")->GetText();
    r.name = edit("DQM01")->GetText();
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
    r.table = table_.get();
    return r;
}

void TFormCorpMain::openSide(const QString &name)
{
    auto window = CorpMainServices::sideWindow(name);
    if (!window || !table_->isOpen())
        return;
    CompanySideRequest r = sideRequest();
    // These work on the row's own number and name as stored.
    if (table_->recNo() != 0
        && (name == CorpMainServices::kLedger || name == CorpMainServices::kOtherDetails
            || name == CorpMainServices::kSerials || name == CorpMainServices::kRelated)) {
        r.code = table_->field(QStringLiteral("DQM05"));
        r.name = table_->field(QStringLiteral("DQM01")).trimmed();
    }
    if (name == CorpMainServices::kPicture)
        r.code = QStringLiteral("C") + r.code.trimmed();
    const bool ok = window(this, r);
    if (name == CorpMainServices::kPicture)
        return;
    if ((name == CorpMainServices::kSeek || name == CorpMainServices::kAll) && ok && r.recNo > 0)
        table_->go(uint32_t(r.recNo));
    if (name == CorpMainServices::kMemo && !ok)
        return;
    static const QStringList reshow = {CorpMainServices::kSeek, CorpMainServices::kSort, CorpMainServices::kAll,
                                       CorpMainServices::kCard, CorpMainServices::kMemo, CorpMainServices::kDocuments};
    if (reshow.contains(name))
        ShowCustomer();
    if (name == CorpMainServices::kCard)
        activateWindow();
}

void TFormCorpMain::openEmployees()
{
    if (!table_->isOpen() || table_->recNo() == 0 || table_->isDeleted())
        return;
    TFormDQCorpMember form(this);
    form.CompanyCode = table_->field(QStringLiteral("DQM05"));
    form.CompanyName = table_->field(QStringLiteral("DQM01")).trimmed();
    const bool head = CheckBoxDM31->isChecked();
    form.Zip = edit(head ? "DQM31" : "DQM21")->GetText();
    form.Addr1 = edit(head ? "DQM32" : "DQM22")->GetText();
    form.Addr2 = edit(head ? "DQM33" : "DQM23")->GetText();
    form.Tel = edit(head ? "DQM34" : "DQM27")->GetText();
    form.Fax = edit(head ? "DQM35" : "DQM28")->GetText();
    form.exec();
}

void TFormCorpMain::openBusinessData()
{
    if (!table_->isOpen() || table_->recNo() == 0 || table_->isDeleted())
        return;
    TFormDQSaup form(this);
    form.Code = edit("DQM05")->GetText();
    form.Kind = CompanySave::kKind;
    form.CustName = edit("DQM01")->GetText();
    form.Rep = edit("DQC08")->GetText();
    form.Addr1 = edit("DQM22")->GetText();
    form.Addr2 = edit("DQM23")->GetText();
    form.Contact = edit("DQC18")->GetText();
    form.Mobile = edit("DQM12")->GetText();
    form.Email = edit("DQM18")->GetText(); // the e-mail address, not the home page
    form.exec();
}

void TFormCorpMain::openSettings()
{
    TFormCorpMainSet dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        ApplyScreenSettings();
    ShowCustomer();
}

// ---- Entry aids --------------------------------------------------------------------------------

bool TFormCorpMain::entryAidsActive() const { return !loading_ && mode() != PersonMode::View; }

void TFormCorpMain::wireEntryAids()
{
    recordwindow::wireEdits(
        this, fields_, [this](const QString &column, int &key) { onEnterKey(column, key); },
        [this](const QString &column) { onEntered(column); }, [this](const QString &column) { onExited(column); });
    recordwindow::clickable(this, fields_, {"StaticTextDQM07", "StaticTextDQM04", "StaticTextDQC19"});
    connect(CheckBoxDQM80, &QCheckBox::clicked, this, [this] { roadBoxClicked(true); });
    connect(CheckBoxDQM90, &QCheckBox::clicked, this, [this] { roadBoxClicked(false); });
}

bool TFormCorpMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && entryAidsActive()) {
        const QString name = watched->objectName();
        if (name == QLatin1String("StaticTextDQM07")) {
            pickDate();
            return true;
        }
        if (name == QLatin1String("StaticTextDQM04")) {
            pickCodeValue(QStringLiteral("DQM04"), QStringLiteral("DQM04"));
            return true;
        }
        if (name == QLatin1String("StaticTextDQC19")) {
            pickCodeValue(QStringLiteral("DQC19"), QStringLiteral("DQM26"));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormCorpMain::pickCodeValue(const QString &column, const QString &valueColumn)
{
    TxTable pick;
    if (!pick.Execute(valueColumn, this))
        return;
    // The title edit takes the first 10 characters of the chosen value.
    edit(column)->SetText(column == QLatin1String("DQC19") ? pick.Value.left(10) : pick.Value);
}

void TFormCorpMain::pickDate() { recordwindow::pickDate(edit("DQM07")); }

void TFormCorpMain::onEnterKey(const QString &column, int &key)
{
    if (!entryAidsActive())
        return;
    TxEdit *e = edit(column);
    const QString text = e->GetText();
    if (column == QLatin1String("DQM04") || column == QLatin1String("DQC19")) {
        if (xIsBlank(text))
            pickCodeValue(column, column == QLatin1String("DQM04") ? QStringLiteral("DQM04") : QStringLiteral("DQM26"));
        return;
    }
    if (column == QLatin1String("DQM07")) {
        if (text == kEmptyDate)
            pickDate();
        return;
    }
    if (recordwindow::addressEnter(this, fields_, CheckBoxDQM80, CheckBoxDQM90, column, text, key, true,
                                   [this](QWidget *w) { focusAfter(w); }))
        return;
    if (mode() == PersonMode::Insert)
        runDuplicateCheck(column);
}

void TFormCorpMain::runDuplicateCheck(const QString &column)
{
    const QString key = CorpMainSettings::duplicateSwitch(column);
    const QString text = edit(column)->GetText();
    if (key.isEmpty() || !Settings.duplicateCheck(key) || xIsBlank(text))
        return;
    if (const uint32_t chosen = recordwindow::containsCheck(this, *table_, text, CorpMainServices::duplicateList())) {
        // The chosen company is shown when the user gives up the new entry.
        table_->go(chosen);
        cancelEntry();
    }
}

void TFormCorpMain::onEntered(const QString &column)
{
    if (entryAidsActive())
        recordwindow::selectOnEntry(edit(column), column, false);
}

void TFormCorpMain::onExited(const QString &column)
{
    if (loading_)
        return;
    TxEdit *e = edit(column);
    if (column == QLatin1String("DQM05")) {
        if (!e->isReadOnly())
            e->SetText(PersonTable::padCode(e->GetText()));
        return;
    }
    if (mode() == PersonMode::View)
        return;
    if (recordwindow::formatPhoneOnExit(e, column))
        return;
    if (column == QLatin1String("DQC06"))
        e->SetText(e->GetText().toUpper());
    else if (column == QLatin1String("DQM18") || column == QLatin1String("DQM40"))
        e->SetText(e->GetText().toLower());
}

void TFormCorpMain::roadBoxClicked(bool work)
{
    QCheckBox *box = work ? CheckBoxDQM80 : CheckBoxDQM90;
    if (!entryAidsActive() || !table_->isOpen())
        return;
    // The company window has no exception for a blank business-site line 1.
    recordwindow::roadBoxClicked(recordwindow::addressBlock(fields_, box, work), *table_, mode() == PersonMode::Edit, false);
    focusAfter(box);
}

void TFormCorpMain::focusAfter(QWidget *w)
{
    w->setFocus();
    focusNextPrevChild(true);
}

// ---- Entry points of other windows ---------------------------------------------------------------

void TFormCorpMain::GotoCustomer(QWidget *caller, const QString &phone, const QString &code, const QString &callSerial)
{
    OpenedByGoto = true;
    CallerForm = caller;
    if (mode() != PersonMode::View) {
        BitBtnSaveOk->click();
        if (mode() != PersonMode::View)
            return; // the entry was not stored: it stays on screen
    }
    if (!table_->isOpen())
        return;
    dq::xbase::Dataset &t = *table_;
    const int order = t.order();
    const uint32_t row = t.recNo();
    t.setOrder(CompanyTable::OrderCode);
    const bool found = t.seekExact(PersonTable::padCode(code));
    t.setOrder(order);
    if (!found && row != 0)
        t.go(row);
    ShowCustomer();
    CallSerial = callSerial;

    const QString digits = xDigitsOnly(phone);
    if (phone.trimmed().isEmpty() || digits.isEmpty())
        return;
    for (const char *c : {"DQM13", "DQM12", "DQM27", "DQM28", "DQM29", "DQM34", "DQM35", "DQM36"}) {
        TxEdit *e = edit(QString::fromLatin1(c));
        if (xDigitsOnly(e->GetText()) == digits) {
            e->setColor(xWinColor(kCallerBlue));
            break;
        }
    }
}

void TFormCorpMain::NewFromCaller(const QString &number, const QString &callSerial)
{
    if (mode() != PersonMode::View) {
        BitBtnSaveOk->click();
        if (mode() != PersonMode::View)
            return;
    }
    if (!xRightAdd()) {
        xMessage(kNoAddRight);
        return;
    }
    newRecord();
    if (mode() != PersonMode::Insert)
        return;
    edit(number.trimmed().startsWith(QLatin1String("01")) ? "DQM12" : "DQM27")->SetText(xPhoneFormat(number));
    CallSerial = callSerial;
}
