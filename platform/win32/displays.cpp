// Display enumeration and COM automation on Windows.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <cwchar>
#include <string>

#include "platform/win32/win32_env.h"
#include "platform/win32/win32_text.h"

namespace orl {

namespace {

// context carries the address of the vector that EnumMonitors fills. Returning TRUE keeps the
// enumeration going; FALSE would end it at this monitor.
BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM context) {
  reinterpret_cast<std::vector<HMONITOR>*>(context)->push_back(monitor);
  return TRUE;
}

// Reads a fixed-size field of a Windows record. The length is bounded by capacity, so a field
// filled to its last character needs no terminator.
WideString FixedText(const wchar_t* p, size_t capacity) { return win32::FromW(p, wcsnlen(p, capacity)); }

// Holds no state of its own, which lets one object serve every caller. The pointers it hands out
// as void* are COM references or strings that the caller must release or free.
class Win32Com final : public ComAutomation {
 public:
  // S_FALSE, COM being initialized on this thread already, also counts as success; each success
  // needs its own Uninitialize on the same thread. A thread already set to the other threading
  // model gives false.
  bool Initialize() override { return SUCCEEDED(CoInitialize(nullptr)); }
  void Uninitialize() override { CoUninitialize(); }

  void* ActiveOrNewObject(const void* clsid, const void* iid) override {
    const CLSID& cls = *static_cast<const CLSID*>(clsid);
    const IID& wanted = *static_cast<const IID*>(iid);
    IUnknown* unknown = nullptr;
    void* result = nullptr;
    // An instance that is already running is preferred. QueryInterface takes its own reference for
    // result, so unknown is released either way; if the running object lacks the wanted interface,
    // a new one is created below.
    if (SUCCEEDED(GetActiveObject(cls, nullptr, &unknown)) && unknown) {
      if (FAILED(unknown->QueryInterface(wanted, &result))) result = nullptr;
      unknown->Release();
      if (result) return result;
    }
    if (FAILED(CoCreateInstance(cls, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, wanted, &result)))
      return nullptr;
    return result;
  }

  void* AllocString(const WideString& text) override {
    // The length is passed explicitly, so null characters within the text survive. The result is
    // released with FreeString.
    return SysAllocStringLen(win32::W(text), static_cast<UINT>(text.size()));
  }
  void FreeString(void* oleString) override { SysFreeString(static_cast<BSTR>(oleString)); }

  // Finds where in the vtable the methods of the interface start, and where those of its topmost
  // ancestor below IUnknown or IDispatch start. If iid derives from B, and B adds two methods to
  // IDispatch (slots 0 to 6), rootFirst is 7 and ownFirst is 9. Without such a B both are 7.
  bool InterfaceSlots(const void* iid, int* rootFirst, int* ownFirst) override {
    ITypeInfo* own = InterfaceTypeInfo(*static_cast<const IID*>(iid));
    if (!own) return false;
    // Walk up to the interface right above IUnknown or IDispatch.
    ITypeInfo* root = own;
    // root and own begin as the same object; the second reference lets the loop release root while
    // own stays valid.
    root->AddRef();
    // The limit ends the walk even if faulty type information describes an endless chain.
    for (int depth = 0; depth < 32; ++depth) {
      ITypeInfo* base = BaseInterface(root);
      if (!base) break;
      root->Release();
      root = base;
    }
    const bool ok = FirstSlot(own, ownFirst) && FirstSlot(root, rootFirst);
    root->Release();
    own->Release();
    return ok;
  }

