// The indexes a folder keeps of its own lists (see TIFolder::FindOwnFolder).
#pragma once

#include <cstdint>

#include "settings/child_index.h"
#include "settings/folder.h"

namespace orl {

// The index of one list.
struct OwnIndex {
  // TreeShapeChangeCount() when it was built; it is used only while the count is
  // unchanged.
  uint64_t builtAt = UINT64_MAX;
  ChildIndex entries;
};

struct TIFolder::OwnIndexes {
  OwnIndex folders;
  OwnIndex values;
};

}  // namespace orl
