#!/usr/bin/env python3
"""Writes assets/tracks/menu-to-parking-0.json: from the menu through the garage and parking mode to
level 1, the recorded drive of parking level 0 (assets/tracks/parking-0.json) shifted to the frame the
gameplay scene starts on, back to the menu, and on to level 2.

The shift is the frame of the gameplay scene's first frame in a headless run from the menu; it grows
with the gameplay scene's size. Pass it when it changes: python3 tools/make_menu_track.py [FRAME]
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TRACKS = os.path.join(HERE, "..", "assets", "tracks")
FIRST_FRAME = int(sys.argv[1]) if len(sys.argv) > 1 else 126

steps = [{"t": 0.5, "press": "StartBTN"}, {"t": 1.0, "press": "CarS"}, {"t": 1.5, "press": "ModeSelection", "arg": 0},
         {"t": 2.0, "press": "ParkingLevel", "arg": 0}]
with open(os.path.join(TRACKS, "parking-0.json")) as f:
    for s in json.load(f)["steps"]:
        s["t"] = round(s["t"] + FIRST_FRAME / 60, 4)
        steps.append(s)
end = steps[-1]["t"]
steps += [{"t": round(end + 1, 4), "brake": 0, "press": "MainMenubutton"}, {"t": round(end + 1.5, 4), "press": "StartBTN"},
          {"t": round(end + 2, 4), "press": "CarS"}, {"t": round(end + 2.5, 4), "press": "ModeSelection", "arg": 0},
          {"t": round(end + 3.5, 4), "press": "ParkingLevel", "arg": 1}]
with open(os.path.join(TRACKS, "menu-to-parking-0.json"), "w") as f:
    f.write('{"steps": [\n' + ",\n".join("  " + json.dumps(s) for s in steps) + "\n]}\n")
