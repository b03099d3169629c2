#include "settings/value_kind.h"

namespace orl {

TIBinaryValue::TIBinaryValue(const AnsiString& id, const AnsiString& name, const WideString& help,
                             const AnsiString& reserved, const Bytes& value, const Bytes& neutral,
                             const Bytes& default_)
    : TIValueKind(Ref<BinaryValueDescriptor>(new BinaryValueDescriptor(id, name, help, reserved, neutral, default_)),
                  value) {}

void TIBinaryValue::ReportValue(int32_t reportToCallback) const {
  Report(reportToCallback, FValue.data(), FValue.size());
}

bool TIBinaryValue::ReadCurrent(RecordReader& r, Bytes* value) { return r.Text(value); }
void TIBinaryValue::WriteCurrent(RecordWriter& w, const Bytes& value) { w.Text(value); }
// A byte string has no text: an empty one.
void TIBinaryValue::WriteAsText(RecordWriter& w) const { w.Wide(WideString()); }

bool TIBinaryValue::ImportProps(const Bytes& data) {
  BinaryValueDescriptor* d = MutableD();
  RecordReader r(data);
  return ReadPropsStart(r) && ReadCurrent(r, &FValue) && r.Text(&d->neutral) &&
         r.Text(&d->default_) && r.AtEnd();
}

void TIBinaryValue::ExportPropsTail(Bytes* out) const {
  const BinaryValueDescriptor& d = D();
  RecordWriter w(out);
  w.Text(d.neutral);
  w.Text(d.default_);
}

template class TIValueKind<TIBinaryValue, IBinaryValue, BinaryValueDescriptor, Bytes>;

}  // namespace orl
