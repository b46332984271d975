"""What the teacher's report must be in a real browser (report_browser.py check PAGE AXE OUT):

- on a phone (390 px) and a desktop (1280 px) the page never scrolls sideways, and every word of
  its pictures is at least 12 px;
- axe-core finds nothing wrong on either;
- printed on A4 and on Letter, each learner starts a page and takes at most two, no heading is
  left at the foot of a page, and the table of runs is left out;
- every word of the pictures stands at least 4.5:1 from what is drawn behind it, measured on
  the pixels the browser draws: each word is drawn black and white to find its pixels, and
  without its fill to find what lies beneath them.
"""
import io
import os
import subprocess

from PIL import Image

from report_browser import DESKTOP, PHONE

failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


# The size each word of a picture is drawn at, in CSS pixels.
WORD_SIZES = """(() => [...document.querySelectorAll('svg[role=img] text')].map(t => {
  const box = t.getBoundingClientRect();
  return {text: t.textContent, shown: box.width > 0,
          size: parseFloat(getComputedStyle(t).fontSize) * t.getScreenCTM().a};
}))()"""

# Boxes that scroll sideways, and whether the words above them say so.
SCROLL_BOXES = """(() => [...document.querySelectorAll('.scroll')].map(b => ({
  label: b.getAttribute('aria-label'), scrolls: b.scrollWidth > b.clientWidth + 1,
  cue: !!b.previousElementSibling && b.previousElementSibling.classList.contains('scroll-cue') &&
       getComputedStyle(b.previousElementSibling).display !== 'none'})))()"""


def check_layout(browser, page, width):
    browser.viewport(width, mobile=width < 600)
    browser.open(page)
    wide = browser.evaluate("document.documentElement.scrollWidth")
    shown = browser.evaluate("window.innerWidth")
    if wide > shown:
        fail(f"at {width} px the page is {wide} px wide: it scrolls sideways")
    small = [w for w in browser.evaluate(WORD_SIZES) if w["shown"] and w["size"] < 12 - 0.01]
    if small:
        w = small[0]
        fail(f"at {width} px {len(small)} words of pictures are under 12 px, "
             f"'{w['text']}' {w['size']:.1f} px")
    for box in browser.evaluate(SCROLL_BOXES):
        if box["scrolls"] and not box["cue"]:
            fail(f"at {width} px the {box['label']} scrolls sideways with no word to say so")


def check_axe(browser, axe, width):
    browser.evaluate(open(axe, encoding="utf-8").read())
    result = browser.evaluate(
        "axe.run(document, {resultTypes: ['violations']}).then(r => r.violations.map(v => "
        "({id: v.id, help: v.help, nodes: v.nodes.slice(0, 3).map(n => n.target.join(' '))})))",
        wait=True)
    for v in result:
        fail(f"axe-core at {width} px: {v['id']} ({v['help']}) at {v['nodes']}")


def pdf_pages(path):
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
    count = int(next(line.split()[1] for line in info.splitlines() if line.startswith("Pages:")))
    pages = []
    for p in range(1, count + 1):
        text = subprocess.run(["pdftotext", "-f", str(p), "-l", str(p), "-layout", path, "-"],
                              capture_output=True, text=True, check=True).stdout
        pages.append([line.strip() for line in text.splitlines() if line.strip()])
    return pages


def check_print(browser, page, out, papers):
    browser.viewport(DESKTOP)
    browser.open(page)
    learners = browser.evaluate(
        "[...document.querySelectorAll('section.learner h2')].map(h => h.textContent)")
    headings = set(browser.evaluate(
        "[...document.querySelectorAll('h2, h3, h4')].map(h => h.textContent.trim())"))
    for paper in papers:
        path = os.path.join(out, f"{os.path.basename(page)}-{paper}.pdf")
        with open(path, "wb") as f:
            f.write(browser.pdf(paper))
        pages = pdf_pages(path)
        print(f"printed on {paper}: {len(pages)} pages for {len(learners)} learners")
        starts = []
        for name in learners:
            found = [i for i, lines in enumerate(pages) if lines and lines[0].startswith(name)]
            if not found:
                fail(f"on {paper} {name} does not start a page")
                continue
            starts.append((found[0], name))
        starts.sort()
        for k, (first, name) in enumerate(starts):
            end = starts[k + 1][0] if k + 1 < len(starts) else len(pages)
            if end - first > 2:
                fail(f"on {paper} {name} takes {end - first} pages")
        for i, lines in enumerate(pages):
            if lines and lines[-1] in headings:
                fail(f"on {paper} page {i + 1} ends with the heading '{lines[-1]}'")
        text = "\n".join("\n".join(lines) for lines in pages)
        if "Recent runs" in text:
            fail(f"on {paper} the table of runs is printed")


