// What scripts rely on: every bad file argument, unwritable place and unknown word is
// refused in one sentence (in JSON with --json), changes that cannot last say so, and
// the commands that look through and reset the settings.
#include "cli_test_support.h"

namespace orlclitest {
namespace {

// Runs the command-line tool the way a script would and checks its exit code, its two output
// streams and the files it leaves behind. One Tool call is one run, so what a later call sees has
// to come from the settings file, and the steps a test builds on are mostly asserted first. In the
// cases here exit code 1 means a request that failed and 2 a command word the tool does not know.
// With --json the tests read fields of the document; otherwise they look for fragments of the
// message.
const std::string kDebandLevel = "processing\\artifactRemoval\\debandLevel";  // 0..2, default 0
const std::string kContentType = "processing\\deinterlacing\\contentType";    // default auto

// Covers a folder, an endless device and an oversized file. The edid command stops an endless
// device at its limit of 65536 bytes, while --file turns the same device away for its type.
TEST_F(CliTest, BadFileArgumentsAreRefusedInOneSentence) {
  // Sparse: larger than any settings blob, without taking the disk space.
  std::string huge = (Dir() / "huge.bin").string();
  // resize_file works on an existing file, so an empty one is created first.
  WriteFile(huge, "");
  // 64 shifted by 20 is 67108864, so the file is one byte larger than 64 MiB.
  fs::resize_file(huge, (uintmax_t(64) << 20) + 1);
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"edid", Dir().string()}, "is a folder"},
      {{"import", Dir().string()}, "is a folder"},
      {{"edid", "/dev/zero"}, "holds more than 65536 bytes"},
      {{"load", Dir().string()}, "is a folder"},
      {{"--file", Dir().string(), "summary"}, "is a folder"},
      {{"--file", Dir().string(), "set", kDebandLevel, "1"}, "is a folder"},
      // An endless device is refused before the library reads a byte of it.
      {{"--file", "/dev/zero", "summary"}, "is not a plain file"},
      {{"--file", "/dev/zero", "set", kDebandLevel, "1"}, "is not a plain file"},
      {{"--file", huge, "summary"}, "too much for a settings file"},
  };
  for (const Case& c : cases) {
    // The trace uses the first two arguments, so a row needs at least two.
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    Result r = Tool(c.args);
    EXPECT_EQ(r.code, 1) << r;
    EXPECT_TRUE(OneLine(r.err)) << r;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r;
  }
}

// The HTTP library and its TLS stack are loaded only for a service call: a run that
// makes none maps neither (the loader lists every library it maps with LD_DEBUG=libs).
TEST_F(CliTest, ARunWithoutServiceCallsMapsNoHttpLibrary) {
  SetEnv("LD_DEBUG", "libs");
  for (std::vector<std::string> args : {std::vector<std::string>{"--version"}, {"summary"}}) {
    Result r = Tool(args);
    EXPECT_EQ(r.code, 0) << r;
    // Shows that the loader's listing really is in the error stream. Without this check the two
    // below would also pass on an empty listing.
    EXPECT_NE(r.err.find("liborlSettings"), std::string::npos) << r;
    EXPECT_EQ(r.err.find("libcurl"), std::string::npos) << r;
    EXPECT_EQ(r.err.find("libssl"), std::string::npos) << r;
  }
}

TEST_F(CliTest, AChangeThatCannotBeSavedFailsAndAnUnreadableFileIsKeptAside) {
  // The settings file's folder is a plain file: nothing can be written there.
  WriteFile(Dir() / "plain", "x");
  // A path below a plain file cannot be created even with full permissions, so the case does not
  // depend on the user running the test.
  std::string unwritable = (Dir() / "plain" / "settings.bin").string();
  Result r = Tool({"--file", unwritable, "set", kDebandLevel, "1"});
  EXPECT_EQ(r.code, 1) << r;
  EXPECT_NE(r.err.find("nothing can be changed there"), std::string::npos) << r;

  // A file that cannot be read does not stop the change: its bytes are set aside under a new name,
  // new settings are started, and the value written is there in the next run.
  fs::path file = Dir() / "broken.bin";
  WriteFile(file, "not settings");
  Result set = Tool({"--file", file.string(), "set", kDebandLevel, "1"});
  EXPECT_EQ(set.code, 0) << set;
  EXPECT_NE(set.err.find("kept as \"" + file.string() + ".unreadable\""), std::string::npos) << set;
  EXPECT_EQ(ReadFile(file.string() + ".unreadable"), "not settings");
  EXPECT_EQ(Tool({"--file", file.string(), "get", kDebandLevel}).Line(), "1");
}

