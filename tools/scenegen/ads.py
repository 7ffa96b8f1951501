"""The advertising part of the scenes: the ad service and the analytics starter (both scenes), the
loading-advert panel with its loading indicator (on each scene's Canvas), the ad-personalisation
consent panel (menu), and the ad test scene, assets/scenes/AdTestScene.json.

freeworld.py and mainmenu.py import this module and call add_to_scene() on their finished scene;
running it writes the ad test scene (tools/regen does, or: cd tools && python3 -m scenegen.ads).
"""
import os

from .json_shapes import dump, obj, ui
from .paths import ROOT, SCENES

TEST_SCENE = os.path.join(SCENES, "AdTestScene.json")

NAVY = [0.06, 0.09, 0.16, 0.96]
GREEN = [0.2, 0.7, 0.35, 1]
BLUE = [0.16, 0.55, 0.95, 1]
GREY = [0.35, 0.38, 0.45, 1]
ORANGE = [0.95, 0.55, 0.1, 1]
SOFT = [0.78, 0.82, 0.9, 1]

PRIVACY_POLICY = "https://curbline.example.com/privacy"
FORMATS = [("ANDROID_BannerId", "banner"), ("ANDROID_InterstitialId", "interstitial"),
           ("ANDROID_RewardedIdMy", "rewarded"), ("ANDROID_RewardedInterstitialId", "rewarded-interstitial")]


def text(name, s, anchor=(0.5, 0), size=(600, 40), font=26, pivot=(0.5, 0), offset=(0, 0), color=(1, 1, 1, 1),
         bold=False, shown=True):
    return ui(name, "UiText", shown=shown, text=s, anchor=list(anchor), size=list(size), fontSize=font,
              pivot=list(pivot), offset=list(offset), color=list(color), bold=bold, align=1)


def button(name, label, target, component, op, anchor=(0.5, 0), offset=(0, 0), size=(260, 60), color=BLUE,
           pivot=(0.5, 0), font=26):
    return {"prefab": "button", "name": name, "components": [{
        "type": "UiButton", "label": label, "anchor": list(anchor), "pivot": list(pivot), "offset": list(offset),
        "size": list(size), "color": list(color), "fontSize": font,
        "onClick": [{"target": target, "component": component, "op": op}]}]}


# --------------------------------------------------------------------------------------------------
# The service objects


def unit_ids():
    """One unit per slot of each format; the house inventory fills any unit of a format."""
    ids = {}
    for field, word in FORMATS:
        for n in range(3):
            ids["%s%d" % (field, n)] = "curbline-%s-%d" % (word, n)
    return ids


def service():
    """The ad service: the first scene's copy lives for the run, so both scenes carry the same one."""
    fields = {"type": "AdmobManager", "bannerAdsize": 0, "bannerAdPosition": 1, "loadBannerInStart": True,
              "testAds": False, "congratesPanel": "/AdmobManager/CongratesPanel",
              "RewardcongratesPanel": "/AdmobManager/RewardCongratesPanel", "isQuenlow": True}
    fields.update(unit_ids())
    congrats = [
        ui("CongratesPanel", "UiPanel", shown=False, size=[520, 140], color=[0.04, 0.2, 0.1, 0.95], rounding=22,
           children=[text("Title", "Well done!", (0.5, 0.5), (480, 70), font=44, pivot=(0.5, 0.5), bold=True)]),
        ui("RewardCongratesPanel", "UiPanel", shown=False, size=[520, 140], color=[0.04, 0.2, 0.1, 0.95],
           rounding=22, children=[text("Title", "Reward collected!", (0.5, 0.5), (480, 70), font=44,
                                       pivot=(0.5, 0.5), bold=True)]),
    ]
    return obj("AdmobManager", keep=True, components=[fields], children=congrats)


def analytics():
    return obj("FireBaseManager", components=[{"type": "FireBaseManager"}])


