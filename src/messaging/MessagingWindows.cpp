#include "MessagingWindows.h"

#include "Dataset.h"
#include "customers/companies/CorpMainServices.h"
#include "customers/ledgers/CorpRepServices.h"
#include "customers/persons/PriMainServices.h"
#include "customers/ledgers/PriRepServices.h"
#include "uDQDM.h"
#include "customers/consultations/uDQFront.h"
#include "uDQMailSend.h"
#include "uDQMyIP.h"
#include "uDQSmsHelp.h"
#include "uDQSmsWindow.h"
#include "xSMS.h"

#include <QPointer>

namespace {

QPointer<TFormDQSmsWindow> &slot(const QString &letter)
{
    static QPointer<TFormDQSmsWindow> j, m, s, n;
    return letter == QLatin1String("J") ? j : letter == QLatin1String("M") ? m : letter == QLatin1String("S") ? s : n;
}

TFormDQSmsWindow *window(const QString &letter, QWidget *parent)
{
    QPointer<TFormDQSmsWindow> &w = slot(letter);
    if (!w) {
        if (letter == QLatin1String("J"))
            w = new TFormDQSmsMunjane(parent);
        else if (letter == QLatin1String("M"))
            w = new TFormDQSmsMSoftCall(parent);
        else if (letter == QLatin1String("S"))
            w = new TFormDQSmsSuremCall(parent);
        else
            w = new TFormDQSmsNamooCall(parent);
    }
    return w;
}

TFormDQMailSend *mailWindow(QWidget *parent)
{
    static QPointer<TFormDQMailSend> w;
    if (!w)
        w = new TFormDQMailSend(parent);
    return w;
}

// A ledger's SMS to the rows it shows: the name and mobile columns, a second mobile column for
// a first one too short, the number as the key, and no message where "문자발송" is cleared.
void ledgerSms(dq::xbase::Dataset *table, const QString &name, const QString &phone, const QString &phone2 = {})
{
    TxSMS sms;
    sms.Mode = QStringLiteral("A");
    sms.Table = table;
    sms.Name = name;
    sms.Phone = phone;
    sms.Phone2Field = phone2;
    sms.KeyField = QStringLiteral("DQM05");
    sms.NoSendField = QStringLiteral("DQM49");
    xSmsSend(sms);
}

// A ledger's address labels over the rows it shows: both address blocks, the mailing choice
// and the number; the addressee's columns are the ledger's own.
void ledgerLabels(QWidget *parent, dq::xbase::Dataset *table, const dq::xbase::Condition &selected,
                  const std::function<void(LabelRoles &)> &addressee)
{
    TFormDQDM labels(parent);
    labels.Table = table;
    labels.SelectedFilter = selected;
    labels.Roles.AddressChoiceField = QStringLiteral("DQM39");
    labels.Roles.WorkZipField = QStringLiteral("DQM21");
    labels.Roles.WorkAddr1Field = QStringLiteral("DQM22");
    labels.Roles.WorkAddr2Field = QStringLiteral("DQM23");
    labels.Roles.HomeZipField = QStringLiteral("DQM31");
    labels.Roles.HomeAddr1Field = QStringLiteral("DQM32");
    labels.Roles.HomeAddr2Field = QStringLiteral("DQM33");
    labels.Roles.NumberField = QStringLiteral("DQM05");
    addressee(labels.Roles);
    labels.exec();
}

} // namespace

void installSmsTargets()
{
    xSmsSetTargets([](const QString &choice) -> SmsVendorTarget * {
        const QString letter = xSmsLetter(choice);
        return letter.isEmpty() ? nullptr : window(letter, nullptr);
    });
}

