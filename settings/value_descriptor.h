// What a value holds that does not change with its current value: identity (id, name,
// help, reserved) and, per kind, the range, neutral and default value.
//
// Many value objects share one descriptor: every default tree is a copy of one template
// tree per catalogue edition (settings/default_settings.h), and Duplicate hands the copy
// the original's descriptor, so a tree's values hold only their current value, their
// parent link and a reference to the descriptor. A descriptor is immutable while it is
// shared; a value that must change one (reading its props record) takes a private copy
// first (copy on write, TIValue::MutableDescriptor).
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text_types.h"
#include "settings/shared_descriptor.h"

namespace orl {

class ValueDescriptor : public SharedDescriptor {
 public:
  ValueDescriptor(const AnsiString& id, const AnsiString& name, const WideString& help, const AnsiString& reserved)
      : id(id), name(name), help(help), reserved(reserved) {}
  // The fields only: a copy is made to be changed, so the written parts are not kept.
  ValueDescriptor(const ValueDescriptor& o)
      : SharedDescriptor(o), id(o.id), name(o.name), help(o.help), reserved(o.reserved) {}

  // A private copy of the same kind, unreferenced.
  virtual ValueDescriptor* Copy() const = 0;

  AnsiString id;
  AnsiString name;
  WideString help;
  AnsiString reserved;

  // The default template's descriptors keep their part of the value record as written
  // (settings/default_settings.h): recordHead is the record up to the props record (kind,
  // id, name, help, reserved), propsTail the props record after the current value
  // (range, neutral, default). Writers copy them whole; readers of stored records share
  // the descriptor whose parts equal the stored bytes. Empty for every other descriptor
  // (a written head or tail is never empty).
  Bytes recordHead;
  Bytes propsTail;
};

// A value of an unknown kind: identity only (its kind name and stored record are its own).
class UnknownValueDescriptor final : public ValueDescriptor {
 public:
  using ValueDescriptor::ValueDescriptor;
  ValueDescriptor* Copy() const override { return new UnknownValueDescriptor(*this); }
};

class StringValueDescriptor final : public ValueDescriptor {
 public:
  StringValueDescriptor(const AnsiString& id, const AnsiString& name, const WideString& help,
                        const AnsiString& reserved, const WideString& range, const WideString& neutral,
                        const WideString& default_)
      : ValueDescriptor(id, name, help, reserved), range(range), neutral(neutral), default_(default_) {}
  ValueDescriptor* Copy() const override { return new StringValueDescriptor(*this); }

  WideString range;
  WideString neutral;
  WideString default_;
};

class IntegerValueDescriptor final : public ValueDescriptor {
 public:
  IntegerValueDescriptor(const AnsiString& id, const AnsiString& name, const WideString& help,
                         const AnsiString& reserved, const AnsiString& range, int32_t neutral, int32_t default_)
      : ValueDescriptor(id, name, help, reserved), neutral(neutral), default_(default_) {
    SetRange(range);
  }
  ValueDescriptor* Copy() const override { return new IntegerValueDescriptor(*this); }

  // Stores the range text and its parsed intervals.
  void SetRange(const AnsiString& text);
  // True when the range is empty or value lies in one of its items.
  bool InRange(int32_t value) const;

  const AnsiString& Range() const { return range_; }
  int32_t neutral;
  int32_t default_;

 private:
  AnsiString range_;
  // One inclusive interval per item that can match ("lo..hi", or one number written
  // exactly as its decimal text, as lo == hi).
  std::vector<std::pair<int32_t, int32_t>> intervals_;
};

class BooleanValueDescriptor final : public ValueDescriptor {
 public:
  BooleanValueDescriptor(const AnsiString& id, const AnsiString& name, const WideString& help,
                         const AnsiString& reserved, int32_t neutral, bool default_)
      : ValueDescriptor(id, name, help, reserved), neutral(neutral), default_(default_) {}
  ValueDescriptor* Copy() const override { return new BooleanValueDescriptor(*this); }

  int32_t neutral;
  bool default_;
};

class BinaryValueDescriptor final : public ValueDescriptor {
 public:
  BinaryValueDescriptor(const AnsiString& id, const AnsiString& name, const WideString& help,
                        const AnsiString& reserved, const Bytes& neutral, const Bytes& default_)
      : ValueDescriptor(id, name, help, reserved), neutral(neutral), default_(default_) {}
  ValueDescriptor* Copy() const override { return new BinaryValueDescriptor(*this); }

  Bytes neutral;
  Bytes default_;
};

}  // namespace orl
