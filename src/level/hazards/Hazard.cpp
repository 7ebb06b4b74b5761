/*
 * Exposes the hazard's answers to scene files by name, with a range of 0 to 1000.
 */
#include "level/hazards/Hazard.h"

#include "platform/fields.h"

namespace dd {

void Hazard::Describe(ClassBuilder<Hazard>& c) {
  c.Field("meet", &Hazard::meet)
      .Field("standOn", &Hazard::standOn)
      .Field("runThrough", &Hazard::runThrough)
      .Field("blast", &Hazard::blast)
      .Within(0.f, 1000.f);
}

}  // namespace dd
