"""The browser build in a real browser: headless chromium, WebGL2 on
SwiftShader, driven over the DevTools protocol.

    browser_test.py WEB_DIR CAPTURE_PROGRAM

WEB_DIR is what scripts/web builds (out/web); CAPTURE_PROGRAM is the native
brevantis-capture, which draws the same moments for comparison.
"""

import functools
import http.server
import os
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


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    WEB_DIR, CAPTURE = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
