// Descriptions of values and folders for hosts.
#include "store/value_description.h"

#include <limits>

#include "settings/appliance_mode.h"
#include "settings/number_text.h"
#include "store/path_resolution.h"
#include "store/typed_access.h"

namespace orl {

namespace {

// Turns one value or folder of the settings tree into plain numbers, flags and texts. A value is
// first found by path, by trying one kind after another; the describing functions then use
// dynamic_cast to learn the concrete kind and read its range, default and neutral value. Numbers
// and flags come back in a struct, texts one at a time by field number. Both the range items and
// the choice counts come from the same splitter, so they agree. Nothing is cached: each call reads
// the object it is given.
constexpr char kHex[] = "0123456789abcdef";

// Writes two lowercase digits per byte, high half first, so the byte 0xAF becomes "af". The loop
// variable is unsigned because a negative char would index outside the digit table.
WideString HexText(const Bytes& bytes) {
  WideString out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out.push_back(static_cast<char16_t>(kHex[c >> 4]));
    out.push_back(static_cast<char16_t>(kHex[c & 15]));
  }
  return out;
}

WideString Decimal(int64_t n) { return AnsiToWide(DecimalText(n)); }
WideString FlagText(bool b) { return b ? u"true" : u"false"; }

// Works on narrow and wide text alike. Empty text gives no items, but empty pieces between bars
// are kept: "a||b" gives three items and "a|" gives two, the last one empty.
template <class Text>
std::vector<Text> SplitBars(const Text& range) {
  std::vector<Text> items;
  if (range.empty()) return items;
  size_t start = 0;
  for (;;) {
    size_t bar = range.find('|', start);
    items.push_back(range.substr(start, bar == Text::npos ? Text::npos : bar - start));
    if (bar == Text::npos) return items;
    start = bar + 1;
  }
}

// Whether a folder lies inside a profile: below a folder of kind "profile", or in the
// appliance below the top-level "profiles" folder.
bool InsideProfile(const IFolder* f) {
  const IFolder* top = nullptr;
  for (const IFolder* p = f; p; p = p->Parent()) {
    if (p->Type_() == kKindProfile) return true;
    // Only a direct child of the root has a parent without a parent, so after the walk this holds
    // the top-level folder above f, or f itself. It stays null when f is the root.
    if (p->Parent() && !p->Parent()->Parent()) top = p;
  }
  // The last test leaves out the "profiles" folder itself; only what lies below it counts.
  return ApplianceMode() && top && top->GetID() == "profiles" && top != f;
}

}  // namespace

Ref<IValue> ResolveAnyValue(const AnsiString& currentId, IFolder* root, const WideString& path) {
  if (!root || path.empty()) return nullptr;
  for (const char* kind : {kKindString, kKindInteger, kKindBoolean, kKindBinary}) {
    // The first kind that resolves wins, so the order of the list decides the result.
    if (Ref<IValue> v = GetTypedValue(currentId, root, path, kind)) return v;
  }
  return nullptr;
}

std::vector<WideString> RangeItems(const IValue& v) {
  if (auto* s = dynamic_cast<const IStringValue*>(&v)) return SplitBars(s->ValueRange());
  if (auto* n = dynamic_cast<const IIntegerValue*>(&v)) {
    std::vector<WideString> out;
    for (const AnsiString& item : SplitBars(n->ValueRange())) out.push_back(AnsiToWide(item));
    return out;
  }
  return {};
}

ValueDescription DescribeValueInfo(const IValue& v) {
  ValueDescription info;
  if (auto* s = dynamic_cast<const IStringValue*>(&v)) {
    info.kind = kValueKindString;
    info.choiceCount = static_cast<int32_t>(SplitBars(s->ValueRange()).size());
    // An empty range splits into zero items, which is what marks a string as unrestricted.
    info.rangeForm = info.choiceCount ? kRangeList : kRangeAny;
  } else if (auto* n = dynamic_cast<const IIntegerValue*>(&v)) {
    info.kind = kValueKindInteger;
    info.defaultInteger = n->DefaultValue();
    info.neutralInteger = n->NeutralValue();
    const AnsiString& range = n->ValueRange();
    info.minimum = std::numeric_limits<int32_t>::min();
    info.maximum = std::numeric_limits<int32_t>::max();
    if (range.empty()) {
      info.rangeForm = kRangeAny;
    } else if (n->IsContinuousRange()) {
      // One item: "lo..hi", or a single number. Unparsable bounds empty the interval, as
      // the value's own check reads them.
      info.rangeForm = kRangeInterval;
      size_t dots = range.find("..");
      if (dots == AnsiString::npos) {
        auto one = ParseInt32(range);
        // A lone number is both bounds: "5" gives 5 to 5. If it does not parse, the two opposite
        // limits leave minimum above maximum.
        info.minimum = one.value_or(std::numeric_limits<int32_t>::max());
        info.maximum = one.value_or(std::numeric_limits<int32_t>::min());
      } else {
        // For "0..6" the dots are at index 1, so the bounds are read from "0" and, two characters
        // after the dots, "6".
        info.minimum = ParseInt32(range.substr(0, dots)).value_or(std::numeric_limits<int32_t>::max());
        info.maximum = ParseInt32(range.substr(dots + 2)).value_or(std::numeric_limits<int32_t>::min());
      }
    } else {
      info.rangeForm = kRangeList;
      info.choiceCount = static_cast<int32_t>(SplitBars(range).size());
      info.minimum = info.maximum = 0;
    }
    // An unrestricted integer reports 0 for both bounds, so a reader must check rangeForm before
    // using them.
    if (info.rangeForm == kRangeAny) info.minimum = info.maximum = 0;
  } else if (auto* b = dynamic_cast<const IBooleanValue*>(&v)) {
    info.kind = kValueKindBoolean;
    info.defaultInteger = b->DefaultValue() ? 1 : 0;
    info.neutralInteger = b->NeutralValue();
  } else if (dynamic_cast<const IBinaryValue*>(&v)) {
    info.kind = kValueKindBinary;
  }
  const IFolder* parent = v.GetParent();
  info.profileable = parent && parent->Profileable();
  // The test starts at the folder holding the value, so a value directly in a folder of the
  // profile kind counts as inside it.
  info.inProfile = parent && InsideProfile(parent);
  return info;
}

