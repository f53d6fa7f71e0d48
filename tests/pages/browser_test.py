"""The archive's pages in a real browser: headless Chromium, driven through chromedriver by
Selenium, against a real vant-archive serve on a free local port with a fresh SQLite file that
holds real results files sent through the API (the tests' fixtures, and a file that a sped-up
run of the benchmark wrote with hostile answers). Every page is also checked by the HTML5
parser of html5lib in strict mode.

Run by CTest (label browser) with Debian's python3:
  python3 browser_test.py --archive BUILD/vant-archive --vant BUILD/vant --faketime LIB
      --data tests [--screenshots FOLDER]
With --screenshots, the three main pages are also saved there as PNG files.
"""

import argparse
import base64
import http.client
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

import html5lib
from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.ui import WebDriverWait

ARGS = None
ADMIN_TOKEN = "browser-admin-secret-42"
HOSTILE_MODEL = "<script>alert(1)</script>"
HOSTILE_PROCESSOR = '"><img src=x onerror=alert(1)>'
# The person's answers of the hostile run: none may appear on any page.
PRIVATE = ["Private Person", "1 Secret Lane", "Hidden City", "Nowhere State", "private@example.org"]
PREFIX = "/archive"  # the path a proxy publishes the archive under, in the prefix tests
PHONE_WIDTH = 412
TALLEST_ROW = 200  # pixels: a row squeezed into a narrow column grows far beyond this
# Answers as long as a sender may write (the file's lines take up to 1100 bytes): the lists cut
# them to a line, the run's page shows them whole.
LONG_ANSWERS = {
    b"#Date Taken: ": b"2026-12-13, on the second try: the first was cut short by a power failure"
                      b" in the building, so this one ran at night with the heating off",
    b"#Model name/number: ": b"Workstation " + b"with a very long model name " * 8,
    b"#Operating System: ": b"Linux 6.18.0-1-amd64 #1 SMP PREEMPT_DYNAMIC Debian 6.18.2-1 "
                            b"(2026-11-30) x86_64 GNU/Linux, with every mitigation left on",
    b"#Processor: ": b"AMD EPYC 9654 96-Core Processor " * 20,
}
BROWSER_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--window-size=1280,1000", "--hide-scrollbars"]


def data_lines(text):
    """The data lines of a results file as (time text, rate, quality, count, memory)."""
    points = []
    for line in text.splitlines():
        fields = line.split()
        if len(fields) == 5 and not line.startswith("#"):
            points.append((fields[0], int(fields[1]), int(fields[2]), int(fields[3]), int(fields[4])))
    return points


class Archive:
    """A real vant-archive serve on a fresh SQLite file, stopped at the end."""

    def __init__(self, folder, name="archive", options=()):
        self.log_path = os.path.join(folder, name + ".log")
        environment = dict(os.environ, VANT_ARCHIVE_ADMIN_TOKEN=ADMIN_TOKEN)
        with open(self.log_path, "w") as log:
            self.process = subprocess.Popen(
                [ARGS.archive, "serve", "--listen", "127.0.0.1:0", "--uploads-per-hour", "0",
                 "--db", os.path.join(folder, name + ".sqlite")] + list(options), stderr=log,
                env=environment)
        self.url = None
        for _ in range(200):
            found = re.search(r"listening on (http://\S+)", self.log())
            if found:
                self.url = found.group(1)
                break
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        if self.url is None:
            self.stop()
            raise RuntimeError("vant-archive did not start: " + self.log())

    def log(self):
        with open(self.log_path) as log:
            return log.read()

    def request(self, path, body=None, token=None, method=None):
        request = urllib.request.Request(self.url + path, data=body, method=method)
        if body is not None:  # as bytes: the archive refuses the form type urllib would name
            request.add_header("Content-Type", "application/octet-stream")
        if token:
            request.add_header("Authorization", "Bearer " + token)
        try:
            with urllib.request.urlopen(request, timeout=60) as answer:
                return answer.status, answer.read(), answer.headers
        except urllib.error.HTTPError as refusal:
            return refusal.code, refusal.read(), refusal.headers

    def upload(self, file_bytes):
        status, body, _ = self.request("/api/runs", body=file_bytes)
        if status != 201:
            raise RuntimeError("upload refused: %d %s" % (status, body))
        return json.loads(body)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=30)


class PrefixProxy:
    """A reverse proxy on a free local port, as a site publishes the archive under PREFIX: it
    takes GETs under PREFIX, strips PREFIX and forwards them to the archive; anything else is a
    404 of its own."""

    def __init__(self):
        proxy = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                if not (self.path + "/").startswith(PREFIX + "/"):
                    self.send_error(404)
                    return
                upstream = http.client.HTTPConnection(proxy.target, timeout=60)
                upstream.request("GET", self.path[len(PREFIX):] or "/")
                answer = upstream.getresponse()
                body = answer.read()
                self.send_response(answer.status)
                for name, value in answer.getheaders():
                    if name.lower() not in ("connection", "keep-alive", "transfer-encoding"):
                        self.send_header(name, value)
                self.end_headers()
                self.wfile.write(body)
                upstream.close()

            def log_message(self, *args):
                pass

        self.target = None  # host:port of the archive, set once it listens
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = "http://127.0.0.1:%d" % self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


def without_trailer(file_bytes):
    """A results file as a run sent without the questionnaire writes it: no trailer lines."""
    return file_bytes[:file_bytes.index(b"#Name:")]


def with_long_answers(file_bytes):
    """The results file with its trailer's answers replaced by LONG_ANSWERS."""
    lines = file_bytes.split(b"\r\n")
    for i, line in enumerate(lines):
        for label, text in LONG_ANSWERS.items():
            if line.startswith(label):
                lines[i] = label + text.strip()
    return b"\r\n".join(lines)


def hostile_run(folder):
    """The results file of a sped-up run of the benchmark (limited to 2 MB) whose answers are
    hostile: markup in the model and processor, bytes that are no UTF-8 in the system."""
    answers = b"\n".join([
        b"2048", b"y", b"Private Person", b"1 Secret Lane", b"Hidden City", b"Nowhere State",
        b"Freedonia", b"private@example.org", b"2026-12-14", HOSTILE_MODEL.encode(),
        b"Linux \xff\xfe build", HOSTILE_PROCESSOR.encode(), b"3 GHz", b"8 GB", b"32K", b"1M"]) + b"\n"
    environment = dict(os.environ, LD_PRELOAD=ARGS.faketime, FAKETIME="+0 x1000")
    environment.pop("FAKETIME_DONT_FAKE_MONOTONIC", None)  # the program reads the monotonic clock
    # A sanitized build would otherwise refuse a library preloaded ahead of its runtime.
    sanitizer = environment.get("ASAN_OPTIONS")
    environment["ASAN_OPTIONS"] = (sanitizer + ":" if sanitizer else "") + "verify_asan_link_order=0"
    subprocess.run([ARGS.vant], input=answers, cwd=folder, env=environment, check=True,
                   stdout=subprocess.DEVNULL, timeout=300)
    with open(os.path.join(folder, "VANT.results"), "rb") as results:
        return results.read()


