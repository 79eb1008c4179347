#pragma once
// Which files of a data folder go into a backup archive, and under which names.
//
//   *.DBF of the data folder with its .SMT   all but POSTCODE.DBF and DQSONG*.DBF
//   COIN, TIME, DATA: *.DBF with its .SMT    all
//   MONTH: every file                        index files (*.NSX) left out
//   IMAGE: every file (customer pictures)    only when pictures are asked for; *.NSX left out
//   MEMO\*.TXT                               customer memo files
//   BILL, DocPay, DocMem: *.DBF              the tables only
//   SYS\*.TXT                                report templates
//   LOG\*.INI                                settings shared by all PCs
//
// Index files are never included: they are rebuilt after a restore. Folder and file names
// are matched without regard to case, and stored as they are spelled on disk, relative to
// the data folder with "/" separators. Only files directly in each folder are taken.

#include "ZipWriter.h"

#include <QList>
#include <QString>

QList<ZipSource> collectBackupFiles(const QString &dataFolder, bool includeImages);
