/*
 * Turns xBase expression text into a typed tree and runs that tree against one record at a time.
 * The text is encoded to CP949 and parsed once; evaluate and test then set up a short-lived
 * Evaluator, whose eval recurses from the root and fills one Val per node. Text travels as views
 * into the record or the tree where it can and is copied where it must outlive its source.
 * Argument counts, operand types and tree depth are settled by the parser, so the evaluator checks
 * what depends on data, such as a zero divisor, an oversized result or a failed memo load.
 */
#include "Expression.h"

#include "Cp949.h"
#include "ExpressionNode.h"
#include "FieldCodec.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace dq::xbase {

using expr::Fn;
using expr::Node;
using expr::Op;

namespace {

// Longest text, in bytes, that +, -, SPACE or REPLICATE may build: 1 << 20 is 1,048,576. SPACE is
// cut to this length, while the other three fail with "text too long".
constexpr qsizetype kMaxComputedText = 1 << 20;

// A value while evaluating: text is either a view into the record or a literal, or text of
// its own.
struct Val {
    Expression::Type type = Expression::Type::Logical;
    const char *p = nullptr;
    qsizetype n = 0;
    QByteArray own;
    bool owned = false;
    double num = 0;
    bool b = false;

    // Read text through data(), size() or bytes(): take() leaves p and n as they were, so they are
    // stale once owned is set.
    const char *data() const { return owned ? own.constData() : p; }
    qsizetype size() const { return owned ? own.size() : n; }
    // Copies nothing, so the bytes must outlive this Val. Record bytes last as long as the
    // caller's record, literal bytes as long as the tree.
    void view(const char *d, qsizetype len)
    {
        p = d;
        n = len;
        owned = false;
    }
    void take(QByteArray bytes)
    {
        own = std::move(bytes);
        owned = true;
    }
    QByteArray bytes() const { return owned ? own : QByteArray(p, n); }
};

// Text comparison as with SET EXACT OFF: when the right side is a prefix of the left (or
// empty) they compare equal; a longer right side sorts after.
int compareText(const char *a, qsizetype la, const char *b, qsizetype lb, bool exact)
{
    // With exact off, "ABC" against "AB" gives 0 but "AB" against "ABC" gives -1, so the operands
    // cannot be swapped freely.
    const qsizetype minLen = std::min(la, lb);
    if (minLen > 0) {
        const int r = std::memcmp(a, b, size_t(minLen));
        if (r != 0)
            return r < 0 ? -1 : 1;
        if (la != lb && (exact || lb > la))
            return la < lb ? -1 : 1;
        return 0;
    }
    // At least one side is empty here. Empty against "A" gives -1; "A" against empty gives 0
    // unless exact is set.
    if (la == lb)
        return 0;
    if (exact)
        return la < lb ? -1 : 1;
    return lb == 0 ? 0 : -1;
}

// Position of needle in hay starting on a CP949 character boundary, or -1.
qsizetype findOnBoundary(const char *hay, qsizetype hn, const char *needle, qsizetype nn)
{
    // Turning away an empty needle also keeps needle[0] below in range. The result is a byte
    // offset, not a character count.
    if (nn == 0 || nn > hn)
        return -1;
    qsizetype i = 0;
    while (i + nn <= hn) {
        if (hay[i] == needle[0] && std::memcmp(hay + i, needle, size_t(nn)) == 0)
            return i;
        // Steps over a double-byte character as a whole, so its trail byte is never tried as a
        // start. A lead byte at the very end of hay counts as one byte.
        i += (cp949::isLeadByte(uint8_t(hay[i])) && i + 1 < hn) ? 2 : 1;
    }
    return -1;
}

// Works on a copy of the same length and shifts ASCII letters by 32, the distance from 'A' (65) to
// 'a' (97).
QByteArray changeCase(const char *s, qsizetype n, bool upper)
{
    QByteArray out(s, n);
    for (qsizetype i = 0; i < n; ++i) {
        const uint8_t c = uint8_t(out[i]);
        if (cp949::isLeadByte(c) && i + 1 < n) {
            ++i; // the trail byte may look like a letter; it is not one
            continue;
        }
        if (upper && c >= 'a' && c <= 'z')
            out[i] = char(c - 32);
        else if (!upper && c >= 'A' && c <= 'Z')
            out[i] = char(c + 32);
    }
    return out;
}

// Reads a number at the start of the text and ignores what follows: "  12.5kg" gives 12.5 and
// "abc" gives 0. Exponents are not read, so "1e3" gives 1. A value outside the range of double
// gives 0.
double leadingNumber(const char *s, qsizetype n)
{
    qsizetype i = 0;
    while (i < n && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    const qsizetype start = i;
    if (i < n && (s[i] == '-' || s[i] == '+'))
        ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9')
        ++i;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9')
            ++i;
    }
    // from_chars takes a leading minus but no plus; without this step "+7" would read as 0.
    const char *b = s + start;
    if (b < s + i && *b == '+')
        ++b;
    double v = 0;
    const auto res = std::from_chars(b, s + i, v, std::chars_format::fixed);
    return res.ec == std::errc() ? v : 0.0;
}

// Walks the tree for one record. It keeps references to the record and to the expression text,
// which goes into error messages, so both must outlive it.
class Evaluator {
public:
    Evaluator(const RecordView &rec, const QString &text)
        : rec_(rec)
        , text_(text)
    {
    }

