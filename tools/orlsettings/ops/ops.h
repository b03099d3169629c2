// The command layer: every thing the tool can do to the settings, as operations that
// take the open settings (a Session) and their arguments (a JSON object) and give a
// structured result (JSON) or an error {message, exit code}. The command line prints
// the result as text or JSON; an HTTP front end calls the same operations with the
// arguments of a request. Nothing here prints.
//
// Adding an operation:
//   1. Write `nlohmann::json MyOp(Session& s, const nlohmann::json& args)` in the
//      ops_<family>.cpp file it belongs to (or a new one). Read arguments with ArgText,
//      ArgBool... below; end with Refuse("one sentence.") for a refused request (exit 1)
//      or BadUsage(...) for a malformed one (exit 2). Return the result object.
//   2. Register it in that file's Add<Family>Operations: {"name", changes, MyOp}, where
//      changes says whether it may change the stored settings (it then runs under the
//      settings lock, taken before the settings are loaded).
//   3. On the command line, bind a command to it (cmd_<family>.cpp) with a text printer.
// Result conventions: a "note" text says what the result does not show (a change that
// holds for this run only, a name taken twice); "failed": true marks a result that
// carries failures of its own (the command line then exits with 1).
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../output.h"
#include "session.h"

namespace orlcli {

using Json = nlohmann::json;
using OperationFn = std::function<Json(Session&, const Json& args)>;

struct Operation {
  std::string name;
  bool changes = false;  // may change the stored settings: runs under the settings lock
  OperationFn run;
};

// Every operation, by name.
const std::vector<Operation>& Operations();
// The operation of that name, or null.
const Operation* FindOperation(const std::string& name);

// What an operation gave: its result, or the error and the exit code (1 refused,
// 2 bad usage).
struct Outcome {
  bool ok = false;
  Json result;
  std::string error;
  int exit = 0;
};

// Runs the operation on a session the caller opened (Session(file, op.changes)).
// Never throws: every failure becomes an error outcome.
Outcome Invoke(const Operation& op, Session& session, const Json& args);
// Opens a session on file for this one operation (taking the lock when it changes
// the settings), runs it and closes the session again, so that the next call sees
// what other hosts saved meanwhile.
Outcome InvokeOnFile(const std::string& name, const std::string& file, const Json& args);

// Argument readers: a missing argument gives the fallback; one of the wrong type is
// bad usage (exit 2).
std::string ArgText(const Json& args, const char* name, const std::string& fallback = {});
bool ArgBool(const Json& args, const char* name, bool fallback = false);
std::vector<std::string> ArgList(const Json& args, const char* name);
// A required text argument; bad usage when it is missing.
std::string NeedText(const Json& args, const char* name);

// Ends a changing operation with a refusal (exit 1) when its save did not reach the
// settings file, saying where the change went instead.
void RequireSaved(Session& s);
// The usual end of a changing operation: RequireSaved, then doc with the settings'
// revision added as "revision".
Json Saved(Session& s, Json doc);

// The families; each appends its operations.
void AddValueOperations(std::vector<Operation>* ops);
void AddBrowseOperations(std::vector<Operation>* ops);
void AddTransferOperations(std::vector<Operation>* ops);
void AddOverviewOperations(std::vector<Operation>* ops);
void AddStringOperations(std::vector<Operation>* ops);
void AddProfileOperations(std::vector<Operation>* ops);
void AddApplianceOperations(std::vector<Operation>* ops);
void AddHistoryOperations(std::vector<Operation>* ops);

// The values that differ between the kept revision args["revision"] and the settings
// now: {"revision", "current", "changed": [{"path", "kind", "then", "now"}]} ("then" or
// "now" null for a value only one side has). The diff operation with a revision.
Json DiffRevision(Session& s, const Json& args);

}  // namespace orlcli
