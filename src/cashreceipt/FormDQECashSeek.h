#pragma once
// " 빠른검색": finds a receipt on a data set of its own (the register's list never changes) by
// the search column, the issue date or "/customer code" (ECashRegisterSeek). Serves the
// register and the entry window's "현금영수증 발행내역".

#include "QuickSeekDialog.h"

class TFormDQECashSeek : public dq::QuickSeekDialog {
    Q_OBJECT
public:
    explicit TFormDQECashSeek(QWidget *parent = nullptr);

    // Set by the caller: a condition text built with the bound-value builder, used while
    // FilterOn.
    QString Filter;
    bool FilterOn = false;

    // After OK.
    QString ChosenCode;     // DQEC14 as stored
    QString ChosenName;     // DQEC15 trimmed
    QString ChosenKind;     // DQEC03
    QString ChosenIdentity; // DQEC04 trimmed
    QString ChosenCustomerKind; // DQEC16
    uint32_t ChosenRecNo = 0;

protected:
    bool openTable(const QString &dataFolder, dq::xbase::Dataset &table, QString *failure) override;
    dq::QuickSeekFound find(dq::xbase::Dataset &table, int kind, const QString &text) override;
    void take(dq::xbase::Dataset &table) override;
};
