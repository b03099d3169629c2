// Reading and writing the stored copies of the settings.
#include "store/stored_copies.h"

#include "platform/env.h"

namespace orl {

StoredCopy ReadFileCopy(const WideString& fileName) {
  StoredCopy c;
  if (fileName.empty()) return c;
  Env* env = Env::Current();
  if (!env->FileExists(fileName) || env->IsDirectory(fileName)) return c;
  c.exists = true;
  c.read = env->ReadFile(fileName, &c.bytes, kMaxSettingsBlob);
  if (!c.read) c.bytes.clear();
  return c;
}

StoredCopy ReadRegistryCopy() {
  StoredCopy c;
  c.read = Env::Current()->RegReadValue(RegistryHive::CurrentUser, kSettingsKey, kSettingsValue, &c.bytes, nullptr) &&
           c.bytes.size() <= kMaxSettingsBlob;
  c.exists = c.read;
  if (!c.read) c.bytes.clear();
  return c;
}

void NoteUnreadableFile(const StoredCopy& copy, UnreadableCopies* pending) {
  if (!copy.exists || (copy.read && copy.bytes.empty())) return;
  pending->file = true;
  pending->fileCopy = copy;
}

void NoteUnreadableRegistry(const StoredCopy& copy, UnreadableCopies* pending) {
  if (!copy.exists || copy.bytes.empty()) return;
  pending->registry = true;
  pending->registryCopy = copy;
}

WideString SettingsFolderOf(const WideString& fileName) {
  size_t sep = fileName.find_last_of(Env::Current()->PathSeparator());
  return sep == WideString::npos ? WideString() : fileName.substr(0, sep + 1);
}

namespace {

// Keeps the unreadable file beside the settings file. The bytes read at load are
// written when there are any, so a failed attempt can be repeated by the next save
// (the bytes stay in memory); a file that could not be read is moved aside instead,
// which can be tried only once since the save replaces the original.
void KeepFileAside(Env* env, const WideString& fileName, UnreadableCopies* pending) {
  if (!pending->file) return;
  WideString aside = fileName + kUnreadableSuffix;
  bool kept = pending->fileCopy.read ? env->WriteFileAtomic(aside, pending->fileCopy.bytes)
                                     : env->RenameFile(fileName, aside);
  if (kept || !pending->fileCopy.read) {
    pending->file = false;
    pending->fileCopy = StoredCopy();
  }
}

void KeepRegistryAside(Env* env, UnreadableCopies* pending) {
  if (!pending->registry) return;
  if (env->RegWriteValue(RegistryHive::CurrentUser, kSettingsKey, kUnreadableSettingsValue, RegistryType::Binary,
                         pending->registryCopy.bytes)) {
    pending->registry = false;
    pending->registryCopy = StoredCopy();
  }
}

}  // namespace

WriteOutcome WriteStoredCopies(const WideString& fileName, const Bytes& blob, UnreadableCopies* pending,
                               const HistoryBounds* history) {
  Env* env = Env::Current();
  WriteOutcome out;
  const bool fileWasPending = pending->file;
  KeepFileAside(env, fileName, pending);
  out.fileKeptAside = fileWasPending && !pending->file && env->FileExists(fileName + kUnreadableSuffix);
  // A name without a folder part names no folder to check: on every system that counts
  // as a folder the user may not write to (the access check of an empty name fails),
  // never as the current folder.
  const WideString folder = SettingsFolderOf(fileName);
  if (!folder.empty() && env->CanWriteFolder(folder)) {
    const bool keep = history && history->on();
    // The link comes before the rename, so the replaced revision is never without a name.
    if (keep) out.historyRefused = KeepReplacedRevision(fileName) == KeepResult::Refused;
    out.file = env->WriteFileAtomic(fileName, blob);
    if (keep && out.file) PruneHistory(fileName, *history);
  } else {
    env->RemoveFile(fileName);
  }
  KeepRegistryAside(env, pending);
  out.registry = env->RegWriteValue(RegistryHive::CurrentUser, kSettingsKey, kSettingsValue, RegistryType::Binary, blob);
  return out;
}

}  // namespace orl
