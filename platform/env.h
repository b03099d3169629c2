// The operating-system layer of the engine.
//
// Everything the engine asks of the operating system goes through Env: the registry,
// files, clocks, threads, processes, monitors, sockets, HTTP and run-time libraries.
// One implementation per system lives in platform/win32/ and platform/posix/;
// EnvWrapper (env_wrapper.h) forwards every call to another Env so that a test can
// replace single operations (a manual clock, fake monitors, a failing write).
//
// Texts: file-system paths, registry key and value names are UTF-16 (WideString),
// as the hosts hand them over; the POSIX layer converts them to UTF-8 file names.
// Byte strings (Bytes) are plain std::string holding arbitrary bytes.
//
// Unless a comment says otherwise every operation is safe for concurrent use and
// reports failure by its result (false, empty, none); none of them throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/text_types.h"

namespace orl {

enum class RegistryHive { CurrentUser, LocalMachine };
enum class RegistryType : uint32_t { None = 0, String = 1, ExpandString = 2, Binary = 3, DWord = 4, MultiString = 7 };

struct DirEntry {
  WideString name;  // file name only
  bool isDirectory = false;
};

// What a folder entry is, as FileStatus finds it without following a link.
enum class FileKind { None, Regular, Directory, Link, Other };
struct FileStatusInfo {
  FileKind kind = FileKind::None;
  uint64_t size = 0;            // bytes, for a regular file
  int64_t modifiedMillis = 0;   // last write, milliseconds since 1970-01-01 UTC
};

// A monitor as the display enumeration reports it.
using MonitorHandle = void*;  // HMONITOR on Windows, an opaque token on POSIX
struct MonitorInfo {
  MonitorHandle handle = nullptr;
  WideString deviceName;  // adapter output name, e.g. "\\.\DISPLAY1"
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool primary = false;
};

// One entry of the display-device enumeration (EnumDisplayDevicesW semantics).
struct DisplayDevice {
  WideString deviceName;    // "\\.\DISPLAY1" for adapters, "\\.\DISPLAY1\Monitor0" for monitors
  WideString deviceString;  // human-readable description
  WideString deviceId;      // PnP id: "PCI\VEN_10DE&DEV_..." or the monitor interface path
  WideString deviceKey;     // registry key of the device
  uint32_t stateFlags = 0;  // DISPLAY_DEVICE_* flags
};

// A connected TCP stream. Not safe for concurrent use; close by destroying it.
class TcpConnection {
 public:
  virtual ~TcpConnection() = default;
  // Sends all bytes; false when the peer is gone or a send fails.
  virtual bool Send(const Bytes& data) = 0;
  // Waits up to timeoutMs for data and appends at most maxBytes of what arrived to *out.
  // Returns false on time-out, on an orderly close by the peer, or on an error.
  virtual bool Receive(Bytes* out, size_t maxBytes, uint32_t timeoutMs) = 0;
};

// A part of a multipart/form-data post.
struct FormField {
  std::string name;
  Bytes value;
  std::string fileName;     // non-empty: sent as a file part with this file name
  std::string contentType;  // for file parts; "application/octet-stream" when empty
};

struct HttpResult {
  bool ok = false;       // a response arrived (any status)
  int status = 0;        // HTTP status code
  Bytes body;
};

// The longest answer body HttpPostForm takes in; a longer one is refused.
inline constexpr size_t kMaxHttpAnswer = size_t(64) << 20;
// The longest registry value RegReadValue takes in; a longer one reads as absent.
inline constexpr size_t kMaxRegistryValue = size_t(64) << 20;
// The most redirects a download follows (each within the origin of its URL).
inline constexpr int kMaxHttpRedirects = 5;
// The longest a download may take as a whole, on the clock of Env::Current()->NowMillis():
// besides the rate floor, so that a server sending a trickle cannot hold it open for long.
inline constexpr uint64_t kMaxDownloadMillis = uint64_t(10) * 60 * 1000;

// A library loaded at run time. Destroying it unloads the library.
class DynamicLibrary {
 public:
  virtual ~DynamicLibrary() = default;
  // The address of an exported symbol, or null.
  virtual void* Symbol(const char* name) = 0;
};

// A thread started by StartThread; Join waits for it. Destroying an unjoined
// handle detaches the thread.
class ThreadHandle {
 public:
  virtual ~ThreadHandle() = default;
  virtual void Join() = 0;
};

// COM automation (Windows only): what the engine needs to talk to a driver's
// automation server. Every operation reports failure by its result.
class ComAutomation {
 public:
  virtual ~ComAutomation() = default;
  // CoInitialize on the calling thread; a true result is paired with Uninitialize on
  // the same thread.
  virtual bool Initialize() = 0;
  virtual void Uninitialize() = 0;
  // The running object of class clsid if one is registered (GetActiveObject), else a
  // new instance (CoCreateInstance, in-process or local server), asked for iid. Both
  // are 16-byte GUIDs in their Windows memory layout. The interface pointer carries one
  // reference that the caller releases; null on failure.
  virtual void* ActiveOrNewObject(const void* clsid, const void* iid) = 0;
  // An OLE string (BSTR) holding text, freed with FreeString; null on failure.
  virtual void* AllocString(const WideString& text) = 0;
  virtual void FreeString(void* oleString) = 0;
  // Where interface iid's operations lie in its vtable, from the registered type
  // information: *ownFirst receives the slot of the first operation the interface
  // declares itself, *rootFirst that of the first operation of the root of its
  // inheritance chain (the interface right above IUnknown or IDispatch). False when no
  // type information is registered for iid.
  virtual bool InterfaceSlots(const void* iid, int* rootFirst, int* ownFirst) = 0;
};

class Env {
 public:
  virtual ~Env() = default;