    Status eval(const Node &node, Val &out)
    {
        out.type = node.type;
        switch (node.op) {
        case Op::Literal:
            if (node.type == Expression::Type::Text)
                out.view(node.text.constData(), node.text.size());
            out.num = node.number;
            out.b = node.logical;
            return Status::ok();
        case Op::Field:
            return field(node, out);
        case Op::Deleted:
            // Byte 0 of the record is the deletion flag. Without record data the answer is false.
            out.b = rec_.data && (rec_.data[0] == '*' || rec_.data[0] == 'D');
            return Status::ok();
        case Op::RecNo:
            out.num = rec_.recno;
            return Status::ok();
        case Op::Not: {
            Val a;
            if (Status st = eval(*node.kids[0], a); !st)
                return st;
            out.b = !a.b;
            return Status::ok();
        }
        case Op::And:
        case Op::Or: {
            // A chain of one operator is one node: left to right, stopping at the first
            // operand that settles it.
            for (const auto &kid : node.kids) {
                // Operands after the deciding one are not evaluated, so their errors do not
                // surface: with N at 0, `N = 0 .OR. 1 / N > 5` is true and no division error is
                // raised.
                Val a;
                if (Status st = eval(*kid, a); !st)
                    return st;
                out.b = a.b;
                if (node.op == Op::And ? !a.b : a.b)
                    break;
            }
            return Status::ok();
        }
        case Op::Eq: case Op::ExactEq: case Op::Ne: case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge:
            return compare(node, out);
        case Op::Contains: {
            Val a, b;
            if (Status st = evalTwo(node, a, b); !st)
                return st;
            // kids[0] is the text sought and kids[1] the text searched, hence the swapped order in
            // this call.
            out.b = findOnBoundary(b.data(), b.size(), a.data(), a.size()) >= 0;
            return Status::ok();
        }
        case Op::Add: case Op::Sub: case Op::Mul: case Op::Div: case Op::Mod:
            return arithmetic(node, out);
        case Op::Neg: {
            Val a;
            if (Status st = eval(*node.kids[0], a); !st)
                return st;
            out.num = -a.num;
            return Status::ok();
        }
        case Op::Call:
            return call(node, out);
        }
        return runtimeError(QStringLiteral("unknown operation"));
    }

private:
    Status runtimeError(const QString &why) const { return Status::invalidQuery(text_, why); }

    // Evaluates the left operand first and stops at the first error. The node must have two kids,
    // which the parser gives each binary operator.
    Status evalTwo(const Node &node, Val &a, Val &b)
    {
        if (Status st = eval(*node.kids[0], a); !st)
            return st;
        return eval(*node.kids[1], b);
    }

    Status field(const Node &node, Val &out)
    {
        // Without record data a column reads as empty text, 0 or .F., since num and b keep their
        // defaults.
        if (!rec_.data) {
            out.view("", 0);
            return Status::ok();
        }
        // The offset counts from the deletion flag byte and was fixed at compile time, so the
        // record must have the layout the expression was compiled against.
        const char *f = rec_.data + node.offset;
        switch (node.fieldType) {
        case 'N':
        case 'F':
            out.num = FieldCodec::parseNumber(f, int(node.width));
            return Status::ok();
        case 'L':
            out.b = FieldCodec::isTrue(f[0]);
            return Status::ok();
        case 'M': {
            if (!rec_.memo) {
                out.view("", 0);
                return Status::ok();
            }
            // The loader is called each time this node is evaluated, and its failure ends the
            // whole evaluation.
            auto memo = rec_.memo(node.field);
            if (!memo)
                return memo.status();
            out.take(std::move(*memo));
            return Status::ok();
        }
        default: // C and D
            // The full column width is kept, padding included: LEN of a 10-byte text column is 10
            // whatever it holds.
            out.view(f, node.width);
            return Status::ok();
        }
    }

