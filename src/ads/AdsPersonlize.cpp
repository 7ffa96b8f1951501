/*
 * Runs the consent panel from showing it to storing the answer. The two choice methods change only
 * the markers and a pending value; Continue writes that value to the preferences, hides the panel
 * and then requests a banner. The stored answered flag is what keeps the panel hidden when it is
 * next created.
 */
#include "ads/AdsPersonlize.h"

#include "ads/AdmobManager.h"
#include "platform/browser/Browser.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/ComponentRegistry.h"
#include "state/SavedKeys.h"

namespace curb {
namespace {
// Lets a scene leave any of the panel's objects unset.
void Show(GameObject* o, bool shown) {
  if (o) o->SetShown(shown);
}
}  // namespace

void AdsPersonlize::OnCreate() { gameObject().SetShown(Read(engine().prefs(), keys::PolicyCheck) == 0); }

// With no settings area the expression yields true, and Show then ignores the null.
void AdsPersonlize::Manage() { Show(settingBar, !(settingBar && settingBar->shown())); }

void AdsPersonlize::PersonalisedadsSet() {
  Show(Unpersonlisedbar, false);
  Show(Personlisedbar, true);
  Show(AcceptText, true);
  Show(DeclineText, false);
  // Pending only: leaving without Continue stores nothing. 0 is also the starting value, so
  // Continue with no choice made stores 0.
  npaTempValue = 0;
}

void AdsPersonlize::UnPersonalisedadsSet() {
  Show(Unpersonlisedbar, true);
  Show(Personlisedbar, false);
  Show(AcceptText, false);
  Show(DeclineText, true);
  npaTempValue = 1;
}

std::string AdsPersonlize::PrivacyPolicyLink() const {
  const std::string set = engine().Setting(kPrivacySetting, "");
  if (set.empty()) return StorePrivacyPolicyLink;
  std::string why;
  // Returns the address as the check hands it back, not the raw setting. A rejected one falls
  // through to the built-in page, with at most 200 characters of it logged.
  if (auto checked = setting::CheckAddress(setting::kPrivacyUrl, set, why)) return *checked;
  Log::Warning("consent: the privacy page \"" + set.substr(0, 200) + "\" is unusable (" + why + "); using " +
               StorePrivacyPolicyLink);
  return StorePrivacyPolicyLink;
}

void AdsPersonlize::OnClickPrivacyPolicy() { engine().browser().Open(PrivacyPolicyLink()); }

void AdsPersonlize::Continue() {
  PrefsStore& prefs = engine().prefs();
  Write(prefs, keys::npa, npaTempValue);
  gameObject().SetShown(false);
  Write(prefs, keys::PolicyCheck, 1);
  Write(prefs, keys::yesprivacy, 1);
  // Comes last, so the answer is already in the preferences when the banner is requested.
  if (AdmobManager::instance) AdmobManager::instance->RequestBanner();
}

void AdsPersonlize::Register(ComponentRegistry& registry) {
  using P = AdsPersonlize;
  registry.Register<AdsPersonlize>("AdsPersonlize")
      .Field("Personlisedbar", &P::Personlisedbar)
      .Field("Unpersonlisedbar", &P::Unpersonlisedbar)
      .Field("AcceptText", &P::AcceptText)
      .Field("DeclineText", &P::DeclineText)
      .Field("settingBar", &P::settingBar)
      .Field("StorePrivacyPolicyLink", &P::StorePrivacyPolicyLink)
      .Op("Manage", &P::Manage)
      .Op("PersonalisedadsSet", &P::PersonalisedadsSet)
      .Op("UnPersonalisedadsSet", &P::UnPersonalisedadsSet)
      .Op("OnClickPrivacyPolicy", &P::OnClickPrivacyPolicy)
      .Op("Continue", &P::Continue);
}

}  // namespace curb
