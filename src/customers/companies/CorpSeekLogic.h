#pragma once
// The rules of the company quick search, without widgets. A search never becomes expression
// text: each step is a bound-value condition, combined with the caller's filter.
//
//   item 0 "업체명+대표자+담당자+전화번호+/관리번호": "/<number>" (blanks removed first) seeks
//          the number; otherwise DQM65 contains the text without blanks and dashes; with the
//          chained search on, while nothing is found: the addresses DQM66 (Latin letters without
//          regard to case), the other items DQM64, then the number right-aligned in DQM05
//   item 1 "사업부주소+본사주소": DQM66 contains the text without blanks, without regard to case
//   item 2 "기타사항": DQM64 contains the text without blanks
//
// What a PC remembers between openings: the item (DQFOUND.INI [SET] CorpSeek) and in
// DQSTRING.INI [CorpSeek] the order, the search text (as typed, case kept), the last row,
// the row count of the last search and the two check boxes. The conditions are rebuilt from
// them with the filter of the caller opening the window now.

#include "Condition.h"

#include <QList>
#include <QPair>
#include <QString>

class CorpSeekLogic {
public:
    enum Item { NamesAndNumbers = 0, Addresses = 1, OtherItems = 2 };

    // Item 0 with a text beginning with "/" once blanks are removed: the number right-aligned
    // in 10 (in *code). False for any other search.
    static bool codeSearch(int item, const QString &text, QString *code = nullptr);
    // The conditions to try in order (the first that finds rows is the result), each already
    // combined with base. Empty for a blank text.
    static QList<dq::xbase::Condition> steps(int item, const QString &text, bool chained,
                                             const dq::xbase::Condition &base);

    // The columns of the quick search's and the duplicate list's grid with their titles.
    static const QList<QPair<QString, QString>> &gridColumns();

    struct Memory {
        int item = 0;
        int order = 0;       // 0: none remembered
        QString text;        // the search text as typed
        int count = 0;       // rows of the last search; 0: none to show again
        unsigned recNo = 1;  // the last row
        bool byName = false; // "관리번호순이 아닌 업체명순으로 정렬합니다."
        bool chained = false; // "1번 검색항목에 연속검색 기능을 사용합니다."
    };
    // section: the DQSTRING.INI section and DQFOUND.INI key ("CorpSeek"; the personal quick
    // search keeps "PriSeek2" the same way).
    static Memory load(const QString &section = QStringLiteral("CorpSeek"));
    static void save(const Memory &memory, const QString &section = QStringLiteral("CorpSeek"));
};
