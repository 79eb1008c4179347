/*
 * Turns tax-document rows into invoices, sends them to the service and writes the outcome back
 * into the rows. For each row sendAll runs loadHeader, then BuildLines, then RegisterInvoice or
 * UpdateInvoice; these load the account, ask about the document key and end in sendWithKey, which
 * builds the invoice and attaches the file. Progress lives in three fields of the row: DQTAX28 the
 * key, DQTAX29 the state and DQTAX27 the last message. pollStates later visits the rows marked as
 * sent and records what became of them. loadHeader must run before BuildLines, which uses its
 * number, date and totals.
 */
#include "TTaxBaro.h"

#include "Condition.h"
#include "Dataset.h"
#include "IniFile.h"
#include "TaxDocument.h"
#include "TaxTables.h"
#include "WinPath.h"
#include "xModule.h"

#include <QDateTime>
#include <QDir>
#include <QThread>

#include <algorithm>

using dq::xbase::Condition;
using dq::xbase::Dataset;
using dq::xbase::Field;

namespace {

// Picks the digits by position: "2024-05-07" becomes "20240507". The separators may be any
// character, but the year must have four digits and month and day two each.
QString compactDate(const QString &d) { return d.mid(0, 4) + d.mid(5, 2) + d.mid(8, 2); }
QString today() { return xDateToText(QDate::currentDate()); }

} // namespace

// Resets the whole record first, so no line or total of an earlier row survives. The supply and
// tax read here are the totals stored in the header; the sums over the lines are made separately
// by BuildLines.
void TTaxBaro::loadHeader(Dataset &tax)
{
    *this = TTaxBaro();
    auto f = [&](const char *c) { return tax.field(QString::fromLatin1(c)); };
    DocNo = f("DQTAX01");
    BuyerName = f("DQTAX05");
    BuyerCEO = f("DQTAX06");
    BuyerAddr1 = f("DQTAX07");
    BuyerAddr2 = f("DQTAX08");
    BuyerBizType = f("DQTAX09");
    BuyerBizClass = f("DQTAX10");
    BuyerBizNo = f("DQTAX04");
    BuyerContact = f("DQTAX24");
    BuyerMobile = f("DQTAX25");
    BuyerEmail = f("DQTAX26");
    IssueKind = f("DQTAX21");
    IssueDate = f("DQTAX02");
    PayKind = f("DQTAX23");
    DocState = f("DQTAX29");
    Etc1 = f("DQTAX19");
    Etc2 = f("DQTAX20");
    HeaderSupply = int32_t(tax.fieldNumber(QStringLiteral("DQTAX13")));
    HeaderTax = int32_t(tax.fieldNumber(QStringLiteral("DQTAX14")));
}