// For a known field that does not apply to the value's kind, the text is empty and the result
// still true. An unknown field returns false and leaves the output untouched.
bool ValueInfoText(const IValue& v, int32_t field, WideString* out) {
  const IFolder* parent = v.GetParent();
  auto* s = dynamic_cast<const IStringValue*>(&v);
  auto* n = dynamic_cast<const IIntegerValue*>(&v);
  auto* b = dynamic_cast<const IBooleanValue*>(&v);
  auto* x = dynamic_cast<const IBinaryValue*>(&v);
  switch (field) {
    case kValueTextPath: *out = AnsiToWide(PathBelowRoot(v.GetPath())); return true;
    case kValueTextId: *out = AnsiToWide(v.ID()); return true;
    case kValueTextName: *out = AnsiToWide(v.Name()); return true;
    case kValueTextHelp: *out = v.Help(); return true;
    case kValueTextKind: *out = AnsiToWide(v.Type_()); return true;
    case kValueTextRange:
      *out = s ? s->ValueRange() : n ? AnsiToWide(n->ValueRange()) : WideString();
      return true;
    case kValueTextDefault:
      *out = s ? s->DefaultValue() : n ? Decimal(n->DefaultValue()) : b ? FlagText(b->DefaultValue())
             : x ? HexText(x->DefaultValue()) : WideString();
      return true;
    // A boolean's neutral value is written as its stored number, while its default and current
    // value read "true" or "false".
    case kValueTextNeutral:
      *out = s ? s->NeutralValue() : n ? Decimal(n->NeutralValue()) : b ? Decimal(b->NeutralValue())
             : x ? HexText(x->NeutralValue()) : WideString();
      return true;
    // Only this field has a fallback for a value of no known kind: the value's own text form.
    case kValueTextCurrent:
      *out = s ? s->GetValue() : n ? Decimal(n->GetValue()) : b ? FlagText(b->GetValue())
             : x ? HexText(x->GetValue()) : v.ValueAsText();
      return true;
    case kValueTextPage: *out = parent ? AnsiToWide(parent->GetID()) : WideString(); return true;
    case kValueTextPageName: *out = parent ? parent->GetName() : WideString(); return true;
    case kValueTextTab: *out = parent ? AnsiToWide(parent->TabName()) : WideString(); return true;
    default: return false;
  }
}

// Cuts after the first backslash: "root\profiles\temporary" becomes "profiles\temporary". A path
// without a backslash is the root alone and gives empty text.
AnsiString PathBelowRoot(const AnsiString& fullPath) {
  size_t cut = fullPath.find('\\');
  return cut == AnsiString::npos ? AnsiString() : fullPath.substr(cut + 1);
}

FolderDescription DescribeFolderInfo(const IFolder& f) {
  FolderDescription info;
  info.folderCount = f.FolderCount();
  info.valueCount = f.ValueCount();
  info.tabVersion = f.TabVersion();
  info.tabCompatible = f.TabCompatible();
  info.profileable = f.Profileable();
  // Starts at the parent, unlike the test for values, so a profile folder does not count as inside
  // itself.
  info.inProfile = f.Parent() && InsideProfile(f.Parent());
  // The first matching interface decides which flags are filled; the others keep their false
  // defaults, as do all of them for a plain folder.
  if (auto* d = dynamic_cast<const IDevice*>(&f)) {
    info.connected = d->Active();
    info.renderTarget = d->RenderTarget();
  } else if (auto* i = dynamic_cast<const IID*>(&f)) {
    info.connected = i->GetActive();
    info.renderTarget = i->GetRenderTarget();
  } else if (auto* p = dynamic_cast<const IProfile*>(&f)) {
    info.activeProfile = p->IsActive();
  } else if (auto* g = dynamic_cast<const IProfileRoot*>(&f)) {
    info.autoselect = g->IsAutoselectActive();
  }
  return info;
}

bool FolderInfoText(const IFolder& f, int32_t field, WideString* out) {
  switch (field) {
    case kFolderTextPath: *out = f.Parent() ? AnsiToWide(PathBelowRoot(f.GetPath())) : WideString(); return true;
    case kFolderTextId: *out = AnsiToWide(f.GetID()); return true;
    case kFolderTextName: *out = f.GetName(); return true;
    case kFolderTextKind: *out = AnsiToWide(f.Type_()); return true;
    case kFolderTextTab: *out = AnsiToWide(f.TabName()); return true;
    case kFolderTextHelp: *out = f.Help(); return true;
    case kFolderTextType:
      if (auto* d = dynamic_cast<const IDevice*>(&f)) {
        *out = AnsiToWide(d->GetDeviceType());
      } else if (auto* i = dynamic_cast<const IID*>(&f)) {
        *out = AnsiToWide(i->IdType());
      } else {
        // A folder that is neither device nor identification has no type: the text is cleared and
        // the call still succeeds, which keeps this apart from an unknown field.
        out->clear();
      }
      return true;
    default: return false;
  }
}

}  // namespace orl
