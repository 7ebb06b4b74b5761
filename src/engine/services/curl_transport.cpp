#include "engine/services/curl_transport.h"

#include <curl/curl.h>

#include "engine/system/late_library.h"

namespace dd {
namespace {

// libcurl, with its TLS stack, is opened with the first request rather than
// when the program starts: most runs never reach a score server, and mapping
// it at start-up costs every run the time and memory of some twenty libraries.
struct Curl {
  CURLcode (*globalInit)(long) = nullptr;
  CURL* (*easyInit)() = nullptr;
  void (*easyCleanup)(CURL*) = nullptr;
  void (*easyReset)(CURL*) = nullptr;
  CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easyPerform)(CURL*) = nullptr;
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
  curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
  void (*slistFreeAll)(curl_slist*) = nullptr;
};

// The calls, found once (on whichever thread asks first) with the library
// set up for the process; nullptr when it cannot be opened: reports stay
// queued, as when the server cannot be reached.
const Curl* OpenCurl() {
  static const Curl* curl = LateLibrary::Once<Curl>(
      "libcurl.so.4", "scores", "reports stay queued", [](LateLibrary& l, Curl& c) {
        return l.Find("curl_global_init", c.globalInit) && l.Find("curl_easy_init", c.easyInit) &&
               l.Find("curl_easy_cleanup", c.easyCleanup) && l.Find("curl_easy_reset", c.easyReset) &&
               l.Find("curl_easy_setopt", c.easySetopt) && l.Find("curl_easy_perform", c.easyPerform) &&
               l.Find("curl_easy_getinfo", c.easyGetinfo) && l.Find("curl_slist_append", c.slistAppend) &&
               l.Find("curl_slist_free_all", c.slistFreeAll) && c.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
      });
  return curl;
}

size_t Collect(char* data, size_t size, size_t count, void* out) {
  auto& body = *static_cast<std::string*>(out);
  const size_t n = size * count;
  if (body.size() + n > CurlTransport::kMaxReplyBytes) return 0;  // stops the transfer
  body.append(data, n);
  return n;
}

}  // namespace

CurlTransport::CurlTransport() = default;

CurlTransport::~CurlTransport() {
  if (curl_) OpenCurl()->easyCleanup(static_cast<CURL*>(curl_));
}

ScoresTransport::Reply CurlTransport::Send(const std::string& method, const std::string& url,
                                           const std::string& body, const std::string& token) {
  Reply reply;
  const Curl* api = OpenCurl();
  if (!api) return reply;
  if (!curl_) curl_ = api->easyInit();
  CURL* c = static_cast<CURL*>(curl_);
  if (!c) return reply;
  api->easyReset(c);
  curl_slist* headers = api->slistAppend(nullptr, "Content-Type: application/json");
  headers = api->slistAppend(headers, "Accept: application/json");
  const std::string auth = "Authorization: Bearer " + token;
  if (!token.empty()) headers = api->slistAppend(headers, auth.c_str());
  api->easySetopt(c, CURLOPT_URL, url.c_str());
  api->easySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  api->easySetopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  api->easySetopt(c, CURLOPT_NOSIGNAL, 1L);
  api->easySetopt(c, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  api->easySetopt(c, CURLOPT_TIMEOUT, kTotalSeconds);
  api->easySetopt(c, CURLOPT_HTTPHEADER, headers);
  api->easySetopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
  if (method != "GET") {
    api->easySetopt(c, CURLOPT_POSTFIELDS, body.c_str());
    api->easySetopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  api->easySetopt(c, CURLOPT_WRITEFUNCTION, Collect);
  api->easySetopt(c, CURLOPT_WRITEDATA, &reply.body);
  const CURLcode rc = api->easyPerform(c);
  api->slistFreeAll(headers);
  if (rc == CURLE_OK) {
    long status = 0;
    api->easyGetinfo(c, CURLINFO_RESPONSE_CODE, &status);
    reply.reached = true;
    reply.status = static_cast<int>(status);
  } else {
    reply.body.clear();
  }
  return reply;
}

}  // namespace dd
