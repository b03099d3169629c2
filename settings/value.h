// Value objects: one setting with its identity, kind, current value and, per kind, its
// range, neutral and default value.
//
// Interfaces (IValue and one per kind) are what the rest of the engine uses; the
// T-classes below implement them and are built by the description parser, the tree
// reader and the profile code. A value lives in at most one folder: the folder's value
// list holds a reference, and the value's parent link (raw, non-owning) points back.
// The folder clears that link when it removes the value or is destroyed, so a value
// that outlives its folder has no parent.
//
// No value object is safe for concurrent use; the settings handle's lock covers them.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/text_types.h"
#include "settings/ref.h"
#include "settings/value_descriptor.h"

namespace orl {

class IFolder;
class IStringValue;
class IIntegerValue;
class IBooleanValue;
class IBinaryValue;

// How SetValue reports a change to the set-value callback.
enum ReportMode : int32_t {
  kReportNone = 0,     // store only on change, never report
  kReportChange = 1,   // store and report only on change
  kReportAlways = 2,   // always store, always report
};

class IValue : public virtual IInterface {
 public:
  static constexpr Guid kIID{0x43E7B99A, 0x1E2A, 0x4675, {0x82, 0xA4, 0xCE, 0xBA, 0x5A, 0xA3, 0xC0, 0xD8}};

  // True for the four known kinds, false for an unknown value.
  virtual bool IsKnown() const = 0;
  virtual const AnsiString& ID() const = 0;
  virtual const AnsiString& Name() const = 0;
  // Kind name: "string", "integer", "boolean", "binary" or the stored name of an unknown kind.
  virtual const AnsiString& Type_() const = 0;
  virtual const WideString& Help() const = 0;
  virtual const AnsiString& Reserved() const = 0;
  // The containing folder (borrowed), or null.
  virtual IFolder* GetParent() const = 0;
  // Sets the non-owning back link; used by the folder list operations only.
  virtual void SetParent(IFolder* parent) = 0;
  // The parent folder's path, a backslash and the id; the bare id without a parent.
  virtual AnsiString GetPath() const = 0;
  // Asks the parent to delete the value with this id; nothing without a parent. The
  // object may be destroyed by this call when the folder held the last reference.
  virtual void Delete() = 0;
  // string: the value; integer: its decimal text; boolean: "+" or "-"; binary: empty;
  // unknown: the stored text.
  virtual WideString ValueAsText() const = 0;
  // Copies the current value from a known value of the same kind name (SetValue with
  // kReportNone); true when the value was taken. False, changing nothing, when the kinds
  // differ, the source is unknown or none, or (string, integer) the source's value lies
  // outside the own range: a boolean or byte string has no range, so it takes every value
  // of its own kind. Unknown values: true, no-op.
  virtual bool AssignValue(const IValue* value) = 0;
  // The value record of the tree serialisation.
  virtual Bytes Export() const = 0;
  // Appends the same record to *out (Export without a byte string of its own).
  virtual void ExportTo(Bytes* out) const = 0;
  // A new, unattached copy with the same identity and per-kind fields.
  virtual Ref<IValue> Duplicate() const = 0;
  // The identifier of the most specific interface (IStringValue::kIID ... or IValue::kIID).
  virtual const Guid& GetMaxInterface() const = 0;
  // The kind interface of this object, null for other kinds: what As<IStringValue> and
  // the others answer without a dynamic_cast.
  virtual IStringValue* AsStringValue() const { return nullptr; }
  virtual IIntegerValue* AsIntegerValue() const { return nullptr; }
  virtual IBooleanValue* AsBooleanValue() const { return nullptr; }
  virtual IBinaryValue* AsBinaryValue() const { return nullptr; }
};

class IStringValue : public virtual IValue {
 public:
  static constexpr Guid kIID{0xE3F98A94, 0xE23C, 0x4D0F, {0x9E, 0x4C, 0xC9, 0xD0, 0x4F, 0x7E, 0x84, 0xDE}};
  virtual const WideString& GetValue() const = 0;
  // Items separated by '|'; empty accepts any text.
  virtual const WideString& ValueRange() const = 0;
  virtual const WideString& NeutralValue() const = 0;
  virtual const WideString& DefaultValue() const = 0;
  // True when the range is empty or value equals one whole item exactly (case-sensitive).
  virtual bool IsValidValue(const WideString& value) const = 0;
  // False (nothing changed, no report) when the value is not valid; true otherwise,
  // also when it equalled the current value. See ReportMode.
  virtual bool SetValue(const WideString& value, int32_t reportToCallback) = 0;
  bool SetValue_(const WideString& value) { return SetValue(value, kReportNone); }
};

class IIntegerValue : public virtual IValue {
 public:
  static constexpr Guid kIID{0x72977963, 0xC646, 0x417F, {0x9D, 0xA2, 0xC5, 0xC6, 0x1A, 0x06, 0xDC, 0x1E}};
  virtual int32_t GetValue() const = 0;
  // Items separated by '|', each "lo..hi" or one number; empty accepts any number.
  virtual const AnsiString& ValueRange() const = 0;
  virtual int32_t NeutralValue() const = 0;
  virtual int32_t DefaultValue() const = 0;
  // True when the range has fewer than two items.
  virtual bool IsContinuousRange() const = 0;
  virtual bool IsValidValue(int32_t value) const = 0;
  virtual bool SetValue(int32_t value, int32_t reportToCallback) = 0;
  bool SetValue_(int32_t value) { return SetValue(value, kReportNone); }
};

class IBooleanValue : public virtual IValue {
 public:
  static constexpr Guid kIID{0x4BFFAF50, 0xF452, 0x4976, {0x9A, 0x87, 0xA1, 0x00, 0x1E, 0x99, 0x2E, 0xE9}};
  virtual bool GetValue() const = 0;
  virtual int32_t NeutralValue() const = 0;
  virtual bool DefaultValue() const = 0;
  virtual void SetValue(bool value, int32_t reportToCallback) = 0;
  void SetValue_(bool value) { SetValue(value, kReportNone); }
};

class IBinaryValue : public virtual IValue {
 public:
  static constexpr Guid kIID{0xF2382C45, 0xA032, 0x4DA6, {0xB8, 0x44, 0xC6, 0x37, 0x77, 0xFD, 0x44, 0xF0}};
  virtual const Bytes& GetValue() const = 0;
  virtual const Bytes& NeutralValue() const = 0;
  virtual const Bytes& DefaultValue() const = 0;
  virtual void SetValue(const Bytes& value, int32_t reportToCallback) = 0;
  void SetValue_(const Bytes& value) { SetValue(value, kReportNone); }
};

// ---------------------------------------------------------------------------------------
// Implementations. Constructors store what they are given (no range check) and leave
// the value unattached. The constructors with the fields make a descriptor of their own;
// those with a descriptor share it (Duplicate, the default tree's copies).

class TIValue : public virtual IValue {
 public:
  explicit TIValue(Ref<ValueDescriptor> descriptor) : FDesc(std::move(descriptor)) {}

