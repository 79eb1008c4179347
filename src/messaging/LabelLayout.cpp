/*
 * Turns table rows into printed address labels. Settings for a paper layout come from DQDM.INI
 * over built-in defaults, a row's fields are composed into five text lines, and the lines go into
 * a grid of cells that is drawn page by page on a canvas. LabelPrinter works out its geometry and
 * sender lines once, in its constructor, so the canvas must know its page size before that. Both
 * walks fill the shared slots_ and hand over to printPage, which steps down a label by the font
 * height of the line just drawn.
 */
#include "LabelLayout.h"

#include "IniFile.h"
#include "WinPath.h"
#include "xModule.h"

#include <QDir>
#include <algorithm>
#include <cmath>

namespace {

// Same order as kBuiltIn, so one index picks both the caption and the layout; the stored PAPERNO
// counts from 1 instead.
const char *const kItems[22] = {
    " 1. 가로 2 x 세로 5    라벨용지 ( 2 x 5 )", " 2. 가로 2 x 세로 6    라벨용지 ( 2 x 6 )",
    " 3. 가로 2 x 세로 7    라벨용지 ( 2 x 7 )", " 4. 가로 2 x 세로 8    라벨용지 ( 2 x 8 )",
    " 5. 가로 2 x 세로 9    라벨용지 ( 2 x 9 )", " 6. 가로 3 x 세로 5    라벨용지 ( 3 x 5 )",
    " 7. 가로 3 x 세로 6    라벨용지 ( 3 x 6 )", " 8. 가로 3 x 세로 7    라벨용지 ( 3 x 7 )",
    " 9. 가로 3 x 세로 8    라벨용지 ( 3 x 8 )", "10. 가로 3 x 세로 9    라벨용지 ( 3 x 9 )",
    "11. 가로 3 x 세로 10   라벨용지 ( 3 x 10 )", "12. 띠    지 ( 2 x 1 )", "13. 띠    지 ( 3 x 1 )",
    "14. 대 봉 투 ( 1 x 1 )", "15. 대 봉 투 ( 1 x 2 )", "16. 대 봉 투 ( 1 x 3 )", "17. 대 봉 투 ( 1 x 4 )",
    "18. 대 봉 투 ( 1 x 6 )", "19. 중 봉 투 ( 2 x 3 )", "20. 중 봉 투 ( 1 x 1 )", "21. 소 봉 투 ( 1 x 1 )",
    "22. 엽    서 ( 1 x 1 )"};

// The fixed parts of a layout. They are not read from the INI file; key is the section that holds
// the layout's adjustable settings.
struct BuiltIn {
    const char *key;
    int cols, rows;
    // sender permits a sender block, which still needs SENDOK; gap makes PCOLMARGIN the distance
    // between columns in place of COLMARGIN.
    bool sender, gap;
};
// Changing a key cuts the layout off from its saved section, and reordering entries changes which
// paper a stored PAPERNO selects.
const BuiltIn kBuiltIn[22] = {{"L25", 2, 5, false, false}, {"L26", 2, 6, false, false}, {"L27", 2, 7, false, false},
                              {"L28", 2, 8, false, false}, {"L29", 2, 9, false, false}, {"L35", 3, 5, false, false},
                              {"L36", 3, 6, false, false}, {"L37", 3, 7, false, false}, {"L38", 3, 8, false, false},
                              {"L39", 3, 9, false, false}, {"L3A", 3, 10, false, false}, {"D21", 2, 1, true, true},
                              {"D31", 3, 1, true, true},   {"FRE", 1, 1, true, false},  {"B12", 1, 2, false, false},
                              {"B13", 1, 3, false, false}, {"B14", 1, 4, false, false}, {"B16", 1, 6, false, false},
                              {"B23", 2, 3, false, false}, {"MID", 1, 1, true, false},  {"LET", 1, 1, true, false},
                              {"TIN", 1, 1, true, false}};

// Loading and saving both walk this list, so a setting missing here is neither read from the file
// nor written to it.
QList<QPair<QString, QString>> defaults()
{
    QList<QPair<QString, QString>> d;
    for (const char *k : {"FONTNAMET1", "FONTNAMET2", "FONTNAMET3", "FONTNAMET4", "FONTNAMEF1", "FONTNAMEF2", "FONTNAMEF3",
                          "FONTNAMEF4"})
        d.append(QPair<QString, QString>(QString::fromUtf8(k), QStringLiteral("굴림체")));
    for (const char *k : {"FONTSIZET1", "FONTSIZET2", "FONTSIZET3", "FONTSIZEF1", "FONTSIZEF2", "FONTSIZEF3"})
        d.append(QPair<QString, QString>(QString::fromUtf8(k), QString::fromUtf8("10")));
    d.append(QPair<QString, QString>(QString::fromUtf8("FONTSIZET4"), QString::fromUtf8("12")));
    d.append(QPair<QString, QString>(QString::fromUtf8("FONTSIZEF4"), QString::fromUtf8("12")));
    for (const char *k : {"TOPMARGIN", "LEFTMARGIN", "CROWMARGIN", "NAMECOLMARGIN", "POSTCOLMARGIN", "PCOLMARGIN"})
        d.append(QPair<QString, QString>(QString::fromUtf8(k), QString::fromUtf8("0")));
    // Negative gaps pull neighbours together, and the effect grows with the position: at -2 the
    // third row sits 4 mm higher than an even split of the page.
    d.append(QPair<QString, QString>(QString::fromUtf8("ROWMARGIN"), QString::fromUtf8("-2")));
    d.append(QPair<QString, QString>(QString::fromUtf8("COLMARGIN"), QString::fromUtf8("-2")));
    d.append(QPair<QString, QString>(QString::fromUtf8("FROMIS"), QStringLiteral(" 보냄")));
    d.append(QPair<QString, QString>(QString::fromUtf8("TOIS"), QStringLiteral(" 귀하")));
    // TPaperData::flag accepts exactly "Y", so any other stored text counts as off.
    for (const char *k : {"SEQOK", "SENDOK", "REVEOK", "COMPOK", "DAMDANGOK", "CHANINFOOK", "INFOOK", "AIROK"})
        d.append(QPair<QString, QString>(QString::fromUtf8(k), QString::fromUtf8("N")));
    return d;
}

// Called for reads as well as writes, so loading the settings also creates the LOG folder.
dq::IniFile dmIni()
{
    QDir().mkpath(dq::winJoin(dq::programFolder(), QStringLiteral("LOG")));
    return dq::IniFile(xProgramLogPath(QStringLiteral("DQDM.INI")));
}

} // namespace