  // The Env the engine uses: the system's own unless a test installed another.
  // The returned object lives for the whole process.
  static Env* Current();
  // Installs env (not owned; null restores the system's). Tests only; not thread-safe.
  static void SetCurrent(Env* env);
  // The system's own implementation.
  static Env* Default();

  // ---- Files. Paths use the system's separator (PathSeparator()).
  virtual char16_t PathSeparator() const = 0;
  // True when a file or folder exists at path.
  virtual bool FileExists(const WideString& path) = 0;
  // True when path exists and is a folder.
  virtual bool IsDirectory(const WideString& path) = 0;
  // Reads the whole file into *out. False when it cannot be opened, is a device (POSIX:
  // a character or block device, read nothing of), the number of bytes read differs from
  // the file's size, or the file is longer than maxBytes (then nothing past the bound is
  // read; a regular file's size is checked before its first byte).
  virtual bool ReadFile(const WideString& path, Bytes* out, size_t maxBytes = SIZE_MAX) = 0;
  // Replaces the file at path atomically with data: writes a temporary file in the
  // same folder (hidden name "." + file name + ".tmp-<pid>-<n>"), flushes it to disk and
  // renames it over path. On failure the old file is untouched and no temporary file is
  // left behind. A replaced file keeps its protection (POSIX: its mode; Windows: its
  // access list and its hidden, system and not-indexed attributes); a new file is for
  // its owner only on POSIX (0600). Temporary files of earlier writes to path that no live
  // writer holds (left by a killed process) are removed on the way.
  virtual bool WriteFileAtomic(const WideString& path, const Bytes& data) = 0;
  // Deletes a file (not a folder). False when it did not exist or cannot be removed.
  virtual bool RemoveFile(const WideString& path) = 0;
  // Renames (moves) a file, replacing an existing destination.
  virtual bool RenameFile(const WideString& from, const WideString& to) = 0;
  // Creates a folder and its missing parents (POSIX: owner only, 0700). True when it
  // exists afterwards.
  virtual bool CreateDirectories(const WideString& path) = 0;
  // Lists the entries of a folder (without "." and ".."). False when it cannot be read.
  virtual bool ListFolder(const WideString& path, std::vector<DirEntry>* out) = 0;
  // Makes newPath a second name (hard link) of the existing file, so both names show
  // the same bytes and protection and no byte is copied. False, with nothing made, when
  // newPath exists, existing is not a file, or the file system cannot link the two
  // (another volume, no hard links: POSIX EXDEV/EPERM, Windows ERROR_NOT_SAME_DEVICE,
  // ERROR_INVALID_FUNCTION).
  virtual bool LinkFile(const WideString& existing, const WideString& newPath) = 0;
  // What is at path, without following a symbolic link or reparse point (a link is
  // reported as FileKind::Link). False (kind None) when nothing is there.
  virtual bool FileStatus(const WideString& path, FileStatusInfo* out) = 0;
  // Reads the first bytes of a file, at most maxBytes (fewer when it is shorter).
  // False when it cannot be opened or read, or is a folder.
  virtual bool ReadFileHead(const WideString& path, size_t maxBytes, Bytes* out) = 0;
  // The folder that holds the library's own module file, without a trailing separator.
  virtual WideString ModuleFolder() = 0;
  // The full path of the host process's executable.
  virtual WideString HostExecutablePath() = 0;
  // Whether the current user may create and write files in folder
  // (Windows: the security descriptor's access check; POSIX: access(W_OK)).
  virtual bool CanWriteFolder(const WideString& folder) = 0;
  // Whether the file at path may be loaded or started as part of the installation: the
  // file, and every folder from its own up to and including top (where path lies below
  // top, else up to the file system's root), exists, is owned by the current user or an
  // administrator and may be written by no one else. Links are followed and the places
  // they lead to checked. POSIX: owner uid the effective uid or 0, no group or other write
  // bit (a sticky folder counts as writable too); Windows: the owner is the user, the
  // Administrators group or the system account, and no allow entry of the access list
  // that applies to the object grants a right to change it (write, append, delete, access
  // list, owner) to anyone else. False when anything cannot be read.
  virtual bool IsInstallationFile(const WideString& path, const WideString& top) = 0;
  // Whether users other than the owner (and administrators) may read the file: POSIX a
  // group or other read bit; Windows a read right in an allow entry for anyone but the
  // owner, the Administrators group and the system account. False when it cannot be read.
  virtual bool ReadableByOthers(const WideString& path) = 0;
  // A per-user folder for application data (POSIX: $XDG_CONFIG_HOME or ~/.config;
  // Windows: %APPDATA%), without a trailing separator.
  virtual WideString UserDataFolder() = 0;
  // The value of an environment variable, or empty.
  virtual std::string GetEnvVar(const char* name) = 0;

