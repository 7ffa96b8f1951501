#!/usr/bin/env python3
"""Writes assets/tracks/menu-to-parking-0.json: a first launch answers the consent question, goes
from the menu through the garage and parking mode to level 1, drives the recorded drive of parking
level 0 (assets/tracks/parking-0.json) shifted to the frame the gameplay scene starts on, back to the
menu, and on to level 2. A full-screen ad holds the game for 7 s (2 s of its loading panel, 5 s up) after
opening the garage, choosing a mode and finishing a level, and presses wait for it to go.

The shift is the frame of the gameplay scene's first frame in a headless run from the menu; it grows
with the gameplay scene's size. Pass it when it changes: python3 tools/make_menu_track.py [FRAME]
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TRACKS = os.path.join(HERE, "..", "assets", "tracks")
FIRST_FRAME = int(sys.argv[1]) if len(sys.argv) > 1 else 126
AD = 7.5  # an ad's hold and a little more

# The menu part alone is what tools/record_tracks.sh runs to find FIRST_FRAME: keep the two the same.
MENU = [{"t": 0.3, "press": "Continue"}, {"t": 0.5, "press": "StartBTN"}, {"t": 0.5 + AD, "press": "CarS"},
        {"t": 1.0 + AD, "press": "ModeSelection", "arg": 0}, {"t": 1.0 + 2 * AD, "press": "ParkingLevel", "arg": 0}]
steps = [dict(s) for s in MENU]
with open(os.path.join(TRACKS, "parking-0.json")) as f:
    for s in json.load(f)["steps"]:
        s["t"] = round(s["t"] + FIRST_FRAME / 60, 4)
        steps.append(s)
end = steps[-1]["t"]
back = end + AD  # the level's end shows an ad
steps += [{"t": round(back, 4), "brake": 0, "press": "MainMenubutton"}, {"t": round(back + 0.5, 4), "press": "StartBTN"},
          {"t": round(back + 0.5 + AD, 4), "press": "CarS"},
          {"t": round(back + 1 + AD, 4), "press": "ModeSelection", "arg": 0},
          {"t": round(back + 1 + 2 * AD, 4), "press": "ParkingLevel", "arg": 1}]
with open(os.path.join(TRACKS, "menu-to-parking-0.json"), "w") as f:
    f.write('{"steps": [\n' + ",\n".join("  " + json.dumps(s) for s in steps) + "\n]}\n")
