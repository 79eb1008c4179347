#pragma once
// TFormDQScope44: " 범위설정" of the shipment report: one day, one month or a period of
// shipping dates.

#include "customers/prints/DQDateScope.h"

class TFormDQScope44 : public TDQDateScope {
    Q_OBJECT
public:
    explicit TFormDQScope44(QWidget *parent = nullptr);
};
