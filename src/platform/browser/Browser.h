#pragma once
// The system browser. Only http, https and market addresses are opened; anything else is refused
// with one log line, so text from a feed or a setting can never start some other program. The
// desktop opener runs xdg-open with the address as its one argument (no shell); headless runs and
// tests record the address instead.

#include <string>
#include <string_view>
#include <vector>

namespace curb {

/// True for an address the browser may open: scheme http, https or market (any case), and no
/// blanks or control characters.
bool IsOpenableUrl(std::string_view url);

class Browser {
 public:
  virtual ~Browser() = default;
  /// Opens the address in the browser; false (and one log line) when it is refused or cannot be opened.
  bool Open(std::string_view url);

 protected:
  /// Hands a checked address to the browser.
  virtual bool Launch(const std::string& url) = 0;
};

/// Keeps the addresses it is asked to open, in order, and logs each one (headless runs, tests).
class RecordingBrowser : public Browser {
 public:
  const std::vector<std::string>& opened() const { return opened_; }

 protected:
  bool Launch(const std::string& url) override;

 private:
  std::vector<std::string> opened_;
};

}  // namespace curb
