#pragma once
// The bridge to the game's Android plug-in: installed packages by name prefix, the display density
// and short on-screen notices. It makes its own object on first use and keeps the plug-in's handles
// for the life of the process; a bridge object placed in a later scene removes itself.

#include <string>
#include <string_view>

#include "platform/android/JavaBridge.h"
#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;

class JarLoader : public Component {
 public:
  static bool LoggingEnabled;       ///< the bridge's messages reach the debug log; nothing sets it
  static bool ScriptReady;          ///< a bridge object exists
  static JavaHandle ActivityContext;  ///< the current activity
  static JavaHandle JavaClass;        ///< the plug-in class

  /// Duplicate guard: a second bridge object destroys itself.
  void OnCreate() override;

  /// Makes sure a bridge object exists and the handles are obtained.
  static void GetInstance(Engine& engine);
  /// Installed packages matching `searchString`, each followed by ","; "" when none or not ready.
  static std::string GetPackageList(Engine& engine, std::string_view searchString);
  /// The display density (dots per inch when the plug-in cannot be asked).
  static int GetDensity(Engine& engine);
  static void DisplayToastMessage(Engine& engine, std::string_view inString);
  static void CancelToastMessage(Engine& engine);
  static void DebugLog(std::string_view message);

  /// Forgets the process-wide state (tests run many engines in one process).
  static void ForgetProcessState();
  static void Register(ComponentRegistry& registry);
};

}  // namespace curb
