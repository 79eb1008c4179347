// Lexer and recursive-descent parser of xBase expressions, with type checking.

#include "ExpressionNode.h"

#include <algorithm>
#include <charconv>

namespace dq::xbase::expr {

namespace {

// Word operators such as .AND. share the Operator kind with the symbols, so the parser tests both
// through isOp().
enum class Tok { End, Text, Number, Logical, Ident, LParen, RParen, Comma, Arrow, Operator };

struct Token {
    Tok kind = Tok::End;
    QByteArray text; // Text: literal bytes; Ident/Operator: upper-cased spelling
    double number = 0;
    bool logical = false;
    // Byte offset from 0; error messages add 1.
    int pos = 0;
};

// ASCII letters only, so the bytes of a Korean character are accepted inside a text literal but
// not in a bare name.
bool isIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Cuts the text into tokens on demand, with i_ as the only state kept between calls. It refers to
// the caller's bytes, which must outlive it. Names and word operators come out upper-cased, so
// `name` and `NAME` give the same token, while literals keep their bytes unchanged.
class Lexer {
public:
    explicit Lexer(const QByteArray &s) : s_(s) {}

    // Returns false with *reason set on malformed input. The end of the text is not a failure: it
    // gives an End token, and gives it again if called once more.
    bool next(Token &t, QString *reason)
    {
        const int n = int(s_.size());
        while (i_ < n && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\r' || s_[i_] == '\n'))
            ++i_;
        // Wipes the whole token. The parser passes its current token here, so it has to copy what
        // it still needs before advancing.
        t = Token();
        t.pos = i_;
        if (i_ >= n) {
            t.kind = Tok::End;
            return true;
        }
        const char c = s_[i_];
        if (c == '"' || c == '\'' || c == '[') {
            // A plain byte search finds the right delimiter even in Korean text: CP949 trail bytes
            // are ASCII letters or 0x81 and above, so a quote or ] is never half of a character.
            const char close = c == '[' ? ']' : c;
            const int end = int(s_.indexOf(close, i_ + 1));
            if (end < 0) {
                *reason = QStringLiteral("unterminated text literal at position %1").arg(i_ + 1);
                return false;
            }
            t.kind = Tok::Text;
            t.text = s_.mid(i_ + 1, end - i_ - 1);
            i_ = end + 1;
            return true;
        }
        if (c == '.') {
            // .T. .F. .Y. .N. .AND. .OR. .NOT. or a number such as .5
            if (i_ + 1 < n && isDigit(s_[i_ + 1]))
                return number(t, reason);
            int j = i_ + 1;
            while (j < n && isIdentChar(s_[j]))
                ++j;
            // Requires the closing dot and at least one character between the dots, so ".." and
            // ".AND" without its second dot are refused.
            if (j < n && s_[j] == '.' && j > i_ + 1) {
                const QByteArray word = s_.mid(i_ + 1, j - i_ - 1).toUpper();
                if (word == "T" || word == "Y" || word == "F" || word == "N") {
                    t.kind = Tok::Logical;
                    t.logical = word == "T" || word == "Y";
                    i_ = j + 1;
                    return true;
                }
                if (word == "AND" || word == "OR" || word == "NOT") {
                    t.kind = Tok::Operator;
                    // Rebuilt in upper case with both dots, the spelling the parser passes to
                    // isOp(): `.and.` becomes ".AND.".
                    t.text = "." + word + ".";
                    i_ = j + 1;
                    return true;
                }
            }
            *reason = QStringLiteral("unexpected '.' at position %1").arg(i_ + 1);
            return false;
        }
        if (isDigit(c))
            return number(t, reason);
        if (isIdentStart(c)) {
            int j = i_;
            while (j < n && isIdentChar(s_[j]))
                ++j;
            t.kind = Tok::Ident;
            t.text = s_.mid(i_, j - i_).toUpper();
            i_ = j;
            return true;
        }
        // Pairs are tried before single characters. Otherwise `<=` would be read as `<` and then
        // `=`, and the arrow as a minus.
        auto two = [&](const char *op) { return i_ + 1 < n && s_[i_] == op[0] && s_[i_ + 1] == op[1]; };
        if (two("->")) {
            t.kind = Tok::Arrow;
            i_ += 2;
            return true;
        }
        for (const char *op : {"==", "<>", "!=", "<=", ">="}) {
            if (two(op)) {
                t.kind = Tok::Operator;
                t.text = QByteArray(op, 2);
                i_ += 2;
                return true;
            }
        }
        switch (c) {
        case '(': t.kind = Tok::LParen; ++i_; return true;
        case ')': t.kind = Tok::RParen; ++i_; return true;
        case ',': t.kind = Tok::Comma; ++i_; return true;
        case '=': case '<': case '>': case '#': case '$': case '+': case '-': case '*': case '/': case '%': case '!':
            t.kind = Tok::Operator;
            t.text = QByteArray(1, c);
            ++i_;
            return true;
        default:
            break;
        }
        *reason = QStringLiteral("unexpected character at position %1").arg(i_ + 1);
        return false;
    }

private:
    // Reads digits with an optional fraction. A sign is left to unary(), and exponents are not
    // part of a number: `1e5` gives the number 1 and then the name E5.
    bool number(Token &t, QString *reason)
    {
        const int n = int(s_.size());
        int j = i_;
        while (j < n && isDigit(s_[j]))
            ++j;
        // The dot belongs to the number only if a digit follows. That lets `N=1.AND.X=2` split
        // into 1 and .AND. without the number swallowing the operator's first dot.
        if (j < n && s_[j] == '.' && j + 1 < n && isDigit(s_[j + 1])) {
            ++j;
            while (j < n && isDigit(s_[j]))
                ++j;
        }
        const char *b = s_.constData() + i_;
        double v = 0;
        const auto res = std::from_chars(b, s_.constData() + j, v, std::chars_format::fixed);
        // The characters are already known to be digits and a point, so what fails here is a value
        // outside the range of double.
        if (res.ec != std::errc()) {
            *reason = QStringLiteral("invalid number at position %1").arg(i_ + 1);
            return false;
        }
        t.kind = Tok::Number;
        t.number = v;
        i_ = j;
        return true;
    }

    const QByteArray &s_;
    int i_ = 0;
};

// The argument counts are enforced from this table. Argument types are not in it; the switch in
// Parser::call checks them.
struct FnSpec {
    const char *name;
    Fn fn;
    int minArgs;
    int maxArgs;
};

// TRIM and RTRIM are two spellings of one function. A new Fn needs a case in the switch of
// Parser::call and in the evaluator's call, and a maxArgs above 3 needs a larger args array in the
// evaluator. DELETED and RECNO are absent because they are operations of their own, handled before
// this table is searched.
constexpr FnSpec kFunctions[] = {
    {"SUBSTR", Fn::Substr, 2, 3}, {"LEFT", Fn::Left, 2, 2},       {"RIGHT", Fn::Right, 2, 2},
    {"UPPER", Fn::Upper, 1, 1},   {"LOWER", Fn::Lower, 1, 1},     {"TRIM", Fn::Trim, 1, 1},
    {"RTRIM", Fn::Trim, 1, 1},    {"LTRIM", Fn::LTrim, 1, 1},     {"ALLTRIM", Fn::AllTrim, 1, 1},
    {"VAL", Fn::Val, 1, 1},       {"STR", Fn::Str, 1, 3},         {"DTOS", Fn::Dtos, 1, 1},
    {"CHR", Fn::Chr, 1, 1},       {"LEN", Fn::Len, 1, 1},         {"AT", Fn::At, 2, 2},
    {"SPACE", Fn::Space, 1, 1},   {"REPLICATE", Fn::Replicate, 2, 2}, {"EMPTY", Fn::Empty, 1, 1},
    {"IIF", Fn::Iif, 3, 3},
};

const char *typeName(Type t)
{
    switch (t) {
    case Type::Text: return "text";
    case Type::Number: return "number";
    case Type::Logical: return "logical";
    case Type::Date: return "date";
    }
    return "?";
}

// One method per precedence level, each calling the next tighter one, from orExpr down to primary.
// cur_ holds the first token not yet consumed, and a method that succeeds leaves it just past what
// it has parsed. A null result means failure and is passed straight up with the reason already
// stored. Types are checked as nodes are joined, so a finished tree needs no second pass.
class Parser {
public:
    Parser(const QByteArray &text, const TableLayout &layout, QString *reason)
        : lex_(text)
        , layout_(layout)
        , reason_(reason)
    {
    }

