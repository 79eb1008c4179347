#pragma once
// The cash-receipt register's way in, for DQCaller's tray item "현금영수증 관리", and the hooks
// through which it reaches the windows that live elsewhere (receipt print, settings, sort,
// customer history, list reports, a customer search giving business data). A hook left unset
// disables its button or menu item.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <set>

class QWidget;
namespace dq::xbase {
class Dataset;
}

// Fills fourteen texts and returns true when the user picked a customer. The entry window reads
// 1 (index 0) the customer code, 5 (index 4) the name, 13 (index 12) the kind "개인" or "사업"
// and 14 (index 13) the identity number.
using TGetBusinessDataEvent = std::function<bool(QStringList &out)>;

struct ECashHooks {
    // "현금영수증 인쇄[F7]": the register's table, its mark and the records this showing marked
    // (empty: the current row).
    std::function<void(QWidget *parent, dq::xbase::Dataset &table, const QString &mark,
                       const std::set<uint32_t> &marked)>
        print;
    // "환경설정": true when the settings were saved.
    std::function<bool(QWidget *parent)> settings;
    // "정렬[F6]": may change the table's order.
    std::function<void(QWidget *parent, dq::xbase::Dataset &table)> sort;
    // "개인이력": the current row's name and code.
    std::function<void(QWidget *parent, const QString &name, const QString &code)> history;
    // Pop-up "기간별 발행내역" (kind 1) and "고객별 발행내역" (kind 2), on the register's table
    // (its current row proposes the narrowing values, its order the list's).
    std::function<void(QWidget *parent, int kind, dq::xbase::Dataset &table)> lists;
    // "사업자 정보" of the entry window.
    TGetBusinessDataEvent businessData;
};

// The hooks every register takes when it is shown.
ECashHooks &cashReceiptHooks();

// The register, created once (long-lived, not modal) and not shown.
class TFormDQECash;
TFormDQECash *cashReceiptRegister(QWidget *parent = nullptr);
// Shows the register and brings it to the front.
void openCashReceipts(QWidget *parent = nullptr);
