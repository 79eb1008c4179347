#pragma once
// TDQPrt05: the anniversary list, one line an anniversary without address, mobile and
// classification (template DQPRT#05: page head 1-6, separator 7, row 8, page foot 9-10).

#include "uDQPrt04.h"

class TDQPrt05 : public TDQPrt04 {
public:
    TDQPrt05();
};
