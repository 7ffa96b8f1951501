// The ad service's costs. Goals: under 20 µs per frame with every slot loaded and events arriving;
// the first menu frames with the consent panel and a banner under 300 ms for the whole program; and
// the memory that twelve loaded slots hold.
//
//   BM_AdServiceFrame          one frame of an engine holding the service with all twelve slots
//                              loaded, a reload answered every frame and the overlay laid out
//   BM_ProgramToMenuWithBanner the curbline program, headless, until the banner is on screen
//                              (answered consent panel) or the consent panel is up (first launch)
//   BM_TwelveSlotsMemory       the house inventory loaded into every slot; counters: picture bytes
//                              held, distinct pictures
#include <benchmark/benchmark.h>

#include <fstream>
#include <functional>
#include <set>

#include <unistd.h>

#include "BenchProgram.h"
#include "BenchRuntime.h"
#include "ads/AdmobManager.h"
#include "app/ComponentCatalogue.h"
#include "platform/ads/AdsSdk.h"
#include "platform/ads/HttpAdSource.h"
#include "platform/scene/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/Download.h"
#include "platform/prefs/PrefsStore.h"


namespace curb {
namespace {

// The engine and the runtime's ads SDK over `source`, full-screen ads closing after their time.
struct AdEngine {
  std::unique_ptr<Runtime> runtime;
  Engine& engine;
  ads::AdsSdk* sdk;
  AdmobManager* service = nullptr;

  explicit AdEngine(const std::function<std::unique_ptr<ads::AdSource>(Engine&)>& source)
      : runtime(Runtime::Create(Config(source))), engine(runtime->engine()), sdk(runtime->ads()) {
    GameObject* o = engine.CreateObject("AdmobManager");
    o->SetShown(false);
    auto m = std::make_unique<AdmobManager>();
    service = m.get();
    o->AddComponent(std::move(m));
    service->loadBannerInStart = true;
    o->SetShown(true);
  }
  ~AdEngine() { Log::SetStderr(true); }
  static RuntimeConfig Config(const std::function<std::unique_ptr<ads::AdSource>(Engine&)>& source) {
    Log::SetStderr(false);
    RuntimeConfig c = bench::BenchRuntime({.ads = true});
    c.adServer = source;
    c.prefs = {{"yesprivacy", 1}};
    return c;
  }
};

void BM_AdServiceFrame(benchmark::State& state) {
  // Silence the service's lines: the cost measured is the service's, not the terminal's.
  Log::SetStderr(false);
  AdEngine e([](Engine&) -> std::unique_ptr<ads::AdSource> { return std::make_unique<ads::ScriptedAdSource>(); });
  for (int i = 0; i < 5; ++i) e.engine.RunFrame(1.0 / 60);
  for (int n = 0; n < 3; ++n) {
    AdmobManager::bannerNo = n;
    e.service->RequestBanner();
  }
  e.engine.RunFrame(1.0 / 60);
  int slot = 0;
  for (auto _ : state) {
    AdmobManager::intersNo = slot;
    slot = (slot + 1) % 3;
    e.service->RequestInterstitial(false);  // its answer arrives in this frame's pass
    e.engine.RunFrame(1.0 / 60);
    benchmark::DoNotOptimize(e.sdk->core().Layout({1280, 720}));
  }
}
BENCHMARK(BM_AdServiceFrame)->Unit(benchmark::kMicrosecond);

void BM_ProgramToMenuWithBanner(benchmark::State& state) {
  const bool answered = state.range(0) == 1;
  const std::string bin = CURB_BENCH_BINARY;
  const std::string data = (std::filesystem::temp_directory_path() / ("curb-bench-ads-" + std::to_string(getpid()))).string();
  // A headless banner is on screen in frame 3: request, answer, picture.
  std::vector<std::string> args = {bin, "--headless", "--frames", answered ? "3" : "1", "--data-dir", data};
  if (answered) args.insert(args.end(), {"--pref", "PolicyCheck=1", "--pref", "yesprivacy=1"});
  for (auto _ : state)
    if (!bench::RunQuietly(args)) state.SkipWithError("the program failed");
  std::error_code ec;
  std::filesystem::remove_all(data, ec);
}
BENCHMARK(BM_ProgramToMenuWithBanner)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TwelveSlotsMemory(benchmark::State& state) {
  const std::string house = "file://" + (std::filesystem::path(CURB_BENCH_ASSETS) / "ads").string();
  double bytes = 0, pictures = 0, loaded = 0;
  for (auto _ : state) {
    AdEngine e([&](Engine& en) -> std::unique_ptr<ads::AdSource> {
      return std::make_unique<ads::HttpAdSource>(en.downloads(), en.mainThread(), house, false);
    });
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) e.engine.RunFrame(1.0 / 60);
    };
    frames(4);
    for (int n = 1; n < 3; ++n) {
      AdmobManager::bannerNo = n;
      e.service->RequestBanner();
      AdmobManager::rewardInterBasedVideoNo = n;
      e.service->RequestRewardedInterstitialVideo();
      frames(4);
    }
    std::set<const Image*> seen;
    loaded = 0;
    auto add = [&](const ads::AdObject* ad) {
      if (!ad || !ad->IsLoaded()) return;
      ++loaded;
      if (ad->creative().image) seen.insert(ad->creative().image.get());
    };
    for (int n = 0; n < 3; ++n) {
      add(e.service->bannerView(n));
      add(e.service->interstitial(n));
      add(e.service->rewardBasedVideo(n));
      add(e.service->rewardedInterstitialAd(n));
    }
    bytes = 0;
    for (const Image* im : seen) bytes += double(im->rgba.size());
    pictures = double(seen.size());
  }
  state.counters["slots_loaded"] = loaded;
  state.counters["picture_MB"] = bytes / (1 << 20);
  state.counters["pictures"] = pictures;
}
BENCHMARK(BM_TwelveSlotsMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace curb

namespace curb {
namespace {

// One full-screen house creative decoded from its PNG bytes (the biggest piece of an ad load).
void BM_DecodeFullScreenCreative(benchmark::State& state) {
  std::ifstream in(std::filesystem::path(CURB_BENCH_ASSETS) / "ads" / "full-night-courier.png", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (auto _ : state) {
    std::string why;
    Image im = DecodeImageBytes(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &why);
    benchmark::DoNotOptimize(im.rgba.data());
  }
}
BENCHMARK(BM_DecodeFullScreenCreative)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace curb
