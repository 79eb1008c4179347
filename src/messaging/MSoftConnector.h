#pragma once
// The connector of SMS vendor choice "4": form posts to its web service for login, balance
// and prices and one request per message; MMS pictures go to its FTP server (active mode)
// whose account is a setting of the data folder.

#include "SmsConnector.h"

#include <QDateTime>
#include <functional>

class MSoftConnector : public SmsConnector {
public:
    QString letter() const override { return QStringLiteral("M"); }
    bool login(const SmsPrompter &p, bool reportSuccess) override;
    bool needsLoginBeforeSend() const override { return false; }
    void balance(const SmsPrompter &p) override;
    void showBalance(const SmsPrompter &p) override;
    SmsLabels labels() const override { return labels_; }
    QString reservation(bool reserve, const QString &date, const QString &time) const override;
    bool sendSingle(const SmsJob &job, const SmsPrompter &p) override;
    bool sendGroup(const SmsJob &job, const SmsPrompter &p) override;
    QString pageUrl(const QString &button, const SmsPrompter &p) override;

    bool uploadPicture(const QString &file, const QString &remoteName);
    QString remoteName(const QString &file) const;

    qint64 balanceAmount() const { return balance_; }
    qint64 smsPrice() const { return sms_; }
    qint64 lmsPrice() const { return lms_; }
    qint64 mmsPrice() const { return mms_; }
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // The reply read leniently: a leading "-" and the digits count, all else dropped.
    static int replyCode(const QString &reply);

private:
    void readAccount();
    int post(SmsKind kind, const QString &receiver, const SmsJob &job, const QString &remote, bool group);

    QString id_, pw_, lastReply_;
    qint64 balance_ = 0, sms_ = 18, lms_ = 0, mms_ = 0;
    SmsLabels labels_;
};
