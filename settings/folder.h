// Folder objects and the settings tree.
//
// A tree is held by a Ref to its root (id "root"). Each folder owns its child folders
// and its values through the references in its two ordered lists; parent links are raw,
// non-owning pointers, set by AddFolder/InsertFolder/AddValue and cleared when a child
// is removed (DeleteFolder, DeleteValue, DeleteAllValues) or its parent is destroyed.
// Releasing the last outside reference to the root releases the whole tree.
//
// Walking a tree:
//
//   for (int32_t i = 0; i < f->FolderCount(); ++i) {
//     Ref<IFolder> child = f->GetFolder(i);
//     if (IDevice* dev = As<IDevice>(child)) ...;           // kind-specific interface
//   }
//   for (int32_t i = 0; i < f->ValueCount(); ++i)
//     if (IIntegerValue* n = As<IIntegerValue>(f->GetValue(i))) ...;
//
// Searches (FindFolder, FindValue) match id or display name without regard to case
// (A-Z and the Latin-1 letters fold, name_match.h); a recursive search into a profile
// group (kind "profileRoot") descends only into its active profile when one is active.
// Deletion by id is exact. Folders of kind "id" are kept at the front of a folder list.
//
// No folder is safe for concurrent use; the settings handle's lock covers the tree.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/text_types.h"
#include "settings/folder_descriptor.h"
#include "settings/name_match.h"
#include "settings/ref.h"
#include "settings/value.h"

namespace orl {

class IProfileRoot;
class IProfile;

// Where a value's record lies in a written tree record: the bytes of out from offset,
// size long (inside the byte string that nests it).
struct ValueSpot {
  const IValue* value;
  size_t offset;
  size_t size;
};

// Folder kind names.
inline constexpr char kKindFolder[] = "folder";
inline constexpr char kKindDevice[] = "device";
inline constexpr char kKindId[] = "id";
inline constexpr char kKindPc[] = "pc";
inline constexpr char kKindKel[] = "kel";
inline constexpr char kKindProfileRoot[] = "profileRoot";
inline constexpr char kKindProfile[] = "profile";

class IFolder : public virtual IInterface {
 public:
  static constexpr Guid kIID{0xB302F5D7, 0x5BD2, 0x4628, {0x87, 0x11, 0x9D, 0x90, 0x62, 0xDA, 0xDF, 0x68}};

