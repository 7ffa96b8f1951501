// The ad client on the wire: a loopback ad server scripted per unit id (fill, no fill, 500, slow,
// bad JSON, bad image), the request addresses of the service's start-up, events on the main thread
// only, the file inventory of house ads, and the answer parser's refusals.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "ads/AdWorld.h"
#include "platform/ads/HttpAdSource.h"
#include "platform/net/Download.h"
#include "support/LoopbackServer.h"

namespace curb::test {
namespace {

using Strings = std::vector<std::string>;

// Makes a real PNG of one uniform value. WritePng writes to a path, so the picture goes through a
// temporary file and is read back as bytes.
std::string PngBytes(int w, int h) {
  TempDir dir;
  Image im;
  im.width = w;
  im.height = h;
  // Four bytes per pixel, so 32 x 18 needs 2304. Widening w first makes the whole product size_t
  // arithmetic instead of int.
  im.rgba.assign(size_t(w) * h * 4, 180);
  const auto file = dir.path() / "p.png";
  EXPECT_TRUE(WritePng(file, im, false));
  // Binary mode keeps the bytes exactly as written.
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// An ad server whose answer depends on the unit asked for.
struct AdServer {
  LoopbackServer http;
  std::mutex mutex;  // the server's threads record, the test reads after WaitIdle
  Strings asked;     // "path?query" of every /ad request

  AdServer() {
    const std::string png = PngBytes(32, 18);
    http.server().Get("/ad", [this](const httplib::Request& req, httplib::Response& res) {
      {
        // The lock covers only the recording. It is released before the answer is chosen, so the
        // sleep of a slow unit does not hold up other requests.
        std::lock_guard lock(mutex);
        std::string q;
        // The entry is rebuilt from these four keys in this fixed order, leaving out absent ones,
        // so it does not depend on the order in which the client sent them. A banner gives
        // "format=banner&unit=B0&npa=0&size=320x50".
        for (const char* k : {"format", "unit", "npa", "size"})
          if (req.has_param(k)) q += std::string(q.empty() ? "" : "&") + k + "=" + req.get_param_value(k);
        asked.push_back(q);
      }
      // The unit is matched by substring and a unit with none of the words is filled, which is why
      // I0, B0 or R0 get an ad without being listed here.
      const std::string unit = req.get_param_value("unit");
      // One body serves all formats: it carries a reward even for interstitials. The image is a
      // relative name, so the client has to resolve it against the server's address.
      const std::string fill = R"({"image": "img/ok.png", "click": "https://studio.example.com/game", "seconds": 2,
                                   "reward": {"type": "coins", "amount": 25}, "watchSeconds": 1})";
      if (unit.find("nofill") != std::string::npos) {
        // An empty success is how the server says it has no ad. The client must report it as no
        // fill, unlike the 500 below, which counts as a network error.
        res.status = 204;
      } else if (unit.find("error") != std::string::npos) {
        res.status = 500;
      } else if (unit.find("slow") != std::string::npos) {
        // Three times the 0.5 s timeout that the scripted test gives its client, so the load fails
        // before this answer comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        res.set_content(fill, "application/json");
      } else if (unit.find("badjson") != std::string::npos) {
        // Cut off after the key, so the answer is not valid JSON.
        res.set_content("{\"image\": ", "application/json");
      } else if (unit.find("badimage") != std::string::npos) {
        // The reward is complete so that a rewarded load gets past the parser and fails on the
        // picture itself.
        res.set_content(R"({"image": "img/bad.png", "reward": {"type": "coins", "amount": 1}})", "application/json");
      } else {
        res.set_content(fill, "application/json");
      }
    });
    // The picture is captured by value because the handler runs long after the constructor's local
    // is gone.
    http.server().Get("/img/ok.png", [png](const httplib::Request&, httplib::Response& res) {
      res.set_content(png, "image/png");
    });
    http.server().Get("/img/bad.png", [](const httplib::Request&, httplib::Response& res) {
      // The content type claims PNG while the bytes are plain text, so only decoding can expose
      // it.
      res.set_content("this is not a picture", "image/png");
    });
    http.Start();
  }
};

// Returns a factory that AdWorld calls with its own engine. The arguments are captured by copy,
// since the factory is called after this function has returned.
std::function<std::unique_ptr<ads::AdSource>(Engine&)> Http(const std::string& server, bool offThread, double timeout) {
  return [=](Engine& e) -> std::unique_ptr<ads::AdSource> {
    // Repeatable downloads and off-thread handover are set as opposites: a test picks one mode or
    // the other with a single flag.
    e.downloads().SetRepeatable(!offThread);
    return std::make_unique<ads::HttpAdSource>(e.downloads(), e.mainThread(), server, offThread, timeout);
  };
}

// Runs frames (with a little real time) until `done` or about five seconds.
template <class F>
bool Until(AdWorld& w, F done) {
  // At most 500 rounds of 10 ms. The sleep matters because the server answers in real time, while
  // frames alone could run out before it does. When the condition already holds, no frame is run.
  for (int i = 0; i < 500 && !done(); ++i) {
    w.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

TEST(AdClient, EachScriptedAnswerEndsAsItsUnitSays) {
  AdServer server;
  struct Case {
    const char* unit;
    ads::Format format;
    bool loads;
    int code;           // when it fails
    const char* words;  // in the failure's message
  };
  // The code and words are read only for cases that fail. Empty words match any message, because
  // find("") returns 0; the timeout case relies on this and checks its code alone.
  const Case cases[] = {
      {"fill", ads::Format::Interstitial, true, 0, ""},
      {"fill", ads::Format::Rewarded, true, 0, ""},
      {"nofill", ads::Format::Interstitial, false, ads::AdError::kNoFill, "no fill"},
      {"error", ads::Format::Interstitial, false, ads::AdError::kNetwork, "500"},
      {"badjson", ads::Format::Interstitial, false, ads::AdError::kInternal, "not a JSON object"},
      {"badimage", ads::Format::Rewarded, false, ads::AdError::kInternal, "does not decode"},
      // Last: in a timed run a share that timed out once is not waited for again.
      {"slow", ads::Format::Interstitial, false, ads::AdError::kNetwork, ""},
  };
  // Both ways of handing over downloads must end the same. The cases of one pass share a world,
  // which is why their order matters.
  for (bool offThread : {false, true}) {
    AdWorld w({}, {}, Http(server.http.base(), offThread, 0.5));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.unit) + (offThread ? " (handed over when ready)" : ""));
      std::optional<ads::AdError> error;
      bool loaded = false;
      std::shared_ptr<ads::AdObject> ad;
      if (c.format == ads::Format::Interstitial) {
        auto i = w.sdk->CreateInterstitial(c.unit);
        // Handlers are attached before LoadAd, so an event raised during the call itself is not
        // missed.
        i->OnAdLoaded += [&] { loaded = true; };
        i->OnAdFailedToLoad += [&](ads::AdError e) { error = e; };
        i->LoadAd(ads::AdRequest().AddExtra("npa", "1"));
        // The base pointer outlives the branch. It keeps the ad alive during the wait and lets the
        // checks below read its creative whatever the format.
        ad = i;
      } else {
        auto r = w.sdk->CreateRewarded(c.unit);
        r->OnAdLoaded += [&] { loaded = true; };
        r->OnAdFailedToLoad += [&](ads::AdError e) { error = e; };
        r->LoadAd(ads::AdRequest().AddExtra("npa", "1"));
        ad = r;
      }
      // Waiting for either outcome lets a wrong result fail at the next check instead of using up
      // the whole wait.
      ASSERT_TRUE(Until(w, [&] { return loaded || error.has_value(); }));
      EXPECT_EQ(loaded, c.loads);
      if (c.loads) {
        ASSERT_NE(ad->creative().image, nullptr);
        EXPECT_EQ(ad->creative().image->width, 32);
        EXPECT_EQ(ad->creative().clickUrl, "https://studio.example.com/game");
        // The answer said "img/ok.png"; the creative must carry the full address built from the
        // server's base.
        EXPECT_EQ(ad->creative().imageUrl, server.http.base() + "/img/ok.png");
        if (c.format == ads::Format::Rewarded) {
          EXPECT_EQ(ad->creative().reward.type, "coins");
          EXPECT_EQ(ad->creative().reward.amount, 25);
          EXPECT_EQ(ad->creative().watchSeconds, 1);
        }
      } else {
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, c.code) << error->message;
        EXPECT_NE(error->message.find(c.words), std::string::npos) << error->message;
      }
    }
  }
}

