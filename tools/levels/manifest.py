#!/usr/bin/env python3
"""The level manifest (tools/levels/manifest.txt) and what the bot sweeps measure.

    manifest.py probe DIR MOVES          staging assets in DIR whose levels all get MOVES moves
    manifest.py calibrate [--final] RESULTS...   moves for each level from probe results (writes the manifest);
                                         --final keeps every draw and only picks its moves
    manifest.py merge RESULTS...         measures at the shipped moves into the manifest, and the gate
    manifest.py merge --variant fast RESULTS...   a scenario's plays (fast player, streak 3): fast_n, fast_win,
                                         fast_locks; a lock in any scenario fails the gate
    manifest.py report OUT.html          the difficulty curve (an SVG in a page) and every gate failure
    manifest.py champion                 the champion rows (DataChampionLevel) from the measured win rates
    manifest.py redraw [N...]            another draw for those levels (default: each level whose greedy plays
                                         fail the gate), to probe again (build/reprobe.txt)
    manifest.py stars RESULTS...         star scores from the winning scores of plays at the shipped moves
                                         (writes star_scores; then levelgen and make_levels.py write them)

RESULTS are the key=value lines of scripts/level-sweep.sh. A probe plays every level with more moves than it
needs: the random policy's play of a seed does not depend on the moves it has, so a seed that completes the
target in T moves wins exactly when the level gives T or more. One probe sweep thus gives the win rate at
every move count, and the calibration picks the count whose rate is nearest the level's target (the
bisection of the move count, done on the measured distribution). Merge reports the levels whose win rate
moved out of the interval of the previous measure.
"""

import math
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MANIFEST = os.environ.get("LEVEL_MANIFEST", os.path.join(ROOT, "tools", "levels", "manifest.txt"))
LEVELS = os.path.join(ROOT, "assets", "Data", "Level")
HEADER = ("# One line a level: how it was made (generator fields) and what the last sweep measured. Written by\n"
          "# levelgen and tools/levels/manifest.py merge; see README.md, \"Levels\".\n")
GENERATOR = {"n", "version", "seed", "sub", "type", "mask", "colours", "moves", "formula_moves", "target", "r",
             "stars", "hash", "star_scores"}
MOVES_LO, MOVES_HI = 12, 40
SHRINK_MAX = 10  # steps of a fifth less work up to 8 (a sixth of the drawn target left), then a colour fewer a step


def read_manifest(path=MANIFEST):
    lines = {}
    if os.path.exists(path):
        for line in open(path):
            if line.startswith("#") or not line.strip():
                continue
            fields = dict(w.split("=", 1) for w in line.split() if "=" in w)
            lines[int(fields["n"])] = fields
    return lines


def write_manifest(lines, path=MANIFEST):
    with open(path, "w", newline="\n") as f:
        f.write(HEADER)
        for n in sorted(lines):
            fields = lines[n]
            f.write("n=%d" % n + "".join(" %s=%s" % (k, fields[k]) for k in sorted(fields) if k != "n") + "\n")


def target_rate(n):
    """The random policy's target win rate for levels 1-60 (the generator writes r= for the others)."""
    def lerp(a, b, lo, hi):
        return a + (b - a) * (n - lo) / (hi - lo)
    if n <= 5:
        return 0.985
    if n <= 20:
        return lerp(0.95, 0.85, 6, 20)
    if n <= 40:
        return lerp(0.88, 0.75, 21, 40)
    return lerp(0.80, 0.65, 41, 60)


def band(n, line):
    """The gate's win-rate band: 1-5 at least 0.97, the others the target +- 0.05."""
    if n <= 5:
        return 0.97, 1.0
    r = float(line["r"]) if "r" in line else target_rate(n)
    return max(0.0, r - 0.05), min(1.0, r + 0.05)


def wilson(k, n):
    if n == 0:
        return 0.0, 1.0
    z, p = 1.96, k / n
    d = 1 + z * z / n
    c = (p + z * z / (2 * n)) / d
    h = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / d
    return max(0.0, c - h), min(1.0, c + h)


def read_results(paths):
    plays = {}
    for path in paths:
        for line in open(path):
            # The game's summary lines end with why=<text, with blanks>.
            f = dict(w.split("=", 1) for w in line.split(" why=")[0].split() if "=" in w)
            if "level" not in f:
                continue
            if "moves_made" in f:
                f["moves"] = f["moves_made"]
            plays.setdefault((int(f["level"]), f.get("policy", "rand")), []).append(f)
    return plays


