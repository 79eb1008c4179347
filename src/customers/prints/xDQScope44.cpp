/*
 * Configures the shared date-range dialog for shipping dates and adds no fields.
 */
#include "customers/prints/xDQScope44.h"

TFormDQScope44::TFormDQScope44(QWidget *parent) : TDQDateScope(QStringLiteral("DQScope44"), QStringLiteral("출고일자 범위지정"), false, parent)
{
    setObjectName(QStringLiteral("FormDQScope44"));
}
