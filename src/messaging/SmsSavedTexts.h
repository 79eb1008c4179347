#pragma once
// The saved SMS texts of DQSMS.DBF (group, one-line summary, the whole text) and the mail texts
// of DQMAIL.DBF (group, subject, body), without widgets.

#include "foundation/RowChange.h"

#include <QString>
#include <QStringList>

namespace dq::xbase {
class Dataset;
}

namespace SmsSavedTexts {

// Adds a row (append) or changes the current one: SMSGRP the group, SMSMSG the trimmed
// non-empty lines joined by ",", SMSMEM the text as entered. False with *why (when given) the
// reason; a row the disk refused is taken back, so the next try stores it once.
bool save(dq::xbase::Dataset &table, bool append, const QString &group, const QString &text, QString *why = nullptr);
// The same for any saved texts' table: <prefix>GRP, <prefix>MSG and <prefix>MEM as given.
// A rewrite of a row deleted since the edit read it into asRead, or saved anew on another PC, is
// refused (dq::kRowGoneText, dq::kRowChangedText): nothing written.
bool saveRow(dq::xbase::Dataset &table, const QString &prefix, bool append, const QString &group,
             const QString &message, const QString &text, QString *why = nullptr, const dq::RowAsRead &asRead = {});
// Deletes the current row.
bool remove(dq::xbase::Dataset &table);
// SMSMEM of the row recNo and the rows after it in the table's order, at most six.
QStringList previews(dq::xbase::Dataset &table, uint32_t recNo);
QString deleteQuestion(const QString &group, const QString &summary);

} // namespace SmsSavedTexts
