#pragma once
// The calls the caller-ID program logged for one customer, without widgets: the older log
// DQCID.DBF, then the current log DQCIDT.DBF, each in date and time order, for the customer's
// code exactly as stored and its kind ("P" person, "C" company). At most 3,000 calls are
// listed: the latest ones, still oldest first.

#include <QList>
#include <QString>

class CallListLogic {
public:
    static constexpr int kMaxCalls = 3000;

    struct Call {
        QString when;    // CIDDATE, a blank, CIDTIME
        QString number;  // CIDTELE
        QString line;    // CIDLINE
        QString name;    // CIDNAME
        QString address; // CIDADDR
        bool marked = false; // CIDBUFF "B"
    };

    // The calls of code (10 bytes as stored) and kind. *leftOut tells how many older calls
    // were left out. False (reason in *error) when a log could not be opened; a missing log
    // file holds no calls.
    static bool load(const QString &folder, const QString &kind, const QString &code, QList<Call> &calls,
                     int *leftOut = nullptr, QString *error = nullptr, int maxCalls = kMaxCalls);
};