TEST(AdClient, TheStartUpAsksTheServerInOrderWithTheExtras) {
  AdServer server;
  // The stored preferences stand for a player who has already answered the panel with npa 0, and
  // that 0 must then show in the requests.
  AdWorld w({{"yesprivacy", 1}, {"npa", 0}}, [](AdmobManager& a) { a.loadBannerInStart = true; },
            Http(server.http.base(), false, 2));
  w.Frames(1);
  // The list is complete only after the downloads have gone idle. Reading it earlier could miss
  // requests still on their way.
  w.engine().downloads().WaitIdle();
  std::lock_guard lock(server.mutex);
  // Order and repeats are part of the check: I2 is asked for again after the banner. Only the
  // banner has a size, and the rewarded interstitial carries no npa.
  const Strings expected = {
      "format=interstitial&unit=I0&npa=0", "format=interstitial&unit=I1&npa=0", "format=interstitial&unit=I2&npa=0",
      "format=banner&unit=B0&npa=0&size=320x50", "format=interstitial&unit=I2&npa=0",
      "format=rewarded&unit=R0&npa=0", "format=rewarded&unit=R1&npa=0", "format=rewarded&unit=R2&npa=0",
      "format=rewarded_interstitial&unit=RI0"};
  EXPECT_EQ(server.asked, expected);
}

