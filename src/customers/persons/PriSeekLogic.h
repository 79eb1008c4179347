#pragma once
// The rules of the personal quick search, without widgets; the company search's counterpart
// (CorpSeekLogic), whose memory it shares under the key "PriSeek2".
//
//   item 0 "고객성명+정보+분류+직장상호+전화번호+/관리번호": "/<number>" seeks the number;
//          otherwise DQM65 contains the text without blanks and dashes; chained, while nothing
//          is found: the addresses DQM66 (Latin letters without regard to case), then the
//          number right-aligned in DQM05
//   item 1 "자택주소+직장주소": DQM66 contains the text without blanks, without regard to case
//   item 2 "제품번호": an exact seek of the trimmed text on tag DQM08
//   item 3 "학력사항": DQM67 (the schools, stored without blanks) contains the text without blanks

#include "Condition.h"

#include <QList>
#include <QPair>
#include <QString>

class PriSeekLogic {
public:
    enum Item { NamesAndNumbers = 0, Addresses = 1, ProductNumber = 2, Schools = 3 };
    static inline const QString kKey = QStringLiteral("PriSeek2");

    static bool codeSearch(int item, const QString &text, QString *code = nullptr);
    static QList<dq::xbase::Condition> steps(int item, const QString &text, bool chained,
                                             const dq::xbase::Condition &base);
    static const QList<QPair<QString, QString>> &gridColumns();
};
