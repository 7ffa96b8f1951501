/*
 * Calls static methods of the Java plug-in class through the engine's JavaBridge. Package list,
 * density and toast calls each run GetInstance first, which creates the bridge object if needed
 * and looks up the handles, then check those handles before calling. The handles and the ready
 * flag are static, so they outlast the object and the scene that made it.
 */
#include "promo/JarLoader.h"

#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"

namespace curb {

bool JarLoader::LoggingEnabled = false;
bool JarLoader::ScriptReady = false;
JavaHandle JarLoader::ActivityContext = 0;
JavaHandle JarLoader::JavaClass = 0;

void JarLoader::OnCreate() {
  // The flag is already true when another bridge object came first, so this one goes and the
  // static handles stay untouched.
  if (ScriptReady) {
    engine().Destroy(&gameObject());
    DebugLog("Destroyed duplicate JarLoader!");
    return;
  }
  ScriptReady = true;
}

void JarLoader::GetInstance(Engine& engine) {
  DebugLog("Running GetInstance..");
  if (!ScriptReady) {
    engine.CreateObject("JarLoaderObj")->AddComponent<JarLoader>();
    // Set after the component is added, because OnCreate takes a true flag to mean a duplicate.
    ScriptReady = true;
    DebugLog("JarLoader was created");
  }
  // Both handles must be non-zero to skip the lookup, so a failed attempt is repeated on the next
  // call.
  if (ActivityContext && JavaClass) return;
  JavaBridge& bridge = engine.javaBridge();
  if (bridge.AttachCurrentThread() < 0) {
    DebugLog("Failed to attach current thread to Java (Dalvik) VM");
    return;
  }
  ActivityContext = bridge.CurrentActivity();
  JavaClass = bridge.FindClass(kPackageListerClass);
}

std::string JarLoader::GetPackageList(Engine& engine, std::string_view searchString) {
  GetInstance(engine);
  DebugLog("Getting package list..");
  std::string answer;
  if (ActivityContext && JavaClass) {
    DebugLog("About to get package list, here we go!");
    // A call without a result becomes "", so callers cannot tell a failure from an empty list.
    answer = engine.javaBridge()
                 .CallStaticString(JavaClass, "GetPackageList", {ActivityContext, std::string(searchString)})
                 .value_or("");
  } else {
    DebugLog("The Java class or ActivityContext wasn't ready when getting package list!");
  }
  DebugLog("Getting package list..");
  DebugLog(answer.empty() ? std::string("Output was null or empty!") : "Output: " + answer);
  return answer;
}

int JarLoader::GetDensity(Engine& engine) {
  GetInstance(engine);
  DebugLog("Getting display density..");
  if (ActivityContext && JavaClass) {
    if (auto d = engine.javaBridge().CallStaticInt(JavaClass, "GetDensity", {ActivityContext})) return *d;
  }
  DebugLog("Failed to get display density!");
  // Reached when a handle is zero or the call gives no number; the bridge's own figure is rounded
  // to the nearest whole, so 419.6 gives 420.
  return static_cast<int>(std::lround(engine.javaBridge().DisplayDpi()));
}

void JarLoader::DisplayToastMessage(Engine& engine, std::string_view inString) {
  GetInstance(engine);
  if (!JavaClass) {
    DebugLog("The Java class wasn't ready when displaying a toast!");
    return;
  }
  engine.javaBridge().CallStaticVoid(JavaClass, "DisplayToast", {ActivityContext, std::string(inString), 5});
  DebugLog("Toast has been popped!");
}

void JarLoader::CancelToastMessage(Engine& engine) {
  GetInstance(engine);
  if (!JavaClass) {
    DebugLog("The Java class wasn't ready when cancelling a toast!");
    return;
  }
  engine.javaBridge().CallStaticVoid(JavaClass, "ForceEndToast", {});
  DebugLog("Toast has been cancelled!");
}

void JarLoader::DebugLog(std::string_view message) {
  if (LoggingEnabled) Log::Info(message);
}

void JarLoader::ForgetProcessState() {
  LoggingEnabled = ScriptReady = false;
  ActivityContext = JavaClass = 0;
}

void JarLoader::Register(ComponentRegistry& registry) { registry.Register<JarLoader>("JarLoader"); }

}  // namespace curb
