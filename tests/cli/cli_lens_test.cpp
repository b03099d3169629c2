// lens end to end: the tool against a JVC projector stand-in on a loopback port of its
// own, with and without a network password, and against nothing at all. No display is
// connected: a direct recall needs none.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <thread>

#include "cli_test_support.h"

namespace orlclitest {
namespace {

// Greets, takes the session request ("PJREQ", or with a password "PJREQ_" and the
// password padded with NUL bytes to 10 bytes; anything else gets "PJNAK"), reports
// power on and acknowledges operation commands. Records the commands it got.
class JvcStandIn {
 public:
  explicit JvcStandIn(std::string password = "") : password_(std::move(password)) {}
  // The port is left at 0, so the system picks a free one and getsockname reads it back. The
  // thread starts last, when fd_ and port_ are final; on failure no thread exists and the
  // destructor closes whatever socket was opened.
  bool Listen() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(a);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(fd_, 4) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return false;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
    return true;
  }
  ~JvcStandIn() {
    // Serve may be blocked in accept; the shutdown makes that call fail, which ends its loop. The
    // join must follow, because destroying a joinable std::thread terminates the process.
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR), close(fd_);
    if (thread_.joinable()) thread_.join();
  }
  std::string Port() const { return std::to_string(port_); }
  std::string Commands() {
    // Serve appends from its own thread, so the copy is made under the lock.
    std::lock_guard<std::mutex> lock(mu_);
    return commands_;
  }

 private:
  // Connections are served one at a time and carry one command each before the close. A recall
  // therefore takes two: the power query "PW" first, then the operation "INML" with the memory
  // number.
  void Serve() {
    for (;;) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[256];
      send(c, "PJ_OK", 5, 0);
      ssize_t n = recv(c, buf, sizeof(buf), 0);
      std::string want = "PJREQ";
      // The password may have at most 10 characters, since the subtraction is unsigned and would
      // wrap. "secret12" has 8 and gets 2 NUL bytes, so the whole request is 6 + 10 = 16 bytes,
      // compared exactly with what arrived.
      if (!password_.empty()) want += "_" + password_ + std::string(10 - password_.size(), '\0');
      if (n > 0 && std::string(buf, static_cast<size_t>(n)) == want) {
        send(c, "PJACK", 5, 0);
        n = recv(c, buf, sizeof(buf), 0);
        if (n > 3) {
          // Drops 3 header bytes and the final line feed: a message of 9 bytes leaves the 5 of
          // "INML3". The check for n > 3 keeps the length from going below zero.
          std::string cmd(buf + 3, static_cast<size_t>(n) - 4);
          {
            std::lock_guard<std::mutex> lock(mu_);
            // Recorded before the reply goes out, so once the tool has its acknowledgement and
            // exits, the test finds the command in the list.
            commands_ += cmd + ";";
          }
          // Two messages in one send, 6 bytes of acknowledgement and 7 of answer, 13 in all. The
          // '1' in the answer is the power state that the JSON output reports.
          if (buf[0] == '?') send(c, "\x06\x89\x01PW\n@\x89\x01PW1\n", 13, 0);
          if (buf[0] == '!') {
            // The acknowledgement repeats the first two letters of the command, "IN" for "INML3".
            std::string ack = std::string("\x06\x89\x01", 3) + cmd.substr(0, 2) + "\n";
            send(c, ack.data(), ack.size(), 0);
          }
        }
      } else if (n > 0) {
        send(c, "PJNAK", 5, 0);
      }
      close(c);
    }
  }
  std::string password_;
  int fd_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  // Guards commands_ alone; the other fields Serve reads are set before its thread starts.
  std::mutex mu_;
  std::string commands_;
};

class CliLensTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    // Points the tool at a file in the test's own directory, which does not exist until a test
    // writes it, so a password can come only from the test.
    SetEnv("ORL_PROJECTOR_CONFIG", (Dir() / "projectors.ini").string());
  }
};

TEST_F(CliLensTest, RecallIsAcknowledgedWithoutADisplayAndLeavesTheSettingsAlone) {
  JvcStandIn projector;
  ASSERT_TRUE(projector.Listen());
  Result r = Tool({"lens", "jvc", "127.0.0.1", "3", "--port", projector.Port()});
  EXPECT_EQ(r.code, 0) << r;
  EXPECT_NE(r.out.find("The projector acknowledged the recall of lens memory 3"), std::string::npos) << r;
  EXPECT_EQ(projector.Commands(), "PW;INML3;");
  EXPECT_FALSE(fs::exists(DefaultSettingsFile()));
  EXPECT_FALSE(fs::exists(Dir() / "registry" / "HKCU" / "Software" / "Kelbrin" / "Orlenta" / "Settings"));

  Result j = Tool({"lens", "jvc", "127.0.0.1", "0", "--port", projector.Port(), "--json"});
  EXPECT_EQ(j.code, 0) << j;
  auto doc = j.Json();
  EXPECT_EQ(doc["outcome"], "recalled");
  EXPECT_EQ(doc["acknowledged"], true);
  // The state is reported as the character code, 49 for '1', not as the number 1.
  EXPECT_EQ(doc["powerState"], int('1'));
  EXPECT_EQ(projector.Commands(), "PW;INML3;PW;INML0;");
}

