// The kept revisions of a settings file.
#include "store/revision_history.h"

#include <algorithm>
#include <charconv>

#include "store/blob_header.h"
#include "store/stored_copies.h"

namespace orl {

namespace {

constexpr char16_t kEntrySuffix[] = u".ocfg";
constexpr size_t kEntrySuffixLength = 5;

// A bound given as decimal digits; none for anything else (so a typo keeps the default
// rather than switching the history off).
bool ParseBound(const std::string& text, uint64_t* out) {
  if (text.empty() || text.size() > 12) return false;
  uint64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  *out = v;
  return true;
}

bool RegistryBound(Env* env, const char16_t* name, uint64_t* out) {
  Bytes data;
  RegistryType type = RegistryType::None;
  if (!env->RegReadValue(RegistryHive::CurrentUser, kSettingsKey, name, &data, &type)) return false;
  if (type != RegistryType::DWord || data.size() != 4) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(data.data());
  *out = uint64_t(b[0]) | uint64_t(b[1]) << 8 | uint64_t(b[2]) << 16 | uint64_t(b[3]) << 24;
  return true;
}

uint64_t Bound(Env* env, const char* variable, const char16_t* value, uint64_t fallback) {
  uint64_t v = 0;
  if (ParseBound(env->GetEnvVar(variable), &v)) return v;
  if (RegistryBound(env, value, &v)) return v;
  return fallback;
}

WideString EntryName(int64_t revision) { return Utf8ToWide(std::to_string(revision)) + kEntrySuffix; }

// The revision an entry's name gives: decimal digits without a leading zero, then
// ".ocfg"; 0 for any other name.
int64_t RevisionOfName(const WideString& name) {
  if (name.size() <= kEntrySuffixLength || name.size() > kEntrySuffixLength + 19) return 0;
  if (name.compare(name.size() - kEntrySuffixLength, kEntrySuffixLength, kEntrySuffix) != 0) return 0;
  const size_t digits = name.size() - kEntrySuffixLength;
  if (name[0] == u'0') return 0;
  int64_t v = 0;
  for (size_t i = 0; i < digits; ++i) {
    char16_t c = name[i];
    if (c < u'0' || c > u'9') return 0;
    if (v > (INT64_MAX - (c - u'0')) / 10) return 0;
    v = v * 10 + (c - u'0');
  }
  return v;
}

WideString EntryPath(const WideString& folder, int64_t revision, char16_t sep) {
  return folder + sep + EntryName(revision);
}

// The history folder when it is a real folder (never one reached through a link).
bool HistoryFolderThere(Env* env, const WideString& folder) {
  FileStatusInfo st;
  return env->FileStatus(folder, &st) && st.kind == FileKind::Directory;
}

struct Entry {
  int64_t revision;
  uint64_t size;
  int64_t modified;
};

// The entries with a revision's name that are regular files, newest first.
std::vector<Entry> NamedEntries(Env* env, const WideString& folder) {
  std::vector<Entry> out;
  std::vector<DirEntry> names;
  if (!HistoryFolderThere(env, folder) || !env->ListFolder(folder, &names)) return out;
  const char16_t sep = env->PathSeparator();
  for (const DirEntry& d : names) {
    if (d.isDirectory) continue;
    int64_t revision = RevisionOfName(d.name);
    if (revision <= 0) continue;
    FileStatusInfo st;
    if (!env->FileStatus(folder + sep + d.name, &st) || st.kind != FileKind::Regular) continue;
    out.push_back({revision, st.size, st.modifiedMillis});
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.revision > b.revision; });
  return out;
}

// Whether bytes begin with the header of a settings blob of that revision.
bool HeaderNames(const Bytes& bytes, int64_t revision) {
  return IsSettingsBlob(bytes) && BlobRevision(bytes) == revision;
}

}  // namespace

