#pragma once
// The rules of the date-range dialog: its opening values and its results. No widgets.
//
// Kind 0 is cancelled, 1 one day (FromDate "YYYY.MM.DD"), 2 one month (FromDate
// "YYYY.MM"), 3 a period (FromDate and ToDate "YYYY.MM.DD"). The dialog checks nothing:
// a period whose start lies after its end comes back as typed.

#include <QDate>
#include <QString>

class DQScope92Logic {
public:
    enum Choice { Day = 1, Month = 2, Period = 3 };

    struct Result {
        int Kind = 0;
        QString FromDate;
        QString ToDate;
    };

    // Opening values: today, this month, and the first of this month to today.
    explicit DQScope92Logic(const QDate &today);
    const QString &day() const { return day_; }
    const QString &month() const { return month_; }
    const QString &periodFrom() const { return from_; }
    const QString &periodTo() const { return to_; }

    static Result confirm(Choice choice, const QString &day, const QString &month, const QString &from,
                          const QString &to);
    static Result cancelled() { return Result{}; }

private:
    QString day_;
    QString month_;
    QString from_;
    QString to_;
};
