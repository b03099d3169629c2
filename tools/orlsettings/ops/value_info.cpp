/*
 * Reads a value's description out of the library one text field at a time and assembles it into a
 * JSON object. ValueField and FactoryValueText fetch the raw texts, and TypedJson turns them into
 * numbers, booleans or strings by the value's kind. DescribeValueJson joins these with the numeric
 * limits and flags of orlValueInfo. A text that cannot be read becomes an empty one instead of an
 * error.
 */
#include "value_info.h"

#include <cstdlib>

#include "descriptions.h"

namespace orlcli {

std::string ValueField(orlHandle h, const std::string& pathUtf8, int32_t field) {
  Text path = FromUtf8(pathUtf8);
  std::string out;
  if (!ReadText([&](orlChar* b, int32_t* n) { return orlSettings_GetValueText(h, path.c_str(), field, b, n); }, &out)) {
    return {};
  }
  return out;
}

std::string FactoryValueText(orlHandle h, const std::string& pathUtf8) {
  Text path = FromUtf8(pathUtf8);
  std::string out;
  if (!ReadText([&](orlChar* b, int32_t* n) { return orlSettings_GetFactoryValueText(h, path.c_str(), b, n); }, &out)) {
    return {};
  }
  return out;
}

// Tests the path the library reports, not the caller's spelling. An unreadable value gives an
// empty path, which holds no backslash, so the answer is false.
bool IsSelectionState(orlHandle h, const std::string& pathUtf8) {
  std::string canonical = ValueField(h, pathUtf8, ORL_VALUE_PATH);
  size_t cut = canonical.rfind('\\');
  if (cut == std::string::npos) return false;
  std::string id = canonical.substr(cut + 1);
  if (id != "activeProfile" && id != "autoselectActive") return false;
  std::string kind = FolderText(h, canonical.substr(0, cut), ORL_FOLDER_KIND);
  // Id and folder kind must match as a pair: an "activeProfile" directly in a "profileRoot" folder
  // counts as an ordinary setting.
  return (id == "activeProfile" && kind == "profile") || (id == "autoselectActive" && kind == "profileRoot");
}

nlohmann::json TypedJson(const std::string& kind, const std::string& text) {
  // An empty or non-numeric text becomes 0 here, not null.
  if (kind == "integer") return std::strtoll(text.c_str(), nullptr, 10);
  if (kind == "boolean") return text == "true";
  return text;
}

std::optional<nlohmann::json> DescribeValueJson(orlHandle h, const std::string& pathUtf8) {
  Text path = FromUtf8(pathUtf8);
  orlValueInfo info{};
  // This call decides whether the path names a value; the field reads below cannot tell a missing
  // value from an empty text.
  if (!orlSettings_DescribeValue(h, path.c_str(), &info)) return std::nullopt;
  auto field = [&](int32_t f) { return ValueField(h, pathUtf8, f); };
  std::string kind = field(ORL_VALUE_KIND);
  nlohmann::json j = {{"path", field(ORL_VALUE_PATH)},
                      {"id", field(ORL_VALUE_ID)},
                      {"name", field(ORL_VALUE_NAME)},
                      {"help", field(ORL_VALUE_HELP)},
                      {"description", DescriptionAt(h, pathUtf8)},
                      {"kind", kind},
                      {"range", field(ORL_VALUE_RANGE)}};
  const char* forms[] = {"any", "interval", "list"};
  // The bounds check keeps an unknown form from indexing past the three names; it is reported as
  // "any".
  j["rangeForm"] = info.rangeForm >= 0 && info.rangeForm <= 2 ? forms[info.rangeForm] : "any";
  if (info.rangeForm == ORL_RANGE_INTERVAL) {
    j["minimum"] = info.minimum;
    j["maximum"] = info.maximum;
  }
  if (info.rangeForm == ORL_RANGE_LIST) {
    nlohmann::json choices = nlohmann::json::array();
    for (int32_t i = 0; i < info.choiceCount; ++i) {
      std::string item;
      if (!ReadText([&](orlChar* b, int32_t* n) { return orlSettings_EnumValueChoices(h, path.c_str(), i, b, n); },
                    &item)) {
        // The list ends at the first unreadable choice, so it can be shorter than choiceCount.
        break;
      }
      choices.push_back(item);
    }
    j["choices"] = choices;
  }
  std::string factory = FactoryValueText(h, pathUtf8), catalogue = field(ORL_VALUE_DEFAULT);
  j["default"] = TypedJson(kind, factory);
  // The texts are compared before typing, so two spellings of one number count as different.
  if (catalogue != factory) j["catalogueDefault"] = TypedJson(kind, catalogue);
  // A boolean's neutral value is stored as a number.
  j["neutral"] = TypedJson(kind == "boolean" ? "integer" : kind, field(ORL_VALUE_NEUTRAL));
  j["value"] = TypedJson(kind, field(ORL_VALUE_CURRENT));
  j["page"] = field(ORL_VALUE_PAGE);
  j["pageName"] = field(ORL_VALUE_PAGE_NAME);
  j["tab"] = field(ORL_VALUE_TAB);
  j["profileable"] = info.profileable != 0;
  j["inProfile"] = info.inProfile != 0;
  return j;
}

}  // namespace orlcli
