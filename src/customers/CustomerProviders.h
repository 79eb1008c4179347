#pragma once
// Providers over the personal-customer table that other windows receive (the consultations
// window, its ledger print): the customer picker and the customer's address lines.

#include "customers/persons/uLibDQPrt.h"

#include <QString>

#include <functional>

class QWidget;

// The customer's address lines with code (DQM05 as stored): ReadGuestAddress of uLibDQPrt.
using TReadGuestAddressProc = std::function<void(const QString &code, aGuestData &addr)>;

// What the customer picker hands back.
struct aQuickSeekResult {
    int RecNo = 0;
    QString Code, Name, Info, Tel, Fax, Mobile, ZipCode, Addr1, Addr2;
};
// Shows the personal-customer quick search (filter unused with filterOn 0); true when a
// customer was chosen.
using TQuickSeekFunc = std::function<bool(QWidget *parent, int filterOn, const QString &filter, aQuickSeekResult &result)>;
// The picker over the record window's quick search; unset (empty) while that search is not
// installed.
TQuickSeekFunc PriQuickSeekProvider();
