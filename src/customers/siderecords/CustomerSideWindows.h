#pragma once
// Installs the side windows of a customer that this library holds into the record window's
// services: anniversaries (TFormDQDays), family (TFormDQFam, whose delete of all a customer's
// anniversaries and family rows also becomes the family delete of DeleteCustomerRelated),
// the picture window (FormDQImage, long-lived, registered with the main window), the memo
// window (TFormDQMemo), the other details (TFormDQCom) and the transaction ledger
// (TFormDQLstMain).
//
// The company record window opens the same windows with its kind letter "C":
// anniversaryWindow / familyWindow take the key (kind letter + code), otherDetailsWindow the
// code as stored + kind letter, pictureWindow "C" + trimmed code.

#include "customers/CustomerWindows.h"

class TFormDQImage;

void registerCustomerSideWindows(const CustomerWindowRegistrar &registerWindow);

// The long-lived picture window (created on first use when the main window made none).
TFormDQImage *customerPictureWindow(QWidget *parent);

// Shows the windows for a customer of either kind; true when they closed with OK.
bool showAnniversaries(QWidget *parent, const QString &kind, const QString &code, const QString &name);
bool showOtherDetails(QWidget *parent, const QString &kind, const QString &code, const QString &name);
void showPicture(QWidget *parent, const QString &pictureKey, const QString &name, const QString &address1,
                 const QString &address2);
bool showLedger(QWidget *parent, const QString &kind, const QString &code, const QString &name);
bool showMemo(QWidget *parent, const QString &memoFile, int memoWidth, int memoFontSize, bool newLineAtTop);
