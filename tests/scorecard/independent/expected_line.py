#!/usr/bin/env python3
# An independent computation of the odds line of a card, written from its formulas: each
# race's chances p_i = exp(-k r_i) / sum exp(-k r_j) with the k that maximises the winners' log
# chances (dead heats by shares) plus the prior -(k - 0.15)^2 / (2 * 0.05^2) over the races with
# a result before it; fair odds; values; the line's record. Standard library only, and none of
# the program's code: the tests compare the program with what this wrote, once, by hand (see
# make_card.py).
import csv, math, sys
from fractions import Fraction

card, outdir = sys.argv[1], sys.argv[2]
rows = list(csv.DictReader(open(card, newline="", encoding="utf-8")))

STEPS = [(1,9),(1,5),(2,5),(1,2),(3,5),(4,5),(1,1),(6,5),(7,5),(3,2),(8,5),(9,5),(2,1),(5,2),(3,1),
         (7,2),(4,1),(9,2),(5,1),(6,1),(7,1),(8,1),(9,1),(10,1)] + [(w,1) for w in range(11,100)]
warnings = []

def parse_odds(text):
    t = text.strip()
    if t == "": return None
    if t.lower() == "even": return (Fraction(1), "1-1")
    for bar in "-/":
        if bar in t:
            a, b = t.split(bar)
            return (Fraction(int(a), int(b)), f"{int(a)}-{int(b)}")
    v = Fraction(t)
    whole, rest = divmod(v, 1)
    txt = str(int(whole)) if rest == 0 else ("%s" % t).rstrip("0").rstrip(".")
    return (v, txt)

# races in the order of their first rows; the horses that ran in rating order
races = []
index = {}
for line, row in enumerate(rows, start=2):
    n = int(row["race"])
    if n not in index:
        index[n] = len(races); races.append({"race": n, "rows": []})
    row["line"] = line
    races[index[n]]["rows"].append(row)
for race in races:
    ran = [r for r in race["rows"] if r["finish"].strip().upper() != "S"]
    ratings = [float(r["rating"]) for r in ran]
    assert len(set(ratings)) == len(ratings), "ties in a race"
    ran.sort(key=lambda r: float(r["rating"]))
    race["ran"] = ran
    race["r"] = [float(r["rating"]) for r in ran]
    winners = [i for i, r in enumerate(ran) if r["finish"].strip() == "1"]
    race["shares"] = [(1.0 / len(winners) if i in winners else 0.0) for i in range(len(ran))]
    race["result"] = len(winners) > 0
    race["odds"] = [parse_odds(r["odds"]) for r in ran]

def chances(r, k):
    lo = min(r)
    w = [math.exp(-k * (x - lo)) for x in r]
    s = sum(w)
    return [x / s for x in w]

def derivatives(fitted, k):
    d1 = -(k - 0.15) / 0.05 ** 2
    d2 = -1 / 0.05 ** 2
    for race in fitted:
        p = chances(race["r"], k)
        m1 = sum(pi * x for pi, x in zip(p, race["r"]))
        m2 = sum(pi * x * x for pi, x in zip(p, race["r"]))
        d1 += m1 - sum(s * x for s, x in zip(race["shares"], race["r"]))
        d2 -= m2 - m1 * m1
    return d1, d2

def fit(fitted):
    lo, hi = -5.0, 5.0
    for _ in range(200):
        mid = (lo + hi) / 2
        if derivatives(fitted, mid)[0] > 0: lo = mid
        else: hi = mid
    k = (lo + hi) / 2
    return k, 1 / math.sqrt(-derivatives(fitted, k)[1]), len(fitted)

def half_away(q):  # round a Fraction, halves away from zero
    sign = -1 if q < 0 else 1
    return sign * math.floor(abs(q) + Fraction(1, 2))

def tenths(x):
    t = math.floor(abs(x) * 1000 + 0.5)
    near = abs(abs(x) * 1000 - math.floor(abs(x) * 1000) - 0.5)
    if near < 1e-6: warnings.append(f"a percentage at a rounding edge: {x!r}")
    return -t if x < 0 else t

def pct_tenths(t, sign):
    s = "+" if sign and t > 0 else ""
    if t < 0: s = "-"; t = -t
    return f"{s}{t // 10}.{t % 10}%"

def pct(x, sign=False): return pct_tenths(tenths(x), sign)

