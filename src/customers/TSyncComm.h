#pragma once
// The app-server link: one customer change (TSyncData) and the short-lived client that queues
// it in DQSYNC.DBF (TSyncComm).
//
// The queue holds one row per sync id (SYNC01). Several PCs may queue into one shared data
// folder: the look-up of the sync id and the append of a missing row happen under the
// table lock, so two PCs queueing the same id at once still leave one row.
//
// Posting to the app server (mode "R") is not part of this client yet: a queued row stays
// waiting ("N") until it is sent, which is what a failed post leaves as well.

#include <QString>

#include <array>

class TSyncData {
public:
    static constexpr int kSyncFields = 14;
    static constexpr int kItems = 20;

    // SYNC01 .. SYNC14 by number (1-based); see the column list of DQSYNC.DBF.
    QString &sync(int n) { return sync_[n - 1]; }
    const QString &sync(int n) const { return sync_[n - 1]; }
    // HEAD01 .. HEAD20 / DATA01 .. DATA20 by number (1-based).
    QString &head(int n) { return head_[n - 1]; }
    const QString &head(int n) const { return head_[n - 1]; }
    QString &data(int n) { return data_[n - 1]; }
    const QString &data(int n) const { return data_[n - 1]; }

    // "R": post at once after queueing; "B": keep queued. Never stored.
    QString Mode;

    // The stored column name of field n of each group ("SYNC01", "HEAD07", "DATA20").
    static QString syncColumn(int n);
    static QString headColumn(int n);
    static QString dataColumn(int n);

private:
    std::array<QString, kSyncFields> sync_;
    std::array<QString, kItems> head_;
    std::array<QString, kItems> data_;
};

class TSyncComm {
public:
    // DataFolder: the data folder; empty means xDataFolder().
    explicit TSyncComm(const QString &dataFolder = QString());

    QString DataFolder;
    TSyncData Entry;

    // Stores Entry in the queue: the row of Entry's sync id is replaced, or appended when the
    // queue has none. False (reason in *error, Korean) when the queue table could not be opened
    // or written; nothing is half written then except what the engine committed before.
    bool Save(QString *error = nullptr);
};
