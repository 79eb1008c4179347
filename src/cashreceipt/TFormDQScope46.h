#pragma once
// " 범위설정": the range of a cash-receipt list: one day, one month or a period, at most one
// narrowing (identity number, item or customer code, filled from the register's current
// row) and approved / not approved / all. The register reads Result after the window closes;
// Result.kind 0 means cancelled.

#include "ECashLists.h"

#include <QDialog>

class QLineEdit;
class QRadioButton;

class TFormDQScope46 : public QDialog {
    Q_OBJECT
public:
    // The register's current row's DQEC04, DQEC17 and DQEC14 (shown trimmed).
    TFormDQScope46(const QString &identity, const QString &item, const QString &code, QWidget *parent = nullptr);

    ECashLists::Scope Result;

    QRadioButton *RadioDate[3] = {};   // "일  별", "월  별", "기간별"
    QRadioButton *RadioNarrow[4] = {}; // none, identity, item, code
    QRadioButton *RadioApproval[3] = {}; // "A", "N", "Y"
    QLineEdit *EditDay = nullptr, *EditMonth = nullptr, *EditFrom = nullptr, *EditTo = nullptr;
    QLineEdit *EditIdentity = nullptr, *EditItem = nullptr, *EditCode = nullptr;

    // "설정[F12]": stores the choice in Result and closes accepted.
    void confirm();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    void showDateFields();
};