TEST(AdClient, EventsReachTheServiceOnTheMainThreadOnly) {
  AdServer server;
  const std::thread::id main = std::this_thread::get_id();
  int offMain = 0, events = 0;
  // A sink is called on the thread that logs, so comparing thread ids here shows where the service
  // handled each event.
  const int sink = Log::AddSink([&](LogLevel, std::string_view line) {
    if (line.find("event received") == std::string_view::npos) return;
    ++events;
    offMain += std::this_thread::get_id() != main;
  });
  {
    // The world lives in an inner scope and is gone before the sink is removed, so events logged
    // during its teardown are counted too. Off-thread handover is on, the mode in which a wrong
    // thread could show up.
    AdWorld w({}, {}, Http(server.http.base(), true, 2));
    ASSERT_TRUE(Until(w, [&] { return w.ads->IsVideoAdReady2() && w.ads->interstitial(2)->IsLoaded(); }));
    w.ads->ShowInterstitial();
    ASSERT_TRUE(Until(w, [&] { return w.log.Has("HandleInterstitialClosed event received"); }));
  }
  Log::RemoveSink(sink);
  // A minimum count, because zero events off the main thread would prove nothing if no event had
  // been logged.
  EXPECT_GE(events, 6);
  EXPECT_EQ(offMain, 0);
}

// ------------------------------------------------------------------------------------------------
// The house inventory through file:///

std::string HouseAds() { return "file://" + (std::filesystem::path(CURB_TEST_ASSETS) / "ads").string(); }

TEST(HouseAds, EveryFormatFillsOfflineAndBannersRotateWithinTheirSize) {
  AdWorld w({}, {}, Http(HouseAds(), false, 2));
  std::vector<std::string> pictures;
  // Four loads over three creatives of this size: loads 0, 1 and 2 take one each and load 3 comes
  // back to the first.
  for (int k = 0; k < 4; ++k) {
    auto b = w.sdk->CreateBannerView("house", ads::AdSize::Banner(), ads::kBottom);
    b->LoadAd(ads::AdRequest().AddExtra("npa", "1"));
    // Waiting for the end of Loading, not for success, lets a failed load stop the wait at once;
    // the next line then tells the two apart.
    ASSERT_TRUE(Until(w, [&] { return b->state() != ads::AdObject::State::Loading; }));
    ASSERT_TRUE(b->IsLoaded());
    EXPECT_EQ(b->creative().image->width, 320);
    EXPECT_EQ(b->creative().image->height, 50);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(b->creative().clickUrl.rfind("https://", 0), 0u);
    pictures.push_back(b->creative().imageUrl);
  }
  EXPECT_NE(pictures[0], pictures[1]) << "the next load shows the next creative";
  EXPECT_EQ(pictures[0], pictures[3]) << "three 320x50 banners in turn";
  // Each of these sizes needs a creative of its own in the inventory, because the parser refuses a
  // list without one that fits the banner asked for.
  for (ads::AdSize size : {ads::AdSize{320, 100}, ads::AdSize::MediumRectangle(), ads::AdSize::IABBanner(),
                           ads::AdSize::Leaderboard(), ads::AdSize::SmartBanner()}) {
    auto b = w.sdk->CreateBannerView("house", size, ads::kTop);
    b->LoadAd({});
    ASSERT_TRUE(Until(w, [&] { return b->state() != ads::AdObject::State::Loading; }));
    EXPECT_TRUE(b->IsLoaded()) << size.width << "x" << size.height;
  }
  auto r = w.sdk->CreateRewarded("house");
  r->LoadAd({});
  ASSERT_TRUE(Until(w, [&] { return r->state() != ads::AdObject::State::Loading; }));
  ASSERT_TRUE(r->IsLoaded());
  EXPECT_EQ(r->creative().image->width, 1280);
  EXPECT_GT(r->creative().reward.amount, 0);
}

