"""Cross-promotion content of the menu scene: the manager object and the banner views on the menu
panels. mainmenu.py imports this module and places what it returns.

A view is one object with the banner picture (UiRawImage, transparent until its banner arrives) and
an invisible button on top of it whose tap calls IAS_Handler.FncBtnPress on the same object; the
keyboard focus reaches it after the panel's own buttons (focus group 1).
Main banner k shows screen k of the feed; backscreen banners 1..3 are three different games.
"""

BANNER_ASPECT = 3.0  # the feed's banners are 480 x 160


def manager():
    # Screens 1 to 3 have a view on the menu: each saves its rotation, so every rebuild and launch moves
    # on to the screen's next game and all of the feed's games get their turn.
    return {"name": "IAS_Manager", "components": [{"type": "IAS_Manager", "isAd1": True, "isAd2": True, "isAd3": True}]}


def view(name, path, banner_id, backscreen, anchor, pivot, offset, width):
    size = [width, round(width / BANNER_ASPECT)]
    place = {"anchor": list(anchor), "pivot": list(pivot), "offset": list(offset), "size": size}
    return {"name": name, "layer": "UI", "components": [
        dict({"type": "UiRawImage", "color": [1, 1, 1, 0]}, **place),
        dict({"type": "UiButton", "label": "", "color": [0, 0, 0, 0], "focusGroup": 1,
              "onClick": [{"target": path + "/" + name, "component": "IAS_Handler", "op": "FncBtnPress"}]}, **place),
        {"type": "IAS_Handler", "bannerID": banner_id, "backscreen_ad": backscreen}]}


# Clear of the 50-pixel strip a banner ad takes at the bottom centre.
ABOVE_BOTTOM_AD = -62


def main_panel_views(panel_path):
    """Screens 1 and 2, side by side in the lower right corner of the main panel."""
    return [view("PromoBanner1", panel_path, 1, False, (1, 1), (1, 1), (-356, ABOVE_BOTTOM_AD), 312),
            view("PromoBanner2", panel_path, 2, False, (1, 1), (1, 1), (-32, ABOVE_BOTTOM_AD), 312)]


def mode_panel_views(panel_path):
    """Screen 3 under the mode cards, in the corner beside a bottom banner ad."""
    return [view("PromoBanner3", panel_path, 3, False, (0, 1), (0, 1), (32, -6), 300)]


def exit_panel_views(panel_path):
    """The three backscreen games in a row under the quit question."""
    return [view(f"BackscreenBanner{i + 1}", panel_path, i + 1, True, (0.5, 1), (0.5, 0), ((i - 1) * 252, 18), 240)
            for i in range(3)]
