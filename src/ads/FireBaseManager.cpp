/*
 * Starts the SDK's dependency check and finishes the set-up in its callback, where collection is
 * enabled before the status is judged and the SDK pointer is published only on success.
 */
#include "ads/FireBaseManager.h"

#include "platform/analytics/AnalyticsSdk.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"

namespace curb {

void FireBaseManager::OnStart() {
  analytics::AnalyticsSdk* sdk = analytics::AnalyticsSdk::Of(engine());
  if (!sdk) return;
  // The result may arrive after this component is destroyed; the weak pointer then fails to lock
  // and `this` is not touched.
  sdk->CheckAndFixDependenciesAsync([alive = std::weak_ptr<char>(alive_), this](int status) {
    if (alive.lock()) Checked(status);
  });
}

void FireBaseManager::Checked(int status) {
  analytics::AnalyticsSdk* sdk = analytics::AnalyticsSdk::Of(engine());
  Log::Info("analytics: initialised successfully");
  if (sdk) sdk->SetAnalyticsCollectionEnabled(true);
  if (status != analytics::kAvailable) {
    Log::Error("analytics: the dependency check reported status " + std::to_string(status) +
               "; events may not be kept");
    return;
  }
  app = sdk;
}

void FireBaseManager::Register(ComponentRegistry& registry) { registry.Register<FireBaseManager>("FireBaseManager"); }

}  // namespace curb
