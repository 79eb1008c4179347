#pragma once
// TFormCorpSeek: " 빠른검색", the company quick search (CorpSeekLogic) over a DQC.DBF data set of
// its own (CustomerSeek). After OK the Found fields hold the chosen company: the address and
// telephones of the mailing choice (head office when it is "2", else the business site).

#include "customers/CustomerSeek.h"

class TFormCorpSeek : public CustomerSeek {
    Q_OBJECT
public:
    explicit TFormCorpSeek(QWidget *parent = nullptr);

    uint32_t FoundRecNo = 0;
    QString FoundCode, FoundName, FoundRep, FoundContact, FoundMobile, FoundMobile2, FoundEmail;
    QString FoundZip, FoundAddr1, FoundAddr2, FoundTel, FoundFax;

protected:
    void takeRow(dq::xbase::Dataset &t) override;
};