TEST(HouseAds, AMissingOrDamagedInventoryFailsTheLoadWithOneReason) {
  TempDir dir;
  // The inventory has one file per format. The interstitial one exists but breaks off in the
  // middle of its list, and there is none for rewarded ads.
  dir.Write("inventory/interstitial.json", "{\"creatives\": [");
  AdWorld w({}, {}, Http("file://" + (dir.path() / "inventory").string(), false, 2));
  struct Case {
    ads::Format format;
    int code;
  };
  // The two failures must stay distinct: a damaged file is an internal error, while an absent one
  // just means that there is no ad to give.
  for (Case c : {Case{ads::Format::Interstitial, ads::AdError::kInternal}, Case{ads::Format::Rewarded, ads::AdError::kNoFill}}) {
    std::optional<ads::AdError> error;
    if (c.format == ads::Format::Interstitial) {
      auto i = w.sdk->CreateInterstitial("x");
      i->OnAdFailedToLoad += [&](ads::AdError e) { error = e; };
      i->LoadAd({});
      ASSERT_TRUE(Until(w, [&] { return error.has_value(); }));
    } else {
      auto r = w.sdk->CreateRewarded("x");
      r->OnAdFailedToLoad += [&](ads::AdError e) { error = e; };
      r->LoadAd({});
      ASSERT_TRUE(Until(w, [&] { return error.has_value(); }));
    }
    EXPECT_EQ(error->code, c.code) << error->message;
  }
}