  bool QueryInterface(const Guid& iid) const override;
  uint32_t AddRef() const override;
  uint32_t Release() const override;

  const AnsiString& ID() const override { return FDesc->id; }
  const AnsiString& Name() const override { return FDesc->name; }
  const WideString& Help() const override { return FDesc->help; }
  const AnsiString& Reserved() const override { return FDesc->reserved; }
  IFolder* GetParent() const override { return FParent; }
  void SetParent(IFolder* parent) override { FParent = parent; }
  AnsiString GetPath() const override;
  void Delete() override;
  Bytes Export() const override;

  // The kind's props record. ImportProps returns false when the record is short, has
  // another props version or leaves bytes over; the fields may then be half-read.
  virtual bool ImportProps(const Bytes& data) = 0;
  virtual Bytes ExportProps() const = 0;
  // Appends the props record to *out; the same bytes as ExportProps. The known kinds
  // write in place, without a byte string of their own.
  virtual void ExportPropsTo(Bytes* out) const { out->append(ExportProps()); }
  void ExportTo(Bytes* out) const override;
  // The part of the props record after the current value (range, neutral, default);
  // nothing for an unknown kind.
  virtual void ExportPropsTail(Bytes* out) const {}
  // Makes the descriptor keep its written record parts (ValueDescriptor::recordHead),
  // for the default template's values only, before any copy shares them.
  void KeepRecordParts();

