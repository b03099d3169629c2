/*
 * Decodes a binary settings blob into a tree of folders and values, and looks things up in it by
 * id or name. Each nested item is a length-prefixed chunk read by its own bounded reader, so a
 * damaged item cannot run into its neighbour. A broken structure rejects the whole tree, while
 * properties that cannot be decoded only leave their fields unset or marked undecoded. Recursive
 * searches follow the active profile of a group where there is one.
 */
#include "settings_record.h"

#include <cstring>

namespace orlcli {

namespace {

// Bounds the recursion, so that a deeply nested blob cannot exhaust the stack; the root is depth
// 0.
constexpr int kMaxDepth = 64;

// Consumes fields from the front of a byte range; every read checks the length first.
class Reader {
 public:
  Reader(const char* data, size_t size) : p_(data), left_(size) {}
  // Little-endian whatever the host: the bytes 01 02 00 00 give 513. The cast to uint8_t keeps a
  // negative char from spreading its sign bits.
  bool Int32(int32_t* v) {
    if (left_ < 4) return false;
    uint32_t u = 0;
    for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<uint8_t>(p_[i]);
    *v = static_cast<int32_t>(u);
    Skip(4);
    return true;
  }
  bool Byte(uint8_t* v) {
    if (left_ < 1) return false;
    *v = static_cast<uint8_t>(*p_);
    Skip(1);
    return true;
  }
  // A length-prefixed byte string; a length of zero or less is the empty string.
  bool Chunk(const char** data, size_t* size) {
    int32_t n = 0;
    if (!Int32(&n)) return false;
    if (n <= 0) {
      *data = p_;
      *size = 0;
      return true;
    }
    // The length is known to be positive here, so the cast cannot turn a negative number into a
    // huge size.
    if (static_cast<size_t>(n) > left_) return false;
    *data = p_;
    *size = static_cast<size_t>(n);
    Skip(*size);
    return true;
  }
  bool Ansi(std::string* s) {
    const char* d;
    size_t n;
    if (!Chunk(&d, &n)) return false;
    s->assign(d, n);
    return true;
  }
  // Joins byte pairs, low byte first, so 41 00 becomes "A"; an odd last byte is dropped.
  bool Wide(std::u16string* s) {
    const char* d;
    size_t n;
    if (!Chunk(&d, &n)) return false;
    s->clear();
    for (size_t i = 0; i + 1 < n; i += 2) {
      s->push_back(static_cast<char16_t>(static_cast<uint8_t>(d[i]) | static_cast<uint8_t>(d[i + 1]) << 8));
    }
    return true;
  }
  bool Done() const { return left_ == 0; }

