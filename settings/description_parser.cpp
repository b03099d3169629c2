// The parser of the settings description language.
#include "settings/description_parser.h"

#include <vector>

#include "settings/number_text.h"
#include "settings/tree_record.h"

namespace orl {

namespace {

// The backslash-separated fields of an element's inner text, numbered from 1; a missing
// field reads as empty.
class Fields {
 public:
  // Splitting at n backslashes gives n + 1 fields, so empty ones keep their place. In
  // "folder\devices\devices\DevicesTab\\\help" fields 5 and 6 are empty and 7 is "help". Empty
  // inner text gives one empty field.
  explicit Fields(const WideString& inner) {
    size_t start = 0;
    for (;;) {
      const size_t bs = inner.find(u'\\', start);
      parts_.push_back(inner.substr(start, bs == WideString::npos ? WideString::npos : bs - start));
      if (bs == WideString::npos) break;
      start = bs + 1;
    }
  }
  // Returns a reference into parts_, or to a static empty string for a missing field, so callers
  // may hold it while the Fields object lives.
  const WideString& Wide(size_t n) const {
    static const WideString kEmpty;
    return n >= 1 && n <= parts_.size() ? parts_[n - 1] : kEmpty;
  }
  AnsiString Ansi(size_t n) const { return WideToAnsi(Wide(n)); }
  int32_t Int32(size_t n, int32_t fallback) const { return ParseInt32(Wide(n)).value_or(fallback); }
  int64_t Int64(size_t n) const { return ParseInt64(Wide(n)).value_or(0); }
  bool Plus(size_t n) const { return Wide(n) == u"+"; }

 private:
  std::vector<WideString> parts_;
};

// Kinds are compared exactly, including case. Fields 1 to 7 mean the same for each kind; from 8 on
// the meaning depends on the kind. The parent is only passed to the constructor here, and Level
// adds the folder to the parent's list.
Ref<IFolder> BuildFolder(const Fields& f, IFolder* parent) {
  const WideString& kind = f.Wide(1);
  const AnsiString id = f.Ansi(2);
  const WideString& name = f.Wide(3);
  const AnsiString tabName = f.Ansi(4);
  const int32_t tabVersion = f.Int32(5, 0);
  const int32_t tabCompatible = f.Int32(6, 0);
  const WideString& help = f.Wide(7);
  const AnsiString reserved;
  if (kind == u"device")
    return MakeRef<TIDevice>(id, name, tabName, tabVersion, tabCompatible, help, reserved, parent, f.Ansi(8));
  if (kind == u"id")
    return MakeRef<TIID>(id, name, tabName, tabVersion, tabCompatible, help, reserved, parent, f.Ansi(8), false,
                         false);
  if (kind == u"pc")
    return MakeRef<TIPC>(id, name, tabName, tabVersion, tabCompatible, help, reserved, parent, f.Ansi(8), f.Wide(9));
  if (kind == u"kel")
    return MakeRef<TIKel>(id, name, tabName, tabVersion, tabCompatible, help, reserved, parent, f.Int64(8));
  if (kind == u"profileRoot")
    return MakeRef<TIProfileRoot>(id, name, tabName, tabVersion, tabCompatible, help, reserved, parent);
  if (kind == u"profile")
    return MakeRef<TIProfile>(id, name, tabName, tabVersion, tabCompatible, help, reserved, parent);
  return MakeRef<TISimpleFolder>(id, name, tabName, tabVersion, tabCompatible, help, reserved, parent);
}

// Values have their help in field 4, not 7 as folders do, and their kind's own fields start at 5.
Ref<IValue> BuildValue(const Fields& f) {
  const WideString& kind = f.Wide(1);
  const AnsiString id = f.Ansi(2);
  const AnsiString name = f.Ansi(3);
  const WideString& help = f.Wide(4);
  const AnsiString reserved;
  if (kind == u"string")
    return MakeRef<TIStringValue>(id, name, help, reserved, f.Wide(5), f.Wide(6), f.Wide(7), f.Wide(8));
  if (kind == u"integer")
    return MakeRef<TIIntegerValue>(id, name, help, reserved, f.Int32(5, 0), f.Ansi(6), f.Int32(7, 0), f.Int32(8, 0));
  // Only an exact "+" is true. "boolean\a\b\\+" gives value true, neutral 2 by fallback and
  // default false.
  if (kind == u"boolean")
    return MakeRef<TIBooleanValue>(id, name, help, reserved, f.Plus(5), f.Int32(6, 2), f.Plus(7));
  if (kind == u"binary")
    return MakeRef<TIBinaryValue>(id, name, help, reserved, f.Ansi(5), f.Ansi(6), f.Ansi(7));
  // The kind's text is kept as the type name; fields after the help are dropped.
  return MakeRef<TIUnknownValue>(WideToAnsi(kind), id, name, help, reserved);
}

struct Parser {
  const WideString& text;
  size_t& cursor;  // one-based
  // Once set, the loop of each enclosing Level ends too, so nothing more is parsed at any depth.
  bool stopped = false;

