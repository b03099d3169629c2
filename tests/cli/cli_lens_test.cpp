// lens end to end: a connected display from a DRM connector tree and a JVC projector
// stand-in on its fixed port on 127.0.0.1.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

#include "cli_test_support.h"

namespace orlclitest {
namespace {

// Greets, acknowledges "PJREQ", reports power on, and acknowledges an operation command
// after 600 ms, as a projector that starts moving its lens does; the engine waits out
// the lens travel only after a quicker acknowledgement. Records the commands it got.
class JvcStandIn {
 public:
  bool Listen() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(20554);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(fd_, 4) != 0) return false;
    thread_ = std::thread([this] { Serve(); });
    return true;
  }
  ~JvcStandIn() {
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR), close(fd_);
    if (thread_.joinable()) thread_.join();
  }
  std::string Commands() {
    std::lock_guard<std::mutex> lock(mu_);
    return commands_;
  }

 private:
  void Serve() {
    for (;;) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[256];
      send(c, "PJ_OK", 5, 0);
      ssize_t n = recv(c, buf, sizeof(buf), 0);
      if (n == 5 && std::string(buf, 5) == "PJREQ") {
        send(c, "PJACK", 5, 0);
        n = recv(c, buf, sizeof(buf), 0);
        if (n > 3) {
          std::string cmd(buf + 3, static_cast<size_t>(n) - 4);
          {
            std::lock_guard<std::mutex> lock(mu_);
            commands_ += cmd + ";";
          }
          if (buf[0] == '?') send(c, "\x06\x89\x01PW\n@\x89\x01PW1\n", 13, 0);
          if (buf[0] == '!') {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            std::string ack = std::string("\x06\x89\x01", 3) + cmd.substr(0, 2) + "\n";
            send(c, ack.data(), ack.size(), 0);
          }
        }
      }
      close(c);
    }
  }
  int fd_ = -1;
  std::thread thread_;
  std::mutex mu_;
  std::string commands_;
};

TEST_F(CliTest, LensRecallGoesToTheProjectorAndLeavesTheSettingsAlone) {
  JvcStandIn projector;
  if (!projector.Listen()) GTEST_SKIP() << "port 20554 on 127.0.0.1 is in use";
  fs::path c = Dir() / "drm" / "card0-HDMI-A-1";
  fs::create_directories(c);
  WriteFile(c / "status", "connected\n");
  WriteFile(c / "edid", ReadFile(fs::path(ORL_SOURCE_DIR) / "tests/data/edid/edid02.bin"));

  Result r = Tool({"lens", "jvc", "127.0.0.1", "3"});
  EXPECT_EQ(r.code, 0) << r;
  EXPECT_NE(r.out.find("The recall has ended."), std::string::npos) << r;
  EXPECT_EQ(projector.Commands(), "PW;INML3;");
  // The profile it used lived on a handle that saves nowhere.
  EXPECT_FALSE(fs::exists(DefaultSettingsFile()));
  EXPECT_FALSE(fs::exists(Dir() / "registry" / "HKCU" / "Software" / "Kelbrin" / "Orlenta" / "Settings"));
}

TEST_F(CliTest, LensArgumentsAreChecked) {
  for (std::vector<std::string> args : {std::vector<std::string>{"lens", "epson", "127.0.0.1", "1"},
                                        {"lens", "jvc", "projector.local", "1"},
                                        {"lens", "jvc", "127.0.0.1", "10"}}) {
    Result r = Tool(args);
    EXPECT_EQ(r.code, 2) << r;
    EXPECT_TRUE(OneLine(r.err)) << r;
  }
  Result none = Tool({"lens", "sony", "127.0.0.1", "2"});  // no display connected
  EXPECT_EQ(none.code, 1) << none;
  EXPECT_NE(none.err.find("none is connected"), std::string::npos) << none;
}

}  // namespace
}  // namespace orlclitest
