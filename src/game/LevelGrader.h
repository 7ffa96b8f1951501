#pragma once
// Grades a completed parking or stunt level and shows the grade on the complete panel. The car's rules
// tell it the moment the level completes (Finished: the time, the hearts, the resets and how the car
// stands in the bay are taken then, not when the panel shows), and again when the complete panel comes
// up (Record: the stars from the level's LevelGrades, the bests kept, the panel's lines filled). A
// failed level never gets here, so it grades nothing. The coin reward does not depend on the grade.

#include <string>
#include <vector>

#include "game/LevelGrade.h"
#include "platform/scene/Component.h"
#include "state/BestResults.h"

namespace curb {

class ComponentRegistry;
class UiImage;
class UiText;

class LevelGrader : public Component {
 public:
  static LevelGrader* live;

  std::vector<UiImage*> Stars;      ///< the complete panel's three stars
  UiText* TimeText = nullptr;       ///< "Parked in 00:23.4", "Time 00:42.3 / par 00:45"
  UiText* PrecisionText = nullptr;  ///< "Precision 87%", a stunt's "Resets 1"
  UiText* NewBestText = nullptr;    ///< "New best!" when a best improved, else empty

  static constexpr const char* kStarFull = "star_full";
  static constexpr const char* kStarEmpty = "star_empty";

  /// What the last completed level was graded.
  struct Grade {
    bool graded = false;
    int mode = 0, level = 0;
    LevelResult result;  ///< stars, time, precision (stunt: −1)
    Improvement improved;
    int resets = 0;
    float par = 0;
    float offset = 0, angle = 0;  ///< parking: how the car stood in the bay, metres and degrees
  };

  ~LevelGrader() override;
  void OnCreate() override;
  void OnStart() override;

  /// The level completed now; `bay` is the parking finish volume (null on a stunt course).
  void Finished(const GameObject* bay);
  /// Grades the finish of `level` in `mode` (0 parking, 1 stunt), keeps its bests, fills the panel.
  void Record(int mode, int level);
  const Grade& grade() const { return grade_; }

  static void Register(ComponentRegistry& registry);

 private:
  bool finished_ = false;
  float countdown_ = 0;  ///< the parking countdown's whole length
  float seconds_ = 0;    ///< time taken to the finish
  ParkingFinish parking_;
  StuntFinish stunt_;
  Grade grade_;
};

}  // namespace curb
