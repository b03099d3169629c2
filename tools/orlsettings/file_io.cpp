/*
 * Reads and writes whole files named by UTF-8 paths, and turns a folder, a failed open or a failed
 * transfer into a refusal.
 */
#include "file_io.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host_os.h"
#include "output.h"

namespace orlcli {

Bytes ReadFileBounded(const std::string& pathUtf8, size_t maxBytes, const std::string& what) {
  std::filesystem::path path = PathFromUtf8(pathUtf8);
  std::error_code ec;
  // Tested first because some systems open a folder as a stream and fail only at the read. The
  // error_code overload keeps the test from throwing.
  if (std::filesystem::is_directory(path, ec)) Refuse(Quote(pathUtf8) + " is a folder, not a file holding " + what + ".");
  std::ifstream in(path, std::ios::binary);
  if (!in) Refuse("Could not read " + Quote(pathUtf8) + ".");
  Bytes out;
  char chunk[65536];
  while (in) {
    in.read(chunk, sizeof chunk);
    std::streamsize n = in.gcount();
    if (n <= 0) break;
    out.append(chunk, static_cast<size_t>(n));
    // Tested after each append, so out exceeds the limit by at most one chunk of 65536 bytes;
    // exactly maxBytes passes.
    if (out.size() > maxBytes) {
      Refuse(Quote(pathUtf8) + " holds more than " + std::to_string(maxBytes) + " bytes, too much for " + what + ".");
    }
  }
  // The end of the file sets eofbit and failbit; only badbit means a read error.
  if (in.bad()) Refuse("Could not read " + Quote(pathUtf8) + ".");
  return out;
}

void WriteFileWhole(const std::string& pathUtf8, const Bytes& bytes) {
  std::filesystem::path path = PathFromUtf8(pathUtf8);
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) Refuse(Quote(pathUtf8) + " is a folder; name the file to write.");
  if (!WriteOwnerOnlyFile(path, bytes)) Refuse("Could not write " + Quote(pathUtf8) + " whole.");
}

}  // namespace orlcli