  // The descriptor (shared with the copies of this value).
  const ValueDescriptor& Descriptor() const { return *FDesc; }

 protected:
  ~TIValue() override = default;
  // Calls the set-value callback (when one is registered and mode > 0) with this value.
  void Report(int32_t reportToCallback, const void* data, size_t size) const;
  // The props tail: the descriptor's kept bytes when it has them, else ExportPropsTail.
  void AppendPropsTail(Bytes* out) const {
    if (FDesc->propsTail.empty())
      ExportPropsTail(out);
    else
      out->append(FDesc->propsTail);
  }
  // The descriptor for a change: a private copy first when another value shares it.
  ValueDescriptor* MutableDescriptor();

  Ref<ValueDescriptor> FDesc;
  IFolder* FParent = nullptr;

 private:
  mutable std::atomic<uint32_t> refs_{0};
};

// A value of a kind this engine does not know; keeps its props record verbatim.
class TIUnknownValue final : public TIValue {
 public:
  TIUnknownValue(const AnsiString& type_, const AnsiString& id, const AnsiString& name,
                 const WideString& help, const AnsiString& reserved);
  TIUnknownValue(const AnsiString& type_, Ref<ValueDescriptor> descriptor);

  bool IsKnown() const override { return false; }
  const AnsiString& Type_() const override { return FType; }
  WideString ValueAsText() const override { return FAsText; }
  bool AssignValue(const IValue* value) override { return true; }
  Ref<IValue> Duplicate() const override;
  const Guid& GetMaxInterface() const override { return IValue::kIID; }
  // Keeps data whole; reads its first field, a UTF-16 text, as the value's text. False
  // only when that field cannot be read.
  bool ImportProps(const Bytes& data) override;
  // The stored record; a value that has none (built from a description text) writes a
  // record holding just its text, so that it reads back.
  Bytes ExportProps() const override;

  const Bytes& Props() const { return FProps; }

 private:
  AnsiString FType;
  WideString FAsText;
  Bytes FProps;
};

// The value kinds answer As<> through their own virtual accessor.
template <class I, I* (IValue::*Accessor)() const>
struct ValueKindCast {
  static constexpr bool kDefined = true;
  using From = IValue;
  static I* Cast(const IValue* v) { return (v->*Accessor)(); }
};
template <>
struct FastCast<IStringValue> : ValueKindCast<IStringValue, &IValue::AsStringValue> {};
template <>
struct FastCast<IIntegerValue> : ValueKindCast<IIntegerValue, &IValue::AsIntegerValue> {};
template <>
struct FastCast<IBooleanValue> : ValueKindCast<IBooleanValue, &IValue::AsBooleanValue> {};
template <>
struct FastCast<IBinaryValue> : ValueKindCast<IBinaryValue, &IValue::AsBinaryValue> {};

class RecordReader;
class RecordWriter;

// What the four known kinds share: a current value of type Current beside the shared
// descriptor, the interface answers, Duplicate, AssignValue, SetValue with its report,
// reading a record that shares a template descriptor, and the props record's frame (the
// value as text, the props version 1, the current value, then the tail).
//
// Kind (the final class) supplies what differs:
//   static constexpr char kKind[]                           the kind name
//   static bool ReadCurrent(RecordReader&, Current*)        the current value's field
//   static void WriteCurrent(RecordWriter&, const Current&)
//   void WriteAsText(RecordWriter&) const                   the value-as-text field
//   void ReportValue(int32_t reportToCallback) const        the callback's payload
//   bool IsValidValue(CurrentArg) const                     the range (string, integer)
// and its ImportProps, ExportPropsTail, NeutralValue, DefaultValue and ValueAsText. The
// field and payload functions are declared inline and defined in the kind's own file, the
// only one that calls them, so that the shared members take them in place.
// Neither this part nor a kind adds a member beyond the current value: a value object is
// TIValue's part, the kind interface's vtable pointer and the current value (the sizes in
// docs/PERFORMANCE.md).
// The shared calls inside go to the kind's own functions directly, not through the vtable.
template <class Kind, class Interface, class KindDescriptor, class Current>
class TIValueKind : public TIValue, public Interface {
 public:
  // How the interface passes the current value: numbers by value, texts by reference.
  using CurrentArg = std::conditional_t<std::is_scalar_v<Current>, Current, const Current&>;
  // What the interface's SetValue returns: bool for the kinds with a range, else void.
  using SetResult = decltype(std::declval<Interface&>().SetValue(std::declval<CurrentArg>(), 0));

