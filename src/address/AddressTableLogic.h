#pragma once
// What the two address maintenance windows (TFormPostMain over POSTCODE.DBF, TFormZipMain
// over ZIPCODE.DBF) share, without widgets: their modes and captions, which controls each
// mode enables, the position text, and the write and delete steps on the open table.
//
// Writing follows the system's rule: append a blank row (new rows only), lock the record,
// set the fields, unlock, commit. Deleting: lock, delete (a mark), unlock, commit. Every
// step that fails leaves its reason in *error (Korean, for a message window) and the table
// as it was: a new row that cannot be written completely is taken back.

#include "foundation/RowChange.h"

#include <QList>
#include <QPair>
#include <QString>

namespace dq::xbase {
class Dataset;
}

namespace dq {

enum class AddressMode { Browse, New, Change, Delete, Find, Rebuild };

// "자료조회", "신규입력", "자료수정", "자료삭제", "자료찾기", "자료정리".
QString addressModeCaption(AddressMode mode);

// The user's rights as xModule reads them.
struct AddressRights {
    bool add = true;
    bool edit = true;
    bool del = true;
    bool supervisor = true;
    static AddressRights current();
};

// Enabled controls.
struct AddressControls {
    bool add = false, edit = false, del = false, find = false;
    bool extra = false;  // "자료구성[F7]" (supervisor only) or "정렬[F6]" (always)
    bool grid = false;   // grid and navigator
    bool recordBox = false, save = false, cancel = false;
    bool close = false;
};

// Browse mode enables the tool buttons by the rights; every other mode is an edit mode
// (record box, save and cancel). extraNeedsSupervisor: the fifth tool button asks for the
// supervisor right.
AddressControls addressControls(AddressMode mode, const AddressRights &rights, bool extraNeedsSupervisor);

// Column name and the text to write, in the table's column order.
using AddressValues = QList<QPair<QString, QString>>;

class AddressTableLogic {
public:
    static bool hasCurrentRow(const xbase::Dataset &table);

    static QString nothingToDeleteText(); // "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."
    // code + "\r\r" + etc + "\r\r" + "확실히 삭제하겠습니까?"
    static QString deleteQuestion(const QString &code, const QString &etc);

    // append: a new row (mode "신규입력"); otherwise the current row is changed, unless it was
    // deleted or saved anew on another PC since the edit read it into asRead (kRowGoneText,
    // kRowChangedText: nothing written).
    static bool writeRow(xbase::Dataset &table, bool append, const AddressValues &values, QString *error,
                         const RowAsRead &asRead = {});
    static bool deleteRow(xbase::Dataset &table, QString *error);
};

} // namespace dq
