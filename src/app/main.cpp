/*
 * Parses the command line and exits with 2 when that fails, 0 after help, else with RunApp's
 * result.
 */
#include <cstdio>

#include "app/App.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
  std::string error;
  auto cl = curb::ParseCommandLine(argc, argv, error);
  if (!cl) {
    std::fprintf(stderr, "curbline: %s (see --help)\n", error.c_str());
    return 2;
  }
  if (cl->help) {
    std::fputs(curb::UsageText().c_str(), stdout);
    return 0;
  }
  return curb::RunApp(*cl);
}
