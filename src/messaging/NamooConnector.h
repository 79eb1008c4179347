#pragma once
// The connector of SMS choice "3" over its component (NamooGateway): SMS only, messages laid
// out for a 16-byte-wide screen and cut to 80 bytes. The partner code and access key are
// settings of the data folder (LOG\DQSMSKEY.INI [Namoo]) with the built-in values as default.

#include "SmsConnector.h"
#include "SmsGateways.h"

#include <memory>

class NamooConnector : public SmsConnector {
public:
    explicit NamooConnector(std::unique_ptr<NamooGateway> gateway);
    QString letter() const override { return QStringLiteral("N"); }
    bool login(const SmsPrompter &p, bool reportSuccess) override;
    bool needsLoginBeforeSend() const override { return !loggedIn_; }
    void balance(const SmsPrompter &p) override;
    void showBalance(const SmsPrompter &p) override;
    SmsLabels labels() const override { return labels_; }
    QString reservation(bool reserve, const QString &date, const QString &time) const override;
    bool sendSingle(const SmsJob &job, const SmsPrompter &p) override;
    bool sendGroup(const SmsJob &job, const SmsPrompter &p) override;

    bool loggedIn() const { return loggedIn_; }
    // The window's "단체발송목록에서 중복된 전화번호는 제외합니다".
    bool dupe = false;
    NamooGateway &gateway() { return *gateway_; }

private:
    std::unique_ptr<NamooGateway> gateway_;
    QString id_, pw_;
    bool loggedIn_ = false;
    SmsLabels labels_;
};
