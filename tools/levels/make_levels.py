#!/usr/bin/env python3
"""Writes the hand-made levels 1-60 (assets/Data/Level/lv<N>.json), their preset refill lists
(assets/Data/CandyList/lv<N>.json) and the fixture levels of kinds first used after 60
(tests/game/gamedata/levels/Data/Level/lv<N>.json).

Deterministic: the same script writes the same files. Run it from anywhere:
    python3 tools/levels/make_levels.py
The level tests (tests/game/gamedata/level_files_test.cpp) check what it writes.

Cells are given as (row, col) with row 0 the TOP row, as the files list them.
"""

import json
import os
import random
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LEVEL_DIR = os.path.join(ROOT, "assets", "Data", "Level")
LIST_DIR = os.path.join(ROOT, "assets", "Data", "CandyList")
FIXTURE_DIR = os.path.join(ROOT, "tests", "game", "gamedata", "levels", "Data", "Level")

COLOURS = "ABCDEF"


class Level:
    def __init__(self, n, ltype, target, moves, w, h, colours=4, dci=0):
        self.n, self.type, self.moves, self.w, self.h = n, ltype, moves, w, h
        self.target = target  # (key, count); types 1-3 get a dummy
        self.colours = colours
        self.dci = dci
        self.floor = [["N#0#0"] * w for _ in range(h)]
        self.obj = [["@#1#0"] * w for _ in range(h)]
        self.top = [["N"] * w for _ in range(h)]
        self.down = [["N"] * w for _ in range(h)]
        self.portal = [["N"] * w for _ in range(h)]
        self.collect = [["N"] * w for _ in range(h)]
        self.candy_list = None

    # --- layers ---
    def hole(self, cells, kind):
        for r, c in cells:
            self.floor[r][c] = kind + "#0#0"
            self.obj[r][c] = "N"
        return self

    def floor_kind(self, cells, kind, function="0"):
        for r, c in cells:
            self.floor[r][c] = "%s#0#%s" % (kind, function)
        return self

    def drop_in_row(self, r=0):
        for c in range(self.w):
            key = self.floor[r][c].split("#")[0]
            if key in ("N", "K"):
                self.floor[r][c] = key + "#0#1"
        return self

    def put(self, cells, code):
        for r, c in cells:
            self.obj[r][c] = code if "#" in code else code + "#1#0"
        return self

    def cover(self, cells, key):
        for r, c in cells:
            self.top[r][c] = key
        return self

    def under(self, cells, key):
        for r, c in cells:
            self.down[r][c] = key
        return self

    def block(self, r, c, key, ice="ICE1"):
        """A collect block anchored at (r, c) (its top-left cell), with ice under every cell."""
        w, h = {"I1": (1, 1), "I2_1": (2, 1), "I2_2": (1, 2), "I4": (2, 2), "I6_1": (3, 2), "I6_2": (2, 3),
                "I9": (3, 3)}[key]
        self.collect[r][c] = key
        self.under([(r + i, c + j) for i in range(h) for j in range(w)], ice)
        return self

    def cake(self, r, c):
        self.obj[r][c], self.obj[r][c + 1] = "CM#1#0", "CM#2#0"
        self.obj[r + 1][c], self.obj[r + 1][c + 1] = "CM#3#0", "CM#4#0"
        return self

    def link(self, n, out_cell, in_cell):
        """Portal n: pieces sink at out_cell ("B#n") and come out at in_cell ("A#n", a closed floor)."""
        (br, bc), (ar, ac) = out_cell, in_cell
        self.portal[br][bc] = "B#%d" % n
        self.portal[ar][ac] = "A#%d" % n
        self.floor[ar][ac] = "E#0#0"
        return self

    # --- output ---
    def stars(self):
        if getattr(self, "measured_stars", None):
            return self.measured_stars
        s1 = 1000 + 20 * self.n
        s2 = 6000 + 2 * 3120 + 100 * self.n
        s3 = 10000 + 4 * 3120 + 200 * self.n
        return [round(s / 100) * 100 for s in (s1, s2, s3)]

    def data(self):
        if self.type in (1, 2, 3):
            target = [{"A": 0}]
        else:
            target = [{self.target[0]: self.target[1]}]
        s1, s2, s3 = self.stars()
        spawn = {COLOURS[i]: 100 for i in range(self.colours)}
        return {
            "Objective": {"imove": self.moves, "levelTpye": self.type, "target": target},
            "iDownCollectIndex": self.dci,
            "levelMasteryScore1": s1,
            "levelMasteryScore2": s2,
            "levelMasteryScore3": s3,
            "gemSpawnChance": spawn,
            "board": {
                "visibleSize": {"width": self.w, "height": self.h},
                "floor": self.floor,
                "top": self.top,
                "obj": self.obj,
                "down": self.down,
                "chuansong": self.portal,
                "collect": self.collect,
            },
        }


