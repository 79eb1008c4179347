#pragma once
// The small modal dialogs of the tax-document list: sort order, the range of the two issue
// lists, the list's scope, the one-line input and the document-number renumbering. Each is
// created by its caller, filled, shown modally and freed; each keeps its place under its key.

#include "TaxFilters.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace dq::xbase {
class Dataset;
}

// " 정렬순서": orders 1..5 of DQTAX.DBF, set on the given table at once.
class TFormDQTaxSort : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQTaxSort(QWidget *parent = nullptr);
    dq::xbase::Dataset *Table = nullptr;
    QRadioButton *Choices[5] = {};

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;
};

// The date edits shared by the range and scope dialogs.
struct TaxDateBox {
    QRadioButton *kind[4] = {};
    QLineEdit *day = nullptr, *month = nullptr, *from = nullptr, *to = nullptr;
    TaxFilters::DateRange range() const;
};

// " 범위설정" of the two issue lists.
class TFormDQScope43 : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQScope43(QWidget *parent = nullptr);
    bool PeriodMode = true;
    QString CorpCode; // the current row's business number
    QString CorpName; // the current row's company name

    // After "설정[F12]" (DateKind 0 when cancelled).
    int DateKind = 0;
    TaxFilters::DateRange Dates;
    int CorpKind = 1;
    QString CorpValue;
    int IssueOption = 1;
    int DetailOption = 1;

    TaxDateBox DateBox;
    QRadioButton *Corp[3] = {};
    QRadioButton *Issue[3] = {};
    QRadioButton *Detail[2] = {};
    QLineEdit *xEditCorpName = nullptr;
    QLineEdit *xEditCorpCode = nullptr;
    void apply(); // "설정[F12]"

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;
};

// " 범위설정" of the list's scope.
class TFormDQScope45 : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQScope45(QWidget *parent = nullptr);
    TaxFilters::DateRange Dates;
    int SendOption = 1;
    TaxDateBox DateBox;
    QRadioButton *Send[3] = {};
    void apply();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;
};

// One line of input.
class TFormDQStatGet : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQStatGet(QWidget *parent = nullptr);
    QString Title, Prompt, Value;
    QString Result;
    QLineEdit *xEditText = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
};

// " 문서번호정리": pads the document numbers to one width (TaxRenumber).
class TFormDQTaxChange : public QDialog {
    Q_OBJECT
public:
    explicit TFormDQTaxChange(QWidget *parent = nullptr);
    dq::xbase::Dataset *HeaderTable = nullptr;
    dq::xbase::Dataset *LineTable = nullptr;
    QComboBox *ComboBoxDigit = nullptr;
    void run(); // "진행[F12]"

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;
};
