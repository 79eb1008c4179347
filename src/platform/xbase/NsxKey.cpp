#include "NsxKey.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace dq::xbase {

namespace {

constexpr int kKeyLengthLimit = 250;

// Numeric column text ("  -12.50", blanks) to a double; anything unreadable is 0, as an
// empty numeric column is.
double parseNumber(const char *p, int width)
{
    int b = 0, e = width;
    while (b < e && (p[b] == ' ' || p[b] == '\0'))
        ++b;
    while (e > b && (p[e - 1] == ' ' || p[e - 1] == '\0'))
        --e;
    if (b < e && p[b] == '+')
        ++b;
    double v = 0;
    if (b >= e)
        return 0;
    const auto r = std::from_chars(p + b, p + e, v, std::chars_format::fixed);
    if (r.ec != std::errc() || !std::isfinite(v))
        return 0;
    return v;
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Julian day of "YYYYMMDD", 0 for blanks or anything that is not a real date.
int64_t julianOfText(const char *p, int width)
{
    if (width < 8)
        return 0;
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return 0;
        v[i] = p[i] - '0';
    }
    const int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
    const int m = v[4] * 10 + v[5];
    const int d = v[6] * 10 + v[7];
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m))
        return 0;
    return nsxJulianDay(y, m, d);
}

struct Token {
    enum Kind { Name, Number, Plus, Open, Close, Comma, End, Bad } kind = End;
    QString text;
};

class Lexer {
public:
    explicit Lexer(const QString &s) : s_(s) {}
    Token next()
    {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
        Token t;
        if (i_ >= s_.size())
            return t;
        const QChar c = s_[i_];
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype b = i_;
            while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == QLatin1Char('_')))
                ++i_;
            t.kind = Token::Name;
            t.text = s_.mid(b, i_ - b);
        } else if (c.isDigit()) {
            const qsizetype b = i_;
            while (i_ < s_.size() && s_[i_].isDigit())
                ++i_;
            t.kind = Token::Number;
            t.text = s_.mid(b, i_ - b);
        } else {
            ++i_;
            t.text = QString(c);
            t.kind = c == QLatin1Char('+')   ? Token::Plus
                     : c == QLatin1Char('(') ? Token::Open
                     : c == QLatin1Char(')') ? Token::Close
                     : c == QLatin1Char(',') ? Token::Comma
                                             : Token::Bad;
        }
        return t;
    }

private:
    const QString &s_;
    qsizetype i_ = 0;
};

