/*
 * Builds filter expressions as CP949 bytes, carrying an error text beside each one. A column name
 * becomes a term, functions and + wrap its text into longer terms, and a comparison joins it with
 * an encoded, quoted value into a parenthesised condition that the logical operators combine.
 * Nothing is evaluated here and nothing throws: each step still returns an object after a failure,
 * and the first error normally travels along to the end of the chain. Callers therefore have to
 * look at isValid() before they use the bytes.
 */
#include "Condition.h"

#include "Cp949.h"
#include "FieldCodec.h"

#include <cmath>

namespace dq::xbase {

namespace {

// The left operand's error wins, so a combined expression reports its leftmost failure.
QString firstError(const QString &a, const QString &b) { return a.isEmpty() ? b : a; }

// value encoded to CP949, or an error naming the character that does not fit.
QByteArray encodeValue(const QString &value, QString *error)
{
    qsizetype bad = -1;
    auto bytes = cp949::tryEncode(value, &bad);
    if (!bytes) {
        *error = cp949::EncodeError(value, bad).message();
        // The caller still builds an expression around these empty bytes; only the error text
        // tells it from a real comparison with "".
        return QByteArray();
    }
    return *bytes;
}

// A column name goes into the expression unquoted, so blanks, operators and quotes must be kept
// out here. "DQM65" passes; "1AB" fails on its first character.
bool plainName(const QString &name)
{
    if (name.isEmpty() || name.size() > 32)
        return false;
    const QChar c0 = name[0];
    if (!((c0 >= 'A' && c0 <= 'Z') || (c0 >= 'a' && c0 <= 'z') || c0 == '_'))
        return false;
    for (QChar c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

QByteArray wrap(const QByteArray &inner) { return "( " + inner + " )"; }

} // namespace

// ---- literals -----------------------------------------------------------------------------

QByteArray Condition::literal(const QByteArray &value)
{
    // The first delimiter missing from the value is taken: 5" becomes '5"', while a value with
    // both kinds of quote gets brackets.
    if (!value.contains('"'))
        return '"' + value + '"';
    if (!value.contains('\''))
        return '\'' + value + '\'';
    if (!value.contains(']'))
        return '[' + value + ']';
    // Holds all three delimiters: double-quoted pieces joined with CHR(34) for each '"'.
    QByteArray out = "(";
    // Collects the run between two double quotes. The value a"b'c] comes out as
    // ("a"+CHR(34)+"b'c]"), and the outer parentheses make the sum one operand.
    QByteArray piece;
    bool first = true;
    auto push = [&](const QByteArray &part) {
        if (!first)
            out += "+";
        out += part;
        first = false;
    };
    for (char c : value) {
        if (c == '"') {
            // Skipped when empty, so a leading or doubled quote adds no "" piece to the sum.
            if (!piece.isEmpty())
                push('"' + piece + '"');
            piece.clear();
            push("CHR(34)");
        } else {
            piece += c;
        }
    }
    if (!piece.isEmpty())
        push('"' + piece + '"');
    out += ")";
    return out;
}

// The value must be finite; compare() checks that before calling. 12.5 is first written as
// 12.5000000000 and then cut to 12.5.
QByteArray Condition::numberLiteral(double value)
{
    // Plain decimal notation (the expression language has no exponent form).
    QByteArray text = QByteArray::number(std::fabs(value), 'f', 10);
    if (text.contains('.')) {
        // Stops at the decimal point, so 100.0000000000 loses its decimals but keeps the zeros of
        // 100.
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    // A negative value is parenthesised so that its minus does not follow an operator directly.
    // One that rounds to zero at ten decimals is written as plain 0.
    return value < 0 && text != "0" ? "(-" + text + ")" : text;
}

// ---- Term ---------------------------------------------------------------------------------

Term Term::make(QByteArray expr, QString error)
{
    Term t;
    t.expr_ = std::move(expr);
    t.error_ = std::move(error);
    return t;
}

// An unusable name leaves the expression empty and sets the error, which every term and text
// comparison derived from it passes on.
Field::Field(const QString &name)
{
    if (plainName(name))
        expr_ = name.toLatin1().toUpper();
    else
        error_ = QStringLiteral("invalid column name '%1'").arg(name);
}

// Positions count from 1: substr(1, 7) of DQTAX02 gives SUBSTR(DQTAX02,1,7).
Term Term::substr(int start, int count) const
{
    return make("SUBSTR(" + expr_ + "," + QByteArray::number(start) + "," + QByteArray::number(count) + ")", error_);
}

Term Term::left(int count) const { return make("LEFT(" + expr_ + "," + QByteArray::number(count) + ")", error_); }
Term Term::upper() const { return make("UPPER(" + expr_ + ")", error_); }
Term Term::trim() const { return make("RTRIM(" + expr_ + ")", error_); }
Term Term::allTrim() const { return make("ALLTRIM(" + expr_ + ")", error_); }
Term Term::dtos() const { return make("DTOS(" + expr_ + ")", error_); }

Term Term::operator+(const Term &other) const { return make(expr_ + "+" + other.expr_, firstError(error_, other.error_)); }

Term Term::operator+(const QString &text) const
{
    QString err;
    const QByteArray bytes = encodeValue(text, &err);
    return make(expr_ + "+" + Condition::literal(bytes), firstError(error_, err));
}

// The operator is inserted as it stands and must be a constant of the program; only the value is
// quoted.
Condition Term::compare(const char *op, const QString &value) const
{
    QString err;
    const QByteArray bytes = encodeValue(value, &err);
    return Condition(wrap(expr_ + " " + op + " " + Condition::literal(bytes)), firstError(error_, err));
}

Condition Term::compare(const char *op, double value) const
{
    if (!std::isfinite(value))
        return Condition(QByteArray(), QStringLiteral("not a finite number"));
    return Condition(wrap(expr_ + " " + op + " " + Condition::numberLiteral(value)), error_);
}

// The operands are swapped compared with compare(): $ looks for its left side within its right
// side.
Condition Term::contains(const QString &value) const
{
    QString err;
    const QByteArray bytes = encodeValue(value, &err);
    return Condition(wrap(Condition::literal(bytes) + " $ " + expr_), firstError(error_, err));
}

Condition Term::startsWith(const QString &value) const { return compare("=", value); }

Condition Term::equals(const QString &value) const
{
    QString err;
    QByteArray bytes = encodeValue(value, &err);
    // RTRIM strips the column's padding, so the value must lose its trailing blanks too or "AB "
    // would never match. The == operator then compares whole texts, where = would let "AB" match
    // "ABC".
    while (bytes.endsWith(' '))
        bytes.chop(1);
    return Condition(wrap("RTRIM(" + expr_ + ") == " + Condition::literal(bytes)), firstError(error_, err));
}

Condition Term::notEquals(const QString &value) const { return !equals(value); }
Condition Term::lessThan(const QString &value) const { return compare("<", value); }
Condition Term::atMost(const QString &value) const { return compare("<=", value); }
Condition Term::greaterThan(const QString &value) const { return compare(">", value); }
Condition Term::atLeast(const QString &value) const { return compare(">=", value); }
Condition Term::between(const QString &from, const QString &to) const { return atLeast(from) && atMost(to); }

Condition Term::equals(double value) const { return compare("=", value); }
Condition Term::lessThan(double value) const { return compare("<", value); }
Condition Term::atMost(double value) const { return compare("<=", value); }
Condition Term::greaterThan(double value) const { return compare(">", value); }
Condition Term::atLeast(double value) const { return compare(">=", value); }
// Both ends are included: between(1, 5) gives ( X >= 1 ) .AND. ( X <= 5 ) for a column X.
Condition Term::between(double from, double to) const { return atLeast(from) && atMost(to); }

Condition Term::isTrue() const { return Condition(wrap(expr_), error_); }

// ---- Condition ----------------------------------------------------------------------------

Condition::Condition()
    : expr_(".T.")
{
}

Condition::Condition(QByteArray expr, QString error)
    : expr_(std::move(expr))
    , error_(std::move(error))
{
}

Condition Condition::always() { return Condition(".T.", QString()); }
Condition Condition::never() { return Condition(".F.", QString()); }
Condition Condition::deleted() { return Condition("DELETED()", QString()); }

// The text is encoded but not quoted, so it is parsed as an expression. The parentheses keep an
// .OR. inside it together when it is combined with other conditions.
Condition Condition::trustedExpression(const QString &text)
{
    QString err;
    const QByteArray bytes = encodeValue(text, &err);
    return Condition(wrap(bytes), err);
}

// Needs no parentheses of its own, because .OR. results arrive wrapped: (a || b) && c gives ( a
// .OR. b ) .AND. c. Being overloaded, && and || evaluate both operands.
Condition operator&&(const Condition &a, const Condition &b)
{
    return Condition(a.expr_ + " .AND. " + b.expr_, firstError(a.error_, b.error_));
}

Condition operator||(const Condition &a, const Condition &b)
{
    return Condition(wrap(a.expr_ + " .OR. " + b.expr_), firstError(a.error_, b.error_));
}

// Without the inner parentheses .NOT. would apply only to the first part of an .AND. chain.
Condition operator!(const Condition &a) { return Condition(".NOT. " + wrap(a.expr_), a.error_); }

QString Condition::text() const { return cp949::decode(expr_); }

} // namespace dq::xbase
