#pragma once
// The saved SMS texts (SavedTextsWindow): a list by group with six previews, and the chosen
// text (ChosenText) for the SMS window.

#include "SavedTextsWindow.h"

class TFormDQSMSMessage : public SavedTextsWindow {
    Q_OBJECT
public:
    explicit TFormDQSMSMessage(QWidget *parent = nullptr);
    ~TFormDQSMSMessage() override;
    QPlainTextEdit *Previews[6] = {};

protected:
    void preview(uint32_t recNo) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    std::unique_ptr<dq::xbase::Dataset> preview_;
};
