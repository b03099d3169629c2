/**
 * @file orlSettings.h
 * orlSettings: the settings engine of the Orlenta renderer and the Tarn appliance.
 *
 * The one public header, valid C and C++, for the Windows DLL (orlSettings.dll) and
 * the Linux library (liborlSettings.so). Its comments are the API reference: each
 * export states its arguments, its result, the thread's last error it leaves and
 * whether it saves (writes the settings file and the registry copy with the revision
 * raised by one).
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
 * - The thread's last error is set only by the exports whose comment names values for
 *   it ("Last error"); the others leave it as it was. Its values: 0 (ERROR_SUCCESS),
 *   2 (ERROR_FILE_NOT_FOUND: the path leads to no entry of the requested kind),
 *   5 (ERROR_ACCESS_DENIED), 13 (ERROR_INVALID_DATA: a value outside its range),
 *   87 (ERROR_INVALID_PARAMETER), 234 (ERROR_MORE_DATA: a text was cut),
 *   259 (ERROR_NO_MORE_ITEMS: an enumeration index lies outside the list),
 *   1804 (ERROR_INVALID_DATATYPE: a value of another kind).
 * - "Saves" means: the revision rises by one and the settings blob is written to the
 *   settings file given to orlSettings_Init and to the registry copy. Exports that say
 *   "raises the revision" count the revision up without writing; the next save writes
 *   that state too. An export whose comment says nothing about saving does not save.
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

/* ORL_TEXT("text"): a UTF-16 literal of type const orlChar[] on both systems. */
#ifdef _WIN32
#define ORL_TEXT(s) L##s
#else
#define ORL_TEXT(s) u##s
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

#include "orlSettingsVersion.h"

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
#define ERROR_INVALID_DATA 13
#define ERROR_INVALID_PARAMETER 87
#define ERROR_ALREADY_EXISTS 183
#define ERROR_MORE_DATA 234
#define ERROR_NO_MORE_ITEMS 259
#define ERROR_INVALID_DATATYPE 1804
#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
ORL_API void* LocalAlloc(uint32_t flags, size_t bytes);
ORL_API void* LocalFree(void* mem);
ORL_API uint32_t GetLastError(void);
ORL_API void SetLastError(uint32_t code);
#endif

/* ---- Version ---------------------------------------------------------------------- */
/* The header a host was compiled with names ORLSETTINGS_VERSION_MAJOR, _MINOR, _PATCH,
 * ORLSETTINGS_VERSION (text) and ORLSETTINGS_VERSION_NUMBER (orlSettingsVersion.h);
 * the exports below give the version of the library actually loaded. A host built for
 * version M.m runs with a library of the same major version and a number at least its
 * own: ORLSETTINGS_VERSION_COMPATIBLE(orlSettings_GetVersion()). */

/** The loaded library's version as a number: major * 65536 + minor * 256 + patch, the
 * encoding of ORLSETTINGS_VERSION_NUMBER. Takes no handle; never fails.
 * @lasterror not set. */
ORL_API uint32_t ORL_CALL orlSettings_GetVersion(void);
/** The loaded library's version as an 8-bit text "major.minor.patch". The text is the
 * library's own and lives as long as the library is loaded: the caller neither frees
 * nor changes it. Takes no handle; never fails (never null).
 * @lasterror not set. */
ORL_API const char* ORL_CALL orlSettings_GetVersionText(void);

/* ---- Lifetime, revision and the set-value callback ------------------------------- */

/** The set-value callback, called on the calling thread with the handle's lock held
 * whenever an export changes a value: context; the value's path (8-bit, NUL-terminated);
 * its kind name ("string", "integer", "boolean", "binary"); the new value's data; its
 * size in bytes. It must not wait for another thread that calls into the same handle. */
typedef void(ORL_CALL* orlSetValueCallback)(uint64_t context, const char* path, const char* kind,
                                            const void* data, int32_t size);

/** Opens the settings: reads the settings file and the registry copy, keeps the copy
 * with the higher revision (the registry's on a tie) carried into the current built-in
 * catalogue, or a default tree (revision 1) when neither can be read; finds the device
 * folder of every connected monitor.
 * @param fileName the settings file (UTF-16 path); null or empty: nothing is ever saved
 *        (the revision still counts up), the registry copy is still read.
 * @param reserved ignored; pass null.
 * @param monitor the monitor the host renders to (may be null: no current display).
 * @return the new handle; null only when no memory is left for it. A failure while
 *         loading leaves the handle as far as it was built (orlSettings_GetRevision then
 *         gives false). Release it with orlSettings_Final.
 * @lasterror not set.
 * @saves no: the stored copies are rewritten by the first change. */
ORL_API orlHandle ORL_CALL orlSettings_Init(const orlChar* fileName, void* reserved, orlMonitor monitor);
/** Releases the handle and sets *handle to null; a null address or handle does nothing.
 * Takes no lock: no other thread may use the handle at that time or afterwards.
 * @lasterror not set.
 * @saves no. */
ORL_API void ORL_CALL orlSettings_Final(orlHandle* handle);
/** The revision of the settings the handle holds; it changes with every change the
 * handle makes, saved or not (changes by other handles or processes do not show).
 * @param revision receives the revision whenever the handle is not null (may be null).
 * @return true when the handle holds a settings tree.
 * @lasterror not set. */
ORL_API orlBool ORL_CALL orlSettings_GetRevision(orlHandle handle, int64_t* revision);
/** The revision of the settings as stored now: the higher of the revisions of the
 * settings file and of the registry copy, read afresh (0 when neither holds a settings
 * blob). When it is above what the handle loaded, another handle or process has saved
 * since; a host that keeps its handle open loads anew to see it.
 * @param revision receives the revision when true is returned (may be null).
 * @return true for a handle (null: false, *revision untouched).
 * @lasterror not set.
 * @saves no. */
ORL_API orlBool ORL_CALL orlSettings_GetStoredRevision(orlHandle handle, int64_t* revision);
/** Replaces the process-wide set-value callback and its context (a null callback turns
 * the reports off). Takes no lock: call it while no other export is under way.
 * @lasterror not set. */
ORL_API void ORL_CALL orlSettings_SetTarnSetValueCallback(orlSetValueCallback callback, uint64_t context);

/* ---- Typed access ----------------------------------------------------------------- */
/* Paths are backslash-separated ids or display names below the root, matched without
 * regard to case; the current display's device folder is searched first. A null path
 * is an empty one and resolves to nothing. On a failed read the outputs stay unchanged. */