  // ---- Registry values. Key paths use backslashes on every system.
  // Reads a value; *type receives its type when not null. False when absent or longer
  // than kMaxRegistryValue (then nothing past the bound is read).
  virtual bool RegReadValue(RegistryHive hive, const WideString& key, const WideString& name,
                            Bytes* data, RegistryType* type) = 0;
  // Creates the key when needed and writes the value atomically.
  virtual bool RegWriteValue(RegistryHive hive, const WideString& key, const WideString& name,
                             RegistryType type, const Bytes& data) = 0;
  virtual bool RegRemoveValue(RegistryHive hive, const WideString& key, const WideString& name) = 0;
  // Lists the names of the direct sub-keys of key. False when the key does not exist.
  virtual bool RegEnumSubKeys(RegistryHive hive, const WideString& key, std::vector<WideString>* out) = 0;

  // ---- Time and threads.
  // Milliseconds since an arbitrary start, wrapping at 2^32 (GetTickCount semantics).
  virtual uint32_t TickCount() = 0;
  // Milliseconds since an arbitrary start, not wrapping; for measuring elapsed time.
  virtual uint64_t NowMillis() = 0;
  // Blocks the calling thread for ms milliseconds (a test clock may return at once).
  virtual void SleepMillis(uint32_t ms) = 0;
  // The local date and time, for DOS date-time stamps and backup names.
  struct LocalTime { int year, month, day, hour, minute, second; };
  virtual LocalTime Now() = 0;
  // The current date and time in UTC (dates of settings backups). The default reads
  // the system clock; a test may replace it.
  virtual LocalTime UtcNow();
  // Starts fn on a new thread. Returns null when the thread cannot be started.
  // With holdsModule the thread keeps a reference on the library's own module until
  // it has ended (Windows: GetModuleHandleExW and FreeLibraryAndExitThread; POSIX: a
  // dlopen of itself), so a host that unloads the library meanwhile waits for it.
  virtual std::unique_ptr<ThreadHandle> StartThread(std::function<void()> fn, bool holdsModule = false) = 0;
  // A random 32-bit number (not for cryptography).
  virtual uint32_t Random() = 0;

  // ---- Processes.
  // Starts a command line without a visible window and without waiting.
  virtual bool StartHiddenProcess(const WideString& commandLine) = 0;
  // Runs a program with arguments, feeds stdinData to its standard input, waits
  // for it to end and stores its exit code. Its standard output and error both go to
  // outputFile (created, or emptied when it exists), or are discarded when outputFile
  // is empty: a child never writes into the host's own output or console. False when
  // it cannot be started or the output file cannot be opened.
  virtual bool RunProcessAndWait(const WideString& program, const std::vector<WideString>& args,
                                 const Bytes& stdinData, int* exitCode, const WideString& outputFile) = 0;

