#pragma once
// TFormDQStatSex: " 남/여 구분", the modal choice of a person's sex for DQM03 (ThreeWayChoice);
// on Accepted Choice holds "남", "여" or two blanks ("모름").

#include "ThreeWayChoice.h"

class TFormDQStatSex : public dq::ThreeWayChoice {
    Q_OBJECT
public:
    explicit TFormDQStatSex(QWidget *parent = nullptr);

    QRadioButton *const RadioButtonMale;
    QRadioButton *const RadioButtonFemale;
};