/** Reads a string value by the text-out convention.
 * @param buffer receives the text (UTF-16, with its NUL).
 * @param length in: the buffer's capacity in code units; out: the size the text needs.
 * @return true when the path names a string value and its text fitted.
 * @lasterror 0 on success; ERROR_MORE_DATA when cut; ERROR_FILE_NOT_FOUND when the path
 *            does not name a string value (buffer and length then left unchanged).
 * @saves no. */
ORL_API orlBool ORL_CALL orlSettings_GetString(orlHandle handle, const orlChar* path, orlChar* buffer, int32_t* length);
/** Reads an integer value into *value.
 * @return true when the path names an integer value.
 * @lasterror not set.
 * @saves no. */
ORL_API orlBool ORL_CALL orlSettings_GetInteger(orlHandle handle, const orlChar* path, int32_t* value);
/** Reads a boolean value: *value receives ORL_TRUE or ORL_FALSE.
 * @return true when the path names a boolean value.
 * @lasterror not set.
 * @saves no. */
ORL_API orlBool ORL_CALL orlSettings_GetBoolean(orlHandle handle, const orlChar* path, orlBool* value);
/** Reads a binary value: *data receives a LocalAlloc copy the caller frees with
 * LocalFree (null for an empty value), *size its length in bytes.
 * @return true when the path names a binary value.
 * @lasterror ERROR_FILE_NOT_FOUND when the path does not name a binary value; left as it
 *            was on success.
 * @saves no. */
ORL_API orlBool ORL_CALL orlSettings_GetBinary(orlHandle handle, const orlChar* path, void** data, int32_t* size);
/** The Set exports store a new value at path and tell the set-value callback. Texts and
 * numbers outside the value's range are refused (false, nothing changed);
 * orlSettings_GetSetResult tells the outcome of the last one.
 * @return true when the path names a value of that kind and the value was set.
 * @lasterror on false: ERROR_FILE_NOT_FOUND (no value at the path), ERROR_INVALID_DATATYPE
 *            (a value of another kind), ERROR_INVALID_DATA (outside the range); not set
 *            on true.
 * @saves whenever they return true, also when the value did not change. */
ORL_API orlBool ORL_CALL orlSettings_SetString(orlHandle handle, const orlChar* path, const orlChar* value);
/** See orlSettings_SetString. @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_SetInteger(orlHandle handle, const orlChar* path, int32_t value);
/** See orlSettings_SetString; a non-zero value is true. @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_SetBoolean(orlHandle handle, const orlChar* path, orlBool value);
/** See orlSettings_SetString: stores size bytes from data. A negative size or a null
 * pointer with a positive size sets an empty value. @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_SetBinary(orlHandle handle, const orlChar* path, const void* data, int32_t size);
/** @return true when the path names a folder.
 * @lasterror not set.
 * @saves no. */
ORL_API orlBool ORL_CALL orlSettings_PathExists(orlHandle handle, const orlChar* path);
/** Every string value holding text (exactly, or without regard to case when exact is 0):
 * removed inside the appliance's profiles, emptied elsewhere.
 * @return true when at least one value matched; a null or empty text matches nothing.
 * @lasterror not set.
 * @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_DeleteString(orlHandle handle, const orlChar* text, orlBool exact);
/** Every string value holding oldText (exactly, or without regard to case when exact is
 * 0) receives newText.
 * @return true when at least one value matched; a null or empty oldText matches nothing.
 * @lasterror not set.
 * @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_RenameString(orlHandle handle, const orlChar* oldText, const orlChar* newText, orlBool exact);
/** @return false: no setting of this engine needs OpenCL.
 * @lasterror not set. */
ORL_API orlBool ORL_CALL orlSettings_IsOpenCLNeeded(orlHandle handle);

/* ---- Enumeration ------------------------------------------------------------------ */
/** The entry at a zero-based index of a folder's child folders or values, as three texts:
 * id, display name, kind name. Last error: 0 on success, ERROR_FILE_NOT_FOUND for an
 * unknown path (an empty path names no folder), ERROR_NO_MORE_ITEMS at or past the end;
 * buffers and lengths are then untouched, as for a negative index. A text that does not
 * fit is cut (ERROR_MORE_DATA, false); the others are still copied and every length
 * receives its text's needed size.
 * @return true when the entry exists and all three texts fitted.
 * @lasterror 0, ERROR_MORE_DATA, ERROR_FILE_NOT_FOUND or ERROR_NO_MORE_ITEMS as above.
 * @saves no. */
ORL_API orlBool ORL_CALL orlSettings_EnumFolders(orlHandle handle, const orlChar* path, int32_t index,
                                                 orlChar* id, orlChar* name, orlChar* kind,
                                                 int32_t* idLength, int32_t* nameLength, int32_t* kindLength);
/** The same over a folder's values (see orlSettings_EnumFolders). */
ORL_API orlBool ORL_CALL orlSettings_EnumValues(orlHandle handle, const orlChar* path, int32_t index,
                                                orlChar* id, orlChar* name, orlChar* kind,
                                                int32_t* idLength, int32_t* nameLength, int32_t* kindLength);

/* The root's own child folders and values, as the two above give them for a folder. */
ORL_API orlBool ORL_CALL orlSettings_EnumRootFolders(orlHandle handle, int32_t index, orlChar* id, orlChar* name,
                                                     orlChar* kind, int32_t* idLength, int32_t* nameLength,
                                                     int32_t* kindLength);
ORL_API orlBool ORL_CALL orlSettings_EnumRootValues(orlHandle handle, int32_t index, orlChar* id, orlChar* name,
                                                    orlChar* kind, int32_t* idLength, int32_t* nameLength,
                                                    int32_t* kindLength);

/* ---- Export and import ------------------------------------------------------------ */
/** The settings blob as it would be stored, with the handle's revision: *data receives a
 * LocalAlloc copy the caller frees with LocalFree, *size its length.
 * @return true; false (null, 0) when the handle holds no tree.
 * @lasterror not set.
 * @saves no; the revision stays as it is. */
ORL_API orlBool ORL_CALL orlSettings_Export(orlHandle handle, void** data, int32_t* size);
/** Replaces the handle's tree with the settings of a blob (as orlSettings_Export gives
 * it), carried into the current catalogue. A blob that is not a settings blob, or whose
 * tree does not rebuild, is refused with nothing changed; a negative size is an empty
 * blob.
 * @return true when the blob was accepted and the tree replaced.
 * @lasterror not set.
 * @saves when true (the handle's own revision + 1). */