  virtual const AnsiString& GetID() const = 0;
  virtual const WideString& GetName() const = 0;
  // Folder kind name (kKind...; a folder read with an unknown kind keeps that name).
  virtual const AnsiString& Type_() const = 0;
  virtual const AnsiString& TabName() const = 0;
  virtual int32_t TabVersion() const = 0;
  virtual int32_t TabCompatible() const = 0;
  virtual const WideString& Help() const = 0;
  virtual const AnsiString& Reserved() const = 0;
  virtual bool Profileable() const = 0;
  // The parent folder (borrowed), or null.
  virtual IFolder* Parent() const = 0;
  // The parent's path, a backslash and the id; the bare id without a parent.
  virtual AnsiString GetPath() const = 0;
  virtual int32_t FolderCount() const = 0;
  virtual int32_t ValueCount() const = 0;
  // The entry at a zero-based index; none when the index is negative or not below the count.
  virtual Ref<IFolder> GetFolder(int32_t index) const = 0;
  virtual Ref<IValue> GetValue(int32_t index) const = 0;
  // The same, borrowed (no reference taken): valid while the folder lists the entry.
  virtual IFolder* FolderAt(int32_t index) const = 0;
  virtual IValue* ValueAt(int32_t index) const = 0;
  // The first own child folder / own value whose id or display name matches a folded
  // key (borrowed), or null (always for an empty key): the first step of FindFolder
  // and FindValue.
  virtual IFolder* FindOwnFolder(FoldedName key) const = 0;
  virtual IValue* FindOwnValue(FoldedName key) const = 0;
  // The first child folder (then, if recursive, descendant) whose id or display name
  // matches; the folder itself is never a candidate; an empty key finds nothing.
  virtual Ref<IFolder> FindFolder(const AnsiString& idOrName, bool recursive) const = 0;
  // The same order for values: own values first, then (if recursive) the descent.
  virtual Ref<IValue> FindValue(const AnsiString& idOrName, bool recursive) const = 0;
  // The id of the folder that holds the first value a recursive FindValue finds; empty
  // when there is none.
  virtual AnsiString FindValueParentPageId(const AnsiString& valueId) const = 0;
  // Appends (folders of kind "id" go after the leading "id" folders) and sets the
  // child's parent link. False only when newFolder is none.
  virtual bool AddFolder(const Ref<IFolder>& newFolder) = 0;
  // Inserts at a zero-based index 0..FolderCount(); false for none or a bad index.
  virtual bool InsertFolder(int32_t index, const Ref<IFolder>& newFolder) = 0;
  // Removes the first child whose id equals id exactly and clears its parent link.
  virtual bool DeleteFolder(const AnsiString& id) = 0;
  // Appends the value and sets its parent link; always true for a value, false for none.
  virtual bool AddValue(const Ref<IValue>& newValue) = 0;
  // Removes the first value whose id equals id exactly and clears its parent link.
  virtual bool DeleteValue(const AnsiString& id) = 0;
  // Clears every value's parent link and empties the list; true when there was one.
  virtual bool DeleteAllValues() = 0;
  // The tree record of this folder and all its descendants.
  virtual Bytes Export() const = 0;
  // Appends the same record to *out (Export without a byte string of its own).
  void ExportTo(Bytes* out) const { ExportTo(out, nullptr); }
  // The same, noting in *spots (when not null) where each value's record went, in the
  // order they are written.
  virtual void ExportTo(Bytes* out, std::vector<ValueSpot>* spots) const = 0;
  // False for every folder.
  virtual bool IsOpenCLNeeded() const = 0;
  // A new tree with the kinds, fields, props, children and current values of this
  // folder and everything below it, its parent link preset to parent (not entered in
  // its list). Run-time state (the appliance profile-page flag, a
  // group's selection state) starts as in a folder just built. The copied values share
  // the originals' descriptors (IValue::Duplicate).
  virtual Ref<IFolder> CopyTree(IFolder* parent) const = 0;

  // ---- Profiles. CreateProfileGroup, CheckProfiles and ResetProfiles, and the
  // operations of IProfileRoot and IProfile other than IsActive and Delete, run what
  // the profile code hands in (settings/profile_operations.h).
  // Gathers the pages with the given ids among the own children into a new profile
  // group with a first profile; none when no page was found.
  virtual Ref<IProfileRoot> CreateProfileGroup(const std::vector<AnsiString>& ids, const WideString& groupName,
                                               const WideString& firstProfileName) = 0;
  // A profile whose display name matches profileName activates itself (Activate(true,
  // true)) and returns that result; any other folder calls this on every child and
  // returns true when any call did.
  virtual bool ActivateProfiles(const WideString& profileName) = 0;
  // Evaluates the selection rules of every profile group below (the group itself when
  // this is one) against the host's video properties; true when a profile was newly
  // activated. The arrays are host-owned and parallel to the name lists.
  virtual bool CheckProfiles(const std::vector<AnsiString>& numberNames, const std::vector<AnsiString>& boolNames,
                             const std::vector<AnsiString>& strNames, const double* numberValues,
                             const int32_t* boolValues, const char16_t* const* strValues) = 0;
  // True when the parent is a profile (kind "profile").
  virtual bool IsInAProfile() const = 0;
  // The appliance profile-page run-time flag (never stored).
  virtual bool IsTarnProfileActive() const = 0;
  // Stores the flag; true when it changed.
  virtual bool SetTarnProfileActive(bool isActive) = 0;
  // Makes one profile of every group below active and switches automatic selection on.
  virtual void ResetProfiles() = 0;

  virtual void SetID(const AnsiString& id) = 0;
  virtual void SetName(const WideString& name) = 0;
  // Sets the non-owning back link; used by the list operations.
  virtual void SetParent(IFolder* parent) = 0;

