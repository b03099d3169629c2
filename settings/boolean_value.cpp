#include "settings/value_kind.h"

namespace orl {

TIBooleanValue::TIBooleanValue(const AnsiString& id, const AnsiString& name, const WideString& help,
                               const AnsiString& reserved, bool value, int32_t neutral, bool default_)
    : TIValueKind(Ref<BooleanValueDescriptor>(new BooleanValueDescriptor(id, name, help, reserved, neutral, default_)),
                  value) {}

// The callback gets the value as a 32-bit 1 or 0.
void TIBooleanValue::ReportValue(int32_t reportToCallback) const {
  const int32_t data = FValue ? 1 : 0;
  Report(reportToCallback, &data, sizeof(data));
}

bool TIBooleanValue::ReadCurrent(RecordReader& r, bool* value) { return r.Bool(value); }
void TIBooleanValue::WriteCurrent(RecordWriter& w, bool value) { w.Bool(value); }
void TIBooleanValue::WriteAsText(RecordWriter& w) const { w.AsciiAsWide(FValue ? "+" : "-"); }

bool TIBooleanValue::ImportProps(const Bytes& data) {
  BooleanValueDescriptor* d = MutableD();
  RecordReader r(data);
  return ReadPropsStart(r) && ReadCurrent(r, &FValue) && r.Int32(&d->neutral) &&
         r.Bool(&d->default_) && r.AtEnd();
}

void TIBooleanValue::ExportPropsTail(Bytes* out) const {
  const BooleanValueDescriptor& d = D();
  RecordWriter w(out);
  w.Int32(d.neutral);
  w.Bool(d.default_);
}

template class TIValueKind<TIBooleanValue, IBooleanValue, BooleanValueDescriptor, bool>;

}  // namespace orl
