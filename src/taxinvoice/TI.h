#pragma once
// The client of the outside electronic tax-invoice service (SOAP, interface
// BaroService_TISoap): its records and the 20 operations the system calls. Every operation
// takes the partner key first and, all but GetErrString, the account's business number
// (digits only); it returns the service's answer or an error value, never throws.
//
// Where the service is and the partner key are settings of the data folder:
// <data folder>\LOG\DQETAXSV.INI [SERVICE] URL (the base address, also the namespace), FTP
// (the FTP host) and CERTKEY (the partner key; the built-in key is its default).

#include "SoapClient.h"

#include <QList>
#include <QString>

#include <memory>

struct InvoiceParty {
    QString MgtNum, CorpNum, TaxRegID, CorpName, CEOName, Addr, BizClass, BizType, ContactID, ContactName, TEL, HP,
        Email;
};

struct TaxInvoiceTradeLineItem {
    QString PurchaseExpiry, Name, Information, ChargeableUnit, UnitPrice, Amount, Tax, Description;
};

struct TaxInvoice {
    QString InvoiceKey;
    int IssueDirection = 1, TaxInvoiceType = 1, TaxType = 1, TaxCalcType = 1, PurposeType = 2;
    QString ModifyCode, Kwon, Ho, SerialNum, Cash, ChkBill, Note, Credit, Remark1, Remark2, Remark3, AmountTotal,
        TaxTotal, TotalAmount, WriteDate, InvoiceeASPEmail;
    InvoiceParty InvoicerParty, InvoiceeParty;
    QList<TaxInvoiceTradeLineItem> TaxInvoiceTradeLineItems;
};

struct TaxInvoiceState {
    QString MgtKey, InvoiceKey;
    int BarobillState = 0;
    QString RegistDT, IssueDT, PreisRemark;
};

// One call's outcome: the value, or why there is none.
template <class T> struct TIResult {
    bool ok = false;
    T value{};
    QString error; // transport, HTTP or SOAP fault text
};

struct TIServiceSettings {
    QString url;     // base address, "http://host/" (namespace and WSDL folder)
    QString ftpHost; // the attachment server
    QString certKey; // the partner key
    static inline const QString kFileName = QStringLiteral("DQETAXSV.INI");
    static inline const QString kDefaultCertKey = QStringLiteral("3E8B0C41-A2D9-4B6E-8C03-D9E2A5B1C7F0");
    // From <dataFolder>\LOG\DQETAXSV.INI; the built-in key when none is set.
    static TIServiceSettings load(const QString &dataFolder);
    // Writes [SERVICE] URL (the LOG folder made when missing); false when it could not be written.
    static bool saveUrl(const QString &dataFolder, const QString &url);
};

class BaroService_TISoap {
public:
    BaroService_TISoap(const TIServiceSettings &settings, QString corpNum);

    TIResult<int> CheckMgtNumIsExists(const QString &mgtKey);
    TIResult<int> RegistTaxInvoice(const TaxInvoice &invoice);
    TIResult<int> UpdateTaxInvoice(const TaxInvoice &invoice);
    TIResult<int> DeleteTaxInvoice(const QString &mgtKey);
    TIResult<int> AttachFileByFTP(const QString &mgtKey, const QString &fileName, const QString &displayFileName);
    TIResult<TaxInvoiceState> GetTaxInvoiceState(const QString &mgtKey);
    TIResult<QString> GetErrString(int errCode);
    TIResult<int> CheckCorpIsMember(const QString &checkCorpNum);
    struct CorpInfo {
        QString CorpName, CEOName, BizType, BizClass, PostNum, Addr1, Addr2;
    };
    struct UserInfo {
        QString MemberName, JuminNum, ID, PWD, Grade, TEL, HP, Email;
    };
    TIResult<int> RegistCorp(const CorpInfo &corp, const UserInfo &user);
    TIResult<int> UpdateCorpInfo(const CorpInfo &corp);
    TIResult<int> UpdateUserInfo(const UserInfo &user);
    TIResult<int> UpdateUserPWD(const QString &id, const QString &newPwd);
    TIResult<qint64> GetBalanceCostAmount();
    TIResult<int> GetChargeUnitCost(int chargeCode);
    TIResult<QString> GetCertificateExpireDate();
    TIResult<QString> GetBaroBillURL(const QString &id, const QString &pwd, const QString &togo);
    TIResult<QString> GetLoginURL(const QString &id, const QString &pwd);
    TIResult<QString> GetCashChargeURL(const QString &id, const QString &pwd);
    TIResult<QString> GetCertificateRegistURL(const QString &id, const QString &pwd);
    TIResult<QString> GetJicInRegistURL(const QString &id, const QString &pwd);

    // A negative result code as the service words it ("[code] text" when asking fails).
    QString errorText(int code);
    const dq::SoapClient &client() const { return client_; }

private:
    dq::SoapResult call(const QString &op, QList<dq::SoapElement> args, bool withCorpNum = true);
    TIResult<int> intCall(const QString &op, QList<dq::SoapElement> args);
    TIResult<QString> textCall(const QString &op, QList<dq::SoapElement> args);
    TIServiceSettings settings_;
    QString corpNum_;
    dq::SoapClient client_;
};

// A fresh proxy for each call, as the service is used.
std::unique_ptr<BaroService_TISoap> GetTaxInvoiceService(const TIServiceSettings &settings, const QString &corpNum);

// The invoice as the service's request element.
dq::SoapElement invoiceElement(const TaxInvoice &invoice);