  // The identifier of the most specific interface (IDevice::kIID ..., IFolder::kIID).
  virtual const Guid& GetMaxInterface() const = 0;
};

class IDevice : public virtual IFolder {
 public:
  static constexpr Guid kIID{0xE72F711C, 0x7BC5, 0x46FE, {0x82, 0x5A, 0x9A, 0xF7, 0xBD, 0x4C, 0x04, 0xCD}};
  virtual const AnsiString& GetDeviceType() const = 0;
  // True when an identification folder of the device has the active (render-target)
  // flag, or an active identification of a "receiver" device beside it names this
  // device in its value "outputDevice".
  virtual bool Active() const = 0;
  virtual bool RenderTarget() const = 0;
  virtual void SetDeviceType(const AnsiString& deviceType) = 0;
};

class IID : public virtual IFolder {
 public:
  static constexpr Guid kIID{0xDC5E5E9A, 0x4242, 0x498A, {0x8C, 0x7B, 0x40, 0x04, 0xE7, 0x01, 0xC0, 0x18}};
  virtual const AnsiString& IdType() const = 0;
  virtual bool GetActive() const = 0;
  virtual void SetActive(bool active) = 0;
  virtual bool GetRenderTarget() const = 0;
  virtual void SetRenderTarget(bool renderTarget) = 0;
};

class IPC : public virtual IFolder {
 public:
  static constexpr Guid kIID{0xCB999A0C, 0x386D, 0x43F8, {0xA3, 0xF7, 0x09, 0x41, 0x35, 0x00, 0x9D, 0x49}};
  virtual const AnsiString& IP() const = 0;
  virtual const WideString& PcName() const = 0;
};

class IKel : public virtual IFolder {
 public:
  static constexpr Guid kIID{0x76393EF8, 0x745A, 0x401B, {0xB8, 0x65, 0xF3, 0x5D, 0x84, 0x30, 0x52, 0x66}};
  virtual int64_t Version() const = 0;
};

class IProfileRoot : public virtual IFolder {
 public:
  static constexpr Guid kIID{0x17AC4F60, 0xA7B0, 0x4F90, {0x99, 0xE9, 0x42, 0x2A, 0xED, 0x26, 0x1A, 0xE3}};
  // The group's own boolean value "autoselectActive"; false when it has none.
  virtual bool IsAutoselectActive() const = 0;
  // Stores autoselect silently; false (nothing changed) without that value.
  virtual bool ActivateAutoselect(bool autoselect) = 0;
  // A new, inactive profile holding the group's pages in their default state; none on failure.
  virtual Ref<IProfile> AddProfile(const WideString& newName) = 0;
  // Removes the profile with that id; dissolves the group when it was the last one.
  virtual bool DeleteProfile(const AnsiString& id) = 0;
};

class IProfile : public virtual IFolder {
 public:
  static constexpr Guid kIID{0x29438645, 0x4AE7, 0x440A, {0x9E, 0x36, 0x04, 0xB8, 0xEE, 0x47, 0xA3, 0xCD}};
  // The profile's own boolean value "activeProfile"; false when it has none.
  virtual bool IsActive() const = 0;
  // Makes this the group's active profile (see the profile code); false when the
  // profile has no boolean "activeProfile".
  virtual bool Activate(bool execCmdLine, bool activateLensMemory) = 0;
  // A new profile of the same group with this profile's page values; none on failure.
  virtual Ref<IProfile> Copy(const WideString& newName) = 0;
  // DeleteProfile(own id) on the parent group; false without a parent.
  virtual bool Delete() = 0;
};

// ---------------------------------------------------------------------------------------
// Implementations. Constructors set the fields and preset the parent link but do not
// enter the folder into the parent's list; callers add it with AddFolder.

class TIFolder : public virtual IFolder {
 public:
  TIFolder(const AnsiString& type_, const AnsiString& id, const WideString& name, const AnsiString& tabName,
           int32_t tabVersion, int32_t tabCompatible, const WideString& help, const AnsiString& reserved,
           IFolder* parent);

  bool QueryInterface(const Guid& iid) const override;
  uint32_t AddRef() const override;
  uint32_t Release() const override;

