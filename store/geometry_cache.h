// Housekeeping of the renderer's geometry cache: the folder "geometry cache" beside the
// library holds files the renderer writes; those the settings tree no longer refers to
// are deleted, once per process, 20 seconds after the first appliance profile re-check.
#pragma once

#include <vector>

#include "platform/text_types.h"
#include "settings/folder.h"

namespace orl {

// The cache file names the tree refers to: for every folder (children before the
// folder itself) whose own values hold integers geometryWidth W and geometryHeight H
// and a 4-byte binary geometryCrc C, "WWWWWW-HHHHHH-cccccccc-v2.geometry" (W and H
// zero-padded to at least 6 digits, C as 8 lower-case hexadecimal digits, read
// little-endian).
std::vector<WideString> CollectGeometryFileNames(IFolder* root);

// The first call in the process gathers the names from root and starts a thread that
// waits 20 seconds and then deletes every file in the cache folder whose name (A to Z
// and the Latin-1 letters folded) is not among them. Later calls do nothing. The
// thread works on its own copy of the names and holds a reference on the library, so
// unloading the library waits for it. Deletion failures are ignored.
void CleanGeometryCache(IFolder* root);

// The deletion itself, on the calling thread: the cache folder of the library's own
// folder, keeping the given names.
void DeleteUnreferencedGeometryFiles(const std::vector<WideString>& keep);

// Called when the library is unloaded: releases the process-wide list.
void ReleaseGeometryCacheState();
// Tests: forgets that the names were gathered.
void ResetGeometryCacheForTesting();

}  // namespace orl
