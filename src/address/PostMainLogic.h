#pragma once
// The rules of the postal-code table window (TFormPostMain) over POSTCODE.DBF, the
// lot-number addresses, without widgets: the record the window shows, the search column
// ETC, the start of a new record, the save, and the rebuild of area codes and search texts.

#include "AddressTableLogic.h"
#include "ExcelTypes.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace dq::xbase {
class Dataset;
}

namespace dq {

// One row as the record box holds it (texts as typed; read from the table trimmed).
struct PostRecord {
    QString zipCode, sido, gugun, dong, bunji, ddd;
    bool operator==(const PostRecord &) const = default;
};

class PostMainLogic {
public:
    // Settings (DQFOUND.INI [SET]) of the two check boxes.
    static inline const QString kAutoInputKey = QStringLiteral("POSTAUTO");
    static inline const QString kAutoModifyKey = QStringLiteral("POSTMODI");

    // The search column: province ("세종" written "세종시"), district, town and lot numbers,
    // each trimmed, one blank between, blank parts left out.
    static QString etcOf(const PostRecord &record);

    static PostRecord read(xbase::Dataset &table);

    // The record box when "신규[F2]" is pressed. autoInput: the current row's values with the
    // postal code cut to its first three characters + "-" + three blanks, the caret on those
    // blanks (selStart 4, selLength 3). Otherwise: the province four blanks, the other fields
    // one blank, the postal code as it stands.
    struct NewStart {
        PostRecord record;
        int selStart = 0;
        int selLength = 0;
    };
    static NewStart newStart(const PostRecord &current, bool autoInput);

    // Save in mode New (a row is appended) or Change. With autoModify in mode Change the row
    // after the saved one becomes current (the last row stays on itself). Change: asRead as
    // AddressTableLogic::writeRow() takes it.
    static bool save(xbase::Dataset &table, AddressMode mode, const PostRecord &record, bool autoModify,
                     QString *error, const RowAsRead &asRead = {});

    static QString rebuildQuestion();
    static QString rebuildTitle(); // "우편번호 지역번호 재구성작업"
    // Every row in record order gets DDD from its province and district and ETC anew, each
    // row locked, written, unlocked and committed. step(recNo) is called after each row. The
    // order selected before is selected again. Stops at the first row that cannot be
    // written (false, reason in *error; the rows before it stay written).
    static bool rebuild(xbase::Dataset &table, const std::function<void(uint32_t recNo)> &step, QString *error);
    // The progress window moves at rows whose number leaves 1 when divided by 99.
    static bool progressMovesAt(uint32_t recNo) { return recNo % 99 == 1; }

    // The export columns of "엑셀로 저장하기".
    static TCellArray excelColumns();
};

} // namespace dq
