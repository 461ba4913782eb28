#!/usr/bin/env python3
"""The ground of the two hunt levels: writes scenes/Jungle.heights and scenes/Desert.heights, the
height files their Terrain reads, from the shapes below; and tells a level designer how high the
ground is at a point, to put a tree, rock or spawn point on it.

    scripts/scenes/terrain.py [OUT_DIR]          write both height files (default: scenes/)
    scripts/scenes/terrain.py height LEVEL X Z   world height of LEVEL's ground at (X, Z)

The height file: "HGT1", samples per side and full scale (uint32 each), then the samples (uint16),
all little-endian, row by row along z. Heights are kept to 1/10000 of the terrain's height."""
import argparse
import math
import os
import struct
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCENES = os.path.join(ROOT, "scenes")
FULL = 10000


class Ground:
    """A square height field centred on the origin; heights are fractions of `height`. Its
    Terrain object sits at (origin, base, origin) with "size" [size, height, size]."""

    def __init__(self, size, height, resolution, base, fn):
        self.size, self.height, self.res = size, height, resolution
        self.origin = -size / 2
        self.cell = size / (resolution - 1)
        self.samples = []
        for iz in range(resolution):
            for ix in range(resolution):
                x = self.origin + ix * self.cell
                z = self.origin + iz * self.cell
                self.samples.append(round(max(0.0, min(1.0, fn(x, z))), 4))
        self.base = base

    def at(self, x, z):
        """World height of the surface at (x, z), between samples by straight lines."""
        fx = (x - self.origin) / self.cell
        fz = (z - self.origin) / self.cell
        ix = max(0, min(self.res - 2, int(math.floor(fx))))
        iz = max(0, min(self.res - 2, int(math.floor(fz))))
        tx, tz = fx - ix, fz - iz
        s = self.samples
        r = self.res
        h00, h10 = s[iz * r + ix], s[iz * r + ix + 1]
        h01, h11 = s[(iz + 1) * r + ix], s[(iz + 1) * r + ix + 1]
        h = (h00 * (1 - tx) + h10 * tx) * (1 - tz) + (h01 * (1 - tx) + h11 * tx) * tz
        return self.base + h * self.height

    def file_bytes(self):
        return struct.pack("<4sII", b"HGT1", self.res, FULL) + struct.pack(
            "<%dH" % len(self.samples), *(round(v * FULL) for v in self.samples))


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


def rim(x, z, half, start):
    """Hills that close the hunting ground in."""
    d = max(abs(x), abs(z)) / half
    return smooth((d - start) / (1 - start)) * 0.75


def jungle():
    """Gentle hills, a pond dipped in east of the middle (the scene's Water sits in it)."""
    half = 140.0
    pond = (42.0, -8.0, 16.0)  # x, z, radius

    def h(x, z):
        n = (0.05 * math.sin(x * 0.045 + 1.3) * math.cos(z * 0.05 + 0.7)
             + 0.03 * math.sin(x * 0.11 + z * 0.07) + 0.02 * math.cos(z * 0.13 - x * 0.05))
        d = math.hypot(x - pond[0], z - pond[1]) / pond[2]
        dip = 0.09 * (1 - smooth(d))
        return 0.25 + n + rim(x, z, half, 0.74) - dip

    return Ground(2 * half, 14.0, 113, 0.0, h)


def desert():
    """Dunes, an oasis dipped in west of the middle (the scene's Water sits in it)."""
    half = 140.0
    oasis = (-48.0, 20.0, 12.0)

    def h(x, z):
        dunes = (0.06 * math.sin(x * 0.035 + z * 0.02) + 0.04 * math.sin(z * 0.06 + 2.1)
                 + 0.025 * math.cos(x * 0.09 - z * 0.04))
        d = math.hypot(x - oasis[0], z - oasis[1]) / oasis[2]
        dip = 0.06 * (1 - smooth(d))
        return 0.22 + dunes + rim(x, z, half, 0.72) * 1.1 - dip

    return Ground(2 * half, 16.0, 113, 0.0, h)


LEVELS = {"Jungle": jungle, "Desert": desert}


def parse(args):
    """The two forms of the command line: `height LEVEL X Z`, or the folder to write into."""
    if args[:1] == ["height"]:
        p = argparse.ArgumentParser(prog="terrain.py height",
                                    description="World height of a level's ground at (X, Z).")
        p.add_argument("level", choices=sorted(LEVELS))
        p.add_argument("x", type=float)
        p.add_argument("z", type=float)
        a = p.parse_args(args[1:])
        a.command = "height"
        return a
    p = argparse.ArgumentParser(
        prog="terrain.py", description="Writes the height files of the hunt levels.",
        epilog="terrain.py height LEVEL X Z prints the world height of LEVEL's ground at (X, Z).")
    p.add_argument("out", nargs="?", default=SCENES, metavar="OUT_DIR",
                   help="the folder for the height files (default: scenes/)")
    a = p.parse_args(args)
    if a.out.startswith("-"):
        p.error("OUT_DIR %r looks like an option; write ./%s for a folder of that name"
                % (a.out, a.out))
    a.command = "write"
    return a


def main(args):
    a = parse(args)
    if a.command == "height":
        print(round(LEVELS[a.level]().at(a.x, a.z), 3))
        return
    os.makedirs(a.out, exist_ok=True)
    for name, make in LEVELS.items():
        with open(os.path.join(a.out, name + ".heights"), "wb") as f:
            f.write(make().file_bytes())


if __name__ == "__main__":
    main(sys.argv[1:])
