#pragma once
// What the game reaches of Android: attaching a thread to the Java VM, the current activity, and
// class-level Java calls by name. The desktop has no VM; DesktopJavaBridge stands in for it and for
// the game's own plug-in class, answering from the data folder and the display.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace curb {

/// A Java object or class; 0 is none.
using JavaHandle = uint64_t;
using JavaArg = std::variant<JavaHandle, std::string, int>;

class JavaBridge {
 public:
  virtual ~JavaBridge() = default;
  /// Attaches the calling thread to the VM; negative on failure.
  virtual int AttachCurrentThread() = 0;
  /// The current activity; 0 when there is none.
  virtual JavaHandle CurrentActivity() = 0;
  /// A handle on the class of that full name; 0 when there is none.
  virtual JavaHandle FindClass(std::string_view name) = 0;
  /// Class-level calls by method name; nothing when the class has no such method or it returned null.
  virtual std::optional<std::string> CallStaticString(JavaHandle cls, std::string_view method,
                                                      const std::vector<JavaArg>& args) = 0;
  virtual std::optional<int> CallStaticInt(JavaHandle cls, std::string_view method,
                                           const std::vector<JavaArg>& args) = 0;
  virtual bool CallStaticVoid(JavaHandle cls, std::string_view method, const std::vector<JavaArg>& args) = 0;
  /// Dots per inch of the display.
  virtual float DisplayDpi() const = 0;
};

/// The plug-in class the game ships for Android.
inline constexpr std::string_view kPackageListerClass = "com.ostrand.PackageLister.PackageLister";

/// The desktop stand-in. The plug-in class answers:
///   "GetPackageList"(activity, search) — lines of `installed_packages.txt` in the data folder that
///     start with the search text (one package name a line; blanks, comments "#" and names with a
///     comma or white space inside are left out), each followed by ",";
///   "GetDensity"(activity) — the display's dots per inch, rounded;
///   "DisplayToast"(activity, text, seconds) and "ForceEndToast"() — the notice drawn on screen.
class DesktopJavaBridge : public JavaBridge {
 public:
  explicit DesktopJavaBridge(std::filesystem::path dataDir, float dpi = 96.0f);

  int AttachCurrentThread() override { return 0; }
  JavaHandle CurrentActivity() override { return kActivity; }
  JavaHandle FindClass(std::string_view name) override;
  std::optional<std::string> CallStaticString(JavaHandle cls, std::string_view method,
                                              const std::vector<JavaArg>& args) override;
  std::optional<int> CallStaticInt(JavaHandle cls, std::string_view method, const std::vector<JavaArg>& args) override;
  bool CallStaticVoid(JavaHandle cls, std::string_view method, const std::vector<JavaArg>& args) override;
  float DisplayDpi() const override { return dpi_; }
  void SetDisplayDpi(float dpi) { dpi_ = dpi; }

  /// The notice on screen at real time `now` (seconds since start-up), or nothing.
  std::optional<std::string> Notice(double now) const;
  /// The real-time clock the notices are timed by (the engine's, once the app sets it).
  void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

  /// Largest installed-package file read, bytes.
  static constexpr size_t kMaxListBytes = 64u << 10;

 private:
  static constexpr JavaHandle kActivity = 1, kPlugin = 2;
  std::string PackageList(std::string_view search) const;
  std::filesystem::path dataDir_;
  float dpi_;
  std::string notice_;
  double noticeUntil_ = -1;
  std::function<double()> clock_;
  mutable bool warned_ = false;  // an unusable list file is reported once
};

}  // namespace curb
