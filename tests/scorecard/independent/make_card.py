# Makes the fixture card of the odds line's tests: 30 races of the horses whose rating is their
# final time in fifths. Run by hand, never by the tests; with expected_line.py it made the
# fixtures in ../fixtures (odds_card.csv, odds_line*.txt):
#   python3 make_card.py ../fixtures/odds_card.csv
#   python3 expected_line.py ../fixtures/odds_card.csv ../fixtures
import math, random, sys
random.seed(34)
header = "race,entered,name,post_this_race,tier_this_race,post_last_race,tier_last_race,final_time,class,stretch_gain,driver_choice,parked_out_signs,races_this_year,wins,variant_choice,rating,raw_speed,finish,win_payoff,odds"
names = ["Ash","Birch","Cedar","Dogwood","Elm","Fir","Gum","Hazel","Ivy","Juniper","Kapok","Larch","Maple","Nutmeg","Oak","Pine","Quince","Rowan","Spruce","Teak","Upas","Vine","Willow","Yew","Zelkova","Alder","Beech","Cherry","Damson","Ebony"]
steps = [(1,9),(1,5),(2,5),(1,2),(3,5),(4,5),(1,1),(6,5),(7,5),(3,2),(8,5),(9,5),(2,1),(5,2),(3,1),(7,2),(4,1),(9,2),(5,1),(6,1),(7,1),(8,1),(9,1),(10,1),(12,1),(15,1),(20,1),(30,1),(50,1),(99,1)]
def board_odds(q):
    # the board's odds for a true chance q, after a takeout
    fair = (1 / (q * 1.17)) - 1
    best = min(steps, key=lambda s: abs(math.log((s[0]/s[1]) + 1) - math.log(max(fair, 0.1) + 1)))
    return best
def odds_text(step, style):
    a, b = step
    if style == 0 or (b != 1 and b != 2 and b != 5 and b != 10): return f"{a}-{b}"
    if style == 1: return f"{a}/{b}"
    if style == 2:
        v = a / b
        return ("%g" % v)
    return f"{a}-{b}"
out = [header]
used = set()
for race in range(1, 31):
    size = random.randint(2, 10)
    if race == 7: size = 2  # one horse scratched, leaving one
    times = random.sample(range(578, 626), size)
    horses = []
    for h in range(size):
        t = times[h]
        m, rest = divmod(t, 300)
        s, f = divmod(rest, 5)
        horses.append({"no": h + 1, "time": f"{m}{s:02d}{f}", "rating": t})
    # true chances from the ratings, then a winner drawn from them
    k = 0.12
    w = [math.exp(-k * (x["rating"] - min(times))) for x in horses]
    total = sum(w)
    q = [x / total for x in w]
    for x, qq in zip(horses, q):
        noise = math.exp(random.gauss(0, 0.35))
        x["odds"] = board_odds(min(0.95, qq * noise))
        x["style"] = random.randint(0, 3)
    winner = random.choices(range(size), weights=q)[0]
    second = random.choice([i for i in range(size) if i != winner]) if size > 1 else None
    for i, x in enumerate(horses):
        x["finish"] = "1" if i == winner else ("2" if i == second else "")
        x["payoff"] = ""
        if i == winner:
            a, b = x["odds"]
            x["payoff"] = "%.2f" % (math.floor(2 * (a / b + 1) * 5) / 5)
    if race == 7:
        horses[1]["finish"] = "S"; horses[1]["payoff"] = ""
        horses[0]["finish"] = "1"; a, b = horses[0]["odds"]; horses[0]["payoff"] = "2.20"
    if race == 12 and size > 2:
        # a dead heat for first: the winner and another, each with its payoff
        other = [i for i in range(size) if i != winner][0]
        horses[other]["finish"] = "1"; a, b = horses[other]["odds"]
        horses[other]["payoff"] = "%.2f" % (math.floor(2 * (a / b + 1) * 5) / 5)
    if race == 17:
        for x in horses: x["finish"] = ""; x["payoff"] = ""   # not yet run
    if race == 20:
        for x in horses:
            if x["finish"] == "1": x["payoff"] = ""           # a winner without its payoff
    if race == 9:
        # a scratch among the others
        horses[-1]["finish"] = "S"; horses[-1]["payoff"] = ""
        if all(x["finish"] != "1" for x in horses):
            horses[0]["finish"] = "1"; horses[0]["payoff"] = "5.40"
    no_odds = race in (4, 23)
    some_odds = race in (14,)
    if race == 10:
        horses[0]["odds"] = (1, 1); horses[0]["even"] = True
    if race == 11:
        horses[-1]["odds"] = (5, 2); horses[-1]["style"] = 1
    if race == 26 and size >= 3:
        horses[1]["odds"] = horses[2]["odds"]   # co-favourites, maybe
    order = list(range(size))
    random.shuffle(order)
    for i in order:
        x = horses[i]
        odds = "" if no_odds or (some_odds and i == 0) else odds_text(x["odds"], x["style"])
        if x.get("even"): odds = "even"
        name = f"{x['no']} {names[(race * 3 + x['no']) % len(names)]}"
        post = (x["no"] - 1) % 8 + 1
        out.append(f"{race},2026-05-0{1 + race // 10}T{12 + race % 10}:00:00,{name},{post},,{post},,{x['time']},D,0,1,0,999,,1,{x['rating']},{x['rating']},{x['finish']},{x['payoff']},{odds}")
open(sys.argv[1], "w", newline="").write("\r\n".join(out) + "\r\n")