def file_moves(n):
    text = open(os.path.join(LEVELS, "lv%d.json" % n)).read()
    return int(re.search(r'"imove": (\d+)', text).group(1))


def file_hash(n):
    h = 0xcbf29ce484222325
    for b in open(os.path.join(LEVELS, "lv%d.json" % n), "rb").read():
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def pct(values, p):
    if not values:
        return 0
    s = sorted(values)
    return s[min(len(s) - 1, int(p / 100 * len(s)))]


def measure(plays, moves):
    """Win rate and the rest at `moves`, from plays with at least that many moves (a probe or the level)."""
    wins, left, near, locks, scores = 0, [], 0, 0, []
    for f in plays:
        result = f["result"]
        made = int(f["moves"])
        # A probe's target completed after more moves than the level has is a loss at its moves, stuck or not.
        late = result == "stuck" and made > moves
        if late:
            result = "lose"
        elif result in ("stuck", "hang", "error") or f.get("reshuffle_cap") == "1" or f.get("reroll_cap") == "1":
            locks += 1
            continue
        trace = [int(t) for t in f.get("trace", "-").split(",") if t.isdigit()]
        if result == "win" and made <= moves:
            wins += 1
            left.append(moves - made)
            scores.append(int(f.get("score", 0)))
        else:
            if trace:
                total, at = max(trace), trace[min(moves, len(trace)) - 1]
            else:  # a play at the level's own moves: its end
                total, at = int(f.get("target_total", 0)) or 1, int(f.get("target_left", 0))
            near += at * 10 <= total
    n = len(plays)
    lo, hi = wilson(wins, n)
    losses = n - wins - locks
    return {"n": n, "win": wins / n if n else 0, "lo": lo, "hi": hi, "left": sum(left) / len(left) if left else 0,
            "left_p10": pct(left, 10), "left_p90": pct(left, 90), "near": near / losses if losses else 0,
            "locks": locks, "s_p10": pct(scores, 10), "s_p60": pct(scores, 60)}


def cmd_probe(args):
    dst, moves = args[0], int(args[1])
    subprocess.run([os.path.join(ROOT, "tools", "levels", "staging.sh"), dst], check=True)
    folder = os.path.join(dst, "Data", "Level")
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        text = open(path).read()
        open(path, "w", newline="\n").write(re.sub(r'"imove": \d+', '"imove": %d' % moves, text, count=1))
    return 0


def write_reprobe(levels):
    """The levels the next probe round plays (build/reprobe.txt)."""
    with open(os.path.join(ROOT, "build", "reprobe.txt"), "w") as f:
        f.write(" ".join(map(str, levels)) + "\n")


def cmd_calibrate(args):
    """Moves for each probed level; a level that cannot reach its band within 12-40 moves is shrunk (or
    grown) a step, one whose plays locked is redrawn, and one out of reach at the smallest shrink is redrawn
    and then given another type (a jam level at once): all need another probe (listed in reprobe.txt)."""
    final = "--final" in args
    lines = read_manifest()
    plays = read_results([a for a in args if a != "--final"])
    again, tuned = [], 0
    for (n, policy), ps in sorted(plays.items()):
        if policy != "rand":
            continue
        line = lines.setdefault(n, {"n": str(n)})
        lo, hi = band(n, line)
        goal = (lo + hi) / 2
        best = None
        for m in range(MOVES_LO, MOVES_HI + 1):
            rate = measure(ps, m)["win"]
            if best is None or abs(rate - goal) < abs(best[1] - goal) - 1e-9:
                best = (m, rate)
        m, rate = best
        line["cal_n"] = str(len(ps))
        line["cal_win"] = "%.2f" % rate
        if n <= 60:
            line["tuned_moves"] = str(m)
            continue
        locks = 0 if final else measure(ps, MOVES_HI)["locks"]
        most, least = measure(ps, MOVES_HI)["win"], measure(ps, MOVES_LO)["win"]
        if locks and int(line.get("redraw", 0)) < 3:
            line["redraw"] = str(int(line.get("redraw", 0)) + 1)
            line.pop("moves", None)
            again.append(n)
        elif final:
            line["moves"] = str(m)
            tuned += 1
        elif most < lo and int(line.get("shrink", 0)) < SHRINK_MAX:
            line["shrink"] = str(min(SHRINK_MAX, int(line.get("shrink", 0)) + shrink_steps(ps, goal)))
            line.pop("moves", None)
            again.append(n)
        elif most < lo and line.get("type") != "1" and int(line.get("redraw", 0)) < 2:
            line["redraw"] = str(int(line.get("redraw", 0)) + 1)  # as small as it goes: another draw
            line.pop("moves", None)
            again.append(n)
        elif most < lo and int(line.get("retype", 0)) < 2:
            line["retype"] = str(int(line.get("retype", 0)) + 1)  # then another type (jam at once)
            line["shrink"] = "3"
            line.pop("moves", None)
            again.append(n)
        elif least > hi and int(line.get("shrink", 0)) > -6:
            line["shrink"] = str(max(-6, int(line.get("shrink", 0)) - grow_steps(ps, goal)))
            line.pop("moves", None)
            again.append(n)
        else:
            line["moves"] = str(m)
            tuned += 1
    write_manifest(lines)
    write_reprobe(again)
    print("calibrated %d levels; %d redrawn or reshaped, to probe again (build/reprobe.txt); run levelgen next"
          % (tuned, len(again)))
    return 0