// Fills entries 1 to LineCount from the line table and entry 21 with a one-line summary; entry 0
// stays blank. The header must be loaded already.
void TTaxBaro::BuildLines(Dataset &lines, const TSGSet &settings)
{
    for (int i = 0; i < 22; ++i) {
        LineDate[size_t(i)].clear();
        LineName[size_t(i)].clear();
        LineStandard[size_t(i)].clear();
        LineQty[size_t(i)] = LinePrice[size_t(i)] = LineAmount[size_t(i)] = LineTax[size_t(i)] = 0;
    }
    LineCount = SupplySum = TaxSum = GrandSum = 0;
    // The exact seeks below look up document number plus line character, so this order has to be
    // active first.
    lines.setOrder(QStringLiteral("DQTAXB01"));
    const QString number = TaxTables::padNumber(DocNo);
    for (int n = 1; n <= TaxTables::kMaxLines; ++n) {
        if (!lines.seekExact(number + TaxTables::lineChar(n)))
            continue;
        const size_t e = size_t(++LineCount);
        LineDate[e] = compactDate(IssueDate);
        LineName[e] = lines.field(QStringLiteral("DQTAXB04")).trimmed();
        LineStandard[e] = lines.field(QStringLiteral("DQTAXB05")).trimmed();
        LineQty[e] = int32_t(lines.fieldNumber(QStringLiteral("DQTAXB07")));
        LinePrice[e] = int32_t(lines.fieldNumber(QStringLiteral("DQTAXB06")));
        LineAmount[e] = int32_t(lines.fieldNumber(QStringLiteral("DQTAXB08")));
        LineTax[e] = int32_t(lines.fieldNumber(QStringLiteral("DQTAXB10")));
        // With this mark the stored amount includes the tax. An amount of 11000 with tax 1000
        // becomes 10000, so the sums below do not count the tax twice.
        if (lines.field(QStringLiteral("DQTAXB09")) == QLatin1String("Y")) {
            LineAmount[e] -= LineTax[e];
            // Derives the unit price from the amount without tax: 10000 for 3 pieces gives 3333.
            // The sign is moved to the amount so that the divisor is positive: -10000 for -2
            // pieces is divided as 10000 by 2 and gives 5000. SGS_NEWDAN is tested afterwards for
            // every line and replaces this price by one including tax, cut towards zero: 11000 / 3
            // gives 3666.
            if (settings.flag(QStringLiteral("SGS_ORGDAN")) && LineQty[e] != 0)
                LinePrice[e] = int32_t(TaxAmounts::roundHalfEven(LineQty[e] < 0 ? -qint64(LineAmount[e]) : LineAmount[e],
                                                                  qAbs(qint64(LineQty[e]))));
        }
        // A quantity of 0 keeps the stored unit price.
        if (settings.flag(QStringLiteral("SGS_NEWDAN")) && LineQty[e] != 0)
            LinePrice[e] = int32_t((qint64(LineAmount[e]) + LineTax[e]) / LineQty[e]);
        SupplySum += LineAmount[e];
        TaxSum += LineTax[e];
        GrandSum += LineAmount[e] + LineTax[e];
    }
    LineDate[21] = compactDate(IssueDate);
    // With no lines at all, entry 1 was cleared above, so the summary gets an empty name.
    if (LineCount < 2) {
        LineName[21] = LineName[1];
        LineStandard[21] = LineStandard[1];
    } else {
        // Three lines with "A" first give "A 외2건". The blank before the word matters, because
        // makeTaxInvoice recognises a summary of several lines by it.
        LineName[21] = LineName[1] + QStringLiteral(" 외") + QString::number(LineCount - 1) + QStringLiteral("건");
    }
    LineQty[21] = 1;
    // The summary takes the header's stored totals, not the sums of the lines; with quantity 1 the
    // unit price equals the amount.
    LinePrice[21] = LineAmount[21] = HeaderSupply;
    LineTax[21] = HeaderTax;
}

// ---- Account -------------------------------------------------------------------------------

QString TaxAccount::path(const QString &dataFolder) { return dq::winJoin(dataFolder, QStringLiteral("LOG/DQETAX.INI")); }

namespace {

// The account texts the page shows for a key never saved: placeholders, not data.
struct AccountText {
    const char *key;
    // A pointer to member, so load and withoutPlaceholders can walk the same table and a new text
    // field needs only one entry for both.
    QString TaxAccount::*field;
    const char *placeholder;
};
// load returns these texts for missing keys and withoutPlaceholders finds them again by comparing,
// so both must keep using the same table. save has its own list of keys, which has to be extended
// separately.
const AccountText kAccountTexts[] = {
    {"NO", &TaxAccount::NO, "000-00-00000"},   {"COMP", &TaxAccount::COMP, "회사명"},
    {"NAME", &TaxAccount::NAME, "대표자명"},     {"POST", &TaxAccount::POST, "000-000"},
    {"ADDR1", &TaxAccount::ADDR1, "행정주소"},   {"ADDR2", &TaxAccount::ADDR2, "상세주소"},
    {"UP", &TaxAccount::UP, "업태"},             {"JONG", &TaxAccount::JONG, "종목"},
    {"CONTACT", &TaxAccount::CONTACT, "담당자명"}, {"JUMIN", &TaxAccount::JUMIN, "000000-0000000"},
    {"TEL1", &TaxAccount::TEL1, "대표전화1"},    {"TEL2", &TaxAccount::TEL2, "대표전화2"},
    {"MOBILE", &TaxAccount::MOBILE, "휴대폰"},   {"EMAIL", &TaxAccount::EMAIL, "이메일주소"},
    {"ID", &TaxAccount::ID, "ABCD"},             {"PW", &TaxAccount::PW, "8063"},
};

} // namespace

