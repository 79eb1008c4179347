#pragma once
// The address windows of the main menu, for the main window to create, show modally and
// free: "TFormPostMain" (" 전국우편번호", POSTCODE.DBF) and "TFormZipMain" (" 전국도로명주소",
// ZIPCODE.DBF and the matching tables).
//
// The main program hands in its own registration, so this library need not know the main
// window:
//
//   registerAddressWindows([](const QString &name, AddressWindowFactory open) {
//       TFormMainDQ::registerModal(name, [open](TFormMainDQ *main) { return open(main); });
//   });
//
// A factory shows its window modally over parent and returns its result. "TFormZipMain" is
// only shown when <program folder>\ZIPCODE\ZIPCODE.DBF exists; otherwise the user is told
// to install the road-name tables and the result is QDialog::Rejected.

#include <QString>

#include <functional>

class QWidget;

using AddressWindowFactory = std::function<int(QWidget *parent)>;
using AddressWindowRegistrar = std::function<void(const QString &className, AddressWindowFactory factory)>;

void registerAddressWindows(const AddressWindowRegistrar &registerModal);
