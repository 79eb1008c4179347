#pragma once
// The connector of the default SMS vendor (choice "5"): form posts to its web service for
// login, balance, picture upload, single sends and group sends in batches of 500 numbers.

#include "SmsConnector.h"

#include <QDateTime>
#include <functional>

class MunjaneConnector : public SmsConnector {
public:
    QString letter() const override { return QStringLiteral("J"); }
    bool login(const SmsPrompter &p, bool reportSuccess) override;
    bool needsLoginBeforeSend() const override { return true; }
    void balance(const SmsPrompter &p) override;
    void showBalance(const SmsPrompter &p) override;
    SmsLabels labels() const override { return labels_; }
    QString reservation(bool reserve, const QString &date, const QString &time) const override;
    bool sendSingle(const SmsJob &job, const SmsPrompter &p) override;
    bool sendGroup(const SmsJob &job, const SmsPrompter &p) override;
    QString pageUrl(const QString &button, const SmsPrompter &p) override;

    // The remote name of an uploaded picture, empty on failure.
    QString uploadPicture(const QString &file);

    static constexpr int kBatch = 500;

    // State after the last login and balance query.
    QString customerId() const { return cid_; }
    qint64 balanceAmount() const { return balance_; }
    double smsPrice() const { return sms_; }
    double lmsPrice() const { return lms_; }
    double mmsPrice() const { return mms_; }
    qint64 freeCount() const { return free_; }
    bool accountButtons() const { return buttons_; }
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

private:
    QString host() const;
    QString groupHost() const;

    QString id_, pw_, cid_;
    qint64 balance_ = 0;
    double sms_ = 18, lms_ = 0, mms_ = 0;
    qint64 free_ = 0;
    bool buttons_ = false;
    SmsLabels labels_;
};
