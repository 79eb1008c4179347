#pragma once
// TFormDQCallerSum: " 통화량 집계", the calls of one year per day (both logs, in date and time
// order, a repeated number counted once) in a grid of 12 months by 31 days with the month
// totals, the busiest day in red and today in blue; printed through TDQPrt32.

#include "CallLogViews.h"

#include <QDialog>
#include <QDate>

class QPushButton;
class QTableWidget;

class TFormDQCallerSum : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQCallerSum(QString dataFolder, QWidget *parent = nullptr);

    QTableWidget *Grid = nullptr;
    QPushButton *ButtonPrior = nullptr, *ButtonNext = nullptr, *ButtonThisYear = nullptr, *ButtonReport = nullptr,
                *ButtonClose = nullptr;
    const CallCounts &counts() const { return counts_; }
    int year() const { return year_; }
    std::function<QDate()> today = [] { return QDate::currentDate(); };

public slots:
    void ShowYear(int year);
    void Report();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill();

    QString dataFolder_;
    int year_ = 0;
    CallCounts counts_;
};
