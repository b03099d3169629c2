#include "settings/default_settings.h"
#include "settings/tree_changes.h"
#include "settings/tree_record.h"
#include "settings/value.h"

namespace orl {

TIBinaryValue::TIBinaryValue(const AnsiString& id, const AnsiString& name, const WideString& help,
                             const AnsiString& reserved, const Bytes& value, const Bytes& neutral,
                             const Bytes& default_)
    : TIValue(Ref<ValueDescriptor>(new BinaryValueDescriptor(id, name, help, reserved, neutral, default_))),
      FValue(value) {}

TIBinaryValue::TIBinaryValue(Ref<BinaryValueDescriptor> descriptor, const Bytes& value)
    : TIValue(std::move(descriptor)), FValue(value) {}

const AnsiString& TIBinaryValue::Type_() const {
  static const AnsiString kind("binary");
  return kind;
}

bool TIBinaryValue::QueryInterface(const Guid& iid) const {
  return iid == IBinaryValue::kIID || TIValue::QueryInterface(iid);
}

void TIBinaryValue::SetValue(const Bytes& value, int32_t reportToCallback) {
  if (reportToCallback == kReportAlways || value != FValue) {
    FValue = value;
    NoteValueChange(this);
    Report(reportToCallback, FValue.data(), FValue.size());
  }
}

bool TIBinaryValue::AssignValue(const IValue* value) {
  if (!value || !value->IsKnown() || value->Type_() != Type_()) return false;
  const IBinaryValue* source = As<IBinaryValue>(value);
  if (!source) return false;
  SetValue(source->GetValue(), kReportNone);
  return true;
}

Ref<IValue> TIBinaryValue::Duplicate() const {
  return MakeRef<TIBinaryValue>(Ref<BinaryValueDescriptor>(const_cast<BinaryValueDescriptor*>(&D())), FValue);
}

Ref<IValue> TIBinaryValue::ReadShared(std::string_view recordHead, std::string_view props) {
  RecordReader r(props);
  WideString asText;
  Bytes value;
  int32_t version = 0;
  if (!(r.Wide(&asText) && r.Int32(&version) && version == 1 && r.Text(&value))) return nullptr;
  ValueDescriptor* d = FindCatalogueDescriptor(recordHead, props.substr(props.size() - r.Left()));
  if (!d) return nullptr;
  return MakeRef<TIBinaryValue>(Ref<BinaryValueDescriptor>(static_cast<BinaryValueDescriptor*>(d)), value);
}

bool TIBinaryValue::ImportProps(const Bytes& data) {
  auto* d = static_cast<BinaryValueDescriptor*>(MutableDescriptor());
  RecordReader r(data);
  WideString asText;
  int32_t version = 0;
  return r.Wide(&asText) && r.Int32(&version) && version == 1 && r.Text(&FValue) && r.Text(&d->neutral) &&
         r.Text(&d->default_) && r.AtEnd();
}

Bytes TIBinaryValue::ExportProps() const {
  Bytes out;
  ExportPropsTo(&out);
  return out;
}

void TIBinaryValue::ExportPropsTo(Bytes* out) const {
  RecordWriter w(out);
  w.Wide(WideString());
  w.Int32(1);
  w.Text(FValue);
  AppendPropsTail(out);
}

void TIBinaryValue::ExportPropsTail(Bytes* out) const {
  const BinaryValueDescriptor& d = D();
  RecordWriter w(out);
  w.Text(d.neutral);
  w.Text(d.default_);
}

}  // namespace orl