// Also reads the font sizes, which are points rather than millimetres. A missing key is converted
// as an empty string.
int TPaperData::mm(const QString &key) const { return xStrToInt(values.value(key)); }

QList<TPaperData> labelBuiltInLayouts()
{
    QList<TPaperData> out;
    for (const BuiltIn &b : kBuiltIn) {
        TPaperData p;
        p.Key = QString::fromLatin1(b.key);
        p.Cols = b.cols;
        p.Rows = b.rows;
        p.SenderBlock = b.sender;
        p.SheetGap = b.gap;
        for (const auto &d : defaults())
            p.values.insert(d.first, d.second);
        out << p;
    }
    return out;
}

// An index out of range is clamped: -1 gives the first text, 30 the last.
QString labelLayoutItem(int index) { return QString::fromUtf8(kItems[qBound(0, index, 21)]); }

QList<TPaperData> labelLoadLayouts()
{
    const dq::IniFile ini = dmIni();
    QList<TPaperData> out = labelBuiltInLayouts();
    for (TPaperData &p : out)
        for (const auto &d : defaults())
            p.values[d.first] = ini.readString(p.Key, d.first, d.second);
    return out;
}

// Hands over everything in one call: 22 layouts with 34 keys make 748 values, plus PAPERNO. A key
// absent from a layout's values is written as empty text.
void labelSaveLayouts(const QList<TPaperData> &layouts, int paperNo)
{
    QList<dq::IniFile::Value> v;
    for (const TPaperData &p : layouts)
        for (const auto &d : defaults())
            v.append({p.Key, d.first, p.values.value(d.first)});
    v.append({"SET", "PAPERNO", QString::number(paperNo)});
    dq::IniFile ini = dmIni();
    ini.writeStrings(v);
}

