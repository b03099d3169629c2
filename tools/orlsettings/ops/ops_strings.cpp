// Operations on every text value holding a given text: delete-string, rename-string.
#include "ops.h"

namespace orlcli {

namespace {

// The last argument passed to the library is the reverse of ignoreCase: true becomes ORL_FALSE,
// false becomes ORL_TRUE.
Json DeleteString(Session& s, const Json& args) {
  const std::string text = NeedText(args, "text");
  Text t = FromUtf8(text);
  if (!orlSettings_DeleteString(s.handle(), t.c_str(), ArgBool(args, "ignoreCase") ? ORL_FALSE : ORL_TRUE)) {
    // A zero result is read as no match. Refuse does not return, so RequireSaved judges only a
    // deletion that took place.
    Refuse("No text value holds " + Quote(text) + ".");
  }
  RequireSaved(s);
  return {{"text", text}, {"result", "deleted"}, {"revision", s.Revision()}};
}

Json RenameString(Session& s, const Json& args) {
  const std::string text = NeedText(args, "old"), replacement = NeedText(args, "new");
  Text from = FromUtf8(text), to = FromUtf8(replacement);
  if (!orlSettings_RenameString(s.handle(), from.c_str(), to.c_str(), ArgBool(args, "ignoreCase") ? ORL_FALSE : ORL_TRUE)) {
    Refuse("No text value holds " + Quote(text) + ".");
  }
  RequireSaved(s);
  // "text" carries the old text, as in delete-string; the replacement is not repeated in the
  // answer.
  return {{"text", text}, {"result", "renamed"}, {"revision", s.Revision()}};
}

}  // namespace

void AddStringOperations(std::vector<Operation>* ops) {
  ops->push_back({"delete-string", true, DeleteString});
  ops->push_back({"rename-string", true, RenameString});
}

}  // namespace orlcli
