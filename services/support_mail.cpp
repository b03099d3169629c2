#include "services/support_mail.h"

#include "services/service_client.h"
#include "services/zip_writer.h"

namespace orl {

namespace {

// The file-name part of an 8-bit path; either separator counts, as the host may write
// paths of either kind.
std::string BaseName(const AnsiString& path) {
  // A path that ends in a separator gives an empty name, which SendSupportMail rejects.
  size_t p = path.find_last_of("\\/");
  return p == AnsiString::npos ? path : path.substr(p + 1);
}

}  // namespace

bool SendSupportMail(const AnsiString& subject, const AnsiString& body, const AnsiString& attachments,
                     const AnsiString& archiveName) {
  Env* env = Env::Current();
  std::vector<FormField> fields = {TextField("subject", subject), TextField("body", body)};
  std::vector<ZipEntry> entries;
  size_t total = 0;
  for (size_t p = 0; p <= attachments.size();) {
    size_t bar = attachments.find('|', p);
    AnsiString path = attachments.substr(p, bar == AnsiString::npos ? AnsiString::npos : bar - p);
    p = bar == AnsiString::npos ? attachments.size() + 1 : bar + 1;
    if (path.empty()) continue;
    ZipEntry e;
    e.name = BaseName(path);
    if (e.name.empty() || !env->ReadFile(AnsiToWide(path), &e.data, kMaxMailAttachments - total)) return false;
    total += e.data.size();
    entries.push_back(std::move(e));
  }
  if (!entries.empty()) {
    FormField archive;
    archive.name = "attachment";
    archive.fileName = WideToUtf8(AnsiToWide(archiveName.empty() ? AnsiString("attachments.zip") : archiveName));
    archive.contentType = "application/zip";
    if (!BuildZipArchive(entries, env->Now(), &archive.value)) return false;
    fields.push_back(std::move(archive));
  }
  ServiceConfig config = LoadServiceConfig();
  return PostToService(config, "tarnMail/mail.php", fields, ServiceAccount::Mail) == "+";
}

}  // namespace orl
