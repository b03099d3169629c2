// Form posts and downloads of the platform layer against the loopback web service.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "platform/env_wrapper.h"
#include "tests/services/service_test_support.h"

namespace orl {
namespace {

using fakes::FakeWebService;

class Http : public ::testing::TestWithParam<FakeWebService::Scheme> {
 protected:
  void SetUp() override { service = testing::StartWebService(GetParam()); }
  std::string Url(const std::string& path) { return service->BaseUrl() + path; }
  std::unique_ptr<FakeWebService> service;
  Env* env = Env::Default();
};

TEST_P(Http, PostAnswersTheChallengeAndDeliversFieldsAndFiles) {
  FormField file;
  file.name = "attachment";
  file.fileName = "logs.zip";
  file.contentType = "application/zip";
  static const char kBinary[] = "PK\x03\x04\0\r\n--binary\"";
  file.value = Bytes(kBinary, sizeof(kBinary) - 1);
  FormField serial{"serialNumber", "SN-\xc3\xa9 \"quoted\"\r\n", "", ""};
  HttpResult r = env->HttpPostForm(Url("tarnDb/setAssist.php"),
                                   {serial, {"assistDate", "2024-01-02", "", ""}, {"assistKey1", "", "", ""},
                                    {"assistKey2", "k2", "", ""}, file},
                                   testing::kDbUser, testing::kDbPassword);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "success");
  const fakes::ServiceRequest last = testing::LastRequest(*service);
  EXPECT_TRUE(last.authorized);
  EXPECT_EQ(last.scheme, GetParam() == FakeWebService::Scheme::Basic ? "Basic" : "Digest");
  ASSERT_EQ(last.parts.size(), 5u);
  EXPECT_EQ(testing::FieldOf(last, "serialNumber"), serial.value);
  EXPECT_EQ(testing::FieldOf(last, "assistKey1"), "");
  EXPECT_EQ(last.parts[4].fileName, "logs.zip");
  EXPECT_EQ(last.parts[4].contentType, "application/zip");
  EXPECT_EQ(last.parts[4].data, file.value);
}

TEST_P(Http, WrongPasswordIsRefused) {
  HttpResult r = env->HttpPostForm(Url("tarnDb/getAssist.php"), {{"serialNumber", "SN", "", ""}},
                                   testing::kDbUser, "wrong");
  EXPECT_EQ(r.status, 401);
  for (const fakes::ServiceRequest& q : service->Requests()) EXPECT_FALSE(q.authorized);
  // The mail account does not open the database paths either.
  r = env->HttpPostForm(Url("tarnDb/getAssist.php"), {{"serialNumber", "SN", "", ""}}, testing::kMailUser,
                        testing::kMailPassword);
  EXPECT_EQ(r.status, 401);
}

TEST_P(Http, PostToAServerThatIsGoneFails) {
  std::string url = Url("tarnDb/getAssist.php");
  service.reset();
  HttpResult r = env->HttpPostForm(url, {{"serialNumber", "SN", "", ""}}, testing::kDbUser, testing::kDbPassword);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.body.empty());
}

TEST_P(Http, AnswerLongerThanTheLimitIsRefused) {
  // A service that answers without end must not make the host hold it all.
  service->SetFixedAnswer("tarnDb/getSettings.php", Bytes(kMaxHttpAnswer + 1, 'A'));
  HttpResult r = env->HttpPostForm(Url("tarnDb/getSettings.php"), {{"serialNumber", "SN", "", ""}}, testing::kDbUser,
                                   testing::kDbPassword);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.body.empty());
  service->SetFixedAnswer("tarnDb/getSettings.php", Bytes(kMaxHttpAnswer, 'A'));
  r = env->HttpPostForm(Url("tarnDb/getSettings.php"), {{"serialNumber", "SN", "", ""}}, testing::kDbUser,
                        testing::kDbPassword);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.body.size(), kMaxHttpAnswer);
}

