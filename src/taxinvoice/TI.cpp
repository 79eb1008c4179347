/*
 * Turns typed calls into SOAP requests to the tax-invoice service and the replies into TIResult
 * values. An operation lists its own arguments and goes through intCall or textCall, or straight
 * to call, which puts the partner key and business number in front and hands the request to the
 * SOAP client. In a result, ok tells only that the exchange worked and the reply could be read; a
 * negative number is still ok, and errorText asks the service for its wording. The settings come
 * from an INI file, and an empty address stops a call before the client is used.
 */
#include "TI.h"

#include "IniFile.h"
#include "WinPath.h"

#include <QDir>

using dq::SoapElement;

namespace {

// Builds both the invoicer and the invoicee, which differ only in the element name. Every field is
// listed unconditionally, so an empty one is still part of the element.
SoapElement partyElement(const QString &name, const InvoiceParty &p)
{
    return SoapElement(name, QList<SoapElement>{{"MgtNum", p.MgtNum},       {"CorpNum", p.CorpNum},
                                                {"TaxRegID", p.TaxRegID},   {"CorpName", p.CorpName},
                                                {"CEOName", p.CEOName},     {"Addr", p.Addr},
                                                {"BizClass", p.BizClass},   {"BizType", p.BizType},
                                                {"ContactID", p.ContactID}, {"ContactName", p.ContactName},
                                                {"TEL", p.TEL},             {"HP", p.HP},
                                                {"Email", p.Email}});
}

// Carries a failed exchange over to the result type the operation returns. ok stays false and
// value keeps its default, so a caller must look at ok first: a plain 0 here is no answer from the
// service.
template <class T> TIResult<T> failed(const dq::SoapResult &r)
{
    TIResult<T> out;
    out.error = r.error;
    return out;
}

} // namespace

TIServiceSettings TIServiceSettings::load(const QString &dataFolder)
{
    const dq::IniFile ini(dq::winJoin(dataFolder, QStringLiteral("LOG/") + kFileName));
    TIServiceSettings s;
    s.url = ini.readString(QStringLiteral("SERVICE"), QStringLiteral("URL"), QString()).trimmed();
    if (!s.url.isEmpty() && !s.url.endsWith(QLatin1Char('/')))
        s.url += QLatin1Char('/');
    s.ftpHost = ini.readString(QStringLiteral("SERVICE"), QStringLiteral("FTP"), QString()).trimmed();
    s.certKey = ini.readString(QStringLiteral("SERVICE"), QStringLiteral("CERTKEY"), kDefaultCertKey).trimmed();
    // The default passed to readString is for a key that is absent; this covers one that is there
    // but holds only blanks.
    if (s.certKey.isEmpty())
        s.certKey = kDefaultCertKey;
    return s;
}

// Stores the address trimmed but without adding the closing slash, which load supplies at each
// read. The folder is made first so that the file can be created in it.
bool TIServiceSettings::saveUrl(const QString &dataFolder, const QString &url)
{
    QDir().mkpath(dq::winJoin(dataFolder, QStringLiteral("LOG")));
    dq::IniFile ini(dq::winJoin(dataFolder, QStringLiteral("LOG/") + kFileName));
    return ini.writeString(QStringLiteral("SERVICE"), QStringLiteral("URL"), url.trimmed());
}

// Converts the line items first, then nests them as the last child of the invoice. The integer
// codes become decimal text; amounts are text already and pass unchanged, so an amount left blank
// by the caller goes out blank and not as 0.
SoapElement invoiceElement(const TaxInvoice &i)
{
    QList<SoapElement> items;
    for (const TaxInvoiceTradeLineItem &l : i.TaxInvoiceTradeLineItems)
        items.append(SoapElement(QStringLiteral("TaxInvoiceTradeLineItem"),
                                 QList<SoapElement>{{"PurchaseExpiry", l.PurchaseExpiry}, {"Name", l.Name},
                                                    {"Information", l.Information}, {"ChargeableUnit", l.ChargeableUnit},
                                                    {"UnitPrice", l.UnitPrice}, {"Amount", l.Amount}, {"Tax", l.Tax},
                                                    {"Description", l.Description}}));
    return SoapElement(QStringLiteral("Invoice"),
                       QList<SoapElement>{{"InvoiceKey", i.InvoiceKey},
                                          {"IssueDirection", QString::number(i.IssueDirection)},
                                          {"TaxInvoiceType", QString::number(i.TaxInvoiceType)},
                                          {"ModifyCode", i.ModifyCode},
                                          {"TaxType", QString::number(i.TaxType)},
                                          {"TaxCalcType", QString::number(i.TaxCalcType)},
                                          {"PurposeType", QString::number(i.PurposeType)},
                                          {"WriteDate", i.WriteDate},
                                          {"AmountTotal", i.AmountTotal},
                                          {"TaxTotal", i.TaxTotal},
                                          {"TotalAmount", i.TotalAmount},
                                          {"Cash", i.Cash},
                                          {"ChkBill", i.ChkBill},
                                          {"Note", i.Note},
                                          {"Credit", i.Credit},
                                          {"Remark1", i.Remark1},
                                          {"Remark2", i.Remark2},
                                          {"Remark3", i.Remark3},
                                          {"Kwon", i.Kwon},
                                          {"Ho", i.Ho},
                                          {"SerialNum", i.SerialNum},
                                          partyElement(QStringLiteral("InvoicerParty"), i.InvoicerParty),
                                          partyElement(QStringLiteral("InvoiceeParty"), i.InvoiceeParty),
                                          {"InvoiceeASPEmail", i.InvoiceeASPEmail},
                                          SoapElement(QStringLiteral("TaxInvoiceTradeLineItems"), items)});
}

