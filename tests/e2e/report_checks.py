"""Checks of the teacher's report read as HTML:

  report_checks.py html PAGE LEARNERS
      parses it as HTML5 (any parse error fails) and checks what a screen reader needs;
  report_checks.py figures PAGE SINCE UNTIL HISTORY...
      works out again, from the history files themselves, every figure of the class summary and
      of each learner's table of runs, for the period SINCE to UNTIL (local dates, as given to
      --report), and compares them with the page.

Local time is the machine's (TZ), as for the report itself.
"""
import datetime
import sqlite3
import sys
import time

NS = "{http://www.w3.org/1999/xhtml}"
SVG = "{http://www.w3.org/2000/svg}"
MONTHS = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()
SECTIONS = {1: "Letter keys", 2: "Letters and punctuation", 3: "Shortcuts and other keys",
            4: "Braille introduction"}
PARTS = {2: "exercise", 3: "test", 4: "exam", 5: "remedial"}
errors = []


def fail(message):
    errors.append(message)
    print("FAIL:", message)


def parse(path):
    import html5lib

    parser = html5lib.HTMLParser(strict=True)  # any parse error raises
    with open(path, "rb") as f:
        try:
            return parser.parse(f)
        except Exception as e:  # noqa: BLE001 - the parser's own error names the place
            fail(f"not valid HTML5: {e}")
            sys.exit(1)


def text(el):
    return " ".join("".join(el.itertext()).split())


def check_html(path, learners):
    doc = parse(path)
    if doc.get("lang") != "en-GB":
        fail("the page's language is not en-GB")
    if doc.find(f".//{NS}title") is None or not doc.find(f".//{NS}title").text:
        fail("no title")
    if len(doc.findall(f".//{NS}h1")) != 1:
        fail("not exactly one h1")
    if doc.findall(f".//{NS}script"):
        fail("a script in the page")
    for el in doc.iter():
        for attr in ("src", "href"):
            value = el.get(attr, "")
            if value and not value.startswith("#"):
                fail(f"{el.tag} reaches out to {value}")
    tables = doc.findall(f".//{NS}table")
    if not tables:
        fail("no table")
    for t in tables:
        if t.find(f"{NS}caption") is None:
            fail("a table without a caption")
        if not t.findall(f".//{NS}th"):
            fail("a table without header cells")
    pictures = [s for s in doc.iter(f"{SVG}svg") if s.get("role") == "img"]
    if not pictures:
        fail("no picture")
    for s in pictures:
        title = s.find(f"{SVG}title")
        if title is None or not title.text or not s.get("aria-labelledby"):
            fail("a picture without a name")
    # Each chart has its words beside it.
    for d in doc.iter(f"{NS}div"):
        if d.get("class") == "pair":
            summary = [c for c in d if c.get("class") == "summary"]
            if not summary or "wpm" not in text(summary[0]):
                fail("a chart without its words")
    sections = [s for s in doc.iter(f"{NS}section") if s.get("class") == "learner"]
    if len(sections) != learners:
        fail(f"{len(sections)} learner sections for {learners} learners")
    for s in sections:
        if s.find(f"{NS}h2") is None:
            fail("a learner's section without a heading")


# --- The figures, worked out again from the histories ---------------------------------------


def local_day_start(date):
    y, m, d = (int(v) for v in date.split("-"))
    return int(time.mktime((y, m, d, 0, 0, 0, 0, 0, -1)))


def utc_seconds(iso):
    return int(datetime.datetime.strptime(iso, "%Y-%m-%dT%H:%M:%SZ")
               .replace(tzinfo=datetime.timezone.utc).timestamp())


def local(at):
    return time.localtime(at)


def day_number(at):
    t = local(at)
    return datetime.date(t.tm_year, t.tm_mon, t.tm_mday).toordinal()


def date_words(at):
    t = local(at)
    return f"{t.tm_mday} {MONTHS[t.tm_mon - 1]} {t.tm_year}"


def time_words(at):
    t = local(at)
    return f"{date_words(at)} {t.tm_hour:02d}:{t.tm_min:02d}"


