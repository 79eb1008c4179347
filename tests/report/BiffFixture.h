#pragma once
// Builds a small .xls workbook byte by byte: an OLE2 compound file (version 3, 512-byte
// sectors) holding one "Workbook" stream in BIFF8. No tool here writes .xls, so the fixture
// under fixtures/ was made by this builder; the tests check that the committed file and the
// builder still agree, and DQ_WRITE_FIXTURES=1 rewrites the file.

#include <QByteArray>
#include <QList>
#include <QString>
#include <variant>

namespace dqtest {

struct BiffCell {
    enum class Kind { SharedText, Label, Number, Empty };
    Kind kind = Kind::Empty;
    QString text;
    double number = 0;

    static BiffCell shared(const QString &t) { return {Kind::SharedText, t, 0}; }
    static BiffCell label(const QString &t) { return {Kind::Label, t, 0}; }
    static BiffCell num(double n) { return {Kind::Number, {}, n}; }
    static BiffCell empty() { return {}; }
};

// The Workbook stream: globals (BOF, CODEPAGE, BOUNDSHEET, SST, EOF) then the sheet (BOF,
// DIMENSIONS, LABELSST / LABEL / NUMBER cells, EOF).
QByteArray biff8WorkbookStream(const QString &sheetName, const QList<QList<BiffCell>> &rows);
// The stream wrapped in a compound file.
QByteArray compoundFile(const QByteArray &workbookStream);
// The committed fixture's content: titles 성명/금액/메모 and two rows.
QByteArray koreanFixtureXls();
QString koreanFixturePath();

} // namespace dqtest
