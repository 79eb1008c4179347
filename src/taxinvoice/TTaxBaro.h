#pragma once
// TTaxBaro: one tax document as it is sent to the electronic tax-invoice service and written
// into its statement attachment, the account of DQETAX.INI, the TaxInvoice built from them,
// and the send steps (register, update, cancel, poll) that write the result, key and state
// back into DQTAX.DBF. Plain code; the window only wires it.

#include "Condition.h"
#include "TI.h"
#include "TSGSet.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace dq::xbase {
class Dataset;
}

struct TTaxBaro {
    QString DocNo, BuyerName, BuyerCEO, BuyerAddr1, BuyerAddr2, BuyerBizType, BuyerBizClass, BuyerBizNo, BuyerContact,
        BuyerMobile, BuyerEmail, IssueKind, IssueDate, PayKind, DocState, Etc1, Etc2;
    int32_t SupplySum = 0, TaxSum = 0, GrandSum = 0, LineCount = 0;
    // Entries 1..20 are the lines, 21 the summary line (index 0 unused).
    std::array<QString, 22> LineDate, LineName, LineStandard;
    std::array<int32_t, 22> LineQty{}, LinePrice{}, LineAmount{}, LineTax{};
    int32_t HeaderSupply = 0, HeaderTax = 0; // DQTAX13, DQTAX14

    // No lines and no amounts: there is nothing to issue (BuildLines must have run).
    bool isEmpty() const { return LineCount == 0 && HeaderSupply == 0 && HeaderTax == 0; }

    // The header texts of the current row of tax.
    void loadHeader(dq::xbase::Dataset &tax);
    // Lines and sums from lines (searched on their line key), and the summary entry 21.
    void BuildLines(dq::xbase::Dataset &lines, const TSGSet &settings);
};

// The account of <data folder>\LOG\DQETAX.INI [ETAX].
struct TaxAccount {
    QString MODE, NO, COMP, NAME, POST, ADDR1, ADDR2, UP, JONG, CONTACT, JUMIN, TEL1, TEL2, MOBILE, EMAIL, ID, PW,
        FILE, ETC1, ETC2;
    static QString path(const QString &dataFolder);
    // NO trimmed without dashes; the texts trimmed.
    static TaxAccount load(const QString &dataFolder);
    bool save(const QString &dataFolder, bool markOk) const;
    // The account without the page's placeholders: a text still equal to what the page
    // shows for a setting never saved ("회사명", "대표전화1", "ABCD" ...), or a number of
    // zeros only ("000-00-00000", "000000-0000000"), becomes blank. Such a text is never
    // sent to the service nor saved.
    TaxAccount withoutPlaceholders() const;
};

// The service's invoice for the record; forUpdate applies the update's blanking rules.
TaxInvoice makeTaxInvoice(const TTaxBaro &baro, const TaxAccount &account, const QString &mgtKey,
                          const TSGSet &settings, bool forUpdate);

namespace TaxBaroSend {
// "zv" + yymmddhhnnsszzz of now: 17 characters.
QString makeKey(const QDateTime &now);
// The key of the next millisecond after previous (waits for the clock), so tries differ.
QString nextKey(const QString &previous);
// Today's date followed by the word of the state's first digit.
QString StateText(int state, const QDate &today);

struct Outcome {
    bool ok = false;
    QString text; // the date on success, the reason on failure
    QString key;  // the management key (also kept after a failed attachment)
};

// What the send steps need besides the service.
struct Context {
    QString dataFolder;
    TSGSet settings;
    TIServiceSettings service;
    // The attachment steps (write, upload, AttachFileByFTP) when the account's FILE is "Y";
    // returns an empty text on success, else the reason. Unset: the attachment fails.
    std::function<QString(const TTaxBaro &, const QString &key)> attach;
    // Set when FILE is "Y" but the template could not be loaded: every document then fails
    // with this text before anything is registered.
    QString missingTemplate;
};

// Short enough for the result column DQTAX27.
inline const QString kEmptyDocumentText = QStringLiteral("품목과 금액이 없어 전송안함");

// Both refuse an empty document (TTaxBaro::isEmpty) with kEmptyDocumentText before the
// service is asked anything.
Outcome RegisterInvoice(const Context &c, const TTaxBaro &baro, const QString &storedKey = QString());
Outcome UpdateInvoice(const Context &c, const TTaxBaro &baro, const QString &storedKey);
// Without a service address nothing is asked: not ok, with missingServiceText.
Outcome CancelLinkage(const Context &c, const QString &key);

// The send filter: state "연동예정" or "수정예정", never "제외", and the mark (when rows
// are marked) else the scope.
dq::xbase::Condition sendCondition(const QString &mark, int selectCount, const QString &scopeFilter, int scopeCount);

struct Counts {
    int done = 0, failed = 0;
    QString text() const;
};
// The service has no built-in address: empty when one is set, else what to tell the user
// (the address is missing and where to type it).
QString missingServiceText(const Context &c);
// Sends every row the table shows, each committed on its own. Without a service address
// nothing is sent and no row is touched (missingServiceText tells why).
Counts sendAll(const Context &c, dq::xbase::Dataset &tax, dq::xbase::Dataset &lines);
// Polls the rows in "연동완료"; without a service address none is polled or touched.
int pollStates(const Context &c, dq::xbase::Dataset &tax);
// "발행안함": takes the current row out of the sending (DQTAX29). Empty when written, else
// the table's error.
QString markNotIssued(dq::xbase::Dataset &tax);
} // namespace TaxBaroSend