    std::unique_ptr<Node> run()
    {
        // Loads the first token, which the grammar methods expect to find in cur_.
        if (!advance())
            return nullptr;
        if (cur_.kind == Tok::End)
            return fail(QStringLiteral("empty expression"));
        auto node = orExpr();
        if (!node)
            return nullptr;
        // Without this check the tail of `A = 1 B` would be dropped unnoticed and the expression
        // would run as `A = 1`.
        if (cur_.kind != Tok::End)
            return fail(QStringLiteral("unexpected text at position %1").arg(cur_.pos + 1));
        return node;
    }

private:
    std::unique_ptr<Node> fail(const QString &why)
    {
        // The first reason is kept, so the message from the place where parsing broke is not
        // replaced by one from an outer level. This needs *reason_ to be empty at the start, which
        // parse() ensures.
        if (reason_->isEmpty())
            *reason_ = why;
        return nullptr;
    }

    bool advance() { return lex_.next(cur_, reason_); }
    bool isOp(const char *op) const { return cur_.kind == Tok::Operator && cur_.text == op; }

    // a becomes kids[0] and b kids[1], the order in which the evaluator reads its operands.
    static std::unique_ptr<Node> make(Op op, Type type, std::unique_ptr<Node> a = nullptr, std::unique_ptr<Node> b = nullptr)
    {
        auto n = std::make_unique<Node>();
        n->op = op;
        n->type = type;
        if (a)
            adopt(*n, std::move(a));
        if (b)
            adopt(*n, std::move(b));
        return n;
    }

