#pragma once
// " 빠른검색": finds a row of a list on a data set of the dialog's own (the list behind it never
// moves) by one of the declared kinds, chooses it with [F12], [Enter] on the grid or a double
// click, and hands the row to the caller. One search that finds one row chooses it at once.
// A window declares its form (QuickSeekForm: kinds, texts, columns, key) and the steps that
// differ: opening its table, running its search and taking the chosen row; what it keeps
// between openings it may restore and remember itself.
//
// Keys: [F8] back to the box, [Alt+1].. the kinds, [Enter] in the box searches, [Up]/[Down]
// from the box into the grid, [Esc] cancels. The grid is a ListGrid (menu, layout under the
// key, order colour).

#include "ListGrid.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAbstractProxyModel;
class QBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;
class TxEdit;

namespace dq::xbase {
class Dataset;
}

namespace dq {

// What a search found: one row (chosen at once), many (the grid shows them) or none.
struct QuickSeekFound {
    enum class Outcome { Nothing, One, Many };
    Outcome outcome = Outcome::Nothing;
    uint32_t recno = 0; // One: the row
    QString message;    // the result line
};

// A search's result in the frame's terms: any result with an outcome (One, Many or another
// for nothing), recno and message.
template <class Result>
QuickSeekFound quickSeekFound(const Result &r)
{
    using From = decltype(r.outcome);
    using To = QuickSeekFound::Outcome;
    return {r.outcome == From::One ? To::One : r.outcome == From::Many ? To::Many : To::Nothing, r.recno, r.message};
}

struct QuickSeekForm {
    QString objectName;
    QString key; // the saved layout and position
    // The kinds' captions; [Alt+n] picks the n-th (a caption's own "&n" mnemonic does it).
    QStringList kinds;
    // Side by side in a box titled kindsTitle, "찾을 자료는[F8]" before the box and the
    // result line above the grid; otherwise one under the other, the line beside the buttons.
    bool kindsInRow = false;
    QString kindsTitle;
    QString prompt;   // the line on opening, on a kind's choice and on [F8]
    QString boxTip;   // the box's tool tip
    int maxLength = 0; // the box's limit in bytes; 0: none
    QString okText = QStringLiteral("선택[F12]");
    QString cancelText = QStringLiteral("취소[Esc]");
    int top = 230, left = 40;
    // Opens with the kind used last time and a blank in the box selected to type over;
    // otherwise with the first kind and an empty box (unless restore() is the window's own).
    bool rememberKind = false;
    std::vector<ListColumn> columns;
    // A proxy between the grid's model and the view (row colours, marks); null: none.
    std::function<QAbstractProxyModel *(QObject *parent)> proxy;

    // The receipts' form: the search column (firstKind, "&1.…") or "&2.발행일자", side by side.
    static QuickSeekForm byIssueDate(const QString &key, const QString &firstKind);
};

class QuickSeekDialog : public QDialog {
    Q_OBJECT
public:
    ~QuickSeekDialog() override;

    QList<QRadioButton *> RadioItem;
    TxEdit *xEditSeek = nullptr;
    QPushButton *BitBtnRun = nullptr;
    QLabel *LabelMessage = nullptr;
    QTableView *DBGrid = nullptr;
    QPushButton *BitBtnOK = nullptr;
    QPushButton *BitBtnCancel = nullptr;
    ListGrid *list() const { return grid_; }
    dq::xbase::Dataset &table() const { return *table_; }

    // Opens the table (once; false when it cannot be opened, the message shown).
    bool prepare();
    // One search with the box's text; false when it found nothing.
    bool search();
    // Takes the current row and closes with OK.
    void choose();

protected:
    QuickSeekDialog(QuickSeekForm form, QWidget *parent);
    // The checked kind's index; the number of kinds when none is checked.
    int kind() const;
    // Where a window adds its own options under the kinds.
    QBoxLayout *kindsLayout() const { return kindsLayout_; }

    // Opens the table in the data folder on its order and the caller's rows; on failure the
    // text to show (empty: the table's error).
    virtual bool openTable(const QString &dataFolder, dq::xbase::Dataset &table, QString *failure) = 0;
    // The rows found stay the table's rows; One leaves its row current.
    virtual QuickSeekFound find(dq::xbase::Dataset &table, int kind, const QString &text) = 0;
    // Copies the chosen row (the table's current row) into the caller's results.
    virtual void take(dq::xbase::Dataset &table) = 0;
    // After opening: the kind and box of the last time (rememberKind) or the first kind.
    virtual void restore(dq::xbase::Dataset &table);
    // On closing, before the table closes (it may not be open).
    virtual void remember(dq::xbase::Dataset &table);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void pickKind(int kind);
    void toBox();
    const QuickSeekForm form_;
    std::unique_ptr<dq::xbase::Dataset> table_;
    QBoxLayout *kindsLayout_ = nullptr;
    ListGrid *grid_ = nullptr;
    bool prepared_ = false;
};

} // namespace dq
