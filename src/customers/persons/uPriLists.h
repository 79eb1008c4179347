#pragma once
// The record window's two modal lists over DQM.DBF:
//   TFormPriAll  " 전체자료보기": a wide grid over the record window's own data set; the row
//                current when it closes is the record window's current row.
//   TFormPriDupe " 자료중복확인": the persons whose search column DQM65 contains the value being
//                checked (blanks and dashes removed, bound value), in a data set of its own;
//                "해당자료로 이동[F12]" hands back the chosen record number.
// Both paint the sort column yellow, keep their grid layout and place, and offer the font and
// the column-order reset in their pop-up menu.

#include <QDialog>
#include <QStringList>

#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QTableView;

namespace dq {
class ListGrid;
}
namespace dq::xbase {
class Dataset;
class DatasetTableModel;
}

class PriListWindow : public QDialog {
    Q_OBJECT
public:
    QTableView *DBGrid1 = nullptr;
    QLabel *StaticTextRec = nullptr;
    QMenu *PopupMenu = nullptr;
    dq::xbase::DatasetTableModel *model() const { return model_; }

    void goToRecord(uint32_t recno);

protected:
    PriListWindow(QWidget *parent, const QString &objectName, const QString &caption, const QString &gridKey);
    ~PriListWindow() override;
    void attach(dq::xbase::Dataset *table, const QStringList &fields);
    void detach();
    void showRecordCount();
    // The grid's columns from fields_ (the sort column yellow, blueColumn_ light blue).
    void setColumns();
    dq::xbase::Dataset *table_ = nullptr;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    QStringList fields_;
    QString gridKey_;
    int blueColumn_ = -1;
    dq::ListGrid *grid_ = nullptr;
};

class TFormPriAll : public PriListWindow {
    Q_OBJECT
public:
    explicit TFormPriAll(QWidget *parent = nullptr);
    dq::xbase::Dataset *Table = nullptr;
    QPushButton *BitBtnOK = nullptr, *BitBtnSeek = nullptr, *BitBtnSort = nullptr, *BitBtnPrt = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
};

class TFormPriDupe : public PriListWindow {
    Q_OBJECT
public:
    explicit TFormPriDupe(QWidget *parent = nullptr);
    ~TFormPriDupe() override;
    QString SearchText;
    int ChosenRecNo = 0;
    QPushButton *BitBtnGO = nullptr, *BitBtnClose = nullptr;
    dq::xbase::Dataset &table() { return *own_; }
    void Choose();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<dq::xbase::Dataset> own_;
};
