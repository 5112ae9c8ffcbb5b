"""A screenshot of the browser build's page at one moment, in headless
chromium (the one in docs/ is made with this):

    screenshot.py WEB_DIR OUT.png [SECONDS] [WxH]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_test import serve  # noqa: E402
from devtools import Browser  # noqa: E402


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    web_dir, out = sys.argv[1], sys.argv[2]
    at = sys.argv[3] if len(sys.argv) > 3 else "20"
    size = sys.argv[4] if len(sys.argv) > 4 else "1280x720"
    width, height = (int(v) for v in size.split("x"))
    server = serve(web_dir)
    try:
        with Browser(width, height) as browser:
            browser.navigate(f"http://127.0.0.1:{server.server_address[1]}/index.html"
                             f"?at={at}&size={size}")
            browser.wait_for("window.brevantis.state === 'frame-ready'", timeout=300)
            browser.screenshot(out)
            if browser.errors:
                sys.exit("the page reported: " + "; ".join(browser.errors))
    finally:
        server.shutdown()


if __name__ == "__main__":
    main()