def dec(x, d):
    m = math.floor(abs(x) * 10 ** d + 0.5)
    if abs(abs(x) * 10 ** d - math.floor(abs(x) * 10 ** d) - 0.5) < 1e-6:
        warnings.append(f"a figure at a rounding edge: {x!r}")
    s = "-" if x < 0 and m > 0 else ""
    return s + f"{m // 10 ** d}.{m % 10 ** d:0{d}d}"

def fair(p):
    if p <= 0: return "99-1+"
    v = (1 - p) / p
    for a, b in STEPS:
        if abs(a / b - v) < 1e-6 * v and abs(a / b - v) > 1e-12 * v:
            warnings.append(f"fair odds at a step: {v!r}")
        if a / b >= v * (1 - 1e-9): return f"{a}-{b}"
    return "99-1+"

def table(rows_, left=()):
    cols = max(len(r) for r in rows_)
    ncols = len(rows_[0])
    widths = [max(len(r[c]) for r in rows_ if c < len(r)) for c in range(ncols)]
    out = []
    for r in rows_:
        cells = []
        for c, cell in enumerate(r):
            if c >= ncols: cells.append(cell); continue
            cells.append(cell.ljust(widths[c]) if c in left else cell.rjust(widths[c]))
        out.append("  ".join(cells).rstrip(" "))
    return "\n".join(out) + "\n"

def plural(n): return f"{n} race" if n == 1 else f"{n} races"

# the walk forward
fitted = []
line_text = []
values = []
for race in races:
    k, se, n = fit(fitted)
    race["k"] = k
    race["p"] = chances(race["r"], k) if race["ran"] else []
    if race["ran"]:
        values.append(f"race {race['race']} k {k!r} se {se!r} races {n}")
        head = (f"Race {race['race']}: k {dec(k, 3)} per fifth, standard error {dec(se, 3)}, "
                f"from {plural(n)} with a result before it\n")
        with_odds = any(o is not None for o in race["odds"])
        t = [["place", "name", "rating", "chance", "fair"] + (["odds", "value"] if with_odds else [])]
        for i, (row, p) in enumerate(zip(race["ran"], race["p"])):
            values.append(f"{race['race']} {row['name']} {p!r}")
            cells = [str(i + 1), row["name"], row["rating"], pct(p), fair(p)]
            o = race["odds"][i]
            if with_odds and o is not None:
                value = p * (float(o[0]) + 1) - 1
                if abs(100 * value - 25) < 1e-6: warnings.append(f"a value at the margin: {value!r}")
                cells += [o[1], pct(value, True), "OVERLAY" if 100 * value >= 25 - 1e-9 else ""]
            elif with_odds:
                cells += ["-", "-"]
            t.append(cells)
        line_text.append(head + table(t, left=(1,)))
    if race["result"]:
        fitted.append(race)
open(f"{outdir}/odds_line.txt", "w").write("\n".join(line_text))
open(f"{outdir}/odds_line_values.txt", "w").write("\n".join(values) + "\n")

# the line's record
def bet(line, won, payoff):
    line["races"] += 1
    if not won: line["stake"] += 200; return
    line["wins"] += 1
    if payoff == "": line["unpaid"] += 1; return
    line["stake"] += 200
    line["returned"] += int(round(float(payoff) * 100))

def new_line(): return {"races": 0, "wins": 0, "unpaid": 0, "stake": 0, "returned": 0}

def money(c): return f"{c // 100}.{c % 100:02d}"

def wilson(x, n, z=1.96):
    p = x / n
    d = 1 + z * z / n
    c = (p + z * z / (2 * n)) / d
    h = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / d
    return pct(max(0.0, c - h))[:-1] + "-" + pct(min(1.0, c + h))

def roi(l):
    if l["stake"] == 0: return "-"
    return pct_tenths(half_away(Fraction(1000 * (l["returned"] - l["stake"]), l["stake"])), True)

def win_pct(l):
    return pct_tenths(half_away(Fraction(1000 * l["wins"], l["races"])), False) if l["races"] else "-"