def cmd_redraw(args):
    """Another draw of the generator for the levels named, or for each level whose gate fails on the greedy
    policy's plays (skill matters too little there): the level's calibrated moves go with the old draw."""
    lines = read_manifest()
    named = [int(a) for a in args] or sorted(n for n, l in lines.items() if "greedy" in l.get("gate", "").split(","))
    again = []
    for n in named:
        line = lines.get(n)
        if n <= 60 or line is None or "seed" not in line:
            print("level %d is not generated" % n, file=sys.stderr)
            return 2
        line["redraw"] = str(int(line.get("redraw", 0)) + 1)
        line.pop("moves", None)
        again.append(n)
    write_manifest(lines)
    write_reprobe(again)
    print("%d levels redrawn, to probe again (build/reprobe.txt); run levelgen next" % len(again))
    return 0


def shrink_steps(plays, goal):
    """Steps of a fifth less work that bring the moves the goal's share of seeds needs down to about 30:
    from that share's moves when the probe saw it, else from how far short the probe fell."""
    done = sorted(int(f["moves"]) for f in plays if f["result"] == "win")
    need = math.ceil(goal * len(plays))
    if need <= len(done):
        q = done[need - 1]
        return max(1, math.ceil(math.log(q / 30.0) / math.log(1 / 0.8)))
    share = len(done) / len(plays)
    return 2 if share >= goal / 2 else 3 if share > 0 else 4


def grow_steps(plays, goal):
    """Steps of a fifth more work that bring the moves the goal's share of seeds needs up to about 25."""
    done = sorted(int(f["moves"]) for f in plays if f["result"] == "win")
    need = max(1, math.ceil(goal * len(plays)))
    q = done[need - 1] if need <= len(done) else MOVES_LO
    return max(1, math.ceil(math.log(25.0 / max(1, q)) / math.log(1.25)))


def gate(n, line, rand, greedy):
    why = []
    lo, hi = band(n, line)
    if rand["locks"]:
        why.append("locks")
    if not lo - 1e-9 <= rand["win"] <= hi + 1e-9:
        why.append("rand-band")
    if greedy is not None and n > 60 and (greedy["win"] < 0.60 or greedy["win"] < rand["win"] + 0.10):
        why.append("greedy")
    return "ok" if not why else ",".join(why)


def cmd_merge(args):
    if args[:1] == ["--variant"]:
        return merge_variant(args[1], args[2:])
    lines = read_manifest()
    plays = read_results(args)
    moved = []
    for n in sorted({n for n, _ in plays}):
        line = lines.setdefault(n, {"n": str(n)})
        if n <= 60:
            line["moves"] = str(file_moves(n))
            line["hash"] = file_hash(n)
            line.setdefault("r", "%.2f" % target_rate(n))
        moves = int(line.get("moves", file_moves(n)))
        results = {}
        for policy in ("rand", "greedy", "hint"):
            if (n, policy) in plays:
                results[policy] = measure(plays[(n, policy)], moves)
        if "rand" not in results:
            continue
        rand = results["rand"]
        if "rand_lo" in line and not float(line["rand_lo"]) <= rand["win"] <= float(line["rand_hi"]):
            moved.append("%d: %s -> %.2f" % (n, line["rand_win"], rand["win"]))
        line.update({"rand_n": str(rand["n"]), "rand_win": "%.3f" % rand["win"], "rand_lo": "%.3f" % rand["lo"],
                     "rand_hi": "%.3f" % rand["hi"], "left_mean": "%.1f" % rand["left"],
                     "left_p10": str(rand["left_p10"]), "left_p90": str(rand["left_p90"]),
                     "near_miss": "%.2f" % rand["near"], "locks": str(rand["locks"]),
                     "score_p10": str(rand["s_p10"]), "score_p60": str(rand["s_p60"])})
        for policy in ("greedy", "hint"):
            if policy in results:
                line[policy + "_n"] = str(results[policy]["n"])
                line[policy + "_win"] = "%.3f" % results[policy]["win"]
        line["gate"] = gate(n, line, rand, results.get("greedy"))
    write_manifest(lines)
    fails = sorted(n for n, l in lines.items() if l.get("gate", "ok") != "ok")
    print("merged %d levels; %d outside their gate" % (len({n for n, _ in plays}), len(fails)))
    if moved:
        print("win rate moved out of the last measure's interval:\n  " + "\n  ".join(moved))
    return 0


