#pragma once
// The transaction statement attached to an electronic tax invoice: the template
// <data folder>\sys\DQPRT#T5.TXT filled from the invoice record into
// <program folder>\DOC\<key>.TXT (CP949), stored on the service's FTP server under the key,
// then joined to the invoice by the service.

#include "TSGSet.h"
#include "TTaxBaro.h"
#include "xPrtTemplate.h"

#include <QStringList>

namespace TaxAttachment {
inline const QString kTemplateName = QStringLiteral("DQPRT#T5.TXT");
constexpr int kFtpPort = 9030;

// The template's fields for the record: header tokens, and the seven tokens of positions 1
// to 17 (positions past LineCount blank).
TPrtFields fields(const TTaxBaro &baro, const TSGSet &settings);
// Writes the first 60 template lines (up to a line holding ".EOF") filled with the fields.
// False with *error set when the file cannot be written or a text cannot be held in CP949.
bool write(const QStringList &templateLines, const TTaxBaro &baro, const TSGSet &settings, const QString &path,
           QString *error = nullptr);
// Stores the file on the FTP host (port 9030, passive) under key as its name.
bool upload(const QString &host, int port, const TaxAccount &account, const QString &path, const QString &key,
            QString *error = nullptr);
// The attach step of the send: write, upload, AttachFileByFTP; an empty text on success.
// ftpPort: kFtpPort except in tests.
std::function<QString(const TTaxBaro &, const QString &)> step(const TaxBaroSend::Context &context,
                                                               const QStringList &templateLines,
                                                               const QString &docFolder, int ftpPort = kFtpPort);
} // namespace TaxAttachment