INSTANTIATE_TEST_SUITE_P(BothSchemes, Http,
                         ::testing::Values(FakeWebService::Scheme::Basic, FakeWebService::Scheme::Digest),
                         [](const auto& info) {
                           return info.param == FakeWebService::Scheme::Basic ? "Basic" : "Digest";
                         });

// A post never follows a redirect, to another host or to its own: the body (a support
// mail with its attachments, a password's answer) goes nowhere the caller did not name.
TEST_P(Http, PostFollowsNoRedirect) {
  std::unique_ptr<FakeWebService> elsewhere = testing::StartWebService(GetParam());
  struct Case {
    std::string path, location;
  } cases[] = {
      {"tarnMail/mail.php", elsewhere->BaseUrl() + "tarnMail/mail.php"},
      {"tarnDb/setSettings.php", Url("tarnDb/getSettings.php")},
      {"tarnDb/setAssist.php", "/tarnDb/getAssist.php"},
  };
  for (const Case& c : cases) {
    for (int status : {302, 307, 308}) {
      SCOPED_TRACE(c.path + " " + std::to_string(status) + " " + c.location);
      service->SetRedirect(c.path, status, c.location);
      bool mail = c.path.rfind("tarnMail/", 0) == 0;
      HttpResult r = env->HttpPostForm(Url(c.path), {{"subject", "logs", "", ""}, {"attachment", "PK", "a.zip", ""}},
                                       mail ? testing::kMailUser : testing::kDbUser,
                                       mail ? testing::kMailPassword : testing::kDbPassword);
      EXPECT_EQ(r.status, status);
    }
  }
  EXPECT_TRUE(elsewhere->Requests().empty());
  EXPECT_EQ(service->CountRequests("tarnDb/getSettings.php"), 0);
  EXPECT_EQ(service->CountRequests("tarnDb/getAssist.php"), 0);
}

class Download : public ::testing::Test {
 protected:
  void SetUp() override { service = testing::StartWebService(FakeWebService::Scheme::Digest); }
  std::string Url(const std::string& path) { return service->BaseUrl() + path; }
  // What the folder holds besides the files named: nothing, when no temporary file of a
  // download was left behind.
  std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::unique_ptr<FakeWebService> service;
  testing::TempFolder folder;
  Env* env = Env::Default();
};

TEST_F(Download, WritesTheWholeFileAcrossManyBlocks) {
  Bytes data;
  for (int i = 0; i < 700 * 1024 + 13; ++i) data += char(i * 31 + (i >> 10));
  service->SetFile("tarnUpdate/tarnUpdate.7z", data);
  testing::WriteFile(folder.path() / "t.7z", "old content that must go");
  uint64_t received = 0;
  ASSERT_TRUE(env->HttpDownload(Url("tarnUpdate/tarnUpdate.7z"), folder.Wide("t.7z"), data.size(), &received));
  EXPECT_EQ(received, data.size());
  EXPECT_EQ(testing::ReadFile(folder.path() / "t.7z"), data);
  EXPECT_EQ(Entries(), std::vector<std::string>{"t.7z"});
}

// A failed download leaves the target as it was and no temporary file beside it.
TEST_F(Download, FailuresLeaveTheTargetAsItWas) {
  testing::WriteFile(folder.path() / "db.dat", "old");
  service->SetFile("tarnUpdate/big.dat", Bytes(300 * 1024 + 1, 'b'));
  struct Case {
    const char* what;
    std::string url;
    uint64_t bound;
  } cases[] = {
      {"missing on the server", Url("tarnUpdate/TarnUpdateDB.dat"), 1 << 20},
      {"one byte past the bound", Url("tarnUpdate/big.dat"), 300 * 1024},
      {"nobody listening", "http://127.0.0.1:1/tarnUpdate/TarnUpdateDB.dat", 1 << 20},
  };
  for (const Case& c : cases) {
    uint64_t received = 7;
    EXPECT_FALSE(env->HttpDownload(c.url, folder.Wide("db.dat"), c.bound, &received)) << c.what;
    EXPECT_EQ(received, 0u) << c.what;
    EXPECT_EQ(testing::ReadFile(folder.path() / "db.dat"), "old") << c.what;
    EXPECT_EQ(Entries(), std::vector<std::string>{"db.dat"}) << c.what;
  }
  // Exactly at the bound is still a file.
  ASSERT_TRUE(env->HttpDownload(Url("tarnUpdate/big.dat"), folder.Wide("db.dat"), 300 * 1024 + 1, nullptr));
  EXPECT_EQ(testing::ReadFile(folder.path() / "db.dat")->size(), 300u * 1024 + 1);
}