def merge_variant(name, args):
    lines = read_manifest()
    plays = read_results(args)
    for (n, policy), ps in sorted(plays.items()):
        line = lines.setdefault(n, {"n": str(n)})
        m = measure(ps, int(line.get("moves", file_moves(n))) + 100)  # the scenario's own moves: every win counts
        line.update({name + "_n": str(m["n"]), name + "_win": "%.3f" % m["win"], name + "_locks": str(m["locks"])})
        if m["locks"]:
            gate_now = line.get("gate", "ok")
            line["gate"] = name + "-locks" if gate_now == "ok" else gate_now + "," + name + "-locks"
    write_manifest(lines)
    print("merged the %s scenario of %d levels" % (name, len({n for n, _ in plays})))
    return 0


def cmd_report(args):
    out = args[0]
    lines = read_manifest()
    W, H, L, T, B = 1500, 420, 50, 20, 40
    x = lambda n: L + (n - 1) * (W - L - 20) / 1499
    y = lambda p: T + (1 - p) * (H - T - B)
    svg = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="sans-serif" '
           'font-size="11">' % (W, H), '<rect width="100%" height="100%" fill="white"/>']
    for p in (0, 0.2, 0.4, 0.6, 0.8, 1.0):
        svg.append('<line x1="%d" x2="%d" y1="%.1f" y2="%.1f" stroke="#ddd"/>' % (L, W - 20, y(p), y(p)))
        svg.append('<text x="%d" y="%.1f" text-anchor="end">%.1f</text>' % (L - 6, y(p) + 4, p))
    for n in range(100, 1501, 100):
        svg.append('<text x="%.1f" y="%d" text-anchor="middle">%d</text>' % (x(n), H - B + 16, n))
    upper, lower = [], []
    for n in range(1, 1501):
        lo, hi = band(n, lines.get(n, {}))
        upper.append("%.1f,%.1f" % (x(n), y(hi)))
        lower.append("%.1f,%.1f" % (x(n), y(lo)))
    svg.append('<polygon points="%s" fill="#cde7cd" stroke="none"/>' % " ".join(upper + lower[::-1]))
    for n, l in sorted(lines.items()):
        if "rand_win" not in l:
            continue
        colour = "#1a7f37" if l.get("gate") == "ok" else "#d1242f"
        svg.append('<circle cx="%.1f" cy="%.1f" r="1.8" fill="%s"><title>lv%d: %s (n %s)</title></circle>'
                   % (x(n), y(float(l["rand_win"])), colour, n, l["rand_win"], l.get("rand_n")))
    svg.append('<text x="%d" y="14">random-policy win rate by level: band (green area), inside (green), outside '
               '(red)</text>' % L)
    svg.append("</svg>")
    measured = [l for l in lines.values() if "rand_win" in l]
    fails = [(n, l) for n, l in sorted(lines.items()) if "rand_win" in l and l.get("gate") != "ok"]
    unmeasured = [n for n in range(1, 1501) if "rand_win" not in lines.get(n, {})]
    left = [float(l["left_mean"]) for l in measured]
    near = [float(l["near_miss"]) for l in measured]
    html = ["<!doctype html><meta charset=utf-8><title>Levels: difficulty</title>",
            "<h1>Levels 1-1500: random-policy win rate</h1>", "\n".join(svg),
            "<p>%d levels measured, %d not yet; %d outside their gate. Moves left at a win: mean %.1f over levels. "
            "Near misses (a loss with 10 %% of the target or less left): mean %.2f of losses.</p>"
            % (len(measured), len(unmeasured), len(fails), sum(left) / len(left) if left else 0,
               sum(near) / len(near) if near else 0),
            "<h2>Outside the gate</h2><table border=1 cellpadding=3><tr><th>level<th>type<th>moves<th>win (95 %)"
            "<th>band<th>left<th>near<th>why"]
    for n, l in fails:
        lo, hi = band(n, l)
        html.append("<tr><td>%d<td>%s<td>%s<td>%s (%s-%s)<td>%.2f-%.2f<td>%s<td>%s<td>%s" % (
            n, l.get("type", "-"), l.get("moves", "-"), l["rand_win"], l["rand_lo"], l["rand_hi"], lo, hi,
            l["left_mean"], l["near_miss"], l["gate"]))
    html.append("</table>")
    if unmeasured:
        html.append("<p>Not measured: %s</p>" % ranges(unmeasured))
    open(out, "w").write("\n".join(html) + "\n")
    print("wrote %s" % out)
    return 0