def minutes_words(seconds):
    n = seconds // 60
    return f"{n} minute" if n == 1 else f"{n} minutes"


def run_words(r):
    listed = f", list \u201c{r['list']}\u201d" if r["list"] else ""
    return (f"{r['wpm']} wpm at {r['accuracy']}% ({PARTS[r['part']]}, "
            f"{minutes_words(r['seconds'])}, {time_words(r['at'])}{listed})")


def read_history(path, start, end):
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    name = db.execute("SELECT name FROM learner WHERE id = 1").fetchone()[0]
    runs = [dict(id=i, at=utc_seconds(s), section=sec, part=p, seconds=secs, answered=a, right=r,
                 wpm=w, accuracy=acc, list=lst)
            for i, s, sec, p, secs, a, r, w, acc, lst in db.execute(
                "SELECT id, started, section, part, run_seconds, answered, right, wpm, accuracy, "
                "list FROM runs ORDER BY id")]
    tests = [dict(at=utc_seconds(s), right=r, out_of=o) for s, r, o in db.execute(
        "SELECT started, right, out_of FROM spelling_tests ORDER BY id")]
    targets = {sec: (w, a, utc_seconds(t)) for sec, w, a, t in db.execute(
        "SELECT section, wpm, accuracy, set_at FROM targets")}
    keys = {}
    for run_id, expected, asked, missed, ms in db.execute(
            "SELECT run_id, expected, asked, missed, median_ms FROM run_keys WHERE expected_cell = 0"):
        keys.setdefault(run_id, []).append((expected, asked, missed, ms))
    db.close()
    inside = lambda x: start <= x["at"] < end  # noqa: E731
    runs = [r for r in runs if inside(r)]
    for r in runs:
        r["keys"] = keys.get(r["id"], [])
    return name, runs, [t for t in tests if inside(t)], targets


def fit(samples, smallest):
    """The report's trend: a straight line, one level for each kind of run, one slope."""
    levels = {}
    for days, value, kind in samples:
        levels.setdefault(kind, []).append((days, value))
    means = {k: (sum(d for d, _ in v) / len(v), sum(x for _, x in v) / len(v))
             for k, v in levels.items()}
    used = [(d, v, k) for d, v, k in samples if len(levels[k]) >= 2]
    sxx = sum((d - means[k][0]) ** 2 for d, _, k in used)
    sxy = sum((d - means[k][0]) * (v - means[k][1]) for d, v, k in used)
    if len(used) < 4 or sxx <= 0:
        return None
    first, last = min(d for d, _, _ in used), max(d for d, _, _ in used)
    if last - first < 0.5:
        return None
    slope = sxy / sxx
    mean_days = sum(d for d, _, _ in used) / len(used)
    mean_value = sum(v for _, v, _ in used) / len(used)
    residuals = sum((v - means[k][1] - slope * (d - means[k][0])) ** 2 for d, v, k in used)
    freedom = len(used) - sum(1 for v in levels.values() if len(v) >= 2) - 1
    error = (residuals / freedom / sxx) ** 0.5 if freedom > 0 else 0
    start = mean_value + slope * (first - mean_days)
    end = mean_value + slope * (last - mean_days)
    if abs(end - start) < smallest or freedom <= 0 or abs(slope) < 2 * error:
        return ("steady", start, end)
    return ("rising" if slope > 0 else "falling", start, end)


def trend_words(trend, unit):
    kind, start, end = trend
    unit = unit if unit == "%" else " " + unit
    if kind == "steady":
        return f"steady, about {round_half_away((start + end) / 2)}{unit}"
    return f"{kind}, about {round_half_away(start)} to {round_half_away(end)}{unit}"


def round_half_away(v):
    return int(v + 0.5) if v >= 0 else -int(-v + 0.5)


def weighted_median(times):
    """The report's median over runs: each run's median weighted by how often it was asked."""
    total = sum(w for _, w in times)
    seen = 0
    for ms, w in sorted(times):
        seen += w
        if seen * 2 >= total:
            return ms
    return 0


