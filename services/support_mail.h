// Support mail through the web service, with files attached in one zip archive.
#pragma once

#include "platform/text_types.h"

namespace orl {

// The most bytes the attached files of one mail may hold together (the archive is one
// part of a post held in memory).
inline constexpr size_t kMaxMailAttachments = size_t(64) << 20;

// Posts subject and body to "tarnMail/mail.php" with the mail account. attachments holds
// file paths separated by "|" (empty parts are skipped); the files are packed, under
// their file names, into one zip archive named archiveName ("attachments.zip" when
// empty) and sent as a file part "attachment". When an attached file cannot be read or
// packed, or they hold more than kMaxMailAttachments together, nothing is sent and the result is false. True when the service answered "+".
bool SendSupportMail(const AnsiString& subject, const AnsiString& body, const AnsiString& attachments,
                     const AnsiString& archiveName);

}  // namespace orl
