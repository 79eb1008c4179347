#pragma once
// The deposit, loan and card books: one long-lived window over a MoneyBookSpec. The deposit
// book adds the balance ("잔액계산[F7]", the automatic recompute), its settings dialog, two
// reports and the Excel export and import; the loan and card books one report each.
// Modes, held as the entry panel's caption: "자료조회", "신규입력", "자료수정", "자료찾기".
// The table is open only while the window is shown.

#include "BookDialogs.h"
#include "BookWindow.h"
#include "MoneyBookLogic.h"

#include <QDialog>
#include <QHash>
#include <QWidget>

#include <memory>

class BookList;
class EntryPanel;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

namespace dq::xbase {
class Dataset;
class DatasetTableModel;
} // namespace dq::xbase

class MoneyBookWindow : public BookWindow {
    Q_OBJECT
public:
    MoneyBookWindow(MoneyBook book, QWidget *parent = nullptr);

    EntryPanel *panel() const { return panel_; }
    QString AccountFilter; // the name last chosen with the filter button

    void BeginEntry() override;
    void EndEntry() override;
    void ShowEntry() override;
    bool SaveEntry();
    void DeleteEntry();
    void RecalcBalance();   // "잔액계산[F7]"
    // The filter button's step after the picker: a blank name changes nothing.
    void applyAccountFilter(const QString &name);
    void clearAccountFilter();
    // A report button: the range dialog, title and filter, the report.
    void runReport(int id);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // After a save or delete that went well (error empty): the deposit book's balances walked
    // when it keeps them itself. Returns error.
    QString afterWrite(const QString &error);
    void MarkSortColumn();

    const MoneyBookSpec &facts_;
    MoneyBookLogic logic_;
    EntryPanel *panel_ = nullptr;
    QLabel *position_ = nullptr;
    bool perBank_ = true;
    bool autoBalance_ = true;
    BookChange change_; // what the last save or delete changed
};

class TFormBankMain : public MoneyBookWindow {
    Q_OBJECT
public:
    explicit TFormBankMain(QWidget *parent = nullptr) : MoneyBookWindow(MoneyBook::Bank, parent) {}
};
class TFormLentMain : public MoneyBookWindow {
    Q_OBJECT
public:
    explicit TFormLentMain(QWidget *parent = nullptr) : MoneyBookWindow(MoneyBook::Lent, parent) {}
};
class TFormCardMain : public MoneyBookWindow {
    Q_OBJECT
public:
    explicit TFormCardMain(QWidget *parent = nullptr) : MoneyBookWindow(MoneyBook::Card, parent) {}
};

// " 예금관리(환경설정)": BANKSTAT and BANKAUTO, written by its one button.
class TFormBankStat : public BookDialog {
    Q_OBJECT
public:
    explicit TFormBankStat(QWidget *parent = nullptr);
    class QRadioButton *RadioPerBank = nullptr;
    class QRadioButton *RadioOverall = nullptr;
    class QCheckBox *CheckAuto = nullptr;
    void confirm() override; // "확인[Esc]"
};

// " 예금관리 범위설정": a day, month or period and a summary. Impossible dates are refused.
class TFormDQScope91 : public BookDialog {
    Q_OBJECT
public:
    explicit TFormDQScope91(QWidget *parent = nullptr, const QDate &today = QDate::currentDate());
    int Kind = 0;
    QString FromDate, ToDate, Summary;
    class QRadioButton *RadioDay = nullptr, *RadioMonth = nullptr, *RadioPeriod = nullptr;
    class TxEdit *EditDay = nullptr, *EditMonth = nullptr, *EditFrom = nullptr, *EditTo = nullptr, *EditSummary = nullptr;
    void confirm() override; // "설정[F12]"

protected:
    void done(int result) override;
};