    static void adopt(Node &parent, std::unique_ptr<Node> kid)
    {
        // The depth is taken from the kid at this moment and not updated later, so a kid must not
        // grow deeper once adopted. A chain that gains more kids stays at the depth of its deepest
        // kid plus one.
        parent.depth = std::max(parent.depth, kid->depth + 1);
        parent.kids.push_back(std::move(kid));
    }

    // A tree deeper than the evaluator may recurse is refused (a chain of comparisons or
    // arithmetic thousands long); the nodes built so far are freed at that depth.
    std::unique_ptr<Node> bounded(std::unique_ptr<Node> n)
    {
        // Each arithmetic or comparison operator in a left-to-right chain adds a level: `1-1` has
        // depth 2, and 255 minus signs reach 256, the deepest tree allowed. Such chains are built
        // in loops, so the parser's own recursion limit does not stop them. A null n passes
        // through and keeps its earlier reason.
        if (n && n->depth > kMaxTreeDepth)
            return fail(QStringLiteral("the expression is nested too deeply"));
        return n;
    }

    // The text of a constant piece: a text literal or CHR() of a number literal, as the
    // condition builder joins values holding every delimiter.
    static bool constantText(const Node &n, QByteArray *out)
    {
        if (n.op == Op::Literal && n.type == Type::Text) {
            *out = n.text;
            return true;
        }
        if (n.op == Op::Call && n.fn == Fn::Chr && n.kids.size() == 1 && n.kids[0]->op == Op::Literal
            && n.kids[0]->type == Type::Number) {
            // Has to give the same byte as CHR in the evaluator, or folding would change the
            // result. CHR(-1) is not folded, because its argument is a Neg node and not a literal.
            const double v = n.kids[0]->number;
            const long long k = v > 1e9 ? 1000000000LL : v < -1e9 ? -1000000000LL : (long long)v;
            *out = QByteArray(1, char(uint8_t(k & 0xFF)));
            return true;
        }
        return false;
    }

