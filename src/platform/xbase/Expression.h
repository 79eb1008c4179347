#pragma once
// xBase expressions over a table's records: the query (filter) language of the engine.
//
// Evaluated on the CP949 bytes of the record. Supported:
//   literals    "text"  'text'  [text]  (no escapes: a literal ends at its delimiter)
//               123  1.5  .T. .F. .Y. .N.
//   columns     NAME, alias->NAME (alias ignored); C and M read as text, N/F as numbers,
//               D as dates, L as logicals
//   operators   .OR.  .AND.  .NOT. / !   (lowest to highest)
//               = == <> # != < > <= >= $  (all one level, left to right)
//               + -   * / %   unary - +
//   functions   SUBSTR(s,start[,len])  LEFT(s,n)  RIGHT(s,n)  UPPER  LOWER  TRIM  RTRIM
//               LTRIM  ALLTRIM  VAL(s)  STR(n[,w[,d]])  DTOS(d)  CHR(n)  LEN(s)  AT(a,s)
//               SPACE(n)  REPLICATE(s,n)  EMPTY(x)  IIF(c,a,b)  DELETED()  RECNO()
// Text comparison follows SET EXACT OFF: `a = b` is true when b is a prefix of a
// (b empty: always), `==` compares exactly; < <= > >= use the same rule. Comparison is
// by unsigned bytes. `a $ b` is true when a occurs in b starting on a character boundary
// (a Korean character's trail byte never starts a match); an empty a is never contained.
// UPPER/LOWER change ASCII letters only, never the trail byte of a double-byte character.
//
// Types are checked when compiling: unknown columns or functions, wrong argument types and
// mixed-type comparisons are refused there, not while a walk runs.

#include "Status.h"
#include "TableLayout.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace dq::xbase {

namespace expr {
struct Node;
}

// What an expression reads: one plain record.
struct RecordView {
    const char *data = nullptr; // layout.recordLength bytes, deletion flag at byte 0
    uint32_t recno = 0;
    // Loads the text of memo column `fieldIndex` of this record. Empty: memos read as "".
    std::function<Result<QByteArray>(int fieldIndex)> memo;
};

class Expression {
public:
    enum class Type { Text, Number, Logical, Date };

    struct Value {
        Type type = Type::Logical;
        QByteArray text; // Text, and Date as "YYYYMMDD" (8 blanks when empty)
        double number = 0;
        bool logical = false;
    };

    Expression() = default;

    // Compiles text against a layout. Failure: InvalidQuery carrying the expression, with
    // the reason in Status::reason().
    static Result<Expression> compile(const QString &text, const TableLayout &layout);
    static Result<Expression> compileBytes(const QByteArray &cp949Text, const TableLayout &layout);
    // Like compile, and also requires a logical result (a query or filter condition).
    static Result<Expression> compileCondition(const QString &text, const TableLayout &layout);

    bool isValid() const { return root_ != nullptr; }
    Type type() const;
    const QString &text() const { return text_; }

    Result<Value> evaluate(const RecordView &record) const;
    // REQUIRES: type() == Logical.
    Result<bool> test(const RecordView &record) const;

private:
    std::shared_ptr<const expr::Node> root_;
    QString text_;
};

} // namespace dq::xbase
