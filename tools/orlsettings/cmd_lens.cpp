// lens: recalls a lens memory of a JVC or Sony projector directly through the
// library, without settings, profiles or a display, and says how it ended. The exit
// code is 0 only when the projector acknowledged the recall (or, Sony, reported that
// memory already in use).
#include <cstdio>

#include "cli_context.h"
#include "output.h"

namespace orlcli {

namespace {

// Asks a projector to recall one lens memory and turns the library's outcome into a sentence, a
// JSON document and an exit code. Parsing fills one static set of arguments, and the command's
// callback only stores the work in ctx.run. When that runs, the arguments are checked first, then
// the library is called once, and the outcome is worded by the helpers here. The checks must stay
// ahead of the call, since they decide which values and null pointers the library receives.
struct LensArgs {
  std::string family, address;
  // Lies outside 0 to 9, so a number that was never set fails the range check in RunLens.
  int number = -1;
  // 0 stands for "not given": it goes to the library as it is and is left out of the JSON result.
  int port = 0;
  std::string password, community, passwordForm;
  // 0 stands for "not given" here too, and the time-out sentence then names no number of seconds.
  int timeoutSeconds = 0;
};

// The longest --timeout: what fits the library's millisecond count.
constexpr int kMaxTimeoutSeconds = 2000000;

// Names of the SDCP error codes a projector may answer with.
std::string SonyErrorName(int code) {
  static const struct {
    int code;
    const char* name;
  } kNames[] = {
      {0x0101, "invalid item"},        {0x0102, "invalid item request"}, {0x0103, "invalid length"},
      {0x0104, "invalid data"},        {0x0111, "short data"},           {0x0180, "not applicable item"},
      {0x0201, "different community"}, {0x1001, "invalid version"},      {0x1002, "invalid category"},
      {0x1003, "invalid request"},     {0x1011, "short header"},         {0x1012, "short community"},
      {0x1013, "short command"},       {0x2001, "network time-out"},     {0xF001, "time-out"},
      {0xF010, "checksum error"},      {0xF020, "framing error"},        {0xF030, "parity error"},
      {0xF040, "overrun error"},       {0xF050, "other communication error"},
      {0xF0F0, "unknown response"},    {0xF110, "read error"},           {0xF120, "write error"},
  };
  for (const auto& n : kNames)
    if (n.code == code) return n.name;
  // An unknown code gives an empty name, which Sentence takes as the sign to show the hex number
  // alone.
  return "";
}

std::string Hex(int code) {
  // The mask keeps at most four hex digits, so the text needs 7 bytes with its terminator and
  // fits. For example, 0x180 becomes "0x0180".
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(code) & 0xFFFF);
  return buf;
}

const char* OutcomeName(int32_t outcome) {
  switch (outcome) {
    case ORL_LENS_RECALLED: return "recalled";
    case ORL_LENS_ALREADY_THERE: return "already-there";
    case ORL_LENS_PROJECTOR_OFF: return "projector-off";
    case ORL_LENS_UNREACHABLE: return "unreachable";
    case ORL_LENS_REFUSED: return "refused";
    case ORL_LENS_BUSY: return "busy";
    case ORL_LENS_ERROR_CODE: return "error-code";
    case ORL_LENS_TIMED_OUT: return "timed-out";
    case ORL_LENS_BAD_ANSWER: return "bad-answer";
  }
  // Catches each value without a case above, ORL_LENS_INVALID_REQUEST among them.
  return "invalid-request";
}

std::string PowerText(const LensArgs& a, int32_t state) {
  // A negative state means that none is known, so the sentence goes without it.
  if (state < 0) return "";
  // For JVC the state is a character code, for Sony a plain number: 49 reads as power state "1"
  // for the first and as power status 49 for the second.
  if (a.family == "jvc") return std::string(" (power state \"") + static_cast<char>(state) + "\")";
  return " (power status " + std::to_string(state) + ")";
}

// One sentence on what happened.
// "lens memory N", for JVC with the projector's own number beside it (it counts from 1).
std::string MemoryText(const LensArgs& a) {
  std::string memory = "lens memory " + std::to_string(a.number);
  // NUMBER counts from 0 while JVC counts from 1, so 3 is shown as "lens memory 3 (the projector's
  // memory 4)".
  if (a.family == "jvc") memory += " (the projector's memory " + std::to_string(a.number + 1) + ")";
  return memory;
}

// Sony's power status while it starts up (with or without the lamp).
bool SonyStartingUp(const LensArgs& a, int32_t state) { return a.family == "sony" && (state == 1 || state == 2); }

// Words the result for both output forms. seconds is the time-out the user asked for, not the time
// that passed, and only the time-out case uses it. A new outcome needs a case here and in
// OutcomeName, or it ends in the general last sentence.
std::string Sentence(const LensArgs& a, const orlLensRecallInfo& info, int seconds) {
  std::string memory = MemoryText(a);
  std::string where = "the projector at " + a.address;
  switch (info.outcome) {
    case ORL_LENS_RECALLED:
      return "The projector acknowledged the recall of " + memory + " after " + std::to_string(info.ackMilliseconds) +
             " ms.";
    case ORL_LENS_ALREADY_THERE:
      return "The projector reports " + memory + " in use already; nothing was sent.";
    case ORL_LENS_PROJECTOR_OFF:
      return "The projector is not powered on" + PowerText(a, info.powerState) + "; nothing was sent.";
    case ORL_LENS_UNREACHABLE:
      return "No connection could be made to " + where + ".";
    case ORL_LENS_REFUSED:
      // A JVC refusal concerns the password and shows no code; the Sony one concerns the community
      // and carries the error number.
      if (a.family == "jvc")
        return "The projector refused the session: it needs its network password (--password or the projector "
               "configuration), or the password given is wrong.";
      return "The projector refused the community (error " + Hex(info.errorCode) +
             "); give its community with --community or in the projector configuration.";
    case ORL_LENS_BUSY:
      return "The projector stayed busy; nothing was recalled.";
    case ORL_LENS_ERROR_CODE: {
      std::string name = SonyErrorName(info.errorCode);
      return "The projector answered with error " + Hex(info.errorCode) + (name.empty() ? "" : " (" + name + ")") +
             "; nothing was recalled.";
    }
    case ORL_LENS_TIMED_OUT:
      // Comes before the general time-out text, because a Sony projector last seen in state 1 or 2
      // was not silent, only not ready yet, and trying again later can help.
      if (SonyStartingUp(a, info.powerState)) {
        return "The projector was still starting up" + PowerText(a, info.powerState) +
               " when the time-out passed; nothing was sent. Try again when it is on.";
      }
      return "The projector did not answer in time" +
             (seconds > 0 ? " (the time-out was " + std::to_string(seconds) + " seconds)" : std::string()) + ".";
    case ORL_LENS_BAD_ANSWER:
      return "The projector answered in a way its protocol does not allow; nothing was recalled.";
  }
  return "The library did not accept the request.";
}

// The code after each check relies on BadUsage and Refuse not returning; otherwise an unknown
// family, for instance, would reach the library call with a null kind.
int RunLens(Context& ctx, const LensArgs& a, const CLI::App& c) {
  const char* kind = a.family == "jvc" ? "JvcProjector" : a.family == "sony" ? "SonyProjector" : nullptr;
  if (!kind) BadUsage("The projector is jvc or sony, not " + Quote(a.family) + ".");
  if (a.number < 0 || a.number > 9) BadUsage("Lens memories are numbered 0 to 9.");
  // 0 passes because it is also the value of a port that was not given.
  if (a.port < 0 || a.port > 65535) BadUsage("The port is a number from 1 to 65535.");
  // The upper limit keeps the later multiplication by 1000 within an int: 2000000 seconds are
  // 2000000000 ms, below 2147483647.
  if (a.timeoutSeconds < 0 || a.timeoutSeconds > kMaxTimeoutSeconds)
    BadUsage("The time-out is a number of seconds from 1 to " + std::to_string(kMaxTimeoutSeconds) + ".");
  // Counts occurrences instead of testing for empty text, so that an explicitly empty password
  // stays distinct from none at all.
  bool password = c.count("--password") > 0, community = c.count("--community") > 0;
  if (a.family == "jvc" && community) BadUsage("--community is for Sony projectors; JVC ones take --password.");
  if (a.family == "sony" && (password || c.count("--password-form")))
    BadUsage("--password is for JVC projectors; Sony ones take --community.");
  // An empty community passes and is handed on as an empty string; any other length than four ends
  // here.
  if (community && !a.community.empty() && a.community.size() != 4)
    BadUsage("A Sony community has four characters, such as SONY.");
  // Tested only when the option was typed, since the untouched default is an empty string, which
  // matches none of the forms.
  if (c.count("--password-form") && a.passwordForm != "auto" && a.passwordForm != "padded" &&
      a.passwordForm != "sha256" && a.passwordForm != "sha256pj")
    BadUsage("The password form is auto, padded, sha256 or sha256pj, not " + Quote(a.passwordForm) + ".");
  // The padded form carries at most ten characters; a longer password is not sent at all.
  if (password && a.passwordForm == "padded" && a.password.size() > 10) {
    Refuse("The password has " + std::to_string(a.password.size()) +
           " characters, more than the 10 the padded form can carry; no connection was made. Use --password-form "
           "sha256, sha256pj or auto.");
  }
  // Null tells the library that nothing was given, unlike an empty string. The order of the two
  // does not matter, as the family checks above let at most one of them through. The pointers
  // refer to text inside a, which outlives the call.
  const char* secret = password ? a.password.c_str() : community ? a.community.c_str() : nullptr;
  const char* form = c.count("--password-form") ? a.passwordForm.c_str() : nullptr;

  // Left out with JSON output, so that this line does not end up in front of the document.
  if (!ctx.json) {
    PrintLine("Recalling " + MemoryText(a) + " of the projector at " + a.address + "...");
  }
  orlLensRecallInfo info{};
  int32_t outcome = orlSettings_RecallLensMemory(kind, a.address.c_str(), a.port, a.number, secret, form,
                                                 a.timeoutSeconds * 1000, &info);
  // The other arguments have passed their checks by now, so a rejected request is put down to the
  // address.
  if (outcome == ORL_LENS_INVALID_REQUEST)
    BadUsage(Quote(a.address) + " is not an IPv4 address such as 192.168.1.20.");
  // A memory already in use counts as success for the exit code, yet the JSON field "acknowledged"
  // is true only for a real recall.
  bool done = outcome == ORL_LENS_RECALLED || outcome == ORL_LENS_ALREADY_THERE;
  std::string sentence = Sentence(a, info, a.timeoutSeconds);
  if (ctx.json) {
    nlohmann::json doc = {{"projector", a.family},
                          {"address", a.address},
                          {"memory", a.number},
                          {"outcome", OutcomeName(outcome)},
                          {"acknowledged", outcome == ORL_LENS_RECALLED},
                          {"done", done},
                          {"message", sentence}};
    // These fields appear only when they carry something, so a reader of the JSON must expect any
    // of them to be absent.
    if (a.port) doc["port"] = a.port;
    if (info.powerState >= 0) doc["powerState"] = info.powerState;
    if (info.errorCode) doc["errorCode"] = info.errorCode;
    if (outcome == ORL_LENS_RECALLED) doc["ackMilliseconds"] = info.ackMilliseconds;
    PrintJson(doc);
    // Failures return the code directly here, because the document just printed already holds the
    // message; the text form goes through Refuse instead.
    return done ? kSuccess : kRefused;
  }
  // Relies on Refuse not returning, or a failure would go on to return kSuccess.
  if (!done) Refuse(sentence);
  PrintLine(sentence);
  return kSuccess;
}

}  // namespace

