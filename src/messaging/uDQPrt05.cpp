/*
 * Fills the inherited TDQPrt04 report with its own name, row roles and no address.
 */
#include "uDQPrt05.h"

TDQPrt05::TDQPrt05()
{
    ReportName = QStringLiteral("DQPRT#05");
    roles_ = {10, 6, 7, 8, 8, 9};
    withAddress_ = false;
}