    // left + right for text: constant pieces are joined at once and a chain of + becomes one
    // node, so a value built from thousands of pieces neither recurses nor nests.
    static std::unique_ptr<Node> joinText(std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        // For example `"it" + CHR(39) + "s"` first becomes the literal "it'" and then "it's": a
        // single node of depth 1.
        QByteArray piece;
        if (constantText(*right, &piece)) {
            if (left->op == Op::Literal && left->type == Type::Text) {
                left->text += piece;
                return left;
            }
            // The piece directly follows the chain's last literal, so the two can merge without
            // changing the order: `NAME + "a" + "b"` ends up with two kids, NAME and "ab".
            if (left->op == Op::Add && !left->kids.empty() && left->kids.back()->op == Op::Literal) {
                left->kids.back()->text += piece;
                return left;
            }
        }
        // Joining text gives the same bytes however it is grouped, so a parenthesised chain on the
        // left can be extended too. A chain on the right stays one nested kid.
        if (left->op == Op::Add) {
            adopt(*left, std::move(right));
            return left;
        }
        return make(Op::Add, Type::Text, std::move(left), std::move(right));
    }

    // left .AND./.OR. right, chains kept as one node.
    static std::unique_ptr<Node> joinLogical(Op op, std::unique_ptr<Node> left, std::unique_ptr<Node> right)
    {
        // The operators must match, so an .AND. inside an .OR. keeps its own node. Extending `(A
        // .OR. B)` with `.OR. C` keeps the left-to-right order in which the evaluator stops early.
        if (left->op == op) {
            adopt(*left, std::move(right));
            return left;
        }
        return make(op, Type::Logical, std::move(left), std::move(right));
    }

    // Nesting is bounded so that hostile text cannot exhaust the stack.
    struct DepthGuard {
        // Raises the count for as long as the guard is in scope, so each return path lowers it
        // again.
        explicit DepthGuard(int &d) : d_(d) { ++d_; }
        ~DepthGuard() { --d_; }
        int &d_;
    };
    // Counts open orExpr, .NOT. and sign levels of the parser, whereas kMaxTreeDepth limits the
    // finished tree. The outermost expression takes one level, so 199 nested parentheses pass and
    // 200 are refused.
    static constexpr int kMaxDepth = 200;

    std::unique_ptr<Node> orExpr()
    {
        // Parentheses and function arguments both come back through this method, so counting here
        // covers both kinds of nesting.
        DepthGuard guard(depth_);
        if (depth_ > kMaxDepth)
            return fail(QStringLiteral("the expression is nested too deeply"));
        auto left = andExpr();
        while (left && isOp(".OR.")) {
            if (!advance())
                return nullptr;
            auto right = andExpr();
            if (!right)
                return nullptr;
            if (left->type != Type::Logical || right->type != Type::Logical)
                return fail(QStringLiteral(".OR. needs logical operands"));
            left = bounded(joinLogical(Op::Or, std::move(left), std::move(right)));
        }
        return left;
    }

    // orExpr calls this for each operand, which makes .AND. bind tighter: `A .OR. B .AND. C` is
    // read as `A .OR. (B .AND. C)`.
    std::unique_ptr<Node> andExpr()
    {
        auto left = notExpr();
        while (left && isOp(".AND.")) {
            if (!advance())
                return nullptr;
            auto right = notExpr();
            if (!right)
                return nullptr;
            if (left->type != Type::Logical || right->type != Type::Logical)
                return fail(QStringLiteral(".AND. needs logical operands"));
            left = bounded(joinLogical(Op::And, std::move(left), std::move(right)));
        }
        return left;
    }

    // The operand is again a notExpr and from there a comparison, so `.NOT. A = B` negates the
    // whole comparison and `.NOT. .NOT. A` is accepted. Each operator costs one recursion, hence
    // the guard.
    std::unique_ptr<Node> notExpr()
    {
        if (isOp("!") || isOp(".NOT.")) {
            DepthGuard guard(depth_);
            if (depth_ > kMaxDepth)
                return fail(QStringLiteral("the expression is nested too deeply"));
            if (!advance())
                return nullptr;
            auto operand = notExpr();
            if (!operand)
                return nullptr;
            if (operand->type != Type::Logical)
                return fail(QStringLiteral(".NOT. needs a logical operand"));
            return bounded(make(Op::Not, Type::Logical, std::move(operand)));
        }
        return relExpr();
    }