int labelPaperNo()
{
    // The range is checked here and not on saving: a stored 0 or 23 reads as paper 1.
    const int n = dmIni().readInteger("SET", "PAPERNO", 1);
    return n < 1 || n > 22 ? 1 : n;
}

// The steps that set Name run in order of rising priority, each replacing or extending the result
// of the one before, so their order matters. Choice "1" takes the work address, anything else the
// home address.
PostData labelCompose(const TPaperData &p, const LabelRoles &r, const std::function<QString(const QString &)> &field,
                      const QString &choice)
{
    // A role without a field name yields empty text and the row is not asked, so callers may leave
    // roles unset.
    auto f = [&field](const QString &name) { return name.isEmpty() ? QString() : field(name); };
    PostData d;
    const bool work = choice == QLatin1String("1");
    d.Addr1 = f(work ? r.WorkAddr1Field : r.HomeAddr1Field);
    d.Addr2 = f(work ? r.WorkAddr2Field : r.HomeAddr2Field);
    d.ZipCode = f(work ? r.WorkZipField : r.HomeZipField);
    if (!r.NameField.isEmpty())
        d.Name = f(r.NameField).trimmed();
    // DAMDANGOK decides between two replacements for the name: the contact when on, the
    // representative when off. A role that is not set leaves the name as it was.
    if (!r.ContactField.isEmpty() && p.flag("DAMDANGOK"))
        d.Name = f(r.ContactField).trimmed();
    if (!r.RepresentativeField.isEmpty() && !p.flag("DAMDANGOK"))
        d.Name = f(r.RepresentativeField).trimmed();
    d.Company = f(r.CompanyField).trimmed();
    d.Department = f(r.DepartmentField).trimmed();
    // The title stays blank when the name was taken from the representative.
    if (!r.TitleField.isEmpty())
        d.Title = !r.RepresentativeField.isEmpty() && !p.flag("DAMDANGOK") ? QString() : f(r.TitleField).trimmed();
    if (!r.InfoField.isEmpty() && p.flag("CHANINFOOK"))
        d.Name = f(r.InfoField).trimmed();
    // Runs after the replacements so that the prefix lands on the final name: info "A" and name
    // "B" give "A B".
    if (p.flag("INFOOK") && !r.InfoField.isEmpty())
        d.Name = f(r.InfoField).trimmed() + QLatin1Char(' ') + d.Name;
    // Comes last so the number follows the whole name: "Kim" with number 7 becomes "Kim ( 7 ) ".
    if (p.flag("SEQOK"))
        d.Name = d.Name + QStringLiteral(" ( ") + f(r.NumberField).trimmed() + QStringLiteral(" ) ");
    // A home label drops the company lines, except for tables with a representative field, which
    // keep them.
    if (choice == QLatin1String("2") && r.RepresentativeField.isEmpty())
        d.Company = d.Department = d.Title = QString();
    // Spreads the code out with blanks: "123-456" becomes "1 2 3 - 4 5 6". Seven characters are
    // taken, so longer text is cut and a shorter code ends in extra blanks.
    if (!p.flag("AIROK")) {
        QStringList pieces;
        for (int i = 0; i < 7; ++i)
            pieces << d.ZipCode.mid(i, 1);
        d.ZipCode = pieces.join(QLatin1Char(' '));
    }
    return d;
}

