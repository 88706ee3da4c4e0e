#!/usr/bin/env python3
"""The idle cost of `marlovan-cli watch` with 300 processes running: its share of one
core and its resident memory, next to `proc_scan_reference` (a plain look at every
process twice a second) measured over the same seconds. Prints one JSON line per
figure, as the other benchmarks do; benchmarks/tabulate.py puts them in the table.

    python3 benchmarks/watchIdle.py build/bench [SECONDS]
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

build = sys.argv[1]
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
cli = os.path.join(build, "src", "cli", "marlovan-cli")
reference = os.path.join(build, "benchmarks", "proc_scan_reference")
ticks = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks  # utime + stime


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


scratch = tempfile.mkdtemp(prefix="marlovan-watch-idle-")
env = dict(os.environ, XDG_RUNTIME_DIR=scratch, XDG_CONFIG_HOME=scratch)
children = []
try:
    # Programs that no rule names, until 300 processes run.
    idle = os.path.join(scratch, "idle-program")
    shutil.copy("/bin/sleep", idle)
    running = sum(1 for name in os.listdir("/proc") if name.isdigit())
    for _ in range(max(0, 305 - running)):  # a few more: others end meanwhile
        children.append(subprocess.Popen([idle, "3600"]))
    processes = sum(1 for name in os.listdir("/proc") if name.isdigit())

    desktop = os.path.join(scratch, "desktop.jxc")
    subprocess.run([cli, "defaults", desktop], check=True, env=env, capture_output=True)
    rules = os.path.join(scratch, "game-profiles.json")
    games = [{"name": f"Game {i}", "match": [f"game{i}.exe", f"Game {i}*"], "profile": "desktop.jxc"}
             for i in range(10)]
    with open(rules, "w") as f:
        json.dump({"default": "desktop.jxc", "games": games}, f)

    # The default goes to the simulated joystick first; then nothing changes.
    watch = subprocess.Popen([cli, "--simulate", "watch", "--rules", rules], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    scan = subprocess.Popen([reference])
    children += [watch, scan]
    time.sleep(3.0)
    start = {p.pid: cpu_seconds(p.pid) for p in (watch, scan)}
    begun = time.monotonic()
    peak = {watch.pid: 0, scan.pid: 0}
    while time.monotonic() - begun < seconds:
        time.sleep(1.0)
        for p in (watch, scan):
            peak[p.pid] = max(peak[p.pid], resident_kib(p.pid))
    elapsed = time.monotonic() - begun
    share = {p.pid: (cpu_seconds(p.pid) - start[p.pid]) / elapsed * 100 for p in (watch, scan)}

    command = f"python3 benchmarks/watchIdle.py {os.path.relpath(build)}"
    common = {"reference": "plain scan of every process, twice a second", "command": command}
    print(json.dumps(dict(common, figure=f"`watch` idle, {processes} processes: CPU",
                          value=share[watch.pid], unit="% of a core",
                          referenceValue=share[scan.pid], goal="under 0.5 % of a core")))
    print(json.dumps(dict(common, figure=f"`watch` idle, {processes} processes: resident memory",
                          value=peak[watch.pid] / 1024, unit="MiB",
                          referenceValue=peak[scan.pid] / 1024, goal="under 10 MiB")))
finally:
    for p in children:
        p.kill()
    for p in children:
        p.wait()
    shutil.rmtree(scratch, ignore_errors=True)
