// serve: the settings editor in the browser, on a local HTTP server.
#include "../cli_context.h"
#include "../output.h"
#include "api.h"
#include "web_server.h"

namespace orlcli {

void AddServeCommand(CLI::App& app, Context& ctx) {
  static ServeOptions options;
  CLI::App* c = AddCommand(app, ctx, "serve",
                           "open the settings editor in a browser: a local web server; prints the address with a one-time access code",
                           "Editor");
  c->add_option("--port", options.port, "port to listen on (default: a free one)")->check(CLI::Range(0, 65535));
  c->add_option("--listen", options.listen,
                "address to listen on (default 127.0.0.1, this machine only; 0.0.0.0 for every network)");
  c->add_flag("--open", options.open, "open the editor in the default browser");
  c->callback([&ctx] {
    ctx.run = [&ctx] {
      auto settings = std::make_shared<HeldSettings>(ctx.SettingsFilePath());
      settings->Open();  // a file that cannot be opened ends here, before anything listens
      return RunWebServer(options, MakeApi(settings));
    };
  });
}

}  // namespace orlcli