// The result has five entries in both forms, because printPage picks lines by position. Air mail
// puts the name first, joins the zip code to the first address and leaves the last two empty.
QStringList labelLines(const TPaperData &p, const PostData &d)
{
    const QString toIs = p.v("TOIS");
    // REVEOK puts the name before the title. Trimming removes the leading blank that an empty
    // title or name would leave.
    const QString nameLine = p.flag("REVEOK") ? (d.Name + QLatin1Char(' ') + d.Title + QLatin1Char(' ') + toIs).trimmed()
                                              : (d.Title + QLatin1Char(' ') + d.Name + QLatin1Char(' ') + toIs).trimmed();
    if (p.flag("AIROK"))
        return {nameLine, d.Addr2, d.Addr1 + QLatin1Char(' ') + d.ZipCode, QString(), QString()};
    return {d.Addr1, d.Addr2, d.Company + QLatin1Char(' ') + d.Department, nameLine, d.ZipCode};
}

// The sender is kept in one DMINFO section shared by all papers, unlike the layout settings.
LabelSender LabelSender::load()
{
    const dq::IniFile ini = dmIni();
    // A line never saved (or saved as the "_" that stands for nothing) prints blank.
    const auto line = [&ini](const char *key) {
        const QString v = ini.readString("DMINFO", QString::fromLatin1(key), QString());
        return v.trimmed() == QLatin1String("_") ? QString() : v;
    };
    LabelSender s;
    s.addr1 = line("USERADDR1");
    s.addr2 = line("USERADDR2");
    s.addr3 = line("USERADDR3");
    s.call = line("USERCALL");
    return s;
}

// Positions 0 to 3 are drawn as F1 to F4. With air the fourth is empty and printPage does not draw
// it.
QStringList LabelSender::lines(bool air) const
{
    if (air)
        return {call, addr2, addr1 + QLatin1Char(' ') + addr3, QString()};
    return {addr1, addr2, addr3, call};
}

// Truncates toward zero, so negative gaps shrink too: -2 mm on a page of 7016 pixels and 297 mm is
// -47.2, giving -47.
int LabelGeometry::vpx(int mm) const { return int(std::trunc(double(mm) * pageH / mmH)); }
int LabelGeometry::hpx(int mm) const { return int(std::trunc(double(mm) * pageW / mmW)); }

LabelGeometry labelGeometry(const TPaperData &p, int pageWpx, int pageHpx, double pageWmm, double pageHmm)
{
    LabelGeometry g;
    g.pageW = pageWpx;
    g.pageH = pageHpx;
    // The page sizes must be set before vpx and hpx are used below; the fallback of 1 keeps them
    // from dividing by zero.
    g.mmW = pageWmm > 0 ? pageWmm : 1;
    g.mmH = pageHmm > 0 ? pageHmm : 1;
    // A negative top or left margin counts as 0, while the gaps below may be negative.
    const int top = p.mm("TOPMARGIN") > 0 ? g.vpx(p.mm("TOPMARGIN")) : 0;
    const int left = p.mm("LEFTMARGIN") > 0 ? g.hpx(p.mm("LEFTMARGIN")) : 0;
    const int rowGap = g.vpx(p.mm("ROWMARGIN"));
    const int colGap = p.SheetGap ? g.hpx(p.mm("PCOLMARGIN")) : g.hpx(p.mm("COLMARGIN"));
    // A row starts at its even share of the page plus the gaps before it: with 7000 pixels, 5 rows
    // and a gap of -47, row 3 starts at 2800 - 94 = 2706, plus the top margin.
    for (int r = 1; r <= p.Rows; ++r)
        g.rowTop << int(std::trunc(double(pageHpx) / p.Rows * (r - 1) + (r - 1) * double(rowGap))) + top;
    for (int c = 1; c <= p.Cols; ++c)
        g.colLeft << int(std::trunc(double(pageWpx) / p.Cols * (c - 1) + (c - 1) * double(colGap))) + left;
    return g;
}

