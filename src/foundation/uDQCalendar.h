#pragma once
// The calendar dialog and the lunar conversion service.
//
// xPickDate shows the dialog on today and hands back the chosen day as "YYYY.MM.DD";
// callers write it into their field only when it returns true. xLunarConvert converts
// between the solar and the Korean lunar calendar (see ConvertLunarText).

#include "DQCalendarLogic.h"

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;
class QSpinBox;
class TxCalendarCell;

class TFormDQCalendar : public QDialog {
    Q_OBJECT
public:
    // today: the day the dialog opens on.
    explicit TFormDQCalendar(QWidget *parent = nullptr, const QDate &today = QDate::currentDate());

    QDate SelectedDate() const { return logic_.selectedDate(); }
    QString SelectedText() const { return logic_.dateLabel(); }
    const DQCalendarLogic &logic() const { return logic_; }

    QString ConvertLunar(const QString &date, bool &leapMonth, const QString &mode) const;
    QString CycleName(int lunarYear) const;
    QString AnimalName(int lunarYear) const;

    // Controls, named as the window's definition names them.
    QSpinBox *AdvSpinEditYYYY = nullptr;
    QSpinBox *AdvSpinEditMM = nullptr;
    std::array<TxCalendarCell *, DQCalendarLogic::kCells> Cells{};
    QLabel *LabelDate = nullptr;
    QLabel *LabelKanJi = nullptr;
    QLabel *LabelUmDay = nullptr;
    QPushButton *AdvSmoothButtonOK = nullptr;
    QPushButton *AdvSmoothButtonCancel = nullptr;

    // Moves the selection as the window's keys do (for scripted use and tests).
    void selectDay(const QDate &day);

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool handleKey(int key);
    void ShowMonth();
    void cellClicked(int index);
    void cellDoubleClicked(int index);
    void yearSpinChanged(int year);
    void monthSpinChanged(int month);

    DQCalendarLogic logic_;
    bool updating_ = false;
    bool placed_ = false;
};

// A day cell of the calendar grid.
class TxCalendarCell : public QWidget {
    Q_OBJECT
public:
    explicit TxCalendarCell(QWidget *parent = nullptr);
    void setDay(int day);
    QString text() const;
    void setTextColor(const QColor &c);
    void setBackground(const QColor &c);
    QColor background() const { return background_; }

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QString text_;
    QColor textColor_ = Qt::black;
    QColor background_ = Qt::white;
};

// Shows the calendar; date receives the selected day (also when cancelled). True only
// when the dialog was confirmed.
bool xPickDate(QString &date);
// ConvertLunarText through the calendar window's service.
QString xLunarConvert(const QString &date, bool &leapMonth, const QString &mode);
