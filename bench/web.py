#!/usr/bin/python3
"""The web page against the native command, on the generator's large drawings.

For each drawing: the native command on one core (`taskset -c 0`: its second
thread for reading and writing shares that core, so this is one thread's
time) and, for context, on the machine's cores as it runs by default; then the
page in headless Chromium, opened from the file system, from the click on
Straighten until the result is ready to download (the page's own clock,
performance.now()), and of that the time the command took inside the worker.
Every run, native or in the page, gets the same options:
the page always asks for the report, so the native runs do too. Peak memory:
the native command's peak resident size (/usr/bin/time -f %M), and the
page's, the peak resident size (VmHWM) of the browser process that holds the
page and its worker, in a fresh browser for each run. The page's last output
is compared with the native output byte for byte. Prints a Markdown table.

    bench/web.py [--kinds "mixed curves"] [--segments 1000000] [--rounds 3]
                 [--mode hv] [--web build/web] [--native build/release] [--work DIR]

Needs scripts/web's build, the release command, and scripts/setup-browser.sh.
"""

import argparse
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
from selenium import webdriver  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

TIMEOUT = 1800


def native_run(tidyline, source, out, args, one_core):
    command = [str(tidyline), str(source), "-o", str(out), "--no-progress"] + args
    if one_core:
        command = ["taskset", "-c", "0"] + command
    command = ["/usr/bin/time", "-f", "%M"] + command
    start = time.perf_counter()
    run = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    seconds = time.perf_counter() - start
    if run.returncode != 0:
        sys.exit(f"web.py: the native command failed: {run.stderr}")
    return seconds, int(run.stderr.strip().splitlines()[-1]) * 1024


def descendants(root):
    """The processes under `root`, found through /proc."""
    children = {}
    for stat in pathlib.Path("/proc").glob("[0-9]*/stat"):
        try:
            fields = stat.read_text().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(stat.parent.name))
        except (OSError, IndexError, ValueError):
            continue
    found, todo = [], [root]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def renderer_peak(driver):
    """The largest VmHWM among this browser's renderer processes: the page and its worker."""
    peak = 0
    for pid in descendants(driver.service.process.pid):
        proc = pathlib.Path("/proc") / str(pid)
        try:
            # Chromium rewrites its command line as one string: look for the word in it.
            if b"--type=renderer" not in (proc / "cmdline").read_bytes():
                continue
            for line in (proc / "status").read_text().splitlines():
                if line.startswith("VmHWM:"):
                    peak = max(peak, int(line.split()[1]) * 1024)
        except OSError:
            continue
    return peak