void registerMessagingWindows(const std::function<void(const QString &, MessagingWindowFactory)> &registerWindow,
                              const std::function<void(const QString &, MessagingModalFactory)> &registerModal)
{
    installSmsTargets();
    registerWindow(QStringLiteral("FormDQSmsNamooCall"), [](QWidget *main) { return window("N", main); });
    registerWindow(QStringLiteral("FormDQSmsSuremCall"), [](QWidget *main) { return window("S", main); });
    registerWindow(QStringLiteral("FormDQSmsMSoftCall"), [](QWidget *main) { return window("M", main); });
    registerWindow(QStringLiteral("FormDQSmsMunjane"), [](QWidget *main) { return window("J", main); });
    registerWindow(QStringLiteral("FormDQMyIP"), [](QWidget *main) { return new TFormDQMyIP(main); });
    registerWindow(QStringLiteral("FormDQMailSend"), [](QWidget *main) { return mailWindow(main); });
    // The main menu's "&8. 이메일(e-Mail) 보내기" and its tool button: the window with no recipient.
    registerModal(QStringLiteral("TFormDQMailSend"), [](QWidget *main) {
        mailWindow(main)->Open(QStringLiteral("N"));
        return 0;
    });
    registerModal(QStringLiteral("TxSMS"), [](QWidget *) {
        TxSMS sms;
        sms.Mode = QStringLiteral("N");
        xSmsSend(sms);
        return 0;
    });
    registerModal(QStringLiteral("TFormDQSmsHelp"), [](QWidget *main) {
        TFormDQSmsHelp form(main);
        return form.exec();
    });
    // The record window's SMS button: one person, the name and mobile boxes as values.
    PriMainServices::setSideWindow(PriMainServices::kSms, [](QWidget *, const PersonSideRequest &r) {
        TxSMS sms;
        sms.Mode = QStringLiteral("P");
        sms.Table = r.table;
        sms.Name = r.name;
        sms.Phone = r.mobile;
        xSmsSend(sms);
        return true;
    });
    // The personal ledger's SMS, e-mail and address labels act on the rows it shows (its
    // selection when rows are marked); a person whose "문자발송" is cleared (DQM49 "0") gets no
    // text message.
    PriRepServices::setAction(PriRepServices::kSms, [](QWidget *, const PriRepRequest &r) {
        ledgerSms(r.table, QStringLiteral("DQM01"), QStringLiteral("DQM12"));
        return true;
    });
    PriRepServices::setAction(PriRepServices::kMail, [](QWidget *, const PriRepRequest &r) {
        mailWindow(nullptr)->Open(QStringLiteral("A"), r.table, QStringLiteral("DQM01"), QStringLiteral("DQM18"));
        return true;
    });
    PriRepServices::setAction(PriRepServices::kLabels, [](QWidget *parent, const PriRepRequest &r) {
        ledgerLabels(parent, r.table, r.selected, [](LabelRoles &roles) {
            roles.NameField = QStringLiteral("DQM01");
            roles.InfoField = QStringLiteral("DQM02");
            roles.CompanyField = QStringLiteral("DQM24");
            roles.DepartmentField = QStringLiteral("DQM25");
            roles.TitleField = QStringLiteral("DQM26");
        });
        return true;
    });
    // The company ledger's SMS, e-mail and address labels: the rows it shows (its selection
    // when rows are marked). SMS go to the contact person by the first mobile (DQM13), or the
    // second (DQM12) where the first is too short, and not to a company whose "문자발송" is
    // cleared; labels are addressed to the representative (or the contact with the contact's
    // title when the label window says so) at the company.
    CorpRepServices::setAction(CorpRepServices::kSms, [](QWidget *, const CorpRepRequest &r) {
        ledgerSms(r.table, QStringLiteral("DQC18"), QStringLiteral("DQM13"), QStringLiteral("DQM12"));
        return true;
    });
    CorpRepServices::setAction(CorpRepServices::kMail, [](QWidget *, const CorpRepRequest &r) {
        mailWindow(nullptr)->Open(QStringLiteral("A"), r.table, QStringLiteral("DQM01"), QStringLiteral("DQM18"));
        return true;
    });
    CorpRepServices::setAction(CorpRepServices::kLabels, [](QWidget *parent, const CorpRepRequest &r) {
        ledgerLabels(parent, r.table, r.selected, [](LabelRoles &roles) {
            roles.CompanyField = QStringLiteral("DQM01");
            roles.TitleField = QStringLiteral("DQC19");
            roles.RepresentativeField = QStringLiteral("DQC08");
            roles.ContactField = QStringLiteral("DQC18");
        });
        return true;
    });
    // The company record window's SMS and e-mail buttons: its contact person.
    CorpMainServices::setSideWindow(CorpMainServices::kSms, [](QWidget *, CompanySideRequest &r) {
        TxSMS sms;
        sms.Mode = QStringLiteral("P");
        sms.Table = r.table;
        sms.Name = r.contact.trimmed().isEmpty() ? r.name : r.contact;
        sms.Phone = r.mobile;
        xSmsSend(sms);
        return true;
    });
    CorpMainServices::setSideWindow(CorpMainServices::kMail, [](QWidget *, CompanySideRequest &r) {
        mailWindow(nullptr)->Open(QStringLiteral("P"), nullptr, r.name, r.email);
        return true;
    });
    // The consultations log's SMS items.
    TFormDQFront::setSmsHook([](QWidget *, const TDQFrontSms &r) {
        TxSMS sms;
        sms.Mode = r.Mode;
        sms.Table = r.Table;
        sms.Name = r.Name;
        sms.Phone = r.Phone;
        sms.Message = r.Message;
        xSmsSend(sms);
    });
    // The record window's e-mail button: one person, name and address as values.
    PriMainServices::setSideWindow(PriMainServices::kMail, [](QWidget *, const PersonSideRequest &r) {
        mailWindow(nullptr)->Open(QStringLiteral("P"), nullptr, r.name, r.email);
        return true;
    });
}
