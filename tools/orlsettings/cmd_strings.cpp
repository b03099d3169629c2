// delete-string and rename-string: every text value holding a given text, across the
// whole tree.
#include "cli_context.h"
#include "output.h"

namespace orlcli {

namespace {

struct StringArgs {
  std::string text, newText;
  bool ignoreCase = false;
};

int Report(Context& ctx, bool matched, const std::string& text, const char* verb) {
  if (!matched) Refuse("No text value holds " + Quote(text) + ".");
  if (ctx.json) {
    int64_t revision = 0;
    orlSettings_GetRevision(ctx.Open().handle(), &revision);
    PrintJson({{"text", text}, {"result", verb}, {"revision", revision}});
  }
  return kSuccess;
}

int RunDelete(Context& ctx, const StringArgs& a) {
  Text t = FromUtf8(a.text);
  bool matched = orlSettings_DeleteString(ctx.Open().handle(), t.c_str(), a.ignoreCase ? ORL_FALSE : ORL_TRUE);
  return Report(ctx, matched, a.text, "deleted");
}

int RunRename(Context& ctx, const StringArgs& a) {
  Text from = FromUtf8(a.text), to = FromUtf8(a.newText);
  bool matched =
      orlSettings_RenameString(ctx.Open().handle(), from.c_str(), to.c_str(), a.ignoreCase ? ORL_FALSE : ORL_TRUE);
  return Report(ctx, matched, a.text, "renamed");
}

}  // namespace

void AddStringCommands(CLI::App& app, Context& ctx) {
  static StringArgs del, ren;
  CLI::App* d = AddCommand(app, ctx, "delete-string",
                           "empty every text value holding TEXT (inside appliance profiles: remove it)");
  d->add_option("TEXT", del.text, "the text to look for")->required();
  d->add_flag("-i,--ignore-case", del.ignoreCase, "match without regard to case");
  d->callback([&ctx] { ctx.run = [&ctx] { return RunDelete(ctx, del); }; });

  CLI::App* r = AddCommand(app, ctx, "rename-string", "replace every text value holding OLD by NEW");
  r->add_option("OLD", ren.text, "the text to look for")->required();
  r->add_option("NEW", ren.newText, "its replacement")->required();
  r->add_flag("-i,--ignore-case", ren.ignoreCase, "match without regard to case");
  r->callback([&ctx] { ctx.run = [&ctx] { return RunRename(ctx, ren); }; });
}

}  // namespace orlcli
