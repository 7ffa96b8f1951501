/*
 * Fills the global component registry with the types a scene can be built from.
 * RegisterAllComponents is the entry point: it adds the UI widgets, the platform types, and then
 * the ad, game, menu and promo classes, which register themselves through a static Register
 * function. The platform types mostly have their fields spelled out here, as pairs of a text name
 * and a member pointer. It also gives the ad service a function that finds the loading-advert
 * panel. Registration has to come before anything that looks a type up by name.
 */
#include "app/ComponentCatalogue.h"

#include "ads/AdmobManager.h"
#include "ads/AdmobTestCall.h"
#include "ads/AdsPersonlize.h"
#include "ads/FireBaseManager.h"
#include "game/ArrowScript.h"
#include "game/CarDriverHandler.h"
#include "game/FuelPump.h"
#include "game/CityEvent.h"
#include "game/CityTraffic.h"
#include "game/GameManager.h"
#include "game/HeartFeedback.h"
#include "game/LevelGrader.h"
#include "game/LevelGrades.h"
#include "game/LevelTitle.h"
#include "game/LevelResultPanel.h"
#include "game/LifeTime.h"
#include "game/LimitRenderDistance.h"
#include "game/LookAt.h"
#include "game/MyCarScript.h"
#include "game/BoostPad.h"
#include "game/LevelSky.h"
#include "game/MovingBarrier.h"
#include "game/CrossingCar.h"
#include "game/ParkingStages.h"
#include "game/ParkingSensor.h"
#include "game/ParkingView.h"
#include "game/RotatorY.h"
#include "game/Seesaw.h"
#include "game/RotatorZ.h"
#include "game/ResultPanelCover.h"
#include "game/StartPanelTitle.h"
#include "game/StuntClock.h"
#include "game/TimerScript.h"
#include "game/TrafficCar.h"
#include "game/UnfreezeManager.h"
#include "game/UnfreezeOnCollision.h"
#include "game/UpDown.h"
#include "menu/CarSelectionScript.h"
#include "menu/KeyBindingScript.h"
#include "menu/MainMenuManagerScript.h"
#include "menu/ParkingUnLockLevel.h"
#include "menu/SettingsScript.h"
#include "menu/StuntUnLockLevel.h"
#include "menu/loadingtext.h"
#include "platform/ads/AdCover.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/ParkingCamera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/vehicle/DrivingInput.h"
#include "platform/vehicle/Speedometer.h"
#include "platform/vehicle/BrakeLights.h"
#include "replay/ReplayComponents.h"
#include "platform/vehicle/VehicleController.h"
#include "promo/IAS_Handler.h"
#include "promo/IAS_Manager.h"
#include "promo/JarLoader.h"
#include "state/AudioManager.h"
#include "platform/ui/UiWidgets.h"

