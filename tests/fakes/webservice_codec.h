// Codecs the web service stand-in needs to check what a client sent: MD5 for Digest
// authentication, base64 for Basic, multipart/form-data bodies and zip archives. Written
// here on their own so that the stand-in shares no code with the library it tests.
#pragma once

#include <string>
#include <vector>

namespace orl::fakes {

// Lower-case hexadecimal MD5 (RFC 1321) of data.
std::string Md5Hex(const std::string& data);

std::string Base64(const std::string& data);

struct FormPart {
  std::string name;
  std::string fileName;  // empty for a plain field
  std::string contentType;
  std::string data;
};

// Splits a multipart/form-data body (RFC 7578) with the boundary of contentType.
// False when the body is not well-formed.
bool ParseMultipart(const std::string& contentType, const std::string& body, std::vector<FormPart>* parts);

struct ZipFile {
  std::string name;
  std::string data;
  int method = 0;        // 0 stored, 8 deflated
  bool crcOk = false;    // the stored CRC-32 matches the unpacked data
};

// Reads a zip archive through its central directory. False when it is not one or a
// member cannot be unpacked.
bool ReadZip(const std::string& archive, std::vector<ZipFile>* files);

}  // namespace orl::fakes