// Works on a copy; the account itself keeps its texts. A real entry that equals its placeholder
// exactly is cleared as well.
TaxAccount TaxAccount::withoutPlaceholders() const
{
    TaxAccount a = *this;
    for (const AccountText &t : kAccountTexts) {
        QString &v = a.*t.field;
        const QString trimmed = v.trimmed();
        // Only the numbers' boxes have zeros for a placeholder; an ID or password of zeros is real.
        const bool number = t.field == &TaxAccount::NO || t.field == &TaxAccount::JUMIN;
        // Catches zeros in any grouping, such as "0000000000" or "000-00-00000". The empty test is
        // needed because all_of is true for an empty text.
        const bool zeros = number && !trimmed.isEmpty()
                           && std::all_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c == u'0' || c == u'-'; });
        if (zeros || trimmed == QString::fromUtf8(t.placeholder)
            || (t.field == &TaxAccount::NO && trimmed == QString::fromUtf8(t.placeholder).remove(QLatin1Char('-'))))
            v.clear();
    }
    return a;
}

// Keys never saved come back as placeholder texts, so a caller that needs real data has to go
// through withoutPlaceholders.
TaxAccount TaxAccount::load(const QString &dataFolder)
{
    const dq::IniFile ini(path(dataFolder));
    auto r = [&](const char *key, const char *def) {
        return ini.readString(QStringLiteral("ETAX"), QString::fromLatin1(key), QString::fromUtf8(def)).trimmed();
    };
    TaxAccount a;
    a.MODE = r("MODE", "NO");
    for (const AccountText &t : kAccountTexts)
        a.*t.field = r(t.key, t.placeholder);
    // The service gets this number as digits only, and the proxies below are created with it as it
    // stands here.
    a.NO.remove(QLatin1Char('-'));
    a.FILE = r("FILE", "N");
    a.ETC1 = r("ETC1", "N");
    a.ETC2 = r("ETC2", "N");
    return a;
}

// MODE is written only when markOk is set; otherwise it is left out of the pairs and not set back.
// FILE, ETC1 and ETC2 are read by load but are not written here.
bool TaxAccount::save(const QString &dataFolder, bool markOk) const
{
    QDir().mkpath(dq::winJoin(dataFolder, QStringLiteral("LOG")));
    QList<dq::IniFile::Value> v;
    const QString s = QStringLiteral("ETAX");
    if (markOk)
        v.append({s, QStringLiteral("MODE"), QStringLiteral("OK")});
    const std::pair<const char *, const QString *> fields[] = {
        {"NO", &NO},     {"COMP", &COMP}, {"NAME", &NAME},       {"POST", &POST},   {"ADDR1", &ADDR1},
        {"ADDR2", &ADDR2}, {"UP", &UP},   {"JONG", &JONG},       {"TEL1", &TEL1},   {"TEL2", &TEL2},
        {"CONTACT", &CONTACT}, {"JUMIN", &JUMIN}, {"MOBILE", &MOBILE}, {"EMAIL", &EMAIL}, {"ID", &ID},
        {"PW", &PW}};
    for (const auto &[k, p] : fields)
        v.append({s, QString::fromLatin1(k), *p});
    dq::IniFile ini(path(dataFolder));
    return ini.writeStrings(v);
}

// ---- Invoice ----------------------------------------------------------------------------------

