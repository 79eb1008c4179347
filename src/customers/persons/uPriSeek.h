#pragma once
// TFormPriSeek: " 빠른검색", the personal quick search (PriSeekLogic) over a DQM.DBF data set of
// its own (CustomerSeek). After OK the Found fields hold the chosen person: the address and
// telephones of the mailing choice (home when it is "2", else work).

#include "customers/CustomerSeek.h"

class TFormPriSeek : public CustomerSeek {
    Q_OBJECT
public:
    explicit TFormPriSeek(QWidget *parent = nullptr);

    uint32_t RecNo = 0;
    QString Code, Name, Info, Phone, Fax, Mobile, ZipCode, Addr1, Addr2;

protected:
    void takeRow(dq::xbase::Dataset &t) override;
};