def setUpModule():
    global FOLDER, ARCHIVE, DRIVER, RUNS, MACHINE_FILE, PROXY, PREFIXED, PREFIXED_RUNS, LONG, \
        LONG_RUN, LONG_SPARE
    FOLDER = tempfile.mkdtemp(prefix="vant-browser-")
    try:
        hostile = hostile_run(FOLDER)
        ARCHIVE = Archive(FOLDER)
        with open(os.path.join(ARGS.data, "plot/data/machine.results"), "rb") as machine:
            MACHINE_FILE = machine.read()
        RUNS = {"machine": ARCHIVE.upload(MACHINE_FILE)["id"]}
        for name in ["one_copy", "two_copies", "cluster"]:
            with open(os.path.join(ARGS.data, "archive/data", name + ".results"), "rb") as f:
                RUNS[name] = ARCHIVE.upload(f.read())["id"]
        RUNS["hostile"] = ARCHIVE.upload(hostile)["id"]
        with open(os.path.join(ARGS.data, "archive/data/two_copies.results"), "rb") as f:
            RUNS["undescribed"] = ARCHIVE.upload(without_trailer(f.read()))["id"]
        # A hidden run: the one-copy file told apart by its date answer, then hidden.
        with open(os.path.join(ARGS.data, "archive/data/one_copy.results"), "rb") as f:
            hidden = f.read().replace(b"#Date Taken: ", b"#Date Taken: hidden ", 1)
        RUNS["hidden"] = ARCHIVE.upload(hidden)["id"]
        status, _, _ = ARCHIVE.request("/api/admin/runs/%d/hide" % RUNS["hidden"],
                                       body=b"", token=ADMIN_TOKEN, method="POST")
        assert status == 200
        # A second archive published under PREFIX through a proxy that strips it.
        PROXY = PrefixProxy()
        PREFIXED = Archive(FOLDER, "prefixed", ["--public-url", PROXY.url + PREFIX + "/"])
        PROXY.target = PREFIXED.url[len("http://"):]
        PREFIXED_RUNS = [PREFIXED.upload(MACHINE_FILE)["id"]]
        with open(os.path.join(ARGS.data, "archive/data/two_copies.results"), "rb") as f:
            two_copies = f.read()
        PREFIXED_RUNS += [PREFIXED.upload(two_copies)["id"],
                          PREFIXED.upload(without_trailer(two_copies))["id"]]
        # A third archive whose run has the longest answers, beside a run of short ones.
        LONG = Archive(FOLDER, "long")
        LONG_RUN = LONG.upload(with_long_answers(MACHINE_FILE))["id"]
        LONG.upload(MACHINE_FILE)
        LONG_SPARE = LONG.upload(MACHINE_FILE.replace(b"#Date Taken: ", b"#Date Taken: spare ", 1))["id"]
        DRIVER = start_browser(os.path.join(FOLDER, "profile"), javascript=True)
    except BaseException:
        tearDownModule()
        raise


def tearDownModule():
    for name in ["DRIVER", "ARCHIVE", "PREFIXED", "PROXY", "LONG"]:
        thing = globals().get(name)
        if thing is not None:
            thing.quit() if name == "DRIVER" else thing.stop()
            globals()[name] = None
    shutil.rmtree(FOLDER, ignore_errors=True)


def start_browser(profile, javascript):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in BROWSER_FLAGS + ["--user-data-dir=" + profile]:
        options.add_argument(flag)
    if not javascript:
        options.add_experimental_option(
            "prefs", {"profile.managed_default_content_settings.javascript": 2})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