    // Comparisons chain left to right: `1 = 1 = .T.` compares the logical result of `1 = 1` with
    // .T. The operands are sums, so a .NOT. to the right of a comparison needs parentheses.
    std::unique_ptr<Node> relExpr()
    {
        auto left = addExpr();
        for (;;) {
            if (!left || cur_.kind != Tok::Operator)
                return left;
            Op op;
            const QByteArray &t = cur_.text;
            if (t == "=") op = Op::Eq;
            else if (t == "==") op = Op::ExactEq;
            else if (t == "<>" || t == "#" || t == "!=") op = Op::Ne;
            else if (t == "<") op = Op::Lt;
            else if (t == "<=") op = Op::Le;
            else if (t == ">") op = Op::Gt;
            else if (t == ">=") op = Op::Ge;
            else if (t == "$") op = Op::Contains;
            else return left;
            // t refers to cur_.text, which advance() overwrites, so the spelling is copied for the
            // error message below.
            const QByteArray spelled = t;
            if (!advance())
                return nullptr;
            auto right = addExpr();
            if (!right)
                return nullptr;
            // `$` takes text alone, so a date has to go through DTOS() first. The other operators
            // accept any type as long as both sides have the same one.
            if (op == Op::Contains) {
                if (left->type != Type::Text || right->type != Type::Text)
                    return fail(QStringLiteral("$ needs text on both sides"));
            } else if (left->type != right->type) {
                return fail(QStringLiteral("%1 compares %2 with %3").arg(QString::fromLatin1(spelled), QLatin1String(typeName(left->type)), QLatin1String(typeName(right->type))));
            }
            left = bounded(make(op, Type::Logical, std::move(left), std::move(right)));
        }
    }

    std::unique_ptr<Node> addExpr()
    {
        auto left = mulExpr();
        while (left && (isOp("+") || isOp("-"))) {
            const bool plus = isOp("+");
            if (!advance())
                return nullptr;
            auto right = mulExpr();
            if (!right)
                return nullptr;
            // Equal types are not enough here: two dates or two logicals are refused as well.
            if (left->type != right->type || (left->type != Type::Text && left->type != Type::Number))
                return fail(QStringLiteral("%1 of %2 and %3").arg(plus ? QStringLiteral("+") : QStringLiteral("-"), QLatin1String(typeName(left->type)), QLatin1String(typeName(right->type))));
            // Read before left is moved into the calls below.
            const Type t = left->type;
            // Text + is folded into a chain. Text minus and number arithmetic add a node per
            // operator and so count toward the tree depth.
            if (plus && t == Type::Text)
                left = bounded(joinText(std::move(left), std::move(right)));
            else
                left = bounded(make(plus ? Op::Add : Op::Sub, t, std::move(left), std::move(right)));
        }
        return left;
    }

    std::unique_ptr<Node> mulExpr()
    {
        auto left = unary();
        while (left && (isOp("*") || isOp("/") || isOp("%"))) {
            // All three operators share one level and group from the left: 8 / 2 * 4 is 16.
            const Op op = isOp("*") ? Op::Mul : isOp("/") ? Op::Div : Op::Mod;
            if (!advance())
                return nullptr;
            auto right = unary();
            if (!right)
                return nullptr;
            if (left->type != Type::Number || right->type != Type::Number)
                return fail(QStringLiteral("arithmetic needs numbers"));
            left = bounded(make(op, Type::Number, std::move(left), std::move(right)));
        }
        return left;
    }

    // Signs bind tighter than * and may repeat, so `2 - -3` gives 5. A negative number is a Neg
    // node over a positive literal, since the lexer reads no sign.
    std::unique_ptr<Node> unary()
    {
        if (isOp("-") || isOp("+")) {
            const bool minus = isOp("-");
            DepthGuard guard(depth_);
            if (depth_ > kMaxDepth)
                return fail(QStringLiteral("the expression is nested too deeply"));
            if (!advance())
                return nullptr;
            auto operand = unary();
            if (!operand)
                return nullptr;
            if (operand->type != Type::Number)
                return fail(QStringLiteral("a sign needs a number"));
            // A plus leaves no node behind; the operand itself is returned.
            return minus ? bounded(make(Op::Neg, Type::Number, std::move(operand))) : std::move(operand);
        }
        return primary();
    }

