#pragma once
// The frame both address maintenance windows share (TFormPostMain over POSTCODE.DBF,
// TFormZipMain over ZIPCODE.DBF): the table, a grid over it with its navigator, the tool
// buttons, the record box with its save and cancel buttons, the modes, and the steps that
// are the same in both (change, cancel, delete, find, font). Each window adds its fields,
// its record display and save, and its own tools. Rules live in AddressTableLogic.
//
// The table is opened when the window is shown and closed when it closes. The grid reads
// only the rows in view (DatasetTableModel); the grid's current row is the table's.

#include "AddressTableLogic.h"

#include <QDialog>
#include <QList>
#include <QMap>

#include <functional>
#include <memory>

class QAction;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QVBoxLayout;
class TxEdit;

namespace dq {
class ListGrid;
}
namespace dq::xbase {
class Dataset;
class DatasetTableModel;
}

class AddressTableWindow : public QDialog {
    Q_OBJECT
public:
    ~AddressTableWindow() override;

    QTableView *DBGrid1 = nullptr;
    // Navigator: first, prior, next, last, refresh.
    QPushButton *NavFirst = nullptr, *NavPrior = nullptr, *NavNext = nullptr, *NavLast = nullptr,
                *NavRefresh = nullptr;
    QPushButton *SpeedButtonADD = nullptr; // "신규[F2]"
    QPushButton *SpeedButtonREP = nullptr; // "수정[F3]"
    QPushButton *SpeedButtonDEL = nullptr; // "삭제[F4]"
    QPushButton *SpeedButtonFnd = nullptr; // "검색[F5]"
    QGroupBox *GroupBoxRecord = nullptr;   // caption: the mode
    QLabel *StaticTextRec = nullptr;       // "<record> / <count>"
    QPushButton *BitBtnSaveOK = nullptr;     // "자료저장[F12]"
    QPushButton *BitBtnSaveCancel = nullptr; // "저장취소[Esc]"
    QPushButton *BitBtnExt = nullptr;        // "완료[Esc]"
    QMenu *PopupMenu = nullptr;              // the grid's pop-up menu
    QAction *PopUpFont = nullptr, *PopUpReset = nullptr; // its "폰트지정" and "셀순서 초기화"

    dq::xbase::Dataset &table() { return *table_; }
    dq::xbase::DatasetTableModel *model() const { return model_; }
    dq::AddressMode mode() const { return mode_; }
    bool tableOpen() const;

    // The on-show steps (showing the window runs them once).
    virtual void FormShow() = 0;

    // Shared handlers.
    void SpeedButtonREPClick();     // mode "자료수정"
    void SpeedButtonDELClick();     // question, then the row is deleted
    void BitBtnSaveCancelClick();   // the row again, browse mode
    void BitBtnExtClick();          // closes
    void DBGrid1DblClick();         // as "수정[F3]"
    void PopUpFontClick();
    void SpeedButtonFndClick();     // the address search; the row picked becomes current
    // Saves the record box; false (after a message, edit mode kept) when it cannot.
    bool BitBtnSaveOKClick();

    // Makes record recno current and the grid show it.
    void goToRecord(uint32_t recno);

protected:
    // layoutKey: the key of the grid layout (and the window place).
    AddressTableWindow(QWidget *parent, const QString &objectName, const QString &caption, const QString &layoutKey);

    // Built by the subclass: the record box's fields, laid out in recordLayout.
    virtual QList<TxEdit *> recordFields() const = 0;
    // Fills the fields from the current row.
    virtual void showRecord() = 0;
    // The fifth tool button ("자료구성[F7]" or "정렬[F6]") and whether it needs the
    // supervisor right.
    virtual QPushButton *extraButton() const = 0;
    virtual bool extraNeedsSupervisor() const = 0;
    // Saves the record box in mode (new or change); false with the reason in error. A change
    // passes editRead() on, so that a row another PC saved meanwhile is not written over.
    virtual bool saveRecord(dq::AddressMode mode, QString *error) = 0;
    // The row as the change read it ("자료수정").
    const dq::RowAsRead &editRead() const { return asRead_; }
    // The extra tool button, laid out after the others and pressed by key.
    QPushButton *addExtraButton(const QString &name, const QString &text, int key);
    // A field of the record box; bytes 0: no limit; latin: typed in Latin capitals.
    static TxEdit *recordField(const QString &name, int bytes, bool latin);
    // The search runs over road-name addresses (else lot-number ones).
    bool searchRoads_ = false;
    // Buttons pressed by function keys (when enabled).
    QMap<int, QPushButton *> keyButtons_;

    // Opens the table through opener-like code given by the subclass, then attaches the grid
    // to columns (field, caption). False (after a message) when the table cannot be opened.
    bool openTable(const std::function<bool(dq::xbase::Dataset &)> &open, const QStringList &fields,
                   const QStringList &captions);
    void closeTable();
    // The grid follows the table's order, query and rows again.
    void refreshGrid();
    // The grid shows no table while an import refills it, and the table again afterwards.
    void detachGrid();
    void attachGrid();

    void setMode(dq::AddressMode mode);
    void showCurrentRow();
    void applyFormColor();
    // Column colours: the column of orderField yellow (empty: the table's order), blueColumn
    // (if >= 0) light blue, the others white.
    void paintColumns(const QString &orderField, int blueColumn = -1);

    // The record box layout the subclass fills.
    QGridLayout *recordLayout_ = nullptr;
    QHBoxLayout *toolLayout_ = nullptr;
    QVBoxLayout *sideLayout_ = nullptr;
    // The list grid: sync, pop-up menu (the window's items go in with addMenuItem), layout.
    dq::ListGrid *grid_ = nullptr;

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Keeps the grid layout and the window place, and closes the table.
    void done(int result) override;

private:
    bool handleKey(int key);
    void moveGrid(int row);

    std::unique_ptr<dq::xbase::Dataset> table_;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    dq::AddressMode mode_ = dq::AddressMode::Browse;
    dq::RowAsRead asRead_;
    QStringList gridFields_;
    const QString layoutKey_;
    bool shown_ = false;
};
