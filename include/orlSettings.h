/*
 * orlSettings: the settings engine of the Orlenta renderer and the Tarn appliance.
 *
 * The one public header, valid C and C++, for the Windows DLL (orlSettings.dll) and
 * the Linux library (liborlSettings.so).
 *
 * Conventions of every export:
 * - Booleans are 32-bit: 0 is false, -1 (all bits set) is true; callers test for non-zero.
 * - Texts passed in are NUL-terminated UTF-16 (orlChar) unless an export says 8-bit.
 * - Texts passed out go into a caller buffer with an in/out 32-bit length in UTF-16
 *   code units including the NUL. On entry the length is the capacity; on return it is
 *   the size the whole text needs. A text that does not fit is cut (capacity - 1 units
 *   and a NUL; nothing when the capacity is 0 or less), the export returns false and the
 *   thread's last error is ERROR_MORE_DATA.
 * - Byte strings passed out are allocated with LocalAlloc (zero-initialised); the caller
 *   frees them with LocalFree. An empty byte string is a null pointer.
 * - Every export that takes a handle holds the handle's lock while it works. No export
 *   lets an error out: an unexpected failure is reported to the crash reporter and the
 *   export returns its failure value (false, null or nothing).
 * - A null handle makes every export return its failure value (false, null or nothing)
 *   without touching its outputs.
 */
#ifndef ORLSETTINGS_H
#define ORLSETTINGS_H

#include <stdint.h>
#include <stddef.h>

#ifdef _WIN32
#include <windows.h>
typedef wchar_t orlChar;
typedef HMONITOR orlMonitor;
#else
#ifdef __cplusplus
typedef char16_t orlChar;
#else
#include <uchar.h>
typedef char16_t orlChar;
#endif
typedef void* orlMonitor;
#endif

#ifdef _WIN32
#define ORL_CALL __stdcall
#ifdef ORL_BUILDING_LIBRARY
#define ORL_API __declspec(dllexport)
#else
#define ORL_API __declspec(dllimport)
#endif
#else
#define ORL_CALL
#define ORL_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t orlBool; /* 0 false, -1 true */
#define ORL_TRUE ((orlBool)-1)
#define ORL_FALSE ((orlBool)0)

/* The settings handle; only its address is visible to hosts. */
typedef struct orlSettingsHandle_* orlHandle;

#ifndef _WIN32
/* The Windows meanings of the last error and the local heap, so that host code is the
 * same on both systems. */
#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_ACCESS_DENIED 5
#define ERROR_MORE_DATA 234
#define ERROR_NO_MORE_ITEMS 259
#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
ORL_API void* LocalAlloc(uint32_t flags, size_t bytes);
ORL_API void* LocalFree(void* mem);
ORL_API uint32_t GetLastError(void);
ORL_API void SetLastError(uint32_t code);
#endif

/* ---- Lifetime, revision and the set-value callback ------------------------------- */

/* Called with: context; the value's path (8-bit, NUL-terminated); its kind name
 * ("string", "integer", "boolean", "binary"); the new value's data; its size in bytes. */
typedef void(ORL_CALL* orlSetValueCallback)(uint64_t context, const char* path, const char* kind,
                                            const void* data, int32_t size);

/* Loads the settings from the file and from the registry; never saves. */
ORL_API orlHandle ORL_CALL orlSettings_Init(const orlChar* fileName, void* reserved, orlMonitor monitor);
/* Releases the handle without saving and sets *handle to null. */
ORL_API void ORL_CALL orlSettings_Final(orlHandle* handle);
ORL_API orlBool ORL_CALL orlSettings_GetRevision(orlHandle handle, int64_t* revision);
ORL_API void ORL_CALL orlSettings_SetTarnSetValueCallback(orlSetValueCallback callback, uint64_t context);

/* ---- Typed access ----------------------------------------------------------------- */
/* (store) */

/* ---- Enumeration ------------------------------------------------------------------ */
/* (store) */

/* ---- Export and import ------------------------------------------------------------ */
/* (store) */

/* ---- Renderer profiles and automatic selection ------------------------------------ */
/* (profiles) */

/* ---- Appliance profile pages, inheritance, temporary profile ---------------------- */
/* (profiles, appliance) */

/* ---- Displays --------------------------------------------------------------------- */
/* (displays) */

/* ---- Lens memory ------------------------------------------------------------------ */
/* (projector) */

/* ---- Appliance online services ---------------------------------------------------- */
/* (services) */

#ifdef __cplusplus
}
#endif

#endif /* ORLSETTINGS_H */
