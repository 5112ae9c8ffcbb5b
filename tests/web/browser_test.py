"""The browser build in a real browser: headless chromium, WebGL2 on
SwiftShader, driven over the DevTools protocol.

    browser_test.py WEB_DIR CAPTURE_PROGRAM

WEB_DIR is what scripts/web builds (out/web); CAPTURE_PROGRAM is the native
brevantis-capture, which draws the same moments for comparison.
"""

import functools
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser  # noqa: E402

WEB_DIR = None
CAPTURE = None

# SwiftShader's float precision and the 16-bit targets WebGL may fall back to
# move the picture a little; natively ES 3.0 against desktop GL stays above
# 47 dB. Anything broken (a missing effect, a shifted picture, a wrong
# moment) falls far below this.
MIN_PSNR_DB = 30.0
MOMENTS = ("0.5", "20", "40", "64")
SIZE = "640x360"

# What the page shows of itself (web/brevantis.js).
STATE = "window.brevantis && window.brevantis.state"
FAILURE_TEXT = "(document.querySelector('#page-failed pre') || {}).textContent || ''"
STATUS_SHOWN = "getComputedStyle(document.querySelector('#status')).display !== 'none'"
SETUP_FORM = "!!document.querySelector('#dialog-item-1')"

# The page's files damaged or missing, each in a folder of its own: what is
# done to which file, the address's request, and what the page then says.
BROKEN_PAGES = (
    ("no-data", "brevantis.data", "remove", "", "could not be loaded"),
    ("cut-data", "brevantis.data", "cut", "?at=20&size=640x360", "cut short"),
    ("no-wasm", "brevantis.wasm", "remove", "", "could not be loaded"),
)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class QuietServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        pass  # a page left mid-download resets its connections


def serve(directory):
    handler = functools.partial(QuietHandler, directory=directory)
    server = QuietServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def psnr(expected, actual):
    """PSNR in dB of two PNGs of the same size (ImageMagick's compare)."""
    run = subprocess.run(["compare", "-metric", "PSNR", expected, actual, "null:"],
                         capture_output=True, text=True)
    if run.returncode > 1:
        raise AssertionError(f"compare failed: {run.stderr.strip()}")
    text = run.stderr.strip().split()[0]
    return float("inf") if text == "inf" else float(text)


class BrowserBuild(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = serve(WEB_DIR)
        cls.base = f"http://127.0.0.1:{cls.server.server_address[1]}/index.html"
        cls.folder = tempfile.TemporaryDirectory(prefix="brevantis-web-test-")

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.folder.cleanup()

    def test_page_loads_runs_and_ends_on_escape(self):
        with Browser() as browser:
            browser.navigate(self.base)
            browser.wait_for("!!document.querySelector('#dialog-item-1')")
            self.assertEqual(browser.errors, [], "errors while the page loaded")

            browser.click("#dialog-item-1")  # Run: the gesture that lets it play sound
            browser.wait_for(f"{STATE} === 'running' && window.brevantis.frames > 0", timeout=120)

            # The picture follows the audio context's clock: both advance,
            # and by the same amount.
            clocks = "[window.brevantis.showTime, window.brevantis.contextTime]"
            first = browser.evaluate(clocks)
            browser.pump(3)
            second = browser.evaluate(clocks)
            show_advance = second[0] - first[0]
            audio_advance = second[1] - first[1]
            print(f"in 3 s of the page: show {show_advance:.3f} s, audio context {audio_advance:.3f} s",
                  file=sys.stderr)
            self.assertGreater(audio_advance, 1.0, "the audio clock stands still")
            self.assertAlmostEqual(show_advance, audio_advance, delta=0.5)

            browser.press_key("Escape", key_code=27)
            browser.wait_for(f"{STATE} === 'ended'", timeout=30)
            self.assertTrue(browser.evaluate("!!document.querySelector('#run-again')"),
                            "the end offers no run again")
            self.assertEqual(browser.errors, [])

    def test_moments_outside_the_show_or_malformed_open_the_setup_form(self):
        with Browser() as browser:
            for at in ("1e9", "71.5", "-1", "twenty"):
                with self.subTest(at=at):
                    browser.navigate(f"{self.base}?at={at}&size={SIZE}")
                    browser.wait_for(SETUP_FORM, timeout=60)
                    self.assertNotEqual(browser.evaluate(STATE), "frame-ready")
            self.assertEqual(browser.errors, [])

    def test_moments_match_the_native_capture(self):
        native = os.path.join(self.folder.name, "native")
        subprocess.run([CAPTURE, "--size", SIZE, "--at", ",".join(MOMENTS), "--png", native],
                       check=True, stdout=subprocess.DEVNULL)
        width, height = SIZE.split("x")
        with Browser(int(width) + 40, int(height) + 40) as browser:
            for at in MOMENTS:
                with self.subTest(at=at):
                    browser.navigate(f"{self.base}?at={at}&size={SIZE}")
                    browser.wait_for(f"{STATE} === 'frame-ready'", timeout=180)
                    web = os.path.join(self.folder.name, f"web-{at}.png")
                    browser.screenshot(web, "canvas")
                    expected = os.path.join(native, f"at-{round(float(at) * 1000):06d}.png")
                    db = psnr(expected, web)
                    print(f"{at} s: {db:.2f} dB", file=sys.stderr)
                    self.assertGreaterEqual(db, MIN_PSNR_DB)
            self.assertEqual(browser.errors, [])


class BrokenPage(unittest.TestCase):
    """A page whose files are missing or cut short fails visibly: its state
    becomes "failed" and a message over the page says what happened, in
    place of "Loading..." forever or a black frame reported ready."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="brevantis-web-broken-")
        for name, damaged, how, _, _ in BROKEN_PAGES:
            page = os.path.join(cls.folder.name, name)
            os.mkdir(page)
            for f in ("index.html", "brevantis.js", "brevantis.wasm", "brevantis.data"):
                if f == damaged and how == "remove":
                    continue
                if f == damaged and how == "cut":
                    with open(os.path.join(WEB_DIR, f), "rb") as whole:
                        data = whole.read()
                    with open(os.path.join(page, f), "wb") as cut:
                        cut.write(data[: len(data) * 9 // 10])
                else:
                    shutil.copyfile(os.path.join(WEB_DIR, f), os.path.join(page, f))
        cls.server = serve(cls.folder.name)
        cls.base = f"http://127.0.0.1:{cls.server.server_address[1]}"

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.folder.cleanup()

    def test_the_page_fails_and_says_why(self):
        with Browser() as browser:
            for name, damaged, how, address, said in BROKEN_PAGES:
                with self.subTest(page=name):
                    browser.navigate(f"{self.base}/{name}/index.html{address}")
                    browser.wait_for(f"{STATE} === 'failed' || {STATE} === 'frame-ready'",
                                     timeout=60)
                    self.assertEqual(browser.evaluate(STATE), "failed")
                    text = browser.evaluate(FAILURE_TEXT)
                    print(f"{name}: {text!r}", file=sys.stderr)
                    self.assertIn(said, text)
                    self.assertFalse(browser.evaluate(STATUS_SHOWN), "still says Loading...")
                    self.assertTrue(browser.evaluate("!!document.querySelector('#run-again')"))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    WEB_DIR, CAPTURE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
