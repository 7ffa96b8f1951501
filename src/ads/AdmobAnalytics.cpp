/*
 * Turns calls with a fixed number of text arguments into one analytics event. Each wrapper gathers
 * its name and value arguments into a list of pairs and hands it to LogEvent, which converts the
 * pairs to the SDK's parameter type and sends them. Nothing is queued or stored here, so an event
 * logged while the engine has no analytics SDK is lost.
 */
#include "ads/AdmobManager.h"
#include "platform/analytics/AnalyticsSdk.h"

namespace curb {

// The name and pairs are taken by value, so this method owns its copies and can empty the pairs
// while it builds the SDK's list.
void AdmobManager::LogEvent(std::string name, std::vector<std::pair<std::string, std::string>> params) {
  analytics::AnalyticsSdk* sdk = analytics::AnalyticsSdk::Of(engine());
  // Having no SDK is a normal case: the event is dropped without a log line, and callers need not
  // check first.
  if (!sdk) return;
  // The list is sized up front and filled by index, so entry k of the event is pair k of the
  // input. An empty input would give an event with no parameters.
  std::vector<analytics::Parameter> list(params.size());
  for (size_t k = 0; k < params.size(); ++k) list[k] = {std::move(params[k].first), std::move(params[k].second)};
  sdk->LogEvent(name, list);
}

// The outer braces make the list and the inner ones a single pair, so this sends exactly one
// parameter.
void AdmobManager::OneParamAnalyticsFunc(std::string EventName, std::string p1, std::string v1) {
  LogEvent(std::move(EventName), {{p1, v1}});
}

// As an example, ("End", "level", "3", "result", "win") sends the event "End" with level=3
// followed by result=win. Names and values alternate in the arguments, and as all are strings the
// compiler cannot catch a swapped pair.
void AdmobManager::TwoParamAnalyticsFunc(std::string EventName, std::string p1, std::string v1, std::string p2,
                                         std::string v2) {
  LogEvent(std::move(EventName), {{p1, v1}, {p2, v2}});
}

void AdmobManager::ThreeParamAnalyticsFunc(std::string EventName, std::string p1, std::string v1, std::string p2,
                                           std::string v2, std::string p3, std::string v3) {
  LogEvent(std::move(EventName), {{p1, v1}, {p2, v2}, {p3, v3}});
}

void AdmobManager::FourParamAnalyticsFunc(std::string EventName, std::string p1, std::string v1, std::string p2,
                                          std::string v2, std::string p3, std::string v3, std::string p4,
                                          std::string v4) {
  LogEvent(std::move(EventName), {{p1, v1}, {p2, v2}, {p3, v3}, {p4, v4}});
}

void AdmobManager::FiveParamAnalyticsFunc(std::string EventName, std::string p1, std::string v1, std::string p2,
                                          std::string v2, std::string p3, std::string v3, std::string p4,
                                          std::string v4, std::string p5, std::string v5) {
  LogEvent(std::move(EventName), {{p1, v1}, {p2, v2}, {p3, v3}, {p4, v4}, {p5, v5}});
}

void AdmobManager::SixParamAnalyticsFunc(std::string EventName, std::string p1, std::string v1, std::string p2,
                                         std::string v2, std::string p3, std::string v3, std::string p4,
                                         std::string v4, std::string p5, std::string v5, std::string p6,
                                         std::string v6) {
  LogEvent(std::move(EventName), {{p1, v1}, {p2, v2}, {p3, v3}, {p4, v4}, {p5, v5}, {p6, v6}});
}

void AdmobManager::SevenParamAnalyticsFunc(std::string EventName, std::string p1, std::string v1, std::string p2,
                                           std::string v2, std::string p3, std::string v3, std::string p4,
                                           std::string v4, std::string p5, std::string v5, std::string p6,
                                           std::string v6, std::string p7, std::string v7) {
  LogEvent(std::move(EventName), {{p1, v1}, {p2, v2}, {p3, v3}, {p4, v4}, {p5, v5}, {p6, v6}, {p7, v7}});
}

void AdmobManager::EightParamAnalyticsFunc(std::string EventName, std::string p1, std::string v1, std::string p2,
                                           std::string v2, std::string p3, std::string v3, std::string p4,
                                           std::string v4, std::string p5, std::string v5, std::string p6,
                                           std::string v6, std::string p7, std::string v7, std::string p8,
                                           std::string v8) {
  // The pairs must stay in argument order, because LogEvent keeps the order it is given. Empty
  // names or values are passed on unchanged.
  LogEvent(std::move(EventName),
           {{p1, v1}, {p2, v2}, {p3, v3}, {p4, v4}, {p5, v5}, {p6, v6}, {p7, v7}, {p8, v8}});
}

}  // namespace curb