QString labelPdfFileProposal() { return dq::winJoin(dq::programFolder(), QStringLiteral("DOC\\DM.PDF")); }

// 10 points at 600 dpi are 83.3, so 83 pixels. LabelPaintCanvas::setFont uses the same function,
// which keeps the line steps in printPage equal to the drawn font size.
int labelFontHeight(int points, int dpi) { return int(std::lround(double(points) * dpi / 72.0)); }

// Paper and roles are copied, but the canvas is held by reference and must outlive this object.
LabelPrinter::LabelPrinter(const TPaperData &paper, const LabelRoles &roles, LabelCanvas &canvas, const LabelSender &sender)
    : p_(paper)
    , roles_(roles)
    , canvas_(canvas)
{
    g_ = labelGeometry(p_, canvas.pageWidthPx(), canvas.pageHeightPx(), canvas.pageWidthMm(), canvas.pageHeightMm());
    senderLines_ = sender.lines(p_.flag("AIROK"));
    clear();
}

// Gives slots_ its full grid of empty cells, which the walks then index directly.
void LabelPrinter::clear()
{
    slots_.clear();
    for (int r = 0; r < p_.Rows; ++r)
        slots_.append(QList<QStringList>(p_.Cols));
}

// Reads the row the walk stands on, so it must run before rows.next().
QStringList LabelPrinter::compose(LabelRows &rows, const QString &choice)
{
    return labelLines(p_, labelCompose(p_, roles_, [&rows](const QString &f) { return rows.value(f); }, choice));
}

// Returns labels, not rows: a "3" row can count twice. The cells are expected to be empty on
// entry, as the constructor leaves them.
int LabelPrinter::collect(LabelRows &rows, const std::function<bool()> &cancelled)
{
    int placed = 0, onPage = 0;
    int row = 1, col = 0;
    bool secondPending = false; // the toggle of a "3" row
    while (!rows.atEnd()) {
        const QString choice = roles_.AddressChoiceField.isEmpty() ? QStringLiteral("1") : rows.value(roles_.AddressChoiceField);
        // A text comparison: "0", an empty or a blank choice sorts below "1", and the row is
        // passed over without using a cell.
        if (!secondPending && choice < QLatin1String("1")) {
            rows.next();
            continue;
        }
        // Leaves the loop only, so labels already placed on the current page are still printed
        // below.
        if (cancelled && cancelled())
            break;
        if (++col > p_.Cols) {
            col = 1;
            ++row;
        }
        // A full page is printed only when another label needs room. Ten labels on a 2 x 5 sheet
        // therefore give one page without a page break, and an eleventh causes the break.
        if (row > p_.Rows) {
            printPage(true);
            clear();
            onPage = 0;
            row = 1;
            col = 1;
        }
        QString use = QStringLiteral("1");
        bool advance = true;
        if (twoAddresses()) {
            // The first pass takes the work address and stays on the row; the second takes the
            // home address and moves on. advance has to be set before the toggle flips.
            if (choice == QLatin1String("3")) {
                use = secondPending ? QStringLiteral("2") : QStringLiteral("1");
                advance = secondPending;
                secondPending = !secondPending;
            } else if (choice == QLatin1String("2")) {
                use = QStringLiteral("2");
            }
            // Any other choice: one label with the first address, and the walk moves on.
        }
        slots_[row - 1][col - 1] = compose(rows, use);
        ++placed;
        ++onPage;
        if (advance)
            rows.next();
    }
    // Zero here means no label was placed at all, since a page change is followed at once by a new
    // label.
    if (onPage > 0)
        printPage(false);
    return placed;
}

