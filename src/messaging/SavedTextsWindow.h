#pragma once
// The list of saved texts (SMS or mail) beside a preview: add [F2], change [F3] and delete [F4]
// by the user's rights, choose with [F12], the default button or a double click. A window
// declares its table, texts and key (SavedTextsForm) and fills its preview for the current
// row. After closing, ChosenTitle and ChosenText hold the current row's <prefix>MSG (trimmed)
// and <prefix>MEM. SavedTextEditor edits one row.

#include "foundation/RowChange.h"

#include <QDialog>
#include <memory>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace dq {
class ListGrid;
}
namespace dq::xbase {
class Dataset;
class DatasetTableModel;
}

struct SavedTextsForm {
    QString prefix; // the table's fields <prefix>GRP, <prefix>MSG, <prefix>MEM
    bool (*open)(const QString &folder, dq::xbase::Dataset &table, bool fullCommit, bool rebuild) = nullptr;
    QString title, key;
    int width = 820;
    QString messageCaption;  // the second column's title
    QStringList buttonTexts; // add, change, delete, choose, close
    QString editorTitle;
    bool editorSubject = false; // the editor has a subject box; otherwise the summary of the text
    bool editorNoWrap = false;
};

class SavedTextsWindow : public QDialog {
    Q_OBJECT
public:
    ~SavedTextsWindow() override;
    QString ChosenTitle, ChosenText;

    QTableView *Grid = nullptr;
    QLabel *LabelCount = nullptr;
    QPushButton *BitBtnAdd = nullptr;
    QPushButton *BitBtnEdit = nullptr;
    QPushButton *BitBtnDelete = nullptr;
    QPushButton *BitBtnOk = nullptr;
    QPushButton *BitBtnCancel = nullptr;

    void refresh();
    void edit(bool add);
    void deleteCurrent();
    dq::xbase::Dataset *table() { return table_.get(); }

protected:
    // row: where the preview goes, after the grid (added with gridStretch).
    SavedTextsWindow(SavedTextsForm form, int gridStretch, QWidget *parent);
    QHBoxLayout *row() const { return row_; }
    // Shows the row recNo (0: none) in the preview.
    virtual void preview(uint32_t recNo) = 0;
    const SavedTextsForm &form() const { return form_; }

    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QString field(const char *name) const;
    uint32_t currentRecNo() const;
    const SavedTextsForm form_;
    std::unique_ptr<dq::xbase::Dataset> table_;
    QHBoxLayout *row_ = nullptr;
    dq::xbase::DatasetTableModel *model_ = nullptr;
    dq::ListGrid *grid_ = nullptr;
};

class SavedTextEditor : public QDialog {
    Q_OBJECT
public:
    // add: a new row; otherwise the table's current row.
    SavedTextEditor(const SavedTextsForm &form, bool add, dq::xbase::Dataset *table, QWidget *parent = nullptr);
    QLineEdit *EditGroup = nullptr;
    QLineEdit *EditSubject = nullptr; // only with form.editorSubject
    QPlainTextEdit *MemoText = nullptr;
    void saveAndClose();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The current row as stored into the boxes, kept in asRead_.
    void showStored();

    const QString prefix_;
    const bool add_;
    dq::xbase::Dataset *table_;
    dq::RowAsRead asRead_; // the text as the edit read it
};