def luminance(c):
    def channel(v):
        s = v / 255
        return s / 12.92 if s <= 0.03928 else ((s + 0.055) / 1.055) ** 2.4
    return 0.2126 * channel(c[0]) + 0.7152 * channel(c[1]) + 0.0722 * channel(c[2])


def contrast(a, b):
    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


# Every picture on its own, at its full size, side by side; the rest of the page set aside.
PICTURES_ALONE = """(() => {
  const pictures = [...document.querySelectorAll('svg[role=img]')];
  const shelf = document.createElement('div');
  shelf.style.cssText = 'display:flex;flex-wrap:wrap;gap:8px;padding:8px;background:#fff';
  for (const p of pictures) {
    p.style.width = p.classList.contains('keyboard') ? '980px' : '440px';
    p.style.minWidth = '0';
    shelf.appendChild(p);
  }
  document.body.replaceChildren(shelf);
  return pictures.length;
})()"""

WORDS = """(() => [...document.querySelectorAll('svg[role=img] text')].map((t, i) => {
  t.dataset.word = i;
  const b = t.getBoundingClientRect();
  return {text: t.textContent, fill: getComputedStyle(t).fill,
          box: [b.left + scrollX, b.top + scrollY, b.right + scrollX, b.bottom + scrollY]};
}))()"""


def paint_words(browser, how):
    rule = {"black": "fill:#000 !important", "white": "fill:#fff !important",
            "bare": "fill-opacity:0 !important", "as drawn": ""}[how]
    browser.evaluate("(() => { let s = document.getElementById('paint');"
                     "if (!s) { s = document.createElement('style'); s.id = 'paint';"
                     "document.head.appendChild(s); }"
                     f"s.textContent = 'svg text{{{rule}}}'; }})()")


def check_contrast(browser, page):
    browser.viewport(1360)
    browser.open(page)
    pictures = browser.evaluate(PICTURES_ALONE)
    browser.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))",
                     wait=True)
    words = browser.evaluate(WORDS)
    shots = {}
    for how in ("black", "white", "bare"):
        paint_words(browser, how)
        shots[how] = Image.open(io.BytesIO(browser.screenshot())).convert("RGB").load()
    worst = None
    for w in words:
        fill = tuple(int(v) for v in w["fill"][w["fill"].index("(") + 1:-1].split(",")[:3])
        x0, y0, x1, y1 = (int(v) for v in w["box"])
        seen = 0
        for y in range(max(0, y0), y1 + 1):
            for x in range(max(0, x0), x1 + 1):
                try:
                    dark, light, bare = shots["black"][x, y], shots["white"][x, y], shots["bare"][x, y]
                except IndexError:
                    continue
                if sum(light) - sum(dark) < 3 * 128:
                    continue
                seen += 1
                ratio = contrast(fill, bare)
                if worst is None or ratio < worst[0]:
                    worst = (ratio, w["text"], fill, bare)
                if ratio < 4.5:
                    fail(f"the word '{w['text']}' stands {ratio:.2f}:1 from what is behind it "
                         f"({fill} on {bare})")
                    break
            else:
                continue
            break
        if seen == 0:
            fail(f"the word '{w['text']}' of a picture cannot be seen")
    if worst:
        print(f"{len(words)} words in {pictures} pictures; the lowest contrast {worst[0]:.2f}:1 "
              f"('{worst[1]}', {worst[2]} on {worst[3]})")


def check(browser_class, axe, out, pages):
    """`pages`: (page, the checks named for it) pairs, all in one browser. axe-core takes a while
    on a long page, so it may be run at one width only; print may be A4 only."""
    browser = browser_class()
    try:
        for page, which in pages:
            for width, name in ((PHONE, "phone"), (DESKTOP, "desktop")):
                if "layout" in which:
                    check_layout(browser, page, width)
                if f"axe-{name}" in which:
                    if "layout" not in which:
                        browser.viewport(width, mobile=width < 600)
                        browser.open(page)
                    check_axe(browser, axe, width)
            papers = [p for p in ("A4", "Letter") if f"print-{p}" in which or "print" in which]
            if papers:
                check_print(browser, page, out, papers)
            if "contrast" in which:
                check_contrast(browser, page)
            print(f"{os.path.basename(page)} checked in the browser: {', '.join(which)}")
    finally:
        browser.close()
    if failures:
        raise SystemExit(1)
