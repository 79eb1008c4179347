#pragma once
// The date part of the range dialogs of the ledger and shipment prints: options "일  별",
// "월  별", "기간별" (and "전  체" when asked for) with their date fields, of which only the
// chosen option's are shown; "설정[F12]" answers the option (1 to 4) and the dates,
// "취소[Esc]" leaves Kind at 0. Enter in the day, month or last-day field moves to
// "설정[F12]", in the first-day field to the last-day field. The window keeps its place.

#include <QDialog>

class QGroupBox;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TxEdit;

class TDQDateScope : public QDialog {
    Q_OBJECT
public:
    TDQDateScope(const QString &placeKey, const QString &caption, bool withAll, QWidget *parent = nullptr);

    int Kind = 0; // 0 cancelled, 1 one day, 2 one month, 3 a period, 4 all
    QString FromDate;
    QString ToDate;

    QRadioButton *RadioDay = nullptr;
    QRadioButton *RadioMonth = nullptr;
    QRadioButton *RadioPeriod = nullptr;
    QRadioButton *RadioAll = nullptr; // null without "전  체"
    TxEdit *xEditDay = nullptr;
    TxEdit *xEditMonth = nullptr;
    TxEdit *xEditFrom = nullptr;
    TxEdit *xEditTo = nullptr;
    QPushButton *BitBtnOk = nullptr;
    QPushButton *BitBtnCancel = nullptr;

public slots:
    void Confirm(); // "설정[F12]"

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Further groups of a dialog go here, below the dates.
    QVBoxLayout *body() const { return body_; }
    // Called by Confirm before the dialog closes with OK.
    virtual void takeResults() {}
    virtual void prepare() {}

private:
    void showOption();
    QString placeKey_;
    QVBoxLayout *body_ = nullptr;
};