 private:
  // The type information of the vtable interface iid, through the type library that
  // HKEY_CLASSES_ROOT\Interface\{iid}\TypeLib names.
  static ITypeInfo* InterfaceTypeInfo(const IID& iid) {
    wchar_t iidText[64];
    if (StringFromGUID2(iid, iidText, 64) == 0) return nullptr;
    const std::wstring key = std::wstring(L"Interface\\") + iidText + L"\\TypeLib";
    wchar_t libText[64] = {}, versionText[32] = {};
    DWORD size = sizeof libText;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, libText, &size) != ERROR_SUCCESS)
      return nullptr;
    size = sizeof versionText;
    // The version is hexadecimal text, so "a.1" means 10.1. Without a readable value 1.0 is
    // assumed.
    unsigned major = 1, minor = 0;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), L"Version", RRF_RT_REG_SZ, nullptr, versionText, &size) ==
        ERROR_SUCCESS)
      swscanf(versionText, L"%x.%x", &major, &minor);
    GUID libid;
    if (FAILED(CLSIDFromString(libText, &libid))) return nullptr;
    ITypeLib* lib = nullptr;
    if (FAILED(LoadRegTypeLib(libid, static_cast<WORD>(major), static_cast<WORD>(minor), 0, &lib))) return nullptr;
    ITypeInfo* info = nullptr;
    HRESULT hr = lib->GetTypeInfoOfGuid(iid, &info);
    lib->Release();
    if (FAILED(hr)) return nullptr;
    TYPEATTR* attr = nullptr;
    if (FAILED(info->GetTypeAttr(&attr))) {
      info->Release();
      return nullptr;
    }
    // Copied out because attr is no longer valid once released.
    const TYPEKIND kind = attr->typekind;
    info->ReleaseTypeAttr(attr);
    if (kind == TKIND_DISPATCH) {
      // A dual interface: its vtable half.
      HREFTYPE ref;
      // Index -1 asks a dual interface for its other half. A pure dispatch interface has none, so
      // vtable stays null and the caller sees a failure.
      ITypeInfo* vtable = nullptr;
      if (SUCCEEDED(info->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref))) info->GetRefTypeInfo(ref, &vtable);
      info->Release();
      return vtable;
    }
    if (kind != TKIND_INTERFACE) {
      info->Release();
      return nullptr;
    }
    return info;
  }

  // The interface info derives from, unless that is IUnknown or IDispatch (or none).
  static ITypeInfo* BaseInterface(ITypeInfo* info) {
    HREFTYPE ref;
    ITypeInfo* base = nullptr;
    if (FAILED(info->GetRefTypeOfImplType(0, &ref)) || FAILED(info->GetRefTypeInfo(ref, &base)) || !base)
      return nullptr;
    TYPEATTR* attr = nullptr;
    // Stays true when the attributes cannot be read, so the walk stops there instead of climbing
    // past an unknown base.
    bool system = true;
    if (SUCCEEDED(base->GetTypeAttr(&attr))) {
      system = IsEqualGUID(attr->guid, IID_IUnknown) || IsEqualGUID(attr->guid, IID_IDispatch);
      base->ReleaseTypeAttr(attr);
    }
    if (system) {
      base->Release();
      return nullptr;
    }
    return base;
  }

  // oVft is the byte offset of the first function that info itself describes; on a 64-bit system
  // 56 / 8 gives slot 7. An interface that adds no functions has no first one and yields false.
  static bool FirstSlot(ITypeInfo* info, int* slot) {
    FUNCDESC* desc = nullptr;
    if (FAILED(info->GetFuncDesc(0, &desc)) || !desc) return false;
    *slot = static_cast<int>(desc->oVft / static_cast<SHORT>(sizeof(void*)));
    info->ReleaseFuncDesc(desc);
    return true;
  }
};

}  // namespace

std::vector<MonitorInfo> Win32Env::EnumMonitors() {
  std::vector<HMONITOR> handles;
  EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&handles));
  std::vector<MonitorInfo> out;
  for (HMONITOR h : handles) {
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;  // the extended record, 104 bytes
    // A monitor can be disconnected after its handle was collected; it is left out and the others
    // are still reported.
    if (!GetMonitorInfoW(h, &info)) continue;
    MonitorInfo m;
    m.handle = h;
    m.deviceName = FixedText(info.szDevice, CCHDEVICENAME);
    m.left = info.rcMonitor.left;
    m.top = info.rcMonitor.top;
    m.right = info.rcMonitor.right;
    m.bottom = info.rcMonitor.bottom;
    m.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    out.push_back(std::move(m));
  }
  return out;
}

// Callers count index up from 0 until the result is false. An empty parent lists the display
// adapters, an adapter's name lists its monitors. out is left untouched on failure.
bool Win32Env::EnumDisplayDevice(const WideString& parent, uint32_t index, bool interfaceName, DisplayDevice* out) {
  DISPLAY_DEVICEW dd{};
  dd.cb = sizeof dd;
  const std::wstring p = win32::ToW(parent);
  if (!EnumDisplayDevicesW(parent.empty() ? nullptr : p.c_str(), index, &dd,
                           interfaceName ? EDD_GET_DEVICE_INTERFACE_NAME : 0))
    return false;
  out->deviceName = FixedText(dd.DeviceName, 32);
  out->deviceString = FixedText(dd.DeviceString, 128);
  out->deviceId = FixedText(dd.DeviceID, 128);
  out->deviceKey = FixedText(dd.DeviceKey, 128);
  out->stateFlags = dd.StateFlags;
  return true;
}

// The object is created on first use and lives until the process ends; callers must not delete it.
ComAutomation* Win32Env::Com() {
  static Win32Com com;
  return &com;
}

}  // namespace orl
