/*
 * Holds the probes' shared journal, exposes chosen members by name and registers both component
 * types. The journal is one static list for the whole process, so entries stay until a test clears
 * them.
 */
#include "probes.h"
#include "platform/fields.h"

namespace dd::test {

std::vector<std::string>& Probe::Journal() {
  static std::vector<std::string> journal;
  return journal;
}

void Probe::Describe(ClassBuilder<Probe>& c) {
  c.Field("value", &Probe::value)
      .Field("target", &Probe::target)
      .Field("peer", &Probe::peer)
      .Field("targets", &Probe::targets)
      .Method("Tick", &Probe::Tick)
      .Method("Tock", &Probe::Tock);
}

void Destroyer::Describe(ClassBuilder<Destroyer>& c) { c.Field("target", &Destroyer::target); }

void RegisterProbes() {
  ComponentRegistry::Add<Probe>();
  ComponentRegistry::Add<Destroyer>();
}

}  // namespace dd::test
