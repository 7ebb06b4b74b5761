/*
 * Turns a ping into a fetch from the page's own origin: each request object starts one when made,
 * polls its numbered entry in Module.ddProbes, and deletes that entry when destroyed.
 */
#include "engine/services/page_origin_probe.h"

#if DD_BROWSER
#include <emscripten.h>

namespace dd {
namespace {

// Starts the request; its answer is kept in Module.ddProbes under the number returned.
EM_JS(int, dd_probe_start, (), {
  Module.ddProbes = Module.ddProbes || {};
  Module.ddProbeSeq = (Module.ddProbeSeq || 0) + 1;
  var id = Module.ddProbeSeq;
  Module.ddProbes[id] = 0;
  fetch('manifest.webmanifest?probe=' + id + '-' + Date.now(), {cache: 'no-store'})
    .then(function(r) { if (r.ok && Module.ddProbes[id] === 0) Module.ddProbes[id] = 1; })
    .catch(function() {});
  return id;
});

EM_JS(int, dd_probe_done, (int id), { return Module.ddProbes && Module.ddProbes[id] === 1 ? 1 : 0; });

// An answer that comes after this finds no 0 under its number, so it cannot put the entry back.
EM_JS(void, dd_probe_drop, (int id), { if (Module.ddProbes) delete Module.ddProbes[id]; });

class OriginRequest : public PingRequest {
 public:
  OriginRequest() : id_(dd_probe_start()) {}
  ~OriginRequest() override { dd_probe_drop(id_); }
  // The first answer seen is remembered, so later calls skip the trip into JavaScript.
  bool isDone() override { return done_ || (done_ = dd_probe_done(id_) != 0); }

 private:
  int id_;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<PingRequest> PageOriginProbe::Ping(const std::string&) { return std::make_unique<OriginRequest>(); }

}  // namespace dd
#endif