  // Shares descriptor (Duplicate, the default tree's copies, records read against it).
  TIValueKind(Ref<KindDescriptor> descriptor, CurrentArg value) : TIValue(std::move(descriptor)), FValue(value) {}

  bool QueryInterface(const Guid& iid) const override { return iid == Interface::kIID || TIValue::QueryInterface(iid); }
  bool IsKnown() const override { return true; }
  const AnsiString& Type_() const override {
    static const AnsiString kind(Kind::kKind);
    return kind;
  }
  const Guid& GetMaxInterface() const override { return Interface::kIID; }
  Ref<IValue> Duplicate() const override {
    return MakeRef<Kind>(Ref<KindDescriptor>(const_cast<KindDescriptor*>(&D())), FValue);
  }
  // True when value's current value was taken; false when value is none, unknown or of
  // another kind, or (string, integer) lies outside the own range.
  bool AssignValue(const IValue* value) override {
    if (!value || !value->IsKnown() || value->Type_() != TIValueKind::Type_()) return false;
    const Interface* source = As<Interface>(value);
    if (!source) return false;
    if constexpr (kRanged) {
      return TIValueKind::SetValue(source->GetValue(), kReportNone);
    } else {
      TIValueKind::SetValue(source->GetValue(), kReportNone);  // no range: every value of the kind is taken
      return true;
    }
  }

  CurrentArg GetValue() const override { return FValue; }
  // Stores value and reports it per reportToCallback (see ReportMode). The kinds with a
  // range (string, integer) return false, changing nothing, when value lies outside it.
  SetResult SetValue(CurrentArg value, int32_t reportToCallback) override;

  // A value read from a record whose head (kind, id, name, help, reserved) and props
  // after the current value are those of a default template value, sharing its
  // descriptor; none when they are not, or the props do not read as ImportProps reads them.
  static Ref<IValue> ReadShared(std::string_view recordHead, std::string_view props);

  Bytes ExportProps() const override {
    Bytes out;
    TIValueKind::ExportPropsTo(&out);
    return out;
  }
  void ExportPropsTo(Bytes* out) const override;

 protected:
  ~TIValueKind() override = default;
  const KindDescriptor& D() const { return static_cast<const KindDescriptor&>(*FDesc); }
  // The own descriptor, for reading a props record (a private copy first when shared).
  KindDescriptor* MutableD() { return static_cast<KindDescriptor*>(MutableDescriptor()); }

  Current FValue;

 private:
  // The kinds whose SetValue can refuse a value.
  static constexpr bool kRanged = std::is_same_v<SetResult, bool>;
};

class TIStringValue final : public TIValueKind<TIStringValue, IStringValue, StringValueDescriptor, WideString> {
 public:
  TIStringValue(const AnsiString& id, const AnsiString& name, const WideString& help,
                const AnsiString& reserved, const WideString& value = {}, const WideString& range = {},
                const WideString& neutral = {}, const WideString& default_ = {});
  using TIValueKind::TIValueKind;

  WideString ValueAsText() const override { return FValue; }
  IStringValue* AsStringValue() const override { return const_cast<TIStringValue*>(this); }
  bool ImportProps(const Bytes& data) override;
  void ExportPropsTail(Bytes* out) const override;

  const WideString& ValueRange() const override { return D().range; }
  const WideString& NeutralValue() const override { return D().neutral; }
  const WideString& DefaultValue() const override { return D().default_; }
  bool IsValidValue(const WideString& value) const override;

 private:
  friend TIValueKind;
  static constexpr char kKind[] = "string";
  inline static bool ReadCurrent(RecordReader& r, WideString* value);
  inline static void WriteCurrent(RecordWriter& w, const WideString& value);
  inline void WriteAsText(RecordWriter& w) const;
  inline void ReportValue(int32_t reportToCallback) const;
};

class TIIntegerValue final : public TIValueKind<TIIntegerValue, IIntegerValue, IntegerValueDescriptor, int32_t> {
 public:
  TIIntegerValue(const AnsiString& id, const AnsiString& name, const WideString& help,
                 const AnsiString& reserved, int32_t value = 0, const AnsiString& range = {},
                 int32_t neutral = 0, int32_t default_ = 0);
  using TIValueKind::TIValueKind;

