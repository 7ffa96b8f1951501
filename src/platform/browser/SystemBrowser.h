#pragma once
// The desktop's browser: runs the opener program (xdg-open) with the address as its only argument,
// through posix_spawn, never a shell. The game does not wait for it; finished openers are reaped on
// the next open and when the browser goes away.

#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/browser/Browser.h"

namespace curb {

class SystemBrowser : public Browser {
 public:
  /// `program` is looked up on PATH unless it holds a '/'.
  explicit SystemBrowser(std::string program = "xdg-open");
  ~SystemBrowser() override;

  /// Waits for every opener started so far (tests; shutdown does not wait).
  void WaitForOpeners();

 protected:
  bool Launch(const std::string& url) override;

 private:
  void Reap(bool wait);
  std::string program_;
  std::vector<pid_t> children_;
};

}  // namespace curb