TaxInvoice makeTaxInvoice(const TTaxBaro &b, const TaxAccount &a, const QString &mgtKey, const TSGSet &s,
                          bool forUpdate)
{
    TaxInvoice i;
    // Anything but this word, a blank included, gives 2. The direction, type and calculation codes
    // keep the defaults of the struct.
    i.PurposeType = b.IssueKind.trimmed() == QStringLiteral("영수") ? 1 : 2;
    // Each remark is sent only when its own option is "Y". The final trim removes the joining
    // blank when just one of the two has text.
    QString remark = a.ETC1 == QLatin1String("Y") ? b.Etc1.trimmed() : QString();
    if (a.ETC2 == QLatin1String("Y"))
        remark += QLatin1Char(' ') + b.Etc2.trimmed();
    i.Remark1 = remark.trimmed();
    i.SerialNum = b.DocNo;
    // These totals are the sums over the lines, so BuildLines must have run.
    i.AmountTotal = QString::number(b.SupplySum);
    i.TaxTotal = QString::number(b.TaxSum);
    i.TotalAmount = QString::number(b.GrandSum);
    const QString pay = b.PayKind.trimmed();
    const QString grand = QString::number(b.GrandSum);
    // At most one of the four boxes gets the grand total; an unknown or blank kind of payment
    // leaves them all empty.
    if (pay == QStringLiteral("현금"))
        i.Cash = grand;
    else if (pay == QStringLiteral("수표"))
        i.ChkBill = grand;
    else if (pay == QStringLiteral("어음"))
        i.Note = grand;
    else if (pay == QStringLiteral("외상"))
        i.Credit = grand;
    i.WriteDate = compactDate(b.IssueDate);
    // The supplier comes from the saved account, not from the supplier slots of the settings,
    // which here only steer how the items are written.
    InvoiceParty &r = i.InvoicerParty;
    r.ContactID = a.ID.trimmed();
    r.CorpNum = QString(a.NO).remove(QLatin1Char('-'));
    // The document key travels inside the supplier's party; it is what the later check, state and
    // delete calls refer to.
    r.MgtNum = mgtKey;
    r.CorpName = a.COMP;
    r.CEOName = a.NAME;
    r.Addr = a.ADDR1 + QLatin1Char(' ') + a.ADDR2;
    r.BizClass = a.JONG;
    r.BizType = a.UP;
    r.ContactName = a.CONTACT;
    r.TEL = a.TEL1;
    r.HP = a.MOBILE;
    r.Email = a.EMAIL;
    InvoiceParty &e = i.InvoiceeParty;
    e.CorpNum = b.BuyerBizNo.trimmed().remove(QLatin1Char('-'));
    e.CorpName = b.BuyerName.trimmed();
    e.CEOName = b.BuyerCEO.trimmed();
    e.Addr = (b.BuyerAddr1.trimmed() + QLatin1Char(' ') + b.BuyerAddr2.trimmed()).trimmed();
    e.BizClass = b.BuyerBizClass.trimmed();
    e.BizType = b.BuyerBizType.trimmed();
    e.ContactName = b.BuyerContact.trimmed();
    e.HP = b.BuyerMobile.trimmed();
    e.Email = b.BuyerEmail.trimmed();

    QList<size_t> entries;
    // Only an exact "Y" sends the single lines; anything else sends the summary in entry 21. With
    // "Y" and no stored lines the invoice has no items.
    if (s.value(QStringLiteral("SGS_DETOK")) == QLatin1String("Y"))
        for (int n = 1; n <= b.LineCount; ++n)
            entries.append(size_t(n));
    else
        entries.append(21);
    for (size_t n : entries) {
        TaxInvoiceTradeLineItem item;
        item.PurchaseExpiry = b.LineDate[n];
        // "Pen" with the standard "0.5mm" is sent as the one name "Pen,0.5mm" when the option is
        // on; otherwise the standard goes into its own field.
        if (s.flag(QStringLiteral("SGS_DANOK"))) {
            item.Name = b.LineStandard[n].isEmpty() ? b.LineName[n] : b.LineName[n] + QLatin1Char(',') + b.LineStandard[n];
        } else {
            item.Name = b.LineName[n];
            item.Information = b.LineStandard[n];
        }
        item.ChargeableUnit = QString::number(b.LineQty[n]);
        item.UnitPrice = QString::number(b.LinePrice[n]);
        item.Amount = QString::number(b.LineAmount[n]);
        item.Tax = QString::number(b.LineTax[n]);
        // Blanking applies to updates only; a first registration sends every number, zeros
        // included.
        if (forUpdate) {
            // A number is hidden when it is 0 and zeros are to be hidden, when the item sums up
            // several lines, or always under SGS_NODANS. The summary of a single line lacks the
            // marker word, so its quantity 1 and price stay visible.
            auto hidden = [&](int32_t v) {
                return (s.flag(QStringLiteral("SGS_ZEROHIDE")) && v == 0)
                    || (s.value(QStringLiteral("SGS_DETOK")) == QLatin1String("N") && b.LineName[n].contains(QStringLiteral(" 외")))
                    || s.flag(QStringLiteral("SGS_NODANS"));
            };
            if (hidden(b.LineQty[n]))
                item.ChargeableUnit.clear();
            if (hidden(b.LinePrice[n]))
                item.UnitPrice.clear();
            // "supply or tax is 0", not a 32-bit product that can wrap to 0.
            if (s.flag(QStringLiteral("SGS_ZEROBUGA")) && (b.LineAmount[n] == 0 || b.LineTax[n] == 0)) {
                // Both are cleared even when only one of them is 0.
                item.Amount.clear();
                item.Tax.clear();
            }
        }
        i.TaxInvoiceTradeLineItems.append(item);
    }
    return i;
}

