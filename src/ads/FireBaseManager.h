#pragma once
// Starts analytics each time its scene starts: the SDK checks what it needs on this machine, and
// when the check ends collection is switched on, whatever it found; a status other than 0 is
// logged as an error. The check's result reaches the main thread before this code runs.

#include <memory>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
namespace analytics {
class AnalyticsSdk;
}

class FireBaseManager : public Component {
 public:
  void OnStart() override;
  /// The SDK once its check has reported 0; null before that or after another status.
  analytics::AnalyticsSdk* application() const { return app; }

  static void Register(ComponentRegistry& registry);

 private:
  void Checked(int status);
  analytics::AnalyticsSdk* app = nullptr;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace curb