    std::unique_ptr<Node> primary()
    {
        switch (cur_.kind) {
        case Tok::Text: {
            auto n = make(Op::Literal, Type::Text);
            n->text = cur_.text;
            // The token's value is copied into the node before cur_ moves on. If the next token is
            // malformed, the node is dropped and the lexer's reason stands.
            return advance() ? std::move(n) : nullptr;
        }
        case Tok::Number: {
            auto n = make(Op::Literal, Type::Number);
            n->number = cur_.number;
            return advance() ? std::move(n) : nullptr;
        }
        case Tok::Logical: {
            auto n = make(Op::Literal, Type::Logical);
            n->logical = cur_.logical;
            return advance() ? std::move(n) : nullptr;
        }
        case Tok::LParen: {
            if (!advance())
                return nullptr;
            // Starts over at the loosest level. The parentheses shape the tree but leave no node
            // of their own.
            auto inner = orExpr();
            if (!inner)
                return nullptr;
            if (cur_.kind != Tok::RParen)
                return fail(QStringLiteral("')' expected at position %1").arg(cur_.pos + 1));
            return advance() ? std::move(inner) : nullptr;
        }
        case Tok::Ident:
            return identifier();
        case Tok::End:
            return fail(QStringLiteral("the expression ends too early"));
        default:
            // Reached by an operator with nothing to its left, as in `* 2`, and by a missing
            // argument, as in `LEFT(NAME,)`.
            return fail(QStringLiteral("unexpected token at position %1").arg(cur_.pos + 1));
        }
    }

    std::unique_ptr<Node> identifier()
    {
        // A copy, because cur_ is overwritten by the next advance().
        QByteArray name = cur_.text;
        if (!advance())
            return nullptr;
        if (cur_.kind == Tok::Arrow) { // alias->column: the alias is this table
            if (!advance())
                return nullptr;
            if (cur_.kind != Tok::Ident)
                return fail(QStringLiteral("column name expected after ->"));
            // The alias is dropped without being checked. After an arrow the name is taken as a
            // column even if a function has the same name.
            name = cur_.text;
            if (!advance())
                return nullptr;
            return column(name);
        }
        // The parenthesis decides: `LEFT(` is a function call, while LEFT alone is a column.
        if (cur_.kind == Tok::LParen)
            return call(name);
        return column(name);
    }

    std::unique_ptr<Node> column(const QByteArray &name)
    {
        const int i = layout_.indexOf(QString::fromLatin1(name));
        if (i < 0)
            return fail(QStringLiteral("unknown column %1").arg(QString::fromLatin1(name)));
        const FieldInfo &f = layout_.fields[size_t(i)];
        Type t = Type::Text;
        // M and type letters not listed here read as text. The evaluator's field() switches on the
        // same letter, so a new column type has to be handled in both places.
        switch (f.type) {
        case 'N': case 'F': t = Type::Number; break;
        case 'D': t = Type::Date; break;
        case 'L': t = Type::Logical; break;
        default: t = Type::Text; break;
        }
        auto n = make(Op::Field, t);
        // The node keeps its own copy of the position and type, so evaluating does not need the
        // layout again.
        n->field = i;
        n->offset = f.offset;
        n->width = f.width;
        n->fieldType = f.type;
        return n;
    }