// The business number is sent exactly as given, so dashes must be removed beforehand, as
// TaxAccount::load does. With an empty address the client gets the bare name "TI.asmx", which does
// no harm because call returns before using it.
BaroService_TISoap::BaroService_TISoap(const TIServiceSettings &settings, QString corpNum)
    : settings_(settings), corpNum_(std::move(corpNum)), client_(settings.url + QStringLiteral("TI.asmx"), settings.url)
{
}

// The proxy holds its own copy of the settings and number, so it does not depend on the caller's
// objects staying alive.
std::unique_ptr<BaroService_TISoap> GetTaxInvoiceService(const TIServiceSettings &settings, const QString &corpNum)
{
    return std::make_unique<BaroService_TISoap>(settings, corpNum);
}

// Each step puts its argument at the front, so the number must go in before the key. For
// DeleteTaxInvoice the final order is CERTKEY, CorpNum, MgtKey; with withCorpNum false the number
// is left out.
dq::SoapResult BaroService_TISoap::call(const QString &op, QList<SoapElement> args, bool withCorpNum)
{
    if (withCorpNum)
        args.prepend(SoapElement(QStringLiteral("CorpNum"), corpNum_));
    args.prepend(SoapElement(QStringLiteral("CERTKEY"), settings_.certKey));
    // Reported as a transport error, so operations pass it on through the same path as a network
    // failure.
    if (settings_.url.isEmpty()) {
        dq::SoapResult r;
        r.kind = dq::SoapResult::Transport;
        r.error = QStringLiteral("전자세금계산서 서비스 주소가 설정되지 않았습니다");
        return r;
    }
    return client_.call(op, args);
}

// Reads the reply as a 32-bit number. "2" gives ok with value 2, and "-5" gives ok with value -5,
// which the caller must test for itself. An empty reply, a word or a number out of range gives ok
// false, with at most 40 characters of the reply in the error so that a long page does not flood a
// message.
TIResult<int> BaroService_TISoap::intCall(const QString &op, QList<SoapElement> args)
{
    const dq::SoapResult r = call(op, std::move(args));
    if (!r.ok)
        return failed<int>(r);
    bool ok = false;
    TIResult<int> out;
    out.value = r.result.text.trimmed().toInt(&ok);
    out.ok = ok;
    if (!ok)
        out.error = QStringLiteral("알 수 없는 응답: ") + r.result.text.left(40);
    return out;
}

// The reply is passed on untrimmed and unparsed, and an empty text still counts as ok.
TIResult<QString> BaroService_TISoap::textCall(const QString &op, QList<SoapElement> args)
{
    const dq::SoapResult r = call(op, std::move(args));
    if (!r.ok)
        return failed<QString>(r);
    return {true, r.result.text, QString()};
}

// The senders in TTaxBaro.cpp take the answer 2 to mean that the key is free.
TIResult<int> BaroService_TISoap::CheckMgtNumIsExists(const QString &k) { return intCall("CheckMgtNumIsExists", {{"MgtKey", k}}); }
TIResult<int> BaroService_TISoap::RegistTaxInvoice(const TaxInvoice &i) { return intCall("RegistTaxInvoice", {invoiceElement(i)}); }
TIResult<int> BaroService_TISoap::UpdateTaxInvoice(const TaxInvoice &i) { return intCall("UpdateTaxInvoice", {invoiceElement(i)}); }
TIResult<int> BaroService_TISoap::DeleteTaxInvoice(const QString &k) { return intCall("DeleteTaxInvoice", {{"MgtKey", k}}); }

TIResult<int> BaroService_TISoap::AttachFileByFTP(const QString &k, const QString &f, const QString &d)
{
    return intCall("AttachFileByFTP", {{"MgtKey", k}, {"FileName", f}, {"DisplayFileName", d}});
}

// Reads several children of one reply, so it goes to call directly. ok follows the exchange alone:
// a state that is not a number becomes 0, which is also the default.
TIResult<TaxInvoiceState> BaroService_TISoap::GetTaxInvoiceState(const QString &k)
{
    const dq::SoapResult r = call("GetTaxInvoiceState", {{"MgtKey", k}});
    if (!r.ok)
        return failed<TaxInvoiceState>(r);
    TIResult<TaxInvoiceState> out;
    out.ok = true;
    out.value.MgtKey = r.result.child("MgtKey");
    out.value.InvoiceKey = r.result.child("InvoiceKey");
    out.value.BarobillState = r.result.child("BarobillState").trimmed().toInt();
    out.value.RegistDT = r.result.child("RegistDT");
    out.value.IssueDT = r.result.child("IssueDT");
    out.value.PreisRemark = r.result.child("PreisRemark");
    return out;
}

