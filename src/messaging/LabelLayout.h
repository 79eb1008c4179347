#pragma once
// Address labels without widgets: the 22 paper layouts and their DQDM.INI sections, the
// address composition, the page geometry in printer pixels and the walks that fill pages.
// Drawing goes through LabelCanvas (the printer, or a recording one in tests).

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

struct TPaperData {
    QString Key;
    int Cols = 1, Rows = 1;
    bool SenderBlock = false, SheetGap = false;
    QMap<QString, QString> values; // every stored key: margins, honorifics, flags, fonts
    QString v(const QString &key) const { return values.value(key); }
    bool flag(const QString &key) const { return values.value(key) == QLatin1String("Y"); }
    int mm(const QString &key) const; // lenient integer
};

// The 22 layouts with their built-in parts; the list item texts.
QList<TPaperData> labelBuiltInLayouts();
QString labelLayoutItem(int index); // 0-based
// Reads (all 22, defaults for what is missing) and writes (every key of every section).
QList<TPaperData> labelLoadLayouts();
void labelSaveLayouts(const QList<TPaperData> &layouts, int paperNo);
int labelPaperNo();

struct LabelRoles {
    QString AddressChoiceField, WorkZipField, WorkAddr1Field, WorkAddr2Field, HomeZipField, HomeAddr1Field,
        HomeAddr2Field, NameField, InfoField, CompanyField, DepartmentField, TitleField, NumberField,
        RepresentativeField, ContactField;
};

struct PostData {
    QString Addr1, Addr2, Company, Department, Title, Name, ZipCode;
};

// The five lines of a label of the current row for a choice "1" or "2".
PostData labelCompose(const TPaperData &p, const LabelRoles &roles, const std::function<QString(const QString &)> &field,
                      const QString &choice);
QStringList labelLines(const TPaperData &p, const PostData &d);

struct LabelSender {
    QString addr1, addr2, addr3, call;
    static LabelSender load();
    QStringList lines(bool air) const;
};

class LabelCanvas {
public:
    virtual ~LabelCanvas() = default;
    virtual int pageWidthPx() const = 0;
    virtual int pageHeightPx() const = 0;
    virtual double pageWidthMm() const = 0;
    virtual double pageHeightMm() const = 0;
    virtual int dpiY() const = 0;
    // Sets the font; the text then hangs from the top of (x, y).
    virtual void setFont(const QString &name, int points) = 0;
    // The kind of the line drawn next ("T1" .. "T4" recipient, "F1" .. "F4" sender), told
    // before its font is set; a sample page uses it to know which line is where.
    virtual void beginLine(const QString &kind) {}
    virtual void drawText(int x, int y, const QString &text) = 0;
    virtual void newPage() = 0;
};

struct LabelGeometry {
    QList<int> rowTop, colLeft;
    int vpx(int mm) const;
    int hpx(int mm) const;
    int pageW = 0, pageH = 0;
    double mmW = 1, mmH = 1;
};
LabelGeometry labelGeometry(const TPaperData &p, int pageWpx, int pageHpx, double pageWmm, double pageHmm);
// The file the PDF writer proposes for labels: <program folder>\DOC\DM.PDF, after the job's title.
QString labelPdfFileProposal();
// Height in printer pixels of a font of points at dpi: round(points * dpi / 72).
int labelFontHeight(int points, int dpi);

// The rows of the walk.
class LabelRows {
public:
    virtual ~LabelRows() = default;
    virtual bool atEnd() = 0;
    virtual void next() = 0;
    virtual QString value(const QString &field) = 0;
};

class LabelPrinter {
public:
    LabelPrinter(const TPaperData &paper, const LabelRoles &roles, LabelCanvas &canvas, const LabelSender &sender);
    // F8 / F9: from the current row to the end. cancelled() is asked before each label.
    int collect(LabelRows &rows, const std::function<bool()> &cancelled = {});
    // F7: one page of the current row.
    int printCurrent(LabelRows &rows);
    int pages() const { return pages_; }

private:
    bool twoAddresses() const { return !roles_.HomeZipField.isEmpty(); }
    void clear();
    void printPage(bool pageBreak);
    QStringList compose(LabelRows &rows, const QString &choice);

    TPaperData p_;
    LabelRoles roles_;
    LabelCanvas &canvas_;
    LabelGeometry g_;
    QStringList senderLines_;
    QList<QList<QStringList>> slots_; // [row][col] -> five lines
    int pages_ = 0;
};
