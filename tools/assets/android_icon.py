#!/usr/bin/python3
"""Makes the Android app's launcher icon from the built sprite sheets: the agent on the floor of a
room. Writes android/res/mipmap-<density>/ic_launcher.png. Run with Debian's python3 (python3-pil).
"""
import plistlib
import re
from pathlib import Path

from PIL import Image

ROOT = Path(__file__).resolve().parents[2]
SHEETS = ROOT / "assets" / "iphonehd"
DENSITIES = {"mdpi": 48, "hdpi": 72, "xhdpi": 96, "xxhdpi": 144, "xxxhdpi": 192}


def numbers(text):
    return [int(n) for n in re.findall(r"-?\d+", text)]


def frame(sheet, name):
    """The frame's pixels at its source size, as the game draws it."""
    info = plistlib.loads((SHEETS / f"{sheet}.plist").read_bytes())
    entry = info["frames"][name]
    x, y, w, h = numbers(entry["frame"])
    texture = Image.open(SHEETS / f"{sheet}.png").convert("RGBA")
    if entry["rotated"]:
        pixels = texture.crop((x, y, x + h, y + w)).rotate(90, expand=True)
    else:
        pixels = texture.crop((x, y, x + w, y + h))
    cx, cy, _, _ = numbers(entry["sourceColorRect"])
    sw, sh = numbers(entry["sourceSize"])
    whole = Image.new("RGBA", (sw, sh))
    whole.paste(pixels, (cx, cy))
    return whole


def main():
    floor = frame("main_gameimage", "main_back_floor_1.png")
    agent = frame("main_gameimage2", "main_player_1.png")
    side = min(floor.size) // 4
    left = (floor.width - side) // 2
    top = (floor.height - side) // 2
    base = floor.crop((left, top, left + side, top + side))
    scale = side * 0.7 / max(agent.size)
    agent = agent.resize((round(agent.width * scale), round(agent.height * scale)), Image.NEAREST)
    base.alpha_composite(agent, ((side - agent.width) // 2, (side - agent.height) // 2))
    for density, size in DENSITIES.items():
        out = ROOT / "android" / "res" / f"mipmap-{density}" / "ic_launcher.png"
        out.parent.mkdir(parents=True, exist_ok=True)
        base.resize((size, size), Image.LANCZOS).save(out, optimize=True)
        print(out.relative_to(ROOT))


if __name__ == "__main__":
    main()