def expected_learner(name, runs, tests, targets, now):
    runs = sorted(runs, key=lambda r: r["at"])
    today = day_number(now)
    moments = [r["at"] for r in runs] + [t["at"] for t in tests]
    days = {day_number(at) for at in moments}
    week = {d for d in days if d > today - 7}
    e = {"name": name, "runs": runs, "concerns": []}
    e["last active"] = date_words(max(moments)) if moments else "never"
    e["days week"] = str(len(week))
    e["days all"] = str(len(days))
    e["minutes week"] = str((sum(r["seconds"] for r in runs if day_number(r["at"]) > today - 7
                                 and r["at"] <= now) + 30) // 60)
    e["minutes all"] = str((sum(r["seconds"] for r in runs) + 30) // 60)
    right, asked = sum(t["right"] for t in tests), sum(t["out_of"] for t in tests)
    e["spelling"] = str((right * 100 + asked // 2) // asked) if asked else ""
    e["sections"] = {}
    for section in sorted({r["section"] for r in runs}):
        mine = [r for r in runs if r["section"] == section]
        latest = mine[-1]
        best = None
        for r in mine:
            if (r["part"], r["seconds"]) == (latest["part"], latest["seconds"]) and (
                    best is None or (r["wpm"], r["accuracy"]) > (best["wpm"], best["accuracy"])):
                best = r
        recent = [r for r in mine if now - 14 * 86400 < r["at"] <= now]
        kinds = {}
        for r in recent:
            kinds.setdefault((r["part"], r["seconds"]), len(kinds))
        speed = fit([(r["at"] / 86400, r["wpm"], kinds[(r["part"], r["seconds"])])
                     for r in recent], 2)
        accuracy = fit([(r["at"] / 86400, r["accuracy"], kinds[(r["part"], r["seconds"])])
                        for r in recent], 3)
        count = f"{len(recent)} run" if len(recent) == 1 else f"{len(recent)} runs"
        if not recent:
            two_weeks = "no runs"
        elif speed is None:
            two_weeks = f"{count}: too few to tell"
        else:
            two_weeks = (f"{count}. Speed {trend_words(speed, 'wpm')}. "
                         f"Accuracy {trend_words(accuracy, '%')}.")
        where = f"in section {section}, {SECTIONS[section]}: from about "
        if speed and speed[0] == "falling":
            e["concerns"].append(f"Speed falling {where}{round_half_away(speed[1])} to "
                                 f"{round_half_away(speed[2])} words per minute")
        if accuracy and accuracy[0] == "falling":
            e["concerns"].append(f"Accuracy falling {where}{round_half_away(accuracy[1])} to "
                                 f"{round_half_away(accuracy[2])} percent")
        target = "none set"
        if section in targets:
            wpm, acc, since = targets[section]
            met = next((r for r in mine if r["at"] >= since and r["wpm"] >= wpm
                        and r["accuracy"] >= acc), None)
            target = f"{wpm} wpm at {acc}%: " + (f"reached on {date_words(met['at'])}" if met
                                                  else "not yet reached")
        e["sections"][f"Section {section}, {SECTIONS[section]}"] = [
            run_words(latest), "the latest" if best is latest else run_words(best), two_weeks,
            target]
    e["keys"] = {}
    for r in runs:
        for item, asked, missed, ms in r["keys"]:
            k = e["keys"].setdefault(item, [0, 0, []])
            k[0] += asked
            k[1] += missed
            if ms > 0 and asked > 0:
                k[2].append((ms, asked))
    if moments and today - day_number(max(moments)) >= 7:
        e["concerns"].append(f"Has not practised for {today - day_number(max(moments))} days")
    return e


def table(doc, caption_id):
    for t in doc.iter(f"{NS}table"):
        c = t.find(f"{NS}caption")
        if c is not None and c.get("id") == caption_id:
            return [[text(cell) for cell in row if cell.tag in (f"{NS}td", f"{NS}th")]
                    for row in t.find(f"{NS}tbody")]
    fail(f"no table {caption_id}")
    return []


def check_figures(path, since, until, histories):
    doc = parse(path)
    after = datetime.date.fromisoformat(until) + datetime.timedelta(days=1)
    start, end = local_day_start(since), local_day_start(after.isoformat())
    now = end - 1
    learners = [expected_learner(*read_history(h, start, end), now) for h in histories]
    concerns = {e["name"]: e["concerns"] for e in learners}

    practice = table(doc, "glance-practice")
    shown = [row[0] for row in practice]
    needing = [e["name"] for e in learners if e["concerns"]]
    others = [e["name"] for e in learners if not e["concerns"]]
    if shown != needing + others:
        fail(f"the learners are shown as {shown}, not {needing + others} (who needs help first)")
    for row in practice:
        e = next((x for x in learners if x["name"] == row[0]), None)
        if e is None:
            continue
        want = [e["last active"], e["days week"], e["days all"], e["minutes week"],
                e["minutes all"], e["spelling"], "yes" if e["concerns"] else "no"]
        if row[1:] != want:
            fail(f"{e['name']}'s practice shows {row[1:]}, the history gives {want}")

    help_list = {}
    for li in doc.iter(f"{NS}li"):
        a = li.find(f"{NS}a")
        if a is not None and a.get("href", "").startswith("#learner-"):
            help_list[text(a)] = text(li)
    for name, reasons in concerns.items():
        said = help_list.get(name, "")
        for reason in reasons:
            if reason not in said:
                fail(f"the summary does not say of {name}: '{reason}' (it says '{said}')")
        if not reasons and name in help_list:
            fail(f"{name} is listed as needing help: '{help_list[name]}'")

    for row in table(doc, "glance-sections"):
        e = next((x for x in learners if x["name"] == row[0]), None)
        want = e["sections"].get(row[1]) if e else None
        if want is None:
            fail(f"the sections table has a row {row[:2]} the history does not")
        elif row[2:6] != want:
            fail(f"{row[0]}, {row[1]}: the page shows {row[2:6]}, the history gives {want}")
    rows = sum(len(e["sections"]) for e in learners)
    if len(table(doc, "glance-sections")) != rows:
        fail(f"the sections table does not have the {rows} rows of the histories")

    # Each learner's runs: the latest first, every figure as kept.
    key_rows = 0
    ids = {text(h): h.get("id") for h in doc.iter(f"{NS}h2") if h.get("id", "").startswith("learner-")}
    for e in learners:
        listed = table(doc, f"{ids.get(e['name'])}-runs")
        latest = sorted(e["runs"], key=lambda r: r["id"])[::-1][:200]
        want = [[time_words(r["at"]), f"Section {r['section']}, {SECTIONS[r['section']]}",
                 PARTS[r["part"]], r["list"] or "built-in", str(r["seconds"] // 60),
                 str(r["answered"]),
                 str(r["right"]), str(r["wpm"]), str(r["accuracy"])] for r in latest]
        if listed != want:
            bad = next((i for i, (a, b) in enumerate(zip(listed, want)) if a != b), len(want))
            fail(f"{e['name']}'s runs differ from the history at row {bad + 1} of {len(want)}: "
                 f"{listed[bad] if bad < len(listed) else None} against "
                 f"{want[bad] if bad < len(want) else None}")
        # Each key listed: how often asked and missed, its miss rate and median time.
        for row in table(doc, f"{ids.get(e['name'])}-keys"):
            key_rows += 1
            item = " " if row[0] == "space" else row[0]
            asked, missed, times = e["keys"].get(item, (0, 0, []))
            median = weighted_median(times)
            want = [f"{asked:,}", f"{missed:,}", f"{round_half_away(100 * missed / asked)}%"
                    if asked else "", f"{median / 1000:.1f} s" if median else ""]
            if row[1:5] != want:
                fail(f"{e['name']}'s key {row[0]}: the page shows {row[1:5]}, the history "
                     f"gives {want}")
    checked = sum(len(e["runs"]) for e in learners)
    print(f"figures of {len(learners)} learners, {checked} runs and {key_rows} keys checked "
          "against the histories")


if __name__ == "__main__":
    if sys.argv[1] == "html":
        check_html(sys.argv[2], int(sys.argv[3]))
    elif sys.argv[1] == "figures":
        check_figures(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:])
    else:
        sys.exit(__doc__)
    sys.exit(1 if errors else 0)
