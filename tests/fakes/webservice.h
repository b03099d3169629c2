// A stand-in for the appliance maker's web service on 127.0.0.1.
//
// It implements every path the online services use: the assistance records
// ("tarnDb/getAssist.php", "tarnDb/setAssist.php"), the settings slots
// ("tarnDb/setSettings.php", "tarnDb/getSettings.php", "tarnDb/getSettingsInfos16.php"),
// the support mail ("tarnMail/mail.php") and the two downloads below "tarnUpdate/". The
// form paths ask for credentials with one scheme, Basic or Digest (RFC 7617 / 7616, MD5,
// qop "auth"): the database account for "tarnDb/", the mail account for "tarnMail/".
// Downloads need none. Every request is recorded, with its form fields and, for the
// mail, the files of its zip attachments.
//
// Thread-safe: the server thread and the test may use it at the same time.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/fakes/webservice_codec.h"
#include "tests/fakes/webservice_http.h"

namespace orl::fakes {

struct ServiceRequest {
  std::string method;        // "POST" or "GET"
  std::string path;          // without the leading "/", e.g. "tarnDb/getAssist.php"
  bool authorized = false;   // the credentials were checked and accepted
  std::string scheme;        // "Basic" or "Digest" of an authorized request
  std::vector<FormPart> parts;
  std::vector<ZipFile> zipFiles;  // unpacked zip attachments (mail)
  bool zipReadable = true;        // every zip attachment could be read

  // The form field's value; null when it was not sent.
  const std::string* Field(const std::string& name) const;
};

class FakeWebService {
 public:
  enum class Scheme { Basic, Digest };

  explicit FakeWebService(Scheme scheme = Scheme::Digest);
  ~FakeWebService();

  // Starts listening; false when no port could be bound.
  bool Start();
  // "http://127.0.0.1:<port>/"
  std::string BaseUrl() const;

  void SetDatabaseAccount(const std::string& user, const std::string& password);
  void SetMailAccount(const std::string& user, const std::string& password);

  // A file served by GET at path ("tarnUpdate/TarnUpdateDB.dat"); others give 404.
  void SetFile(const std::string& path, const std::string& data);
  void RemoveFile(const std::string& path);
  // Serves the file at path bytesPerSend at a time, pauseMs of real time apart.
  void SetTrickle(const std::string& path, size_t bytesPerSend, unsigned pauseMs);
  // Serves the file at path chunked, without a length; endless: the file over and over
  // without end, until the client goes away.
  void SetChunked(const std::string& path, bool endless);
  // The bytes of bodies sent in answer to path (chunk framing included), counted once
  // each answer has ended: how much a client took before it went away.
  uint64_t BodyBytesSent(const std::string& path) const;
  // Makes an authorized form path answer body whatever was sent (malformed answers).
  void SetFixedAnswer(const std::string& path, const std::string& body);
  // Makes path (a download, or an authorized form post) answer with a redirect: the
  // status (301, 302, 303, 307, 308) and location as the Location header.
  void SetRedirect(const std::string& path, int status, const std::string& location);

  // The stored assistance record of a serial number: date, key 1, key 2 as received.
  void SetAssistRecord(const std::string& serial, const std::string& date, const std::string& key1,
                       const std::string& key2);
  // A slot's stored "settings" field (the base64 text as received); empty when none.
  std::string Slot(const std::string& serial, int index) const;
  void SetSlot(const std::string& serial, int index, const std::string& base64);

  std::vector<ServiceRequest> Requests() const;
  // Requests received for path (authorized or not).
  int CountRequests(const std::string& path) const;
  void ClearRequests();

 private:
  HttpResponse Handle(const HttpRequest& req);
  HttpResponse Answer(ServiceRequest& r);
  bool Authorize(const HttpRequest& req, const std::string& user, const std::string& password,
                 std::string* scheme);
  HttpResponse Challenge() const;

  Scheme scheme_;
  std::unique_ptr<LoopbackHttpServer> server_;
  mutable std::mutex mutex_;
  std::string dbUser_, dbPassword_, mailUser_, mailPassword_;
  std::map<std::string, std::string> files_, fixedAnswers_;
  std::map<std::string, std::pair<size_t, unsigned>> trickles_;
  std::map<std::string, bool> chunked_;  // path -> endless
  std::map<std::string, std::pair<int, std::string>> redirects_;
  struct AssistRecord {
    std::string date, key1, key2;
  };
  std::map<std::string, AssistRecord> assist_;
  std::map<std::string, std::map<int, std::string>> slots_;
  std::vector<ServiceRequest> requests_;
  std::string nonce_;
};

// Sets or, with an empty value, removes a variable of this process's environment
// (for tests that configure the library through its environment).
void SetProcessEnvironment(const std::string& name, const std::string& value);

}  // namespace orl::fakes
