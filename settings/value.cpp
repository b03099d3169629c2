// The part every value kind shares: identity, reference count, path, deletion, the
// value record and the report to the set-value callback.
#include "settings/folder.h"
#include "settings/set_value_callback.h"
#include "settings/tree_record.h"
#include "settings/value.h"

namespace orl {

bool TIValue::QueryInterface(const Guid& iid) const { return iid == IValue::kIID; }

uint32_t TIValue::AddRef() const { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32_t TIValue::Release() const {
  const uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

AnsiString TIValue::GetPath() const {
  if (!FParent) return FDesc->id;
  return FParent->GetPath() + "\\" + FDesc->id;
}

ValueDescriptor* TIValue::MutableDescriptor() {
  if (FDesc->Shared()) {
    FDesc = Ref<ValueDescriptor>(FDesc->Copy());  // a copy keeps no written parts
  } else {
    // The fields are about to change: written parts would no longer match them.
    FDesc->recordHead.clear();
    FDesc->propsTail.clear();
  }
  return FDesc.get();
}

void TIValue::Delete() {
  if (!FParent) return;
  // The folder may hold the last reference; keep the object alive until the call returns.
  Ref<IValue> self(this);
  FParent->DeleteValue(FDesc->id);
}

Bytes TIValue::Export() const {
  Bytes out;
  ExportTo(&out);
  return out;
}

namespace {

void WriteRecordHead(const TIValue& v, Bytes* out) {
  const ValueDescriptor& d = v.Descriptor();
  RecordWriter w(out);
  w.Text(v.Type_());
  w.Text(d.id);
  w.Text(d.name);
  w.Wide(d.help);
  w.Text(d.reserved);
}

}  // namespace

void TIValue::KeepRecordParts() {
  Bytes head, tail;
  WriteRecordHead(*this, &head);
  ExportPropsTail(&tail);
  if (tail.empty()) return;
  ValueDescriptor* d = MutableDescriptor();
  d->recordHead = std::move(head);
  d->propsTail = std::move(tail);
}

void TIValue::ExportTo(Bytes* out) const {
  if (FDesc->recordHead.empty())
    WriteRecordHead(*this, out);
  else
    out->append(FDesc->recordHead);
  RecordWriter w(out);
  const size_t props = w.BeginNested();
  ExportPropsTo(out);
  w.EndNested(props);
}

void TIValue::Report(int32_t reportToCallback, const void* data, size_t size) const {
  if (reportToCallback <= 0 || !HasSetValueCallback()) return;
  const AnsiString path = GetPath();
  ReportSetValue(path.c_str(), Type_().c_str(), data, static_cast<int32_t>(size));
}

}  // namespace orl
