// The settings commands end to end: the summary on a fresh default, typed reads and
// writes, refusals, browsing, the bulk string operations, export and import.
#include "cli_test_support.h"

namespace orlclitest {
namespace {

// Between them these values cover a string with fixed choices, an integer with a range, a boolean
// and free text, so each kind of check has a value to work on.
const std::string kContentType = "processing\\deinterlacing\\contentType";  // auto|film|video
const std::string kDebandLevel = "processing\\artifactRemoval\\debandLevel";  // 0..2
const std::string kDebandActive = "processing\\artifactRemoval\\debandActive";
const std::string kFolderText = "config\\folders\\measurementFolder";  // any text

TEST_F(CliTest, FreshDefaultIsBuiltAndSummarised) {
  Result first = Tool({"--json"});
  ASSERT_EQ(first.code, 0) << first;
  auto doc = first.Json();
  EXPECT_EQ(doc["edition"], "renderer");
  EXPECT_EQ(doc["created"], true);
  EXPECT_EQ(doc["revision"], 1);
  EXPECT_EQ(doc["file"], DefaultSettingsFile().string());
  EXPECT_TRUE(doc["profileGroups"].empty());
  // The explicit length of 8 is needed because the literal contains NUL bytes; without it the
  // expected string would end after five bytes.
  EXPECT_EQ(ReadFile(DefaultSettingsFile()).substr(0, 8), std::string("ocfg\x01\x00\x00\x00", 8));

  // The second run must find the stored file: the revision stays at 1 and nothing is said about
  // creation.
  Result again = Tool({});
  ASSERT_EQ(again.code, 0) << again;
  EXPECT_NE(again.out.find("Settings file: " + DefaultSettingsFile().string() + "\n"), std::string::npos) << again;
  EXPECT_NE(again.out.find("Edition:       renderer"), std::string::npos) << again;
  EXPECT_NE(again.out.find("Revision:      1"), std::string::npos) << again;
  EXPECT_EQ(again.out.find("created"), std::string::npos) << "the file was built a second time";
}

TEST_F(CliTest, SetAndGetAcrossKindsPersist) {
  // The text given and the text shown differ where the tool normalises: "on" is accepted for a
  // boolean but reads back as true.
  struct Case {
    std::string path, given, shown;
    const char* kind;
  } cases[] = {
      {kContentType, "film", "film", "string"},
      {kDebandLevel, "2", "2", "integer"},
      {kDebandActive, "on", "true", "boolean"},
      {kFolderText, "C:\\Mess ungen\\\xC3\xA9t\xC3\xA9", "C:\\Mess ungen\\\xC3\xA9t\xC3\xA9", "string"},
  };
  // The folder case carries a space, backslashes and two-byte UTF-8 characters, which must come
  // back byte for byte.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Result set = Tool({"set", c.path, c.given});
    ASSERT_EQ(set.code, 0) << set;
    EXPECT_EQ(set.out, "");
    // A new process reads the value back from the stored settings.
    Result get = Tool({"get", c.path});
    ASSERT_EQ(get.code, 0) << get;
    EXPECT_EQ(get.Line(), c.shown);
    auto doc = Tool({"get", c.path, "--json"}).Json();
    EXPECT_EQ(doc["kind"], c.kind);
  }
  // In JSON the values keep their type: the number 2 and a true boolean, not the strings that were
  // passed in.
  EXPECT_EQ(Tool({"get", kDebandLevel, "--json"}).Json()["value"], 2);
  EXPECT_EQ(Tool({"get", kDebandActive, "--json"}).Json()["value"], true);
  // Each accepted write saved once.
  EXPECT_EQ(Tool({"--json"}).Json()["revision"], 5);
}

TEST_F(CliTest, RefusedSetsSayWhyAndSaveNothing) {
  struct Case {
    std::string path, given, reason;
  } cases[] = {
      {kDebandLevel, "99", "outside the range of \"" + kDebandLevel + "\", which allows 0..2."},
      {kDebandLevel, "-1", "which allows 0..2"},
      {kContentType, "Auto", "which takes one of auto|film|video."},
      {kDebandLevel, "two", "is not a 32-bit whole number."},
      {kDebandLevel, "99999999999", "is not a 32-bit whole number."},
      {kDebandActive, "maybe", "is neither true nor false"},
      {"processing\\nosuchValue", "1", "No value \"processing\\nosuchValue\" exists."},
      {"processing\\deinterlacing", "1", "is a folder, not a value"},
  };
  // The cases fail at different stages: 99 is a valid integer outside 0..2, while 99999999999 does
  // not fit into 32 bits and fails before any range applies. "Auto" shows that choices are
  // case-sensitive, and "-1" is taken as a value rather than an unknown option, since the exit
  // code is 1 and not 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " = " + c.given);
    Result r = Tool({"set", c.path, c.given});
    EXPECT_EQ(r.code, 1) << r;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r;
    EXPECT_TRUE(OneLine(r.err)) << r;
  }
  // Checked before the reads below, so that nothing but the refused sets could have created the
  // file. Even the fresh default is not saved when the change is refused.
  EXPECT_FALSE(fs::exists(DefaultSettingsFile())) << "a refused write saved the settings";
  EXPECT_EQ(Tool({"get", kDebandLevel}).Line(), "0");
  EXPECT_EQ(Tool({"get", kContentType}).Line(), "auto");
}