  const AnsiString& GetID() const override { return FDesc->id; }
  const WideString& GetName() const override { return FDesc->name; }
  const AnsiString& Type_() const override { return FDesc->type; }
  const AnsiString& TabName() const override { return FDesc->tabName; }
  int32_t TabVersion() const override { return FDesc->tabVersion; }
  int32_t TabCompatible() const override { return FDesc->tabCompatible; }
  const WideString& Help() const override { return FDesc->help; }
  const AnsiString& Reserved() const override { return FDesc->reserved; }
  bool Profileable() const override { return FDesc->profileable; }
  IFolder* Parent() const override { return FParent; }
  AnsiString GetPath() const override;
  int32_t FolderCount() const override { return static_cast<int32_t>(FFolders.size()); }
  int32_t ValueCount() const override { return static_cast<int32_t>(FValues.size()); }
  Ref<IFolder> GetFolder(int32_t index) const override;
  Ref<IValue> GetValue(int32_t index) const override;
  IFolder* FolderAt(int32_t index) const override {
    return index < 0 || index >= FolderCount() ? nullptr : FFolders[static_cast<size_t>(index)].get();
  }
  IValue* ValueAt(int32_t index) const override {
    return index < 0 || index >= ValueCount() ? nullptr : FValues[static_cast<size_t>(index)].get();
  }
  // Long lists are searched through an index built on first use and rebuilt after any
  // change of some tree's shape (TreeShapeChangeCount).
  IFolder* FindOwnFolder(FoldedName key) const override;
  IValue* FindOwnValue(FoldedName key) const override;
  Ref<IFolder> FindFolder(const AnsiString& idOrName, bool recursive) const override;
  Ref<IValue> FindValue(const AnsiString& idOrName, bool recursive) const override;
  AnsiString FindValueParentPageId(const AnsiString& valueId) const override;
  bool AddFolder(const Ref<IFolder>& newFolder) override;
  bool InsertFolder(int32_t index, const Ref<IFolder>& newFolder) override;
  bool DeleteFolder(const AnsiString& id) override;
  bool AddValue(const Ref<IValue>& newValue) override;
  bool DeleteValue(const AnsiString& id) override;
  bool DeleteAllValues() override;
  Bytes Export() const override;
  bool IsOpenCLNeeded() const override { return false; }
  Ref<IFolder> CopyTree(IFolder* parent) const override;

  Ref<IProfileRoot> CreateProfileGroup(const std::vector<AnsiString>& ids, const WideString& groupName,
                                       const WideString& firstProfileName) override;
  bool ActivateProfiles(const WideString& profileName) override;
  bool CheckProfiles(const std::vector<AnsiString>& numberNames, const std::vector<AnsiString>& boolNames,
                     const std::vector<AnsiString>& strNames, const double* numberValues, const int32_t* boolValues,
                     const char16_t* const* strValues) override;
  bool IsInAProfile() const override;
  bool IsTarnProfileActive() const override { return FIsTarnProfileActive; }
  bool SetTarnProfileActive(bool isActive) override;
  void ResetProfiles() override;

  void SetID(const AnsiString& id) override;
  void SetName(const WideString& name) override;
  void SetParent(IFolder* parent) override { FParent = parent; }

  // The kind's props record. ImportProps returns false when the record is short, has
  // another version or leaves bytes over ("folder" keeps any record and never fails).
  virtual bool ImportProps(const Bytes& data) = 0;
  virtual Bytes ExportProps() const = 0;
  // Appends the props record to *out; the same bytes as ExportProps.
  virtual void ExportPropsTo(Bytes* out) const { out->append(ExportProps()); }

  using IFolder::ExportTo;
  void ExportTo(Bytes* out, std::vector<ValueSpot>* spots) const override;

 protected:
  // The fields of another folder, without its lists and run-time state (CopyTree).
  TIFolder(const TIFolder& shape, IFolder* parent);
  // Clears the parent links of the children and values that still point here.
  ~TIFolder() override;
  // A new folder of the same kind with the same fields and props, without children.
  virtual Ref<TIFolder> CopyShape(IFolder* parent) const = 0;

  // The descriptor for a change: a private copy first when another folder shares it.
  FolderDescriptor* MutableDescriptor();

  Ref<FolderDescriptor> FDesc;
  IFolder* FParent;
  std::vector<Ref<IFolder>> FFolders;
  std::vector<Ref<IValue>> FValues;
  bool FIsTarnProfileActive = false;

