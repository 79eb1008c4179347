#pragma once
// Recalls a deleted customer and its side rows (the audit-log viewer's recovery button).

#include <QString>

// Code: a customer code as the audit log stores it; TableName "DQM" names the personal table,
// anything else the company table. Only rows whose key column equals the customer's key
// exactly are recalled, and deleted rows are shown only to the datasets used here.
bool xRestoreDeletedCustomer(const QString &dataFolder, const QString &code, const QString &tableName);