ORL_API orlBool ORL_CALL orlSettings_Import(orlHandle handle, const void* data, int32_t size);

/* ---- History of revisions -------------------------------------------------------- */
/* Each save that replaces the settings file keeps the file it replaces, as the revision
 * it holds, in the folder "<settings file>.history" beside it (no copy is made: the
 * file gets a second name). The newest 50 revisions, 32 MiB together, are kept unless
 * the environment or the registry set other bounds (0 switches the history off); the
 * save that adds one removes the oldest beyond them. A handle without a settings file
 * has no history. Files in the folder that are no kept revision are never listed or
 * read. */

typedef struct orlRevisionInfo {
  int64_t revision;  /* the revision the kept blob holds */
  int64_t savedAt;   /* when it was saved: milliseconds since 1970-01-01 00:00 UTC */
} orlRevisionInfo;

/** The kept revisions, newest (highest revision) first; the settings file's current
 * revision is not among them.
 * @param revisions receives up to *count entries; may be null when *count is 0.
 * @param count in: the capacity of revisions; out: the number of kept revisions.
 * @return true when every kept revision was written (none kept: true, *count 0); false
 *         with ERROR_MORE_DATA when more are kept than fit (as many of the newest as
 *         fit are written); false for a null count.
 * @lasterror 0 on success, ERROR_MORE_DATA as above.
 * @saves no. */
ORL_API orlBool ORL_CALL orlSettings_EnumRevisions(orlHandle handle, orlRevisionInfo* revisions, int32_t* count);
/** The settings blob of one kept revision, as it was saved: *data receives a LocalAlloc
 * copy the caller frees with LocalFree, *size its length.
 * @return true; false (null, 0) when that revision is not kept or its file is not a
 *         settings blob of that revision.
 * @lasterror 0 on success, ERROR_FILE_NOT_FOUND when false.
 * @saves no. */
ORL_API orlBool ORL_CALL orlSettings_GetRevisionBlob(orlHandle handle, int64_t revision, void** data,
                                                     int32_t* size);
/** Brings a kept revision back: its blob is imported exactly as orlSettings_Import
 * imports a blob (carried into the current catalogue, replacing the handle's tree) and
 * saved as the handle's next revision, so the revision it replaces is kept in turn and
 * the restore can itself be undone. orlSettings_GetRevision gives the new revision.
 * @return true when the revision was restored; false, nothing changed, when it is not
 *         kept or its tree does not rebuild.
 * @lasterror 0 on success, ERROR_FILE_NOT_FOUND when the revision is not kept.
 * @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_RestoreRevision(orlHandle handle, int64_t revision);

/* ---- Describing values and folders for hosts and editors -------------------------- */
/* Paths resolve as for the typed reads (a value path as orlSettings_GetString and its
 * siblings resolve it, trying the kinds string, integer, boolean, binary in turn; a
 * folder path as orlSettings_PathExists). A path that names nothing gives false and
 * ERROR_FILE_NOT_FOUND, outputs untouched. None of these changes the settings. */

/* Value kinds. */
#define ORL_KIND_STRING 1
#define ORL_KIND_INTEGER 2
#define ORL_KIND_BOOLEAN 3
#define ORL_KIND_BINARY 4

/* The form of a value's range. */
#define ORL_RANGE_ANY 0        /* every value of the kind is allowed (booleans, binaries, empty ranges) */
#define ORL_RANGE_INTERVAL 1   /* integer: every number from minimum to maximum */
#define ORL_RANGE_LIST 2       /* the items of orlSettings_EnumValueChoices: texts, or for integers
                                  numbers and "lo..hi" intervals */

typedef struct orlValueInfo {
  int32_t kind;             /* ORL_KIND_* */
  int32_t rangeForm;        /* ORL_RANGE_* */
  int32_t minimum;          /* ORL_RANGE_INTERVAL: the bounds, inclusive (a bound that does not */
  int32_t maximum;          /*   parse leaves the interval empty: minimum > maximum) */
  int32_t choiceCount;      /* ORL_RANGE_LIST: the number of items; 0 otherwise */
  int32_t defaultInteger;   /* integer: the default; boolean: ORL_TRUE or ORL_FALSE; else 0 */
  int32_t neutralInteger;   /* integer and boolean: the neutral value as stored; else 0 */
  orlBool profileable;      /* the folder holding the value is one of the profileable pages */
  orlBool inProfile;        /* the value lives inside a profile (renderer group or appliance profile) */
} orlValueInfo;
ORL_API orlBool ORL_CALL orlSettings_DescribeValue(orlHandle handle, const orlChar* path, orlValueInfo* info);

/* The texts of a value, by the text-out convention (last error 0 when it fits). */
#define ORL_VALUE_PATH 0        /* ids from below the root to the value that the path resolves to */
#define ORL_VALUE_ID 1
#define ORL_VALUE_NAME 2        /* display name */
#define ORL_VALUE_HELP 3
#define ORL_VALUE_KIND 4        /* "string", "integer", "boolean", "binary" */
#define ORL_VALUE_RANGE 5       /* the range text as stored, items separated by "|" */
#define ORL_VALUE_DEFAULT 6     /* as the value's text: decimal numbers, "true"/"false", */
#define ORL_VALUE_NEUTRAL 7     /*   lower-case hexadecimal bytes for binary values */
#define ORL_VALUE_CURRENT 8     /* the current value, in the same form */
#define ORL_VALUE_PAGE 9        /* the id of the folder that holds the value */
#define ORL_VALUE_PAGE_NAME 10  /* that folder's display name */
#define ORL_VALUE_TAB 11        /* that folder's tab (page) name */
/* An unknown field gives false and ERROR_INVALID_PARAMETER. */
ORL_API orlBool ORL_CALL orlSettings_GetValueText(orlHandle handle, const orlChar* path, int32_t field,
                                                  orlChar* buffer, int32_t* length);
/* The value that the value at path holds in a new settings file (its factory state),
 * in the form of ORL_VALUE_CURRENT. This is what a fresh default tree holds at the
 * value's place, which the catalogue's default field (ORL_VALUE_DEFAULT) need not be
 * (a new file holds key shortcuts whose default field is empty). A page inside a
 * profile group is taken from its place without the group; a page of an appliance
 * profile from the page of the same id; the own values of profile groups, profiles,
 * displays and identifications from the templates they are made from; a value no new
 * file holds gives its default field. False and ERROR_FILE_NOT_FOUND when the path
 * names no value; a short buffer as for every text (ERROR_MORE_DATA). */