def loading_advert_panel(canvas_path="/Canvas"):
    """Up while an interstitial comes: the loading indicator fills its bar over two seconds."""
    p = canvas_path + "/loading_advert_panel"
    bar = obj("Bar", layer="UI", components=[
        {"type": "UiImage", "sprite": "bar", "anchor": [0.5, 0], "pivot": [0.5, 0], "offset": [0, 120],
         "size": [420, 22], "fillAmount": 0, "preserveAspect": False, "color": ORANGE},
        {"type": "loadingtext", "speed": 0.5, "text": p + "/Percent", "textNormal": p + "/Status"}])
    # Opaque: it stands over the pause panel, whose buttons must not read through it.
    panel = ui("loading_advert_panel", "UiPanel", shown=False, size=[520, 230], color=NAVY[:3] + [1], rounding=22,
               order=50,
               children=[
                   text("Title", "ADVERT", (0.5, 0), (480, 50), font=36, offset=(0, 20), bold=True),
                   text("Status", "Loading...", (0.5, 0), (480, 40), font=26, offset=(0, 70), color=SOFT),
                   bar,
                   text("Percent", "0%", (0.5, 0), (200, 40), font=26, offset=(0, 156))])
    # The ad on its way covers play as the ad will: the game holds and takes no input meanwhile.
    panel["components"].append({"type": "AdCover"})
    return panel


def consent_panel(canvas_path="/Canvas"):
    """First launch: may ads be personalised? Shown over the main menu until Continue."""
    p = canvas_path + "/AdsPersonlize"
    box = p + "/Box"
    c = "AdsPersonlize"

    def choice(name, label, op, y, marker, ticked):
        # The marker is the button's child, so a tap on it still reaches the button.
        b = button("Button", label, p, c, op, anchor=(0.5, 0.5), pivot=(0.5, 0.5), size=(560, 60), color=GREY)
        b["children"] = [ui(marker, "UiImage", shown=ticked, sprite="option_on", anchor=[0.5, 0.5], size=[560, 60],
                            preserveAspect=False)]
        return ui(name, "UiElement", size=[560, 64], anchor=[0.5, 0], pivot=[0.5, 0], offset=[0, y], children=[b])

    settings = ui("SettingBar", "UiPanel", shown=False, anchor=[0.5, 0], pivot=[0.5, 0], offset=[0, 200],
                  size=[640, 250], color=[0.1, 0.13, 0.22, 1], rounding=16, children=[
                      # The pending choice starts as personalised, and only its marker shows.
                      choice("Personalised", "PERSONALISED ADS", "PersonalisedadsSet", 16, "Personlisedbar", True),
                      choice("NonPersonalised", "NON-PERSONALISED ADS", "UnPersonalisedadsSet", 92,
                             "Unpersonlisedbar", False),
                      text("AcceptText", "Ads may be chosen from what you like to play.", offset=(0, 176),
                           size=(600, 36), font=22, color=SOFT),
                      text("DeclineText", "Ads are chosen without a profile of you.", offset=(0, 176),
                           size=(600, 36), font=22, color=SOFT, shown=False)])
    box_kids = [
        text("Title", "YOUR ADS, YOUR CHOICE", offset=(0, 26), size=(680, 56), font=40, bold=True),
        text("Body", "Curbline is free to play because it shows ads.", offset=(0, 92), size=(680, 34), font=24,
             color=SOFT),
        text("Body2", "Choose whether those ads may be picked for you.", offset=(0, 128), size=(680, 34), font=24,
             color=SOFT),
        settings,
        button("Manage", "MANAGE", p, c, "Manage", anchor=(0, 1), pivot=(0, 1), offset=(40, -32), size=(200, 60),
               color=GREY),
        button("Privacy", "PRIVACY POLICY", p, c, "OnClickPrivacyPolicy", anchor=(0.5, 1), pivot=(0.5, 1),
               offset=(0, -32), size=(240, 60), color=BLUE, font=22),
        button("Continue", "CONTINUE", p, c, "Continue", anchor=(1, 1), pivot=(1, 1), offset=(-40, -32),
               size=(200, 60), color=GREEN),
    ]
    fields = {"type": "AdsPersonlize", "Personlisedbar": box + "/SettingBar/Personalised/Button/Personlisedbar",
              "Unpersonlisedbar": box + "/SettingBar/NonPersonalised/Button/Unpersonlisedbar",
              "AcceptText": box + "/SettingBar/AcceptText", "DeclineText": box + "/SettingBar/DeclineText",
              "settingBar": box + "/SettingBar", "StorePrivacyPolicyLink": PRIVACY_POLICY}
    # The backdrop covers the menu so that nothing under it can be clicked.
    return obj("AdsPersonlize", layer="UI", components=[
        {"type": "UiPanel", "size": [0, 0], "color": [0, 0, 0, 0.6], "rounding": 0, "order": 100}, fields],
        children=[ui("Box", "UiPanel", size=[760, 560], color=NAVY, rounding=22, children=box_kids)])


