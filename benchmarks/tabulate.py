#!/usr/bin/env python3
"""Runs the Release benchmarks of build/bench and prints the table of PERFORMANCE.md.
Called by benchmarks/run-all.sh (which builds them first); not a test."""
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

root, build = sys.argv[1], sys.argv[2]
runs = int(os.environ.get("MARLOVAN_BENCH_RUNS", "15"))
soak_cycles = int(os.environ.get("MARLOVAN_SOAK_CYCLES", "2000"))
bench = os.path.join(build, "benchmarks")
program = os.path.join(build, "src", "ui", "marlovan-settings")
cli = os.path.join(build, "src", "cli", "marlovan-cli")
rel = lambda path: os.path.relpath(path, root)
rows = []


def add(figure, value, unit, reference, ref_value, goal, command):
    rows.append((figure, value, unit, reference, ref_value, goal, command))


def run_json(args, env=None):
    out = subprocess.run(args, check=True, capture_output=True, text=True, env=env).stdout
    return [json.loads(line) for line in out.splitlines() if line.startswith("{")]


def process(args, env):
    """Wall time (ms) and peak resident memory (KiB) of one run of `args`."""
    start = time.perf_counter()
    child = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = (time.perf_counter() - start) * 1000
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise RuntimeError(f"{' '.join(args)} exited with {child.returncode}")
    return elapsed, usage.ru_maxrss


def processes(args, env):
    times, peaks = [], []
    process(args, env)  # warm the file cache
    for _ in range(runs):
        t, m = process(args, env)
        times.append(t)
        peaks.append(m)
    return statistics.median(times), max(peaks)


scratch = tempfile.mkdtemp(prefix="marlovan-bench-")
env = dict(os.environ, XDG_RUNTIME_DIR=scratch, XDG_CONFIG_HOME=scratch)

# Graph cycles against the 1 ms budget.
curves = json.loads(subprocess.run(
    [os.path.join(bench, "curves_benchmarks"), "--benchmark_format=json"],
    check=True, capture_output=True, text=True).stdout)
names = {"axisGraphCycle/10": "axis graph cycle", "axisGraphCycle/2": "axis graph cycle, asymmetric",
         "knobGraphCycle": "knob graph cycle",
         "axisGraphCycleWithMarker": "axis graph cycle with the live marker",
         "knobGraphCycleWithMarker": "knob graph cycle with the live marker",
         "eightLiveBars": "eight live bars (output display)"}
for b in curves["benchmarks"]:
    name = b["name"]
    label = names.get(name)
    if label is None:
        continue
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[b["time_unit"]]
    add(label, b["real_time"] * scale, "ms", "budget", 1.0, "under 1 ms",
        f"{rel(bench)}/curves_benchmarks --benchmark_filter='{name}$'")

# Slider step to repainted graph.
offscreen = dict(env, QT_QPA_PLATFORM="offscreen")
for r in run_json([os.path.join(bench, "slider_latency")], offscreen):
    add(r["figure"], r["value"], r["unit"], "", None, "",
        f"QT_QPA_PLATFORM=offscreen {rel(bench)}/slider_latency")


# Start-up to the first painted window, against the bare window.
def startup(label, extra_env, goal):
    e = dict(env, **extra_env, MARLOVAN_QUIT_AFTER_FIRST_PAINT="1")
    t, m = processes([program], e)
    bt, bm = processes([os.path.join(bench, "bare_window")], e)
    prefix = " ".join(f"{k}={v}" for k, v in extra_env.items() if k != "DISPLAY")
    add(f"start-up to first paint, {label}", t, "ms", "bare 765x730 Qt window", bt, goal,
        f"{prefix} MARLOVAN_QUIT_AFTER_FIRST_PAINT=1 {rel(program)} "
        f"(reference {rel(bench)}/bare_window)")
    add(f"peak memory at start-up, {label}", m / 1024, "MiB", "bare 765x730 Qt window",
        bm / 1024, "", "the same runs (ru_maxrss)")


