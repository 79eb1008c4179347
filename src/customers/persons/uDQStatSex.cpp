/*
 * Hands the three-way choice base its texts and the two answers, then copies the base's radio
 * buttons, set up before these members, into names of its own.
 */
#include "customers/persons/uDQStatSex.h"

TFormDQStatSex::TFormDQStatSex(QWidget *parent)
    : dq::ThreeWayChoice({QStringLiteral("FormDQStatSex"),
                          QStringLiteral(" 남/여 구분"),
                          QStringLiteral("xSex"),
                          {QStringLiteral("남"), QStringLiteral("RadioButtonMale"), QStringLiteral("남")},
                          {QStringLiteral("여"), QStringLiteral("RadioButtonFemale"), QStringLiteral("여")}},
                         parent)
    , RadioButtonMale(RadioFirst)
    , RadioButtonFemale(RadioSecond)
{
}
