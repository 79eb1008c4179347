#pragma once
// The connector of SMS choices "1" and "2" (two accounts at one vendor) over its component
// (SuremGateway): login ticket, balance, SMS in 88-byte pieces a second apart, MMS.

#include "SmsConnector.h"
#include "SmsGateways.h"

#include <QStringList>
#include <functional>
#include <memory>

// The three parts of a number's digits (a number beginning "013": 4, 3, rest; else by
// length 11: 3-4-4, 10: 3-3-4, 9: 2-3-4, other: 3, 3, rest).
QStringList smsPhoneParts(const QString &number);
// Pieces of at most width bytes, never splitting a character.
QStringList smsPieces(const QString &message, int width);

class SuremConnector : public SmsConnector {
public:
    explicit SuremConnector(std::unique_ptr<SuremGateway> gateway);
    QString letter() const override { return QStringLiteral("S"); }
    void setAccount(const QString &account) { account_ = account; }
    QString account() const { return account_; }
    bool login(const SmsPrompter &p, bool reportSuccess) override;
    bool needsLoginBeforeSend() const override { return !loggedIn_; }
    void balance(const SmsPrompter &p) override;
    void showBalance(const SmsPrompter &p) override;
    SmsLabels labels() const override { return labels_; }
    QString reservation(bool reserve, const QString &date, const QString &time) const override;
    bool sendSingle(const SmsJob &job, const SmsPrompter &p) override;
    bool sendGroup(const SmsJob &job, const SmsPrompter &p) override;
    QString pageUrl(const QString &button, const SmsPrompter &p) override;

    bool loggedIn() const { return loggedIn_; }
    SuremGateway &gateway() { return *gateway_; }
    // The clock (milliseconds) and the wait between pieces; tests replace them.
    std::function<qint64()> clockMs;
    std::function<void()> idle;

private:
    int sendPieces(const QString &sender, const QString &receiver, const QString &name, const SmsJob &job,
                   const QString &message);
    void setLabels(qint64 balance, qint64 price);

    std::unique_ptr<SuremGateway> gateway_;
    QString account_ = QStringLiteral("1");
    QString id_, pw_, ticket_;
    bool loggedIn_ = false;
    SmsLabels labels_;
};