CHAMPION = os.path.join(ROOT, "assets", "Data", "GameData", "ChampionLevel.csv")


def cmd_champion(args):
    """Row Ak replays level 300 + 4k, or the nearest level whose random-policy win rate is 0.45-0.65 (one
    no other row took, while there are such levels)."""
    lines = read_manifest()
    fair = sorted(n for n, l in lines.items() if "rand_win" in l and 0.45 <= float(l["rand_win"]) <= 0.65)
    if not fair:
        print("no measured level with a win rate of 0.45-0.65: run a sweep and merge it first")
        return 1
    head = open(CHAMPION).read().split("\n")[:2]
    rows, moved, used = [], 0, set()
    for k in range(1, 301):
        want = 300 + 4 * k
        unused = [n for n in fair if n not in used] or fair  # a level once where there are enough
        got = min(unused, key=lambda n: (abs(n - want), -n))
        used.add(got)
        moved += got != want
        rows.append("A%d,%d" % (k, got))
    with open(CHAMPION, "w", newline="\n") as f:
        f.write("\n".join(head + rows) + "\n")
    print("wrote 300 champion rows; %d take a level near 300 + 4k in place of it" % moved)
    return 0


def round100(x):
    return int(math.floor(x / 100.0 + 0.5)) * 100


def star_scores(rand_wins, greedy_wins):
    """s1 the 10th percentile of the random policy's winning scores (nine wins in ten earn a star), s2 its 60th,
    s3 the 75th of the greedy policy's (the random policy's 90th without greedy wins); rounded to 100, each at
    least 10 % above the one before."""
    s1 = max(100, round100(pct(rand_wins, 10)))
    s2 = max(round100(pct(rand_wins, 60)), round100(math.ceil(s1 * 1.1 / 100.0) * 100))
    top = pct(greedy_wins, 75) if len(greedy_wins) >= 3 else pct(rand_wins, 90)
    s3 = max(round100(top), round100(math.ceil(s2 * 1.1 / 100.0) * 100))
    return s1, s2, s3


def cmd_stars(args):
    lines = read_manifest()
    plays = read_results(args)
    done = 0
    for n in sorted({n for n, _ in plays}):
        line = lines.setdefault(n, {"n": str(n)})
        moves = int(line.get("moves", file_moves(n)))
        wins = {policy: [int(f.get("score", 0)) for f in plays.get((n, policy), [])
                         if f["result"] == "win" and int(f["moves"]) <= moves] for policy in ("rand", "greedy")}
        if not wins["rand"]:
            continue  # no win to read: the formula's stars stay
        line["star_scores"] = "%d,%d,%d" % star_scores(wins["rand"], wins["greedy"])
        done += 1
    write_manifest(lines)
    print("star scores for %d levels; now run levelgen and tools/levels/make_levels.py" % done)
    return 0


def ranges(ns):
    out, start = [], None
    for i, n in enumerate(ns):
        if start is None:
            start = n
        if i + 1 == len(ns) or ns[i + 1] != n + 1:
            out.append(str(start) if start == n else "%d-%d" % (start, n))
            start = None
    return ", ".join(out)


def main(argv):
    commands = {"probe": cmd_probe, "calibrate": cmd_calibrate, "merge": cmd_merge, "report": cmd_report,
                "champion": cmd_champion, "stars": cmd_stars, "redraw": cmd_redraw}
    if len(argv) < 2 or argv[1] not in commands:
        print(__doc__)
        return 2
    return commands[argv[1]](argv[2:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
