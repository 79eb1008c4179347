#pragma once
// The saved mail texts of DQMAIL.DBF (SavedTextsWindow): the list (TFormDQMailMessage) that
// hands a subject and HTML body to the e-mail window, with the chosen body beside it.

#include "SavedTextsWindow.h"

namespace MailTexts {
// Appends (or changes the current row): group, subject, body. False with *why (when given) the
// reason; a row the disk refused is taken back, so the next try stores it once.
bool save(dq::xbase::Dataset &table, bool append, const QString &group, const QString &title, const QString &body,
          QString *why = nullptr);
}

class TFormDQMailMessage : public SavedTextsWindow {
    Q_OBJECT
public:
    explicit TFormDQMailMessage(QWidget *parent = nullptr);
    QPlainTextEdit *MemoMem = nullptr;

protected:
    void preview(uint32_t recNo) override;
};
