"""Checks of the teacher's report: `html FILE LEARNERS` parses it as HTML5 and checks what a
screen reader needs; `picture FILE.png` checks a browser's screenshot of it is not blank."""
import struct
import sys
import zlib

NS = "{http://www.w3.org/1999/xhtml}"
SVG = "{http://www.w3.org/2000/svg}"


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def check_html(path, learners):
    import html5lib

    parser = html5lib.HTMLParser(strict=True)  # any parse error raises
    with open(path, "rb") as f:
        try:
            doc = parser.parse(f)
        except Exception as e:  # noqa: BLE001 - the parser's own error names the place
            fail(f"not valid HTML5: {e}")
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
    charts = [s for s in doc.iter(f"{SVG}svg") if s.get("role") == "img"]
    if not charts:
        fail("no chart")
    for s in charts:
        title = s.find(f"{SVG}title")
        if title is None or not title.text or not s.get("aria-labelledby"):
            fail("a picture without a name")
    # Each chart has its text summary beside it.
    pairs = [d for d in doc.iter(f"{NS}div") if d.get("class") == "pair"]
    for d in pairs:
        summary = [c for c in d if c.get("class") == "summary"]
        if not summary or "words per minute" not in "".join(summary[0].itertext()):
            fail("a chart without its summary")
    sections = [s for s in doc.iter(f"{NS}section") if s.get("class") == "learner"]
    if len(sections) != learners:
        fail(f"{len(sections)} learner sections for {learners} learners")
    for s in sections:
        if s.find(f"{NS}h2") is None:
            fail("a learner's section without a heading")


def pixels(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("not a PNG")
    pos, idat = 8, b""
    while pos < len(data):
        (n,) = struct.unpack(">I", data[pos : pos + 4])
        kind, body = data[pos + 4 : pos + 8], data[pos + 8 : pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
    if depth != 8 or colour not in (2, 6):
        fail(f"unexpected PNG kind {depth}/{colour}")
    bpp = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * bpp
    prev, i, rows = bytearray(stride), 0, []
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1 : i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], (prev[x - bpp] if x >= bpp else 0)
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def check_picture(path):
    width, height, bpp, rows = pixels(path)
    if width < 800 or height < 600:
        fail(f"a picture of {width}x{height}")
    colours, dark = set(), 0
    for row in rows[::4]:
        for x in range(0, width * bpp, 4 * bpp):
            px = row[x : x + 3]
            colours.add(px)
            dark += sum(px) < 200
    if len(colours) < 20 or dark < 200:
        fail(f"the page looks blank: {len(colours)} colours, {dark} dark samples")


if __name__ == "__main__":
    if sys.argv[1] == "html":
        check_html(sys.argv[2], int(sys.argv[3]))
    else:
        check_picture(sys.argv[2])
