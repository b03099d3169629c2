// Operations on the kept revisions of the settings file: the history with what each
// revision changed, the values that differ between a revision and now, and a restore.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <map>
#include <optional>

#include "../host_os.h"
#include "ops.h"
#include "tree_walk.h"
#include "value_info.h"

namespace orlcli {

namespace {

// Every value of a tree by path: its kind and current value in text form.
using Snapshot = std::map<std::string, std::pair<std::string, std::string>>;

Snapshot TakeSnapshot(orlHandle h) {
  Snapshot out;
  WalkTree(h, "", [&](const std::string& folder, const std::vector<Entry>&, const std::vector<Entry>& values) {
    for (const Entry& v : values) {
      std::string path = JoinPath(folder, v.id);
      out[path] = {v.kind, ValueField(h, path, ORL_VALUE_CURRENT)};
    }
  });
  return out;
}

// The tree of a kept revision, read by a handle that saves nowhere (no settings file:
// the library keeps nothing and writes nothing for it). Refused when the revision is
// not kept or its tree does not rebuild.
Snapshot RevisionSnapshot(orlHandle h, int64_t revision) {
  void* data = nullptr;
  int32_t size = 0;
  if (!orlSettings_GetRevisionBlob(h, revision, &data, &size)) {
    Refuse("Revision " + std::to_string(revision) + " is not kept in the history (see: orlsettings history).");
  }
  Bytes blob = TakeBytes(data, size);
  Settings scratch("", nullptr);
  if (!scratch.ok() || !orlSettings_Import(scratch.handle(), blob.data(), static_cast<int32_t>(blob.size()))) {
    Refuse("The kept revision " + std::to_string(revision) + " is damaged; it cannot be read.");
  }
  return TakeSnapshot(scratch.handle());
}

// The paths whose value differs between two snapshots, or that only one of them has.
std::vector<std::string> ChangedPaths(const Snapshot& before, const Snapshot& after) {
  std::vector<std::string> out;
  auto a = before.begin(), b = after.begin();
  while (a != before.end() || b != after.end()) {
    if (b == after.end() || (a != before.end() && a->first < b->first)) {
      out.push_back((a++)->first);
    } else if (a == before.end() || b->first < a->first) {
      out.push_back((b++)->first);
    } else {
      if (a->second != b->second) out.push_back(a->first);
      ++a, ++b;
    }
  }
  return out;
}

std::vector<orlRevisionInfo> KeptRevisions(orlHandle h) {
  std::vector<orlRevisionInfo> kept(64);
  for (int tries = 0; tries < 4; ++tries) {
    int32_t count = static_cast<int32_t>(kept.size());
    if (orlSettings_EnumRevisions(h, kept.data(), &count)) {
      kept.resize(static_cast<size_t>(count));
      return kept;
    }
    if (count <= static_cast<int32_t>(kept.size())) break;
    kept.resize(static_cast<size_t>(count));
  }
  return {};
}

// ISO 8601 in UTC, to the second: "2027-01-04T20:36:36Z". The civil date is computed
// here (days since 1970 to year, month, day) so that no system time call is needed.
std::string IsoUtc(int64_t millis) {
  int64_t seconds = millis / 1000 - (millis % 1000 < 0 ? 1 : 0);
  int64_t days = seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
  const int64_t inDay = seconds - days * 86400;
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char text[40];
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(year),
                static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(inDay / 3600),
                static_cast<long long>(inDay / 60 % 60), static_cast<long long>(inDay % 60));
  return text;
}

// When the settings file was last written; null when there is none.
Json CurrentSavedAt(Session& s) {
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(PathFromUtf8(s.file()), ec);
  if (ec) return Json();
  const auto since = std::chrono::file_clock::to_sys(written).time_since_epoch();
  return IsoUtc(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// A whole number given as a JSON number or, as the editor's query parameters come, as
// decimal digits; none when absent.
std::optional<int64_t> WholeArg(const Json& args, const char* name) {
  auto it = args.find(name);
  if (it == args.end() || it->is_null()) return std::nullopt;
  if (it->is_number_integer()) return it->get<int64_t>();
  if (it->is_string()) {
    const std::string text = it->get<std::string>();
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (!text.empty() && ec == std::errc() && end == text.data() + text.size()) return v;
  }
  BadUsage(std::string("The argument \"") + name + "\" must be a whole number.");
}

int64_t RevisionArg(const Json& args) {
  std::optional<int64_t> r = WholeArg(args, "revision");
  if (!r || *r <= 0) BadUsage("The argument \"revision\" must be a revision number above 0.");
  return *r;
}

// The current revision ("current": true) and the kept ones, newest first, each with
// the values it changed against the kept revision before it. The oldest kept one has
// nothing to compare with, nor has one whose predecessor cannot be read: "compared" is
// false there and "changed" empty.
Json History(Session& s, const Json& args) {
  const std::optional<int64_t> given = WholeArg(args, "limit");
  if (given && *given < 0) BadUsage("The argument \"limit\" must be 0 or more.");
  const int64_t limit = given.value_or(-1);
  orlHandle h = s.handle();
  const std::vector<orlRevisionInfo> kept = KeptRevisions(h);
  const size_t all = kept.size() + 1;
  const size_t shown = limit < 0 ? all : static_cast<size_t>(std::min<int64_t>(limit, static_cast<int64_t>(all)));
  Json out = Json::array();
  std::optional<Snapshot> newer;
  for (size_t i = 0; i < shown; ++i) {
    Json entry;
    if (i == 0) {
      entry = {{"revision", s.Revision()}, {"savedAt", CurrentSavedAt(s)}, {"current", true}};
      newer = TakeSnapshot(h);
    } else {
      entry = {{"revision", kept[i - 1].revision}, {"savedAt", IsoUtc(kept[i - 1].savedAt)}, {"current", false}};
    }
    std::optional<Snapshot> older;
    if (i < kept.size()) {
      try {
        older = RevisionSnapshot(h, kept[i].revision);
      } catch (const CliError&) {
        // Left without a comparison; the history goes on with the next one.
      }
    }
    Json changed = Json::array();
    if (older && newer) {
      for (const std::string& p : ChangedPaths(*older, *newer)) changed.push_back(p);
    }
    entry["changed"] = changed;
    entry["compared"] = older && newer;
    out.push_back(entry);
    newer = std::move(older);
  }
  return out;
}

}  // namespace

Json DiffRevision(Session& s, const Json& args) {
  const int64_t revision = RevisionArg(args);
  orlHandle h = s.handle();
  Snapshot then = RevisionSnapshot(h, revision);
  Snapshot now = TakeSnapshot(h);
  Json changed = Json::array();
  const std::string below = ArgText(args, "path");
  auto isBelow = [&](const std::string& path) {
    if (below.empty()) return true;
    if (path.size() <= below.size() || path[below.size()] != '\\') return false;
    for (size_t i = 0; i < below.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(path[i])) != std::tolower(static_cast<unsigned char>(below[i])))
        return false;
    }
    return true;
  };
  for (const std::string& path : ChangedPaths(then, now)) {
    if (!isBelow(path)) continue;
    Json c = {{"path", path}};
    auto t = then.find(path), n = now.find(path);
    const std::string& kind = t != then.end() ? t->second.first : n->second.first;
    c["kind"] = kind;
    c["then"] = t != then.end() ? TypedJson(kind, t->second.second) : Json();
    c["now"] = n != now.end() ? TypedJson(n->second.first, n->second.second) : Json();
    changed.push_back(c);
  }
  return {{"revision", revision}, {"current", s.Revision()}, {"changed", changed}};
}

namespace {

Json Restore(Session& s, const Json& args) {
  const int64_t revision = RevisionArg(args);
  orlHandle h = s.handle();
  if (!orlSettings_RestoreRevision(h, revision)) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) {
      Refuse("Revision " + std::to_string(revision) + " is not kept in the history (see: orlsettings history).");
    }
    Refuse("The kept revision " + std::to_string(revision) + " is damaged and was not restored.");
  }
  return Saved(s, {{"restored", revision}});
}

}  // namespace

void AddHistoryOperations(std::vector<Operation>* ops) {
  ops->push_back({"history", false, History});
  ops->push_back({"restore", true, Restore});
}

}  // namespace orlcli
