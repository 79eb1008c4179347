#pragma once
// Recalls a deleted customer and its side rows (the audit-log viewer's recovery button).

#include <QString>

// Code: a customer code as the audit log stores it; TableName "DQM" names the personal table,
// anything else the company table. Only rows whose key column equals the customer's key
// exactly are recalled, and deleted rows are shown only to the datasets used here.
// False when nothing was recalled, with the reason in *told; true when the customer came
// back, with *told naming the side tables that did not (empty when all did). The caller
// shows the text.
bool xRestoreDeletedCustomer(const QString &dataFolder, const QString &code, const QString &tableName,
                             QString *told = nullptr);
