// The binary tree record: how folders and values are stored and exchanged.
//
// Field encodings (little-endian, no padding): int32, int64, byte (booleans 1/0);
// 8-bit texts and byte strings as int32 N then N bytes; UTF-16 texts as int32 N (bytes)
// then N bytes of code units, without terminator. A value record holds kind, id, name,
// help, reserved and the props record; a folder record holds kind, id, name, tab name,
// tab version, tab compatibility, help, reserved, props, the counts F and V and then F
// folder records and V value records, each nested as a byte string.
//
// The readers check every length against the bytes left before they read; a bad
// record is unreadable (none), never a crash. Folder records nest at most
// kMaxTreeDepth levels.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/text_types.h"
#include "settings/folder.h"
#include "settings/value.h"

namespace orl {

// Deepest folder nesting a tree may have, the root being level 1.
inline constexpr int kMaxTreeDepth = 256;

// Appends fields to a byte string. Each field goes in with one append of its finished
// little-endian bytes, and nested records are written in place with their length
// patched in afterwards: the writer runs once per field of a whole tree on every save.
class RecordWriter {
 public:
  explicit RecordWriter(Bytes* out) : out_(out) {}
  void Int32(int32_t v) {
    char b[4];
    PutLittleEndian(b, static_cast<uint32_t>(v));
    out_->append(b, 4);
  }
  void Int64(int64_t v) {
    char b[8];
    PutLittleEndian(b, static_cast<uint64_t>(v));
    out_->append(b, 8);
  }
  void Byte(uint8_t v) { out_->push_back(static_cast<char>(v)); }
  void Bool(bool v) { Byte(v ? 1 : 0); }
  // 8-bit text or byte string.
  void Text(std::string_view s) {
    Int32(static_cast<int32_t>(s.size()));
    out_->append(s.data(), s.size());
  }
  void Wide(std::u16string_view s);
  // A text of ASCII characters (a number's digits, "+"), written as the UTF-16 text it
  // converts to, without a text of its own.
  void AsciiAsWide(std::string_view s);
  // Starts a nested byte string whose length is filled in by EndNested(mark).
  size_t BeginNested() {
    const size_t mark = out_->size();
    Int32(0);
    return mark;
  }
  void EndNested(size_t mark) {
    PutLittleEndian(out_->data() + mark, static_cast<uint32_t>(out_->size() - mark - 4));
  }

 private:
  // Stores v at dst little-endian, whatever the host's byte order.
  template <typename U>
  static void PutLittleEndian(char* dst, U v) {
    for (size_t i = 0; i < sizeof(U); ++i) dst[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }

  Bytes* out_;
};

// Consumes fields from the front of a byte range. Each read fails (false, nothing
// consumed beyond what was checked) when too few bytes are left; a text length of zero
// or less reads as empty and consumes the 4 length bytes only; a UTF-16 text of N bytes
// has N / 2 code units and consumes all N bytes.
class RecordReader {
 public:
  // The reader keeps a view: the bytes must outlive it.
  explicit RecordReader(std::string_view data) : data_(data) {}
  explicit RecordReader(const Bytes& data) : data_(data) {}
  RecordReader(const Bytes&&) = delete;
  bool Int32(int32_t* v);
  bool Int64(int64_t* v);
  bool Byte(uint8_t* v);
  bool Bool(bool* v);
  bool Text(AnsiString* s);
  bool Wide(WideString* s);
  // A byte string as a view into the reader's data (no copy).
  bool View(std::string_view* s);
  size_t Left() const { return data_.size() - pos_; }
  bool AtEnd() const { return pos_ == data_.size(); }

 private:
  std::string_view data_;
  size_t pos_ = 0;
};

// Rebuilds a folder and its subtree. parent is the folder the new one will belong to
// (its parent link is preset; the caller still adds it with AddFolder) or null for a
// root. None when the record or any record below it is unreadable, or nests deeper
// than kMaxTreeDepth.
Ref<IFolder> ReadFolderRecord(const Bytes& data, IFolder* parent);
Ref<IFolder> ReadFolderRecord(std::string_view data, IFolder* parent);
// The ids of a folder record's child folders, in order, without rebuilding anything:
// the folder's own fields and the first two fields of each child record are read.
// False (ids cleared) when those are cut short; what lies deeper is not checked.
bool ReadChildFolderIds(std::string_view data, std::vector<AnsiString>* ids);
// Rebuilds one value; none when unreadable.
Ref<IValue> ReadValueRecord(const Bytes& data);
Ref<IValue> ReadValueRecord(std::string_view data);

// True when an entry named "dontSaveDisplays" exists in the library's own folder:
// the folder named "devices" is then written without its child folders.
bool DontSaveDisplays();

// True when the marker changes the record of this tree: some folder in it is named
// "devices" and has child folders.
bool DisplayMarkerMatters(const IFolder& root);

}  // namespace orl
