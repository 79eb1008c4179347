#pragma once
// A report template as text to edit: the file's CP949 bytes as lines, and back. The line
// ends the file had (CR LF, as the templates are shipped, or LF) are kept. A template saved
// as UTF-8 (what Linux editors write) is read as UTF-8; saving writes CP949 again.

#include <QByteArray>
#include <QString>

// True when a template's bytes are UTF-8 holding more than ASCII (a leading byte-order mark
// allowed). Korean CP949 text is never valid UTF-8, so such a file is taken as UTF-8.
bool xTemplateIsUtf8(const QByteArray &bytes);
// The template's text: UTF-8 when xTemplateIsUtf8 (without its byte-order mark), else CP949.
QString xTemplateDecode(const QByteArray &bytes);

struct PrtTemplateText {
    QString text;      // lines joined by "\n"
    bool crlf = true;  // the file's lines end in CR LF

    // Reads path. False with the Korean reason in *error.
    bool load(const QString &path, QString *error = nullptr);
    // Writes text to path as a whole (a failed write leaves the old file). A character code
    // page 949 cannot hold is refused before anything is written. False with the Korean
    // reason in *error.
    bool save(const QString &path, QString *error = nullptr) const;
};