// A body without a length is bounded as it arrives: one past the bound is refused, and
// one without end is given up at the bound, its request closed, never read on.
TEST_F(Download, AChunkedBodyIsBoundedAsItArrives) {
  testing::WriteFile(folder.path() / "db.dat", "old");
  Bytes data(300 * 1024 + 1, 'c');
  service->SetFile("tarnUpdate/chunked.dat", data);
  service->SetChunked("tarnUpdate/chunked.dat", false);
  service->SetFile("tarnUpdate/endless.dat", Bytes(64 * 1024, 'e'));
  service->SetChunked("tarnUpdate/endless.dat", true);
  struct Case {
    const char* what;
    const char* path;
    uint64_t bound;
  } cases[] = {
      {"one byte past the bound", "tarnUpdate/chunked.dat", 300 * 1024},
      {"without end", "tarnUpdate/endless.dat", 1 << 20},
  };
  for (const Case& c : cases) {
    uint64_t received = 7;
    EXPECT_FALSE(env->HttpDownload(Url(c.path), folder.Wide("db.dat"), c.bound, &received)) << c.what;
    EXPECT_EQ(received, 0u) << c.what;
    EXPECT_EQ(testing::ReadFile(folder.path() / "db.dat"), "old") << c.what;
    EXPECT_EQ(Entries(), std::vector<std::string>{"db.dat"}) << c.what;
  }
  // Within the bound it is the file.
  uint64_t received = 0;
  ASSERT_TRUE(env->HttpDownload(Url("tarnUpdate/chunked.dat"), folder.Wide("db.dat"), data.size(), &received));
  EXPECT_EQ(received, data.size());
  EXPECT_EQ(testing::ReadFile(folder.path() / "db.dat"), data);
  // The endless body did run past the bound, and the client took no more than what the
  // sockets between the two can hold once it had refused (a client that reads on while
  // closing, as WinINet's close does, takes what it is sent for as long as it is sent).
  const uint64_t sent = service->BodyBytesSent("tarnUpdate/endless.dat");
  EXPECT_GT(sent, uint64_t(1) << 20);
  EXPECT_LT(sent, uint64_t(64) << 20);
}

// The platform clock runs a minute ahead at every look, so the download's whole time
// passes while the server still trickles its few bytes.
class HurriedClock : public EnvWrapper {
 public:
  HurriedClock() : EnvWrapper(Env::Default()) { Env::SetCurrent(this); }
  ~HurriedClock() override { Env::SetCurrent(nullptr); }
  uint64_t NowMillis() override { return now_ += 60 * 1000; }

 private:
  std::atomic<uint64_t> now_{0};
};

TEST_F(Download, ATrickleEndsAtTheDownloadsDeadline) {
  // 40 bytes, one every 25 ms: a second of real time, far past the deadline on the clock.
  service->SetFile("tarnUpdate/slow.dat", Bytes(40, 's'));
  service->SetTrickle("tarnUpdate/slow.dat", 1, 25);
  testing::WriteFile(folder.path() / "db.dat", "old");
  HurriedClock clock;
  EXPECT_FALSE(env->HttpDownload(Url("tarnUpdate/slow.dat"), folder.Wide("db.dat"), 1 << 20, nullptr));
  EXPECT_EQ(testing::ReadFile(folder.path() / "db.dat"), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"db.dat"});
}