 private:
  struct OwnIndexes;
  mutable std::atomic<uint32_t> refs_{0};
  mutable std::unique_ptr<OwnIndexes> index_;
};

// True when id is one of the fixed profileable page ids (case-sensitive).
bool IsProfileableId(const AnsiString& id);

// FindFolder and FindValue of f with a key folded once (settings/name_match.h), in the
// same order and with the same profile-group rule. A key made from UTF-16 text finds
// display names that have no form in the 8-bit code page.
class NameKey;
Ref<IFolder> FindFolderMatching(const IFolder& f, const NameKey& key, bool recursive);
Ref<IValue> FindValueMatching(const IFolder& f, const NameKey& key, bool recursive);

// Kind "folder", or a folder read with a kind this engine does not know.
class TISimpleFolder final : public TIFolder {
 public:
  TISimpleFolder(const AnsiString& id, const WideString& name, const AnsiString& tabName, int32_t tabVersion,
                 int32_t tabCompatible, const WideString& help, const AnsiString& reserved, IFolder* parent);
  // Keeps a stored kind name other than "folder".
  TISimpleFolder(const AnsiString& type_, const AnsiString& id, const WideString& name, const AnsiString& tabName,
                 int32_t tabVersion, int32_t tabCompatible, const WideString& help, const AnsiString& reserved,
                 IFolder* parent);

  const Guid& GetMaxInterface() const override { return IFolder::kIID; }
  // The fields and props of shape, without children (CopyShape).
  TISimpleFolder(const TISimpleFolder& shape, IFolder* parent);
  Ref<TIFolder> CopyShape(IFolder* parent) const override;
  bool ImportProps(const Bytes& data) override;
  Bytes ExportProps() const override { return FDesc->props; }
  void ExportPropsTo(Bytes* out) const override { out->append(FDesc->props); }
  const Bytes& Props() const { return FDesc->props; }
};

class TIDevice final : public TIFolder, public IDevice {
 public:
  TIDevice(const AnsiString& id, const WideString& name, const AnsiString& tabName, int32_t tabVersion,
           int32_t tabCompatible, const WideString& help, const AnsiString& reserved, IFolder* parent,
           const AnsiString& deviceType = {});

  bool QueryInterface(const Guid& iid) const override;
  const Guid& GetMaxInterface() const override { return IDevice::kIID; }
  // The fields and props of shape, without children (CopyShape).
  TIDevice(const TIDevice& shape, IFolder* parent);
  Ref<TIFolder> CopyShape(IFolder* parent) const override;
  bool ImportProps(const Bytes& data) override;
  Bytes ExportProps() const override;

  const AnsiString& GetDeviceType() const override { return FDeviceType; }
  bool Active() const override;
  bool RenderTarget() const override;
  void SetDeviceType(const AnsiString& deviceType) override;

 private:
  bool FlagSet(bool renderTarget) const;
  AnsiString FDeviceType;
};

class TIID final : public TIFolder, public IID {
 public:
  TIID(const AnsiString& id, const WideString& name, const AnsiString& tabName, int32_t tabVersion,
       int32_t tabCompatible, const WideString& help, const AnsiString& reserved, IFolder* parent,
       const AnsiString& idType = {}, bool active = false, bool renderTarget = false);

  bool QueryInterface(const Guid& iid) const override;
  const Guid& GetMaxInterface() const override { return IID::kIID; }
  // Accepts version 2 and version 1 (without the render-target byte).
  // The fields and props of shape, without children (CopyShape).
  TIID(const TIID& shape, IFolder* parent);
  Ref<TIFolder> CopyShape(IFolder* parent) const override;
  bool ImportProps(const Bytes& data) override;
  Bytes ExportProps() const override;

  const AnsiString& IdType() const override { return FIdType; }
  bool GetActive() const override { return FActive; }
  void SetActive(bool active) override;
  bool GetRenderTarget() const override { return FRenderTarget; }
  void SetRenderTarget(bool renderTarget) override;

 private:
  AnsiString FIdType;
  bool FActive;
  bool FRenderTarget;
};

class TIPC final : public TIFolder, public IPC {
 public:
  TIPC(const AnsiString& id, const WideString& name, const AnsiString& tabName, int32_t tabVersion,
       int32_t tabCompatible, const WideString& help, const AnsiString& reserved, IFolder* parent,
       const AnsiString& ip = {}, const WideString& pcName = {});

