#pragma once
// TFormDQStatYang: " 양력/음력구분", the modal choice of a date's calendar (anniversaries,
// family birthdays, the year planner's events; ThreeWayChoice); on Accepted Choice holds
// "양", "음" or two blanks ("모름").

#include "ThreeWayChoice.h"

class TFormDQStatYang : public dq::ThreeWayChoice {
    Q_OBJECT
public:
    explicit TFormDQStatYang(QWidget *parent = nullptr);

    QRadioButton *const RadioButtonSolar;
    QRadioButton *const RadioButtonLunar;
};
