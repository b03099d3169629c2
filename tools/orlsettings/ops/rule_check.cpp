#include "rule_check.h"

#include <cctype>
#include <set>

#include "value_info.h"

namespace orlcli {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return s;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The inserted part of a message "Text "inserted"." (empty when it has none).
std::string Inserted(const std::string& message) {
  size_t open = message.find('"'), close = message.rfind('"');
  return open == std::string::npos || close <= open ? std::string() : message.substr(open + 1, close - open - 1);
}

bool HasConnectorInside(const std::string& operand) {
  for (const char* c : {"and", "or", "&", "|"}) {
    if (operand.find(c) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

const std::vector<RuleField>& KnownRuleFields() {
  static const std::vector<RuleField> fields = {
      {"srcfps", "number", "frame rate of the source, in frames per second"},
      {"srcwidth", "number", "width of the source picture in pixels"},
      {"srcheight", "number", "height of the source picture in pixels"},
      {"uncroppedsrcwidth", "number", "width of the source picture in pixels, black bars included"},
      {"uncroppedsrcheight", "number", "height of the source picture in pixels, black bars included"},
      {"croppedsrcwidth", "number", "width of the source picture in pixels, black bars cropped"},
      {"croppedsrcheight", "number", "height of the source picture in pixels, black bars cropped"},
      {"targetwidth", "number", "width of the area the picture is scaled to, in pixels"},
      {"targetheight", "number", "height of the area the picture is scaled to, in pixels"},
      {"uncroppedtargetwidth", "number", "target width in pixels, for the picture with its black bars"},
      {"uncroppedtargetheight", "number", "target height in pixels, for the picture with its black bars"},
      {"croppedtargetwidth", "number", "target width in pixels, for the picture without its black bars"},
      {"croppedtargetheight", "number", "target height in pixels, for the picture without its black bars"},
      {"ar", "number", "aspect ratio of the picture (width divided by height); waits for black bar detection"},
      {"srcar", "number", "aspect ratio of the source (width divided by height); waits for black bar detection"},
      {"profilear", "number", "aspect ratio used for profile selection (width divided by height)"},
      {"gamutindex", "number", "colour gamut of the source: 0 SMPTE C, 1 EBU/PAL, 2 BT.709, 3 DCI-P3, 4 BT.2020"},
      {"srcbits", "number", "bits per colour component of the source"},
      {"hdr", "boolean", "the source is HDR"},
      {"hlg", "boolean", "the HDR source uses HLG (otherwise PQ)"},
      {"3d", "boolean", "the source is 3D"},
      {"srcinterlaced", "boolean", "the source is interlaced"},
      {"blackbarsdetected", "boolean", "black bar detection has given its result"},
      {"display", "string", "the name of the display the video plays on"},
      {"file", "string", "the file name of the video, compared as a file-name mask"},
  };
  return fields;
}

std::string RuleHint(const std::string& message) {
  const std::string what = Inserted(message);
  if (StartsWith(message, "Unknown number field") || StartsWith(message, "Unknown boolean field") ||
      StartsWith(message, "Unknown string field")) {
    if (HasConnectorInside(what)) {
      return "Each comparison needs its own brackets: write if (srcfps > 30) and (hdr) 'name', not if (srcfps > 30 "
             "and hdr) 'name'.";
    }
    if (what.empty()) {
      return "A number cannot begin with a minus sign: write 0-1 instead of -1.";
    }
    return "The rules know only the fields the player supplies (docs/RULES.md lists them), in lower case; a text to "
           "compare with goes in quotes.";
  }
  // The other messages, by how they begin, and what to do about each.
  static const struct {
    const char* begins;
    const char* hint;
  } kHints[] = {
      {"Expected some sort of \"if\"",
       "Each statement begins with if, elseif or else, the condition follows directly in brackets, and the "
       "profile name stands in matching quotes: if (srcfps > 30) 'Video' else 'Film'."},
      {"You need to put every statement",
       "Every condition goes in brackets, also a single one: if (hdr) 'name'."},
      {"Expected some sort of \"and\"",
       "Between two bracketed conditions stands and or or, directly followed by the next bracket; check that "
       "every ( has its )."},
      {"Don't mix \"and\" and \"or\"",
       "Bracket the conditions that belong together: if ((a > 1) and (b > 1)) or (c > 1) 'name'."},
      {"Invalid boolean operator",
       "A yes-or-no field stands alone (hdr), negated (!hdr or nothdr), or is compared with = or <> to true or "
       "false."},
      {"Invalid value for field",
       "A text to compare with stands in matching quotes: display = 'Projector'."},
      {"Invalid string operator",
       "Texts are compared with = or <> only."},
      {"Invalid operator",
       "Numbers are compared with =, ==, <>, !=, #, <, <=, > or >=."},
      {"Don't mix add/sub",
       "One side of a comparison uses either + and - or * and /, never both: write srcfps*2 > 100, not "
       "srcfps*2+1 > 101."},
      {"Don't know how to interpet",
       "Numbers use a dot as decimal separator, and an operator stands between every two of them."},
  };
  for (const auto& h : kHints) {
    if (StartsWith(message, h.begins)) return h.hint;
  }
  return {};
}

nlohmann::json CheckRules(orlHandle h, const std::string& groupPath, const std::string& rules) {
  std::string numbers, bools, strings;
  std::set<std::string> fileFields;
  for (const RuleField& f : KnownRuleFields()) {
    std::string* list = f.kind[0] == 'n' ? &numbers : f.kind[0] == 'b' ? &bools : &strings;
    *list += (list->empty() ? "" : "|") + std::string(f.name);
  }
  // Every file... name the text uses is a file-name field.
  const std::string lower = Lower(rules);
  for (size_t at = lower.find("file"); at != std::string::npos; at = lower.find("file", at + 4)) {
    size_t end = at + 4;
    while (end < lower.size() && (std::isalnum(static_cast<unsigned char>(lower[end])) || lower[end] == '_')) ++end;
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(lower[at - 1])) || lower[at - 1] == '_')) continue;
    std::string name = lower.substr(at, end - at);
    if (name != "file" && fileFields.insert(name).second) strings += "|" + name;
  }
  Text text = FromUtf8(rules);
  std::string out;
  ReadText(
      [&](orlChar* b, int32_t* n) {
        return orlSettings_CheckProfileRules(text.c_str(), numbers.c_str(), bools.c_str(), strings.c_str(), b, n);
      },
      &out);
  std::vector<std::string> lines;
  for (size_t start = 0;;) {
    size_t nl = out.find('\n', start);
    lines.push_back(out.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  const std::string message = lines.empty() ? std::string() : lines[0];
  nlohmann::json profiles = nlohmann::json::array(), unknown = nlohmann::json::array(),
                 warnings = nlohmann::json::array();
  // The group's profiles by id and display name, as the selection finds them (without
  // regard to case).
  std::set<std::string> known;
  bool haveGroup = false;
  if (!groupPath.empty()) {
    if (auto folders = ChildFolders(h, groupPath)) {
      haveGroup = true;
      for (const Entry& e : *folders) {
        if (e.kind == "profile") known.insert(Lower(e.id)), known.insert(Lower(e.name));
      }
    }
  }
  std::set<std::string> warned;
  for (size_t i = 1; i < lines.size(); ++i) {
    profiles.push_back(lines[i]);
    if (haveGroup && !known.count(Lower(lines[i])) && warned.insert(lines[i]).second) {
      unknown.push_back(lines[i]);
      warnings.push_back("The rules choose \"" + lines[i] + "\", which is no profile of the group; that statement "
                         "would end the selection with \"Profile \"" + lines[i] + "\" not found.\"");
    }
  }
  nlohmann::json doc = {{"ok", message.empty()}, {"message", message}, {"profiles", profiles},
                        {"unknownProfiles", unknown}, {"warnings", warnings}};
  if (!message.empty()) doc["hint"] = RuleHint(message);
  return doc;
}

bool IsGroupRules(orlHandle h, const std::string& path, std::string* groupPath) {
  std::string canonical = ValueField(h, path, ORL_VALUE_PATH);
  size_t cut = canonical.rfind('\\');
  if (cut == std::string::npos || canonical.substr(cut + 1) != "autoselectRules") return false;
  std::string group = canonical.substr(0, cut);
  if (FolderText(h, group, ORL_FOLDER_KIND) != "profileRoot") return false;
  *groupPath = group;
  return true;
}

}  // namespace orlcli
