#pragma once
// Where the ads SDK gets its creatives: an ad server over HTTP or a file inventory (HttpAdSource),
// or a script of answers (ScriptedAdSource, tests). Answers reach the SDK on the main thread.

#include <deque>
#include <functional>
#include <map>
#include <string>

#include "platform/ads/AdTypes.h"

namespace curb::ads {

class AdSource {
 public:
  using Done = std::function<void(FetchResult)>;
  virtual ~AdSource() = default;
  /// Asks for one creative. `done` runs later on the main thread, never inside Fetch; it does not
  /// run at all once the source is gone.
  virtual void Fetch(AdQuery query, Done done) = 0;
  /// Called every frame on the main thread (sources that hand over their own answers).
  virtual void Pump() {}
  /// Whether the ad server can be reached at all (a file inventory always can).
  virtual bool Reachable() const { return true; }
};

/// Answers by unit id from a script: fill, no fill or an error, each after a number of pumps.
/// Every query is kept, in order, so tests can read the requests the game made.
class ScriptedAdSource : public AdSource {
 public:
  struct Answer {
    std::optional<AdError> error;  ///< empty: fill
    int delayPumps = 0;            ///< frames before the answer arrives (0: the next pump)
    double displaySeconds = 5;
    double watchSeconds = 0;
    Reward reward{"coins", 10};
    std::string clickUrl = "https://ads.example.com/click";
  };

  /// The answer for a unit; units without one get `fallback`.
  void Script(const std::string& unitId, Answer answer) { script_[unitId] = std::move(answer); }
  void SetFallback(Answer answer) { fallback_ = std::move(answer); }
  /// Answers every waiting query now, whatever its delay (tests).
  void DeliverAll();

  const std::vector<AdQuery>& queries() const { return queries_; }
  void ClearQueries() { queries_.clear(); }
  size_t waiting() const { return pending_.size(); }

  void Fetch(AdQuery query, Done done) override;
  void Pump() override;
  bool Reachable() const override { return reachable; }

  bool reachable = true;

 private:
  struct Pending {
    AdQuery query;
    Done done;
    int pumpsLeft;
  };
  FetchResult Make(const AdQuery& query) const;

  std::map<std::string, Answer> script_;
  Answer fallback_;
  std::vector<AdQuery> queries_;
  std::deque<Pending> pending_;
};

}  // namespace curb::ads
