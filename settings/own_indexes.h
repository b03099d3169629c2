// The indexes a folder keeps of its own lists (see TIFolder::FindOwnFolder).
#pragma once

#include <cstdint>

#include "settings/child_index.h"
#include "settings/folder.h"

namespace orl {

struct TIFolder::OwnIndexes {
  // TreeShapeChangeCount() when each index was built; an index is used only while the
  // count is unchanged.
  uint64_t foldersShape = UINT64_MAX;
  uint64_t valuesShape = UINT64_MAX;
  ChildIndex folders;
  ChildIndex values;
};

}  // namespace orl