def browser(downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--window-size=1400,1000", "--no-first-run", "--disable-background-networking"]:
        options.add_argument(arg)
    options.add_experimental_option("prefs", {"download.default_directory": str(downloads)})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": str(downloads)})
    return driver


def page_run(web, source, mode, downloads, fetch_output):
    """Seconds from the click until ready to download, peak memory, and the output if asked."""
    driver = browser(downloads)
    try:
        wait = WebDriverWait(driver, TIMEOUT)
        driver.get((web / "index.html").as_uri())
        wait.until(lambda d: d.find_element(By.ID, "status").text.startswith("Ready"))
        driver.find_element(By.ID, "file").send_keys(str(source))
        wait.until(lambda d: d.find_element(By.ID, "loaded").text.startswith(source.name))
        driver.find_element(By.CSS_SELECTOR, f'input[name="mode"][value="{mode}"]').click()
        driver.find_element(By.ID, "run").click()
        wait.until(lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-state"))
        body = driver.find_element(By.TAG_NAME, "body")
        if body.get_attribute("data-state") != "done":
            sys.exit(f"web.py: the page failed on {source.name}: {driver.find_element(By.ID, 'status').text}")
        seconds = float(body.get_attribute("data-seconds"))
        inside = float(body.get_attribute("data-command-seconds"))
        peak = renderer_peak(driver)
        output = None
        if fetch_output:
            name = source.stem + "-tidy.svg"
            driver.find_element(By.ID, "download").click()
            target = downloads / name
            deadline = time.time() + 300
            while time.time() < deadline and (not target.exists() or list(downloads.glob("*.crdownload"))):
                time.sleep(0.2)
            output = target.read_bytes()
            target.unlink()
        return seconds, inside, peak, output
    finally:
        driver.quit()


def mib(n):
    return f"{n / 1024 / 1024:.0f} MiB"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kinds", default="mixed curves")
    parser.add_argument("--segments", type=int, default=1000000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--mode", default="hv")
    parser.add_argument("--web", default=str(ROOT / "build" / "web"))
    parser.add_argument("--native", default=str(ROOT / "build" / "release"))
    parser.add_argument("--work", default=None)
    args = parser.parse_args()
    web = pathlib.Path(args.web).resolve()
    tidyline = pathlib.Path(args.native).resolve() / "cli" / "tidyline"
    work = pathlib.Path(args.work or (pathlib.Path(args.native) / "bench" / "web")).resolve()
    work.mkdir(parents=True, exist_ok=True)
    for needed in (web / "index.html", web / "tidyline.js", tidyline):
        if not needed.exists():
            sys.exit(f"web.py: {needed} is missing: build it first (scripts/web, the release preset)")
    options = ["--mode", args.mode, "--report=json", "--prefs", str(work / "preferences")]
    page_args = ["--mode", args.mode, "--report=json"]
    load = " ".join(f"{x:.2f}" for x in os.getloadavg())
    print(f"# {time.strftime('%Y-%m-%dT%H:%MZ', time.gmtime())} on {os.uname().nodename}: "
          f"{os.cpu_count()} CPUs, load average {load}; {args.rounds} rounds; "
          f"page options: {' '.join(page_args)}\n")
    print("| drawing | size | native, 1 core | native, default | page | of which the command | "
          "page / native 1 core | native peak | page peak | same bytes |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for kind in args.kinds.split():
        source = work / f"{kind}-{args.segments}.svg"
        if not source.exists():
            subprocess.run([sys.executable, str(ROOT / "bench" / "generate_svg.py"), "--kind", kind,
                            "--segments", str(args.segments), "-o", str(source)], check=True)
        out = work / f"native-{kind}.svg"
        one, default, page, command, native_peaks, page_peaks = [], [], [], [], [], []
        output = None
        with tempfile.TemporaryDirectory() as downloads:
            for r in range(args.rounds):
                # Taking turns, so that other load on the machine falls on each alike.
                seconds, peak = native_run(tidyline, source, out, options, one_core=True)
                one.append(seconds)
                native_peaks.append(peak)
                default.append(native_run(tidyline, source, out, options, one_core=False)[0])
                seconds, inside, peak, got = page_run(web, source, args.mode, pathlib.Path(downloads),
                                              fetch_output=(r == args.rounds - 1))
                page.append(seconds)
                command.append(inside)
                page_peaks.append(peak)
                output = got if got is not None else output
                print(f"  {kind} round {r + 1}: native 1 core {one[-1]:.2f} s, default {default[-1]:.2f} s, "
                      f"page {page[-1]:.2f} s (the command in it {command[-1]:.2f} s), page peak {mib(peak)}", file=sys.stderr, flush=True)
        same = "yes" if output == out.read_bytes() else "NO"
        n1, nd, p = statistics.median(one), statistics.median(default), statistics.median(page)
        print(f"| {kind} {args.segments:,} | {mib(source.stat().st_size)} | {n1:.2f} s | {nd:.2f} s | "
              f"{p:.2f} s | {statistics.median(command):.2f} s | {p / n1:.2f} | {mib(max(native_peaks))} | {mib(max(page_peaks))} | {same} |",
              flush=True)


if __name__ == "__main__":
    main()