// With --json an error is printed as a document on standard output, its exit field repeats the
// exit code, and the error stream stays empty.
TEST_F(CliTest, ErrorsAreJsonWithJsonAndUnknownWordsPointToHelp) {
  Result json = Tool({"get", "processing\\nothing", "--json"});
  EXPECT_EQ(json.code, 1);
  auto doc = json.Json();
  EXPECT_EQ(doc["exit"], 1);
  EXPECT_NE(doc["error"].get<std::string>().find("No value"), std::string::npos);
  EXPECT_EQ(json.err, "");

  Result unknown = Tool({"frobnicate"});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.err.find("--help"), std::string::npos) << unknown;
  EXPECT_EQ(Tool({"frobnicate", "--json"}).Json()["exit"], 2);

  Result help = Tool({"help"});
  EXPECT_EQ(help.code, 0);
  for (const char* part : {"Exit codes:", "ORLSETTINGS_LOCK_TIMEOUT", "settings.bin", "Examples:"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  EXPECT_NE(Tool({"help", "set"}).out.find("VALUE"), std::string::npos);

  // A path with forward slashes is refused and not converted, but the message quotes the spelling
  // with backslashes.
  Result slash = Tool({"get", "processing/deinterlacing/contentType"});
  EXPECT_EQ(slash.code, 1);
  EXPECT_NE(slash.err.find("\"processing\\deinterlacing\\contentType\""), std::string::npos) << slash;
}

// Creating the group moves the page below it, so the old path stops working. The test takes the
// suggested path out of the message and uses it, which proves more than finding some text there.
TEST_F(CliTest, APathWhosePageMovedIntoAGroupNamesThePathThatWorks) {
  ASSERT_EQ(Tool({"create-group", "processing", "artifactRemoval"}).code, 0);
  Result r = Tool({"get", kDebandLevel});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("now lies in a profile group"), std::string::npos) << r;
  // The path it names resolves.
  std::string works = r.err.substr(r.err.rfind(" is \"") + 5);
  // Drops what follows the closing quote, leaving the bare path.
  works = works.substr(0, works.find('"'));
  EXPECT_EQ(Tool({"get", works}).Line(), "0") << works;
}

// The two commands list the same profiles, so name and active state must agree between them. A new
// group starts with one profile, Profile 1.
TEST_F(CliTest, GroupListingsAgreeAndDuplicateNamesAreWarned) {
  ASSERT_EQ(Tool({"create-group", "processing", "artifactRemoval", "--name", "G"}).code, 0);
  auto groups = Tool({"groups", "--json"}).Json()["groups"];
  ASSERT_EQ(groups.size(), 1u);
  auto profiles = Tool({"profiles", "processing\\G", "--json"}).Json()["profiles"];
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(profiles[0]["name"], "Profile 1");
  EXPECT_EQ(groups[0]["profiles"][0]["name"], profiles[0]["name"]);
  EXPECT_EQ(groups[0]["profiles"][0]["active"], profiles[0]["active"]);

  // A second group of the same name is allowed: the exit code stays 0 and the notice goes to
  // standard output.
  Result twice = Tool({"create-group", "processing", "deinterlacing", "--name", "G"});
  EXPECT_EQ(twice.code, 0) << twice;
  EXPECT_NE(twice.out.find("named \"G\" too"), std::string::npos) << twice;
}

TEST_F(CliTest, RunOnlyChangesSaySo) {
  ASSERT_EQ(Tool({"create-group", "processing", "artifactRemoval", "--name", "G"}).code, 0);
  Result added = Tool({"add-profile", "processing\\G", "Other"});
  ASSERT_EQ(added.code, 0) << added;
  // The last row changes autoselectActive through the general set command, which has to give the
  // same notice as autoselect.
  for (std::vector<std::string> args : {std::vector<std::string>{"activate", "processing\\G", "Other"},
                                        std::vector<std::string>{"autoselect", "processing\\G", "off"},
                                        std::vector<std::string>{"set", "processing\\G\\autoselectActive", "false"}}) {
    SCOPED_TRACE(args[0]);
    Result r = Tool(args);
    EXPECT_EQ(r.code, 0) << r;
    EXPECT_NE(r.out.find("for this run only"), std::string::npos) << r;
  }
  EXPECT_NE(Tool({"activate", "--help"}).out.find("this run only"), std::string::npos);
}

