#pragma once
// Holds the sleeping props under one parent and switches all of their renderers off or on at once.
// The list is filled by the "PopulateList" command, which the level tools run when they write the
// scene.

#include <vector>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class UnfreezeOnCollision;

class UnfreezeManager : public Component {
 public:
  static UnfreezeManager* Instance;  ///< the manager created last

  std::vector<UnfreezeOnCollision*> UnfreezeRigidbodies;  ///< the props, in hierarchy order

  ~UnfreezeManager() override;
  void OnCreate() override;

  /// Lists every prop on this object and on its shown descendants, in hierarchy order.
  void PopulateList();
  void HideAllPhysicalObjects();
  void ShowAllPhysicalObjects();

  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