// The one operation sent without the business number. It goes to call directly because textCall
// cannot pass that choice on.
TIResult<QString> BaroService_TISoap::GetErrString(int code)
{
    const dq::SoapResult r = call("GetErrString", {{"ErrCode", QString::number(code)}}, false);
    if (!r.ok)
        return failed<QString>(r);
    return {true, r.result.text, QString()};
}

// Makes a further request to the service, so it can fail by itself. If asking for -5 fails with
// "timeout", the text is "[-5] timeout", so the code is not lost.
QString BaroService_TISoap::errorText(int code)
{
    const TIResult<QString> r = GetErrString(code);
    return r.ok && !r.value.isEmpty() ? r.value : QStringLiteral("[") + QString::number(code) + QStringLiteral("] ") + r.error;
}

// The number asked about travels as CheckCorpNum, beside the proxy's own number, which call adds
// as CorpNum.
TIResult<int> BaroService_TISoap::CheckCorpIsMember(const QString &n) { return intCall("CheckCorpIsMember", {{"CheckCorpNum", n}}); }

// The new company's business number is not among these fields: it is the number the proxy was made
// with, so the proxy must be created for the company being registered.
TIResult<int> BaroService_TISoap::RegistCorp(const CorpInfo &c, const UserInfo &u)
{
    return intCall("RegistCorp", {{"CorpName", c.CorpName}, {"CEOName", c.CEOName}, {"BizType", c.BizType},
                                  {"BizClass", c.BizClass}, {"PostNum", c.PostNum}, {"Addr1", c.Addr1},
                                  {"Addr2", c.Addr2}, {"MemberName", u.MemberName}, {"JuminNum", u.JuminNum},
                                  {"ID", u.ID}, {"PWD", u.PWD}, {"Grade", u.Grade}, {"TEL", u.TEL}, {"HP", u.HP},
                                  {"Email", u.Email}});
}

TIResult<int> BaroService_TISoap::UpdateCorpInfo(const CorpInfo &c)
{
    return intCall("UpdateCorpInfo", {{"CorpName", c.CorpName}, {"CEOName", c.CEOName}, {"BizType", c.BizType},
                                      {"BizClass", c.BizClass}, {"PostNum", c.PostNum}, {"Addr1", c.Addr1},
                                      {"Addr2", c.Addr2}});
}

TIResult<int> BaroService_TISoap::UpdateUserInfo(const UserInfo &u)
{
    return intCall("UpdateUserInfo", {{"ID", u.ID}, {"MemberName", u.MemberName}, {"JuminNum", u.JuminNum},
                                      {"TEL", u.TEL}, {"HP", u.HP}, {"Email", u.Email}, {"Grade", u.Grade}});
}

TIResult<int> BaroService_TISoap::UpdateUserPWD(const QString &id, const QString &pwd)
{
    return intCall("UpdateUserPWD", {{"ID", id}, {"newPWD", pwd}});
}

// Parsed here and not through intCall because a balance is read as 64 bits; an amount such as
// 3000000000 would fail the 32-bit conversion.
TIResult<qint64> BaroService_TISoap::GetBalanceCostAmount()
{
    const dq::SoapResult r = call("GetBalanceCostAmount", {});
    if (!r.ok)
        return failed<qint64>(r);
    bool ok = false;
    TIResult<qint64> out;
    out.value = r.result.text.trimmed().toLongLong(&ok);
    out.ok = ok;
    return out;
}

TIResult<int> BaroService_TISoap::GetChargeUnitCost(int code) { return intCall("GetChargeUnitCost", {{"ChargeCode", QString::number(code)}}); }
TIResult<QString> BaroService_TISoap::GetCertificateExpireDate() { return textCall("GetCertificateExpireDate", {}); }

// Returns the address as text and opens nothing. The ID and password go out as ordinary arguments,
// as in the other address operations below, and togo is passed on unchanged.
TIResult<QString> BaroService_TISoap::GetBaroBillURL(const QString &id, const QString &pwd, const QString &togo)
{
    return textCall("GetBaroBillURL", {{"ID", id}, {"PWD", pwd}, {"TOGO", togo}});
}
TIResult<QString> BaroService_TISoap::GetLoginURL(const QString &id, const QString &pwd) { return textCall("GetLoginURL", {{"ID", id}, {"PWD", pwd}}); }
TIResult<QString> BaroService_TISoap::GetCashChargeURL(const QString &id, const QString &pwd) { return textCall("GetCashChargeURL", {{"ID", id}, {"PWD", pwd}}); }
TIResult<QString> BaroService_TISoap::GetCertificateRegistURL(const QString &id, const QString &pwd)
{
    return textCall("GetCertificateRegistURL", {{"ID", id}, {"PWD", pwd}});
}
TIResult<QString> BaroService_TISoap::GetJicInRegistURL(const QString &id, const QString &pwd)
{
    return textCall("GetJicInRegistURL", {{"ID", id}, {"PWD", pwd}});
}