void AddLensCommands(CLI::App& app, Context& ctx) {
  // Static because the parser writes into it, and the stored function reads it, after this
  // function has returned.
  static LensArgs a;
  CLI::App* c = AddCommand(app, ctx, "lens",
                           "recall a lens memory of a JVC or Sony projector and say whether it was acknowledged",
                           "Displays and projectors");
  c->footer(
      "Lens memories: JVC numbers its memories from 1, so NUMBER 0 is the projector's memory 1 and 9 its memory "
      "10. Sony: NUMBER is the picture position sent as it is.\n"
      "No display and no settings are needed. Without --password or --community the projector's entry in the "
      "projector configuration is used (orlProjectors.ini beside the library, or the file named by "
      "ORL_PROJECTOR_CONFIG); a password given on the command line is visible to other users of the machine.\n"
      "Exit code 0 only when the projector acknowledged the recall or reports that memory in use already; 1 when "
      "it is off, unreachable, refused the password or community, stayed busy, answered with an error code or "
      "did not answer in time.");
  c->add_option("PROJECTOR", a.family, "jvc or sony")->required();
  c->add_option("ADDRESS", a.address, "the projector's IPv4 address")->required();
  c->add_option("NUMBER", a.number, "lens memory 0 to 9 (JVC: 0 is memory 1)")->required();
  c->add_option("--port", a.port, "TCP port (default: JVC 20554, Sony 53484)");
  c->add_option("--password", a.password, "JVC network password (an empty one: none)");
  c->add_option("--password-form", a.passwordForm,
                "JVC: how the password is sent: auto (default: each form in turn), padded, sha256 or sha256pj");
  c->add_option("--community", a.community, "Sony SDCP community, four characters (default SONY)");
  // The help shows whole seconds: the integer division drops any rest of the millisecond constant.
  c->add_option("--timeout", a.timeoutSeconds,
                "seconds the whole recall may take (default " + std::to_string(ORL_LENS_DEFAULT_TIMEOUT_MS / 1000) +
                    ", longer than any recall can take by the library's retry rules)");
  // Parsing only stores the recall in ctx.run. Both lambdas hold ctx by reference, so it must
  // outlive them, and c is kept so that RunLens can count which options were typed.
  c->callback([&ctx, c] { ctx.run = [&ctx, c] { return RunLens(ctx, a, *c); }; });
}

}  // namespace orlcli