    Status compare(const Node &node, Val &out)
    {
        Val a, b;
        if (Status st = evalTwo(node, a, b); !st)
            return st;
        int c = 0;
        bool exactEqual = false;
        // The parser refuses mixed-type comparisons, so the left operand's type speaks for both
        // sides.
        switch (node.kids[0]->type) {
        case Expression::Type::Text:
        case Expression::Type::Date:
            // Dates are YYYYMMDD bytes, so byte order is calendar order. A blank date sorts before
            // a filled one, as a blank (32) is below '0' (48).
            c = compareText(a.data(), a.size(), b.data(), b.size(), false);
            // `==` cannot be derived from c: for "AB " and "AB" c is 0, yet the lengths differ and
            // they are not exactly equal.
            exactEqual = a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size())) == 0;
            break;
        case Expression::Type::Number:
            c = a.num < b.num ? -1 : a.num > b.num ? 1 : 0;
            exactEqual = c == 0;
            break;
        case Expression::Type::Logical:
            c = int(a.b) - int(b.b);
            exactEqual = c == 0;
            break;
        }
        switch (node.op) {
        case Op::Eq: out.b = c == 0; break;
        case Op::ExactEq: out.b = exactEqual; break;
        case Op::Ne: out.b = c != 0; break;
        case Op::Lt: out.b = c < 0; break;
        case Op::Le: out.b = c <= 0; break;
        case Op::Gt: out.b = c > 0; break;
        case Op::Ge: out.b = c >= 0; break;
        default: break;
        }
        return Status::ok();
    }

    Status arithmetic(const Node &node, Val &out)
    {
        if (node.type == Expression::Type::Text && node.op == Op::Add && node.kids.size() != 2) {
            // A chain of text pieces joined with + (one node, see ExpressionNode.h).
            QByteArray s;
            for (const auto &kid : node.kids) {
                Val a;
                if (Status st = eval(*kid, a); !st)
                    return st;
                // Tested before the append, so s never grows past the limit.
                if (s.size() + a.size() > kMaxComputedText)
                    return runtimeError(QStringLiteral("text too long"));
                s.append(a.data(), a.size());
            }
            out.take(std::move(s));
            return Status::ok();
        }
        Val a, b;
        if (Status st = evalTwo(node, a, b); !st)
            return st;
        if (node.type == Expression::Type::Text) {
            if (a.size() + b.size() > kMaxComputedText)
                return runtimeError(QStringLiteral("text too long"));
            if (node.op == Op::Add) {
                QByteArray s;
                s.reserve(a.size() + b.size());
                s.append(a.data(), a.size()).append(b.data(), b.size());
                out.take(std::move(s));
            } else { // xBase text minus: the left side's trailing blanks move to the end
                // "AB  " - "CD" brings la from 4 down to 2 and gives "ABCD" followed by two
                // blanks. The total length is that of both sides, so the limit check above covers
                // this branch as well.
                qsizetype la = a.size();
                while (la > 0 && a.data()[la - 1] == ' ')
                    --la;
                QByteArray s(a.data(), la);
                s.append(b.data(), b.size());
                s.append(QByteArray(a.size() - la, ' '));
                out.take(std::move(s));
            }
            return Status::ok();
        }
        switch (node.op) {
        case Op::Add: out.num = a.num + b.num; break;
        case Op::Sub: out.num = a.num - b.num; break;
        case Op::Mul: out.num = a.num * b.num; break;
        case Op::Div:
        case Op::Mod:
            // A zero divisor is known only at run time, so it is an evaluation error and not a
            // compile error. For Mod, fmod keeps the sign of the left operand: -7 % 3 gives -1.
            if (b.num == 0)
                return runtimeError(QStringLiteral("division by zero"));
            out.num = node.op == Op::Div ? a.num / b.num : std::fmod(a.num, b.num);
            break;
        default: break;
        }
        return Status::ok();
    }

    Status call(const Node &node, Val &out)
    {
        const size_t argc = node.kids.size();
        // Three slots match the largest maxArgs in the parser's function table.
        Val args[3];
        if (node.fn == Fn::Iif) {
            // Just the chosen branch is evaluated, straight into out, so `IIF(N = 0, 0, 10 / N)`
            // does not divide when N is 0.
            if (Status st = eval(*node.kids[0], args[0]); !st)
                return st;
            return eval(*node.kids[args[0].b ? 1 : 2], out);
        }
        for (size_t i = 0; i < argc && i < 3; ++i)
            if (Status st = eval(*node.kids[i], args[i]); !st)
                return st;
        const Val &a = args[0];
        const char *s = a.data();
        const qsizetype n = a.size();
        // Converting a double too large for long long is undefined, so values are first held
        // within plus or minus 1e9. Fractions are cut toward zero: 2.9 becomes 2.
        auto clampInt = [](double v) { return v > 1e9 ? 1000000000LL : v < -1e9 ? -1000000000LL : (long long)v; };
        switch (node.fn) {
        case Fn::Substr: {
            const long long start = clampInt(args[1].num);
            // Positions are 1-based bytes. In a 5-byte text, start 2 gives from = 1, start -2
            // gives 3, start -9 gives 0, and start 0 means the beginning.
            qsizetype from = start > 0 ? qsizetype(start - 1) : start < 0 ? std::max<qsizetype>(0, n + qsizetype(start)) : 0;
            // A start past the end gives empty text, as does empty input. After this check n -
            // from is at least 1.
            if (from >= n) {
                out.view("", 0);
                return Status::ok();
            }
            qsizetype count = argc > 2 ? qsizetype(std::max(0LL, clampInt(args[2].num))) : n - from;
            count = std::min(count, n - from);
            // args dies on return, so a view into text it owns would dangle and a copy is needed.
            // Text that is itself a view points into the record or the tree and can be passed on.
            // LEFT, RIGHT, the trims and DTOS follow the same rule.
            if (a.owned)
                out.take(QByteArray(s + from, count));
            else
                out.view(s + from, count);
            return Status::ok();
        }
        case Fn::Left:
        case Fn::Right: {
            // k stays between 0 and n: a count beyond the text returns all of it, a negative count
            // returns empty text.
            const qsizetype k = std::min<qsizetype>(n, qsizetype(std::max(0LL, clampInt(args[1].num))));
            const char *from = node.fn == Fn::Left ? s : s + (n - k);
            if (a.owned)
                out.take(QByteArray(from, k));
            else
                out.view(from, k);
            return Status::ok();
        }
        case Fn::Upper:
        case Fn::Lower:
            out.take(changeCase(s, n, node.fn == Fn::Upper));
            return Status::ok();
        case Fn::Trim:
        case Fn::LTrim:
        case Fn::AllTrim: {
            // b and e move toward each other and cannot cross, so an all-blank text ends with b ==
            // e and gives empty text. Tabs and line ends are not trimmed.
            qsizetype b = 0, e = n;
            if (node.fn != Fn::Trim)
                while (b < e && s[b] == ' ')
                    ++b;
            if (node.fn != Fn::LTrim)
                while (e > b && s[e - 1] == ' ')
                    --e;
            if (a.owned)
                out.take(QByteArray(s + b, e - b));
            else
                out.view(s + b, e - b);
            return Status::ok();
        }
        case Fn::Val:
            out.num = leadingNumber(s, n);
            return Status::ok();
        case Fn::Str: {
            const int width = argc > 1 ? int(std::clamp(clampInt(args[1].num), 1LL, 255LL)) : 10;
            const int decimals = argc > 2 ? int(std::clamp(clampInt(args[2].num), 0LL, 15LL)) : 0;
            // Decimals are held to width - 2, which leaves room for a digit and the point: STR(N,
            // 5, 9) uses 3. If formatNumber yields nothing, the result is asterisks over the full
            // width.
            auto img = FieldCodec::formatNumber(args[0].num, width, std::min(decimals, std::max(0, width - 2)));
            out.take(img ? *img : QByteArray(width, '*'));
            return Status::ok();
        }
        case Fn::Dtos:
            // A date is already held as YYYYMMDD bytes, so just the type changes.
            if (a.owned)
                out.take(a.own);
            else
                out.view(s, n);
            return Status::ok();
        case Fn::Chr:
            // Keeps the low byte: 321 & 0xFF is 65, "A". constantText in the parser folds CHR of a
            // literal the same way, and the two must stay in step.
            out.take(QByteArray(1, char(uint8_t(clampInt(a.num) & 0xFF))));
            return Status::ok();
        case Fn::Len:
            out.num = double(n);
            return Status::ok();
        case Fn::At: {
            const qsizetype pos = findOnBoundary(args[1].data(), args[1].size(), s, n);
            // A 1-based byte position, with 0 for not found: AT("C", "ABC") gives 3.
            out.num = pos < 0 ? 0 : double(pos + 1);
            return Status::ok();
        }
        case Fn::Space: {
            const long long k = std::clamp(clampInt(a.num), 0LL, (long long)kMaxComputedText);
            out.take(QByteArray(qsizetype(k), ' '));
            return Status::ok();
        }
        case Fn::Replicate: {
            const long long times = std::max(0LL, clampInt(args[1].num));
            // Dividing the limit avoids a large product: with n = 3, up to 349,525 repeats pass.
            // The n > 0 test guards the division.
            if (n > 0 && times > kMaxComputedText / n)
                return runtimeError(QStringLiteral("text too long"));
            out.take(QByteArray(s, n).repeated(qsizetype(times)));
            return Status::ok();
        }
        case Fn::Empty:
            switch (node.kids[0]->type) {
            case Expression::Type::Number: out.b = a.num == 0; break;
            case Expression::Type::Logical: out.b = !a.b; break;
            default: {
                // Text and dates count as empty when they hold nothing but blanks, tabs and line
                // ends, or no bytes at all.
                bool blank = true;
                for (qsizetype i = 0; i < n && blank; ++i)
                    blank = s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n';
                out.b = blank;
            }
            }
            return Status::ok();
        case Fn::Iif:
            break;
        }
        return runtimeError(QStringLiteral("unknown function"));
    }

    const RecordView &rec_;
    const QString &text_;
};

} // namespace

