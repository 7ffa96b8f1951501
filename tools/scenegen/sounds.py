"""The sounds of the audio registry, the same in both scenes: name, clip, mixer group, volume, loop."""

SOUNDS = [
    {"name": "OverAllSound", "clip": "music", "mixer": "Music", "volume": 0.45, "loop": True},
    {"name": "ButtonClickSound", "clip": "click", "mixer": "UI", "volume": 0.8},
    {"name": "CoinSound", "clip": "coin", "mixer": "Effects", "volume": 0.9},
    {"name": "WinSound", "clip": "win", "mixer": "Effects", "volume": 1.0},
    {"name": "FailSound", "clip": "fail", "mixer": "Effects", "volume": 1.0},
    {"name": "HitSound", "clip": "hit", "mixer": "Effects", "volume": 1.0},
    {"name": "BoostSound", "clip": "boost", "mixer": "Effects", "volume": 0.9},
    {"name": "ParkBeepSound", "clip": "beep", "mixer": "Effects", "volume": 0.6},
    {"name": "FuelPumpSound", "clip": "beep", "mixer": "Effects", "volume": 0.8, "pitch": 0.5},
]
