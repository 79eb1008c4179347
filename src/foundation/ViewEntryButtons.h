#pragma once
// The button row of a list with an entry box under it: 신규입력[F2], 자료수정[F3], 자료삭제[F4],
// 자료저장[F12], 저장취소[Esc] and 작업완료[Esc], and the switch between viewing (the list
// usable, the box closed) and entering (the box open under its caption, the list locked).
// The box's title is the mode. [F2], [F3], [F4] and [F12] anywhere in the window click their
// button when it is enabled. The window owns the widgets; this only wires them.

#include <QString>

#include <array>

class QBoxLayout;
class QGroupBox;
class QPushButton;
class QTableView;
class QWidget;

namespace dq::xbase {
class Dataset;
}

namespace dq {

class ViewEntryButtons {
public:
    static const QString kView, kNew, kEdit;

    // Makes the buttons into the window's pointers (new, change, delete, save, cancel, exit),
    // named BitBtnNew .. BitBtnExit, and adds them to row in that order, or with exit before
    // save (exitBeforeSave).
    ViewEntryButtons(QWidget *window, QGroupBox *box, QTableView *grid, QBoxLayout *row, bool exitBeforeSave,
                     const std::array<QPushButton **, 6> &targets);

    bool viewing() const;
    // Viewing: new, change and delete by the user's rights while the table is open.
    void view(bool open);
    void enter(const QString &caption);

    // A row to change or delete: the table open on a live row.
    static bool hasRow(const dq::xbase::Dataset &table);
    // Deletes the current row (locked and committed); a failure is shown and undone.
    static void deleteRow(dq::xbase::Dataset &table);

private:
    QGroupBox *box_;
    QTableView *grid_;
    std::array<QPushButton *, 6> buttons_{};
};

} // namespace dq
