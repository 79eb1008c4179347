#pragma once
// A report template as text to edit: the file's CP949 bytes as lines, and back. The line
// ends the file had (CR LF, as the templates are shipped, or LF) are kept.

#include <QString>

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
