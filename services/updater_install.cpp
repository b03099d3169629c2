#include "services/updater_install.h"

#include "services/base64.h"
#include "services/digests.h"
#include "services/rsa_pkcs1.h"
#include "services/service_client.h"
#include "services/update_check.h"

namespace orl {

namespace {

constexpr char16_t kUpdaterName[] = u"TarnUpdate.exe";

// Runs the installation's 7-Zip tool: extract without paths ("e"), answer every question
// with yes ("-y", so a file already present cannot make it wait for an answer on a
// hidden console), into the installation folder. Only the updater is taken from the
// archive: nothing but its digest is checked, so any other file in it could plant a
// library beside the updater or, with "-y", replace a file of the installation. The
// password goes to its standard input, where the tool reads it when the archive asks for
// one, so that it never shows on a command line. What the tool prints is discarded:
// its progress lines are no business of the host's output.
bool Unpack(const WideString& archive, const Bytes& password) {
  Env* env = Env::Current();
  char16_t sep = env->PathSeparator();
  WideString tool = InstallationFolder() + sep + u"7z" + sep + (sep == u'\\' ? u"7za.exe" : u"7za");
  // Only a tool that no other user could have put there or replaced is started.
  if (!env->IsInstallationFile(tool, InstallationFolder())) return false;
  std::vector<WideString> args = {u"e", u"-y", u"-o" + InstallationFolder(), archive, kUpdaterName};
  int exitCode = -1;
  return env->RunProcessAndWait(tool, args, password + "\n", &exitCode, {}) && exitCode == 0;
}

}  // namespace

Bytes ArchivePassword() {
  ServiceConfig config = LoadServiceConfig();
  Bytes enciphered;
  if (!Base64Decode(config.archivePasswordEnciphered, &enciphered) || enciphered.empty()) return {};
  return RsaRecoverType1(config.updateKeyPem, enciphered).message;
}

bool FetchUpdater() {
  Env* env = Env::Current();
  Bytes expected = ExpectedUpdaterDigest();
  // Without a verified digest nothing could ever be checked: fetch nothing.
  if (expected.size() != kMd5Size) return false;
  WideString updater = InstallationFile(kUpdaterName);
  if (DigestsMatch(Md5OfFile(updater, kMaxUpdaterSize), expected, kMd5Size)) return true;

  ServiceConfig config = LoadServiceConfig();
  WideString archive = InstallationFile(u"tarnUpdate.7z");
  bool result = false;
  if (FetchUpdateFile(config, "tarnUpdate/tarnUpdate.7z", archive, kMaxUpdaterSize) > 0) {
    env->RemoveFile(updater);
    // An old updater that could not be deleted would be taken for the new one.
    if (!env->FileExists(updater)) {
      result = Unpack(archive, ArchivePassword()) &&
               DigestsMatch(Md5OfFile(updater, kMaxUpdaterSize), expected, kMd5Size);
      if (!result) env->RemoveFile(updater);
    }
  }
  env->RemoveFile(archive);
  return result;
}

}  // namespace orl