  WideString ValueAsText() const override;
  IIntegerValue* AsIntegerValue() const override { return const_cast<TIIntegerValue*>(this); }
  bool ImportProps(const Bytes& data) override;
  void ExportPropsTail(Bytes* out) const override;

  const AnsiString& ValueRange() const override { return D().Range(); }
  int32_t NeutralValue() const override { return D().neutral; }
  int32_t DefaultValue() const override { return D().default_; }
  bool IsContinuousRange() const override;
  bool IsValidValue(int32_t value) const override;

 private:
  friend TIValueKind;
  static constexpr char kKind[] = "integer";
  inline static bool ReadCurrent(RecordReader& r, int32_t* value);
  inline static void WriteCurrent(RecordWriter& w, int32_t value);
  inline void WriteAsText(RecordWriter& w) const;
  inline void ReportValue(int32_t reportToCallback) const;
};

class TIBooleanValue final : public TIValueKind<TIBooleanValue, IBooleanValue, BooleanValueDescriptor, bool> {
 public:
  TIBooleanValue(const AnsiString& id, const AnsiString& name, const WideString& help,
                 const AnsiString& reserved, bool value = false, int32_t neutral = 0, bool default_ = false);
  using TIValueKind::TIValueKind;

  WideString ValueAsText() const override { return FValue ? u"+" : u"-"; }
  IBooleanValue* AsBooleanValue() const override { return const_cast<TIBooleanValue*>(this); }
  bool ImportProps(const Bytes& data) override;
  void ExportPropsTail(Bytes* out) const override;

  int32_t NeutralValue() const override { return D().neutral; }
  bool DefaultValue() const override { return D().default_; }

 private:
  friend TIValueKind;
  static constexpr char kKind[] = "boolean";
  inline static bool ReadCurrent(RecordReader& r, bool* value);
  inline static void WriteCurrent(RecordWriter& w, bool value);
  inline void WriteAsText(RecordWriter& w) const;
  inline void ReportValue(int32_t reportToCallback) const;
};

class TIBinaryValue final : public TIValueKind<TIBinaryValue, IBinaryValue, BinaryValueDescriptor, Bytes> {
 public:
  TIBinaryValue(const AnsiString& id, const AnsiString& name, const WideString& help,
                const AnsiString& reserved, const Bytes& value = {}, const Bytes& neutral = {},
                const Bytes& default_ = {});
  using TIValueKind::TIValueKind;

  WideString ValueAsText() const override { return {}; }
  IBinaryValue* AsBinaryValue() const override { return const_cast<TIBinaryValue*>(this); }
  bool ImportProps(const Bytes& data) override;
  void ExportPropsTail(Bytes* out) const override;

  const Bytes& NeutralValue() const override { return D().neutral; }
  const Bytes& DefaultValue() const override { return D().default_; }

 private:
  friend TIValueKind;
  static constexpr char kKind[] = "binary";
  inline static bool ReadCurrent(RecordReader& r, Bytes* value);
  inline static void WriteCurrent(RecordWriter& w, const Bytes& value);
  inline void WriteAsText(RecordWriter& w) const;
  inline void ReportValue(int32_t reportToCallback) const;
};

static_assert(sizeof(void*) != 8 || (sizeof(TIIntegerValue) == 48 && sizeof(TIBooleanValue) == 48),
              "a value object holds its current value, the parent link and the descriptor only");

// The shared part's out-of-line members (settings/value_kind.h) are built once, in each
// kind's own file.
extern template class TIValueKind<TIStringValue, IStringValue, StringValueDescriptor, WideString>;
extern template class TIValueKind<TIIntegerValue, IIntegerValue, IntegerValueDescriptor, int32_t>;
extern template class TIValueKind<TIBooleanValue, IBooleanValue, BooleanValueDescriptor, bool>;
extern template class TIValueKind<TIBinaryValue, IBinaryValue, BinaryValueDescriptor, Bytes>;

}  // namespace orl
