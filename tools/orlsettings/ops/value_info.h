// A value's description read through the describe exports, as the operations hand it on.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "../library.h"

namespace orlcli {

// {path, id, name, help, description (the tool's own, see descriptions.h), kind, range,
// rangeForm ("any", "interval", "list"), minimum, maximum (interval), choices (list),
// default, neutral, value, page, pageName, tab, profileable, inProfile}, and
// catalogueDefault where the catalogue's default field differs from default; default is
// the value a new settings file holds (FactoryValueText). default, catalogueDefault,
// neutral and value are numbers for integers, true or false for booleans, texts
// otherwise (binary values in hexadecimal). None when the path names no value.
std::optional<nlohmann::json> DescribeValueJson(orlHandle h, const std::string& path);

// The value a new settings file holds for the value at path (orlSettings_GetFactoryValueText),
// in the form of ORL_VALUE_CURRENT: what "default" means to the user, and what a reset
// restores. Empty when it cannot be read.
std::string FactoryValueText(orlHandle h, const std::string& path);

// Whether the value at path is run-time selection state that every load of the settings
// sets anew (a profile's activeProfile, a group's autoselectActive) rather than a setting:
// diff and reset leave it alone.
bool IsSelectionState(orlHandle h, const std::string& path);

// One text field of orlSettings_GetValueText; empty when it cannot be read.
std::string ValueField(orlHandle h, const std::string& path, int32_t field);

// A value text of orlSettings_GetValueText (ORL_VALUE_DEFAULT, _NEUTRAL, _CURRENT) as
// the JSON of its kind.
nlohmann::json TypedJson(const std::string& kind, const std::string& text);

}  // namespace orlcli