  // ---- Displays.
  virtual std::vector<MonitorInfo> EnumMonitors() = 0;
  // EnumDisplayDevicesW (parent, index): parent empty enumerates adapters, an adapter's
  // device name enumerates its monitors. False past the last entry.
  virtual bool EnumDisplayDevice(const WideString& parent, uint32_t index, bool interfaceName,
                                 DisplayDevice* out) = 0;
  // The serial number of the system drive's volume (0 when unknown).
  virtual uint32_t SystemVolumeSerial() = 0;

  // ---- Network.
  // Connects to a dotted-decimal IPv4 address within timeoutMs. Null on failure.
  virtual std::unique_ptr<TcpConnection> TcpConnect(const std::string& ipv4, uint16_t port,
                                                    uint32_t timeoutMs) = 0;
  // Posts a multipart/form-data body to url, answering a Basic or Digest challenge
  // with user and password (Basic sends the password readable unless url is https).
  // An answer body longer than kMaxHttpAnswer gives ok false and an empty body. No
  // redirect is followed: a redirect comes back as its status, and the body is never
  // sent anywhere else.
  virtual HttpResult HttpPostForm(const std::string& url, const std::vector<FormField>& fields,
                                  const std::string& user, const std::string& password) = 0;
  // Downloads url (a GET that bypasses caches) into the file at path, in 256 KiB blocks.
  // The bytes go to a new temporary file in path's folder, made as WriteFileAtomic makes
  // its own (created exclusively, never through a link); it replaces path only when the
  // server answered 200 and the whole body, at most maxBytes long, was written. On any
  // failure it is removed and path is left as it was. Redirects are followed (at most
  // kMaxHttpRedirects) only while they stay on url's scheme, host and port. True on
  // success, with *received (when not null) the number of bytes now in path.
  virtual bool HttpDownload(const std::string& url, const WideString& path, uint64_t maxBytes,
                            uint64_t* received) = 0;
  // The roots ("D:\") of the drives D: to Z: that exist and are removable or fixed
  // disks, in letter order; places where an update may be supplied locally. POSIX has
  // no drive letters: none.
  virtual std::vector<WideString> LocalDriveRoots() { return {}; }

  // ---- Run-time libraries.
  // Loads a library. A bare name (no separator) comes from the system's own places
  // only (Windows: the system folder, never the current or the host's folder or PATH;
  // POSIX: the loader's search, which never includes the current folder); a full path
  // loads that file (Windows: what it needs from its own and the system folder). Null
  // when it cannot be loaded.
  virtual std::unique_ptr<DynamicLibrary> OpenLibrary(const WideString& path) = 0;
  // COM automation; null where the system has none (POSIX). The object lives for the
  // whole process.
  virtual ComAutomation* Com() { return nullptr; }

  // ---- Diagnostics: a line on the debugger channel (OutputDebugStringW / stderr).
  virtual void DebugOutput(const std::string& text) = 0;
};

// A recursive lock (critical section semantics: the owning thread may enter again).
class RecursiveLock {
 public:
  RecursiveLock();
  ~RecursiveLock();
  RecursiveLock(const RecursiveLock&) = delete;
  RecursiveLock& operator=(const RecursiveLock&) = delete;
  void Lock();
  void Unlock();

 private:
  struct Impl;
  Impl* impl_;
};

class LockGuard {
 public:
  explicit LockGuard(RecursiveLock& l) : l_(l) { l_.Lock(); }
  ~LockGuard() { l_.Unlock(); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

 private:
  RecursiveLock& l_;
};

// ---- Caller-freed memory and the thread's last error (Windows meanings on both systems).
// Zero-initialised memory the host frees with LocalFree. Null when size is 0 or on failure.
void* AllocCallerMemory(size_t size);
// Caller-freed memory holding a copy of size bytes (no zero-filling first, since every
// byte is written). Null when size is 0 or on failure.
void* CopyToCallerMemory(const void* data, size_t size);
void FreeCallerMemory(void* p);
uint32_t GetThreadLastError();
void SetThreadLastError(uint32_t code);

// ---- Texts: the types and their conversions are in platform/text_types.h.

// The host executable's file name is "TarnRender.exe" (POSIX: also "TarnRender").
bool HostIsAppliance();

// Starts the system's socket library once per process (Windows Sockets, version
// 0x0201; nothing to do on POSIX). TcpConnect also does so on its first use. True when
// sockets are usable. Never stopped again while the process runs.
bool StartSockets();

}  // namespace orl