TEST_F(CliTest, DiffResetDumpAndLoad) {
  // The first run creates the settings file. Its bytes and a dump of the default values are kept
  // as the state to return to later.
  ASSERT_EQ(Tool({}).code, 0);
  std::string fresh = ReadFile(DefaultSettingsFile());
  Result dumped = Tool({"dump"});
  ASSERT_EQ(dumped.code, 0);
  WriteFile(Dir() / "default.json", dumped.out);

  ASSERT_EQ(Tool({"set", kDebandLevel, "2"}).code, 0);
  ASSERT_EQ(Tool({"set", kContentType, "film"}).code, 0);
  auto diff = Tool({"diff", "processing", "--json"}).Json()["changed"];
  // The listing may hold other changes, such as the content type, so the entry is looked for by
  // its path and not by position.
  bool deband = false;
  for (const auto& c : diff) {
    if (c["path"] == kDebandLevel) {
      deband = true;
      EXPECT_EQ(c["value"], 2);
      EXPECT_EQ(c["default"], 0);
    }
  }
  EXPECT_TRUE(deband) << diff.dump();

  // A load with one bad entry applies nothing.
  auto bad = nlohmann::json::parse(dumped.out);
  // 9 is outside 0..2. The entry is put at the end, so a load that applied entries as it went
  // would already have changed the two values before reaching it.
  bad["values"].push_back({{"path", kDebandLevel}, {"value", 9}});
  WriteFile(Dir() / "bad.json", bad.dump());
  std::string before = ReadFile(DefaultSettingsFile());
  Result refused = Tool({"load", (Dir() / "bad.json").string()});
  EXPECT_EQ(refused.code, 1) << refused;
  EXPECT_NE(refused.err.find("Nothing was loaded"), std::string::npos) << refused;
  // The file must be the same byte for byte, so not even a save without changes is allowed.
  EXPECT_EQ(ReadFile(DefaultSettingsFile()), before);

  // The dump of the default tree brings both values back, in one save.
  int64_t revision = Tool({"--json"}).Json()["revision"];
  Result loaded = Tool({"load", (Dir() / "default.json").string(), "--json"});
  ASSERT_EQ(loaded.code, 0) << loaded;
  // Two values differ from the dump: the deband level goes from 2 to 0 and the content type from
  // film to its default. Both go into one save, so the revision rises by 1 and not by 2.
  EXPECT_EQ(loaded.Json()["changed"], 2);
  EXPECT_EQ(loaded.Json()["revision"], revision + 1);
  // The first 16 bytes are left out of the comparison; everything after them must equal the file
  // of the first run.
  EXPECT_EQ(ReadFile(DefaultSettingsFile()).substr(16), fresh.substr(16));

  // reset of a folder: every value below it, one save.
  ASSERT_EQ(Tool({"set", kDebandLevel, "1"}).code, 0);
  ASSERT_EQ(Tool({"set", "processing\\artifactRemoval\\debandActive", "true"}).code, 0);
  revision = Tool({"--json"}).Json()["revision"];
  Result reset = Tool({"reset", "processing\\artifactRemoval", "--json"});
  ASSERT_EQ(reset.code, 0) << reset;
  // Only the two values changed just above are listed, although the reset covers the whole folder.
  EXPECT_EQ(reset.Json()["reset"].size(), 2u);
  EXPECT_EQ(reset.Json()["revision"], revision + 1);
  EXPECT_EQ(Tool({"get", kDebandLevel}).Line(), "0");
}

TEST_F(CliTest, FindDescribeAndRecheckExplain) {
  // The pattern is in capitals and still finds debandLevel, so case does not matter; the star
  // stands for the rest of the name.
  auto found = Tool({"find", "DEBAND*", "--json"}).Json()["matches"];
  bool level = false;
  for (const auto& m : found) level = level || m["path"] == kDebandLevel;
  EXPECT_TRUE(level) << found.dump();
  EXPECT_TRUE(Tool({"find", "no-such-thing-anywhere", "--json"}).Json()["matches"].empty());

  // The bare id is enough here, and the answer gives the full path.
  auto d = Tool({"describe", "debandLevel", "--json"}).Json();
  EXPECT_EQ(d["path"], kDebandLevel);
  EXPECT_EQ(d["rangeForm"], "interval");
  EXPECT_EQ(d["maximum"], 2);
  EXPECT_EQ(d["tab"], "ArtifactTab");

  ASSERT_EQ(Tool({"create-group", "processing", "artifactRemoval", "--name", "G"}).code, 0);
  ASSERT_EQ(Tool({"add-profile", "processing\\G", "Film"}).code, 0);
  // The rules refer to profiles by name, so Film had to be added first; Profile 1 comes with the
  // group.
  ASSERT_EQ(Tool({"set", "processing\\G\\autoselectRules", "if (srcfps < 30) \"Film\" else \"Profile 1\""}).code, 0);
  // 24 is below 30, so the first statement picks Film. At 60 the condition fails and the reason
  // names the else branch.
  auto film = Tool({"recheck", "--number", "srcfps=24", "--json"}).Json()["groups"][0];
  EXPECT_EQ(film["active"], "Film");
  EXPECT_NE(film["reason"].get<std::string>().find("statement 1"), std::string::npos) << film.dump();
  auto other = Tool({"recheck", "--number", "srcfps=60", "--json"}).Json()["groups"][0];
  EXPECT_NE(other["reason"].get<std::string>().find("else branch"), std::string::npos) << other.dump();
}

}  // namespace
}  // namespace orlclitest