scored = [r for r in races if r["result"]]
equal = [0, 0.0, 0.0]
board = [0, 0.0, 0.0]
edges = [0, 5, 10, 15, 20, 30, 40, 60, 100]
bands = [[0, 0.0, 0.0] for _ in range(8)]
overlays = new_line()
by_board = [new_line() for _ in range(11)]
by_rating = [new_line() for _ in range(11)]
for race in scored:
    p, s, r = race["p"], race["shares"], race["r"]
    lo = min(r)
    logsum = math.log(sum(math.exp(-race["k"] * (x - lo)) for x in r))
    line_log = sum(si * (-race["k"] * (x - lo)) for si, x in zip(s, r)) - logsum
    assert abs(line_log - sum(si * math.log(pi) for si, pi in zip(s, p) if si)) < 1e-9
    equal[0] += 1; equal[1] += line_log; equal[2] += -math.log(len(r))
    for i, row in enumerate(race["ran"]):
        b = 0
        while b + 1 < 8 and p[i] * 100 >= edges[b + 1]: b += 1
        bands[b][0] += 1; bands[b][1] += p[i]; bands[b][2] += s[i]
        o = race["odds"][i]
        if o is not None and 100 * (p[i] * (float(o[0]) + 1) - 1) >= 25 - 1e-9:
            bet(overlays, row["finish"].strip() == "1", row["win_payoff"].strip())
    if all(o is not None for o in race["odds"]):
        q = [1 / (float(o[0]) + 1) for o in race["odds"]]
        board[0] += 1; board[1] += line_log
        board[2] += sum(si * math.log(qi) for si, qi in zip(s, q) if si) - math.log(sum(q))
        order = sorted(range(len(r)), key=lambda i: (race["odds"][i][0], race["ran"][i]["line"]))
        for place in range(1, len(r) + 1):
            fav = race["ran"][order[place - 1]]
            bet(by_board[place], fav["finish"].strip() == "1", fav["win_payoff"].strip())
            rated = race["ran"][place - 1]
            bet(by_rating[place], rated["finish"].strip() == "1", rated["win_payoff"].strip())

k, se, n = fit(fitted)
values.append(f"now k {k!r} se {se!r} races {n}")
open(f"{outdir}/odds_line_values.txt", "w").write("\n".join(values) + "\n")
out = "The odds line: each race's chances from the k fitted on the races before it\n"
out += f"k now: {dec(k, 3)} per fifth, standard error {dec(se, 3)}, from {plural(n)} with a result\n"
out += (f"Mean log chance of the winners over {plural(equal[0])}: line {dec(equal[1] / equal[0], 3)}, "
        f"equal chances {dec(equal[2] / equal[0], 3)}\n")
out += (f"Over the {plural(board[0])} where every horse has its odds: line "
        f"{dec(board[1] / board[0], 3)}, board {dec(board[2] / board[0], 3)}\n")
out += "\nCalibration by the line's chance\n"
t = [["chance", "horses", "mean chance", "win %", "95% interval"]]
for b in range(8):
    name = f"{edges[b]}-{edges[b + 1]}%"
    h, c, w = bands[b]
    t.append([name, "0", "-", "-", "-"] if h == 0 else
             [name, str(h), pct(c / h), pct(w / h), wilson(w, h)])
out += table(t, left=(0,))
out += "\nOverlays: a value of 25.0% or more (chance x (odds + 1) - 1)\n"
l = overlays
bar = "#" * half_away(Fraction(20 * l["wins"], l["races"])) if l["races"] else ""
out += table([["bets", "wins", "unpaid", "win %", "95% interval", "stake", "returned", "ROI"],
              [str(l["races"]), str(l["wins"]), str(l["unpaid"]), win_pct(l),
               wilson(l["wins"], l["races"]) if l["races"] else "-", money(l["stake"]),
               money(l["returned"]), roi(l), bar]])
out += f"\nBy the board's order and the rating order, over the {plural(board[0])} where every horse has its odds\n"
t = [["place", "races", "board wins", "win %", "ROI", "rated wins", "win %", "ROI"]]
for place in range(1, 11):
    f, r = by_board[place], by_rating[place]
    assert f["races"] == r["races"]
    t.append([str(place), str(f["races"]), str(f["wins"]), win_pct(f), roi(f), str(r["wins"]),
              win_pct(r), roi(r)])
out += table(t)
open(f"{outdir}/odds_line_summary.txt", "w").write(out)
for w in warnings: print("WARNING", w, file=sys.stderr)
print(f"k now {k} se {se} on {n} races; {len(races)} races", file=sys.stderr)
