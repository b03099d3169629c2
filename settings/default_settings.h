// The default settings tree, built from the built-in catalogue.
//
// The catalogue is seven description texts (settings/catalogue/*.txt), embedded in the
// library at build time: four for the renderer (processing, scaling, rendering,
// configuration) and three for the appliance (settings, configuration, profiles).
// One edition's texts are joined under a root folder and parsed once per process into a
// template tree; CreateDefaultSettings returns a fresh copy of it in which every value
// holds its catalogue value and shares the template value's descriptor (id, name, help,
// range, neutral and default: settings/value_descriptor.h).
//
// The store builds a default tree whenever nothing stored can be read and as the target
// into which a stored tree is merged, up to three times per load, so the texts are
// parsed once per process and every call only copies.
#pragma once

#include <string_view>

#include "platform/text_types.h"
#include "settings/folder.h"

namespace orl {

enum class CatalogueEdition { Renderer, Appliance };

// The edition the process builds: the appliance's when ApplianceMode() is set.
CatalogueEdition CurrentCatalogueEdition();

// The whole description text of a default tree of the edition: the root element, for the
// renderer the empty "devices" folder, then the edition's catalogue texts in order and
// the root's closing element. Prepared on first use; the reference stays valid for the
// life of the process. Safe for concurrent use.
const WideString& DefaultSettingsDescription(CatalogueEdition edition);

// A new, independent default tree of the edition; the result is its root (id "root")
// and belongs to the caller. The built-in texts are well formed, so the result is never
// none. Safe for concurrent use (each call builds its own tree). The first call of an
// edition also parses its template.
Ref<IFolder> CreateDefaultSettings(CatalogueEdition edition);

// The same for CurrentCatalogueEdition().
Ref<IFolder> CreateDefaultSettings();

// The descriptor of a value of CurrentCatalogueEdition()'s template whose written record
// head and props tail (ValueDescriptor::recordHead, propsTail) are exactly these bytes,
// or null: a value read from a stored record shares it instead of a descriptor of its
// own. Lives as long as the process. Safe for concurrent use, also with
// ShareTemplateDescriptors; builds the template on first use and takes no lock after.
// Values of the other templates (ShareTemplateDescriptors) are found the same way when
// the edition's template has none with those parts.
ValueDescriptor* FindCatalogueDescriptor(std::string_view recordHead, std::string_view propsTail);

// Lets values read from stored records share the descriptors of another template's
// values (MakeTreeTemplate: the device folders), found by their written parts as above.
// The template must live as long as the process. Safe for concurrent use.
void ShareTemplateDescriptors(const IFolder* templateRoot);

// The default profile folders of an appliance tree. When root holds the category
// "sourceProfiles" below "profiles" (recursive FindFolder for "profiles", then for
// "sourceProfiles" in it), appends the eight plain folders "sourceProfiles_profile1" to
// "sourceProfiles_profile8", named "Device 1" to "Device 8"; when it holds
// "displayProfiles" there, appends "displayProfiles_profile1" to "..._profile4", named
// "Display 1" to "Display 4". Each has tab "NoneTab", version and compatibility 1 and
// empty help. Existing folders are not looked for: each call adds them again. A tree
// without those categories (the renderer's) is left as it is; root may be null.
void AddDefaultProfileFolders(IFolder* root);

}  // namespace orl
