// Trees that copies are made from: the default settings of each edition, the device
// folder templates. Copies (IFolder::CopyTree) share the template values' descriptors,
// which keep their written record parts, so that each copy holds only its current
// values and writes its records by copying those parts whole.
#pragma once

#include "settings/folder.h"

namespace orl {

// Makes root a template: its values keep their record parts (TIValue::KeepRecordParts).
// The result is never released and must not be changed afterwards; copying from it only
// reads it, so threads may copy it at the same time. Null for a null root.
const IFolder* MakeTreeTemplate(Ref<IFolder> root);

}  // namespace orl