HistoryBounds ReadHistoryBounds() {
  Env* env = Env::Current();
  HistoryBounds b;
  b.revisions = static_cast<uint32_t>(
      std::min<uint64_t>(Bound(env, kHistoryRevisionsVariable, kHistoryRevisionsValue, b.revisions), UINT32_MAX));
  b.bytes = Bound(env, kHistoryKibVariable, kHistoryKibValue, b.bytes / 1024) * 1024;
  return b;
}

WideString HistoryFolderOf(const WideString& fileName) { return fileName + kHistoryFolderSuffix; }

KeepResult KeepReplacedRevision(const WideString& fileName) {
  Env* env = Env::Current();
  FileStatusInfo st;
  // Only a regular settings file is kept: a link would be kept as the link.
  if (fileName.empty() || !env->FileStatus(fileName, &st) || st.kind != FileKind::Regular) {
    return KeepResult::NothingToKeep;
  }
  Bytes head;
  if (!env->ReadFileHead(fileName, kBlobHeaderSize, &head) || !IsSettingsBlob(head)) return KeepResult::NothingToKeep;
  const int64_t revision = BlobRevision(head);
  if (revision <= 0) return KeepResult::NothingToKeep;
  const WideString folder = HistoryFolderOf(fileName);
  FileStatusInfo fst;
  if (env->FileStatus(folder, &fst)) {
    if (fst.kind != FileKind::Directory) return KeepResult::Refused;
  } else if (!env->CreateDirectories(folder)) {
    return KeepResult::Refused;
  }
  const WideString entry = EntryPath(folder, revision, env->PathSeparator());
  // An entry of that revision is there already when an earlier save was stopped between
  // the link and its rename, or when another process kept the same file first.
  FileStatusInfo est;
  if (env->FileStatus(entry, &est)) return KeepResult::Kept;
  if (env->LinkFile(fileName, entry)) return KeepResult::Kept;
  return env->FileStatus(entry, &est) ? KeepResult::Kept : KeepResult::Refused;
}

void PruneHistory(const WideString& fileName, const HistoryBounds& bounds) {
  Env* env = Env::Current();
  const WideString folder = HistoryFolderOf(fileName);
  std::vector<Entry> entries = NamedEntries(env, folder);
  uint64_t total = 0;
  size_t kept = 0;
  for (const Entry& e : entries) {
    const bool fits = kept < bounds.revisions && e.size <= bounds.bytes && total + e.size <= bounds.bytes;
    if (fits) {
      ++kept;
      total += e.size;
      continue;
    }
    // Once one entry is over a bound every older one goes too, so the history stays
    // a run of the newest revisions.
    kept = bounds.revisions;
    total = bounds.bytes;
    env->RemoveFile(EntryPath(folder, e.revision, env->PathSeparator()));
  }
}

std::vector<KeptRevision> ListKeptRevisions(const WideString& fileName) {
  Env* env = Env::Current();
  const WideString folder = HistoryFolderOf(fileName);
  std::vector<KeptRevision> out;
  if (fileName.empty()) return out;
  for (const Entry& e : NamedEntries(env, folder)) {
    Bytes head;
    if (!env->ReadFileHead(EntryPath(folder, e.revision, env->PathSeparator()), kBlobHeaderSize, &head)) continue;
    if (!HeaderNames(head, e.revision)) continue;
    out.push_back({e.revision, e.modified, e.size});
  }
  return out;
}

bool ReadKeptRevision(const WideString& fileName, int64_t revision, size_t maxBytes, Bytes* blob) {
  blob->clear();
  if (fileName.empty() || revision <= 0) return false;
  Env* env = Env::Current();
  const WideString folder = HistoryFolderOf(fileName);
  if (!HistoryFolderThere(env, folder)) return false;
  const WideString entry = EntryPath(folder, revision, env->PathSeparator());
  FileStatusInfo st;
  if (!env->FileStatus(entry, &st) || st.kind != FileKind::Regular || st.size > maxBytes) return false;
  Bytes bytes;
  if (!env->ReadFile(entry, &bytes, maxBytes) || !HeaderNames(bytes, revision)) return false;
  *blob = std::move(bytes);
  return true;
}

}  // namespace orl