TEST_F(CliTest, GetOfWhatIsNoValueIsRefused) {
  Result missing = Tool({"get", "processing\\nosuchValue"});
  EXPECT_EQ(missing.code, 1) << missing;
  EXPECT_TRUE(OneLine(missing.err)) << missing;
  // An existing folder gets its own message instead of being reported as missing.
  Result folder = Tool({"get", "processing"});
  EXPECT_EQ(folder.code, 1) << folder;
  EXPECT_NE(folder.err.find("is a folder"), std::string::npos) << folder;
}

TEST_F(CliTest, BadUsageExitsWithTwo) {
  // A number option needs both an equals sign and a numeric value. No group "g" was created, yet
  // the autoselect case exits with 2, so the bad word is reported ahead of the unknown group.
  std::vector<std::vector<std::string>> cases = {
      {"bogus"}, {"get"}, {"set", kDebandLevel}, {"--nosuchoption"},
      {"recheck", "--number", "srcfps"}, {"recheck", "--number", "srcfps=fast"}, {"autoselect", "g", "sometimes"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    Result r = Tool(args);
    EXPECT_EQ(r.code, 2) << r;
    EXPECT_TRUE(OneLine(r.err)) << r;
    // Usage errors leave standard output empty, so a script that reads it gets no stray text.
    EXPECT_EQ(r.out, "");
  }
  Result help = Tool({"set", "--help"});
  EXPECT_EQ(help.code, 0) << help;
  EXPECT_NE(help.out.find("--file"), std::string::npos) << help;
  EXPECT_NE(help.out.find("--json"), std::string::npos) << help;
}

TEST_F(CliTest, FileOptionNamesTheSettingsFile) {
  fs::path file = Dir() / "elsewhere.bin";
  // The option is accepted after the command here and before it in the read below.
  ASSERT_EQ(Tool({"set", kContentType, "video", "--file", file.string()}).code, 0);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(Tool({"--file", file.string(), "get", kContentType}).Line(), "video");
  // The registry copy is shared by every file; a fresh registry shows the file alone.
  fs::remove_all(Dir() / "registry");
  EXPECT_EQ(Tool({"get", kContentType, "--file", file.string()}).Line(), "video");
  // The set went to the other file, so with the registry copy gone the default file has nothing
  // but the default auto to show.
  EXPECT_EQ(Tool({"get", kContentType}).Line(), "auto");
}

TEST_F(CliTest, ExportAndImportBringSettingsBack) {
  fs::path blob = Dir() / "backup.ocfg";
  ASSERT_EQ(Tool({"set", kContentType, "film"}).code, 0);
  Result exported = Tool({"export", blob.string()});
  ASSERT_EQ(exported.code, 0) << exported;
  // Kept in memory for the truncated case below, which needs the start of a real blob.
  std::string bytes = ReadFile(blob);
  EXPECT_EQ(bytes.substr(0, 4), "ocfg");
  // Moves the value away from film, so that reading film after the import proves the blob was
  // applied.
  ASSERT_EQ(Tool({"set", kContentType, "video"}).code, 0);

  Result imported = Tool({"import", blob.string(), "--json"});
  ASSERT_EQ(imported.code, 0) << imported;
  // Setting film saved revision 2, which the export captured; setting video saved 3, and the
  // import saves 4.
  EXPECT_EQ(imported.Json()["revision"], 4);  // the handle's revision goes on; the blob's is ignored
  EXPECT_EQ(Tool({"get", kContentType}).Line(), "film");

  // The first two inputs lack the blob's opening bytes and are not recognised at all. The
  // truncated one still starts with "ocfg", so it is recognised but reported as damaged.
  struct Bad {
    const char* what;
    std::string bytes, reason;
  } bad[] = {
      {"text", "hello, world\n", "is not a settings blob."},
      {"empty", "", "is not a settings blob."},
      {"truncated", bytes.substr(0, bytes.size() / 2), "are damaged and were not imported."},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    fs::path f = Dir() / "bad.bin";
    WriteFile(f, b.bytes);
    Result r = Tool({"import", f.string()});
    EXPECT_EQ(r.code, 1) << r;
    EXPECT_NE(r.err.find(b.reason), std::string::npos) << r;
    EXPECT_TRUE(OneLine(r.err)) << r;
  }
  Result missing = Tool({"import", (Dir() / "absent.bin").string()});
  EXPECT_EQ(missing.code, 1) << missing;
  // None of the failed imports may leave a trace: the value is still the one from the good import
  // and the revision is still 4.
  EXPECT_EQ(Tool({"get", kContentType}).Line(), "film");
  EXPECT_EQ(Tool({"--json"}).Json()["revision"], 4);
}

TEST_F(CliTest, ListAndTreeShowFoldersAndValuesWithKinds) {
  auto top = Tool({"list", "--json"}).Json();
  std::vector<std::string> ids;
  for (const auto& f : top["folders"]) ids.push_back(f["id"]);
  EXPECT_NE(std::find(ids.begin(), ids.end(), "processing"), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), "devices"), ids.end());

  auto page = Tool({"list", "processing\\deinterlacing", "--json"}).Json();
  // The checks inside the loop would pass unnoticed if contentType were not listed, so this flag
  // makes its absence a failure.
  bool seen = false;
  for (const auto& v : page["values"]) {
    if (v["id"] == "contentType") {
      seen = true;
      EXPECT_EQ(v["kind"], "string");
      EXPECT_EQ(v["value"], "auto");
    }
  }
  EXPECT_TRUE(seen) << page.dump();

  Result text = Tool({"list", "processing"});
  // A folder without a display name ends its line right after the backslash; one with a display
  // name has it in quotes after two spaces.
  EXPECT_NE(text.out.find("deinterlacing\\\n"), std::string::npos) << text;
  EXPECT_NE(text.out.find("artifactRemoval\\  \"artifact removal\""), std::string::npos) << text;

  auto tree = Tool({"tree", "processing", "--json"}).Json();
  // Points into tree, which must therefore stay alive and unchanged while the pointer is used.
  const nlohmann::json* deint = nullptr;
  for (const auto& f : tree["folders"]) {
    if (f["id"] == "deinterlacing") deint = &f;
  }
  // Has to stop the test here, because the loop below dereferences the pointer.
  ASSERT_NE(deint, nullptr) << tree.dump();
  bool nested = false;
  for (const auto& v : (*deint)["values"]) nested = nested || v["id"] == "contentType";
  EXPECT_TRUE(nested);
  Result lines = Tool({"tree", "processing"});
  // Unlike list, which shows one level, tree goes down into the folders and indents a value by two
  // spaces under its folder.
  EXPECT_NE(lines.out.find("\n  contentType (string) = \"auto\""), std::string::npos) << lines;

  Result unknown = Tool({"list", "processing\\nosuchFolder"});
  EXPECT_EQ(unknown.code, 1) << unknown;
  EXPECT_TRUE(OneLine(unknown.err)) << unknown;
}

TEST_F(CliTest, DeleteAndRenameStringsAcrossTheTree) {
  ASSERT_EQ(Tool({"set", kContentType, "film"}).code, 0);
  // The new text is one of the choices contentType allows, and the value takes it without a set of
  // its own.
  ASSERT_EQ(Tool({"rename-string", "film", "video"}).code, 0);
  EXPECT_EQ(Tool({"get", kContentType}).Line(), "video");
  // Finding no match is reported as a failure with exit code 1, not as a silent success.
  Result none = Tool({"rename-string", "no such text anywhere", "x"});
  EXPECT_EQ(none.code, 1) << none;
  EXPECT_TRUE(OneLine(none.err)) << none;

  ASSERT_EQ(Tool({"set", kFolderText, "Measure"}).code, 0);
  EXPECT_EQ(Tool({"delete-string", "measure"}).code, 1);  // exact by default
  ASSERT_EQ(Tool({"delete-string", "measure", "--ignore-case"}).code, 0);
  // Once the string is deleted the value reads as empty text.
  EXPECT_EQ(Tool({"get", kFolderText}).Line(), "");
}

}  // namespace
}  // namespace orlclitest
