#pragma once
// A button target for plain screen flow: load a named scene, or quit.
#include <string>

#include "scene.h"

namespace dd {

class SceneSwitch : public Component {
  DD_COMPONENT(SceneSwitch)
 public:
  std::string scene;

  void Load();  // loads `scene` at the end of the frame
  void Quit();
};

}  // namespace dd