 private:
  // Checks nothing itself: callers must have compared n with what is left.
  void Skip(size_t n) {
    p_ += n;
    left_ -= n;
  }
  const char* p_;
  size_t left_;
};

std::u16string U16(const Text& t) { return std::u16string(t.begin(), t.end()); }
// An 8-bit text of the record (Windows-1252) as UTF-16.
std::u16string Widen(const std::string& s) { return U16(FromUtf8(Cp1252ToUtf8(s))); }

// The props of the four known kinds; anything else stays undecoded.
void DecodeValueProps(const char* data, size_t size, RecordValue* v) {
  Reader r(data, size);
  std::u16string text, value, s;
  int32_t version = 0, n = 0;
  uint8_t b = 0;
  // Another version leaves the value undecoded, with its text not set.
  if (!r.Wide(&text) || !r.Int32(&version) || version != 1) return;
  v->text = text;
  if (v->kind == "string") {
    // Fields are filled as they are read, so some may be set although a later one fails; decoded
    // is set only when all were read and no bytes remain. The two reads into s merely step over
    // their fields.
    if (r.Wide(&value) && r.Wide(&v->stringRange) && r.Wide(&s) && r.Wide(&s) && r.Done()) v->decoded = true;
  } else if (v->kind == "integer") {
    if (r.Int32(&v->integerValue) && r.Ansi(&v->integerRange) && r.Int32(&n) && r.Int32(&n) && r.Done()) v->decoded = true;
  } else if (v->kind == "boolean") {
    if (r.Byte(&b) && r.Int32(&n)) {
      v->booleanValue = b != 0;
      uint8_t d = 0;
      if (r.Byte(&d) && r.Done()) v->decoded = true;
    }
  } else if (v->kind == "binary") {
    // The three chunks are only checked for fitting; none of their content is kept.
    const char* d;
    size_t len;
    if (r.Chunk(&d, &len) && r.Chunk(&d, &len) && r.Chunk(&d, &len) && r.Done()) v->decoded = true;
  }
}

// Fails on a broken outer layout only. Undecodable props still give a usable value with its kind,
// id and name.
bool ReadValue(const char* data, size_t size, RecordValue* v) {
  Reader r(data, size);
  std::u16string help;
  std::string reserved;
  const char* props;
  size_t propsSize;
  if (!r.Ansi(&v->kind) || !r.Ansi(&v->id) || !r.Ansi(&v->name) || !r.Wide(&help) || !r.Ansi(&reserved) ||
      !r.Chunk(&props, &propsSize) || !r.Done()) {
    return false;
  }
  DecodeValueProps(props, propsSize, v);
  return true;
}

// Reports no failure: an unknown kind or version, or data that ends early, leaves the remaining
// fields as constructed. Bytes left over are ignored here, unlike in a value's props.
void DecodeFolderProps(const char* data, size_t size, RecordFolder* f) {
  Reader r(data, size);
  int32_t version = 0;
  if (!r.Int32(&version)) return;
  if (f->kind == "device" && version == 1) {
    r.Ansi(&f->deviceType);
  } else if (f->kind == "id" && (version == 1 || version == 2)) {
    uint8_t active = 0, target = 0;
    if (r.Ansi(&f->idType) && r.Byte(&active)) {
      f->active = active != 0;
      if (version == 2 && r.Byte(&target)) f->renderTarget = target != 0;
    }
  }
}

// Reads the header, then the child folders, then the values, in the order they are stored.
// Children point back to a parent on the heap, whose address stays the same when its owning
// pointer moves.
std::unique_ptr<RecordFolder> ReadFolder(const char* data, size_t size, RecordFolder* parent, int depth) {
  if (depth > kMaxDepth) return nullptr;
  auto f = std::make_unique<RecordFolder>();
  f->parent = parent;
  Reader r(data, size);
  std::string tab, reserved;
  std::u16string help;
  int32_t tabVersion, tabCompat, folderCount, valueCount;
  const char* props;
  size_t propsSize;
  if (!r.Ansi(&f->kind) || !r.Ansi(&f->id) || !r.Wide(&f->name) || !r.Ansi(&tab) || !r.Int32(&tabVersion) ||
      !r.Int32(&tabCompat) || !r.Wide(&help) || !r.Ansi(&reserved) || !r.Chunk(&props, &propsSize) ||
      !r.Int32(&folderCount) || !r.Int32(&valueCount) || folderCount < 0 || valueCount < 0) {
    return nullptr;
  }
  DecodeFolderProps(props, propsSize, f.get());
  // The count is not used to reserve memory: an inflated one simply fails at the first chunk that
  // is not there.
  for (int32_t i = 0; i < folderCount; ++i) {
    const char* d;
    size_t n;
    if (!r.Chunk(&d, &n)) return nullptr;
    auto child = ReadFolder(d, n, f.get(), depth + 1);
    if (!child) return nullptr;
    f->folders.push_back(std::move(child));
  }
  for (int32_t i = 0; i < valueCount; ++i) {
    const char* d;
    size_t n;
    RecordValue v;
    if (!r.Chunk(&d, &n) || !ReadValue(d, n, &v)) return nullptr;
    f->values.push_back(std::move(v));
  }
  if (!r.Done()) return nullptr;
  return f;
}

// key is the UTF-8 text a user typed.
bool Matches(const std::string& id, const std::u16string& name, const std::string& key) {
  std::u16string k = U16(FromUtf8(key));
  return !key.empty() && (SameName(Widen(id), k) || SameName(name, k));
}

// The folders a recursive search descends into, by the active-profile rule.
template <typename Fn>
auto Descend(const RecordFolder& f, Fn&& search) -> decltype(search(f)) {
  // In a group with an active profile only that profile is searched, and its result is final even
  // when null, so nothing is found in an inactive one. Without an active profile all children are
  // tried in order.
  if (f.kind == "profileRoot") {
    for (const auto& c : f.folders) {
      if (c->kind == "profile" && c->IsActiveProfile()) return search(*c);
    }
  }
  for (const auto& c : f.folders) {
    if (auto hit = search(*c)) return hit;
  }
  return nullptr;
}

}  // namespace

const RecordFolder* RecordFolder::Child(const std::string& key) const {
  for (const auto& c : folders) {
    if (Matches(c->id, c->name, key)) return c.get();
  }
  return nullptr;
}

const RecordValue* RecordFolder::OwnValue(const std::string& key) const {
  for (const auto& v : values) {
    if (Matches(v.id, Widen(v.name), key)) return &v;
  }
  return nullptr;
}

// Direct children are tried before anything deeper, so a near match wins over one further down an
// earlier branch.
const RecordFolder* RecordFolder::FindFolder(const std::string& key) const {
  if (const RecordFolder* own = Child(key)) return own;
  return Descend(*this, [&](const RecordFolder& c) { return c.FindFolder(key); });
}

const RecordValue* RecordFolder::FindValue(const std::string& key, const std::string& kind) const {
  // A matching value of another kind ends the search below this folder, though the caller's search
  // may still go on to its siblings.
  if (const RecordValue* own = OwnValue(key)) return own->kind == kind ? own : nullptr;
  return Descend(*this, [&](const RecordFolder& c) { return c.FindValue(key, kind); });
}

// The first boolean with this exact id decides; one that could not be decoded counts as inactive.
bool RecordFolder::IsActiveProfile() const {
  for (const auto& v : values) {
    if (v.id == "activeProfile" && v.kind == "boolean") return v.decoded && v.booleanValue;
  }
  return false;
}

// Builds the path from the leaf upwards and leaves out the root, which has no parent; the root's
// own path is therefore empty.
std::string RecordFolder::Path() const {
  std::string out;
  for (const RecordFolder* f = this; f && f->parent; f = f->parent) {
    out = out.empty() ? f->id : f->id + "\\" + out;
  }
  return out;
}

const RecordValue* SettingsRecord::FindValuePath(const std::string& path, const std::string& kind) const {
  if (!root || path.empty()) return nullptr;
  std::vector<std::string> parts = Split(path, '\\');
  const RecordFolder* f = root.get();
  // Only the first part is searched for at any depth; the middle ones must be direct children. For
  // "a\b\c", a is searched from the root, b must lie directly in a, and c is searched from b down.
  // A single part skips the loop and is searched from the root.
  for (size_t i = 0; i + 1 < parts.size() && f; ++i) f = i == 0 ? f->FindFolder(parts[i]) : f->Child(parts[i]);
  return f ? f->FindValue(parts.back(), kind) : nullptr;
}

const RecordFolder* SettingsRecord::FindFolderPath(const std::string& path) const {
  if (!root || path.empty()) return nullptr;
  const RecordFolder* f = root.get();
  for (const std::string& part : Split(path, '\\')) {
    // Here each part may lie at any depth below the one before it, unlike in a value path.
    f = f->FindFolder(part);
    if (!f) return nullptr;
  }
  return f;
}

bool IsSettingsBlob(const Bytes& blob) {
  // The header is 16 bytes: 8 of signature and 8 of revision. The length is given to memcmp
  // because the signature contains NULs.
  return blob.size() >= 16 && std::memcmp(blob.data(), "ocfg\x01\x00\x00\x00", 8) == 0;
}

// The revision is stored before the tree is read, so after a failure it may be set while root is
// null; go by the return value.
bool ReadSettingsRecord(const Bytes& blob, SettingsRecord* out) {
  if (!IsSettingsBlob(blob)) return false;
  uint64_t r = 0;
  for (int i = 7; i >= 0; --i) r = (r << 8) | static_cast<uint8_t>(blob[8 + i]);
  out->revision = static_cast<int64_t>(r);
  out->root = ReadFolder(blob.data() + 16, blob.size() - 16, nullptr, 0);
  return out->root != nullptr;
}

}  // namespace orlcli