TEST(AdAnswers, ParserAndAddressRefusals) {
  struct Case {
    const char* name;
    ads::Format format;
    const char* body;
    bool ok;
  };
  // Both answer shapes are covered: a single creative and a "creatives" list. Rewarded ads have
  // the extra rule that the reward must be there with its amount. In the last case the query keeps
  // its default size, which the 1 x 1 entry does not fit.
  const Case cases[] = {
      {"plain", ads::Format::Interstitial, R"({"image": "a.png"})", true},
      {"not an object", ads::Format::Interstitial, "[1, 2]", false},
      {"no image", ads::Format::Interstitial, R"({"click": "https://x.example"})", false},
      {"image not text", ads::Format::Interstitial, R"({"image": 3})", false},
      {"rewarded without reward", ads::Format::Rewarded, R"({"image": "a.png"})", false},
      {"reward without amount", ads::Format::Rewarded, R"({"image": "a.png", "reward": {"type": "coins"}})", false},
      {"negative seconds", ads::Format::Interstitial, R"({"image": "a.png", "seconds": -1})", false},
      {"creatives not a list", ads::Format::Interstitial, R"({"creatives": 5})", false},
      {"no creative of the size", ads::Format::Banner, R"({"creatives": [{"image": "a.png", "width": 1, "height": 1}]})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ads::AdQuery q;
    q.format = c.format;
    ads::Creative out;
    std::string why;
    EXPECT_EQ(ads::ParseCreative(c.body, q, 0, out, why), c.ok) << why;
    // The reason is part of the contract: filled in on refusal and left empty on success.
    EXPECT_EQ(why.empty(), c.ok);
  }
  // Resolving only works on text, so no server has to listen at this address. An empty result
  // means refused.
  const std::string s = "http://127.0.0.1:9";
  EXPECT_EQ(ads::ResolveCreativeUrl(s, "img/a.png"), s + "/img/a.png");
  EXPECT_EQ(ads::ResolveCreativeUrl(s, "https://cdn.example.com/a.png"), "https://cdn.example.com/a.png");
  // In turn: climbing out of the base, an absolute path, a foreign scheme, a backslash, an empty
  // name, and file addresses, which a web server may not hand out.
  for (const char* refused : {"../secret.png", "/etc/passwd", "ftp://x/a.png", "img\\a.png", "", "file:///etc/passwd",
                              "file:///dev/stdin"})
    EXPECT_EQ(ads::ResolveCreativeUrl(s, refused), "") << refused;
  // Only a file inventory names local pictures (and the download keeps them inside its folder).
  EXPECT_EQ(ads::ResolveCreativeUrl("file:///srv/ads", "file:///srv/ads/a.png"), "file:///srv/ads/a.png");
}

// A web ad server's answer never reaches a local file, a device or a page that is not a web page, and
// its pictures must be PNG or JPEG within a creative's budget: each is a load failure with its reason.
TEST(AdClient, AHostileServerGetsLoadFailuresNeverALocalFile) {
  TempDir dir;
  // A perfectly good picture, so if the client did open it the load would succeed and the test
  // would notice. Its failure can come only from the address.
  const auto secret = dir.Write("secret.png", PngBytes(32, 18));
  // The header announces 4 x 4 pixels with two bytes per sample, which is 4 * 4 * 3 * 2 = 96
  // bytes. Resizing to 42 leaves just 29 after the 13 header bytes. The format must be refused
  // before any of this is decoded.
  std::string pnm16 = "P6\n4 4\n65535\n";
  pnm16.resize(42, '\x7f');
  std::string huge = PngBytes(2, 2);
  // In a PNG the width is at bytes 16 to 19 and the height at 20 to 23, high byte first: 00 00 20
  // 00 is 8192. The pixel data is still that of a 2 x 2 picture, so the refusal has to come from
  // the declared size.
  for (int i = 0; i < 4; ++i) huge[size_t(16 + i)] = huge[size_t(20 + i)] = "\0\0\x20\0"[i];  // 8192 x 8192
  LoopbackServer http;
  // Keyed by unit id. The script entry uses the raw string delimiter j because its text contains a
  // parenthesis followed by a quote, which would end a plain raw string early.
  const std::map<std::string, std::string> answers = {
      {"secret", R"({"image": "file://)" + secret.string() + R"("})"},
      {"ptmx", R"({"image": "file:///dev/ptmx"})"},
      {"climb", R"({"image": "img/../../secret.png"})"},
      {"click", R"({"image": "img/ok.png", "click": "file:///etc/passwd"})"},
      {"script", R"j({"image": "img/ok.png", "click": "javascript:alert(1)"})j"},
      {"pnm", R"({"image": "img/pnm.png"})"},
      {"huge", R"({"image": "img/huge.png"})"},
      {"ok", R"({"image": "img/ok.png", "click": "https://studio.example.com/game"})"},
  };
  const std::map<std::string, std::string> pictures = {{"/img/ok.png", PngBytes(32, 18)}, {"/img/pnm.png", pnm16},
                                                       {"/img/huge.png", huge}};
  http.server().Get("/ad", [&](const httplib::Request& q, httplib::Response& r) {
    r.set_content(answers.at(q.get_param_value("unit")), "application/json");
  });
  http.server().Get("/img/.*", [&](const httplib::Request& q, httplib::Response& r) {
    // Everything is sent as image/png, even the PNM, so the client has to judge a picture by its
    // bytes and not by the header.
    r.set_content(pictures.at(q.path), "image/png");
  });
  http.Start();
  struct Case {
    const char* unit;
    const char* reason;  // "" when it loads
  };
  // The expected reason shows which check stopped the answer: the image address, the click
  // address, the picture's format or its size. The last unit loads from the same server, so the
  // failures before it are not a matter of the connection.
  const Case cases[] = {{"secret", "is refused"}, {"ptmx", "is refused"}, {"climb", "is refused"},
                        {"click", "not an http or https page"}, {"script", "not an http or https page"},
                        {"pnm", "neither PNG nor JPEG"}, {"huge", "8192x8192, larger than 4096"}, {"ok", ""}};
  AdWorld w({}, {}, Http(http.base(), false, 2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    std::optional<ads::AdError> error;
    auto i = w.sdk->CreateInterstitial(c.unit);
    i->OnAdFailedToLoad += [&](ads::AdError e) { error = e; };
    i->LoadAd({});
    ASSERT_TRUE(Until(w, [&] { return i->state() != ads::AdObject::State::Loading; }));
    // An empty reason marks the case that must load.
    EXPECT_EQ(i->IsLoaded(), !*c.reason);
    if (*c.reason) {
      ASSERT_TRUE(error);
      EXPECT_NE(error->message.find(c.reason), std::string::npos) << error->message;
    }
  }
}

}  // namespace
}  // namespace curb::test
