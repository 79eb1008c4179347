#pragma once
// Company pictures kept under the kind letter twice: IMAGE\MCC<code>.OLE with its setting
// DQIMAGE.INI [STAT] CC<code>, as an earlier version of the company window's picture button
// saved them. Every reader (the record windows' "그림있음", the picture window, the caller
// popup, renumbering) uses the one key "C<code>": IMAGE\MC<code>.OLE and [STAT] C<code>.
//
// The repair moves each doubled picture to its key once; afterwards nothing doubled is left.
// Where both files exist the newer one stays under the key (the older picture was replaced
// by a later save) and the other is removed; the setting follows the file that stays.

#include <QString>

// Moves the doubled company pictures of dataFolder; the number moved. A file that cannot be
// moved stays as it is and is named in *error (Korean), to be tried again next time.
int repairDoubledCompanyPictures(const QString &dataFolder, QString *error = nullptr);