ORL_API orlBool ORL_CALL orlSettings_GetFactoryValueText(orlHandle handle, const orlChar* path, orlChar* buffer,
                                                         int32_t* length);
/* The index-th item of a value's range (ORL_RANGE_LIST), by the text-out convention.
 * Last error 0 on success, ERROR_NO_MORE_ITEMS for a negative index or one past the end. */
ORL_API orlBool ORL_CALL orlSettings_EnumValueChoices(orlHandle handle, const orlChar* path, int32_t index,
                                                      orlChar* buffer, int32_t* length);

typedef struct orlFolderInfo {
  int32_t folderCount;      /* own child folders */
  int32_t valueCount;       /* own values */
  int32_t tabVersion;
  int32_t tabCompatible;
  orlBool profileable;      /* one of the profileable pages */
  orlBool inProfile;        /* lies inside a profile */
  orlBool connected;        /* device: one of its identifications is active; id: it is active */
  orlBool renderTarget;     /* device or id: carries the render-target mark */
  orlBool activeProfile;    /* profile: the active one of its group */
  orlBool autoselect;       /* profile group: automatic selection is on */
} orlFolderInfo;
/* A folder path; the empty path (or a null one) names the root here. */
ORL_API orlBool ORL_CALL orlSettings_DescribeFolder(orlHandle handle, const orlChar* path, orlFolderInfo* info);

#define ORL_FOLDER_PATH 0       /* ids from below the root; empty for the root */
#define ORL_FOLDER_ID 1
#define ORL_FOLDER_NAME 2
#define ORL_FOLDER_KIND 3       /* "folder", "device", "id", "pc", "kel", "profileRoot", "profile" */
#define ORL_FOLDER_TAB 4
#define ORL_FOLDER_HELP 5
#define ORL_FOLDER_TYPE 6       /* device: its device type; id: its identification type; else empty */
ORL_API orlBool ORL_CALL orlSettings_GetFolderText(orlHandle handle, const orlChar* path, int32_t field,
                                                   orlChar* buffer, int32_t* length);

/* ---- Why a change failed and where a save went ------------------------------------- */

/* The result of the handle's last orlSettings_Set* call. The Set exports also leave the
 * matching last error when they return false: ERROR_FILE_NOT_FOUND (not found),
 * ERROR_INVALID_DATATYPE (wrong kind), ERROR_INVALID_DATA (out of range). */
#define ORL_SET_DONE 0            /* set and saved to the settings file */
#define ORL_SET_NOT_FOUND 1       /* no value of any kind at that path (false) */
#define ORL_SET_WRONG_KIND 2      /* the path names a value of another kind (false) */
#define ORL_SET_OUT_OF_RANGE 3    /* the value's range does not allow it (false) */
#define ORL_SET_NOT_WRITABLE 4    /* set, but the save did not reach the settings file (true;
                                     the registry copy may hold it) */
/* ORL_SET_NOT_FOUND for a null handle; ORL_SET_DONE before the first write. */
ORL_API int32_t ORL_CALL orlSettings_GetSetResult(orlHandle handle);

/* What the handle knows of its stored copies, as flags; 0 for a null handle. */
#define ORL_STORE_FILE_UNREADABLE 0x01      /* the settings file existed at load without readable
                                               settings; the first save keeps it aside as the
                                               file's name + ".unreadable" */
#define ORL_STORE_REGISTRY_UNREADABLE 0x02  /* the same for the registry copy ("Settings.unreadable") */
#define ORL_STORE_FILE_LOADED 0x04          /* the settings came from the settings file */
#define ORL_STORE_REGISTRY_LOADED 0x08      /* the settings came from the registry copy */
#define ORL_STORE_SAVED 0x10                /* at least one save ran since the load */
#define ORL_STORE_FILE_WRITTEN 0x20         /* the last save replaced the settings file */
#define ORL_STORE_REGISTRY_WRITTEN 0x40     /* the last save wrote the registry copy */
#define ORL_STORE_FILE_KEPT_ASIDE 0x80      /* an unreadable settings file was kept aside */
ORL_API int32_t ORL_CALL orlSettings_GetStoreState(orlHandle handle);

/* Which edition's tree a stored copy holds. A settings blob does not record the edition
 * that wrote it; the library judges it from the folders at the root of the stored tree
 * against the root folders of each edition's default tree. Both editions keep the
 * registry copy in the same place, and a handle of one edition that loads the other's
 * tree keeps only what fits its own catalogue (next to nothing): its first save
 * replaces the other edition's settings. A host can ask first and refuse to change
 * them. */
#define ORL_EDITION_NONE 0       /* no settings blob there, or its root does not read */
#define ORL_EDITION_RENDERER 1   /* the renderer's tree */
#define ORL_EDITION_APPLIANCE 2  /* the appliance's tree ("TarnRender") */
#define ORL_EDITION_UNKNOWN 3    /* a tree that matches neither edition's catalogue */
#define ORL_STORED_LIBRARY 0     /* which: the edition the library itself runs as */
#define ORL_STORED_FILE 1        /* which: the settings file, as orlSettings_Init found it */
#define ORL_STORED_REGISTRY 2    /* which: the registry copy, as orlSettings_Init found it */
/** The edition of the tree that `which` names (ORL_STORED_*).
 * @return ORL_EDITION_*; ORL_EDITION_NONE for a null handle.
 * @lasterror ERROR_INVALID_PARAMETER for an unknown `which` (ORL_EDITION_NONE). */
ORL_API int32_t ORL_CALL orlSettings_GetStoredEdition(orlHandle handle, int32_t which);

/* Several changes as one save. Between orlSettings_BeginUpdate and the matching
 * orlSettings_EndUpdate (they nest) every export that would save only notes that a
 * save is due; the revision does not move. The outermost EndUpdate then saves once
 * (revision + 1) when any save was due and returns true; it returns false when nothing
 * was due or no update was open. To drop the changes instead, release the handle with
 * orlSettings_Final without ending the update: nothing of them is stored. */
ORL_API orlBool ORL_CALL orlSettings_BeginUpdate(orlHandle handle);
ORL_API orlBool ORL_CALL orlSettings_EndUpdate(orlHandle handle);