TEST_F(CliLensTest, PasswordFromTheCommandLineOrTheConfiguration) {
  JvcStandIn projector("secret12");
  ASSERT_TRUE(projector.Listen());
  Result none = Tool({"lens", "jvc", "127.0.0.1", "2", "--port", projector.Port()});
  EXPECT_EQ(none.code, 1) << none;
  EXPECT_TRUE(OneLine(none.err)) << none;
  EXPECT_NE(none.err.find("refused the session: it needs its network password"), std::string::npos) << none;
  // The session was refused with "PJNAK", so not even the power query was sent.
  EXPECT_EQ(projector.Commands(), "");

  Result given = Tool({"lens", "jvc", "127.0.0.1", "2", "--port", projector.Port(), "--password", "secret12"});
  EXPECT_EQ(given.code, 0) << given;
  EXPECT_EQ(projector.Commands(), "PW;INML2;");
  EXPECT_EQ(given.out.find("secret12"), std::string::npos) << given;

  WriteFile(Dir() / "projectors.ini", "[127.0.0.1]\npassword=secret12\npasswordForm=padded\n");
  Result configured = Tool({"lens", "jvc", "127.0.0.1", "4", "--port", projector.Port(), "--json"});
  EXPECT_EQ(configured.code, 0) << configured;
  EXPECT_EQ(configured.Json()["outcome"], "recalled");
  EXPECT_EQ(configured.out.find("secret12"), std::string::npos) << configured;
  EXPECT_EQ(projector.Commands(), "PW;INML2;PW;INML4;");

  // The configuration file still holds the right password, so the refusal also shows that the one
  // on the command line takes precedence.
  Result wrong = Tool({"lens", "jvc", "127.0.0.1", "4", "--port", projector.Port(), "--password", "secret13", "--json"});
  EXPECT_EQ(wrong.code, 1) << wrong;
  EXPECT_EQ(wrong.Json()["outcome"], "refused");
}

// JVC counts its memories from 1: both numbers are named. A password longer than the
// padded form carries is refused before any connection is made.
TEST_F(CliLensTest, JvcNumbersAndPasswordsTooLongForTheirForm) {
  JvcStandIn projector;
  ASSERT_TRUE(projector.Listen());
  Result r = Tool({"lens", "jvc", "127.0.0.1", "2", "--port", projector.Port()});
  EXPECT_EQ(r.code, 0) << r;
  EXPECT_NE(r.out.find("Recalling lens memory 2 (the projector's memory 3) of the projector at 127.0.0.1...\n"),
            std::string::npos)
      << r;
  EXPECT_NE(r.out.find("recall of lens memory 2 (the projector's memory 3) after "), std::string::npos) << r;

  // "elevenchars" has 11 characters, one more than fits. The command list below still shows only
  // the first recall.
  Result tooLong = Tool({"lens", "jvc", "127.0.0.1", "2", "--port", projector.Port(), "--password", "elevenchars",
                         "--password-form", "padded"});
  EXPECT_EQ(tooLong.code, 1) << tooLong;
  EXPECT_NE(tooLong.err.find("more than the 10 the padded form can carry; no connection was made"), std::string::npos)
      << tooLong;
  EXPECT_EQ(projector.Commands(), "PW;INML2;");
}

TEST_F(CliLensTest, NothingListeningIsNotASuccess) {
  uint16_t port;
  {
    // Opened only to learn a port number; the end of the block closes it, so that nothing listens
    // there when the tool connects.
    JvcStandIn gone;
    ASSERT_TRUE(gone.Listen());
    port = static_cast<uint16_t>(std::stoi(gone.Port()));
  }
  Result r = Tool({"lens", "sony", "127.0.0.1", "1", "--port", std::to_string(port)});
  EXPECT_EQ(r.code, 1) << r;
  EXPECT_NE(r.err.find("No connection could be made to the projector at 127.0.0.1"), std::string::npos) << r;
  Result j = Tool({"lens", "sony", "127.0.0.1", "1", "--port", std::to_string(port), "--json"});
  EXPECT_EQ(j.code, 1) << j;
  EXPECT_EQ(j.Json()["outcome"], "unreachable");
  EXPECT_EQ(j.Json()["done"], false);
}

TEST_F(CliLensTest, ArgumentsAreChecked) {
  // Each case spoils one argument of an otherwise usable call: the brand, a host name for an
  // address, the memory number, a port above 65535, or an option the brand or its form does not
  // take. The first element spells out its type so that the loop can deduce the list's.
  for (std::vector<std::string> args : {std::vector<std::string>{"lens", "epson", "127.0.0.1", "1"},
                                        {"lens", "jvc", "projector.local", "1"},
                                        {"lens", "jvc", "127.0.0.1", "10"},
                                        {"lens", "jvc", "127.0.0.1", "1", "--port", "70000"},
                                        {"lens", "jvc", "127.0.0.1", "1", "--community", "SONY"},
                                        {"lens", "jvc", "127.0.0.1", "1", "--password-form", "md5"},
                                        {"lens", "sony", "127.0.0.1", "1", "--password", "secret12"},
                                        {"lens", "sony", "127.0.0.1", "1", "--community", "SON"},
                                        {"lens", "sony", "127.0.0.1", "1", "--timeout", "-5"}}) {
    Result r = Tool(args);
    EXPECT_EQ(r.code, 2) << r;
    EXPECT_TRUE(OneLine(r.err)) << r;
  }
  Result help = Tool({"lens", "--help"});
  EXPECT_EQ(help.code, 0) << help;
  EXPECT_NE(help.out.find("NUMBER 0 is the projector's memory 1"), std::string::npos) << help;
  EXPECT_NE(help.out.find("default 360"), std::string::npos) << help;
}

}  // namespace
}  // namespace orlclitest
