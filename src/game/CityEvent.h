#pragma once
// A timed event in the city, started by driving into its marker: a checkpoint race between
// landmarks, or a delivery to a marked bay (the last checkpoint, where the car must come to rest
// inside the lines). The clock counts physics steps, so it stops with the game. While it runs a HUD
// shows the event, the running time against par and the next checkpoint, and the arrow points at
// it. Finishing shows the result panel (time, one to three stars against par, the best time, "New
// best!" when it was beaten, which is then saved), and pays 20 coins a star; running past the time
// limit shows the fail panel and pays nothing. One event runs at a time.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace curb {

class ComponentRegistry;
class UiPanel;
class UiText;

class CityEvent : public Component {
 public:
  static CityEvent* running;  ///< the event under way, or null

  std::string title = "City event";
  int eventIndex = 0;               ///< its saved best's number (CityEventBest<n>)
  float parSeconds = 60.0f;         ///< three stars at or under it
  float limitSeconds = 120.0f;      ///< past it the event fails
  bool stopInLast = false;          ///< the last checkpoint is a bay to come to rest in
  int coinsPerStar = 20;
  GameObject* marker = nullptr;     ///< the start: a box (its position, turn and scale), drawn while idle
  std::vector<GameObject*> checkpoints;  ///< boxes in order, each shown while it is the next
  GameObject* hud = nullptr;
  UiText* hudTitle = nullptr;
  UiText* hudTime = nullptr;        ///< "0:12.4 / par 1:15"
  UiText* hudInfo = nullptr;        ///< "Checkpoint 2 of 4 · 230 m"
  GameObject* resultPanel = nullptr;
  UiText* resultTitle = nullptr;
  UiText* resultTime = nullptr;
  UiText* resultBest = nullptr;     ///< "New best!" or "Best 1:02.40"
  std::vector<UiPanel*> resultStars;  ///< three badges, lit for the stars earned
  UiText* resultStarsText = nullptr;
  GameObject* failPanel = nullptr;
  UiText* failText = nullptr;

  enum class State { Idle, Running };
  enum class Result { None, Finished, Failed };

  ~CityEvent() override;
  void OnCreate() override;
  void OnFixedStep() override;
  void OnUpdate() override;

  /// Closes the result or fail panel (of whichever event ended).
  void DriveOn();

  State state() const { return state_; }
  Result result() const { return result_; }  ///< how the last run ended
  float elapsed() const { return elapsed_; }  ///< seconds since the start
  size_t reached() const { return next_; }    ///< checkpoints passed
  int stars() const { return stars_; }        ///< of the last finish

  /// Whether `point` lies in the box of `volume` (its position, turn and scale).
  static bool Inside(const GameObject& volume, glm::vec3 point);
  /// "1:05.30" (minutes, seconds and hundredths).
  static std::string FormatTime(float seconds);

  static void Register(ComponentRegistry& registry);

 private:
  void Start();
  void Finish();
  void Fail();
  bool Reached(const GameObject& checkpoint, bool last) const;
  void ShowCheckpoint();
  void End(GameObject* panel);

  State state_ = State::Idle;
  Result result_ = Result::None;
  bool armed_ = false;  // the car has been outside the marker since the event last ended
  float elapsed_ = 0.0f;
  size_t next_ = 0;
  int stars_ = 0;
  std::vector<GameObject*> arrowGoals_;  // the arrow's own goals, given back at the end
};

}  // namespace curb
