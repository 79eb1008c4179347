#pragma once
// " D.M'출력": address labels of a list's rows on one of 22 layouts. The caller sets Table,
// SelectedFilter and the field roles and shows it modally. The rules live in LabelLayout.

#include "Condition.h"
#include "LabelLayout.h"

#include <QDialog>
#include <QSize>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPrinter;
class LabelSampleView;

namespace dq::xbase {
class Dataset;
}

class TFormDQDM : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQDM(QWidget *parent = nullptr);
    ~TFormDQDM() override;

    dq::xbase::Dataset *Table = nullptr;
    dq::xbase::Condition SelectedFilter;
    LabelRoles Roles;

    // The printer of the next print (tests set it); empty: the print dialog " 인쇄작업"
    // chooses a printer or the PDF writer and measures the page.
    std::function<std::unique_ptr<QPrinter>()> choosePrinter;
    // The file of the PDF writer (tests set it); empty: a save dialog asks.
    std::function<QString()> choosePdfFile;

    int printCurrent();  // F7
    int printBelow();    // F8
    int printSelected(); // F9: the caller's own filter is put back afterwards

    QComboBox *ComboBoxSelPaper = nullptr;
    QLineEdit *Margins[8] = {};
    QLineEdit *xEditToIS = nullptr;
    QLineEdit *xEditFromIS = nullptr;
    QCheckBox *Flags[8] = {};
    LabelSampleView *Sample = nullptr;

    // A right click on a sample line: the font dialog for that line kind ("T1" .. "F4"); the
    // choice is kept with the layout and saved when the window closes.
    void ChangeLineFont(const QString &kind);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showLayout();
    void storeLayout();
    void refreshSample();
    int run(const std::function<int(LabelPrinter &, LabelRows &)> &walk);
    std::unique_ptr<QPrinter> printer();

    QList<TPaperData> layouts_;
    QSize measuredMm_; // the print dialog's page (width, height) in millimetres
    int paperNo_ = 1;
    bool updating_ = false; // showLayout is filling the controls
};
