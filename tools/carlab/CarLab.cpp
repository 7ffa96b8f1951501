/*
 * Drives simulated cars through scripted manoeuvres and reduces each run to a few numbers. Each
 * measurement builds its own Lab, so no speed, position or steering state carries over from one
 * run to the next. Inside a run the loop reads the car's state, works out throttle and brake with
 * SpeedControl where a speed is to be kept, steers, and hands the inputs to Drive, which advances
 * the world by exactly one step. Time is therefore counted in steps of kDt, 60 to the second, and
 * loop limits such as 60 * 40 are simulated seconds. Only YawAfterHold and ChangeLane steer
 * through DriveKeys; the other runs give Drive a steer value directly.
 */
#include "tools/carlab/CarLab.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <glm/gtc/quaternion.hpp>

namespace curb::carlab {

using physics::VehicleInput;
using physics::VehicleState;

namespace {
constexpr float kPi = 3.14159265f;
}

Lab::Lab(const Car& c) : data(c) {
  physics::BodyDef ground;
  // Centred half a metre down with a half height of 0.5, so the top of the ground lies at y = 0.
  ground.pose.position = {0, -0.5f, 0};
  physics::ShapeDef box;
  box.halfExtents = {4000, 0.5f, 4000};
  ground.shapes.push_back(box);
  ground.mass = 0;
  world.CreateBody(ground);
  physics::VehicleDef def = c.def;
  def.pose = {{0, 0.7f, 0}, glm::quat(1, 0, 0, 0)};
  car = world.CreateVehicle(def);
  for (int i = 0; i < 60; ++i) world.Step();  // settle on the springs
}

VehicleState Lab::Drive(float throttle, float brake, float steer) {
  VehicleInput in;
  in.throttle = throttle;
  in.brake = brake;
  in.steer = steer;
  world.SetVehicleInput(car, in);
  world.Step();
  return world.GetVehicleState(car);
}

VehicleState Lab::DriveKeys(float throttle, float brake, float keys) {
  float steer = keys;
  // The steering object keeps its state between calls, so this must run once per world step. It
  // sees the speed from before the step that Drive is about to take.
  if (data.keys) steer = steering.Step(*data.keys, keys, State().forwardSpeedKmh, kDt);
  return Drive(throttle, brake, steer);
}

glm::vec3 Lab::Position() const { return world.GetPosition(world.GetVehicleChassis(car)); }
glm::vec3 Lab::Forward() const { return world.GetRotation(world.GetVehicleChassis(car)) * glm::vec3(0, 0, -1); }
float Lab::HeadingDegrees() const {
  const glm::vec3 f = Forward();
  // With y up, facing -z gives atan2(0, 1) = 0 and facing +x gives 90. The result wraps at 180, so
  // a longer turn has to be summed from small differences, as YawAfterHold does.
  return std::atan2(f.x, -f.z) * 180.0f / kPi;
}

// The first loop ends as soon as the car is within 0.3 km/h of the target, or after 40 s. A car
// that cannot reach `kmh` gets no error: the measurement then starts from whatever speed it has.
// The second loop adds half a second for speed and springs to even out.
void Lab::Cruise(float kmh) {
  for (int step = 0; step < 60 * 40; ++step) {
    float brake;
    const float throttle = SpeedControl(kmh, State().forwardSpeedKmh, brake);
    Drive(brake > 0 ? 0 : throttle, brake, 0);
    if (State().forwardSpeedKmh >= kmh - 0.3f) break;
  }
  for (int step = 0; step < 30; ++step) {
    float brake;
    const float throttle = SpeedControl(kmh, State().forwardSpeedKmh, brake);
    Drive(brake > 0 ? 0 : throttle, brake, 0);
  }
}

float SteerToward(const Lab& lab, glm::vec2 target, float maxSteer) {
  const glm::vec3 p = lab.Position(), fw = lab.Forward();
  glm::vec2 d{fw.x, fw.z};
  d = glm::normalize(d);
  const glm::vec2 to = target - glm::vec2{p.x, p.z};
  // {-d.y, d.x} is the car's right: for d = (0, -1) it is (1, 0). So alpha is positive for a
  // target on the right, and so is the steer.
  const float alpha = std::atan2(glm::dot(to, glm::vec2{-d.y, d.x}), glm::dot(to, d));
  // A target 10 m off at 30 degrees to the right gives atan(5.2 * 0.5 / 10), about 0.25 rad, which
  // is then divided by the full lock in radians. The 1 m floor keeps the division finite when the
  // car is on top of its target.
  const float delta = std::atan(2.0f * 2.6f * std::sin(alpha) / std::max(glm::length(to), 1.0f));
  return std::clamp(delta / maxSteer, -1.0f, 1.0f);
}

// Throttle is full from 5 km/h under the wanted speed and fades to nothing as the car reaches it.
// Up to 3 km/h over, both pedals stay at zero and the car coasts, which keeps it from flicking
// between throttle and brake. Beyond that the brake comes in: 10 km/h over gives 0.8.
float SpeedControl(float want, float have, float& brake) {
  brake = 0;
  const float err = want - have;
  if (err < -3) brake = std::clamp(-err * 0.08f, 0.0f, 1.0f);
  return err > 0 ? std::clamp(err * 0.2f, 0.0f, 1.0f) : 0.0f;
}

// Zero means "not reached yet" for the sprint times, so `f` must come in with them at zero, and a
// speed the car never reaches stays 0.
void Straight(const physics::VehicleDef& def, Figures& f) {
  Lab lab({def, std::nullopt});
  float best = 0, t = 0, lastGain = 0;
  for (int step = 0; step < 60 * 150; ++step) {
    const float v = lab.Drive(1, 0, 0).forwardSpeedKmh;
    t += kDt;
    if (!f.t30 && v >= 30) f.t30 = t;
    if (!f.t60 && v >= 60) f.t60 = t;
    if (!f.t100 && v >= 100) f.t100 = t;
    // Compared with the last recorded best, not the previous step, so a slow climb still counts:
    // at 0.02 km/h a step, every third step passes the margin and restarts the 5 s wait.
    if (v > best + 0.05f) best = v, lastGain = t;
    if (t - lastGain > 5) break;  // no more speed to gain
  }
  f.top = best;
}

// The highest sideways acceleration the car holds on a 35 m circle, the speed rising slowly.
void Circle(const physics::VehicleDef& def, Figures& f) {
  constexpr float R = 35;
  Lab lab({def, std::nullopt});
  // Start on the circle's edge, heading along it (the circle's centre to the right).
  float want = 25, held = 0, t = 0, goodFor = 0;
  for (int step = 0; step < 60 * 90; ++step) {
    const glm::vec3 p = lab.Position();
    const glm::vec2 c{R, 0};
    glm::vec2 rel = glm::vec2{p.x, p.z} - c;
    const float r = glm::length(rel);
    // 0.25 rad on a 35 m radius puts the target about 8.75 m further round. The angle grows in the
    // direction the car sets off, clockwise seen from above.
    const float ang = std::atan2(rel.y, rel.x) + 0.25f;  // ahead on the circle
    const glm::vec2 target = c + R * glm::vec2{std::cos(ang), std::sin(ang)};
    float brake;
    const VehicleState st = lab.State();
    const float throttle = SpeedControl(want, st.forwardSpeedKmh, brake);
    lab.Drive(brake > 0 ? 0 : throttle, brake, SteerToward(lab, target, def.maxSteerAngle));
    t += kDt;
    const float v = st.forwardSpeedKmh / 3.6f;
    if (std::abs(r - R) < 1.5f && t > 4) {
      goodFor += kDt;
      // Grip counts only after more than a second on the line, so a brief crossing at speed is not
      // taken for holding it. In g: 60 km/h is 16.7 m/s, and 16.7 * 16.7 / 35 / 9.81 is about
      // 0.81.
      if (goodFor > 1.0f) held = std::max(held, v * v / R / 9.81f);
    } else if (t > 4) {
      goodFor = 0;
      // Between 1.5 and 4 m off the line only the timer restarts, and the car may still come back
      // to it.
      if (std::abs(r - R) > 4) break;  // run wide: past the limit
    }
    want += 1.5f * kDt;  // km/h per second
  }
  f.grip = held;
}

// Eight cones 20 m apart on a straight line, passed on alternate sides: the best time at any entry
// speed at which the car clears every cone (its centre 1.15 m to the cone's side: half the car and the
// cone) without spinning.
void Slalom(const physics::VehicleDef& def, Figures& f) {
  constexpr int kCones = 8;
  constexpr float kGap = 20, kStart = -60, kSide = 2.2f, kClear = 1.15f;
  auto lineX = [&](float z) {
    const float u = (kStart - z) / kGap;  // cone index along the course
    if (u < -0.5f || u > kCones - 0.5f) return 0.0f;
    // The cosine swaps sides at each cone: +2.2 m at z = -60, 0 at -70, -2.2 at -80. The last
    // factor fades the weave in over the half gap before the first cone. At both ends of the
    // course the cosine is zero, so the line joins the straight without a jump.
    return kSide * std::cos(u * kPi) * std::min(1.0f, (u + 0.5f) * 2);
  };
  float best = 1e9f;
  for (float speed = 30; speed <= 130; speed += 2.5f) {
    Lab lab({def, std::nullopt});
    float t = 0, entry = -1, lastZ = lab.Position().z;
    int cleared = 0;
    bool spun = false, hit = false;
    for (int step = 0; step < 60 * 40; ++step) {
      const glm::vec3 p = lab.Position();
      // Looks 0.3 s ahead, but at least 4 m, which is the distance reached at 48 km/h.
      const float ahead = std::max(4.0f, speed / 3.6f * 0.3f);
      const glm::vec2 target{lineX(p.z - ahead), p.z - ahead};
      const VehicleState st = lab.State();
      float brake;
      const float throttle = SpeedControl(speed, st.forwardSpeedKmh, brake);
      lab.Drive(brake > 0 ? 0 : throttle, brake, SteerToward(lab, target, def.maxSteerAngle));
      t += kDt;
      const glm::vec3 q = lab.Position();
      // The clock runs from the first cone to the last, so the run-up from rest is left out of the
      // time.
      if (q.z <= kStart && entry < 0) entry = t;
      for (int c = 0; c < kCones; ++c) {
        const float cz = kStart - c * kGap;
        // Fires on the step that carries the car over the cone's line, so a car moving forward is
        // judged once per cone.
        if (lastZ > cz && q.z <= cz) {
          const float side = c % 2 == 0 ? 1.0f : -1.0f;  // first cone passed on its right
          if (q.x * side >= kClear) ++cleared;
          else hit = true;
        }
      }
      lastZ = q.z;
      // Forward z above -0.5 means the nose is more than 60 degrees off the course.
      if (lab.Forward().z > -0.5f) spun = true;
      if (q.z <= kStart - kGap * (kCones - 1) || spun || hit) break;
    }
    const float run = t - entry;
    if (std::getenv("CARLAB_TRACE"))
      std::fprintf(stderr, "slalom %.0f: spun %d hit %d cleared %d time %.2f\n", speed, spun, hit, cleared, run);
    if (!spun && !hit && cleared == kCones) best = std::min(best, run);
  }
  // 99 marks a car that got through at none of the speeds tried.
  f.slalom = best < 1e8f ? best : 99;
}

// --- Feel --------------------------------------------------------------------------------------------

void Baseline(Car& car) {
  car.keys.reset();
  car.def.engineBraking = 0;
  car.def.reverseDriveShare = 1;
  car.def.reverseTopSpeedKmh = 30;
  car.wall.reset();
}

float YawAfterHold(const Car& car, float kmh, float heldSeconds) {
  Lab lab(car);
  lab.Cruise(kmh);
  const float start = lab.HeadingDegrees();
  float turned = 0, last = start;
  auto step = [&](float keys) {
    float brake;
    const float throttle = SpeedControl(kmh, lab.State().forwardSpeedKmh, brake);
    lab.DriveKeys(brake > 0 ? 0 : throttle, brake, keys);
    const float h = lab.HeadingDegrees();
    // remainder picks the short way round the wrap: from 179 to -179 the raw difference is -358,
    // and this adds 2.
    turned += std::remainder(h - last, 360.0f);  // summed, so a turn past 180 degrees counts whole
    last = h;
  };
  const int held = static_cast<int>(std::lround(heldSeconds * 60));
  for (int i = 0; i < held; ++i) step(1);
  // Let go: until the front wheels are straight again and a little after.
  for (int i = 0; i < 120 && std::fabs(lab.State().steerAngle) > 1e-4f; ++i) step(0);
  for (int i = 0; i < 15; ++i) step(0);
  return turned;
}

LaneChange ChangeLane(const Car& car, float kmh) {
  constexpr float kLane = 3.5f;
  LaneChange out;
  Lab lab(car);
  lab.Cruise(kmh);
  const glm::vec3 start = lab.Position();
  float keys = 0, settledFor = 0;
  for (int step = 0; step < 60 * 8; ++step) {
    const glm::vec3 p = lab.Position();
    // The aim point is 0.6 s ahead, at least 6 m, and already in the new lane from the first step.
    const float ahead = std::max(6.0f, kmh / 3.6f * 0.6f);
    const float want = SteerToward(lab, {start.x + kLane, p.z - ahead}, car.def.maxSteerAngle);
    // A driver on keys: holds one while the line asks for more than a third of what a key gives
    // (keys that slam to full lock: while it asks for more than a little).
    const float press = car.keys ? DigitalSteering::Lock(*car.keys, lab.State().forwardSpeedKmh) / 3 : 0.08f;
    const float next = want > press ? 1.0f : want < -press ? -1.0f : 0.0f;
    // Letting go counts as well, so one press and its release add 2.
    if (next != keys) ++out.keyPresses;
    keys = next;
    float brake;
    const float throttle = SpeedControl(kmh, lab.State().forwardSpeedKmh, brake);
    lab.DriveKeys(brake > 0 ? 0 : throttle, brake, keys);
    const float x = lab.Position().x - start.x;
    if (std::getenv("CARLAB_TRACE") && step % 6 == 0)
      std::fprintf(stderr, "lane t %.2f x %.2f heading %.1f keys %.0f want %.3f steer %.3f\n", step * kDt, x,
                   lab.HeadingDegrees(), keys, want, lab.State().steerAngle);
    out.overshoot = std::max(out.overshoot, x - kLane);
    out.peakYaw = std::max(out.peakYaw, std::fabs(lab.HeadingDegrees()));
    if (std::fabs(x - kLane) < 0.5f && std::fabs(lab.HeadingDegrees()) < 2.0f) {
      settledFor += kDt;
      // Half a second is taken off to give the moment the car entered the band: settled at 2.5 s
      // reports 2.0. The run goes on to its full 8 s, so a later swing still shows in overshoot
      // and peakYaw.
      if (settledFor >= 0.5f && out.seconds == 0) out.seconds = (step + 1) * kDt - 0.5f;
    } else {
      settledFor = 0;
    }
  }
  if (out.seconds == 0) out.seconds = 99;
  return out;
}

Stop StopFrom(const Car& car, float kmh, bool brake) {
  Lab lab(car);
  lab.Cruise(kmh);
  const glm::vec3 start = lab.Position();
  Stop out;
  for (int step = 0; step < 60 * 120; ++step) {
    const VehicleState st = lab.Drive(0, brake ? 1.0f : 0.0f, 0);
    out.seconds += kDt;
    // If neither happens within 120 s, the figures are those of the distance and time rolled so
    // far.
    if (st.speedKmh < 1.0f || st.held) break;
  }
  out.metres = glm::length(lab.Position() - start);
  return out;
}

float CoastFor(const Car& car, float kmh, float seconds) {
  Lab lab(car);
  lab.Cruise(kmh);
  for (int step = 0; step < std::lround(seconds * 60); ++step) lab.Drive(0, 0, 0);
  return lab.State().speedKmh;
}

float ReverseFor(const Car& car, float seconds) {
  Lab lab(car);
  // No Cruise here: the Lab leaves the car settled at the origin, and the negative throttle asks
  // for reverse.
  for (int step = 0; step < std::lround(seconds * 60); ++step) lab.Drive(-1, 0, 0);
  return lab.State().speedKmh;
}

Glance GlanceWall(const Car& car, float kmh, float angleDegrees) {
  Lab lab(car);
  lab.Cruise(kmh);
  // A wall 1.5 m thick along the car's line, its face turned so the car meets it at the angle, 12 m
  // ahead of the car's nose line.
  const glm::vec3 p = lab.Position();
  const float a = angleDegrees * kPi / 180.0f;
  const glm::vec3 ahead = p + glm::vec3(0, 0, -14.0f);
  const glm::vec3 along{-std::sin(a), 0, -std::cos(a)};  // the wall's line, `a` off the car's path
  // At 90 degrees this is (0, 0, 1), straight back at the car; at 0 it is (-1, 0, 0), with the
  // wall to the car's right. It must stay perpendicular to `along` and agree with the rotation
  // below, since the speeds away from the wall are measured on it.
  const glm::vec3 normal{-std::cos(a), 0, std::sin(a)};  // its face, toward the car
  physics::BodyDef wall;
  wall.mass = 0;
  if (car.wall) wall.surface = *car.wall;
  wall.shapes.push_back(physics::BoxShape({0.75f, 1.0f, 60.0f}));
  // The box's long axis (z) along the wall; its near face through `ahead`.
  wall.pose.rotation = glm::angleAxis(a, glm::vec3(0, 1, 0));
  wall.pose.position = ahead - normal * 0.75f + glm::vec3(0, 0.5f, 0);
  // Added only after Cruise, because the wall is placed from where the run-up happens to end.
  lab.world.CreateBody(wall);
  Glance out;
  float touchedAt = -1, t = 0, last = lab.State().speedKmh;
  const physics::BodyId chassis = lab.world.GetVehicleChassis(lab.car);
  for (int step = 0; step < 60 * 6; ++step) {
    const VehicleState st = lab.Drive(0, 0, 0);
    t += kDt;
    bool touching = false;
    for (const physics::PhysicsEvent& e : lab.world.Events())
      if ((e.a == chassis || e.b == chassis) &&
          (e.kind == physics::EventKind::ContactBegin || e.kind == physics::EventKind::ContactContinue))
        touching = true;
    if (touching && touchedAt < 0) touchedAt = t, out.touched = true;
    if (touchedAt >= 0) {
      // `last` is the speed before this step, so the loss in the step of the first touch is
      // included.
      out.worstStepLoss = std::max(out.worstStepLoss, last - st.speedKmh);
      out.peakAwayKmh = std::max(out.peakAwayKmh, glm::dot(lab.world.GetLinearVelocity(chassis), normal) * 3.6f);
    }
    if (touchedAt >= 0 && std::getenv("CARLAB_TRACE")) {
      const glm::vec3 v = lab.world.GetLinearVelocity(chassis);
      std::fprintf(stderr, "wall %.0f t %.3f speed %.1f along %.1f away %.1f heading %.1f yawrate %.2f wheels %d\n",
                   angleDegrees, t - touchedAt, st.speedKmh, glm::dot(v, along) * 3.6f, glm::dot(v, normal) * 3.6f,
                   lab.HeadingDegrees(), lab.world.GetAngularVelocity(chassis).y, st.wheelsOnGround);
    }
    last = st.speedKmh;
    if (touchedAt >= 0 && t >= touchedAt + 0.5f) {
      const glm::vec3 v = lab.world.GetLinearVelocity(chassis);
      // Measured against the speed asked for, not the speed at the touch: 40 km/h left of 50 gives
      // 0.8. If the car touches nothing within 6 s this block never runs, and the zeros in `out`
      // mean something only together with `touched`.
      out.keptShare = st.speedKmh / kmh;
      out.alongKmh = std::fabs(glm::dot(v, along)) * 3.6f;
      out.awayKmh = glm::dot(v, normal) * 3.6f;
      break;
    }
  }
  return out;
}

}  // namespace curb::carlab