/* ---- Renderer profiles and automatic selection ------------------------------------ */
/* A profile group (kind "profileRoot") gathers pages of one folder and stands in it
 * instead of them; each of its profiles (kind "profile") holds its own copy of those
 * pages, and the searches of the tree look only into the active one. Paths are resolved
 * like folder paths of the typed exports. A profile is named by its group's path, a
 * backslash (none when the group path ends with one) and its display name or id.
 * A path that does not resolve, or names a folder of another kind than a group (group
 * paths) or a profile (profile paths), gives false and ERROR_FILE_NOT_FOUND. */

/** The display name of the index-th profile group among the folder's children (resp. of
 * the index-th profile of a group), by the text-out convention.
 * @return true when the entry exists and its name fitted.
 * @lasterror 0 on success, ERROR_MORE_DATA when cut, ERROR_NO_MORE_ITEMS for a negative
 *            index or one past the end, ERROR_FILE_NOT_FOUND when the path does not
 *            resolve (or, for the profiles, names no group).
 * @saves no. */
ORL_API orlBool ORL_CALL orlSettings_EnumProfileGroups(orlHandle handle, const orlChar* path, int32_t index,
                                                       orlChar* buffer, int32_t* length);
ORL_API orlBool ORL_CALL orlSettings_EnumProfiles(orlHandle handle, const orlChar* groupPath, int32_t index,
                                                  orlChar* buffer, int32_t* length);
/** Gathers the folder's pages named in pageIds ("|"-separated ids or names) into a new
 * group with one profile holding them. An empty group name gets "Profile Group " and the
 * first free number.
 * @return true when a group was created; false (nothing changed) when none of the pages
 *         exists.
 * @lasterror ERROR_FILE_NOT_FOUND when the path does not resolve; otherwise not set.
 * @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_CreateProfileGroup(orlHandle handle, const orlChar* path, const orlChar* pageIds,
                                                        const orlChar* groupName, const orlChar* firstProfileName);
/** Dissolves a group that holds exactly one profile: its pages go back into the folder.
 * @return true when the group was dissolved.
 * @lasterror ERROR_ACCESS_DENIED when the group holds another number of profiles;
 *            ERROR_FILE_NOT_FOUND when the path names no group; otherwise not set.
 * @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_DeleteProfileGroup(orlHandle handle, const orlChar* groupPath);
/** A new, inactive profile holding the group's pages in their default state.
 * @return true when a profile was created.
 * @lasterror ERROR_FILE_NOT_FOUND when the path names no group; otherwise not set.
 * @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_AddProfile(orlHandle handle, const orlChar* groupPath, const orlChar* newName);
/** A new profile with the page values of another.
 * @return true when the copy was created; false when a profile of the group already has
 *         the new name (compared without regard to case).
 * @lasterror ERROR_FILE_NOT_FOUND when the path names no profile; otherwise not set.
 * @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_DuplicateProfile(orlHandle handle, const orlChar* groupPath,
                                                      const orlChar* profileName, const orlChar* newName);
/** Gives a profile another display name; its id stays, so what is remembered by id
 * (the last lens-memory profile) still finds it, and paths by the new name reach it.
 * @return true when renamed; false (nothing changed) when the new name is empty or
 *         another profile of the group has it (compared without regard to case; the
 *         profile's own name in another case is a rename).
 * @lasterror 0 on success; ERROR_FILE_NOT_FOUND when the path names no profile;
 *            ERROR_INVALID_PARAMETER for an empty name; ERROR_ALREADY_EXISTS when the
 *            name is taken.
 * @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_RenameProfile(orlHandle handle, const orlChar* groupPath,
                                                   const orlChar* profileName, const orlChar* newName);
/** Deletes a profile of a group that holds at least two.
 * @return true when deleted; false (nothing changed) for the last profile of a group.
 * @lasterror ERROR_FILE_NOT_FOUND when the path names no profile; otherwise not set.
 * @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_DeleteProfile(orlHandle handle, const orlChar* groupPath,
                                                   const orlChar* profileName);
/** @return true when the profile is its group's active one.
 * @lasterror ERROR_FILE_NOT_FOUND when the path names no profile; otherwise not set.
 * @saves no. */
ORL_API orlBool ORL_CALL orlSettings_IsProfileActive(orlHandle handle, const orlChar* groupPath,
                                                     const orlChar* profileName);
/** Makes the profile its group's active one, running its command line and recalling its
 * lens memory when lens-memory handling is enabled. With a null or empty group path every
 * profile of that display name in the tree is activated.
 * @return true when a profile was activated.
 * @lasterror ERROR_FILE_NOT_FOUND when a given group path and name name no profile.
 * @saves no; raises the revision when true, and the next save writes the selection. */
ORL_API orlBool ORL_CALL orlSettings_ActivateProfile(orlHandle handle, const orlChar* groupPath,
                                                     const orlChar* profileName);
/** @return true when the group's automatic selection is on.
 * @lasterror ERROR_FILE_NOT_FOUND when the path names no group; otherwise not set.
 * @saves no. */
ORL_API orlBool ORL_CALL orlSettings_IsProfileAutoselected(orlHandle handle, const orlChar* groupPath);
/** Switches the group's automatic selection on (non-zero) or off.
 * @return true when the group has an automatic selection setting.
 * @lasterror ERROR_FILE_NOT_FOUND when the path names no group; otherwise not set.
 * @saves no; raises the revision when true. */
ORL_API orlBool ORL_CALL orlSettings_SetAutoselectProfile(orlHandle handle, const orlChar* groupPath,
                                                          orlBool autoselect);

/** The playing video's properties for automatic selection: three "|"-separated lists of
 * 8-bit names (a null or empty text is an empty list; empty names are kept) and three
 * arrays the host owns, entry i belonging to name i: numbers, booleans (non-zero = true)
 * and UTF-16 texts (a null entry reads as empty). The library keeps only the pointers
 * and reads the arrays at every re-check, so they must stay valid and at least as long
 * as their lists until the next call or orlSettings_Final.
 * @lasterror not set.
 * @saves no. */
ORL_API void ORL_CALL orlSettings_SetProfileRuleInfos(orlHandle handle, const char* numberNames,
                                                      const char* boolNames, const char* strNames,
                                                      const double* numberValues, const orlBool* boolValues,
                                                      const orlChar* const* strValues);
/** Brings the selection up to date: every group with automatic selection evaluates its
 * rules (the appliance classifies its signal profiles instead).
 * @lasterror not set.
 * @saves no; raises the revision by one when the selection changed. */
