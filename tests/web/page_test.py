#!/usr/bin/python3
"""The web page in a real headless Chromium, as a user drives it.

Opens build/web/index.html from the file system (and once from a local static
server), checks the versions it shows, loads the bundled examples, chooses
options (Keep joins with a tolerance among them), runs, downloads, and compares
each download and the report's joins with the native command's. Then a
compressed drawing, one that cannot be uncompressed, a broken file and a
selection that names nothing; and throughout, that the page requested nothing but its own files and that the
console shows no error. A missing browser is a failure, not a skip.

    tests/web/page_test.py WEB_DIR NATIVE_TIDYLINE

Debian's python3-selenium, chromium and chromium-driver (scripts/setup-browser.sh).
"""

import functools
import gzip
import http.server
import json
import pathlib
import re
import subprocess
import sys
import tempfile
import threading
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
TIMEOUT = 60

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError as error:
    sys.exit(f"page_test: selenium is missing ({error}): run scripts/setup-browser.sh")

# Each case: the example, how to set the form, and the command's own options
# that the form must turn into.
CASES = [
    ("floor_plan.svg", {"mode": "hv", "targets": {"layer:walls": "select"}, "until_square": True, "precision": "2"},
     ["--mode", "hv", "--until-square", "--precision", "2", "--select", "layer:walls"]),
    ("footprints.svg", {"mode": "constrain", "angle": "30"},
     ["--mode", "constrain", "--constrain-angle", "30"]),
    ("village.svg", {"mode": "dominant", "each": True, "until_square": True, "targets": {"layer:buildings": "select"}},
     ["--mode", "dominant", "--until-square", "--each", "--select", "layer:buildings"]),
    ("icon.svg", {"mode": "collapse", "exclude_more": "sun"},
     ["--mode", "collapse", "--exclude", "sun"]),
    ("floor_plan.svg", {"mode": "dominant", "targets": {"layer:furniture": "exclude", ".window": "exclude"}},
     ["--mode", "dominant", "--exclude", "layer:furniture", "--exclude", ".window"]),
    # The README's main example: the walls' ends miss by up to 4 units.
    ("floor_plan.svg", {"mode": "hv", "targets": {"layer:walls": "select"}, "keep_joins": True, "join_tolerance": "6"},
     ["--mode", "hv", "--keep-joins", "--join-tolerance", "6", "--select", "layer:walls"]),
    # Every segment squared, each building on the best fit of its walls.
    ("village.svg", {"mode": "dominant", "each": True, "square_all": True, "fit_axis": True,
                     "targets": {"layer:buildings": "select"}},
     ["--mode", "dominant", "--each", "--square-all", "--fit-axis", "--select", "layer:buildings"]),
]

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def native(tidyline, source, args, work):
    """The native command's output file, report and messages."""
    out = work / ("native-" + source.name)
    run = subprocess.run([str(tidyline), str(source), "-o", str(out), "--no-progress", "--report=json",
                          "--prefs", str(work / "prefs")] + args, capture_output=True, text=True)
    data = out.read_bytes() if run.returncode == 0 else None
    if out.exists():
        out.unlink()
    return run.returncode, data, run.stdout, run.stderr


def browser(downloads):
    if not pathlib.Path(CHROMIUM).exists() or not pathlib.Path(CHROMEDRIVER).exists():
        sys.exit(f"page_test: {CHROMIUM} or {CHROMEDRIVER} is missing: run scripts/setup-browser.sh")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for arg in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--window-size=1400,1000", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-default-apps"]:
        options.add_argument(arg)
    options.add_experimental_option("prefs", {"download.default_directory": str(downloads),
                                              "download.prompt_for_download": False})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    # The driver's path is given, so Selenium looks nothing up on the network.
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": str(downloads)})
    return driver