    std::unique_ptr<Node> call(const QByteArray &name)
    {
        // cur_ is '('
        if (!advance())
            return nullptr;
        std::vector<std::unique_ptr<Node>> args;
        if (cur_.kind != Tok::RParen) {
            for (;;) {
                // Each argument is a full expression, so it may hold .OR. without extra
                // parentheses. After a comma another argument must follow.
                auto a = orExpr();
                if (!a)
                    return nullptr;
                args.push_back(std::move(a));
                if (cur_.kind == Tok::Comma) {
                    if (!advance())
                        return nullptr;
                    continue;
                }
                break;
            }
        }
        if (cur_.kind != Tok::RParen)
            return fail(QStringLiteral("')' expected after the arguments of %1").arg(QString::fromLatin1(name)));
        if (!advance())
            return nullptr;

        // These two read the record directly and become operations of their own, so they never
        // reach the function table.
        if (name == "DELETED" || name == "RECNO") {
            if (!args.empty())
                return fail(QStringLiteral("%1() takes no arguments").arg(QString::fromLatin1(name)));
            return name == "DELETED" ? make(Op::Deleted, Type::Logical) : make(Op::RecNo, Type::Number);
        }
        const FnSpec *def = nullptr;
        for (const FnSpec &s : kFunctions)
            if (name == s.name)
                def = &s;
        if (!def)
            return fail(QStringLiteral("unknown function %1()").arg(QString::fromLatin1(name)));
        const int argc = int(args.size());
        // Must come before the type checks, because the IIF case reads args[1] and args[2]
        // directly.
        if (argc < def->minArgs || argc > def->maxArgs)
            return fail(QStringLiteral("%1() takes %2 to %3 arguments").arg(QString::fromLatin1(name)).arg(def->minArgs).arg(def->maxArgs));

        // An argument that was not given passes, so optional ones need no separate case. LEFT has
        // two arguments, and want(2, ...) is simply true for it.
        auto want = [&](int i, Type t) { return i >= argc || args[size_t(i)]->type == t; };
        // Functions give text unless a case below sets another type.
        Type result = Type::Text;
        bool ok = true;
        switch (def->fn) {
        case Fn::Substr:
        case Fn::Left:
        case Fn::Right:
            ok = want(0, Type::Text) && want(1, Type::Number) && want(2, Type::Number);
            break;
        case Fn::Upper: case Fn::Lower: case Fn::Trim: case Fn::LTrim: case Fn::AllTrim:
            ok = want(0, Type::Text);
            break;
        case Fn::Val:
            ok = want(0, Type::Text);
            result = Type::Number;
            break;
        case Fn::Str:
            ok = want(0, Type::Number) && want(1, Type::Number) && want(2, Type::Number);
            break;
        case Fn::Dtos:
            ok = want(0, Type::Date);
            break;
        case Fn::Chr:
        case Fn::Space:
            ok = want(0, Type::Number);
            break;
        case Fn::Len:
            ok = want(0, Type::Text);
            result = Type::Number;
            break;
        case Fn::At:
            ok = want(0, Type::Text) && want(1, Type::Text);
            result = Type::Number;
            break;
        case Fn::Replicate:
            ok = want(0, Type::Text) && want(1, Type::Number);
            break;
        case Fn::Empty:
            // No check on the argument: EMPTY takes each type, and the evaluator picks its test by
            // the type of kids[0].
            result = Type::Logical;
            break;
        case Fn::Iif:
            // Both branches must have the same type, since the node has one type fixed now,
            // whichever branch a record selects.
            ok = want(0, Type::Logical) && args[1]->type == args[2]->type;
            result = args[1]->type;
            break;
        }
        if (!ok)
            return fail(QStringLiteral("wrong argument types for %1()").arg(QString::fromLatin1(name)));
        auto n = make(Op::Call, result);
        n->fn = def->fn;
        // Kept in written order, as the evaluator finds each argument by its index in kids.
        for (auto &a : args)
            adopt(*n, std::move(a));
        return bounded(std::move(n));
    }

    Lexer lex_;
    const TableLayout &layout_;
    QString *reason_;
    Token cur_;
    int depth_ = 0;
};

} // namespace

std::unique_ptr<Node> parse(const QByteArray &text, const TableLayout &layout, QString *reason)
{
    // fail() keeps an existing reason, so text left from an earlier call would hide the new one.
    // reason must not be null.
    reason->clear();
    Parser p(text, layout, reason);
    auto root = p.run();
    // Makes sure that a null result comes with some reason.
    if (!root && reason->isEmpty())
        *reason = QStringLiteral("cannot be read");
    return root;
}

} // namespace dq::xbase::expr
