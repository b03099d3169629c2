// Writing and reading tree records.
#include "settings/tree_record.h"

#include <bit>
#include <cstring>
#include <vector>

#include "platform/env.h"
#include "settings/default_settings.h"

namespace orl {

// ---- Writer

void RecordWriter::Wide(std::u16string_view s) {
  // The length prefix counts bytes, not code units: u"ab" is written as 4 followed by four bytes.
  const size_t bytes = s.size() * 2;
  Int32(static_cast<int32_t>(bytes));
  if constexpr (std::endian::native == std::endian::little) {
    // The code units are already in the record's byte order.
    out_->append(reinterpret_cast<const char*>(s.data()), bytes);
  } else {
    const size_t at = out_->size();
    out_->resize(at + bytes);
    // Taken after the resize, because growing the string may move its buffer.
    char* dst = out_->data() + at;
    for (char16_t c : s) {
      PutLittleEndian(dst, static_cast<uint16_t>(c));
      dst += 2;
    }
  }
}

void RecordWriter::AsciiAsWide(std::string_view s) {
  char units[32];
  // The buffer holds 16 characters as UTF-16. Longer texts, such as the 20 characters of the
  // lowest int64, take the converting path, which allocates.
  if (s.size() > sizeof units / 2) {
    Wide(AnsiToWide(AnsiString(s)));
    return;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    // Low byte first, then a zero high byte: "7" becomes 37 00 in hex. This holds only for ASCII
    // input.
    units[2 * i] = s[i];
    units[2 * i + 1] = 0;
  }
  Int32(static_cast<int32_t>(s.size() * 2));
  out_->append(units, s.size() * 2);
}

// ---- Reader

bool RecordReader::Int32(int32_t* v) {
  if (Left() < 4) return false;
  uint32_t u = 0;
  // The cast through unsigned char keeps bytes of 0x80 and above from sign-extending over the
  // higher bits. The bytes FE FF FF FF give 0xFFFFFFFE, which is -2.
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
  pos_ += 4;
  *v = static_cast<int32_t>(u);
  return true;
}

bool RecordReader::Int64(int64_t* v) {
  if (Left() < 8) return false;
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
  pos_ += 8;
  *v = static_cast<int64_t>(u);
  return true;
}

bool RecordReader::Byte(uint8_t* v) {
  if (Left() < 1) return false;
  *v = static_cast<uint8_t>(data_[pos_++]);
  return true;
}

bool RecordReader::Bool(bool* v) {
  uint8_t b = 0;
  // Any nonzero byte reads as true, so a stored 2 comes back as 1 when the flag is written again.
  if (!Byte(&b)) return false;
  *v = b != 0;
  return true;
}

bool RecordReader::View(std::string_view* s) {
  int32_t n = 0;
  if (!Int32(&n)) return false;
  if (n <= 0) {
    *s = {};
    return true;
  }
  // By now the four length bytes are consumed, so after a failure the reader no longer stands at
  // the start of the field. Callers here give up on the record instead of retrying.
  if (static_cast<uint64_t>(n) > Left()) return false;
  *s = data_.substr(pos_, static_cast<size_t>(n));
  pos_ += static_cast<size_t>(n);
  return true;
}

bool RecordReader::Text(AnsiString* s) {
  std::string_view v;
  if (!View(&v)) return false;
  s->assign(v.data(), v.size());
  return true;
}

bool RecordReader::Wide(WideString* s) {
  std::string_view v;
  if (!View(&v)) return false;
  s->resize(v.size() / 2);
  for (size_t i = 0; i < s->size(); ++i)
    (*s)[i] = static_cast<char16_t>(static_cast<unsigned char>(v[2 * i]) |
                                    (static_cast<unsigned char>(v[2 * i + 1]) << 8));
  return true;
}

// ---- The display marker

bool DontSaveDisplays() {
  Env* env = Env::Current();
  const WideString folder = env->ModuleFolder();
  // With no known module folder the marker counts as absent, and device folders are written.
  if (folder.empty()) return false;
  return env->FileExists(folder + env->PathSeparator() + u"dontSaveDisplays");
}

// Searches depth first and stops at the first match. A folder named "devices" without children
// does not count, since its record is the same with or without the marker.
bool DisplayMarkerMatters(const IFolder& root) {
  const int32_t n = root.FolderCount();
  if (n > 0 && root.GetName() == u"devices") return true;
  for (int32_t i = 0; i < n; ++i)
    if (DisplayMarkerMatters(*root.FolderAt(i))) return true;
  return false;
}

// ---- Writing a folder

Bytes TIFolder::Export() const {
  Bytes out;
  ExportTo(&out);
  return out;
}

// The whole subtree goes into the one buffer, children appending after their parent's fields. The
// field order must stay in step with ReadFolderHeader, which reads the same sequence back.
void TIFolder::ExportTo(Bytes* out, std::vector<ValueSpot>* spots) const {
  RecordWriter w(out);
  const FolderDescriptor& d = *FDesc;
  w.Text(d.type);
  w.Text(d.id);
  w.Wide(d.name);
  w.Text(d.tabName);
  w.Int32(d.tabVersion);
  w.Int32(d.tabCompatible);
  w.Wide(d.help);
  w.Text(d.reserved);
  const size_t props = w.BeginNested();
  ExportPropsTo(out);
  w.EndNested(props);
  // Device folders stay out of the record when the marker file is present.
  const bool withFolders = FFolders.empty() || !(d.name == u"devices" && DontSaveDisplays());
  // The count has to agree with the records that follow, or the reader would take value records
  // for folders. Folders held back are therefore counted as 0. The marker file is looked up only
  // for a "devices" folder that has children.
  w.Int32(withFolders ? FolderCount() : 0);
  w.Int32(ValueCount());
  if (withFolders) {
    for (const Ref<IFolder>& f : FFolders) {
      const size_t mark = w.BeginNested();
      f->ExportTo(out, spots);
      w.EndNested(mark);
    }
  }
  // Nested records are written in place, their length patched in afterwards.
  for (const Ref<IValue>& v : FValues) {
    const size_t mark = w.BeginNested();
    v->ExportTo(out);
    w.EndNested(mark);
    // A spot gives the value's record without its length prefix, as an offset from the start of
    // out. With mark at 100 and a 20-byte record, out ends at 124 and the spot is offset 104, size
    // 20.
    if (spots) spots->push_back({v.get(), mark + 4, out->size() - mark - 4});
  }
}

// ---- Reading

namespace {

struct FolderHeader {
  AnsiString kind, id, tabName, reserved;
  WideString name, help;
  int32_t tabVersion = 0, tabCompatible = 0;
};

// Only presets the parent link; the new folder is not yet in the parent's list.
Ref<TIFolder> MakeFolder(const FolderHeader& h, IFolder* parent) {
  const auto& k = h.kind;
  if (k == kKindFolder)
    return MakeRef<TISimpleFolder>(h.id, h.name, h.tabName, h.tabVersion, h.tabCompatible, h.help, h.reserved,
                                   parent);
  if (k == kKindDevice)
    return MakeRef<TIDevice>(h.id, h.name, h.tabName, h.tabVersion, h.tabCompatible, h.help, h.reserved, parent);
  if (k == kKindId)
    return MakeRef<TIID>(h.id, h.name, h.tabName, h.tabVersion, h.tabCompatible, h.help, h.reserved, parent);
  if (k == kKindPc)
    return MakeRef<TIPC>(h.id, h.name, h.tabName, h.tabVersion, h.tabCompatible, h.help, h.reserved, parent);
  if (k == kKindKel)
    return MakeRef<TIKel>(h.id, h.name, h.tabName, h.tabVersion, h.tabCompatible, h.help, h.reserved, parent);
  if (k == kKindProfileRoot)
    return MakeRef<TIProfileRoot>(h.id, h.name, h.tabName, h.tabVersion, h.tabCompatible, h.help, h.reserved,
                                  parent);
  if (k == kKindProfile)
    return MakeRef<TIProfile>(h.id, h.name, h.tabName, h.tabVersion, h.tabCompatible, h.help, h.reserved, parent);
  // An unknown kind keeps its name.
  return MakeRef<TISimpleFolder>(h.kind, h.id, h.name, h.tabName, h.tabVersion, h.tabCompatible, h.help,
                                 h.reserved, parent);
}

// Reads a folder record's own fields up to and including the two counts. False when
// any is cut short or the counts are more than the bytes left could hold: every nested
// record takes at least its 4 length bytes, so such counts are refused before anything
// is reserved for them.
bool ReadFolderHeader(RecordReader& r, FolderHeader* h, std::string_view* props, int32_t* folderCount,
                      int32_t* valueCount) {
  if (!r.Text(&h->kind) || !r.Text(&h->id) || !r.Wide(&h->name) || !r.Text(&h->tabName) ||
      !r.Int32(&h->tabVersion) || !r.Int32(&h->tabCompatible) || !r.Wide(&h->help) || !r.Text(&h->reserved) ||
      !r.View(props) || !r.Int32(folderCount) || !r.Int32(valueCount))
    return false;
  // Adding in 64 bits keeps two large counts from overflowing. With 40 bytes left, at most 10
  // nested records are accepted.
  return *folderCount >= 0 && *valueCount >= 0 &&
         static_cast<uint64_t>(*folderCount) + static_cast<uint64_t>(*valueCount) <= r.Left() / 4;
}

// Splits the record into views of its nested records first and builds objects only once the whole
// layout has checked out. It then calls itself for each child folder. The depth limit also bounds
// this recursion: level 256 is read, level 257 makes the tree unreadable.
Ref<IFolder> ReadFolderAt(std::string_view data, IFolder* parent, int depth) {
  if (depth > kMaxTreeDepth) return nullptr;
  RecordReader r(data);
  FolderHeader h;
  std::string_view props;
  int32_t folderCount = 0, valueCount = 0;
  if (!ReadFolderHeader(r, &h, &props, &folderCount, &valueCount)) return nullptr;
  std::vector<std::string_view> folders(static_cast<size_t>(folderCount));
  std::vector<std::string_view> values(static_cast<size_t>(valueCount));
  for (auto& f : folders)
    if (!r.View(&f)) return nullptr;
  for (auto& v : values)
    if (!r.View(&v)) return nullptr;
  if (!r.AtEnd()) return nullptr;

  const Bytes propsBytes(props);
  Ref<TIFolder> folder = MakeFolder(h, parent);
  if (!folder->ImportProps(propsBytes)) {
    // A known kind whose props do not parse degrades to a plain folder that keeps them.
    folder = MakeRef<TISimpleFolder>(h.id, h.name, h.tabName, h.tabVersion, h.tabCompatible, h.help, h.reserved,
                                     parent);
    folder->ImportProps(propsBytes);
  }
  for (std::string_view f : folders) {
    // The child gets a raw pointer to folder, which the local Ref keeps alive while the subtree is
    // built.
    Ref<IFolder> child = ReadFolderAt(f, folder.get(), depth + 1);
    // One unreadable descendant rejects the whole tree; what was built so far is released with the
    // local Refs.
    if (!child) return nullptr;
    folder->AddFolder(child);
  }
  for (std::string_view v : values) {
    Ref<IValue> value = ReadValueRecord(v);
    if (!value) return nullptr;
    folder->AddValue(value);
  }
  return folder;
}

}  // namespace

Ref<IFolder> ReadFolderRecord(std::string_view data, IFolder* parent) { return ReadFolderAt(data, parent, 1); }

bool ReadChildFolderIds(std::string_view data, std::vector<AnsiString>* ids) {
  ids->clear();
  RecordReader r(data);
  FolderHeader h;
  std::string_view props;
  int32_t folderCount = 0, valueCount = 0;
  if (!ReadFolderHeader(r, &h, &props, &folderCount, &valueCount)) return false;
  for (int32_t i = 0; i < folderCount; ++i) {
    std::string_view child;
    if (!r.View(&child)) return false;
    // A child record opens with kind and id, so two reads are enough. The outer View has already
    // stepped over the rest of the child.
    RecordReader c(child);
    AnsiString kind, id;
    if (!c.Text(&kind) || !c.Text(&id)) return false;
    ids->push_back(std::move(id));
  }
  return true;
}

Ref<IFolder> ReadFolderRecord(const Bytes& data, IFolder* parent) {
  return ReadFolderAt(std::string_view(data), parent, 1);
}

namespace {

// A value of a known kind whose record, but for the current value, is that of a value of
// the default template: it shares the template value's descriptor. None otherwise (the
// caller reads the record in full).
Ref<IValue> ReadCatalogueValue(std::string_view data) {
  RecordReader r(data);
  std::string_view kind, field, props;
  // The four reads into field pass over id, name, help and reserved; only the position they leave
  // behind matters.
  if (!r.View(&kind) || !r.View(&field) || !r.View(&field) || !r.View(&field) || !r.View(&field)) return nullptr;
  // Must be taken before props is read, while the reader stands right behind reserved. For a
  // 60-byte record with 25 bytes left, head is the first 35 bytes, length prefixes included.
  const std::string_view head = data.substr(0, data.size() - r.Left());
  if (!r.View(&props) || !r.AtEnd()) return nullptr;
  if (kind == "string") return TIStringValue::ReadShared(head, props);
  if (kind == "integer") return TIIntegerValue::ReadShared(head, props);
  if (kind == "boolean") return TIBooleanValue::ReadShared(head, props);
  if (kind == "binary") return TIBinaryValue::ReadShared(head, props);
  return nullptr;
}

}  // namespace

Ref<IValue> ReadValueRecord(std::string_view data) {
  // Tries the sharing path first. If it gives none, the record is read again from the start, so
  // nothing carries over from the failed attempt.
  if (Ref<IValue> shared = ReadCatalogueValue(data)) return shared;
  RecordReader r(data);
  AnsiString kind, id, name, reserved;
  WideString help;
  std::string_view props;
  if (!r.Text(&kind) || !r.Text(&id) || !r.Text(&name) || !r.Wide(&help) || !r.Text(&reserved) || !r.View(&props) ||
      !r.AtEnd())
    return nullptr;
  const Bytes propsBytes(props);
  Ref<TIValue> value;
  if (kind == "string")
    value = MakeRef<TIStringValue>(id, name, help, reserved);
  else if (kind == "integer")
    value = MakeRef<TIIntegerValue>(id, name, help, reserved);
  else if (kind == "boolean")
    value = MakeRef<TIBooleanValue>(id, name, help, reserved);
  else if (kind == "binary")
    value = MakeRef<TIBinaryValue>(id, name, help, reserved);
  // For an unknown kind value is still none. A value whose import failed may be partly filled, so
  // it is dropped and the unknown value is built from the fields read above.
  if (value && value->ImportProps(propsBytes)) return value;
  // Unknown kinds, and known kinds of another props version, are kept verbatim.
  Ref<TIUnknownValue> unknown = MakeRef<TIUnknownValue>(kind, id, name, help, reserved);
  if (!unknown->ImportProps(propsBytes)) return nullptr;
  return unknown;
}

Ref<IValue> ReadValueRecord(const Bytes& data) { return ReadValueRecord(std::string_view(data)); }

}  // namespace orl