ORL_API void ORL_CALL orlSettings_RecheckProfiles(orlHandle handle);
/** Diagnostics for settings tools: the rule messages of the last re-check, one line per
 * group whose rules failed ("group path: message"), empty when all were fine; by the
 * text-out convention.
 * @return true when the text fitted.
 * @lasterror 0 when it fits, ERROR_MORE_DATA when cut.
 * @saves no. */
ORL_API orlBool ORL_CALL orlSettings_GetProfileRuleMessages(orlHandle handle, orlChar* buffer, int32_t* length);

/** Checks a rule text (a profile group's autoselectRules) without storing it or choosing
 * a profile: prepares it as a re-check does (lower case, comments and blanks removed)
 * and reads every statement, also those after one whose condition holds, with the named
 * fields (bar-separated lists, as for orlSettings_SetProfileRuleInfos) all reading 0,
 * false or empty and the field display reading "?". Writes the evaluator's message (an
 * empty line when the text reads fine), then one line per statement read with the
 * quoted profile name as it stands (lower-cased). Needs no handle. A short buffer as
 * for every text (false, ERROR_MORE_DATA); a null rules text reads as empty. */
ORL_API orlBool ORL_CALL orlSettings_CheckProfileRules(const orlChar* rules, const char* numberNames,
                                                       const char* boolNames, const char* strNames, orlChar* buffer,
                                                       int32_t* length);
/** Diagnostics for settings tools: why each group stands as it does after the last
 * re-check, one line per group, "group path", a tab and the reason: "statement N (...)
 * chose "name"", "the else branch chose "name"", or why no rule chose (automatic
 * selection off, no rules, no statement holds, the rules failed). On the appliance one
 * line per signal category naming the signal profiles the classification chose. Group
 * paths are ids below the root. By the text-out convention (last error 0 when it fits);
 * empty before the first re-check. */
ORL_API orlBool ORL_CALL orlSettings_GetProfileChoices(orlHandle handle, orlChar* buffer, int32_t* length);

/* ---- Appliance profile pages, inheritance, temporary profile ---------------------- */
/* The appliance keeps its profiles below "profiles": categories (customProfileGroupN,
 * sourceProfiles, displayProfiles, the signal categories such as resProfiles, and
 * xtraProfiles with the temporary profile), each holding profiles whose pages hold only
 * the settings they override. Ids are 8-bit texts (a null id is empty and names
 * nothing); an id names its category by the part before its first "_", so a profile id
 * such as "customProfileGroup2_profile3" names the category and the profile. The
 * number of a profile is read after "profile" in the part after the first "_".
 * These exports work on any tree: one without "profiles" gives 0, false or null.
 * Every export that changes the tree saves when its result is true (or above 0); the
 * Is and Enum exports never save. None sets the thread's last error. */

/** A new category "customProfileGroupN" (N the smallest free number) with the display
 * name, an "activeProfileId" of 0 and a first profile "Profile 1".
 * @return N, or 0 when nothing was created. @saves when above 0. */
ORL_API int32_t ORL_CALL orlSettings_CreateTarnProfileGroup(orlHandle handle, const orlChar* name);
/** Gives the category named by id a new display name.
 * @return true when renamed. @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_RenameTarnProfileGroup(orlHandle handle, const char* id, const orlChar* name);
/** Removes the category with all its profiles and pages (built-in ones too).
 * @return true when removed. @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_DeleteTarnProfileGroup(orlHandle handle, const char* id);
/** A new, empty profile "<category>_profileN" of the category named by id.
 * @return N, or 0 when nothing was created. @saves when above 0. */
ORL_API int32_t ORL_CALL orlSettings_CreateTarnProfile(orlHandle handle, const char* id, const orlChar* name);
/** Gives the profile named by id a new display name.
 * @return true when renamed. @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_RenameTarnProfile(orlHandle handle, const char* id, const orlChar* name);
/** Deletes the profile named by id; the category's activeProfileId stays as it was.
 * @return true when deleted. @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_DeleteTarnProfile(orlHandle handle, const char* id);
/** Stores the profile's number in its category's activeProfileId (no set-value callback).
 * @return true when stored; false for a category without one (the signal categories) or
 *         an id without a number. @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_ActivateTarnProfile(orlHandle handle, const char* id);
/** @return true when the profile's number is its category's activeProfileId.
 * @saves no. */
ORL_API orlBool ORL_CALL orlSettings_IsActiveTarnProfile(orlHandle handle, const char* id);
/** Adds an empty page folder shaped like the page of that id in a fresh default tree.
 * @return true when added; false when the profile already holds it or the page does not
 *         exist. @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_AddPageToTarnProfile(orlHandle handle, const char* id, const char* page);
/** Removes the page folder of that id from the profile.
 * @return true when removed. @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_DeletePageFromTarnProfile(orlHandle handle, const char* id, const char* page);
/** Returns a setting of a profile page to inheritance by removing the page's own value
 * with exactly that id. An id without "_" (such as "temporary") names a folder anywhere
 * below "profiles".
 * @return true when a value was removed. @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_InheritTarnSetting(orlHandle handle, const char* id, const char* page,
                                                        const char* value);
/** The same by a value path below "profiles" ("profiles\" is put in front when missing);
 * the value is searched at any depth below the path's folder.
 * @return true when a value was removed; false for a path without a backslash.
 * @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_InheritTarnSetting2(orlHandle handle, const orlChar* path);
/** @return true when the page does not exist or holds no own value of that id or name.
 * @saves no. */
ORL_API orlBool ORL_CALL orlSettings_IsInheritTarnSetting(orlHandle handle, const char* id, const char* page,
                                                          const char* value);
/** The profiles for a page as a list of entries "id|label|" (a "|" inside an id or label
 * shows as "/"), the label being "category name: profile name":
 *   mode 0: the profiles that do not hold the page;
 *   mode 1: the profiles that hold it;
 *   mode 2: the profiles of the categories with an activeProfileId, the active one
 *           marked "category name: *profile name";
 *   mode 3: every profile but the temporary one, those holding the page marked, and
 *           after the last profile of each custom category the entry
 *           "<category>_new|category name: Save to New Profile|".
 * @return a LocalAlloc UTF-16 text the caller frees with LocalFree; null when no entry
 *         was listed. @saves no. */
ORL_API orlChar* ORL_CALL orlSettings_EnumTarnPageProfiles(orlHandle handle, const char* page, int32_t mode);

