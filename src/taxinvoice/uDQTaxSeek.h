#pragma once
// " 빠른검색": finds a tax document on a dataset of its own (the list's filters never change)
// by the search column, the issue date or "/buyer code" (TaxSearch). Serves the list (with
// its scope) and the entry window's picker of an earlier buyer (without one).

#include "QuickSeekDialog.h"

#include <QHash>

class TFormDQTaxSeek : public dq::QuickSeekDialog {
    Q_OBJECT
public:
    explicit TFormDQTaxSeek(QWidget *parent = nullptr);

    int ScopeCount = 0;
    QString ScopeFilter; // a condition's text built by the list

    // After OK: the chosen row's record number and its columns (see take()).
    uint32_t ChosenRecNo = 0;
    QHash<QString, QString> Chosen;

protected:
    bool openTable(const QString &dataFolder, dq::xbase::Dataset &table, QString *failure) override;
    dq::QuickSeekFound find(dq::xbase::Dataset &table, int kind, const QString &text) override;
    void take(dq::xbase::Dataset &table) override;
};
