/*
 * Gathers the operations of all families into one table, finds them by name and runs them so that
 * what an operation throws comes back as an Outcome. InvokeOnFile looks the name up first, because
 * the operation's changes flag decides how the Session is opened, and then hands both to Invoke.
 * The operations read their arguments through the readers at the end, whose complaints travel back
 * through Invoke as error outcomes.
 */
#include "ops.h"

#include <exception>

namespace orlcli {

const std::vector<Operation>& Operations() {
  // Built once, on the first call, and constant afterwards, so the pointers FindOperation gives
  // stay valid for the rest of the run.
  static const std::vector<Operation> all = [] {
    std::vector<Operation> ops;
    AddValueOperations(&ops);
    AddBrowseOperations(&ops);
    AddTransferOperations(&ops);
    AddOverviewOperations(&ops);
    AddStringOperations(&ops);
    AddProfileOperations(&ops);
    AddApplianceOperations(&ops);
    AddHistoryOperations(&ops);
    return ops;
  }();
  return all;
}

// The match is exact and heeds case; of two operations with one name, the one registered first
// wins.
const Operation* FindOperation(const std::string& name) {
  for (const Operation& op : Operations()) {
    if (op.name == name) return &op;
  }
  return nullptr;
}

Outcome Invoke(const Operation& op, Session& session, const Json& args) {
  Outcome out;
  try {
    // A change never replaces the other edition's stored settings, whoever holds the session.
    if (op.changes) session.RefuseOtherEdition();
    // Arguments that are no JSON object (null, a list) become an empty one, so the operation finds
    // each argument missing and applies its fallbacks.
    out.result = op.run(session, args.is_object() ? args : Json::object());
    out.ok = true;
  } catch (const CliError& e) {
    out.error = e.message;
    out.exit = e.code;
  } catch (const std::exception& e) {
    out.error = std::string("The operation ") + op.name + " failed: " + e.what() + ".";
    out.exit = kRefused;
  } catch (...) {
    out.error = "The operation " + op.name + " failed.";
    out.exit = kRefused;
  }
  return out;
}

Outcome InvokeOnFile(const std::string& name, const std::string& file, const Json& args) {
  const Operation* op = FindOperation(name);
  if (!op) return Outcome{false, Json(), "No operation " + Quote(name) + " exists.", kBadUsage};
  Session session(file, op->changes);
  return Invoke(*op, session, args);
}

namespace {

[[noreturn]] void WrongType(const char* name, const char* what) {
  BadUsage(std::string("The argument ") + Quote(name) + " must be " + what + ".");
}

}  // namespace

std::string ArgText(const Json& args, const char* name, const std::string& fallback) {
  auto it = args.find(name);
  if (it == args.end() || it->is_null()) return fallback;
  if (!it->is_string()) WrongType(name, "a text");
  return it->get<std::string>();
}

bool ArgBool(const Json& args, const char* name, bool fallback) {
  auto it = args.find(name);
  if (it == args.end() || it->is_null()) return fallback;
  // Query strings carry texts.
  if (it->is_string() && (*it == "true" || *it == "false")) return *it == "true";
  // Other texts, such as "yes" or "1", end up here and are bad usage.
  if (!it->is_boolean()) WrongType(name, "true or false");
  return it->get<bool>();
}

std::vector<std::string> ArgList(const Json& args, const char* name) {
  auto it = args.find(name);
  if (it == args.end() || it->is_null()) return {};
  // A lone text counts as a list of one, so "a" and ["a"] mean the same.
  if (it->is_string()) return {it->get<std::string>()};
  if (!it->is_array()) WrongType(name, "a list of texts");
  std::vector<std::string> out;
  for (const Json& j : *it) {
    if (!j.is_string()) WrongType(name, "a list of texts");
    out.push_back(j.get<std::string>());
  }
  return out;
}

std::string NeedText(const Json& args, const char* name) {
  auto it = args.find(name);
  if (it == args.end() || it->is_null()) BadUsage(std::string("The argument ") + Quote(name) + " is missing.");
  // An empty text passes as present; ArgText still checks the type.
  return ArgText(args, name);
}

}  // namespace orlcli