def dump(value, indent=0):
    """JSON with one grid row a line."""
    pad = "  " * indent
    if isinstance(value, dict):
        items = ['%s  %s: %s' % (pad, json.dumps(k), dump(v, indent + 1)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list) and value and isinstance(value[0], list):
        rows = ["%s  %s" % (pad, json.dumps(row, separators=(", ", ": "))) for row in value]
        return "[\n" + ",\n".join(rows) + "\n" + pad + "]"
    return json.dumps(value, separators=(", ", ": "))


# --- preset boards for the guided levels ---

def lines_or_squares(grid):
    """Cells of every line of three or 2x2 square of equal keys (None = not a colour)."""
    h, w = len(grid), len(grid[0])
    found = set()
    for r in range(h):
        for c in range(w):
            k = grid[r][c]
            if k is None:
                continue
            if c + 2 < w and grid[r][c + 1] == k and grid[r][c + 2] == k:
                found |= {(r, c), (r, c + 1), (r, c + 2)}
            if r + 2 < h and grid[r + 1][c] == k and grid[r + 2][c] == k:
                found |= {(r, c), (r + 1, c), (r + 2, c)}
            if r + 1 < h and c + 1 < w and grid[r][c + 1] == k and grid[r + 1][c] == k and grid[r + 1][c + 1] == k:
                found |= {(r, c), (r, c + 1), (r + 1, c), (r + 1, c + 1)}
    return found


def has_move(grid):
    h, w = len(grid), len(grid[0])
    for r in range(h):
        for c in range(w):
            for dr, dc in ((0, 1), (1, 0)):
                r2, c2 = r + dr, c + dc
                if r2 >= h or c2 >= w or grid[r][c] is None or grid[r2][c2] is None:
                    continue
                g = [row[:] for row in grid]
                g[r][c], g[r2][c2] = g[r2][c2], g[r][c]
                if lines_or_squares(g):
                    return True
    return False


def preset_board(w, h, colours, fixed, swap, seed):
    """A full board of colour keys with the `fixed` cells, no line or square, in which `swap` makes one."""
    rng = random.Random(seed)
    keys = COLOURS[:colours]
    for _ in range(10000):
        g = [[fixed.get((r, c)) for c in range(w)] for r in range(h)]
        for r in range(h):
            for c in range(w):
                if g[r][c] is None:
                    opts = list(keys)
                    rng.shuffle(opts)
                    for k in opts:
                        g[r][c] = k
                        if not lines_or_squares(g):
                            break
        if lines_or_squares(g):
            continue
        (r1, c1), (r2, c2) = swap
        s = [row[:] for row in g]
        s[r1][c1], s[r2][c2] = s[r2][c2], s[r1][c1]
        if lines_or_squares(s):
            return g
    raise SystemExit("no preset board for seed %d" % seed)


def settle(grid, removed, refill):
    """Gravity on a plain board: removed cells go, columns fall, new keys enter from `refill` per column."""
    h, w = len(grid), len(grid[0])
    g = [row[:] for row in grid]
    for c in range(w):
        col = [g[r][c] for r in range(h) if (r, c) not in removed]
        missing = h - len(col)
        new = [refill[c].pop(0) for _ in range(missing)]  # the first new key lands lowest
        col = list(reversed(new)) + col
        for r in range(h):
            g[r][c] = col[r]
    return g


def guided(level, fixed, swap, seed, refill_list=False, keep=None):
    """Presets the whole board. With `refill_list`, also writes a refill list after which the guided swap
    settles with no further line and leaves a move; `keep` is the cell where the swap's special stays."""
    for attempt in range(50):
        g = preset_board(level.w, level.h, level.colours, fixed, swap, seed + 1000 * attempt)
        for r in range(level.h):
            for c in range(level.w):
                level.obj[r][c] = g[r][c] + "#1#0"
        if not refill_list:
            return level
        (r1, c1), (r2, c2) = swap
        s = [row[:] for row in g]
        s[r1][c1], s[r2][c2] = s[r2][c2], s[r1][c1]
        removed = lines_or_squares(s) - ({keep} if keep else set())
        rng = random.Random(seed + 1)
        depth = 3
        if any(sum(1 for (_, c) in removed if c == col) > depth for col in range(level.w)):
            continue
        for _ in range(2000):
            refill = [[rng.choice(COLOURS[:level.colours]) for _ in range(depth)] for _ in range(level.w)]
            after = settle(s, removed, [col[:] for col in refill])
            if not lines_or_squares(after) and has_move(after):
                lst = [["@"] * level.w for _ in range(level.h)]
                for c in range(level.w):
                    for i in range(depth):  # the bottom entry is handed out first
                        lst[level.h - 1 - i][c] = refill[c][i]
                level.candy_list = lst
                return level
    raise SystemExit("no refill list for level %d" % level.n)


def cells(*pairs):
    return list(pairs)


def row(r, cols):
    return [(r, c) for c in cols]


def border(w, h):
    """The cells of a board's outer ring, which random matches reach least."""
    return [(r, c) for r in range(h) for c in range(w) if r in (0, h - 1) or c in (0, w - 1)]


def levels():
    L = []

    # 1-6: the specials, each on a fully preset board with its swap.
    L.append(guided(Level(1, 11, ("CANDY_1", 10), 15, 7, 7),
                    {(3, 1): "A", (3, 2): "A", (2, 3): "A"}, ((2, 3), (3, 3)), 101, refill_list=True))
    L.append(guided(Level(2, 11, ("CANDY_2", 12), 15, 7, 7),
                    {(3, 1): "B", (3, 2): "B", (3, 4): "B", (2, 3): "B"}, ((2, 3), (3, 3)), 202, refill_list=True, keep=(3, 3)))
    L.append(guided(Level(3, 11, ("CANDY_3", 15), 16, 8, 8),
                    {(3, 2): "C", (3, 4): "C", (3, 5): "C", (4, 3): "C", (5, 3): "C"}, ((3, 2), (3, 3)), 303))
    L.append(guided(Level(4, 11, ("CANDY_4", 18), 16, 8, 8),
                    {(3, 3): "D", (3, 4): "D", (4, 3): "D", (4, 5): "D"}, ((4, 4), (4, 5)), 404))
    L.append(guided(Level(5, 11, ("CANDY_1", 22), 18, 8, 8),
                    {(4, 1): "A", (4, 2): "A", (4, 4): "A", (4, 5): "A", (3, 3): "A"}, ((3, 3), (4, 3)), 505))
    six = guided(Level(6, 11, ("CANDY_2", 24), 18, 9, 9), {(4, 3): "B", (4, 4): "C", (6, 6): "D", (5, 6): "D",
                                                           (7, 5): "D"}, ((7, 5), (7, 6)), 606)
    six.obj[4][3], six.obj[4][4] = "B#1#1", "C#1#3"  # a line special beside an L/T special
    L.append(six)

    # 7-8: jelly over J; the hammer level puts them in the corners.
    L.append(Level(7, 3, None, 20, 8, 8).put(cells((2, 2), (2, 5), (5, 2), (5, 5)), "J")
             .cover(cells((2, 2), (2, 5), (5, 2), (5, 5)), "A1"))
    j8 = cells((0, 0), (0, 7), (7, 0), (7, 7), (4, 3))
    L.append(Level(8, 3, None, 18, 8, 8).put(j8, "J").cover(j8, "A1"))

    # 9: board shapes: fall-through corners on top, solid corners below.
    L.append(Level(9, 11, ("CANDY_3", 25), 20, 9, 9)
             .hole(cells((0, 0), (0, 1), (1, 0), (0, 7), (0, 8), (1, 8)), "W")
             .hole(cells((8, 0), (8, 1), (7, 0), (8, 7), (8, 8), (7, 8)), "X"))

    # 10: ice and collectables.
    ten = Level(10, 2, None, 20, 8, 8)
    for r, c in cells((5, 1), (5, 6), (6, 3), (6, 4)):
        ten.block(r, c, "I1")
    L.append(ten)

    j11 = cells((2, 1), (2, 4), (2, 7), (5, 1), (5, 4), (5, 7))
    L.append(Level(11, 3, None, 22, 9, 9).put(j11, "J").cover(j11, "A2"))

    # 12-13: the ingredient (12 collects it on the second row from the bottom); 13 starts it high in a tall
    # column for the column booster, and drops in one more.
    L.append(Level(12, 4, ("H", 2), 20, 8, 8, dci=2).put(cells((1, 2), (1, 5)), "H").drop_in_row())
    L.append(Level(13, 4, ("H", 2), 20, 8, 9, dci=1).put(cells((0, 3)), "H").drop_in_row())

    fourteen = Level(14, 2, None, 22, 9, 9)
    fourteen.block(5, 1, "I2_1").block(5, 6, "I2_1").block(3, 4, "I2_2").block(6, 4, "I2_2")
    L.append(fourteen)

    nets = cells((1, 1), (1, 7), (3, 3), (3, 5), (5, 0), (5, 8), (6, 2), (6, 6), (7, 4), (2, 4))
    L.append(Level(15, 11, ("CANDY_2", 28), 22, 9, 9).cover(nets, "B"))
    L.append(Level(16, 11, ("CANDY_4", 25), 22, 9, 9, colours=5))
    L.append(Level(17, 6, ("CM", 8), 20, 8, 8).cake(6, 3))

    # 18: the row booster: four netted, iced collectables along the bottom row.
    eighteen = Level(18, 2, None, 18, 9, 8)
    for r, c in cells((7, 1), (7, 3), (7, 5), (7, 7), (3, 2), (3, 6)):
        eighteen.block(r, c, "I1")
    eighteen.cover(row(7, (1, 3, 5, 7)), "B")
    L.append(eighteen)

    j19 = cells((1, 4), (3, 1), (3, 7), (5, 4), (7, 1), (7, 7))
    L.append(Level(19, 3, None, 22, 9, 9).put(j19, "J").cover(j19, "A1")
             .cover(cells((1, 1), (1, 7), (4, 4), (6, 2), (6, 6)), "B1"))

    # 20: two halves; every column of the lower half is fed through a portal.
    twenty = Level(20, 11, ("CANDY_1", 25), 22, 9, 9).hole(row(4, range(9)), "X")
    for c in range(9):
        twenty.link(c + 1, (3, c), (5, c))
    L.append(twenty)

    # Jam levels seed the outer ring: the edge cells are the last a match reaches.
    L.append(Level(21, 1, None, 25, 7, 7).under(border(7, 7) + cells((3, 3)), "D"))
    L.append(Level(22, 7, ("YU2", 6), 22, 8, 8).put(cells((1, 1), (1, 6), (3, 3), (3, 4), (6, 1), (6, 6)), "YU2"))
    L.append(Level(23, 5, ("S1", 8), 22, 9, 9)
             .put(cells((2, 1), (2, 4), (2, 7), (4, 2), (4, 6), (6, 1), (6, 4), (6, 7)), "S1"))
    L.append(Level(24, 1, None, 24, 8, 8).under(border(8, 8), "D").put(cells((3, 2), (4, 5)), "MFG2"))
    L.append(Level(25, 8, ("MB", 4), 20, 8, 8).put(cells((6, 3)), "MB"))
    L.append(Level(26, 11, ("CANDY_3", 30), 22, 9, 9).hole(row(4, range(9)), "W"))

    j27 = cells((2, 2), (2, 6), (4, 4), (6, 2), (6, 6), (7, 4))
    L.append(Level(27, 3, None, 22, 9, 9).put(j27, "J").cover(j27, "A2").put(cells((2, 3), (6, 5)), "MQ"))

    t28 = Level(28, 2, None, 22, 9, 9)
    for r, c in cells((3, 2), (3, 6), (5, 4), (7, 1), (7, 7)):
        t28.block(r, c, "I1", ice="ICE2")
    L.append(t28)
    L.append(Level(29, 5, ("Y1", 6), 22, 9, 9)
             .put(cells((1, 2), (1, 6), (3, 4), (5, 1), (5, 7), (7, 3), (7, 5), (3, 0)), "Y2"))
    L.append(Level(30, 4, ("H", 2), 24, 9, 9, dci=1).put(cells((6, 3), (6, 5)), "H").drop_in_row()
             .cover(cells((4, 1), (4, 4), (4, 7)), "B2"))

    L.append(Level(31, 6, ("CM", 16), 24, 9, 9).cake(7, 1).cake(7, 6).cover(cells((4, 3), (4, 5), (5, 4)), "A1"))
    L.append(Level(32, 7, ("YU2", 8), 24, 9, 9).put(cells((2, 2), (2, 6), (5, 2), (5, 6)), "YU2"))
    L.append(Level(33, 5, ("SJ5", 4), 24, 9, 9).put(row(8, (1,)), "SJ3").put(row(8, (2,)), "SJ4")
             .put(row(8, (3,)), "SJ5").put(row(8, (5,)), "SJ5").put(row(8, (6,)), "SJ4").put(row(8, (7,)), "SJ3"))
    t34 = Level(34, 2, None, 22, 9, 9)
    t34.block(5, 1, "I4").block(5, 6, "I4")
    L.append(t34)
    L.append(Level(35, 1, None, 26, 8, 8).under(border(8, 8) + cells((1, 1), (1, 6), (6, 1), (6, 6)), "D")
             .under(cells((3, 3), (3, 4), (4, 3), (4, 4)), "ICE1"))
    L.append(Level(36, 11, ("CANDY_2", 30), 22, 9, 9, colours=5)
             .put(row(3, (1, 3, 5, 7)), "Z1").put(row(5, (0, 2, 4, 6, 8)), "Z1"))
    j37 = cells((2, 1), (2, 4), (2, 7), (6, 1), (6, 4), (6, 7))
    L.append(Level(37, 3, None, 24, 9, 9).put(j37, "J").cover(j37, "A3"))
    L.append(Level(38, 5, ("S1", 10), 24, 9, 9)
             .put(cells((2, 1), (2, 4), (2, 7), (4, 0), (4, 3), (4, 5), (4, 8)), "S2")
             .put(cells((6, 1), (6, 4), (6, 7), (8, 2), (8, 6)), "S3"))
    L.append(Level(39, 8, ("MB", 6), 22, 9, 9).put(cells((4, 2), (4, 6)), "MB")
             .cover(cells((2, 1), (2, 4), (2, 7), (6, 4)), "B"))
    t40 = Level(40, 2, None, 25, 9, 9, colours=5)
    t40.block(5, 1, "I2_1").block(5, 6, "I2_1").block(2, 4, "I2_2").block(5, 3, "I4")
    t40.cover(cells((6, 4)), "B1").cover(cells((2, 4)), "B2").cover(cells((3, 1), (3, 7)), "A1")
    L.append(t40)

    # 41-60: one new thing at most every second level.
    L.append(Level(41, 11, ("CANDY_3", 25), 22, 9, 9).floor_kind([(r, c) for r in range(3) for c in range(9)], "K"))
    t42 = Level(42, 2, None, 24, 9, 9)
    t42.block(5, 0, "I6_1").block(5, 6, "I6_1").block(1, 3, "I6_2")
    L.append(t42)
    L.append(Level(43, 4, ("H", 3), 24, 9, 9, dci=2).put(cells((1, 1), (1, 4), (1, 7)), "H").drop_in_row())
    L.append(Level(44, 1, None, 26, 8, 8).under(border(8, 8), "D").put(cells((3, 3), (4, 5)), "MFG1"))
    L.append(Level(45, 7, ("YU2", 6), 24, 9, 9).put(cells((2, 2), (2, 6), (5, 4)), "YU1"))

    # 46: three sections; the lower portals take what the middle ones bring out.
    t46 = Level(46, 5, ("A", 40), 24, 9, 9).hole(row(2, range(9)), "X").hole(row(5, range(9)), "X")
    for c in range(9):
        t46.link(c + 1, (1, c), (3, c)).link(c + 11, (4, c), (6, c))
    L.append(t46)
    L.append(Level(47, 5, ("SJ10", 4), 26, 9, 9).put(row(8, (1,)), "SJ8").put(row(8, (2,)), "SJ9")
             .put(row(8, (3,)), "SJ10").put(row(8, (5,)), "SJ10").put(row(8, (6,)), "SJ9").put(row(8, (7,)), "SJ8"))
    L.append(Level(48, 6, ("CM", 16), 24, 9, 9).cake(7, 0).cake(7, 7).cover(cells((3, 2), (3, 6)), "B"))
    L.append(Level(49, 11, ("CANDY_6", 20), 24, 9, 9, colours=6))
    j50 = cells((1, 1), (1, 7), (4, 4), (7, 1), (7, 7), (4, 0), (4, 8))
    L.append(Level(50, 3, None, 25, 9, 9).put(j50, "J").cover(j50, "A2").cover(cells((2, 4), (6, 4)), "B1"))
    L.append(Level(51, 11, ("CANDY_5", 25), 22, 9, 9, colours=5))
    t52 = Level(52, 2, None, 26, 9, 9)
    for r, c in cells((2, 1), (2, 7), (6, 1), (6, 7)):
        t52.block(r, c, "I1", ice="ICE3")
    t52.block(4, 4, "I1", ice="ICE2")
    L.append(t52)
    j53 = cells((2, 2), (2, 6), (6, 2), (6, 6), (4, 4))
    L.append(Level(53, 3, None, 26, 9, 9).put(j53, "J").cover(j53, "A4"))
    L.append(Level(54, 5, ("C", 35), 25, 9, 9).cover(cells((2, 1), (2, 7), (5, 4), (7, 2), (7, 6)), "B3"))
    L.append(Level(55, 11, ("CANDY_4", 30), 24, 9, 9, colours=5)
             .put(row(4, (0, 2, 6, 8)), "Z2").put(row(2, (4,)), "Z1"))
    L.append(Level(56, 1, None, 28, 9, 9).under(border(9, 9), "D").under(cells((4, 3), (4, 5)), "ICE1")
             .cover(cells((2, 4), (6, 4)), "A1").put(cells((4, 4)), "MFG2"))
    t57 = Level(57, 2, None, 26, 9, 9)
    t57.block(5, 3, "I9")
    L.append(t57)
    L.append(Level(58, 7, ("YU2", 9), 25, 9, 9).put(cells((2, 2), (2, 6)), "YU1").put(cells((5, 4)), "YU3"))
    L.append(Level(59, 5, ("S1", 6), 26, 9, 9).put(cells((2, 2), (2, 6), (6, 1), (6, 4), (6, 7)), "S4")
             .put(cells((4, 4)), "S2"))
    t60 = Level(60, 2, None, 28, 9, 9, colours=5)
    t60.block(5, 1, "I4").block(5, 6, "I4").block(2, 3, "I6_1")
    t60.cover(cells((2, 4), (3, 3)), "A1").put(cells((5, 4)), "Z2")
    L.append(t60)
    return L


def fixtures():
    F = []
    t = Level(61, 2, None, 26, 9, 9)
    for r, c in cells((2, 2), (2, 6), (6, 2), (6, 6)):
        t.block(r, c, "I1", ice="ICE4")
    F.append(t)
    j = cells((2, 2), (2, 6), (6, 4))
    F.append(Level(62, 3, None, 26, 9, 9).put(j, "J").cover(j, "A1").cover(cells((4, 1), (4, 7)), "B4")
             .cover(cells((7, 1), (7, 7)), "B5"))
    F.append(Level(63, 11, ("CANDY_2", 30), 25, 9, 9, colours=5).put(row(4, (1, 7)), "Z3").put(row(4, (4,)), "Z4"))
    return F


# Moves tuned into the random policy's bands by the bot (tools/levels/manifest.py calibrate: the count whose
# measured win rate is nearest the band's target), replacing the seed values above where the seed values
# missed their band and the tuned count comes within 0.15 of it.
TUNED_MOVES = {
    5: 19, 7: 12, 8: 40, 10: 25, 12: 34, 13: 37, 14: 30, 15: 18, 16: 29, 17: 22, 18: 32, 19: 18, 20: 18, 21: 32, 22:
    15, 23: 15, 24: 33, 25: 30, 27: 13, 28: 36, 29: 13, 30: 34, 31: 31, 32: 18, 33: 18, 34: 26, 35: 31, 36: 29, 37:
    22, 38: 21, 39: 17, 40: 36, 41: 15, 42: 37, 43: 33, 44: 31, 46: 26, 47: 17, 48: 35, 49: 30, 50: 22, 51: 25, 52:
    40, 53: 20, 54: 18, 55: 28, 56: 32, 57: 19, 58: 24, 59: 24, 60: 34
}


def measured_stars():
    """Star scores measured by the bot sweeps (manifest.py stars), by level."""
    stars = {}
    path = os.path.join(ROOT, "tools", "levels", "manifest.txt")
    for line in open(path) if os.path.exists(path) else []:
        fields = dict(w.split("=", 1) for w in line.split() if "=" in w)
        if "star_scores" in fields and "n" in fields:
            stars[int(fields["n"])] = [int(s) for s in fields["star_scores"].split(",")]
    return stars


def write(path, data):
    with open(path, "w", newline="\n") as f:
        f.write(dump(data) + "\n")


def main():
    os.makedirs(LEVEL_DIR, exist_ok=True)
    os.makedirs(LIST_DIR, exist_ok=True)
    os.makedirs(FIXTURE_DIR, exist_ok=True)
    stars = measured_stars()
    for level in levels():
        level.moves = TUNED_MOVES.get(level.n, level.moves)
        level.measured_stars = stars.get(level.n)
        write(os.path.join(LEVEL_DIR, "lv%d.json" % level.n), level.data())
        if level.candy_list:
            write(os.path.join(LIST_DIR, "lv%d.json" % level.n), {"candy": level.candy_list})
    for level in fixtures():
        write(os.path.join(FIXTURE_DIR, "lv%d.json" % level.n), level.data())
    return 0


if __name__ == "__main__":
    sys.exit(main())
