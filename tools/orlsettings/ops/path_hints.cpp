/*
 * Words the refusals for paths that name nothing and ends the operation with them. NoValue tries
 * its explanations in a fixed order, first a folder, then a wrong separator, then a value of the
 * same id elsewhere, and gives the first that fits. NoFolder offers only the separator hint.
 * Neither returns, so callers may use their result right after the call.
 */
#include "path_hints.h"

#include "../output.h"
#include "value_info.h"

namespace orlcli {

namespace {

std::string SlashHint(const std::string& path) {
  if (path.find('/') == std::string::npos) return {};
  std::string fixed = path;
  for (char& c : fixed) {
    if (c == '/') c = '\\';
  }
  // Every slash is replaced, so a/b/c is suggested as a\b\c; whether that path exists is not
  // checked.
  return " The separator in settings paths is \\, not /: " + Quote(fixed) + ".";
}

std::string LastComponent(const std::string& path) {
  size_t cut = path.rfind('\\');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

void NoValue(orlHandle h, const std::string& path) {
  Text p = FromUtf8(path);
  if (!path.empty() && orlSettings_PathExists(h, p.c_str())) {
    Refuse(Quote(path) + " is a folder, not a value; list shows what it holds.");
  }
  std::string hint = SlashHint(path);
  if (hint.empty() && path.find('\\') != std::string::npos) {
    // The value may still exist under another path: its page moved into a profile group.
    std::string id = LastComponent(path);
    // The lookup uses the id alone: for a\b\c it asks for c, and the "path" of the answer is the
    // one to suggest.
    if (auto d = DescribeValueJson(h, id)) {
      std::string works = (*d)["path"];
      if ((*d)["inProfile"].get<bool>()) {
        hint = " Its page now lies in a profile group; the path that works is " + Quote(works) + ".";
      } else {
        hint = " A value " + Quote(id) + " exists at " + Quote(works) + ".";
      }
    }
  }
  Refuse("No value " + Quote(path) + " exists." + hint);
}

void NoFolder(orlHandle h, const std::string& path) {
  Refuse("No folder " + Quote(path) + " exists." + SlashHint(path));
}

}  // namespace orlcli
