/*
 * Answers ad queries from a table keyed by unit id, with a fallback answer for units it does not
 * list. Fetch only records the query and queues it with its delay; Pump counts the delays down and
 * passes what Make builds to the callback, so an answer comes out of Pump or DeliverAll and not
 * from inside Fetch.
 */
#include "platform/ads/AdSource.h"

namespace curb::ads {

FetchResult ScriptedAdSource::Make(const AdQuery& query) const {
  auto it = script_.find(query.unitId);
  const Answer& a = it != script_.end() ? it->second : fallback_;
  FetchResult r;
  r.error = a.error;
  if (!a.error) {
    r.creative.imageUrl = "scripted:" + query.unitId;
    r.creative.clickUrl = a.clickUrl;
    r.creative.displaySeconds = a.displaySeconds;
    r.creative.watchSeconds = a.watchSeconds;
    r.creative.reward = a.reward;
    auto image = std::make_shared<Image>();
    image->width = query.size.width > 0 ? query.size.width : 16;
    image->height = query.size.height > 0 ? query.size.height : 9;
    image->rgba.assign(size_t(image->width) * image->height * 4, 200);
    r.creative.image = std::move(image);
  }
  return r;
}

void ScriptedAdSource::Fetch(AdQuery query, Done done) {
  queries_.push_back(query);
  auto it = script_.find(query.unitId);
  const int delay = it != script_.end() ? it->second.delayPumps : fallback_.delayPumps;
  pending_.push_back(Pending{std::move(query), std::move(done), delay});
}

void ScriptedAdSource::Pump() {
  // Answers that arrive in this pass may ask again; those wait for a later pump.
  std::deque<Pending> now;
  now.swap(pending_);
  for (Pending& p : now) {
    // The test reads the count before lowering it: a delay of 0 is answered by the next pump, a
    // delay of 2 by the third.
    if (p.pumpsLeft-- > 0) {
      pending_.push_back(std::move(p));
      continue;
    }
    p.done(Make(p.query));
  }
}

void ScriptedAdSource::DeliverAll() {
  for (Pending& p : pending_) p.pumpsLeft = 0;
  Pump();
}

}  // namespace curb::ads