/** Empties the temporary profile (its own values and those of its pages).
 * @return true when any value was removed. @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_ClearTemporaryProfiles(orlHandle handle);
/** Writes the temporary values of a page into the page of the profile at target (a
 * folder path such as "profiles\customProfileGroup1\customProfileGroup1_profile1"),
 * or into the base settings when target is null or empty, creating them in a profile
 * page where missing and telling the set-value callback of each; then empties the
 * temporary page.
 * @return true when at least one value was stored; false, with the temporary values
 *         kept, when the temporary page or the target page does not exist.
 * @saves when true. */
ORL_API orlBool ORL_CALL orlSettings_StoreTemporaryValues(orlHandle handle, const char* page, const orlChar* target);
/** @return true when some active profile (selectable or signal category) holds its own
 * copy of the setting; the temporary profile does not count. @saves no. */
ORL_API orlBool ORL_CALL orlSettings_IsTarnValueProfiled(orlHandle handle, const char* valueId);

/* ---- Displays --------------------------------------------------------------------- */
/* The current display is the one whose identification matched the monitor last given to
 * orlSettings_Init or orlSettings_SetMonitor; display-specific settings are read and
 * written in its device folder. None of these exports sets the thread's last error or
 * saves. */

/** Makes monitor the current display (a null monitor changes nothing). The choice is
 * not stored. @saves no. */
ORL_API void ORL_CALL orlSettings_SetMonitor(orlHandle handle, orlMonitor monitor);
/** Copies the current display's device identifier (at most 16 characters) with its NUL
 * into buffer, which must hold 17 bytes; never more is written.
 * @return true when an identifier was copied; false when there is no current display,
 *         and false with an empty string for an identifier that would not fit.
 * @saves no. */
ORL_API orlBool ORL_CALL orlSettings_GetMonitorDeviceId(orlHandle handle, char* buffer);
/** @return whether the current display's EDID announces HDR (SMPTE ST 2084); false
 * without one. @saves no. */
ORL_API orlBool ORL_CALL orlSettings_DoesMonitorSupportHdr(orlHandle handle);
/** @return the current display's deepest colour depth per channel: 8, 10, 12 or 16
 * (8 without an EDID). @saves no. */
ORL_API int32_t ORL_CALL orlSettings_GetMonitorBitdepth(orlHandle handle);
/** The current display's EDID: *edid receives a LocalAlloc copy the caller frees with
 * LocalFree.
 * @return its length; 0 and a null pointer when there is none. @saves no. */
ORL_API int32_t ORL_CALL orlSettings_GetMonitorEdid(orlHandle handle, void** edid);

/** What orlSettings_DecodeEdid reads from EDID bytes. 8-bit texts are in the ANSI code
 * page (Windows-1252 on Linux), except vendor, which is UTF-8. */
typedef struct orlEdidInfo {
  char manufacturer[4];       /* the three letters of the manufacturer id and a NUL */
  char vendor[64];            /* the manufacturer's short name, empty when unknown */
  uint16_t productCode;
  uint32_t serialNumber;
  uint8_t week;               /* week of manufacture, 0 when not given */
  uint8_t year;               /* year of manufacture minus 1990 */
  char identityLines[4][64];  /* label, a tab and the text of each text descriptor */
  orlChar displayName[128];   /* the name the library gives the monitor */
  orlBool supportsHdr;        /* announces SMPTE ST 2084 */
  int32_t bitDepth;           /* deepest colour depth per channel: 8, 10, 12 or 16 */
} orlEdidInfo;
/** Decodes EDID bytes of any monitor, connected or not (an EDID file, a capture); takes
 * no handle.
 * @param edid the bytes; @param size their number; @param info receives the fields
 *        (texts cut to fit, always NUL-terminated).
 * @return true when the bytes hold a base block that decodes; false (null bytes or info,
 *         a size of 0 or less, no valid base block) leaves *info unchanged.
 * @lasterror not set. */
ORL_API orlBool ORL_CALL orlSettings_DecodeEdid(const void* edid, int32_t size, orlEdidInfo* info);

/* ---- Lens memory ------------------------------------------------------------------ */
/* These take no handle, act on the whole process, never save and do not set the
 * thread's last error. */

/** Called on the lens-memory worker thread, without any engine lock held, with the
 * registered context and ORL_TRUE when a lens-memory activation begins, ORL_FALSE when
 * it has ended. */
typedef void(ORL_CALL* orlLensMemoryCallback)(uint64_t context, orlBool activating);

/** Stores the callback and its context, replacing earlier ones; a null callback
 * disables the notifications. */
ORL_API void ORL_CALL orlSettings_RegisterLensMemoryCallback(orlLensMemoryCallback callback, uint64_t context);
/** Lets profile activation run command lines and request lens memories. Cannot be undone. */
ORL_API void ORL_CALL orlSettings_EnableLensMemoryHandling(void);
/** Makes the next lens-memory request run even when it equals the last one executed. */
ORL_API void ORL_CALL orlSettings_ResetLensMemory(void);

/** @name Outcomes of orlSettings_RecallLensMemory */
/** @{ */
#define ORL_LENS_INVALID_REQUEST 0 /**< the request was not accepted; nothing was sent */
#define ORL_LENS_RECALLED 1        /**< the projector acknowledged the recall */
#define ORL_LENS_ALREADY_THERE 2   /**< it reported that lens memory in use (Sony); nothing was sent */
#define ORL_LENS_PROJECTOR_OFF 3   /**< it is not powered on; nothing was sent */
#define ORL_LENS_UNREACHABLE 4     /**< no connection could be made */
#define ORL_LENS_REFUSED 5         /**< the password (JVC) or the community (Sony) was not accepted */
#define ORL_LENS_BUSY 6            /**< it stayed busy for longer than the busy bound (JVC) */
#define ORL_LENS_ERROR_CODE 7      /**< it answered with an error code (Sony) */
#define ORL_LENS_TIMED_OUT 8       /**< an answer did not come in time, or the time-out passed */
#define ORL_LENS_BAD_ANSWER 9      /**< it answered in a way its protocol does not allow */
/** @} */
/** The time-out of a recall when the caller gives none (milliseconds): longer than any
 * recall can take by the library's retry rules. */
#define ORL_LENS_DEFAULT_TIMEOUT_MS 360000

