// A child program for the process tests, in plain standard C++ so that it builds and
// behaves the same on every system.
//   orl_test_child exit <code> <text>   reads all of its standard input; exits with
//                                       <code> when the input equals <text>, else 99
//   orl_test_child write <file> <text>  writes <text> into <file>, exits 0
//   orl_test_child say <out> <err>      writes <out> to standard output and <err> to
//                                       standard error, exits 0
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "exit") == 0) {
    std::string input;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) input.append(buf, n);
    return input == argv[3] ? std::atoi(argv[2]) : 99;
  }
  if (argc == 4 && std::strcmp(argv[1], "write") == 0) {
    std::FILE* f = std::fopen(argv[2], "wb");
    if (!f) return 98;
    std::fputs(argv[3], f);
    return std::fclose(f) == 0 ? 0 : 97;
  }
  if (argc == 4 && std::strcmp(argv[1], "say") == 0) {
    std::fputs(argv[2], stdout);
    std::fflush(stdout);
    std::fputs(argv[3], stderr);
    return 0;
  }
  return 2;
}