// Repeats one row over the whole sheet without moving the walk. Choice "0" prints nothing and
// returns 0; choice "3" alternates work and home addresses from cell to cell. Every cell is
// overwritten, so no clear is needed.
int LabelPrinter::printCurrent(LabelRows &rows)
{
    const QString choice = roles_.AddressChoiceField.isEmpty() ? QStringLiteral("1") : rows.value(roles_.AddressChoiceField);
    int placed = 0, row = 1, col = 0;
    bool second = false;
    while (choice != QLatin1String("0")) {
        if (++col > p_.Cols) {
            col = 1;
            ++row;
        }
        if (row > p_.Rows)
            break;
        QString use = QStringLiteral("1");
        if (twoAddresses()) {
            if (choice == QLatin1String("3")) {
                use = second ? QStringLiteral("2") : QStringLiteral("1");
                second = !second;
            } else if (choice == QLatin1String("2")) {
                use = QStringLiteral("2");
            }
        }
        slots_[row - 1][col - 1] = compose(rows, use);
        ++placed;
    }
    if (placed > 0)
        printPage(false);
    return placed;
}

void LabelPrinter::printPage(bool pageBreak)
{
    ++pages_;
    const int lineGap = g_.vpx(p_.mm("CROWMARGIN"));
    // COLMARGIN and ROWMARGIN serve twice: as gaps between labels in the geometry, and here as the
    // shift of the recipient block against the sender block.
    const int blockIndent = g_.hpx(p_.mm("COLMARGIN"));
    const int blockGap = g_.vpx(p_.mm("ROWMARGIN"));
    const int nameIndent = g_.hpx(p_.mm("NAMECOLMARGIN"));
    const int postIndent = g_.hpx(p_.mm("POSTCOLMARGIN"));
    const bool air = p_.flag("AIROK");
    // Set by draw to the height of the line just drawn, so y may be advanced only after the draw
    // call it follows.
    int h = 0;
    auto draw = [&](const char *kind, int x, int y, const QString &text) {
        const int size = p_.mm(QStringLiteral("FONTSIZE") + QLatin1String(kind));
        canvas_.beginLine(QLatin1String(kind));
        canvas_.setFont(p_.v(QStringLiteral("FONTNAME") + QLatin1String(kind)).trimmed(), size);
        h = labelFontHeight(size, canvas_.dpiY());
        // A negative gap between labels may point before the page's corner: the text starts
        // at the edge of the printable area instead of losing its first characters.
        canvas_.drawText(std::max(x, 0), std::max(y, 0), text);
    };
    for (int r = 0; r < p_.Rows; ++r) {
        for (int c = 0; c < p_.Cols; ++c) {
            // An empty cell runs through the same steps with five empty texts.
            const QStringList lines = slots_[r][c].isEmpty() ? QStringList(5) : slots_[r][c];
            int x = g_.colLeft[c], y = g_.rowTop[r];
            if (p_.SenderBlock && p_.flag("SENDOK")) {
                draw("F1", x, y, senderLines_.value(0));
                y += h + lineGap;
                draw("F2", x, y, senderLines_.value(1));
                y += h + lineGap;
                draw("F3", x, y, senderLines_.value(2));
                if (!air) {
                    // The second h leaves an empty line, as high as the third sender line, above
                    // the fourth.
                    y += h + lineGap + h;
                    draw("F4", x, y, senderLines_.value(3));
                }
                y += h + blockGap + lineGap;
                x += blockIndent;
            }
            draw("T1", x, y, lines.value(0));
            y += h + lineGap;
            draw("T2", x, y, lines.value(1));
            y += h + lineGap;
            x += nameIndent;
            draw("T3", x, y, lines.value(2));
            if (!air) {
                y += h + lineGap;
                x += nameIndent;
                // Company and name lines share the T3 font, which is how four fonts cover five
                // lines.
                draw("T3", x, y, lines.value(3));
                y += h + lineGap + h;
                x += postIndent;
                draw("T4", x, y, lines.value(4));
            }
        }
    }
    // Left out for the last page, so no blank sheet follows it.
    if (pageBreak)
        canvas_.newPage();
}