class Pages(unittest.TestCase):
    def visit(self, path, driver=None):
        """Opens path, then checks that no dialog opened and nothing was logged as an error."""
        driver = driver or DRIVER
        driver.get(ARCHIVE.url + path)
        self.assertNoDialogOrError(driver, path)

    def submit(self, button, driver=None):
        """Clicks the form's button and waits for the page it leads to."""
        driver = driver or DRIVER
        before = driver.current_url
        button.click()
        WebDriverWait(driver, 30).until(lambda d: d.current_url != before and
                                        d.execute_script("return document.readyState") == "complete")

    def post(self, button):
        """Clicks a form's button whose answer leads back to the same address, and waits for the
        page it loads."""
        button.click()
        WebDriverWait(DRIVER, 30).until(expected_conditions.staleness_of(button))
        WebDriverWait(DRIVER, 30).until(
            lambda d: d.execute_script("return document.readyState") == "complete")

    def assertNoDialogOrError(self, driver, where):
        try:
            alert = driver.switch_to.alert
            text = alert.text
            alert.dismiss()
            self.fail("%s opened a dialog: %s" % (where, text))
        except NoAlertPresentException:
            pass
        errors = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"]
        self.assertEqual(errors, [], where)

    def rows(self, driver=None):
        """The leaderboard's rows as (run id, net ZELTS, peak ZELTS, processor)."""
        found = []
        for row in (driver or DRIVER).find_elements(By.CSS_SELECTOR, "table.runs tbody tr"):
            cell = lambda name: row.find_element(By.CSS_SELECTOR, "td." + name).text
            found.append((int(row.get_attribute("data-run")), int(re.sub(r"[,*]", "", cell("net"))),
                          int(cell("peak").replace(",", "")), cell("processor")))
        return found

    def test_leaderboard_ranks_by_net_and_its_filters_narrow(self):
        self.visit("/")  # the runs of one copy unless asked, each kind ranked apart
        shown = [run for run, _, _, _ in self.rows()]
        self.assertIn(RUNS["machine"], shown)
        self.assertNotIn(RUNS["two_copies"], shown)
        self.assertNotIn(RUNS["cluster"], shown)
        self.submit(DRIVER.find_element(By.LINK_TEXT, "runs of every kind"))
        rows = self.rows()
        shown = sorted(run for run, _, _, _ in rows)
        self.assertEqual(shown, sorted(v for k, v in RUNS.items() if k != "hidden"))
        nets = [net for _, net, _, _ in rows]
        self.assertEqual(nets, sorted(nets, reverse=True))
        self.assertEqual(rows[0][0], RUNS["machine"])

        form = DRIVER.find_element(By.CSS_SELECTOR, "form.filters")
        form.find_element(By.NAME, "processor").send_keys("epyc")
        self.submit(form.find_element(By.CSS_SELECTOR, "button"))
        self.assertNoDialogOrError(DRIVER, "the processor filter")
        rows = self.rows()
        self.assertEqual(sorted(run for run, _, _, _ in rows),
                         sorted([RUNS["machine"], RUNS["one_copy"], RUNS["two_copies"]]))
        self.assertTrue(all("epyc" in processor.lower() for _, _, _, processor in rows))

        form = DRIVER.find_element(By.CSS_SELECTOR, "form.filters")
        form.find_element(By.NAME, "copies").send_keys("2")
        self.submit(form.find_element(By.CSS_SELECTOR, "button"))
        self.assertEqual([run for run, _, _, _ in self.rows()], [RUNS["two_copies"]])

        self.visit("/?order=peak&kind=all")
        peaks = [peak for _, _, peak, _ in self.rows()]
        self.assertEqual(peaks, sorted(peaks, reverse=True))
        self.visit("/?ranks=2&kind=all")
        self.assertEqual([run for run, _, _, _ in self.rows()], [RUNS["cluster"]])

    def sorted_head(self):
        """The head of the column the leaderboard is sorted by: its text and its aria-sort."""
        heads = DRIVER.find_elements(By.CSS_SELECTOR, "table.runs th[aria-sort]")
        self.assertEqual(len(heads), 1)
        return heads[0].text, heads[0].get_attribute("aria-sort")

    def test_columns_sort_by_their_links_and_show_the_direction(self):
        self.visit("/?kind=all")
        self.assertEqual(self.sorted_head(), ("Net ZELTS \u2193", "descending"))
        for clicks, direction, arrow in [(1, "descending", "\u2193"), (2, "ascending", "\u2191")]:
            self.submit(DRIVER.find_element(By.LINK_TEXT, "Peak ZELTS" if clicks == 1 else
                                            "Peak ZELTS \u2193"))
            self.assertNoDialogOrError(DRIVER, "sorting by peak")
            self.assertEqual(self.sorted_head(), ("Peak ZELTS " + arrow, direction))
            peaks = [peak for _, _, peak, _ in self.rows()]
            self.assertEqual(peaks, sorted(peaks, reverse=direction == "descending"))
        self.submit(DRIVER.find_element(By.PARTIAL_LINK_TEXT, "Received"))
        self.assertEqual(self.sorted_head(), ("Received (UTC) \u2193", "descending"))
        self.assertEqual(self.rows()[0][0], RUNS["undescribed"])  # the last public one sent
        self.submit(DRIVER.find_element(By.PARTIAL_LINK_TEXT, "Ran at once"))
        self.assertEqual([r[0] for r in self.rows()][:3],  # two kernels each, the latest first
                         [RUNS["undescribed"], RUNS["cluster"], RUNS["two_copies"]])

    def test_search_finds_any_text_and_the_best_run_per_processor(self):
        self.visit("/?kind=all")
        form = DRIVER.find_element(By.CSS_SELECTOR, "form.filters")
        form.find_element(By.NAME, "q").send_keys("BOX")  # two models, any case
        self.submit(form.find_element(By.CSS_SELECTOR, "button"))
        self.assertNoDialogOrError(DRIVER, "the search")
        self.assertEqual(sorted(r[0] for r in self.rows()),
                         sorted([RUNS["one_copy"], RUNS["two_copies"]]))
        rank_head = DRIVER.find_elements(By.CSS_SELECTOR, "table.runs thead th")[1]
        self.assertEqual(rank_head.text, "# in filter")
        self.assertEqual([c.text for c in DRIVER.find_elements(By.CSS_SELECTOR, "td.rank")],
                         ["1", "2"])
        self.visit("/?q=linux%206&kind=all")  # the operating systems "Linux 6.18" and "Linux 6.1"
        self.assertEqual(sorted(r[0] for r in self.rows()),
                         sorted([RUNS["machine"], RUNS["one_copy"]]))
        self.visit("/?model=cloud")
        self.assertEqual([r[0] for r in self.rows()], [RUNS["machine"]])

        self.visit("/?kind=all")
        DRIVER.find_element(By.CSS_SELECTOR, "form.filters input[name=view]").click()
        self.submit(DRIVER.find_element(By.CSS_SELECTOR, "form.filters button"))
        rows = self.rows()
        processors = [processor for _, _, _, processor in rows]
        self.assertEqual(len(processors), len(set(processors)))  # one row each
        self.assertIn(RUNS["machine"], [r[0] for r in rows])
        self.assertNotIn(RUNS["one_copy"], [r[0] for r in rows])  # the machine's is better

    def test_a_refused_filter_keeps_the_visitors_entries(self):
        DRIVER.get(ARCHIVE.url + "/?copies=abc&processor=epyc&order=peak")
        self.assertEqual(DRIVER.find_element(By.TAG_NAME, "h1").text, "Leaderboard")
        self.assertEqual(DRIVER.find_element(By.CSS_SELECTOR, "p.reason").text,
                         "bad value for copies")
        copies = DRIVER.find_element(By.NAME, "copies")
        self.assertEqual(copies.get_attribute("aria-invalid"), "true")
        self.assertEqual(DRIVER.find_element(By.ID, copies.get_attribute("aria-describedby")).text,
                         "\u201cabc\u201d is not allowed: a whole number from 1 to 1073741824")
        self.assertEqual(DRIVER.find_element(By.NAME, "processor").get_attribute("value"), "epyc")
        self.assertEqual(DRIVER.find_element(By.NAME, "order").get_attribute("value"), "peak")
        errors = [e["message"] for e in DRIVER.get_log("browser") if e["level"] == "SEVERE"]
        self.assertTrue(all("status of 400" in e for e in errors), errors)
        # Corrected, the same form lists the runs.
        copies.send_keys("1")
        self.submit(DRIVER.find_element(By.CSS_SELECTOR, "form.filters button"))
        self.assertEqual(DRIVER.find_elements(By.CSS_SELECTOR, "p.reason"), [])
        self.assertIn(RUNS["one_copy"], [r[0] for r in self.rows()])

    def test_leaderboard_reads_at_a_phones_width(self):
        DRIVER.set_window_size(412, 900)
        try:
            for path, status in [("/", 200), ("/?copies=abc&processor=epyc", 400)]:
                DRIVER.get(ARCHIVE.url + path)
                errors = [e["message"] for e in DRIVER.get_log("browser") if e["level"] == "SEVERE"]
                self.assertTrue(all("status of %d" % status in e for e in errors), errors)
                # The page never scrolls sideways; the table scrolls within its own box.
                widths = DRIVER.execute_script(
                    "return [document.documentElement.scrollWidth, window.innerWidth]")
                self.assertLessEqual(widths[0], widths[1], path)
                for field in DRIVER.find_elements(By.CSS_SELECTOR, "form.filters input, "
                                                  "form.filters select, .field-error"):
                    if field.get_attribute("type") == "hidden":
                        continue
                    box = field.rect
                    self.assertLessEqual(box["x"] + box["width"], widths[1], path)
        finally:
            DRIVER.set_window_size(1280, 1000)

    def test_run_page_shows_the_chart_and_every_point(self):
        self.visit("/runs/%d" % RUNS["machine"])
        charts = DRIVER.find_elements(By.CSS_SELECTOR, "figure.chart:not(.group-chart) svg")
        self.assertEqual(len(charts), 1)
        self.assertEqual(len(charts[0].find_elements(By.TAG_NAME, "polyline")), 1)
        self.assertGreater(charts[0].size["width"], 600)  # drawn, not an empty box
        shown = []
        for row in DRIVER.find_elements(By.CSS_SELECTOR, "table.points tbody tr"):
            cells = row.find_elements(By.TAG_NAME, "td")
            number = lambda i: int(cells[i].text.replace(",", ""))
            shown.append((cells[2].text, number(3), number(4), number(1),
                          int(cells[0].get_attribute("data-bytes"))))
        self.assertEqual(shown, data_lines(MACHINE_FILE.decode()))
        links = [a.get_attribute("href") for a in DRIVER.find_elements(By.CSS_SELECTOR, "p.links a")]
        status, body, _ = ARCHIVE.request(links[0][len(ARCHIVE.url):])  # the results file
        self.assertEqual((status, data_lines(body.decode())), (200, shown))
        self.assertRegex(DRIVER.find_element(By.CSS_SELECTOR, "p.lead").text,
                         r" \u00b7 received \d{4}-\d\d-\d\d \d\d:\d\d UTC$")

    def test_the_files_fixed_lines_are_not_the_machines(self):
        self.visit("/runs/%d" % RUNS["machine"])
        machine = DRIVER.find_element(By.CSS_SELECTOR, "section dl.facts:not(.fixed)")
        self.assertNotIn("Apple", machine.text)
        self.assertNotIn("Metrowerks", machine.text)
        fixed = DRIVER.find_element(By.CSS_SELECTOR, "dl.fixed")
        self.assertIn("Vendor\nApple", fixed.text)
        self.assertIn("Compiler\nMetrowerks Code Warrior 9.0", fixed.text)

    def test_a_machines_runs_over_time_and_runs_without_a_description(self):
        self.visit("/runs/%d" % RUNS["undescribed"])
        self.submit(DRIVER.find_element(By.CSS_SELECTOR, "p.links a[href^='/machine']"))
        self.assertNoDialogOrError(DRIVER, "the page of runs without a description")
        self.assertEqual(DRIVER.find_element(By.TAG_NAME, "h1").text,
                         "Runs without a machine's description")
        self.assertNotIn("\u201c\u201d", DRIVER.find_element(By.CSS_SELECTOR, "p.lead").text)
        # The cluster's run was never submitted either; each number of kernels a series.
        self.assertEqual(sorted(r[0] for r in self.rows()),
                         sorted([RUNS["cluster"], RUNS["undescribed"]]))
        self.assertEqual(len(DRIVER.find_elements(By.CSS_SELECTOR, "figure.history g.series")), 2)
        self.visit("/machine?model=Test%20box%202&processor=EPYC")
        rows = self.rows()
        points = DRIVER.find_elements(By.CSS_SELECTOR, "figure.history svg a")
        self.assertEqual(len(points), len(rows))
        self.assertGreater(DRIVER.find_element(By.CSS_SELECTOR, "figure.history svg")
                           .size["width"], 600)
        self.submit(points[0])
        self.assertEqual(DRIVER.current_url, ARCHIVE.url + "/runs/%d" % rows[0][0])

    def test_every_page_reads_at_a_phones_width(self):
        """At a phone's width no page scrolls sideways, nor does the runs table in its box, and no
        row of any table is squeezed tall."""
        paths = ["/", "/runs/%d" % RUNS["machine"], "/runs/%d" % RUNS["cluster"],
                 "/compare?run=%d&run=%d" % (RUNS["machine"], RUNS["cluster"]),
                 "/machine?model=Cloud%20VM%2C%202%20vCPU&processor=AMD%20EPYC",
                 "/machine?model=&processor=", "/runs/999"]
        DRIVER.set_window_size(PHONE_WIDTH, 900)
        try:
            for path in paths:
                DRIVER.get(ARCHIVE.url + path)
                measured = DRIVER.execute_script("""
                    var page = document.documentElement;
                    var boxes = Array.from(document.querySelectorAll(".table-scroll"))
                        .filter(b => b.querySelector("table.runs"))
                        .map(b => b.scrollWidth - b.clientWidth);
                    var rows = Array.from(document.querySelectorAll("tr"))
                        .map(r => r.getBoundingClientRect().height);
                    return [page.clientWidth, page.scrollWidth, boxes, Math.max(0, ...rows)];""")
                width, scroll_width, runs_overflow, tallest = measured
                self.assertEqual(width, PHONE_WIDTH, path)
                self.assertLessEqual(scroll_width, width, path)
                self.assertTrue(all(overflow <= 0 for overflow in runs_overflow), path)
                self.assertLess(tallest, TALLEST_ROW, path)
        finally:
            DRIVER.set_window_size(1280, 1000)
            DRIVER.get_log("browser")  # the 404 page's own status, reported as a failed load

    def test_long_answers_are_cut_in_the_lists_and_whole_on_the_runs_page(self):
        """However long the answers, every leaderboard row keeps to one line at 1280 px and to
        its card at a phone's width, the received time and the marks on screen; each long text
        is cut with an ellipsis, whole in its title, and whole on the run's page."""
        try:
            for width in [1280, PHONE_WIDTH]:
                DRIVER.set_window_size(width, 1000)
                DRIVER.get(LONG.url + "/")
                self.assertNoDialogOrError(DRIVER, "the leaderboard of long answers")
                measured = DRIVER.execute_script("""
                    var page = document.documentElement;
                    var box = document.querySelector(".table-scroll");
                    var rows = Array.from(document.querySelectorAll("table.runs tbody tr"));
                    var right = Math.max(...rows.map(r => Math.max(
                        r.querySelector("td.received").getBoundingClientRect().right,
                        r.querySelector("td.marks").getBoundingClientRect().right)));
                    var long = document.querySelector('tr[data-run="' + arguments[0] + '"]');
                    var cuts = Array.from(long.querySelectorAll(".cut")).map(
                        c => [c.closest("td").className, c.scrollWidth > c.clientWidth,
                              c.getAttribute("title")]);
                    return [page.clientWidth, page.scrollWidth, box.scrollWidth - box.clientWidth,
                            right, rows.map(r => r.getBoundingClientRect().height), cuts];""",
                    LONG_RUN)
                client, scrolled, box_overflow, right, heights, cuts = measured
                self.assertLessEqual(scrolled, client, width)
                self.assertLessEqual(box_overflow, 0, width)
                self.assertLessEqual(right, client, width)
                # The long answers' row is no taller than the short answers' one.
                self.assertLessEqual(max(heights) - min(heights), 1, "%d px: %s" % (width, heights))
                self.assertLess(max(heights), TALLEST_ROW, width)
                long = {"taken": b"#Date Taken: ", "model": b"#Model name/number: ",
                        "os": b"#Operating System: ", "processor": b"#Processor: "}
                self.assertEqual(sorted(cut[0] for cut in cuts), sorted(long))
                for cell, cut, title in cuts:
                    self.assertTrue(cut, "%s at %d px" % (cell, width))
                    self.assertEqual(title, LONG_ANSWERS[long[cell]].decode().strip(), cell)
            DRIVER.set_window_size(1280, 1000)
            DRIVER.get(LONG.url + "/runs/%d" % LONG_RUN)
            page = DRIVER.find_element(By.TAG_NAME, "main").text
            for text in LONG_ANSWERS.values():
                self.assertIn(text.decode().strip(), page)
        finally:
            DRIVER.set_window_size(1280, 1000)

    def test_at_a_phones_width_what_a_visitor_came_for_is_on_screen(self):
        """At 412 px every chart fits its frame, its title and the group chart's "this run"
        marker in view; the compare page's summary shows each net figure and its scaling table
        every column, neither scrolling inside its box."""
        paths = ["/runs/%d" % RUNS["machine"], "/runs/%d" % RUNS["two_copies"],
                 "/compare?run=%d&run=%d&run=%d" % (RUNS["one_copy"], RUNS["two_copies"],
                                                    RUNS["machine"])]
        DRIVER.set_window_size(PHONE_WIDTH, 900)
        try:
            for path in paths:
                self.visit(path)
                measured = DRIVER.execute_script("""
                    var width = document.documentElement.clientWidth;
                    var inside = e => { var r = e.getBoundingClientRect();
                                        return r.left >= 0 && r.right <= width + 0.5; };
                    var charts = Array.from(document.querySelectorAll("figure.chart svg"));
                    var texts = Array.from(document.querySelectorAll(
                        "figure.chart svg text.title, figure.group-chart svg text"))
                        .filter(t => /this run|VANT:/.test(t.textContent));
                    var boxes = Array.from(document.querySelectorAll(
                        "table.summary, table.scaling")).map(t => t.closest(".table-scroll"));
                    var cells = Array.from(document.querySelectorAll(
                        "table.summary td:last-child, table.scaling th"));
                    return [charts.length, charts.filter(c => !inside(c)).length,
                            texts.length, texts.filter(t => !inside(t)).map(t => t.textContent),
                            boxes.filter(b => b.scrollWidth > b.clientWidth).length,
                            cells.length, cells.filter(c => !inside(c)).map(c => c.textContent)];""")
                charts, charts_out, texts, texts_out, boxes_over, cells, cells_out = measured
                self.assertGreater(charts, 0, path)
                self.assertEqual(charts_out, 0, path)
                self.assertGreater(texts, 0, path)
                self.assertEqual(texts_out, [], path)
                self.assertEqual(boxes_over, 0, path)
                self.assertEqual(cells_out, [], path)
                if path.startswith("/compare"):
                    self.assertGreater(cells, 5, path)
        finally:
            DRIVER.set_window_size(1280, 1000)

    def test_behind_a_path_prefix_every_address_carries_it(self):
        """Through a proxy that strips PREFIX: every link, asset and form action of every page
        is under PREFIX, the stylesheet and script load, and following links and the compare
        form stays under it."""
        first, second, undescribed = PREFIXED_RUNS
        base = PROXY.url + PREFIX
        paths = ["/", "/?limit=1&offset=1", "/?view=best&order=kernels&q=box&limit=1",
                 "/?copies=x", "/runs/%d" % first, "/runs/%d" % undescribed,
                 "/compare?run=%d&run=%d" % (first, second),
                 "/machine?model=Cloud%20VM%2C%202%20vCPU&processor=AMD%20EPYC",
                 "/machine?model=&processor=", "/runs/999", "/no/such/page"]
        try:
            for path in paths:
                DRIVER.get(base + path)
                addresses = DRIVER.execute_script(
                    "return Array.from(document.querySelectorAll('[href], [src], [action]'))"
                    ".map(e => e.getAttribute('href') || e.getAttribute('src') ||"
                    " e.getAttribute('action'))")
                self.assertGreater(len(addresses), 6, path)
                for address in addresses:
                    self.assertTrue(address.startswith(PREFIX + "/"), "%s: %s" % (path, address))
                bar = DRIVER.find_element(By.CSS_SELECTOR, "header.bar")
                self.assertEqual(bar.value_of_css_property("background-color"),
                                 "rgba(20, 32, 51, 1)", path)  # the stylesheet applied
        finally:
            DRIVER.get_log("browser")  # the 404 page's own status, reported as a failed load
        self.visit_prefixed(base + "/?kind=all")
        for run in [first, second]:
            DRIVER.find_element(By.CSS_SELECTOR, "input[name=run][value='%d']" % run).click()
        button = DRIVER.find_element(By.CSS_SELECTOR, "form.compare button")
        self.assertEqual(button.text, "Compare 2 runs")  # the script loaded
        self.submit(button)
        self.assertEqual(DRIVER.current_url, base + "/compare?run=%d&run=%d" % (first, second))
        self.assertEqual(len(DRIVER.find_elements(By.CSS_SELECTOR, "figure.chart polyline")), 2)
        self.submit(DRIVER.find_element(By.CSS_SELECTOR, "table.summary a"))
        self.assertEqual(DRIVER.current_url, base + "/runs/%d" % first)
        self.submit(DRIVER.find_element(By.CSS_SELECTOR, "p.links a[href*='/machine']"))
        self.assertEqual(DRIVER.find_element(By.TAG_NAME, "h1").text, "Cloud VM, 2 vCPU")
        self.assertNoDialogOrError(DRIVER, "the pages behind the prefix")

    def visit_prefixed(self, url):
        DRIVER.get(url)
        self.assertNoDialogOrError(DRIVER, url)

    def test_every_page_says_what_was_checked_and_links_to_the_explanation(self):
        run = "/runs/%d" % RUNS["machine"]
        for path in ["/", run, "/compare?run=%d&run=%d" % (RUNS["machine"], RUNS["cluster"]),
                     "/about", "/runs/999"]:
            DRIVER.get(ARCHIVE.url + path)
            body = DRIVER.find_element(By.TAG_NAME, "body").text
            self.assertNotIn("verified", body.lower(), path)
            footer = DRIVER.find_element(By.TAG_NAME, "footer")
            self.assertIn("Its times, and the ZELTS and net figures that follow from them",
                          footer.text, path)
            self.assertEqual(footer.find_element(By.TAG_NAME, "a").get_attribute("href"),
                             ARCHIVE.url + "/about#checked", path)
        DRIVER.get_log("browser")  # the refusal's own status, reported as a failed load
        # Each row's mark leads to what it means; the bar's link to the whole page.
        self.visit("/")
        cells = DRIVER.find_elements(By.CSS_SELECTOR, "table.runs td.marks")
        self.assertTrue(cells)
        for cell in cells:  # every row: what was checked first, then its marks (the busy two-copy run's noise)
            badges = cell.find_elements(By.CSS_SELECTOR, "a.badge")
            self.assertEqual(badges[0].text, "work checked")
            self.assertLessEqual({b.text for b in badges[1:]}, {"noisy"})
        marks = DRIVER.find_elements(By.CSS_SELECTOR, "table.runs td.marks a.badge")
        self.submit(marks[0])
        self.assertEqual(DRIVER.current_url, ARCHIVE.url + "/about#checked")
        section = DRIVER.find_element(By.ID, "checked")
        self.assertTrue(section.is_displayed())
        self.assertIn("the work was done", section.text)
        self.visit(run)
        self.submit(DRIVER.find_element(By.LINK_TEXT, "About"))
        self.assertEqual(DRIVER.find_element(By.TAG_NAME, "h1").text, "What the figures mean")
        self.assertIn("The times are the sender's word",
                      DRIVER.find_element(By.ID, "as-sent").text)
        # A run's page says where it stands (a run the archive has not ranked says so).
        self.visit(run)
        stands = DRIVER.find_element(By.CSS_SELECTOR, "section.stands")
        self.assertEqual(stands.find_element(By.TAG_NAME, "h2").text, "Where it stands")
        self.assertTrue(stands.find_element(By.CSS_SELECTOR, "p.standing").text)

    def test_compare_form_overlays_the_two_runs_checked(self):
        self.visit("/?kind=all")
        chosen = [RUNS["machine"], RUNS["two_copies"]]
        for run in chosen:
            DRIVER.find_element(By.CSS_SELECTOR, "input[name=run][value='%d']" % run).click()
        button = DRIVER.find_element(By.CSS_SELECTOR, "form.compare button")
        self.assertEqual(button.text, "Compare 2 runs")  # the script's convenience ran
        self.submit(button)
        self.assertNoDialogOrError(DRIVER, "compare")
        self.assertEqual(DRIVER.current_url,
                         ARCHIVE.url + "/compare?run=%d&run=%d" % tuple(chosen))
        chart = DRIVER.find_element(By.CSS_SELECTOR, "figure.chart svg")
        self.assertEqual(len(chart.find_elements(By.TAG_NAME, "polyline")), 2)
        legend = [t.text for t in chart.find_elements(By.TAG_NAME, "text") if ": net " in t.text]
        self.assertEqual(len(legend), 2)
        self.assertTrue(legend[0].startswith("run %d: Cloud VM, 2 vCPU: net " % chosen[0]))
        self.assertTrue(legend[1].startswith("run %d: Test box 2 [2 copies]: net " % chosen[1]))
        rows = DRIVER.find_elements(By.CSS_SELECTOR, "table.summary tbody tr")
        self.assertEqual([int(r.get_attribute("data-run")) for r in rows], chosen)
        scaling = DRIVER.find_elements(By.CSS_SELECTOR, "table.scaling tbody tr")
        self.assertEqual(len(scaling), 1)

    def test_compare_puts_far_apart_runs_on_a_logarithmic_axis_and_links_the_others(self):
        """134 million ZELTS beside 190 thousand: the lower line stands clear of the frame's bottom
        on the logarithmic axis chosen for it, lies flat there on the linear one a link leads to,
        and reaches the top beside the other on the normalised one."""
        runs = (RUNS["machine"], RUNS["two_copies"])
        self.visit("/compare?run=%d&run=%d" % runs)
        scales = DRIVER.find_element(By.CSS_SELECTOR, "nav.scales")
        self.assertEqual(scales.find_element(By.CSS_SELECTOR, "[aria-current=page]").text,
                         "logarithmic")
        self.assertIn("more than ten times the lowest",
                      DRIVER.find_element(By.CSS_SELECTOR, "nav.scales + p.note").text)
        chart = DRIVER.find_element(By.CSS_SELECTOR, "figure.chart svg")
        labels = [t.text for t in chart.find_elements(By.CSS_SELECTOR, "text[text-anchor=end]")]
        self.assertEqual(labels, ["10 thousand", "100 thousand", "1 million", "10 million",
                                  "100 million", "1 billion"])
        frame, lower = self.frame_and_line(1)
        self.assertLess(lower["y"] + lower["height"], frame["y"] + 0.9 * frame["height"])
        self.assertGreater(lower["height"], 0.05 * frame["height"])  # its shape shows
        scaling = DRIVER.find_element(By.CSS_SELECTOR, "table.scaling tbody tr").text
        self.assertIn("no one-copy run of this machine here", scaling)
        self.assertNotIn("\u00d7", scaling)

        self.submit(scales.find_element(By.LINK_TEXT, "linear"))
        self.assertNoDialogOrError(DRIVER, "the linear axis")
        self.assertEqual(DRIVER.current_url,
                         ARCHIVE.url + "/compare?run=%d&run=%d&scale=linear" % runs)
        frame, lower = self.frame_and_line(1)
        self.assertLess(lower["height"], 2)
        self.assertGreater(lower["y"], frame["y"] + 0.95 * frame["height"])

        self.submit(DRIVER.find_element(By.LINK_TEXT, "normalised to each run's peak"))
        for line in (0, 1):
            frame, shown = self.frame_and_line(line)
            self.assertLess(abs(shown["y"] - frame["y"]), 2, line)

    def frame_and_line(self, index):
        """The rectangles of the chart's plot area and of its line number index."""
        chart = DRIVER.find_element(By.CSS_SELECTOR, "figure.chart svg")
        frame = chart.find_element(By.CSS_SELECTOR, "rect[fill=none]").rect
        return frame, chart.find_elements(By.TAG_NAME, "polyline")[index].rect

    def test_works_without_javascript(self):
        driver = start_browser(os.path.join(FOLDER, "profile-no-script"), javascript=False)
        try:
            driver.get(ARCHIVE.url + "/?kind=all")
            for run in [RUNS["one_copy"], RUNS["cluster"]]:
                driver.find_element(By.CSS_SELECTOR, "input[name=run][value='%d']" % run).click()
            button = driver.find_element(By.CSS_SELECTOR, "form.compare button")
            self.assertEqual(button.text, "Compare the runs checked")  # no script ran
            self.submit(button, driver)
            self.assertEqual(len(driver.find_elements(By.CSS_SELECTOR, "figure.chart polyline")), 2)
        finally:
            driver.quit()

    def test_hostile_answers_render_as_text(self):
        run = RUNS["hostile"]
        for path in ["/", "/runs/%d" % run, "/compare?run=%d&run=%d" % (run, RUNS["machine"])]:
            self.visit(path)
            self.assertEqual(len(DRIVER.find_elements(By.TAG_NAME, "img")), 0, path)
            scripts = [s.get_attribute("src") for s in DRIVER.find_elements(By.TAG_NAME, "script")]
            self.assertEqual(scripts, [ARCHIVE.url + "/static/archive.js"], path)
            text = DRIVER.find_element(By.TAG_NAME, "body").text
            self.assertIn(HOSTILE_MODEL, text, path)
            if not path.startswith("/compare"):  # the comparison names runs by model only
                self.assertIn(HOSTILE_PROCESSOR, text, path)
        self.visit("/runs/%d" % run)
        self.assertEqual(DRIVER.find_element(By.TAG_NAME, "h1").text, HOSTILE_MODEL)
        self.assertIn("Linux \ufffd\ufffd build", DRIVER.find_element(By.CSS_SELECTOR, "p.lead").text)
        legend = [t.text for t in DRIVER.find_elements(By.CSS_SELECTOR, "svg text")
                  if ": net " in t.text]
        self.assertEqual(len(legend), 1)
        self.assertTrue(legend[0].startswith("run %d: %s: net " % (run, HOSTILE_MODEL)))
        self.visit("/runs/%d" % run)
        self.submit(DRIVER.find_element(By.CSS_SELECTOR, "p.links a[href^='/machine']"))
        self.assertNoDialogOrError(DRIVER, "the machine's page")
        self.assertEqual(DRIVER.find_element(By.TAG_NAME, "h1").text, HOSTILE_MODEL)
        self.assertEqual([r[0] for r in self.rows()], [run])

    def test_no_page_shows_a_private_answer_or_a_hidden_run(self):
        hidden = RUNS["hidden"]
        for path in ["/", "/?order=date", "/runs/%d" % RUNS["hostile"],
                     "/compare?run=%d&run=%d" % (RUNS["hostile"], RUNS["one_copy"]),
                     "/machine?model=Test%20box&processor=AMD%20EPYC"]:
            self.visit(path)
            source = DRIVER.page_source
            for secret in PRIVATE:
                self.assertNotIn(secret, source, path)
            self.assertEqual(DRIVER.find_elements(By.CSS_SELECTOR, "tr[data-run='%d']" % hidden),
                             [], path)
        self.visit("/runs/%d" % RUNS["hostile"])
        self.assertIn("Freedonia", DRIVER.find_element(By.TAG_NAME, "body").text)  # the country
        status, _, _ = ARCHIVE.request("/runs/%d" % hidden)
        self.assertEqual(status, 404)

    def test_refusals_are_pages_with_their_reason(self):
        for path, status, reason in [("/runs/999", 404, "no run 999 here"),
                                     ("/?colour=red", 400, "unknown parameter \"colour\""),
                                     ("/compare?run=%d" % RUNS["machine"], 400,
                                      "choose two to eight runs to compare (1 chosen)")]:
            DRIVER.get(ARCHIVE.url + path)
            self.assertEqual(DRIVER.find_element(By.CSS_SELECTOR, "p.reason").text, reason)
            self.assertEqual(DRIVER.find_element(By.TAG_NAME, "h1").text[:3], str(status))
            # The browser reports the page's own status as a failed load, and nothing else.
            errors = [e["message"] for e in DRIVER.get_log("browser") if e["level"] == "SEVERE"]
            self.assertTrue(all("status of %d" % status in e for e in errors), errors)

    def test_the_administrators_page_lists_the_hidden_runs_at_any_width(self):
        """Behind Basic credentials, the token as the password: refused without them, read with
        them (given in the address, as a browser's prompt would give them) at a desktop's and a
        phone's width, never scrolling sideways; a valid page."""
        status, _, headers = ARCHIVE.request("/admin/hidden")
        self.assertEqual(status, 401)
        self.assertEqual(headers["WWW-Authenticate"],
                         'Basic realm="vant-archive administrator", charset="UTF-8"')
        signed_in = ARCHIVE.url.replace("http://", "http://admin:%s@" % ADMIN_TOKEN, 1)
        try:
            for width in [1280, PHONE_WIDTH]:
                DRIVER.set_window_size(width, 1000)
                self.visit_prefixed(signed_in + "/admin/hidden")
                self.assertEqual(DRIVER.find_element(By.TAG_NAME, "h1").text, "Hidden runs")
                self.assertEqual([r[0] for r in self.rows()], [RUNS["hidden"]])
                self.assertEqual(  # to the administrator's page of the run, never the public one
                    [a.get_attribute("href")[-len("/admin/runs/%d" % RUNS["hidden"]):]
                     for a in DRIVER.find_elements(By.CSS_SELECTOR, "td.model a")],
                    ["/admin/runs/%d" % RUNS["hidden"]])
                widths = DRIVER.execute_script(
                    "return [document.documentElement.scrollWidth, window.innerWidth]")
                self.assertLessEqual(widths[0], widths[1], width)
                for command in DRIVER.find_elements(By.CSS_SELECTOR, "code.command"):
                    self.assertLessEqual(command.rect["x"] + command.rect["width"], widths[1])
        finally:
            DRIVER.set_window_size(1280, 1000)
        request = urllib.request.Request(ARCHIVE.url + "/admin/hidden")
        request.add_header("Authorization", "Basic " + base64.b64encode(
            ("admin:" + ADMIN_TOKEN).encode()).decode())
        with urllib.request.urlopen(request, timeout=60) as answer:
            html5lib.HTMLParser(strict=True).parse(answer.read())

    def test_the_administrator_shows_hides_and_deletes_by_the_runs_buttons(self):
        """Signed in, the administrator opens a hidden run's own page from the hidden list, shows
        it and hides it again by its buttons; Delete does nothing until its box is ticked; each
        page reads at a phone's width and passes the HTML checker."""
        signed_in = ARCHIVE.url.replace("http://", "http://admin:%s@" % ADMIN_TOKEN, 1)
        page = "/admin/runs/%d" % RUNS["hidden"]
        try:
            for width in [1280, PHONE_WIDTH]:
                DRIVER.set_window_size(width, 1000)
                self.visit_prefixed(signed_in + "/admin/hidden")
                self.submit(DRIVER.find_element(By.CSS_SELECTOR, "td.model a"))
                self.assertTrue(DRIVER.current_url.endswith(page), DRIVER.current_url)
                panel = DRIVER.find_element(By.CSS_SELECTOR, "section.admin")
                self.assertIn("This run is hidden", panel.text)
                widths = DRIVER.execute_script(
                    "return [document.documentElement.scrollWidth, window.innerWidth]")
                self.assertLessEqual(widths[0], widths[1], width)
                self.post(panel.find_element(By.XPATH, ".//button[starts-with(., 'Show run')]"))
                self.assertTrue(DRIVER.current_url.endswith(page), DRIVER.current_url)
                self.assertIn("This run is public",
                              DRIVER.find_element(By.CSS_SELECTOR, "section.admin").text)
                self.assertEqual(ARCHIVE.request("/runs/%d" % RUNS["hidden"])[0], 200)
                self.post(DRIVER.find_element(By.XPATH, "//button[starts-with(., 'Hide run')]"))
                self.assertIn("This run is hidden",
                              DRIVER.find_element(By.CSS_SELECTOR, "section.admin").text)
                self.assertEqual(ARCHIVE.request("/runs/%d" % RUNS["hidden"])[0], 404)
            DRIVER.set_window_size(1280, 1000)
            spare = LONG.url.replace("http://", "http://admin:%s@" % ADMIN_TOKEN, 1)
            DRIVER.get(spare + "/admin/runs/%d" % LONG_SPARE)
            delete = DRIVER.find_element(By.XPATH, "//button[starts-with(., 'Delete run')]")
            delete.click()  # the box not ticked: the browser keeps the form
            self.assertTrue(DRIVER.current_url.endswith("/admin/runs/%d" % LONG_SPARE))
            DRIVER.find_element(By.CSS_SELECTOR, "input[name=confirm]").click()
            self.submit(delete)
            self.assertTrue(DRIVER.current_url.endswith("/admin/hidden"), DRIVER.current_url)
            self.assertEqual(LONG.request("/runs/%d" % LONG_SPARE)[0], 404)
        finally:
            DRIVER.set_window_size(1280, 1000)
        request = urllib.request.Request(ARCHIVE.url + page)
        request.add_header("Authorization", "Basic " + base64.b64encode(
            ("admin:" + ADMIN_TOKEN).encode()).decode())
        with urllib.request.urlopen(request, timeout=60) as answer:
            html5lib.HTMLParser(strict=True).parse(answer.read())

    def test_every_page_passes_the_html_checker(self):
        paths = ["/", "/?order=peak&processor=epyc", "/runs/%d" % RUNS["machine"],
                 "/compare?run=%d&run=%d&scale=normalised" % (RUNS["machine"], RUNS["one_copy"]),
                 "/runs/%d" % RUNS["hostile"], "/runs/%d" % RUNS["cluster"],
                 "/runs/%d" % RUNS["two_copies"],
                 "/compare?run=%d&run=%d&run=%d" % (RUNS["machine"], RUNS["two_copies"],
                                                    RUNS["cluster"]),
                 "/machine?model=Cloud%20VM%2C%202%20vCPU&processor=AMD%20EPYC",
                 "/machine?model=&processor=", "/runs/%d" % RUNS["undescribed"],
                 "/runs/999", "/?copies=x", "/?ranks=1&ranks=2&processor=epyc",
                 "/?q=box&view=best&order=kernels&direction=asc", "/?limit=1&offset=2",
                 "/about"]
        for path in paths:
            _, body, headers = ARCHIVE.request(path)
            self.assertEqual(headers["Content-Type"], "text/html; charset=utf-8", path)
            parser = html5lib.HTMLParser(strict=True)
            try:
                parser.parse(body)
            except html5lib.html5parser.ParseError as error:
                self.fail("%s: %s" % (path, error))


def save_screenshots(folder):
    """The three main pages as PNG files in folder, for the archive's documentation."""
    os.makedirs(folder, exist_ok=True)
    pages = [("archive-leaderboard.png", "/", 1000),
             ("archive-run.png", "/runs/%d" % RUNS["machine"], 1500),
             ("archive-compare.png",  # peaks far apart, on the logarithmic axis chosen for them
              "/compare?run=%d&run=%d&run=%d" % (RUNS["machine"], RUNS["two_copies"],
                                                 RUNS["one_copy"]), 1420)]
    for name, path, height in pages:
        DRIVER.set_window_size(1280, height)
        DRIVER.get(ARCHIVE.url + path)
        DRIVER.save_screenshot(os.path.join(folder, name))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for option in ["--archive", "--vant", "--faketime", "--data"]:
        parser.add_argument(option, required=True)
    parser.add_argument("--screenshots")
    ARGS, rest = parser.parse_known_args()
    for option in ["archive", "vant", "data"]:  # the run starts in a folder of its own
        setattr(ARGS, option, os.path.abspath(getattr(ARGS, option)))
    if ARGS.screenshots:
        setUpModule()
        try:
            save_screenshots(ARGS.screenshots)
        finally:
            tearDownModule()
        sys.exit(0)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