// ---- Sending ----------------------------------------------------------------------------------

QString TaxBaroSend::makeKey(const QDateTime &now) { return QStringLiteral("zv") + now.toString(QStringLiteral("yyMMddHHmmsszzz")); }

// Keys are the clock to the millisecond: 2024-05-07 09:08:07.006 gives "zv240507090807006". Two
// calls within one millisecond would give the same key, so this waits in short steps until the
// text changes. Only the key just before is compared; whether the service has it already is for
// the caller to ask.
QString TaxBaroSend::nextKey(const QString &previous)
{
    QString key = makeKey(QDateTime::currentDateTime());
    while (key == previous) {
        QThread::usleep(200);
        key = makeKey(QDateTime::currentDateTime());
    }
    return key;
}

// The first digit chooses the word: 3014 takes the third one. For 0, a negative number or a first
// digit above 5 only the date is returned.
QString TaxBaroSend::StateText(int state, const QDate &day)
{
    static const char *const words[] = {"임시저장", "발행진행", "발행완료", "발행거부", "발행취소"};
    const QString digits = QString::number(state);
    const int first = digits.isEmpty() ? 0 : digits.at(0).digitValue();
    return xDateToText(day) + (first >= 1 && first <= 5 ? QString::fromUtf8(words[first - 1]) : QString());
}

