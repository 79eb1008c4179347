#pragma once
// The account and service pages of the electronic tax-invoice window without widgets: the
// page check, membership check, sign-up, account update, balance, costs and certificate.
// Texts are the ones the window shows; nothing here shows a window itself.

#include "TTaxBaro.h"

#include <QString>

namespace TaxAccountPages {
// The first incomplete field's message ("오류: 업체명"); empty when the page is complete.
// Lengths are CP949 bytes of the trimmed texts; a placeholder counts as empty.
QString checkFields(const TaxAccount &page);
// The text a masked account box shows for a stored value: its letters and digits laid into
// the mask's input positions, the mask's separators between them ("1234567890" with
// "999-99-99999" shows "123-45-67890"). A blank value shows blank.
QString maskedBoxText(const QString &mask, const QString &stored);
// The value a masked account box stores; the mask only shows the value. A box whose text is
// still what it showed for the stored value keeps that value as it was (a blank one stays
// blank, an unseparated one unseparated); a box left with its separators alone stores
// nothing; a typed value is stored as shown, trimmed.
QString maskedBoxValue(const QString &stored, const QString &shownAtLoad, const QString &shownNow);
// The message of a membership answer.
QString membershipText(int answer);

struct Outcome {
    QString message;
    bool saved = false;  // DQETAX.INI was written
    bool markedOk = false;
};
// Sign-up: RegistCorp, then the page saved (with MODE "OK" when accepted). Placeholders are
// never sent or saved: a page still holding one in a required box is refused by checkFields.
Outcome signUp(const TaxBaroSend::Context &c, const TaxAccount &page);
// Account update: UpdateCorpInfo, UpdateUserInfo, and UpdateUserPWD when changePassword;
// the first refusal ends it with nothing saved.
Outcome update(const TaxBaroSend::Context &c, const TaxAccount &page, bool changePassword);

struct Balance {
    QString cash, costTax, costSms, countTax, countSms, countBoth;
};
// Labels not written keep "-------".
Balance balance(const TaxBaroSend::Context &c, const TaxAccount &account);
QString certificateText(const QString &answer);

// What the current user may do in the electronic tax-invoice window, by the rights the tax
// list applies to the same acts: sending issues invoices (the print right, as the list's
// invoice prints); "발행안함" changes a document (the edit right, as the list's document
// edit); the service account, its certificate and seal, and the options belong to
// the administrator (the supervisor right, as every settings window).
struct Rights {
    bool send = false;
    bool markNotIssued = false;
    bool account = false;
};
Rights currentRights();
} // namespace TaxAccountPages
