#pragma once
// Conditions with bound values: the only way a condition may carry text from outside the
// program (user input, file text, device input, table values).
//
//   Condition c = Field("DQM65").contains(searchText) && !Condition::deleted();
//   Condition d = Field("DQTAX02").substr(1, 7).startsWith(month);
//   dataset.setCondition(c);
//
// Values are rendered as literals that the expression engine reads back byte for byte:
// xBase has no escape inside a literal, so the delimiter is one the value lacks ("...",
// then '...', then [...]); a value holding all three is joined from pieces with CHR().
// Quotes, brackets, operators and expression words inside a value therefore never change
// the condition. Each comparison is wrapped in parentheses.
//
// Text values are encoded to CP949; a character CP949 cannot hold makes the condition
// invalid (isValid() false, error() says why), and setCondition() refuses it.

#include <QByteArray>
#include <QString>

namespace dq::xbase {

class Condition;

// A column or a value computed from one (SUBSTR, UPPER, TRIM, ... of a column).
class Term {
public:
    Term substr(int start, int count) const;
    Term left(int count) const;
    Term upper() const;
    Term trim() const;    // trailing blanks removed
    Term allTrim() const; // blanks on both sides removed
    Term dtos() const;    // a date column as YYYYMMDD
    // Concatenation with another term or a constant text (e.g. "." between date parts).
    Term operator+(const Term &other) const;
    Term operator+(const QString &text) const;

    // Text comparisons. Empty values follow xBase: startsWith("") is true for every row;
    // contains("") is false for every row.
    Condition contains(const QString &value) const;   // ( "value" $ term )
    Condition startsWith(const QString &value) const; // ( term = "value" ), xBase prefix rule
    // The term without trailing blanks equals value without trailing blanks:
    // ( RTRIM(term) == "value" ). Leading blanks count (right-aligned codes stay exact).
    Condition equals(const QString &value) const;
    Condition notEquals(const QString &value) const;
    Condition lessThan(const QString &value) const;     // ( term < "value" )
    Condition atMost(const QString &value) const;       // ( term <= "value" )
    Condition greaterThan(const QString &value) const;  // ( term > "value" )
    Condition atLeast(const QString &value) const;      // ( term >= "value" )
    Condition between(const QString &from, const QString &to) const; // from <= term <= to

    // Numeric comparisons (numeric columns).
    Condition equals(double value) const;
    Condition lessThan(double value) const;
    Condition atMost(double value) const;
    Condition greaterThan(double value) const;
    Condition atLeast(double value) const;
    Condition between(double from, double to) const;

    // True for a logical column holding .T.
    Condition isTrue() const;

    const QByteArray &expressionBytes() const { return expr_; }
    bool isValid() const { return error_.isEmpty(); }
    const QString &error() const { return error_; }

protected:
    Term() = default;
    static Term make(QByteArray expr, QString error);
    Condition compare(const char *op, const QString &value) const;
    Condition compare(const char *op, double value) const;

    QByteArray expr_;
    QString error_;
};

// A column by name. The name must be a plain column name (letters, digits, underscore).
class Field : public Term {
public:
    explicit Field(const QString &name);
};

class Condition {
public:
    // Every row / no row.
    Condition();
    static Condition always();
    static Condition never();
    // True for rows marked deleted (combine with ! for live rows).
    static Condition deleted();
    // Expression text written by the program itself. Never pass outside text here.
    static Condition trustedExpression(const QString &text);

    friend Condition operator&&(const Condition &a, const Condition &b);
    friend Condition operator||(const Condition &a, const Condition &b);
    friend Condition operator!(const Condition &a);

    // The expression text (CP949 bytes, and as a QString).
    const QByteArray &bytes() const { return expr_; }
    QString text() const;
    bool isValid() const { return error_.isEmpty(); }
    const QString &error() const { return error_; }

    // A literal that reads back as exactly `value` (CP949 bytes), as the builder writes it.
    static QByteArray literal(const QByteArray &value);
    static QByteArray numberLiteral(double value);

private:
    friend class Term;
    Condition(QByteArray expr, QString error);

    QByteArray expr_;
    QString error_;
};

} // namespace dq::xbase