namespace {

using TaxBaroSend::Outcome;

QString faultText(const QString &error) { return QStringLiteral("통신오류: ") + error; }

// Registration steps 3 to 5 for a key the service holds or takes now.
Outcome sendWithKey(const TaxBaroSend::Context &c, BaroService_TISoap &svc, const TaxAccount &a, const TTaxBaro &baro,
                    const QString &key, bool update, bool registered)
{
    // With registered set, the invoice is not sent again and only the attachment step remains.
    // update chooses the operation and also the blanking of numbers in the invoice.
    Outcome o;
    o.key = key;
    if (!registered) {
        const TaxInvoice inv = makeTaxInvoice(baro, a, key, c.settings, update);
        const TIResult<int> r = update ? svc.UpdateTaxInvoice(inv) : svc.RegistTaxInvoice(inv);
        if (!r.ok) {
            o.text = faultText(r.error);
            // A failed registration gives back no key, so sendAll leaves the stored one alone and
            // a later try makes a new key. An update keeps the key, since it belongs to a document
            // registered earlier.
            o.key = update ? key : QString();
            return o;
        }
        // The exchange worked but the service refused the invoice; its wording is fetched with a
        // second request.
        if (r.value < 0) {
            o.text = svc.errorText(r.value);
            o.key = update ? key : QString();
            return o;
        }
    }
    if (a.FILE == QLatin1String("Y")) {
        // The callback returns an empty text for success and the reason otherwise. Having no
        // callback counts as a failure, so a document is not reported as done without its file.
        const QString failure = c.attach ? c.attach(baro, key) : QStringLiteral("첨부파일 전송기능 없음");
        if (!failure.isEmpty()) {
            o.text = failure; // the key stays: the next send attaches without registering again
            return o;
        }
    }
    o.ok = true;
    o.text = today();
    return o;
}

} // namespace

// Checks everything that can be known locally before asking the service, then either finishes an
// earlier try or registers under a new key. Early returns hand the stored key back so that it is
// not lost.
TaxBaroSend::Outcome TaxBaroSend::RegisterInvoice(const Context &c, const TTaxBaro &baro, const QString &storedKey)
{
    Outcome o;
    if (baro.isEmpty()) {
        o.text = kEmptyDocumentText;
        o.key = storedKey.trimmed();
        return o;
    }
    const TaxAccount a = TaxAccount::load(c.dataFolder);
    auto svc = GetTaxInvoiceService(c.service, a.NO);
    // Tested before registration: otherwise the invoice would be registered first and then fail at
    // its attachment. Without the attachment option a missing template does not matter.
    if (a.FILE == QLatin1String("Y") && !c.missingTemplate.isEmpty()) {
        o.text = c.missingTemplate;
        o.key = storedKey.trimmed();
        return o;
    }
    // A key kept from an earlier try whose attachment failed: when the service holds it,
    // only the attachment is sent again.
    const QString kept = storedKey.trimmed();
    if (!kept.isEmpty()) {
        const TIResult<int> r = svc->CheckMgtNumIsExists(kept);
        if (!r.ok) {
            o.text = faultText(r.error);
            o.key = kept;
            return o;
        }
        // Any answer but 2 goes on to the attachment step alone. With attachments switched off
        // that step does nothing and the document is reported as done. The answer 2 falls through
        // to a new key.
        if (r.value != 2)
            return sendWithKey(c, *svc, a, baro, kept, false, true);
    }
    QString key;
    int last = 0;
    bool accepted = false;
    // Tries up to 100 keys and stops at the first one answered with 2. A failed exchange ends the
    // search at once, as another key would not help.
    for (int tries = 0; tries < 100 && !accepted; ++tries) {
        key = nextKey(key);
        const TIResult<int> r = svc->CheckMgtNumIsExists(key);
        if (!r.ok) {
            o.text = faultText(r.error);
            return o;
        }
        last = r.value;
        accepted = last == 2;
    }
    if (!accepted) {
        // Shows the last answer, the only hint at why no key was accepted.
        o.text = QStringLiteral("연동번호오류(") + QString::number(last) + QStringLiteral(")");
        return o;
    }
    return sendWithKey(c, *svc, a, baro, key, false, false);
}

