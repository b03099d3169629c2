/*
 * Guesses which edition a stored tree came from by comparing its root folder ids with those of
 * both default trees, which are read once and kept as id lists.
 */
#include "settings/edition_match.h"

#include <algorithm>

#include "settings/name_match.h"

namespace orl {

namespace {

std::vector<AnsiString> RootFolderIds(CatalogueEdition edition) {
  std::vector<AnsiString> ids;
  Ref<IFolder> root = CreateDefaultSettings(edition);
  for (int32_t i = 0; root && i < root->FolderCount(); ++i) ids.push_back(root->FolderAt(i)->GetID());
  return ids;
}

bool Holds(const std::vector<AnsiString>& ids, const AnsiString& id) {
  return std::any_of(ids.begin(), ids.end(), [&](const AnsiString& own) { return SameName(own, id); });
}

}  // namespace

std::optional<CatalogueEdition> MatchCatalogueEdition(const std::vector<AnsiString>& rootFolderIds) {
  // Function-local statics: built once, safely across threads.
  static const std::vector<AnsiString> renderer = RootFolderIds(CatalogueEdition::Renderer);
  static const std::vector<AnsiString> appliance = RootFolderIds(CatalogueEdition::Appliance);
  int rendererOnly = 0, applianceOnly = 0;
  // For "processing" and "config", the first is known only to the renderer and counts, the second
  // is in both and does not, so the renderer wins 1 to 0. A repeated id counts each time.
  for (const AnsiString& id : rootFolderIds) {
    const bool inRenderer = Holds(renderer, id), inAppliance = Holds(appliance, id);
    if (inRenderer && !inAppliance) ++rendererOnly;
    if (inAppliance && !inRenderer) ++applianceOnly;
  }
  if (rendererOnly > applianceOnly) return CatalogueEdition::Renderer;
  if (applianceOnly > rendererOnly) return CatalogueEdition::Appliance;
  // A tie, including 0 to 0, gives no edition.
  return std::nullopt;
}

}  // namespace orl
