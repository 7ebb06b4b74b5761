#include "engine/services/fetch_transport.h"

#if DD_BROWSER
#include <emscripten.h>

#include <string>

namespace dd {
namespace {

// Starts the request; its reply is kept in Module.ddScoreFetches under the
// number returned: {done, status (0: no answer), text}. A reply that is too
// long, or one that comes after the time is up, counts as no answer.
EM_JS(int, dd_scores_fetch_start,
      (const char* method, const char* url, const char* body, const char* token, int totalMs, int maxChars), {
  Module.ddScoreFetches = Module.ddScoreFetches || {};
  Module.ddScoreFetchSeq = (Module.ddScoreFetchSeq || 0) + 1;
  var id = Module.ddScoreFetchSeq;
  var slot = {done: false, status: 0, text: ""};
  Module.ddScoreFetches[id] = slot;
  var m = UTF8ToString(method);
  var t = UTF8ToString(token);
  var headers = {"Accept": "application/json"};
  if (m !== "GET") headers["Content-Type"] = "application/json";
  if (t) headers["Authorization"] = "Bearer " + t;
  var controller = typeof AbortController === "function" ? new AbortController() : null;
  var init = {method: m, headers: headers, credentials: "omit", redirect: "error", cache: "no-store",
              referrerPolicy: "no-referrer", mode: "cors"};
  if (m !== "GET") init.body = UTF8ToString(body);
  if (controller) init.signal = controller.signal;
  var timer = setTimeout(function() {
    slot.done = true;
    if (controller) controller.abort();
  }, totalMs);
  var settle = function(status, text) {
    clearTimeout(timer);
    if (slot.done) return;
    slot.status = status;
    slot.text = text;
    slot.done = true;
  };
  try {
    fetch(UTF8ToString(url), init)
      .then(function(r) {
        return r.text().then(function(text) {
          if (text.length > maxChars) settle(0, ""); else settle(r.status, text);
        });
      })
      .catch(function() { settle(0, ""); });
  } catch (e) {
    settle(0, "");
  }
  return id;
});

// -1 while the request is on its way, then its status (0: no answer).
EM_JS(int, dd_scores_fetch_status, (int id), {
  var slot = Module.ddScoreFetches && Module.ddScoreFetches[id];
  if (!slot) return 0;
  return slot.done ? slot.status : -1;
});

// The reply"s length in UTF-8 bytes, and the reply copied into `out` (room for `size` bytes and the end).
EM_JS(int, dd_scores_fetch_length, (int id), {
  var slot = Module.ddScoreFetches && Module.ddScoreFetches[id];
  return slot ? lengthBytesUTF8(slot.text) : 0;
});
EM_JS(void, dd_scores_fetch_copy, (int id, char* out, int size), {
  var slot = Module.ddScoreFetches && Module.ddScoreFetches[id];
  stringToUTF8(slot ? slot.text : "", out, size + 1);
});

EM_JS(void, dd_scores_fetch_drop, (int id), { if (Module.ddScoreFetches) delete Module.ddScoreFetches[id]; });

}  // namespace

FetchTransport::~FetchTransport() {
  if (id_) dd_scores_fetch_drop(id_);
}

void FetchTransport::Start(const Request& request) {
  if (id_) dd_scores_fetch_drop(id_);
  id_ = dd_scores_fetch_start(request.method.c_str(), request.url.c_str(), request.body.c_str(), request.token.c_str(),
                              kTotalMillis, static_cast<int>(kMaxReplyBytes));
}

std::optional<ScoresTransport::Reply> FetchTransport::Poll() {
  if (!id_) return std::nullopt;
  const int status = dd_scores_fetch_status(id_);
  if (status < 0) return std::nullopt;
  Reply reply;
  if (status > 0) {
    reply.reached = true;
    reply.status = status;
    const int length = dd_scores_fetch_length(id_);
    if (length > 0 && static_cast<size_t>(length) <= kMaxReplyBytes) {
      reply.body.resize(static_cast<size_t>(length));
      dd_scores_fetch_copy(id_, reply.body.data(), length);
    }
  }
  dd_scores_fetch_drop(id_);
  id_ = 0;
  return reply;
}

}  // namespace dd
#endif