// The key is set in the outcome before the first check, so every return path keeps it in the row.
// Unlike RegisterInvoice, this one does not make a new key.
TaxBaroSend::Outcome TaxBaroSend::UpdateInvoice(const Context &c, const TTaxBaro &baro, const QString &storedKey)
{
    const QString key = storedKey.trimmed();
    Outcome o;
    o.key = key;
    if (baro.isEmpty()) {
        o.text = kEmptyDocumentText;
        return o;
    }
    const TaxAccount a = TaxAccount::load(c.dataFolder);
    auto svc = GetTaxInvoiceService(c.service, a.NO);
    if (a.FILE == QLatin1String("Y") && !c.missingTemplate.isEmpty()) {
        o.text = c.missingTemplate;
        return o;
    }
    const TIResult<int> r = svc->CheckMgtNumIsExists(key);
    if (!r.ok) {
        o.text = faultText(r.error);
        return o;
    }
    // The service answers 2 for a key it does not hold.
    if (key.isEmpty() || r.value == 2) {
        o.text = QStringLiteral("연동문서번호없음");
        return o;
    }
    return sendWithKey(c, *svc, a, baro, key, true, false);
}

// Asks the service to delete the document and reports the outcome; it changes no table, so
// recording the result in the row is left to the caller.
TaxBaroSend::Outcome TaxBaroSend::CancelLinkage(const Context &c, const QString &key)
{
    Outcome o;
    o.key = key.trimmed();
    // The text doubles as the test: it is empty when an address is set, and otherwise already the
    // message to return.
    o.text = missingServiceText(c);
    if (!o.text.isEmpty())
        return o; // nobody to ask
    const TaxAccount a = TaxAccount::load(c.dataFolder);
    auto svc = GetTaxInvoiceService(c.service, a.NO);
    const TIResult<int> r = svc->DeleteTaxInvoice(o.key);
    if (!r.ok)
        o.text = faultText(r.error);
    else if (r.value < 0)
        o.text = svc->errorText(r.value);
    else {
        o.ok = true;
        o.text = today();
    }
    return o;
}

Condition TaxBaroSend::sendCondition(const QString &mark, int selectCount, const QString &scopeFilter, int scopeCount)
{
    // Picks rows waiting for a first send or for an update, unless their kind excludes them. The
    // brackets keep the exclusion valid for both states.
    Condition c = (Field(QStringLiteral("DQTAX29")).equals(QStringLiteral("연동예정"))
                   || Field(QStringLiteral("DQTAX29")).equals(QStringLiteral("수정예정")))
        && Field(QStringLiteral("DQTAX21")).notEquals(QStringLiteral("제외"));
    // Marked rows take precedence over the scope. When there are no marks and the scope is empty
    // or counts 0 rows, no limit is added and every waiting row qualifies.
    if (selectCount > 0)
        c = c && xMarkCondition(QStringLiteral("DQTAX99"), mark);
    else if (scopeCount > 0 && !scopeFilter.isEmpty())
        c = c && Condition::trustedExpression(scopeFilter);
    return c;
}

QString TaxBaroSend::Counts::text() const
{
    return QStringLiteral("전송결과: 완료(") + QString::number(done) + QStringLiteral("), 실패(") + QString::number(failed)
        + QStringLiteral(")");
}

// Gives an empty text when an address is set. sendAll, pollStates and CancelLinkage ask this
// first, so that without an address no row is touched.
QString TaxBaroSend::missingServiceText(const Context &c)
{
    if (!c.service.url.trimmed().isEmpty())
        return QString();
    return QStringLiteral("전자세금계산서 서비스 주소가 설정되어 있지 않습니다.\r\r"
                          "[2.전자세금계산서 로그인 및 회원가입] 탭의 [서비스 주소(URL)]에\r"
                          "주소를 입력한 후 다시 하십시오.\r\r"
                          "전송하거나 상태를 바꾼 문서는 없습니다.");
}