TEST_F(Download, TargetThatCannotBeCreatedFails) {
  service->SetFile("tarnUpdate/TarnUpdateDB.dat", "x");
  EXPECT_FALSE(env->HttpDownload(Url("tarnUpdate/TarnUpdateDB.dat"), folder.Wide("no/such/db.dat"), 100, nullptr));
  EXPECT_EQ(service->CountRequests("tarnUpdate/TarnUpdateDB.dat"), 0);
}

// A link planted at the target's name is replaced, never written through.
TEST_F(Download, ALinkAtTheTargetIsReplacedNotFollowed) {
  namespace fs = std::filesystem;
  testing::TempFolder outside;
  testing::WriteFile(outside.path() / "victim", "precious");
  std::error_code ec;
  fs::create_symlink(outside.path() / "victim", folder.path() / "db.dat", ec);
  if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
  service->SetFile("tarnUpdate/TarnUpdateDB.dat", "downloaded");
  ASSERT_TRUE(env->HttpDownload(Url("tarnUpdate/TarnUpdateDB.dat"), folder.Wide("db.dat"), 100, nullptr));
  EXPECT_EQ(testing::ReadFile(outside.path() / "victim"), "precious");
  EXPECT_FALSE(fs::is_symlink(folder.path() / "db.dat"));
  EXPECT_EQ(testing::ReadFile(folder.path() / "db.dat"), "downloaded");
}

// Redirects are followed only while they stay on the scheme, host and port asked for.
TEST_F(Download, RedirectsAreFollowedOnlyWithinTheService) {
  std::unique_ptr<FakeWebService> elsewhere = testing::StartWebService(FakeWebService::Scheme::Digest);
  elsewhere->SetFile("tarnUpdate/tarnUpdate.7z", "from elsewhere");
  service->SetFile("tarnUpdate/current.7z", "from the service");
  const std::string port = service->BaseUrl().substr(service->BaseUrl().rfind(':') + 1);
  struct Case {
    std::string location;
    bool followed;
  } cases[] = {
      {Url("tarnUpdate/current.7z"), true},
      {"/tarnUpdate/current.7z", true},
      {"current.7z", true},
      {elsewhere->BaseUrl() + "tarnUpdate/tarnUpdate.7z", false},
      {"https://127.0.0.1:" + port + "tarnUpdate/current.7z", false},
      {"http://localhost:" + port + "tarnUpdate/current.7z", false},
  };
  for (const Case& c : cases) {
    for (int status : {301, 302, 307}) {
      SCOPED_TRACE(c.location + " " + std::to_string(status));
      service->SetRedirect("tarnUpdate/tarnUpdate.7z", status, c.location);
      std::filesystem::remove(folder.path() / "t.7z");
      EXPECT_EQ(env->HttpDownload(Url("tarnUpdate/tarnUpdate.7z"), folder.Wide("t.7z"), 1000, nullptr), c.followed);
      EXPECT_EQ(testing::ReadFile(folder.path() / "t.7z"),
                c.followed ? std::optional<std::string>("from the service") : std::nullopt);
    }
  }
  EXPECT_TRUE(elsewhere->Requests().empty());
  // A loop ends.
  service->SetRedirect("tarnUpdate/tarnUpdate.7z", 302, Url("tarnUpdate/tarnUpdate.7z"));
  EXPECT_FALSE(env->HttpDownload(Url("tarnUpdate/tarnUpdate.7z"), folder.Wide("t.7z"), 1000, nullptr));
  EXPECT_LE(service->CountRequests("tarnUpdate/tarnUpdate.7z"), 1 + 3 * 6 + kMaxHttpRedirects + 1);
}

}  // namespace
}  // namespace orl
