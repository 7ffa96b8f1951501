// The whole program on a hostile loopback server: a promotion feed and an ad server that name
// devices and the player's files, pictures of odd formats, headers claiming huge pictures and real
// pictures at the budget's edge. The game must end by itself with 0 within seconds of its frames,
// open no local file for them and stay small.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Image.h"
#include "support/LoopbackServer.h"
#include "support/TestWorld.h"

extern char** environ;

namespace curb {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

std::string Png(int w, int h) {
  test::TempDir dir;
  Image image{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 77)};
  WritePng(dir.path() / "p.png", image, false);
  std::ifstream in(dir.path() / "p.png", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct GameRun {
  int status = -1;
  double seconds = 0;
  long maxRssKb = 0;
  std::string err;
};

GameRun RunGame(const test::TempDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> all = {CURB_BINARY, "--headless"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const fs::path errFile = dir.path() / "stderr.txt";
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  GameRun r;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, CURB_BINARY, &files, nullptr, argv.data(), environ) != 0) return r;
  posix_spawn_file_actions_destroy(&files);
  rusage usage{};
  wait4(pid, &r.status, 0, &usage);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.maxRssKb = usage.ru_maxrss;
  std::ifstream in(errFile);
  std::stringstream text;
  text << in.rdbuf();
  r.err = text.str();
  return r;
}

TEST(HostileServer, TheGameEndsByItselfSoonAfterItsFramesAndStaysSmall) {
  test::TempDir dir;
  const fs::path secret = dir.Write("home/secret.png", Png(8, 8));
  std::string pnm16 = "P6\n4 4\n65535\n";
  pnm16.resize(42, '\x7f');
  std::string claims = Png(2, 2);
  for (int i = 0; i < 4; ++i) claims[size_t(16 + i)] = claims[size_t(20 + i)] = "\0\0\x20\0"[i];  // 8192 x 8192
  const std::map<std::string, std::string> pictures = {
      {"/img/pnm.png", pnm16}, {"/img/claims.png", claims}, {"/img/banner-edge.png", Png(1024, 1024)},
      {"/img/creative-edge.png", Png(2560, 1440)}, {"/img/wide.png", Png(4097, 2)}, {"/img/text.png", "<html>"}};
  test::LoopbackServer server;
  const std::vector<std::string> feedImages = {"file:///dev/ptmx", "file:///dev/stdin", "file:///proc/self/fd/0",
                                               "file://" + secret.string(), "/img/pnm.png?1", "/img/claims.png?1",
                                               "/img/banner-edge.png?1", "/img/wide.png?1", "/img/text.png?1"};
  json slots = json::array();
  for (size_t k = feedImages.size(); k-- > 0;)
    slots.push_back({{"slotid", std::to_string(k + 1) + "a"},
                     {"adurl", "https://store.example.com/store/apps/details?id=com.vantrell.h" + std::to_string(k)},
                     {"imgurl", feedImages[k]}});
  const std::string feed = json{{"slots", slots}}.dump();
  std::string answer;  // written once the server has its port
  server.server().Get("/promo/1.json", [&](const httplib::Request&, httplib::Response& r) { r.set_content(feed, "application/json"); });
  server.server().Get("/ad", [&](const httplib::Request&, httplib::Response& r) { r.set_content(answer, "application/json"); });
  server.server().Get("/img/.*", [&](const httplib::Request& q, httplib::Response& r) {
    auto it = pictures.find(q.path);
    if (it == pictures.end()) {
      r.status = 404;
      return;
    }
    r.set_content(it->second, "image/png");
  });
  server.server().Post("/collect", [](const httplib::Request&, httplib::Response& r) { r.status = 200; });
  server.Start();
  const std::string base = server.base();
  // Each load of a format takes the next creative: devices, odd formats and huge pictures in turn.
  json creatives = json::array();
  for (const char* image : {"file:///dev/ptmx", "file:///dev/zero", "/img/pnm.png", "/img/claims.png",
                            "/img/creative-edge.png", "/img/wide.png", "file:///proc/self/fd/0"})
    creatives.push_back({{"image", std::string(image).front() == '/' ? base + image : image},
                         {"click", "https://studio.example.com/game"}, {"width", 320}, {"height", 50},
                         {"reward", {{"type", "coins"}, {"amount", 5}}}});
  creatives.push_back({{"image", base + "/img/banner-edge.png"}, {"click", "file:///etc/passwd"}});
  answer = json{{"creatives", creatives}}.dump();

  const std::vector<std::string> common = {"--frames", "600", "--seed", "3"};
  auto args = [&](const std::string& data, bool hostile) {
    std::vector<std::string> a = common;
    a.insert(a.end(), {"--data-dir", (dir.path() / data).string()});
    if (hostile)
      a.insert(a.end(), {"--promo-feed", base + "/promo/1.json", "--ad-server", base, "--analytics-url", base + "/collect"});
    return a;
  };
  const GameRun offline = RunGame(dir, args("offline", false));
  ASSERT_TRUE(WIFEXITED(offline.status) && WEXITSTATUS(offline.status) == 0) << offline.err;
  const GameRun hostile = RunGame(dir, args("hostile", true));
  ASSERT_TRUE(WIFEXITED(hostile.status)) << "ended by signal " << WTERMSIG(hostile.status) << "\n" << hostile.err;
  EXPECT_EQ(WEXITSTATUS(hostile.status), 0) << hostile.err;
  EXPECT_LT(hostile.seconds, offline.seconds + 5) << "the same frames offline took " << offline.seconds << " s";
  EXPECT_LT(hostile.maxRssKb, 500 * 1024) << "kB at most";
  std::printf("hostile run: %.2f s (offline %.2f s), %ld kB at most\n", hostile.seconds, offline.seconds, hostile.maxRssKb);
  EXPECT_GT(server.requests(), 3) << "the game asked the hostile server";
  // No local file reached the cache: only the one picture that is a banner within its budget.
  std::vector<std::string> cached;
  for (const auto& e : fs::directory_iterator(dir.path() / "hostile" / "promo-cache")) cached.push_back(e.path().filename().string());
  EXPECT_EQ(cached, std::vector<std::string>{"banner-edge_1.png"});
  std::ifstream log(dir.path() / "hostile" / "curbline.log");
  std::stringstream text;
  text << log.rdbuf();
  // The promotion's refusals, one line each (the ad service's failures are its handlers' lines).
  for (const char* reason : {"came from a web source", "neither PNG nor JPEG", "8192x8192, larger than", "4097x2, larger than"})
    EXPECT_NE(text.str().find(reason), std::string::npos) << reason;
}

// A server that takes every question and never answers: a timed run waits for each share's time-out
// once (the ads' 10 s and the promotion's 15 s run side by side), not for every question in turn.
TEST(HostileServer, ATimedRunAgainstAServerThatNeverAnswersWaitsEachTimeOutOnce) {
  test::TempDir dir;
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  test::LoopbackServer server;
  server.server().Get(".*", [&](const httplib::Request&, httplib::Response& r) {
    std::unique_lock lock(mutex);
    done.wait_for(lock, std::chrono::seconds(60), [&] { return finished; });
    r.status = 204;
  });
  server.Start();
  const GameRun run = RunGame(dir, {"--frames", "120", "--data-dir", (dir.path() / "d").string(), "--promo-feed",
                                    server.base() + "/promo/1.json", "--ad-server", server.base()});
  {
    std::lock_guard lock(mutex);
    finished = true;
  }
  done.notify_all();
  ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
  EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.err;
  EXPECT_LT(run.seconds, 15 + 5) << "each share's time-out once";
  std::printf("dead server run: %.2f s\n", run.seconds);
}

}  // namespace
}  // namespace curb
