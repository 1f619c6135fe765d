#!/usr/bin/env python3
"""Writes assets/Data/GameData/MapLevelPoint.csv: the level points of the chunk map, six sections of 60.

Row A<n> is point (n - 1) % 60 of section (n - 1) // 60. Each section's path winds from the bottom of its
picture to the top: X stays in 100-900 and Y falls strictly point by point (the map places a point at
(X, -Y)), so every section has a height.

    python3 tools/map/make_map_points.py
"""
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "assets", "Data", "GameData", "MapLevelPoint.csv")


def main():
    with open(OUT, "w", encoding="utf-8", newline="\n") as f:
        f.write("Index,MapIndex,X,Y,IsLevel\n")
        f.write("row,section 0-5,x in the picture,y down from the picture's top,1 a level point\n")
        for section in range(6):
            for k in range(60):
                x = 500 + 280 * math.sin(k * math.pi / 7 + section * 1.1)
                y = 6060 - 100 * k - 20 * math.cos(k * math.pi / 3)
                n = 60 * section + k + 1
                f.write("A%d,%d,%d,%d,1\n" % (n, section, round(x), round(y)))


if __name__ == "__main__":
    main()
