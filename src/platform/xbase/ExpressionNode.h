#pragma once
// Internal to the expression engine: the compiled tree. Every node carries its result type,
// fixed when compiling.

#include "Expression.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace dq::xbase::expr {

using Type = Expression::Type;

enum class Op {
    Literal, Field, Deleted, RecNo,
    Not, And, Or,
    Eq, ExactEq, Ne, Lt, Le, Gt, Ge, Contains,
    Add, Sub, Mul, Div, Mod, Neg,
    Call,
};

enum class Fn {
    Substr, Left, Right, Upper, Lower, Trim, LTrim, AllTrim, Val, Str, Dtos, Chr, Len, At,
    Space, Replicate, Empty, Iif,
};

struct Node {
    Op op = Op::Literal;
    Type type = Type::Logical;
    Fn fn = Fn::Substr;
    std::vector<std::unique_ptr<Node>> kids;
    // Literal
    QByteArray text;
    double number = 0;
    bool logical = false;
    // Field
    int field = -1;
    uint32_t offset = 0;
    uint32_t width = 0;
    char fieldType = 'C';
    // Levels of the tree below and including this node. Chains of one operator (text +,
    // .AND., .OR.) are kept as one node with many kids, so long conditions stay shallow and
    // evaluating or freeing a tree never recurses deeper than kMaxTreeDepth.
    int depth = 1;
};

constexpr int kMaxTreeDepth = 256;

// Parses CP949 expression text into a typed tree. On failure returns null and sets *reason.
std::unique_ptr<Node> parse(const QByteArray &text, const TableLayout &layout, QString *reason);

} // namespace dq::xbase::expr
