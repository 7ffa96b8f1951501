#pragma once
// The ad-personalisation consent panel, met on the first launch over the main menu. The player may
// open its settings area, choose personalised or non-personalised ads, read the privacy policy and
// leave with Continue, which stores the choice ("npa"), marks the panel answered and asks the ad
// service for a banner. The ad service reads the choice at its start-up, so it counts from the
// next launch on. Once answered, the panel hides itself for good.

#include <string>

#include "platform/scene/Component.h"
#include "state/SettingsTable.h"

namespace curb {

class ComponentRegistry;

class AdsPersonlize : public Component {
 public:
  GameObject* Personlisedbar = nullptr;    ///< marker of the personalised choice
  GameObject* Unpersonlisedbar = nullptr;  ///< marker of the non-personalised choice
  GameObject* AcceptText = nullptr;
  GameObject* DeclineText = nullptr;
  GameObject* settingBar = nullptr;        ///< the settings area, opened and closed by Manage
  std::string StorePrivacyPolicyLink;      ///< the privacy-policy page; the "privacy-url" setting wins when usable

  /// Name of the setting that holds the privacy-policy address (its row in the settings table).
  static constexpr std::string_view kPrivacySetting = setting::kPrivacyUrl.key;

  void OnCreate() override;
  void Manage();
  void PersonalisedadsSet();
  void UnPersonalisedadsSet();
  void OnClickPrivacyPolicy();
  void Continue();

  int pendingChoice() const { return npaTempValue; }
  /// The address the privacy button opens.
  std::string PrivacyPolicyLink() const;

  static void Register(ComponentRegistry& registry);

 private:
  int npaTempValue = 0;
};

}  // namespace curb