/** How a direct recall ended. */
typedef struct orlLensRecallInfo {
  int32_t outcome;          /**< one of ORL_LENS_* */
  int32_t errorCode;        /**< the projector's error code with ORL_LENS_ERROR_CODE and a refused
                                 Sony community (0x0201, "different community"); 0 otherwise */
  int32_t powerState;       /**< the power state read, -1 when none was: JVC the "PW" character
                                 ('0' standby, '1' on, '2' cooling...), Sony the status (3 on) */
  uint32_t ackMilliseconds; /**< with ORL_LENS_RECALLED: how long the acknowledgement took */
} orlLensRecallInfo;

/** Recalls a lens memory of a JVC or Sony projector directly, on the calling thread,
 * independent of profiles, displays, the lens-memory worker and its callback; takes no
 * handle. The call returns on the acknowledgement; after a quick one the lens may go
 * on moving for up to 29 seconds. Passwords and communities are never logged.
 * @param kind 8-bit text "JvcProjector" or "SonyProjector", as the device setting
 *        ipControlType names them.
 * @param address the projector's dotted-decimal IPv4 address (8-bit text).
 * @param port 0: the kind's own port (JVC 20554, Sony 53484); else 1 to 65535.
 * @param number the lens memory, 0 to 9. JVC numbers its memories from 1: 0 is the
 *        projector's memory 1, 9 its memory 10. Sony: the picture position value.
 * @param secret the JVC network password or the Sony community (four characters); an
 *        empty text means no password, or the community "SONY"; null takes the
 *        projector's entry in the projector configuration ("orlProjectors.ini" beside
 *        the library, or the file named by the environment variable ORL_PROJECTOR_CONFIG).
 * @param passwordForm JVC: "auto", "padded", "sha256" or "sha256pj"; null or empty
 *        takes the configuration's, else "auto".
 * @param timeoutMs bounds the whole recall; 0 or less: ORL_LENS_DEFAULT_TIMEOUT_MS.
 * @param info receives the details when not null (outcome ORL_LENS_INVALID_REQUEST and
 *        powerState -1 for a request that was not accepted).
 * @return the outcome, one of ORL_LENS_*; ORL_LENS_INVALID_REQUEST, without any
 *         network traffic, for a null kind or address, another kind, an address that
 *         is not dotted-decimal IPv4, a port or number out of range, an unknown form or
 *         a community that is not four characters.
 * @lasterror not set. @saves no. */
ORL_API int32_t ORL_CALL orlSettings_RecallLensMemory(const char* kind, const char* address, int32_t port,
                                                      int32_t number, const char* secret, const char* passwordForm,
                                                      int32_t timeoutMs, orlLensRecallInfo* info);

/* ---- Appliance online services ---------------------------------------------------- */
/* Requests to the appliance maker's web service. Texts are NUL-terminated 8-bit texts;
 * results allocated for the caller come from LocalAlloc and are freed with LocalFree.
 * The exports without a handle share process-wide state (the last update database):
 * call them one at a time. Every request blocks until the service answers. The
 * service's address, accounts and keys are configuration ("orlServices.ini" beside the
 * library, or the ORL_SERVICE_* environment variables; see docs/CONFIGURATION.md).
 * None of them sets the thread's last error; only the restores of orlSettings_CheckProfile6
 * and orlSettings_CheckProfile8 save. */

/** An appliance software version: four 16-bit numbers. */
typedef struct orlTarnVersion {
  uint16_t part[4];
} orlTarnVersion;

/** The remote-assistance record of a serial number.
 * @return date, NUL, key 1, NUL, key 2 (checked with the assistance key; empty when its
 *         signature does not hold), NUL, in a LocalAlloc block the caller frees with
 *         LocalFree; null when the service gives no well-formed record. */
ORL_API char* ORL_CALL orlSettings_CheckProfile2(const char* serialNumber);
/** Stores an assistance record. With a private key (PEM text; null or empty: none) key 2
 * is signed first.
 * @return true when the service answered "success". */
ORL_API orlBool ORL_CALL orlSettings_CheckProfile3(const char* serialNumber, const char* assistDate,
                                                   const char* assistKey1, const char* assistKey2,
                                                   const char* privateKey);
/** Fetches and verifies the update database.
 * @return true when it offers appliance software: *count versions, each with its state
 *         (400 or more: offered) and change log (a UTF-16 text or null), in three
 *         LocalAlloc arrays the caller frees with LocalFree, each change log too. False
 *         (null arrays, count 0) otherwise. */
ORL_API orlBool ORL_CALL orlSettings_CheckProfile4(const char* serialNumber, int32_t* count,
                                                   orlTarnVersion** versions, uint32_t** states,
                                                   orlChar*** changeLogs);
/** Brings the installation's updater in line with the verified update database,
 * fetching and unpacking it when it does not match. The library never starts it.
 * @return true when the updater matches the database (afterwards). */
ORL_API orlBool ORL_CALL orlSettings_CheckProfile5(void);
/** Settings backup slots of the service: store (non-zero) with a name stores the settings,
 * without a name empties the slot; restore (zero) of slot -1 resets to the default
 * settings, of another slot brings its settings back; a restore makes monitor the
 * current display.
 * @return true when the service took the backup, or the restore replaced the settings.
 * @saves on a successful restore (a reset stores revision 2); a store does not. */
ORL_API orlBool ORL_CALL orlSettings_CheckProfile6(orlHandle handle, const char* serialNumber, int32_t slotIndex,
                                                   const char* backupName, int32_t store, orlMonitor monitor);
/** @return the service's description of the slots of a serial number (LocalAlloc, freed
 * with LocalFree), or null. */
ORL_API char* ORL_CALL orlSettings_CheckProfile7(const char* serialNumber);
/** Settings backup in a file (8-bit path): store (non-zero) writes the settings blob to
 * it, restore (zero) reads it back and makes monitor the current display.
 * @return true when written, or when the file held settings that replaced the tree.
 * @saves on a successful restore (the file's revision + 1); a store does not. */
ORL_API orlBool ORL_CALL orlSettings_CheckProfile8(orlHandle handle, const char* fileName, int32_t store,
                                                   orlMonitor monitor);
/** Support mail: subject, body and the files of a "|"-separated path list (may be null)
 * packed into one zip archive of the given name.
 * @return true when the service answered "+". */
ORL_API orlBool ORL_CALL orlSettings_CheckProfile11(const char* subject, const char* body, const char* attachments,
                                                    const char* archiveName);

#ifdef __cplusplus
}
#endif

#endif /* ORLSETTINGS_H */