def _find(objects, name):
    for o in objects:
        if o.get("name") == name:
            return o
    return None


def add_to_scene(doc, menu):
    """Puts the ad service, analytics and the loading-advert panel into a finished scene, and the
    consent panel into the menu's. The service goes first so that every caller finds it."""
    objects = doc["objects"]
    objects[:] = [o for o in objects if o.get("name") not in ("AdmobManager", "FireBaseManager")]
    keep_first = 1 if objects and objects[0].get("name") == "AudioManager" else 0
    objects[keep_first:keep_first] = [service(), analytics()]
    canvas = _find(objects, "Canvas")
    kids = canvas.setdefault("children", [])
    kids[:] = [k for k in kids if k.get("name") not in ("loading_advert_panel", "AdsPersonlize")]
    kids.append(loading_advert_panel())
    if menu:
        kids.append(consent_panel())
    return doc


# --------------------------------------------------------------------------------------------------
# The ad test scene

TEST_BUTTONS = [
    ("LoadInterstitial", "LOAD INTERSTITIAL"), ("ShowInterstitial", "SHOW INTERSTITIAL"),
    ("LoadBanner", "LOAD BANNER"), ("ShowBanner", "SHOW BANNER"),
    ("HideBanner", "HIDE BANNER"), ("DestroyBanner", "DESTROY BANNER"),
    ("LoadRewardedBasedVideo", "LOAD REWARDED"), ("ShowRewardedVideo", "SHOW REWARDED"),
]


def test_scene():
    t, c = "/AdmobTestCall", "AdmobTestCall"
    buttons = []
    for i, (op, label) in enumerate(TEST_BUTTONS):
        col, row = i % 2, i // 2
        buttons.append(button(op, label, t, c, op, anchor=(0.5, 0), offset=((col - 0.5) * 320, 150 + row * 80),
                              size=(300, 64), color=BLUE if col == 0 else GREEN))
    buttons.append(button("SceneLoad", "BACK TO MENU", t, c, "SceneLoad", anchor=(0.5, 0), offset=(0, 150 + 4 * 80),
                          size=(300, 64), color=GREY))
    status = obj("SlotStatus", layer="UI", components=[
        {"type": "UiText", "text": "", "anchor": [0.5, 0], "pivot": [0.5, 0], "offset": [0, 96], "size": [1240, 32],
         "fontSize": 18, "color": SOFT, "align": 1},
        {"type": "AdSlotStatus"}])
    canvas = obj("Canvas", layer="UI", components=[{"type": "UiElement", "size": [0, 0]}], children=[
        ui("Backdrop", "UiPanel", size=[0, 0], color=[0.05, 0.07, 0.12, 1], rounding=0),
        text("Title", "AD TEST", offset=(0, 30), size=(600, 60), font=48, bold=True),
        status] + buttons)
    return {"objects": [
        service(), analytics(),
        obj("AdmobTestCall", components=[{"type": "AdmobTestCall", "sceneToLoad": "MainMenuScene"}]),
        canvas]}


def write_test_scene():
    with open(TEST_SCENE, "w") as f:
        f.write(dump(test_scene()) + "\n")
    print("wrote", os.path.relpath(TEST_SCENE, ROOT))


if __name__ == "__main__":
    write_test_scene()
