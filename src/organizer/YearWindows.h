#pragma once
// TFormYearData " 연중행사" (the annual events of DQMS.DBF) and TFormYearMain " 일정계획관리"
// (the year planner over TIME\DQ<yyyy>.DBF) with the planner's dialogs TFormDateAdd and
// TFormYearMonth. Long-lived, on top; rules live in YearDataLogic and PlannerLogic.

#include "BookDialogs.h"
#include "BookWindow.h"
#include "PlannerLogic.h"

#include <QDialog>
#include <QHash>
#include <QWidget>

#include <memory>

class BookList;
class EntryPanel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TxEdit;

namespace dq {
class ListGrid;
}
namespace dq::xbase {
class Dataset;
class DatasetTableModel;
} // namespace dq::xbase

class TFormYearData : public BookWindow {
    Q_OBJECT
public:
    explicit TFormYearData(QWidget *parent = nullptr);
    EntryPanel *panel() const { return panel_; }
    void BeginEntry() override;
    void EndEntry() override;
    void ShowEntry() override;
    bool SaveEntry();
    void DeleteEntry();

protected:
    void showEvent(QShowEvent *event) override;

private:
    EntryPanel *panel_ = nullptr;
    QLabel *count_ = nullptr;
};

class TFormYearMain : public QWidget {
    Q_OBJECT
public:
    explicit TFormYearMain(QWidget *parent = nullptr);
    ~TFormYearMain() override;
    dq::xbase::Dataset &table() { return *year_; }
    dq::xbase::DatasetTableModel *model() const { return model_; }
    QPushButton *button(const QString &name) const { return buttons_.value(name); }
    TxEdit *timeEdit(int slot) const { return times_.value(slot); }   // 0-based
    TxEdit *textEdit(int slot) const { return texts_.value(slot); }
    QPlainTextEdit *memo() const { return memo_; }
    int shownYear() const { return shownYear_; }

    void OpenYear(int year, const QString &date = QString());
    void ShowDay();
    // Adds the day "MM.DD" of the shown year (F2's step after TFormDateAdd).
    void addDay(const QString &monthDay);
    void timeLeft(int slot);  // leaving a time edit: sort and write the slots
    void textLeft();          // leaving a text edit: write the texts
    void saveMemo();
    void cancelMemo();
    void importEvents();      // "행사등록"

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshList();
    void setMemoEditing(bool on);
    bool hasDay() const;   // the table stands on a row the day panel shows
    // Before a write from the day panel: in a year without rows the day the panel stands
    // for gets its row first. False after a message when it cannot be made.
    bool ensureDay();

    std::unique_ptr<dq::xbase::Dataset> year_;
    std::unique_ptr<dq::xbase::Dataset> dqms_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    QTableView *grid_ = nullptr;
    dq::ListGrid *list_ = nullptr;
    QVector<TxEdit *> times_, texts_;
    QPlainTextEdit *memo_ = nullptr;
    QLabel *labelYear_ = nullptr, *labelDay_ = nullptr, *position_ = nullptr;
    QHash<QString, QPushButton *> buttons_;
    int shownYear_ = 0;
    QString emptyDay_; // "YYYY.MM.DD" the day panel stands for while the year has no rows
    bool memoEditing_ = false;
    dq::RowAsRead dayAsRead_; // the day row as the screen shows it
};

class TFormDateAdd : public BookDialog {
    Q_OBJECT
public:
    explicit TFormDateAdd(QWidget *parent = nullptr);
    QString MonthDay;
    TxEdit *EditMM = nullptr, *EditDD = nullptr;
    void confirm() override; // "확인[F12]"
};

class TFormYearMonth : public BookDialog {
    Q_OBJECT
public:
    explicit TFormYearMonth(QWidget *parent = nullptr);
    QString Year;
    dq::xbase::Dataset *Table = nullptr;
    TxEdit *EditDay = nullptr, *EditCont = nullptr;
    // Writes the event; false (message shown) when refused.
    bool write();
    void confirm() override; // "확인[F12]": closes when written

protected:
    void done(int result) override;
};