const NsxField *findField(const std::vector<NsxField> &fields, const QString &name)
{
    for (const NsxField &f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

char normalType(char t)
{
    switch (t) {
    case 'C': case 'c': return 'C';
    case 'N': case 'n': case 'F': case 'f': return 'N';
    case 'D': case 'd': return 'D';
    case 'L': case 'l': return 'L';
    default: return '?';
    }
}

} // namespace

void nsxEncodeNumber(double value, uint8_t out[8])
{
    if (value == 0)
        value = 0; // -0 sorts as +0
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    if (bits >> 63)
        bits = ~bits;
    else
        bits |= uint64_t(1) << 63;
    for (int i = 7; i >= 0; --i) {
        out[i] = uint8_t(bits & 0xFF);
        bits >>= 8;
    }
}

double nsxDecodeNumber(const uint8_t in[8])
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | in[i];
    if (bits >> 63)
        bits &= ~(uint64_t(1) << 63);
    else
        bits = ~bits;
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

QByteArray nsxNumberKey(double value)
{
    QByteArray key(8, '\0');
    nsxEncodeNumber(value, reinterpret_cast<uint8_t *>(key.data()));
    return key;
}

int64_t nsxJulianDay(int year, int month, int day)
{
    const int64_t a = (month - 14) / 12;
    return day - 32075 + 1461 * (year + 4800 + a) / 4 + 367 * (month - 2 - a * 12) / 12
           - 3 * ((year + 4900 + a) / 100) / 4;
}

QByteArray nsxDateKey(QByteArrayView yyyymmdd)
{
    return nsxNumberKey(double(julianOfText(yyyymmdd.data(), int(yyyymmdd.size()))));
}

NsxResult<NsxKeyExpr> NsxKeyExpr::compile(const QString &text, const std::vector<NsxField> &fields)
{
    const auto fail = [&](const QString &why) {
        return NsxStatus::invalidArgument(QString(), QStringLiteral("key expression \"%1\": %2").arg(text, why));
    };

    NsxKeyExpr expr;
    expr.text_ = text;
    Lexer lex(text);
    Token t = lex.next();
    std::vector<char> types;
    int length = 0;
    for (;;) {
        if (t.kind != Token::Name)
            return fail(QStringLiteral("column name expected"));
        const QString name = t.text;
        t = lex.next();
        Piece piece;
        char type;
        if (t.kind == Token::Open) {
            // DTOS(col) or STR(col[, w[, d]])
            const QString fn = name.toUpper();
            t = lex.next();
            if (t.kind != Token::Name)
                return fail(QStringLiteral("column name expected in %1()").arg(fn));
            const NsxField *f = findField(fields, t.text);
            if (!f)
                return fail(QStringLiteral("unknown column %1").arg(t.text));
            const char ft = normalType(f->type);
            t = lex.next();
            if (fn == QLatin1String("DTOS")) {
                if (ft != 'D')
                    return fail(QStringLiteral("DTOS() needs a date column"));
                piece.part = Part::Bytes;
                piece.offset = f->offset;
                piece.width = piece.outWidth = 8;
            } else if (fn == QLatin1String("STR")) {
                if (ft != 'N')
                    return fail(QStringLiteral("STR() needs a numeric column"));
                int w = f->width, d = f->decimals;
                if (t.kind == Token::Comma) {
                    t = lex.next();
                    if (t.kind != Token::Number)
                        return fail(QStringLiteral("STR() width expected"));
                    w = t.text.toInt();
                    d = 0;
                    t = lex.next();
                    if (t.kind == Token::Comma) {
                        t = lex.next();
                        if (t.kind != Token::Number)
                            return fail(QStringLiteral("STR() decimals expected"));
                        d = t.text.toInt();
                        t = lex.next();
                    }
                }
                if (w < 1 || w > kKeyLengthLimit || d < 0 || d > 15)
                    return fail(QStringLiteral("STR() width out of range"));
                piece.part = Part::Str;
                piece.offset = f->offset;
                piece.width = f->width;
                piece.outWidth = uint16_t(w);
                piece.decimals = uint8_t(d);
            } else {
                return fail(QStringLiteral("function %1() is not supported").arg(fn));
            }
            if (t.kind != Token::Close)
                return fail(QStringLiteral("\")\" expected"));
            t = lex.next();
            type = 'C';
        } else {
            const NsxField *f = findField(fields, name);
            if (!f)
                return fail(QStringLiteral("unknown column %1").arg(name));
            type = normalType(f->type);
            if (type == '?')
                return fail(QStringLiteral("column %1 cannot be indexed").arg(name));
            if (f->width == 0)
                return fail(QStringLiteral("column %1 has no width").arg(name));
            piece.offset = f->offset;
            piece.width = f->width;
            switch (type) {
            case 'C': piece.part = Part::Bytes; piece.outWidth = f->width; break;
            case 'N': piece.part = Part::Number; piece.outWidth = 8; break;
            case 'D': piece.part = Part::Date; piece.outWidth = 8; break;
            default: piece.part = Part::Logical; piece.outWidth = 1; break;
            }
        }
        types.push_back(type);
        length += piece.outWidth;
        expr.pieces_.push_back(piece);
        if (t.kind == Token::End)
            break;
        if (t.kind != Token::Plus)
            return fail(QStringLiteral("\"+\" expected before \"%1\"").arg(t.text));
        t = lex.next();
    }

    if (types.size() == 1) {
        switch (types[0]) {
        case 'C': expr.type_ = NsxKeyType::Character; break;
        case 'N': expr.type_ = NsxKeyType::Numeric; break;
        case 'D': expr.type_ = NsxKeyType::Date; break;
        default: expr.type_ = NsxKeyType::Logical; break;
        }
    } else {
        for (char c : types)
            if (c != 'C')
                return fail(QStringLiteral("only character columns can be joined with \"+\""));
        expr.type_ = NsxKeyType::Character;
    }
    expr.length_ = length > kKeyLengthLimit ? kKeyLengthLimit : length;
    return expr;
}

void NsxKeyExpr::build(const char *record, uint8_t *out) const
{
    int pos = 0;
    for (const Piece &p : pieces_) {
        const char *src = record + p.offset;
        const int room = length_ - pos;
        if (room <= 0)
            break;
        switch (p.part) {
        case Part::Bytes: {
            const int n = p.outWidth < room ? p.outWidth : room;
            std::memcpy(out + pos, src, size_t(n));
            pos += n;
            break;
        }
        case Part::Str: {
            char buf[320];
            const double v = parseNumber(src, p.width);
            int n = std::snprintf(buf, sizeof buf, "%*.*f", int(p.outWidth), int(p.decimals), v);
            if (n < 0 || n > p.outWidth) {
                std::memset(buf, '*', p.outWidth);
                n = p.outWidth;
            }
            const int take = n < room ? n : room;
            std::memcpy(out + pos, buf, size_t(take));
            pos += take;
            break;
        }
        case Part::Number:
            nsxEncodeNumber(parseNumber(src, p.width), out + pos);
            pos += 8;
            break;
        case Part::Date:
            nsxEncodeNumber(double(julianOfText(src, p.width)), out + pos);
            pos += 8;
            break;
        case Part::Logical: {
            const char c = src[0];
            out[pos++] = (c == 'T' || c == 't' || c == 'Y' || c == 'y') ? 'T' : 'F';
            break;
        }
        }
    }
}

QByteArray NsxKeyExpr::build(const char *record) const
{
    QByteArray key(length_, '\0');
    build(record, reinterpret_cast<uint8_t *>(key.data()));
    return key;
}

} // namespace dq::xbase
