// __complete: the candidates of shell completion, for the bash completion script
// (tools/orlsettings/completion/orlsettings.bash). Not listed in the help.
//
//   orlsettings __complete -- WORD... CURRENT
//
// WORDs are the words typed after the program's name, CURRENT the (possibly empty)
// word being completed, all without the shell's quoting. Prints one candidate per line:
// commands, options of the command (or of the program), settings paths read from the
// live settings through the list operation (folders end with "\"), the allowed texts
// of the value a set names, or the single line "!file" when a file name is wanted
// (the script then completes file names itself). Prints nothing when nothing fits, and
// never fails: the shell must not see errors.
#include <algorithm>
#include <cctype>

#include "cli_context.h"
#include "output.h"
#include "value_format.h"

namespace orlcli {

namespace {

constexpr char kFileMarker[] = "!file";

bool StartsWithFolded(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// Commands in the help (this one is not).
bool Listed(const CLI::App* command) { return !command->get_group().empty(); }

// The option a word names in scope or, for a command, among the program's own.
const CLI::Option* OptionOf(const CLI::App& app, const CLI::App* command, const std::string& word) {
  std::string name = word.substr(0, word.find('='));
  if (command) {
    if (const CLI::Option* o = command->get_option_no_throw(name)) return o;
  }
  return app.get_option_no_throw(name);
}

bool TakesValue(const CLI::Option* o) { return o && !o->get_positional() && o->get_type_size() != 0; }

// The positional argument at index (0 = the first after the command), taking one that
// accepts several values as standing for all that follow it.
const CLI::Option* PositionalAt(const CLI::App* command, size_t index) {
  size_t start = 0;
  for (const CLI::Option* o : command->get_options([](const CLI::Option* o) { return o->get_positional(); })) {
    int most = o->get_items_expected_max();
    if (most >= CLI::detail::expected_max_vector_size || index < start + static_cast<size_t>(std::max(most, 1))) {
      return o;
    }
    start += static_cast<size_t>(std::max(most, 1));
  }
  return nullptr;
}

class Completer {
 public:
  Completer(CLI::App& app, std::vector<std::string> words) : app_(app), words_(std::move(words)) {}

  std::vector<std::string> Run() {
    if (words_.empty()) words_.push_back("");
    const std::string current = words_.back();
    std::vector<std::string> typed(words_.begin(), words_.end() - 1);
    const CLI::Option* awaiting = nullptr;  // the option whose value CURRENT is
    std::vector<std::string> positionals;
    for (size_t i = 0; i < typed.size(); ++i) {
      const std::string& w = typed[i];
      if (w.size() > 1 && w[0] == '-') {
        const CLI::Option* o = OptionOf(app_, command_, w);
        if (!TakesValue(o) || w.find('=') != std::string::npos) continue;
        if (i + 1 == typed.size()) {
          awaiting = o;
        } else {
          Note(o, typed[++i]);
        }
      } else if (!command_) {
        command_ = nullptr;
        for (CLI::App* c : app_.get_subcommands([](CLI::App*) { return true; })) {
          if (c->get_name() == w) command_ = c;
        }
        if (!command_ || !Listed(command_)) return {};
      } else {
        positionals.push_back(w);
      }
    }
    for (const std::string& w : typed) {
      if (!w.rfind("--file=", 0)) file_ = w.substr(7);
    }
    if (awaiting) return ForArgument(awaiting->get_name(), current, positionals);
    if (!current.empty() && current[0] == '-') return Options(current);
    if (!command_) return Commands(current);
    const CLI::Option* positional = PositionalAt(command_, positionals.size());
    if (!positional) return {};
    return ForArgument(positional->get_name(), current, positionals);
  }

 private:
  void Note(const CLI::Option* o, const std::string& value) {
    if (o->check_lname("file")) file_ = value;
  }

  // What an argument of that name takes: settings paths, files, commands, values.
  std::vector<std::string> ForArgument(const std::string& name, const std::string& current,
                                       const std::vector<std::string>& positionals) {
    if (name == "FILE" || name == "--file") return {kFileMarker};
    if (name == "COMMAND") return Commands(current);
    if (name == "PATH" || name == "FOLDER" || name == "GROUP" || name == "TARGET" || name == "--in") {
      return Paths(current);
    }
    if (name == "VALUE" && command_->get_name() == "set" && !positionals.empty()) {
      return Values(positionals.front(), current);
    }
    return {};
  }

  std::vector<std::string> Commands(const std::string& prefix) {
    std::vector<std::string> out;
    for (const CLI::App* c : app_.get_subcommands([](CLI::App*) { return true; })) {
      if (Listed(c) && !c->get_name().rfind(prefix, 0)) out.push_back(c->get_name());
    }
    return out;
  }

  std::vector<std::string> Options(const std::string& prefix) {
    std::vector<std::string> out;
    auto add = [&](const CLI::App& scope) {
      for (const CLI::Option* o : scope.get_options()) {
        for (const std::string& n : o->get_lnames()) {
          std::string option = "--" + n;
          if (!option.rfind(prefix, 0) && std::find(out.begin(), out.end(), option) == out.end()) out.push_back(option);
        }
      }
    };
    add(command_ ? *command_ : app_);
    return out;
  }

  std::string File() const {
    Context ctx;
    ctx.file = file_;
    return ctx.SettingsFilePath();
  }

  // Folders and values of the folder CURRENT lies in that begin with the rest of it:
  // by id, and profile groups, profiles and displays by their names, which is how
  // paths name them (a display's id is new in every run until the settings are saved).
  std::vector<std::string> Paths(const std::string& current) {
    size_t cut = current.rfind('\\');
    std::string folder = cut == std::string::npos ? "" : current.substr(0, cut);
    std::string typedFolder = cut == std::string::npos ? "" : current.substr(0, cut + 1);
    std::string partial = cut == std::string::npos ? current : current.substr(cut + 1);
    Outcome listed = InvokeOnFile("list", File(), Json{{"path", folder}});
    if (!listed.ok) return {};
    std::vector<std::string> out;
    for (const char* part : {"folders", "values"}) {
      for (const Json& e : listed.result[part]) {
        const bool folder = part[0] == 'f';
        std::string entry = e["id"].get<std::string>();
        if (folder && e["kind"] != "folder" && !e["name"].get<std::string>().empty()) entry = e["name"];
        if (StartsWithFolded(entry, partial)) out.push_back(typedFolder + entry + (folder ? "\\" : ""));
      }
    }
    return out;
  }

  // The texts a value allows, and the words of a boolean.
  std::vector<std::string> Values(const std::string& path, const std::string& current) {
    Outcome described = InvokeOnFile("describe", File(), Json{{"path", path}});
    if (!described.ok) return {};
    std::vector<std::string> out;
    const Json& d = described.result;
    if (d.value("kind", "") == "boolean") out = {"true", "false"};
    if (d.contains("choices")) {
      for (const Json& c : d["choices"]) out.push_back(c.get<std::string>());
    }
    out.erase(std::remove_if(out.begin(), out.end(), [&](const std::string& v) { return !StartsWithFolded(v, current); }),
              out.end());
    return out;
  }

  CLI::App& app_;
  std::vector<std::string> words_;
  CLI::App* command_ = nullptr;
  std::string file_;
};

}  // namespace

void AddCompleteCommand(CLI::App& app, Context& ctx) {
  static std::vector<std::string> words;
  CLI::App* complete = app.add_subcommand("__complete", "");
  complete->group("");  // not listed
  complete->add_option("WORD", words);
  complete->callback([&app, &ctx] {
    ctx.run = [&app] {
      try {
        for (const std::string& c : Completer(app, words).Run()) PrintLine(c);
      } catch (...) {
        // Nothing to offer.
      }
      return static_cast<int>(kSuccess);
    };
  });
}

}  // namespace orlcli
