#pragma once
// TFormChangeNoAuto: the dialog that asks for the first number of a renumbering run. It
// refuses a blank number and stays open for a correction. The run is made by xRenumber.

#include "xChangeNo.h"

class TFormChangeNoAuto : public TFormNumberEntry {
    Q_OBJECT
public:
    explicit TFormChangeNoAuto(QWidget *parent = nullptr);

    QString StartNo; // read after "OK": the first number, 10 bytes right-aligned

    bool TryAccept() override;
};