startup("offscreen", {"QT_QPA_PLATFORM": "offscreen"}, "under 2x")
xvfb = shutil.which("Xvfb")
if xvfb:
    display = ":97"
    server = subprocess.Popen([xvfb, display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1.0)
        startup("Xvfb", {"QT_QPA_PLATFORM": "xcb", "DISPLAY": display}, "under 1.5x")
    finally:
        server.terminate()
        server.wait()
else:
    add("start-up to first paint, Xvfb", None, "ms", "bare 765x730 Qt window", None,
        "under 1.5x", "not measured: Xvfb is not installed")

# Serial and HID exchanges in-process; the scaling of the block.
for part in ("serial", "hid", "scaling"):
    for r in run_json([os.path.join(bench, "exchange_benchmarks"), part], env):
        ref = r["referenceValue"] if r["referenceValue"] >= 0 else None
        add(r["figure"], r["value"], r["unit"], r["reference"], ref, r["goal"],
            f"{rel(bench)}/exchange_benchmarks {part}")

# Whole-process CLI against the whole-process raw pty echo of the same bytes.
defaults = os.path.join(scratch, "defaults.jxc")
subprocess.run([cli, "defaults", defaults], check=True, capture_output=True, env=env)
received = os.path.join(scratch, "received.jxc")
echo = os.path.join(bench, "pty_echo")
t, _ = processes([cli, "--simulate", "send", defaults], env)
rt, _ = processes([echo, defaults], env)
add("`marlovan-cli --simulate send`, whole process", t, "ms", "`pty_echo` of the same bytes", rt,
    "under 2x", f"{rel(cli)} --simulate send defaults.jxc (reference {rel(echo)} defaults.jxc)")
t, _ = processes([cli, "--simulate", "receive", received], env)
rt, _ = processes([echo, defaults, "--answer"], env)
add("`marlovan-cli --simulate receive`, whole process", t, "ms",
    "`pty_echo --answer` of the same bytes", rt, "",
    f"{rel(cli)} --simulate receive out.jxc (reference {rel(echo)} defaults.jxc --answer)")

# The game-profile watch at rest among 300 processes, against a plain scan of them.
for r in run_json([sys.executable, os.path.join(root, "benchmarks", "watchIdle.py"), build,
                   os.environ.get("MARLOVAN_WATCH_SECONDS", "60")], env):
    add(r["figure"], r["value"], r["unit"], r["reference"], r["referenceValue"], r["goal"],
        r["command"])

# Flashing through the simulated boot monitor: time, and the bytes on the wire against
# the image's own bytes.
flash_binary = os.path.join(bench, "flash_benchmarks")
if os.path.exists(flash_binary):
    flash = json.loads(subprocess.run([flash_binary, "--benchmark_format=json"], check=True,
                                      capture_output=True, text=True).stdout)
    for b in flash["benchmarks"]:
        if b.get("error_occurred"):
            continue
        args = dict(part.split(":") for part in b["name"].split("/")[1:] if ":" in part)
        how = ("extensions" if args.get("extensions") == "1" else "page by page") + ", " + \
            ("USB" if args.get("usb") == "1" else "plain serial line")
        image = 256 * 1024
        add(f"flash 256 KiB image (erase, write, verify), {how}", b["real_time"], "ms", "", None,
            "", f"{rel(flash_binary)} --benchmark_filter='{b['name']}'")
        add(f"bytes to the monitor, {how}", b["to_target_bytes"] / 1024, "KiB", "the image", image / 1024,
            "", "the same run")
        add(f"bytes from the monitor, {how}", b["from_target_bytes"] / 1024, "KiB", "the image",
            image / 1024, "", "the same run")
else:
    add("flash 256 KiB image", None, "ms", "", None, "", "not measured: no flash_benchmarks")

# The whole firmware update as `marlovan-cli --simulate flash` runs it, against a raw
# pty transfer of the image's bytes (there and back, `pty_echo IMAGE`); and what the
# host sends the monitor against the image's own bytes.
update_binary = os.path.join(bench, "update_benchmarks")
if os.path.exists(update_binary):
    update = json.loads(subprocess.run([update_binary, "--benchmark_format=json"], check=True,
                                       capture_output=True, text=True).stdout)
    goals = {4: "under 0.3 s", 240: "under 0.6 s"}
    for b in update["benchmarks"]:
        if b.get("error_occurred"):
            continue
        kib = int(b["name"].split("KiB:")[1].split("/")[0])
        image = os.path.join(scratch, f"image-{kib}.bin")
        with open(image, "wb") as f:
            f.write(os.urandom(kib * 1024))
        rt, _ = processes([echo, image], env)
        add(f"firmware update, {kib} KiB image (serial test, 1200-baud touch, search, erase, "
            f"write, verify, reset; the simulator's 200 ms restart included)", b["real_time"], "ms",
            "`pty_echo` of the image", rt, goals.get(kib, ""),
            f"{rel(update_binary)} --benchmark_filter='wholeUpdate/KiB:{kib}/' "
            f"(reference {rel(echo)} IMAGE)")
        add(f"bytes to the monitor, whole update, {kib} KiB image", b["wire_ratio"] * kib, "KiB",
            "the image", float(kib), "at most 1.02x" if kib >= 64 else "", "the same run")
else:
    add("firmware update", None, "ms", "", None, "", "not measured: no update_benchmarks")

# The soak.
soak = run_json([os.path.join(bench, "soak_benchmark"), str(soak_cycles)], env) if soak_cycles else []
shutil.rmtree(scratch, ignore_errors=True)


def number(v):
    if v is None:
        return "-"
    return f"{v:.3f}" if v < 10 else f"{v:.1f}"


print(f"Measured {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())} on "
      f"{platform.node()}: {os.cpu_count()} CPUs, "
      f"{next((l.split(':', 1)[1].strip() for l in open('/proc/cpuinfo') if l.startswith('model name')), '?')}, "
      f"load average {' '.join(f'{x:.2f}' for x in os.getloadavg())}, Release build.")
print()
print("| figure | measured | reference | reference measured | ratio | goal | command |")
print("|---|---|---|---|---|---|---|")
for figure, value, unit, reference, ref_value, goal, command in rows:
    ratio = f"{value / ref_value:.2f}x" if value is not None and ref_value else "-"
    shown = f"{number(value)} {unit}" if value is not None else "not measured"
    ref_shown = f"{number(ref_value)} {unit}" if ref_value is not None else "-"
    print(f"| {figure} | {shown} | {reference or '-'} | {ref_shown} | {ratio} | {goal or '-'} "
          f"| `{command}` |")
if not soak:
    sys.exit(0)
print()
print("| soak | cycles | failures | resident memory start | half-way | end | time |")
print("|---|---|---|---|---|---|---|")
for s in soak:
    print(f"| {s['soak']} send+receive | {s['cycles']} | {s['failures']} | "
          f"{s['rssStartKiB'] / 1024:.2f} MiB | {s['rssMiddleKiB'] / 1024:.2f} MiB | "
          f"{s['rssEndKiB'] / 1024:.2f} MiB | "
          f"{s['seconds']:.1f} s |")
print()
print(f"Soak command: `{rel(bench)}/soak_benchmark {soak_cycles}`")
