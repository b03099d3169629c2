// Which edition's catalogue a stored tree belongs to. A settings blob does not record
// the edition that wrote it, but the two editions' trees differ at their root: the
// renderer's holds "processing", "scalingParent", "rendering" and "devices", the
// appliance's "settings" and "profiles" (both hold "config").
#pragma once

#include <optional>
#include <vector>

#include "platform/text_types.h"
#include "settings/default_settings.h"

namespace orl {

// The edition whose default tree has more of rootFolderIds among its root's folders
// than the other's, counting only ids that one edition has and the other has not
// (compared without regard to case, as paths are). None when neither has more: an
// empty root, or one of folders that no edition knows. The default trees are built
// once per process, on first use. Safe for concurrent use.
std::optional<CatalogueEdition> MatchCatalogueEdition(const std::vector<AnsiString>& rootFolderIds);

}  // namespace orl