// Sends every row the table currently shows, so the caller sets the condition beforehand, for
// example the one from sendCondition. One failing document does not stop the rest.
TaxBaroSend::Counts TaxBaroSend::sendAll(const Context &c, Dataset &tax, Dataset &lines)
{
    Counts counts;
    if (!missingServiceText(c).isEmpty())
        return counts;
    std::vector<uint32_t> rows;
    // The row numbers are collected first because the loop changes DQTAX29, which sendCondition
    // tests; stepping through the filtered table while rows drop out of it could skip some.
    tax.readRowNumbers(rows);
    for (uint32_t recno : rows) {
        // A row that cannot be reached any more is passed over and enters neither count.
        if (!tax.go(recno))
            continue;
        TTaxBaro baro;
        baro.loadHeader(tax);
        baro.BuildLines(lines, c.settings);
        const QString state = baro.DocState.trimmed();
        const QString stored = tax.field(QStringLiteral("DQTAX28"));
        Outcome o;
        if (state == QStringLiteral("수정예정"))
            o = UpdateInvoice(c, baro, stored);
        else
            o = RegisterInvoice(c, baro, stored);
        // The lock is taken only after the service has answered, so other users are not kept
        // waiting during the exchange. The row is read again because it may have changed
        // meanwhile.
        if (!tax.go(recno) || !tax.lockRecord()) {
            ++counts.failed;
            continue;
        }
        tax.setField(QStringLiteral("DQTAX27"), o.text);
        // An empty key means there is nothing new to keep, so the field is left as it is.
        if (!o.key.isEmpty())
            tax.setField(QStringLiteral("DQTAX28"), o.key);
        // After a failure the state stays as it was, so the row still meets sendCondition and is
        // sent again next time.
        if (o.ok)
            tax.setField(QStringLiteral("DQTAX29"), QStringLiteral("연동완료"));
        tax.unlockRecord();
        tax.commit();
        o.ok ? ++counts.done : ++counts.failed;
    }
    return counts;
}

// Returns an empty text for success and also when there is no current row to mark; otherwise the
// table's error text.
QString TaxBaroSend::markNotIssued(Dataset &tax)
{
    if (!tax.isOpen() || tax.recNo() == 0 || tax.eof())
        return QString();
    if (!tax.lockRecord())
        return tax.errorText();
    if (!tax.setField(QStringLiteral("DQTAX29"), QStringLiteral("발행안함"))) {
        // The error text is taken before the clean-up calls, which could replace it.
        const QString error = tax.errorText();
        tax.cancelChanges();
        tax.unlockRecord();
        return error;
    }
    if (!tax.unlockRecord() || !tax.commit())
        return tax.errorText();
    return QString();
}

// Asks the state of each sent document and returns how many rows were written, those with a
// communication error included.
int TaxBaroSend::pollStates(const Context &c, Dataset &tax)
{
    if (!missingServiceText(c).isEmpty())
        return 0;
    const TaxAccount a = TaxAccount::load(c.dataFolder);
    // The order and the condition set here are not put back, so a caller showing the same table
    // has to restore its own view.
    tax.setOrder(0);
    if (!tax.setCondition(Field(QStringLiteral("DQTAX29")).equals(QStringLiteral("연동완료"))))
        return 0;
    // Collected up front, since a row marked as issued below no longer meets the condition.
    std::vector<uint32_t> rows;
    tax.readRowNumbers(rows);
    int polled = 0;
    for (uint32_t recno : rows) {
        if (!tax.go(recno))
            continue;
        auto svc = GetTaxInvoiceService(c.service, a.NO);
        const TIResult<TaxInvoiceState> r = svc->GetTaxInvoiceState(tax.field(QStringLiteral("DQTAX28")).trimmed());
        if (!tax.lockRecord())
            continue;
        if (r.ok) {
            // The whole range from 3000 to 3999 counts as issued, the same states for which
            // StateText picks its third word. Such a row is not polled again; other states only
            // change the message and stay in the next round.
            if (r.value.BarobillState >= 3000 && r.value.BarobillState <= 3999)
                tax.setField(QStringLiteral("DQTAX29"), QStringLiteral("발행완료"));
            tax.setField(QStringLiteral("DQTAX27"), StateText(r.value.BarobillState, QDate::currentDate()));
        } else {
            // Only the message changes, so the row is asked about again at the next poll.
            tax.setField(QStringLiteral("DQTAX27"), faultText(r.error));
        }
        tax.unlockRecord();
        tax.commit();
        ++polled;
    }
    return polled;
}