  bool QueryInterface(const Guid& iid) const override;
  const Guid& GetMaxInterface() const override { return IPC::kIID; }
  // The fields and props of shape, without children (CopyShape).
  TIPC(const TIPC& shape, IFolder* parent);
  Ref<TIFolder> CopyShape(IFolder* parent) const override;
  bool ImportProps(const Bytes& data) override;
  Bytes ExportProps() const override;

  const AnsiString& IP() const override { return FIP; }
  const WideString& PcName() const override { return FPcName; }

 private:
  AnsiString FIP;
  WideString FPcName;
};

class TIKel final : public TIFolder, public IKel {
 public:
  TIKel(const AnsiString& id, const WideString& name, const AnsiString& tabName, int32_t tabVersion,
        int32_t tabCompatible, const WideString& help, const AnsiString& reserved, IFolder* parent,
        int64_t version = 0);

  bool QueryInterface(const Guid& iid) const override;
  const Guid& GetMaxInterface() const override { return IKel::kIID; }
  // The fields and props of shape, without children (CopyShape).
  TIKel(const TIKel& shape, IFolder* parent);
  Ref<TIFolder> CopyShape(IFolder* parent) const override;
  bool ImportProps(const Bytes& data) override;
  Bytes ExportProps() const override;

  int64_t Version() const override { return FVersion; }

 private:
  int64_t FVersion;
};

class TIProfileRoot final : public TIFolder, public IProfileRoot {
 public:
  TIProfileRoot(const AnsiString& id, const WideString& name, const AnsiString& tabName, int32_t tabVersion,
                int32_t tabCompatible, const WideString& help, const AnsiString& reserved, IFolder* parent);

  bool QueryInterface(const Guid& iid) const override;
  const Guid& GetMaxInterface() const override { return IProfileRoot::kIID; }
  // The fields and props of shape, without children (CopyShape).
  TIProfileRoot(const TIProfileRoot& shape, IFolder* parent);
  Ref<TIFolder> CopyShape(IFolder* parent) const override;
  bool ImportProps(const Bytes& data) override;
  Bytes ExportProps() const override;

  // A group evaluates its own rules and resets itself (the profile code's operations).
  bool CheckProfiles(const std::vector<AnsiString>& numberNames, const std::vector<AnsiString>& boolNames,
                     const std::vector<AnsiString>& strNames, const double* numberValues, const int32_t* boolValues,
                     const char16_t* const* strValues) override;
  void ResetProfiles() override;

  bool IsAutoselectActive() const override;
  bool ActivateAutoselect(bool autoselect) override;
  Ref<IProfile> AddProfile(const WideString& newName) override;
  bool DeleteProfile(const AnsiString& id) override;

  // Run-time state of automatic selection and activation; false when the group is built.
  bool BlackBarDetectionComplete() const { return FBlackBarDetectionComplete; }
  void SetBlackBarDetectionComplete(bool v) { FBlackBarDetectionComplete = v; }
  bool ExecCmdLine() const { return FExecCmdLine; }
  void SetExecCmdLine(bool v) { FExecCmdLine = v; }

 private:
  bool FBlackBarDetectionComplete = false;
  bool FExecCmdLine = false;
};

class TIProfile final : public TIFolder, public IProfile {
 public:
  TIProfile(const AnsiString& id, const WideString& name, const AnsiString& tabName, int32_t tabVersion,
            int32_t tabCompatible, const WideString& help, const AnsiString& reserved, IFolder* parent);

  bool QueryInterface(const Guid& iid) const override;
  const Guid& GetMaxInterface() const override { return IProfile::kIID; }
  // The fields and props of shape, without children (CopyShape).
  TIProfile(const TIProfile& shape, IFolder* parent);
  Ref<TIFolder> CopyShape(IFolder* parent) const override;
  bool ImportProps(const Bytes& data) override;
  Bytes ExportProps() const override;

  bool IsActive() const override;
  bool Activate(bool execCmdLine, bool activateLensMemory) override;
  Ref<IProfile> Copy(const WideString& newName) override;
  bool Delete() override;
};

}  // namespace orl
