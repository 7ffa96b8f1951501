// Cross-promotion timings, headless, on the real menu scene with its feed on a loopback server.
// Goals: a warm launch (every image cached) makes no image request and shows the banners within two
// frames of the feed's arrival; the passes over a 1,000-entry feed take under 2 ms.
//
//   BM_PromoWarmLaunch   menu load to banners shown, cache filled by an earlier launch; counters:
//                        image requests (0 expected), frames from the feed's arrival to the banners
//   BM_PromoColdLaunch   the same with an empty cache: a 20-entry feed over 9 screens, so 9 main and 3
//                        backscreen banners come from the server one after another per set
//   BM_PromoPasses       grouping, coverage, choosing, backscreen picking and shuffle over 1,000 entries
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "BenchRuntime.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/core/Image.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UiWidgets.h"
#include "promo/IAS_Manager.h"
#include "promo/IAS_Passes.h"
#include "support/LoopbackServer.h"

namespace curb {
namespace {
namespace fs = std::filesystem;

std::string Png(int w, int h, uint8_t shade) {
  const fs::path file = fs::temp_directory_path() / ("curb-bench-promo-" + std::to_string(getpid()) + ".png");
  WritePng(file, Image{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, shade)}, false);
  std::ifstream in(file, std::ios::binary);
  std::string bytes(std::istreambuf_iterator<char>(in), {});
  fs::remove(file);
  return bytes;
}

/// `count` entries over screens 9..1 (served highest first), each a game of its own.
std::string Feed(const std::string& base, int count) {
  std::string text = R"({"slots": [)";
  for (int i = 0; i < count; ++i) {
    const int screen = 9 - i * 9 / count;
    text += (i ? "," : "") + std::string(R"({"slotid": ")") + std::to_string(screen) + char('a' + i % 26) +
            R"(", "adurl": "https://store.example.com/store/apps/details?id=com.vantrell.game)" + std::to_string(i) +
            R"(", "imgurl": ")" + base + "/img/" + std::to_string(i) + R"(.png?1"})";
  }
  return text + "]}";
}

struct PromoServer : test::LoopbackServer {
  std::atomic<int> images{0};
  explicit PromoServer(int entries) {
    const std::string png = Png(480, 160, 120);
    server().Get(R"(/img/.*)", [this, png](const httplib::Request&, httplib::Response& r) {
      ++images;
      r.set_content(png, "image/png");
    });
    server().Get("/ad/1.json", [this, entries](const httplib::Request&, httplib::Response& r) {
      r.set_content(Feed(base(), entries), "application/json");
    });
    Start();
  }
};

struct Launch {
  int frames = 0;          // from the scene load until the shown banners hold their images
  int framesAfterFeed = 0;  // from the frame the feed arrived
};

Launch RunMenu(const fs::path& data, const std::string& feed) {
  RuntimeConfig config = bench::BenchRuntime({.physics = true}, data);
  config.settings = {{std::string(IAS_Manager::kFeedSetting), feed}};
  auto runtime = Runtime::Create(config);
  Engine& engine = runtime->engine();
  engine.LoadSceneNow("MainMenuScene");
  auto* view = engine.Find("/Canvas/MainMenuPanel/PromoBanner2")->GetComponent<UiRawImage>();
  Launch l;
  int feedAt = -1;
  for (; l.frames < 600 && !(view->image && view->color.a == 1.0f); ++l.frames) {
    engine.RunFrame(1.0 / 60.0);
    if (feedAt < 0 && IAS_Manager::Instance->MainRootNode) feedAt = l.frames;
  }
  l.framesAfterFeed = l.frames - feedAt;
  return l;
}

fs::path FreshDir(const char* what) {
  fs::path d = fs::temp_directory_path() / ("curb-bench-" + std::string(what) + "-" + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

void BM_PromoWarmLaunch(benchmark::State& state) {
  Log::SetStderr(false);
  PromoServer server(20);
  const fs::path data = FreshDir("promo-warm");
  RunMenu(data, server.base() + "/ad/1.json");  // fills the cache
  Launch l;
  const int before = server.images;
  for (auto _ : state) l = RunMenu(data, server.base() + "/ad/1.json");
  state.counters["imageRequests"] = server.images - before;
  state.counters["framesAfterFeed"] = l.framesAfterFeed;
  state.counters["frames"] = l.frames;
  fs::remove_all(data);
}
BENCHMARK(BM_PromoWarmLaunch)->Unit(benchmark::kMillisecond);

void BM_PromoColdLaunch(benchmark::State& state) {
  Log::SetStderr(false);
  PromoServer server(20);
  const fs::path data = FreshDir("promo-cold");
  Launch l;
  int images = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(data / "promo-cache");
    const int before = server.images;
    state.ResumeTiming();
    l = RunMenu(data, server.base() + "/ad/1.json");
    images = server.images - before;
  }
  state.counters["imageRequests"] = images;
  state.counters["frames"] = l.frames;
  fs::remove_all(data);
}
BENCHMARK(BM_PromoColdLaunch)->Unit(benchmark::kMillisecond);

void BM_PromoPasses(benchmark::State& state) {
  Log::SetStderr(false);
  const int entries = static_cast<int>(state.range(0));
  auto feed = JsonDocument::Parse(Feed("http://127.0.0.1:1", entries), nullptr);
  const JsonDocument reversed = ias::ReverseSlots(feed->Root());
  const JsonNode main = reversed.Root()["slots"];
  const JsonNode served = feed->Root()["slots"];
  auto prefs = PrefsStore::OpenInMemory();
  Random random(7);
  ias::MainRules rules{"com.Vantrell.Ferrowisp", {"com.vantrell.game3", "com.vantrell.game77"}};
  for (bool& b : rules.saveRotation) b = true;
  // The passes write their per-entry lines to the log; a sink-free log keeps that cost in.
  for (auto _ : state) {
    std::vector<bool> skip;
    auto groups = ias::GroupScreens(main, rules, nullptr);
    ias::CoverScreens(*groups, skip);
    auto chosen = ias::ChooseMainBanners(main, *groups, rules, *prefs, nullptr);
    ias::Chosen back;
    ias::PickBackscreen(served, rules.installed, false, back, nullptr);
    ias::ShuffleTogether(back, random);
    benchmark::DoNotOptimize(chosen);
    benchmark::DoNotOptimize(back);
  }
}
BENCHMARK(BM_PromoPasses)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace curb
