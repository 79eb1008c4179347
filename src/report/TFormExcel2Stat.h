#pragma once
// " 엑셀자료저장": asks how existing records are treated by an import - skip duplicates,
// overwrite them, or empty the table first. Result "stop" when cancelled or closed.

#include "ExcelImportLogic.h"

#include <QDialog>

class QRadioButton;

class TFormExcel2Stat : public QDialog {
    Q_OBJECT
public:
    explicit TFormExcel2Stat(QWidget *parent = nullptr);

    dq::ExcelImportMode mode() const { return mode_; }
    // The mode of choice 0, 1, 2 (as listed in the window).
    static dq::ExcelImportMode modeOfChoice(int choice);

    // Shows the window modally and returns the mode chosen.
    static dq::ExcelImportMode ask(QWidget *parent);

public slots:
    void choose(); // "선택[F12]"

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    QRadioButton *choices_[3] = {};
    dq::ExcelImportMode mode_ = dq::ExcelImportMode::Stop;
};
