// The folder kinds: their added fields, interface answers and props records.
#include "settings/folder.h"
#include "settings/tree_changes.h"
#include "settings/tree_record.h"

namespace orl {

namespace {

// Reads the props version and checks it against the accepted ones.
bool ReadVersion(RecordReader& r, int32_t lowest, int32_t highest, int32_t* version) {
  // The number is stored in *version before it is checked, so a caller may look at it only after a
  // true return. With an accepted range of 1 to 2, a record that says 3 fails here and the
  // caller's && chain stops before it reads a field.
  return r.Int32(version) && *version >= lowest && *version <= highest;
}

// The record of a kind without added fields is its version number and nothing else.
Bytes VersionOnly(int32_t version) {
  Bytes out;
  RecordWriter(&out).Int32(version);
  return out;
}

}  // namespace

// ---- folder

TISimpleFolder::TISimpleFolder(const AnsiString& id, const WideString& name, const AnsiString& tabName,
                               int32_t tabVersion, int32_t tabCompatible, const WideString& help,
                               const AnsiString& reserved, IFolder* parent)
    : TIFolder(kKindFolder, id, name, tabName, tabVersion, tabCompatible, help, reserved, parent) {}

// Takes the kind from the caller, where the constructor above fixes it to kKindFolder.
TISimpleFolder::TISimpleFolder(const AnsiString& type_, const AnsiString& id, const WideString& name,
                               const AnsiString& tabName, int32_t tabVersion, int32_t tabCompatible,
                               const WideString& help, const AnsiString& reserved, IFolder* parent)
    : TIFolder(type_, id, name, tabName, tabVersion, tabCompatible, help, reserved, parent) {}

// A plain folder's props record sits in the descriptor, so there is no field of its own to copy
// here.
TISimpleFolder::TISimpleFolder(const TISimpleFolder& shape, IFolder* parent)
    : TIFolder(shape, parent) {}

// Each kind builds its own class here, so a copy made through a TIFolder pointer keeps its kind's
// fields and interface answers. The copy belongs under the parent passed in, not under the shape's
// parent.
Ref<TIFolder> TISimpleFolder::CopyShape(IFolder* parent) const { return Ref<TIFolder>(new TISimpleFolder(*this, parent)); }

// A plain folder accepts any bytes and keeps them unparsed. They are compared first because
// MutableDescriptor splits this folder from the descriptor it shares; reading back an identical
// record leaves the sharing intact.
bool TISimpleFolder::ImportProps(const Bytes& data) {
  if (data != FDesc->props) MutableDescriptor()->props = data;
  return true;
}

// ---- device

TIDevice::TIDevice(const AnsiString& id, const WideString& name, const AnsiString& tabName, int32_t tabVersion,
                   int32_t tabCompatible, const WideString& help, const AnsiString& reserved, IFolder* parent,
                   const AnsiString& deviceType)
    : TIFolder(kKindDevice, id, name, tabName, tabVersion, tabCompatible, help, reserved, parent),
      FDeviceType(deviceType) {}

// The device type is a member of the object and not of the shared descriptor, so it has to be
// copied by hand. A field added to this class needs the same.
TIDevice::TIDevice(const TIDevice& shape, IFolder* parent) : TIFolder(shape, parent), FDeviceType(shape.FDeviceType) {}

Ref<TIFolder> TIDevice::CopyShape(IFolder* parent) const { return Ref<TIFolder>(new TIDevice(*this, parent)); }

// Answers for IDevice itself and passes other ids to the base, so the base interfaces stay
// available.
bool TIDevice::QueryInterface(const Guid& iid) const { return iid == IDevice::kIID || TIFolder::QueryInterface(iid); }

// Fields are read in the order ExportProps writes them, and bytes left over make the record
// invalid. FDeviceType is written as it is read, so after a false return the caller must not count
// on its earlier content.
bool TIDevice::ImportProps(const Bytes& data) {
  RecordReader r(data);
  int32_t version = 0;
  return ReadVersion(r, 1, 1, &version) && r.Text(&FDeviceType) && r.AtEnd();
}

// A new field needs a higher version here and a wider accepted range in ImportProps, because that
// method rejects both unknown versions and trailing bytes.
Bytes TIDevice::ExportProps() const {
  Bytes out;
  RecordWriter w(&out);
  w.Int32(1);
  w.Text(FDeviceType);
  return out;
}

namespace {

// A folder that does not offer the IID interface counts as not flagged.
bool IdFlag(const IFolder& f, bool renderTarget) {
  const IID* id = As<IID>(&f);
  return id && (renderTarget ? id->GetRenderTarget() : id->GetActive());
}

}  // namespace

// The device's own identifications first; otherwise a flagged identification of a
// receiver beside it that names this device as its output.
bool TIDevice::FlagSet(bool renderTarget) const {
  // One flagged identification is enough, and only direct children are looked at.
  for (const Ref<IFolder>& f : FFolders)
    if (f->Type_() == kKindId && IdFlag(*f, renderTarget)) return true;
  // Without a parent there are no siblings, so no receiver can vouch for this device.
  if (!FParent) return false;
  const AnsiString& id = GetID();
  // Widened once before the loops, because ValueAsText below gives UTF-16 text.
  const WideString ownId = AnsiToWide(id);
  const int32_t n = FParent->FolderCount();
  for (int32_t i = 0; i < n; ++i) {
    Ref<IFolder> sibling = FParent->GetFolder(i);
    // The device is left out by id, not by address, so a sibling with the same id is skipped too.
    if (sibling->GetID() == id || sibling->Type_() != kKindDevice) continue;
    const IDevice* receiver = As<IDevice>(sibling);
    if (!receiver || receiver->GetDeviceType() != "receiver") continue;
    for (int32_t j = 0; j < sibling->FolderCount(); ++j) {
      Ref<IFolder> ident = sibling->GetFolder(j);
      // The flag asked for must be set on the receiver's identification itself; an unflagged one
      // is passed over whatever its output is.
      if (ident->Type_() != kKindId || !IdFlag(*ident, renderTarget)) continue;
      // Example: device "tv1" has no flagged identification, but a sibling receiver holds an
      // active one whose outputDevice reads "tv1", so Active returns true for "tv1". The
      // comparison is exact, and a missing outputDevice value counts as no match.
      Ref<IValue> output = ident->FindValue("outputDevice", false);
      if (output && output->ValueAsText() == ownId) return true;
    }
  }
  return false;
}

// Worked out anew on each call, so a changed flag, output or sibling shows at once without any
// update here.
bool TIDevice::Active() const { return FlagSet(false); }

bool TIDevice::RenderTarget() const { return FlagSet(true); }

// ---- id

TIID::TIID(const AnsiString& id, const WideString& name, const AnsiString& tabName, int32_t tabVersion,
           int32_t tabCompatible, const WideString& help, const AnsiString& reserved, IFolder* parent,
           const AnsiString& idType, bool active, bool renderTarget)
    : TIFolder(kKindId, id, name, tabName, tabVersion, tabCompatible, help, reserved, parent),
      FIdType(idType),
      FActive(active),
      FRenderTarget(renderTarget) {}

// Both flags go along with the type, so a copy of an active identification starts out active.
TIID::TIID(const TIID& shape, IFolder* parent)
    : TIFolder(shape, parent), FIdType(shape.FIdType), FActive(shape.FActive), FRenderTarget(shape.FRenderTarget) {}

Ref<TIFolder> TIID::CopyShape(IFolder* parent) const { return Ref<TIFolder>(new TIID(*this, parent)); }

bool TIID::QueryInterface(const Guid& iid) const { return iid == IID::kIID || TIFolder::QueryInterface(iid); }

// Version 1 holds the type and the active flag; version 2 adds the render target flag after them.
bool TIID::ImportProps(const Bytes& data) {
  RecordReader r(data);
  int32_t version = 0;
  if (!ReadVersion(r, 1, 2, &version) || !r.Text(&FIdType) || !r.Bool(&FActive)) return false;
  // Cleared before the version is looked at, so a version 1 record gives false and not whatever
  // the object held before.
  FRenderTarget = false;
  if (version == 2 && !r.Bool(&FRenderTarget)) return false;
  return r.AtEnd();
}

// Writes version 2 even for an identification that was read from a version 1 record, whose render
// target flag then goes out as false.
Bytes TIID::ExportProps() const {
  Bytes out;
  RecordWriter w(&out);
  w.Int32(2);
  w.Text(FIdType);
  w.Bool(FActive);
  w.Bool(FRenderTarget);
  return out;
}

// ---- pc

TIPC::TIPC(const AnsiString& id, const WideString& name, const AnsiString& tabName, int32_t tabVersion,
           int32_t tabCompatible, const WideString& help, const AnsiString& reserved, IFolder* parent,
           const AnsiString& ip, const WideString& pcName)
    : TIFolder(kKindPc, id, name, tabName, tabVersion, tabCompatible, help, reserved, parent),
      FIP(ip),
      FPcName(pcName) {}

TIPC::TIPC(const TIPC& shape, IFolder* parent) : TIFolder(shape, parent), FIP(shape.FIP), FPcName(shape.FPcName) {}

Ref<TIFolder> TIPC::CopyShape(IFolder* parent) const { return Ref<TIFolder>(new TIPC(*this, parent)); }

bool TIPC::QueryInterface(const Guid& iid) const { return iid == IPC::kIID || TIFolder::QueryInterface(iid); }

// The address is read as 8-bit text and the name as wide text; the two calls must keep the order
// and types used in ExportProps.
bool TIPC::ImportProps(const Bytes& data) {
  RecordReader r(data);
  int32_t version = 0;
  return ReadVersion(r, 1, 1, &version) && r.Text(&FIP) && r.Wide(&FPcName) && r.AtEnd();
}

Bytes TIPC::ExportProps() const {
  Bytes out;
  RecordWriter w(&out);
  w.Int32(1);
  w.Text(FIP);
  w.Wide(FPcName);
  return out;
}

// ---- kel

TIKel::TIKel(const AnsiString& id, const WideString& name, const AnsiString& tabName, int32_t tabVersion,
             int32_t tabCompatible, const WideString& help, const AnsiString& reserved, IFolder* parent,
             int64_t version)
    : TIFolder(kKindKel, id, name, tabName, tabVersion, tabCompatible, help, reserved, parent), FVersion(version) {}

TIKel::TIKel(const TIKel& shape, IFolder* parent) : TIFolder(shape, parent), FVersion(shape.FVersion) {}

Ref<TIFolder> TIKel::CopyShape(IFolder* parent) const { return Ref<TIFolder>(new TIKel(*this, parent)); }

bool TIKel::QueryInterface(const Guid& iid) const { return iid == IKel::kIID || TIFolder::QueryInterface(iid); }

// Two different versions meet here: the local one is the record's format and must be 1, while
// FVersion is the 64-bit number this folder carries and is not checked.
bool TIKel::ImportProps(const Bytes& data) {
  RecordReader r(data);
  int32_t version = 0;
  return ReadVersion(r, 1, 1, &version) && r.Int64(&FVersion) && r.AtEnd();
}

Bytes TIKel::ExportProps() const {
  Bytes out;
  RecordWriter w(&out);
  w.Int32(1);
  w.Int64(FVersion);
  return out;
}

// ---- profileRoot

TIProfileRoot::TIProfileRoot(const AnsiString& id, const WideString& name, const AnsiString& tabName,
                             int32_t tabVersion, int32_t tabCompatible, const WideString& help,
                             const AnsiString& reserved, IFolder* parent)
    : TIFolder(kKindProfileRoot, id, name, tabName, tabVersion, tabCompatible, help, reserved, parent) {}

TIProfileRoot::TIProfileRoot(const TIProfileRoot& shape, IFolder* parent) : TIFolder(shape, parent) {}

Ref<TIFolder> TIProfileRoot::CopyShape(IFolder* parent) const { return Ref<TIFolder>(new TIProfileRoot(*this, parent)); }

bool TIProfileRoot::QueryInterface(const Guid& iid) const {
  return iid == IProfileRoot::kIID || TIFolder::QueryInterface(iid);
}

// With no fields to read, a valid record is version 1 and nothing more. An empty record fails,
// since the local version starts at 0 and the lowest accepted is 1.
bool TIProfileRoot::ImportProps(const Bytes& data) {
  RecordReader r(data);
  int32_t version = 0;
  return ReadVersion(r, 1, 1, &version) && r.AtEnd();
}

Bytes TIProfileRoot::ExportProps() const { return VersionOnly(1); }

// ---- profile

TIProfile::TIProfile(const AnsiString& id, const WideString& name, const AnsiString& tabName, int32_t tabVersion,
                     int32_t tabCompatible, const WideString& help, const AnsiString& reserved, IFolder* parent)
    : TIFolder(kKindProfile, id, name, tabName, tabVersion, tabCompatible, help, reserved, parent) {}

TIProfile::TIProfile(const TIProfile& shape, IFolder* parent) : TIFolder(shape, parent) {}

Ref<TIFolder> TIProfile::CopyShape(IFolder* parent) const { return Ref<TIFolder>(new TIProfile(*this, parent)); }

bool TIProfile::QueryInterface(const Guid& iid) const {
  return iid == IProfile::kIID || TIFolder::QueryInterface(iid);
}

bool TIProfile::ImportProps(const Bytes& data) {
  RecordReader r(data);
  int32_t version = 0;
  return ReadVersion(r, 1, 1, &version) && r.AtEnd();
}

Bytes TIProfile::ExportProps() const { return VersionOnly(1); }

// Only the profile's own activeProfile value counts, not one in a folder below it. A missing
// value, or one that is not boolean, means inactive. Recursive searches ask this to decide which
// profile of a group to follow.
bool TIProfile::IsActive() const {
  Ref<IValue> mark = FindValue("activeProfile", false);
  const IBooleanValue* b = As<IBooleanValue>(mark);
  return b && b->GetValue();
}

}  // namespace orl

namespace orl {

// The change is noted after the field is set, and also when the new type equals the old.
// ImportProps sets the same field without noting anything.
void TIDevice::SetDeviceType(const AnsiString& deviceType) {
  FDeviceType = deviceType;
  NoteTreeChange();
}

// Sibling identifications are left alone, so several may be active at once; FlagSet is content
// with the first it meets.
void TIID::SetActive(bool active) {
  FActive = active;
  NoteTreeChange();
}

void TIID::SetRenderTarget(bool renderTarget) {
  FRenderTarget = renderTarget;
  NoteTreeChange();
}

}  // namespace orl