def wait(driver, predicate, what):
    try:
        return WebDriverWait(driver, TIMEOUT).until(lambda d: predicate(d))
    except Exception:
        status = driver.find_element(By.ID, "status").text
        raise AssertionError(f"timed out waiting for {what}; the page says: {status!r}")


def open_page(driver, url):
    driver.get(url)
    wait(driver, lambda d: d.find_element(By.ID, "status").text.startswith("Ready"), "the module to start")


def case_version(driver, tidyline):
    """The page shows the versions that `tidyline --version` prints."""
    native_text = subprocess.run([str(tidyline), "--version"], capture_output=True, text=True, check=True).stdout
    # Natively the plug-in is a file; in the page it is built in, and the page says so.
    want = re.sub(r"^plug-in: .* \(", "plug-in: built into this page (", native_text.strip(), flags=re.M)
    shown = driver.find_element(By.ID, "version").text
    check(want and shown == want, f"the page shows the versions {want!r} (shows {shown!r})")


def load_example(driver, name):
    for button in driver.find_elements(By.CSS_SELECTOR, "button.example"):
        if button.text == name:
            button.click()
            break
    else:
        raise AssertionError(f"no example button for {name}")
    wait(driver, lambda d: d.find_element(By.ID, "loaded").text.startswith(name), f"{name} to load")


def set_form(driver, form):
    driver.find_element(By.CSS_SELECTOR, f'input[name="mode"][value="{form["mode"]}"]').click()
    if "angle" in form:
        angle = driver.find_element(By.ID, "angle")
        angle.clear()
        angle.send_keys(form["angle"])
    for box, key in [("until-square", "until_square"), ("each", "each"), ("keep-joins", "keep_joins"),
                     ("square-all", "square_all"), ("fit-axis", "fit_axis")]:
        element = driver.find_element(By.ID, box)
        if key in form and not check(element.is_displayed(), f"the page offers --{box}"):
            continue
        if element.is_selected() != bool(form.get(key)):
            element.click()
    tolerance = driver.find_element(By.ID, "join-tolerance")
    if form.get("keep_joins"):
        check(tolerance.is_enabled(), "the page takes a join tolerance with Keep joins")
    if tolerance.is_enabled():
        tolerance.clear()
        tolerance.send_keys(form.get("join_tolerance", ""))
    Select(driver.find_element(By.ID, "precision")).select_by_value(form.get("precision", ""))
    targets = dict(form.get("targets", {}))
    for choice in driver.find_elements(By.CSS_SELECTOR, "#targets select"):
        Select(choice).select_by_value(targets.pop(choice.get_attribute("data-target"), ""))
    if form.get("targets"):
        check(not targets, f"the page offers the drawing's {', '.join(form['targets'])} as choices")
    for field, key in [("select-more", "select_more"), ("exclude-more", "exclude_more")]:
        element = driver.find_element(By.ID, field)
        element.clear()
        element.send_keys(form.get(key, ""))