namespace curb {

// A static flag makes the second and later calls return at once. That matters because the registry
// is global and outlives a Runtime: a process that creates several runtimes comes through here
// each time, but the types are registered once.
void RegisterAllComponents() {
  static bool done = false;
  if (done) return;
  // Set before the work starts, so a call made from inside one of the Register functions would
  // also return at once instead of starting the list again.
  done = true;
  ComponentRegistry& reg = ComponentRegistry::Global();
  RegisterUiComponents(reg);
  RegisterPlatformComponents(reg);
  AudioManager::Register(reg);
  AdmobManager::Register(reg);
  FireBaseManager::Register(reg);
  AdsPersonlize::Register(reg);
  AdmobTestCall::Register(reg);
  AdSlotStatus::Register(reg);
  // The ad service raises the loading-advert panel of whichever controller's scene is current.
  AdmobManager::SetLoadingAdvertPanels([](bool menu) -> GameObject* {
    // The lambda captures nothing and reads the static instance pointers at the moment it is
    // called, so it follows scene changes without being set again. It gives null when the
    // controller asked for does not exist, for instance when the menu's panel is wanted while no
    // menu controller is alive; the caller has to be ready for that.
    if (menu) return MainMenuManagerScript::instance ? MainMenuManagerScript::instance->loading_advert_panel : nullptr;
    return GameManager::GM ? GameManager::GM->loading_advert_panel : nullptr;
  });
  // The game's own classes start here, followed by the menu and promo ones. A new component class
  // needs its header included above and a line in this list; without the line its name is unknown
  // to the registry, even though the class compiles and links.
  GameManager::Register(reg);
  MyCarScript::Register(reg);
  HeartFeedback::Register(reg);
  LevelResultPanel::Register(reg);
  LevelGrader::Register(reg);
  LevelGrades::Register(reg);
  LevelTitle::Register(reg);
  StartPanelTitle::Register(reg);
  LevelSky::Register(reg);
  StuntClock::Register(reg);
  ResultPanelCover::Register(reg);
  TimerScript::Register(reg);
  CarDriverHandler::Register(reg);
  LimitRenderDistance::Register(reg);
  UnfreezeManager::Register(reg);
  UnfreezeOnCollision::Register(reg);
  ArrowScript::Register(reg);
  RotatorY::Register(reg);
  BoostPad::Register(reg);
  MovingBarrier::Register(reg);
  CrossingCar::Register(reg);
  ParkingStages::Register(reg);
  Seesaw::Register(reg);
  RotatorZ::Register(reg);
  UpDown::Register(reg);
  TrafficCar::Register(reg);
  CityTraffic::Register(reg);
  CityEvent::Register(reg);
  LookAt::Register(reg);
  LifeTime::Register(reg);
  FuelPump::Register(reg);
  ParkingView::Register(reg);
  ParkingSensor::Register(reg);
  MainMenuManagerScript::Register(reg);
  SettingsScript::Register(reg);
  KeyBindingScript::Register(reg);
  CarSelectionScript::Register(reg);
  ParkingUnLockLevel::Register(reg);
  StuntUnLockLevel::Register(reg);
  loadingtext::Register(reg);
  IAS_Manager::Register(reg);
  IAS_Handler::Register(reg);
  JarLoader::Register(reg);
}

namespace {
// Every collider shape shares the offset and the trigger switch.
template <class T>
TypeBuilder<T> ColliderType(ComponentRegistry& reg, const char* name) {
  // Registers the three shared fields and hands the builder back by value, so the caller can go on
  // chaining the fields of its own shape. T must have members called center, isTrigger and
  // surface, or the instantiation does not compile.
  return std::move(reg.Register<T>(name).Field("center", &T::center).Field("isTrigger", &T::isTrigger)
                         .Field("surface", &T::surface));
}
}  // namespace

// Works on the registry it is given and has no guard against repeated calls; the run-once flag
// sits in RegisterAllComponents. In the lists below the string is the name used in data and the
// pointer is the C++ member. A member can be renamed freely, but changing a string breaks data
// written with the old one.
void RegisterPlatformComponents(ComponentRegistry& reg) {
  reg.Register<RigidBody>("RigidBody")
      .Field("mass", &RigidBody::mass)
      .Field("isKinematic", &RigidBody::isKinematic)
      .Field("useGravity", &RigidBody::useGravity)
      .Field("linearDrag", &RigidBody::linearDrag)
      .Field("angularDrag", &RigidBody::angularDrag)
      .Field("interpolate", &RigidBody::interpolate)
      .Field("detectCollisions", &RigidBody::detectCollisions)
      .Field("freezePosition", &RigidBody::freezePosition)
      .Field("freezeRotation", &RigidBody::freezeRotation)
      .Field("canSleep", &RigidBody::canSleep)
      .Field("startAsleep", &RigidBody::startAsleep);
  // The shape's own dimensions come on top of the shared fields: a box ends up with four (center,
  // isTrigger, surface, size) and a capsule with five.
  ColliderType<BoxCollider>(reg, "BoxCollider").Field("size", &BoxCollider::size);
  ColliderType<SphereCollider>(reg, "SphereCollider").Field("radius", &SphereCollider::radius);
  ColliderType<CapsuleCollider>(reg, "CapsuleCollider")
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height);
  ColliderType<MeshCollider>(reg, "MeshCollider").Field("mesh", &MeshCollider::mesh);
  reg.Register<MeshRenderer>("MeshRenderer")
      .Field("mesh", &MeshRenderer::mesh)
      .Field("model", &MeshRenderer::model)
      .Field("color", &MeshRenderer::color)
      .Field("offset", &MeshRenderer::offset)
      .Field("size", &MeshRenderer::size)
      .Field("texture", &MeshRenderer::texture)
      .Field("textureScale", &MeshRenderer::textureScale)
      .Field("textureTile", &MeshRenderer::textureTile)
      .Field("castShadows", &MeshRenderer::castShadows);
  // Registered without fields: the type can be named, but this entry offers no values to set on
  // it. BrakeLights and DrivingInput below are the same.
  reg.Register<ads::AdCover>("AdCover");
  // The cameras and the light list their fields in their own Register functions, so a new field
  // for one of them belongs there and not in this function.
  Camera::Register(reg);
  ChaseCamera::Register(reg);
  ParkingCamera::Register(reg);
  Light::Register(reg);
  reg.Register<BrakeLights>("BrakeLights");
  // These are the values that can differ from car to car. The control scheme is left out on
  // purpose of scope: it is a static member shared by every vehicle, which Runtime::Assemble sets
  // for the whole run.
  reg.Register<VehicleController>("VehicleController")
      .Field("mass", &VehicleController::mass)
      .Field("enginePower", &VehicleController::enginePower)
      .Field("maxDriveForce", &VehicleController::maxDriveForce)
      .Field("topSpeedKmh", &VehicleController::topSpeedKmh)
      .Field("brakeForce", &VehicleController::brakeForce)
      .Field("grip", &VehicleController::grip)
      .Field("maxSteerAngle", &VehicleController::maxSteerAngle)
      .Field("chassisHalfExtents", &VehicleController::chassisHalfExtents)
      .Field("wheelRadius", &VehicleController::wheelRadius)
      .Field("wheelBase", &VehicleController::wheelBase)
      .Field("track", &VehicleController::track)
      .Field("rollInfluence", &VehicleController::rollInfluence)
      .Field("centerOfMassHeight", &VehicleController::centerOfMassHeight)
      .Field("steerSpeed", &VehicleController::steerSpeed)
      .Field("suspensionStiffness", &VehicleController::suspensionStiffness)
      .Field("suspensionDamping", &VehicleController::suspensionDamping)
      .Field("driveWheels", &VehicleController::driveWheels)
      .Field("engineBraking", &VehicleController::engineBraking)
      .Field("reverseDriveShare", &VehicleController::reverseDriveShare)
      .Field("reverseTopSpeedKmh", &VehicleController::reverseTopSpeedKmh)
      .Field("keySteerRamp", &VehicleController::keySteerRamp)
      .Field("keySteerRampFast", &VehicleController::keySteerRampFast)
      .Field("keySteerReturn", &VehicleController::keySteerReturn)
      .Field("keySteerReturnFast", &VehicleController::keySteerReturnFast)
      .Field("keySteerLockFast", &VehicleController::keySteerLockFast)
      .Field("wheels", &VehicleController::wheels)
      .Field("fuelLevel", &VehicleController::fuelLevel)
      .Field("tankCapacity", &VehicleController::tankCapacity)
      .Field("fuelConsumptionRate", &VehicleController::fuelConsumptionRate);
  reg.Register<Animator>("Animator")
      .Field("leftLeg", &Animator::leftLeg)
      .Field("rightLeg", &Animator::rightLeg)
      .Field("leftArm", &Animator::leftArm)
      .Field("rightArm", &Animator::rightArm)
      .Field("ikPass", &Animator::ikPass);
  // Its suppressed switch is likewise static and set by the Runtime, so it is not a field here.
  reg.Register<DrivingInput>("DrivingInput");
  reg.Register<Speedometer>("Speedometer")
      .Field("speedText", &Speedometer::speedText)
      .Field("gauge", &Speedometer::gauge)
      .Field("gaugeMaxKmh", &Speedometer::gaugeMaxKmh);
  // The replay types count as part of the platform set, so a registry filled by this function
  // alone has them too. The UI widgets are not included; they come from RegisterUiComponents.
  RegisterReplayComponents(reg);
}

}  // namespace curb
