/*
 * Supplies the solar/lunar texts to the shared three-way dialog and gives the two radio buttons,
 * already set up by the base constructor, names of their own.
 */
#include "uDQStatYang.h"

TFormDQStatYang::TFormDQStatYang(QWidget *parent)
    : dq::ThreeWayChoice({QStringLiteral("FormDQStatYang"),
                          QStringLiteral(" 양력/음력구분"),
                          QStringLiteral("xYang"),
                          {QStringLiteral("양력"), QStringLiteral("RadioButtonSolar"), QStringLiteral("양")},
                          {QStringLiteral("음력"), QStringLiteral("RadioButtonLunar"), QStringLiteral("음")},
                          true},
                         parent)
    , RadioButtonSolar(RadioFirst)
    , RadioButtonLunar(RadioSecond)
{
}
