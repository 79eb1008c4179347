/*
 * Writes printed output to a file instead of a printer: a preview file, a plain text file, or the
 * row file for Excel. A run calls begin(), then text(), newPage() or excelRow(), then end(). An
 * error is recorded through fail(), after which further output is skipped, so callers may test
 * only the results of begin() and end().
 */
#include "PrtFileCanvas.h"

#include "xPrtTemplate.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

QString xPrtPlainText(const PrtTextOp &op)
{
    if (op.kind == PrtTextOp::Kind::Dots || !xPrtHasMarkup(op.text))
        return op.text;
    return xPrtMarkupStrip(op.text);
}

// ---- preview --------------------------------------------------------------------------

PreviewCanvas::PreviewCanvas(QString scratchPath)
    : writer_(std::move(scratchPath))
{
}

void PreviewCanvas::check(bool ok)
{
    if (!ok)
        fail(writer_.errorString());
}

bool PreviewCanvas::begin()
{
    // The && stops before the first line when the file could not be created, so errorString()
    // belongs to the step that failed.
    check(writer_.create() && writer_.writeLine(kPageTop));
    return !failed();
}

void PreviewCanvas::newPage()
{
    if (!failed())
        check(writer_.writeLine(kPageNew));
}

void PreviewCanvas::text(const PrtTextOp &op)
{
    if (!failed())
        check(writer_.writeLine(xPrtPlainText(op)));
}

bool PreviewCanvas::end()
{
    if (!failed())
        check(writer_.writeLine(kPageEnd));
    // Closed even after an earlier failure; only the end mark is left out then.
    check(writer_.close());
    return !failed();
}

// ---- text file ------------------------------------------------------------------------

TextFileCanvas::TextFileCanvas(QString path)
    : path_(std::move(path))
{
}

bool TextFileCanvas::begin()
{
    if (path_.trimmed().isEmpty()) {
        fail(QStringLiteral("저장할 파일이름이 없습니다."));
        return false;
    }
    // QFile does not create missing folders. The result is not tested because a folder that could
    // not be made lets the open below fail.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    file_ = std::make_unique<QFile>(path_);
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(QStringLiteral("파일을 만들 수 없습니다: ") + path_ + QStringLiteral("\r") + file_->errorString());
        file_.reset();
        return false;
    }
    return true;
}

void TextFileCanvas::text(const PrtTextOp &op)
{
    if (failed() || !file_)
        return;
    // Encoded before the comparison, because write() counts bytes, not characters.
    const QByteArray line = xPrtEncode(xPrtPlainText(op)) + "\r\n";
    if (file_->write(line) != line.size())
        fail(QStringLiteral("파일에 기록할 수 없습니다: ") + path_ + QStringLiteral("\r") + file_->errorString());
}

bool TextFileCanvas::end()
{
    if (file_) {
        // QFile buffers its writes, so an error may show only at this flush.
        if (!file_->flush())
            fail(QStringLiteral("파일에 기록할 수 없습니다: ") + path_ + QStringLiteral("\r") + file_->errorString());
        file_->close();
        file_.reset();
    }
    return !failed();
}

// ---- Excel ----------------------------------------------------------------------------

ExcelCanvas::ExcelCanvas(QString scratchPath)
    : writer_(std::move(scratchPath))
{
}

bool ExcelCanvas::begin()
{
    if (!writer_.create())
        fail(writer_.errorString());
    return !failed();
}

void ExcelCanvas::excelRow(const QStringList &captions, const QStringList &values)
{
    if (failed())
        return;
    // The header goes out with the first row, so a run without rows writes no header.
    if (writer_.recordsWritten() == 0) {
        captions_ = captions;
        if (!writeItems(captions))
            return;
    }
    writeItems(values);
}

bool ExcelCanvas::writeItems(const QStringList &items)
{
    // The writer keeps a running total; the difference is this row's loss.
    const int before = writer_.droppedItems();
    if (!writer_.writeItems(items)) {
        fail(writer_.errorString());
        return false;
    }
    // A row that does not fit its record loses its last items.
    const int lost = writer_.droppedItems() - before;
    if (lost > 0) {
        ++droppedRows_;
        // With 10 items and 3 lost, the indexes 7, 8 and 9 are recorded.
        for (int i = int(items.size()) - lost; i < items.size(); ++i) {
            if (droppedColumns_.contains(i))
                continue;
            droppedColumns_ << i;
            std::sort(droppedColumns_.begin(), droppedColumns_.end());
        }
        // Rebuilt in full, since a longer loss can add columns before those already listed.
        droppedTitles_.clear();
        for (int i : std::as_const(droppedColumns_)) {
            // value() gives an empty string past the last caption, so index 7 without a title
            // becomes "8번째 항목".
            const QString title = captions_.value(i).trimmed();
            droppedTitles_ << (title.isEmpty() ? QStringLiteral("%1번째 항목").arg(i + 1) : title);
        }
    }
    return true;
}

bool ExcelCanvas::end()
{
    if (!writer_.close())
        fail(writer_.errorString());
    return !failed();
}