def run(driver):
    driver.find_element(By.ID, "run").click()
    wait(driver, lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-state"), "the run to end")
    return driver.find_element(By.TAG_NAME, "body").get_attribute("data-state")


def download(driver, downloads, name):
    target = downloads / name
    if target.exists():
        target.unlink()
    link = driver.find_element(By.ID, "download")
    check(link.get_attribute("download") == name, f"the download is named {name}")
    link.click()
    deadline = time.time() + TIMEOUT
    while time.time() < deadline:
        if target.exists() and not list(downloads.glob("*.crdownload")):
            return target.read_bytes()
        time.sleep(0.1)
    raise AssertionError(f"{name} was not downloaded")


def report_ids(report):
    parts = report.get("objects", [report])
    return [p["id"] for part in parts for p in part["paths"]]


def page_report_ids(driver):
    return [row.find_elements(By.TAG_NAME, "td")[0].text.split(" #")[0]
            for row in driver.find_elements(By.CSS_SELECTOR, "table.report tbody tr")]


def report_joins(report):
    """Each path's joins kept/found and the total's, as the command counts
    them; empty where the report has no joins."""
    parts = report.get("objects", [report])
    rows = [p for part in parts for p in part["paths"] + [part["total"]]]
    return [f"{p['joins_kept']}/{p['joins_found']}" for p in rows if "joins_found" in p]


def page_report_joins(driver):
    """The report tables' column of joins, each path's and the total's."""
    cells = []
    for table in driver.find_elements(By.CSS_SELECTOR, "table.report"):
        titles = [th.text for th in table.find_elements(By.CSS_SELECTOR, "thead th")]
        if "joins kept" not in titles:
            continue
        at = titles.index("joins kept")
        for row in table.find_elements(By.CSS_SELECTOR, "tbody tr, tfoot tr"):
            cells.append(row.find_elements(By.TAG_NAME, "td")[at].text)
    return cells


def case_examples(driver, tidyline, downloads, work):
    examples = driver.execute_script("return self.TIDYLINE_EXAMPLES")
    on_disk = {p.name: p.read_text(encoding="utf-8") for p in sorted((ROOT / "examples").glob("*.svg"))}
    check(examples == on_disk, "the page's examples are examples/*.svg as they are (scripts/web-examples.py)")
    for name, form, args in CASES:
        load_example(driver, name)
        set_form(driver, form)
        shown = driver.find_element(By.ID, "command-line").text
        expected = " ".join(["tidyline", name, "-o", name.replace(".svg", "-tidy.svg")] + args + ["--report=json"])
        check(shown == expected, f"{name}: the page runs `{expected}` (shows `{shown}`)")
        status, want, stdout, _ = native(tidyline, ROOT / "examples" / name, args, work)
        if not check(status == 0, f"{name}: the native command succeeds"):
            continue
        if not check(run(driver) == "done", f"{name} {' '.join(args)}: the page straightens it"):
            continue
        got = download(driver, downloads, name.replace(".svg", "-tidy.svg"))
        check(got == want, f"{name} {' '.join(args)}: the download is the native output byte for byte")
        report = json.loads(stdout)
        check(page_report_ids(driver) == report_ids(report),
              f"{name}: the report table lists the paths the command reports")
        joins = report_joins(report)
        if form.get("keep_joins"):
            found = sum(part["total"]["joins_found"] for part in report.get("objects", [report]))
            check(bool(joins) and found > 0, f"{name}: the command reports the joins it found")
        check(page_report_joins(driver) == joins,
              f"{name}: the report table shows the joins kept/found that the command reports ({joins[-1:]})")
        marked = driver.execute_script(
            "return document.querySelector('#after img') !== null")
        check(marked, f"{name}: the result is drawn")


def case_svgz(driver, tidyline, downloads, work):
    source = ROOT / "examples" / "floor_plan.svg"
    packed = work / "plan.svgz"
    packed.write_bytes(gzip.compress(source.read_bytes()))
    driver.find_element(By.ID, "file").send_keys(str(packed))
    wait(driver, lambda d: d.find_element(By.ID, "loaded").text.startswith("plan.svgz"), "plan.svgz to load")
    set_form(driver, {"mode": "hv", "targets": {"layer:walls": "select"}})
    _, want, _, _ = native(tidyline, source, ["--mode", "hv", "--select", "layer:walls"], work)
    check(run(driver) == "done", "plan.svgz: the page straightens a compressed drawing")
    got = download(driver, downloads, "plan-tidy.svgz")
    check(got[:2] == b"\x1f\x8b" and gzip.decompress(got) == want,
          "plan.svgz: the download is compressed, and uncompressed it is the native output")


def case_svgz_broken(driver, work):
    """A file that starts as gzip does but is cut short: the page says so in a
    sentence and offers nothing to run or download."""
    packed = work / "cut.svgz"
    packed.write_bytes(gzip.compress((ROOT / "examples" / "floor_plan.svg").read_bytes())[:300])
    driver.find_element(By.ID, "file").send_keys(str(packed))
    wait(driver, lambda d: "cut.svgz" in d.find_element(By.ID, "status").text, "cut.svgz to be refused")
    text = driver.find_element(By.ID, "status").text
    check("error" in driver.find_element(By.ID, "status").get_attribute("class") and
          text.startswith("cut.svgz: the file looks compressed (.svgz) but could not be uncompressed: ") and
          "truncated" in text,  # the browser's own reason, not a bare "Failed to fetch"
          f"cut.svgz: the page says it could not uncompress it, and why (says {text!r})")
    check(driver.find_element(By.ID, "loaded").text == "No drawing yet." and
          not driver.find_element(By.ID, "run").is_enabled() and
          not driver.find_element(By.ID, "download").is_displayed() and
          not driver.find_elements(By.CSS_SELECTOR, "#targets select"),
          "cut.svgz: no drawing, nothing to run or download, no layers of the last drawing offered")


def case_drop(driver):
    """A file dropped on the page is opened, as from the file picker."""
    driver.execute_script("""
        const data = new DataTransfer();
        data.items.add(new File([self.TIDYLINE_EXAMPLES["village.svg"]], "dropped.svg", {type: "image/svg+xml"}));
        document.getElementById("views").dispatchEvent(new DragEvent("drop", {dataTransfer: data, bubbles: true}));
    """)
    wait(driver, lambda d: d.find_element(By.ID, "loaded").text.startswith("dropped.svg"), "the dropped file to load")
    targets = [c.get_attribute("data-target") for c in driver.find_elements(By.CSS_SELECTOR, "#targets select")]
    check(targets == ["layer:water", "layer:buildings"] + [t for t in targets if t.startswith(".")],
          f"dropped.svg: the page offers its layers (offers {targets})")


def case_costly(driver, tidyline, downloads, work):
    """A few kilobytes that ask for ten billion elements to draw: the page does
    not draw it unless asked (the browser would freeze), and straightens it."""
    levels = ['<g id="l0"><rect width="10" height="10"/></g>']
    for level in range(1, 11):
        uses = "".join(f'<use href="#l{level - 1}" x="{i}"/>' for i in range(10))
        levels.append(f'<g id="l{level}">{uses}</g>')
    text = ('<svg xmlns="http://www.w3.org/2000/svg"><defs>' + "".join(levels) + '</defs>'
            '<use href="#l10"/><path id="p" d="M0 0 L100 3"/></svg>\n')
    source = work / "pasted.svg"
    source.write_text(text)
    paste(driver, text)
    check(not driver.find_elements(By.CSS_SELECTOR, "#before img") and
          driver.find_elements(By.CSS_SELECTOR, "#before button"),
          "nested <use>: the page offers to draw it rather than freeze drawing it")
    set_form(driver, {"mode": "hv"})
    _, want, _, _ = native(tidyline, source, ["--mode", "hv"], work)
    check(run(driver) == "done" and download(driver, downloads, "pasted-tidy.svg") == want,
          "nested <use>: the page straightens it as the command does")


def paste(driver, text):
    box = driver.find_element(By.ID, "paste-box")
    if not box.get_attribute("open"):
        box.find_element(By.TAG_NAME, "summary").click()
    area = driver.find_element(By.ID, "paste")
    area.clear()
    driver.execute_script("arguments[0].value = arguments[1]", area, text)
    driver.find_element(By.ID, "use-paste").click()
    wait(driver, lambda d: d.find_element(By.ID, "loaded").text.startswith("pasted.svg"), "the pasted text to load")


def sentence(stderr):
    """The command's reason, without its name and the file's path."""
    line = stderr.strip().splitlines()[-1]
    return line.split(": ")[-1]


def case_errors(driver, tidyline, work):
    broken = '<svg xmlns="http://www.w3.org/2000/svg"><path d="M0 0 L10 0"/>\n<g></svg>\n'
    source = work / "broken.svg"
    source.write_text(broken)
    status, _, _, stderr = native(tidyline, source, ["--mode", "hv"], work)
    check(status == 4, "broken.svg: the native command refuses it (exit 4)")
    paste(driver, broken)
    set_form(driver, {"mode": "hv"})
    check(run(driver) == "error", "broken.svg: the page reports an error")
    status_box = driver.find_element(By.ID, "status")
    check("error" in status_box.get_attribute("class") and sentence(stderr) in status_box.text,
          f"broken.svg: the page shows the command's sentence {sentence(stderr)!r} (shows {status_box.text!r})")
    check(driver.find_element(By.ID, "download").get_attribute("hidden") is not None,
          "broken.svg: nothing to download")

    load_example(driver, "floor_plan.svg")
    set_form(driver, {"mode": "hv", "select_more": "layer:roof"})
    status, _, _, stderr = native(tidyline, ROOT / "examples" / "floor_plan.svg",
                                  ["--mode", "hv", "--select", "layer:roof"], work)
    check(status == 2, "layer:roof: the native command says it names nothing (exit 2)")
    check(run(driver) == "error", "layer:roof: the page reports an error")
    text = driver.find_element(By.ID, "status").text
    check(sentence(stderr) in text, f"layer:roof: the page shows {sentence(stderr)!r} (shows {text!r})")


def requests(driver):
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            urls.append(message["params"]["request"]["url"])
    return urls


def check_quiet(driver, allowed, where):
    urls = requests(driver)
    check(any(u.endswith("/tidyline.js") for u in urls), f"{where}: the browser's log of requests works")
    foreign = [u for u in urls if not u.startswith(allowed + ("blob:", "data:"))]
    check(not foreign, f"{where}: the page requested nothing but its own files (also: {foreign[:5]})")
    errors = [e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE"]
    check(not errors, f"{where}: no error on the console ({errors[:5]})")


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    web = pathlib.Path(sys.argv[1]).resolve()
    tidyline = pathlib.Path(sys.argv[2]).resolve()
    for needed in (web / "index.html", web / "tidyline.js", tidyline):
        if not needed.exists():
            sys.exit(f"page_test: {needed} is missing: build it first (scripts/web, the release preset)")
    with tempfile.TemporaryDirectory() as tmp:
        work = pathlib.Path(tmp)
        downloads = work / "downloads"
        downloads.mkdir()
        driver = browser(downloads)
        try:
            index = web / "index.html"
            open_page(driver, index.as_uri())
            case_version(driver, tidyline)
            case_examples(driver, tidyline, downloads, work)
            case_svgz(driver, tidyline, downloads, work)
            case_svgz_broken(driver, work)
            case_drop(driver)
            case_costly(driver, tidyline, downloads, work)
            case_errors(driver, tidyline, work)
            check_quiet(driver, (web.as_uri() + "/",), "from the file system")

            server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=str(web)))
            threading.Thread(target=server.serve_forever, daemon=True).start()
            try:
                origin = f"http://127.0.0.1:{server.server_address[1]}/"
                open_page(driver, origin + "index.html")
                load_example(driver, "floor_plan.svg")
                name, form, args = CASES[0]
                set_form(driver, form)
                _, want, _, _ = native(tidyline, ROOT / "examples" / name, args, work)
                check(run(driver) == "done" and download(driver, downloads, "floor_plan-tidy.svg") == want,
                      "from a static server: the floor plan's download is the native output")
                check_quiet(driver, (origin,), "from a static server")
            finally:
                server.shutdown()
        finally:
            driver.quit()
    if failures:
        print(f"page_test: {len(failures)} failed", file=sys.stderr)
        sys.exit(1)
    print("page_test: all passed")


if __name__ == "__main__":
    main()
