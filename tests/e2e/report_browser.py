"""The teacher's report in a real browser: headless Chromium driven through its DevTools protocol
on a pipe (no network, no port). Used by the report's end-to-end test and its benchmark.

  report_browser.py check AXE.js OUT_FOLDER PAGE=CHECKS...
                                                  each page on a phone and a desktop (layout),
                                                  checked by axe-core (axe-phone, axe-desktop),
                                                  printed (print, print-A4, print-Letter), its
                                                  pictures' words measured on rendered pixels
                                                  (contrast); CHECKS is a list with commas
  report_browser.py open-ms PAGE                  milliseconds to open the page and draw it
  report_browser.py shot PAGE WIDTH OUT.png       a picture of the whole page
"""
import base64
import json
import os
import subprocess
import sys
import tempfile
import time

PHONE, DESKTOP = 390, 1280


class Browser:
    """One headless Chromium with one page, spoken to through --remote-debugging-pipe."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="report-browser-")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()

        def pipes():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        # Root needs --no-sandbox; the others keep a closed machine from reaching out.
        self.process = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--remote-debugging-pipe",
             "--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--disable-extensions", "--mute-audio", "--hide-scrollbars",
             "--font-render-hinting=none", "--user-data-dir=" + self.profile, "about:blank"],
            pass_fds=(3, 4), preexec_fn=pipes, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.events = []
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget",
                                 {"targetId": target, "flatten": True})["sessionId"]
        self.call("Page.enable", session=True)

    def _message(self):
        while b"\0" not in self.buffer:
            chunk = os.read(self.from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError("the browser closed its pipe")
            self.buffer += chunk
        raw, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(raw)

    def call(self, method, params=None, session=False):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = self.session
        data = json.dumps(message).encode() + b"\0"
        while data:
            data = data[os.write(self.to_browser, data):]
        while True:
            m = self._message()
            if m.get("id") == self.next_id:
                if "error" in m:
                    raise RuntimeError(f"{method}: {m['error']}")
                return m["result"]
            if "method" in m:
                self.events.append(m["method"])

    def wait_event(self, name):
        while name not in self.events:
            m = self._message()
            if "method" in m:
                self.events.append(m["method"])
        self.events.remove(name)

    def evaluate(self, expression, wait=False):
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                           "awaitPromise": wait}, session=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"in the page: {r['exceptionDetails']}")
        return r["result"].get("value")

    def viewport(self, width, height=900, mobile=False):
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile},
                  session=True)

    def open(self, path):
        """Opens the page and waits until it is laid out and drawn."""
        self.events.clear()
        self.call("Page.navigate", {"url": "file://" + os.path.abspath(path)}, session=True)
        self.wait_event("Page.loadEventFired")
        self.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))",
                      wait=True)

    def close(self):
        try:
            self.call("Browser.close")
        except (RuntimeError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        subprocess.run(["rm", "-rf", self.profile], check=False)

    def screenshot(self):
        """The whole page as PNG bytes, at the width set."""
        height = self.evaluate("document.documentElement.scrollHeight")
        width = self.evaluate("document.documentElement.clientWidth")
        shot = self.call("Page.captureScreenshot",
                         {"format": "png", "captureBeyondViewport": True,
                          "clip": {"x": 0, "y": 0, "width": width, "height": height, "scale": 1}},
                         session=True)
        return base64.b64decode(shot["data"])

    def pdf(self, paper):
        width, height = {"A4": (8.27, 11.69), "Letter": (8.5, 11)}[paper]
        r = self.call("Page.printToPDF", {"paperWidth": width, "paperHeight": height,
                                          "printBackground": True}, session=True)
        return base64.b64decode(r["data"])


def open_ms(page):
    """Milliseconds from asking for the page to its being laid out and drawn; the best of three
    openings in one browser (the first one also starts the browser's own machinery)."""
    browser = Browser()
    try:
        browser.viewport(DESKTOP)
        times = []
        for _ in range(3):
            browser.open("/dev/null")
            start = time.monotonic()
            browser.open(page)
            browser.evaluate("document.documentElement.scrollHeight")
            times.append((time.monotonic() - start) * 1000)
        return min(times)
    finally:
        browser.close()


def shot(page, width, out):
    browser = Browser()
    try:
        browser.viewport(width, mobile=width < 600)
        browser.open(page)
        with open(out, "wb") as f:
            f.write(browser.screenshot())
    finally:
        browser.close()


if __name__ == "__main__":
    if sys.argv[1] == "open-ms":
        print(f"{open_ms(sys.argv[2]):.0f}")
    elif sys.argv[1] == "shot":
        shot(sys.argv[2], int(sys.argv[3]), sys.argv[4])
    elif sys.argv[1] == "check":
        import report_page_checks

        pages = [(spec.rsplit("=", 1)[0], spec.rsplit("=", 1)[1].split(","))
                 for spec in sys.argv[4:]]
        report_page_checks.check(Browser, sys.argv[2], sys.argv[3], pages)
    else:
        sys.exit(__doc__)
