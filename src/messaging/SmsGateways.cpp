/*
 * Implements both vendor gateways for a program without the vendors' components: available() is
 * false and the operations fail at once without calling anything outside. The classes are
 * reachable only through the two factory functions at the end, which hand ownership to the caller.
 */
#include "SmsGateways.h"

namespace {

// Serves both as the result of the Surem calls and as the error number of Namoo.
const int kFailed = -1;

class UnavailableSurem : public SuremGateway {
public:
    bool available() const override { return false; }
    QString unavailableText() const override
    {
        return QStringLiteral("슈어엠 문자전송 부품(SMSCall.DLL, MMSCall.DLL)을 이 컴퓨터에서 사용할 수 없습니다.\r\r"
                              "다른 문자서비스를 선택하시거나 고객지원실로 문의주세요");
    }
    // The ticket, balance and price are left untouched here and in the calls below, so a caller
    // must not read them after a failure.
    int login(const QString &, const QString &, QString &, qint64 &, qint64 &) override { return kFailed; }
    int balance(const QString &, const QString &, const QString &, qint64 &, qint64 &) override { return kFailed; }
    int sendSms(const SuremSmsCall &, qint64 &, qint64 &) override { return kFailed; }
    int sendMms(const SuremMmsCall &) override { return kFailed; }
};

class UnavailableNamoo : public NamooGateway {
public:
    bool available() const override { return false; }
    QString unavailableText() const override
    {
        return QStringLiteral("나무넷 문자전송 부품(NamooSMSCOM.DLL)을 이 컴퓨터에서 사용할 수 없습니다.\r\r"
                              "다른 문자서비스를 선택하시거나 고객지원실로 문의주세요");
    }
    bool login(const QString &, const QString &, const QString &, const QString &) override { return false; }
    NamooError lastError() override { return {true, kFailed, unavailableText()}; }
    bool account(qint64 &, qint64 &) override { return false; }
    // SmsGroup refuses a group send at a price of 0, as its cost cannot be compared with the
    // balance.
    qint64 unitPrice() override { return 0; }
    bool send(const QString &, const QString &, const QString &, const QString &, NamooError &error) override
    {
        // Filled on failure so that the caller has the text to show without asking lastError()
        // again.
        error = lastError();
        return false;
    }
    bool topUpPage() override { return false; }
    bool resultsPage() override { return false; }
};

} // namespace

std::unique_ptr<SuremGateway> makeUnavailableSuremGateway() { return std::make_unique<UnavailableSurem>(); }
std::unique_ptr<NamooGateway> makeUnavailableNamooGateway() { return std::make_unique<UnavailableNamoo>(); }