Result<Expression> Expression::compile(const QString &text, const TableLayout &layout)
{
    qsizetype bad = -1;
    // Literals end up in the encoding of the record, so they compare with columns byte for byte
    // and no row needs converting.
    const auto bytes = cp949::tryEncode(text, &bad);
    if (!bytes)
        return Status::invalidQuery(text, QStringLiteral("a character that code page 949 cannot hold"));
    auto compiled = compileBytes(*bytes, layout);
    // The failure is rebuilt so that it carries the caller's own text and not the text decoded
    // back from CP949. text_ is replaced below for the same reason.
    if (!compiled)
        return Status::invalidQuery(text, compiled.status().reason());
    compiled->text_ = text;
    return compiled;
}

Result<Expression> Expression::compileBytes(const QByteArray &cp949Text, const TableLayout &layout)
{
    QString reason;
    auto root = expr::parse(cp949Text, layout, &reason);
    const QString text = cp949::decode(cp949Text);
    if (!root)
        return Status::invalidQuery(text, reason);
    Expression e;
    // Copies of an Expression share this tree, which is const from here on.
    e.root_ = std::shared_ptr<const Node>(std::move(root));
    e.text_ = text;
    return e;
}

Result<Expression> Expression::compileCondition(const QString &text, const TableLayout &layout)
{
    auto e = compile(text, layout);
    if (e && e->type() != Type::Logical)
        return Status::invalidQuery(text, QStringLiteral("the expression is not a logical condition"));
    return e;
}

// A default-constructed Expression reports Logical, yet evaluate and test both refuse it.
Expression::Type Expression::type() const { return root_ ? root_->type : Type::Logical; }

Result<Expression::Value> Expression::evaluate(const RecordView &record) const
{
    if (!root_)
        return Status::invalidQuery(text_, QStringLiteral("empty expression"));
    Val v;
    Evaluator ev(record, text_);
    if (Status st = ev.eval(*root_, v); !st)
        return st;
    Value out;
    out.type = root_->type;
    out.number = v.num;
    out.logical = v.b;
    // v may still be a view into the record; bytes() copies it, so the returned Value does not
    // depend on the record buffer.
    if (out.type == Type::Text || out.type == Type::Date)
        out.text = v.bytes();
    return out;
}

// The same walk as evaluate, without building a Value.
Result<bool> Expression::test(const RecordView &record) const
{
    if (!root_)
        return Status::invalidQuery(text_, QStringLiteral("empty expression"));
    Val v;
    Evaluator ev(record, text_);
    if (Status st = ev.eval(*root_, v); !st)
        return st;
    return v.b;
}

} // namespace dq::xbase