  // Parses elements into parent (openFolders folders are open) until the closing
  // element of parent, the end of the text, or a stop. Returns the last top-level
  // folder when parent is none.
  Ref<IFolder> Level(IFolder* parent, int openFolders) {
    Ref<IFolder> result;
    while (!stopped) {
      // Turns the one-based cursor into a zero-based offset; a cursor of 0 counts as 1.
      const size_t from = cursor >= 1 ? cursor - 1 : 0;
      const size_t open = text.find_first_of(u"[<", from);
      if (open == WideString::npos) return result;
      const bool isFolder = text[open] == u'[';
      // The first matching bracket ends the element, so a field cannot contain it: a ']' in a
      // folder's help would cut the element short.
      const size_t close = text.find(isFolder ? u']' : u'>', open + 1);
      if (close == WideString::npos) {
        stopped = true;
        return result;
      }
      const WideString inner = text.substr(open + 1, close - open - 1);
      // close is zero-based, so the next character is close + 1, or close + 2 counted from one.
      // For "[folder\a]" close is 9 and the cursor becomes 11. It is moved before the element is
      // handled, so nested levels continue after it.
      cursor = close + 2;
      if (!isFolder) {
        // A value outside any folder has nowhere to go and is skipped.
        if (parent) parent->AddValue(BuildValue(Fields(inner)));
        continue;
      }
      // The name after the slash is not compared; any closing element ends the current level, even
      // the outermost one.
      if (!inner.empty() && inner[0] == u'/') return result;
      if (openFolders >= kMaxTreeDepth) {
        // Text nested deeper than a tree may be is not parsed.
        stopped = true;
        return result;
      }
      // The folder is attached before its contents are parsed, so a stop further down keeps
      // everything built so far. The nested call's result is ignored because its elements are
      // added straight to this folder.
      Ref<IFolder> folder = BuildFolder(Fields(inner), parent);
      if (parent)
        parent->AddFolder(folder);
      else
        result = folder;
      Level(folder.get(), openFolders + 1);
    }
    return result;
  }
};

}  // namespace

Ref<IFolder> ParseSettingsDescription(const WideString& text, size_t& cursor, IFolder* parent) {
  // The folders above parent count towards the nesting bound, so that the tree parsed
  // into stays within what the tree reader accepts.
  int openFolders = 0;
  // Counts parent itself as well: a parent without a parent of its own gives 1.
  for (const IFolder* f = parent; f; f = f->Parent()) ++openFolders;
  Parser p{text, cursor};
  Ref<IFolder> result = p.Level(parent, openFolders);
  return parent ? nullptr : result;
}

Ref<IFolder> ParseSettingsDescription(const WideString& text) {
  size_t cursor = 1;
  return ParseSettingsDescription(text, cursor, nullptr);
}

}  // namespace orl
