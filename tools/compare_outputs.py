#!/usr/bin/env python3
"""Runs two builds of the program on the same generated data and says whether every output is
identical: the console transcript, every part of the report workbook after inflating (`unzip -p`),
the price list that menu option 2 completes, its backups and the error log. A check for changes
that must not change any output, such as optimisations.

    tools/compare_outputs.py OLD_PROGRAM NEW_PROGRAM [--generator PATH] [--sizes 400,5000,50000]
                             [--cultures en_IN.UTF-8,en_US.UTF-8,de_DE.UTF-8,C] [--kinds text,cells]
                             [--keep DIR]

For every data kind (statements with dates as texts, or as date cells), size and culture, both
programs get a copy of the same workspace whose price list lacks a few SKU/size combinations, and
the same sessions under LC_ALL=<culture>: compute profit (which stops and lists the missing
combinations), update the price list, compute profit again (which writes the report). Texts
that depend on the time of the run are masked: the report's file name, the time of writing in the
workbooks' document properties (docProps/core.xml), the backups' time stamps and the log's entry
times. Prints one line per case and a verdict; exits with 1 on any difference.
"""

import argparse
import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

END = "2025-03-31"
UNPRICED = 3


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("old", type=Path)
    parser.add_argument("new", type=Path)
    parser.add_argument("--generator", type=Path,
                        help="generate_sample_data (default: beside NEW_PROGRAM in tools/)")
    parser.add_argument("--sizes", default="400,5000,50000")
    parser.add_argument("--cultures", default="en_IN.UTF-8,en_US.UTF-8,de_DE.UTF-8,C")
    parser.add_argument("--kinds", default="text,cells")
    parser.add_argument("--keep", type=Path, help="keep the workspaces in this folder")
    arguments = parser.parse_args()
    if arguments.generator is None:
        arguments.generator = arguments.new.resolve().parent / "tools" / "generate_sample_data"
    return arguments


def generate(generator, folder, size, kind):
    days = max(30, min(365, size // 100))
    command = [str(generator), str(folder), "--orders", str(size), "--days", str(days), "--end", END,
               "--unpriced", str(UNPRICED)]
    if kind == "cells":
        command.append("--date-cells")
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    start = subprocess.run(["date", "-d", f"{END} -{days - 1} days", "+%Y-%m-%d"], check=True,
                           capture_output=True, text=True).stdout.strip()
    return start


def run_program(program, workspace, culture, start):
    shutil.copy2(program, workspace / "VendaroCalculator")
    dates = f"{start}\n{END}\n"
    # Three sessions, each ending with exit: compute profit (it stops at the missing prices), update
    # the price list, compute profit again.
    sessions = ["1\n" + dates + "kk3\nk", "2\nkk3\nk", "1\n" + dates + "kk3\nk"]
    environment = dict(os.environ, LC_ALL=culture, LANG=culture)
    transcript = b""
    for script in sessions:
        result = subprocess.run([str(workspace / "VendaroCalculator")], cwd=workspace, input=script.encode(),
                                capture_output=True, env=environment, timeout=1800)
        transcript += result.stdout + b"\n--- stderr ---\n" + result.stderr + f"\n--- exit {result.returncode}\n".encode()
    return transcript


def masked_transcript(text):
    text = re.sub(rb"VendaroProfitReport_[^\n]*?\.xlsx", b"<report>", text)
    return re.sub(rb"(Data/Backup/[^\n]*)_\d{8}_\d{6}(_\d+)?\.xlsx", rb"\1_<time>.xlsx", text)


def masked_log(text):
    return re.sub(rb"^\[\d{4}-\d\d-\d\dT?[ \d:.]*\]", b"[<time>]", text, flags=re.M)


def masked_part(name, data):
    """A workbook part with the time it was written masked."""
    if name != "docProps/core.xml":
        return data
    return re.sub(rb"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", b"<time>", data)


def workbook_parts(path):
    """Part name -> inflated bytes, as `unzip -p` gives them, the writing time masked."""
    names = subprocess.run(["unzip", "-Z1", str(path)], check=True, capture_output=True).stdout.decode().split("\n")
    # unzip takes member names as wildcards: "[" opens a character class.
    return {name: masked_part(name, subprocess.run(["unzip", "-p", str(path), name.replace("[", "[[]")], check=True,
                                                   capture_output=True).stdout)
            for name in names if name and not name.endswith("/")}


def workbooks(folder):
    return sorted(folder.glob("*.xlsx")) if folder.exists() else []


def outputs(workspace, transcript):
    """Everything the run left, keyed by a name free of time stamps."""
    found = {"transcript": masked_transcript(transcript)}
    reports = workbooks(workspace / "Output")
    found["report count"] = str(len(reports)).encode()
    for report in reports:
        for name, data in workbook_parts(report).items():
            found["report:" + name] = data
    for price_list in workbooks(workspace / "Data"):
        for name, data in workbook_parts(price_list).items():
            found[f"price list {price_list.name}:{name}"] = data
    backups = workbooks(workspace / "Data" / "Backup")
    found["backup count"] = str(len(backups)).encode()
    for number, backup in enumerate(backups):
        found[f"backup {number}"] = backup.read_bytes()
    log = workspace / "Auth" / "log.txt"
    found["log"] = masked_log(log.read_bytes()) if log.exists() else b"<none>"
    return found


def differences(old, new):
    problems = []
    for key in sorted(set(old) | set(new)):
        if key not in old or key not in new:
            problems.append(f"{key}: only in {'new' if key not in old else 'old'}")
        elif old[key] != new[key]:
            at = next((i for i, (a, b) in enumerate(zip(old[key], new[key])) if a != b),
                      min(len(old[key]), len(new[key])))
            problems.append(f"{key}: differs at byte {at} (old {len(old[key])} bytes, new {len(new[key])}): "
                            f"old {old[key][max(0, at - 40):at + 40]!r} new {new[key][max(0, at - 40):at + 40]!r}")
    return problems


def main():
    arguments = parse_arguments()
    for program in (arguments.old, arguments.new, arguments.generator):
        if not os.access(program, os.X_OK):
            sys.exit(f"compare_outputs: no executable at {program}")
    root = Path(tempfile.mkdtemp(prefix="vendaro-compare-", dir=arguments.keep))
    cases = failed = 0
    try:
        for kind in arguments.kinds.split(","):
            for size in (int(text) for text in arguments.sizes.split(",")):
                data = root / f"{kind}-{size}-data"
                start = generate(arguments.generator, data, size, kind)
                for culture in arguments.cultures.split(","):
                    found = {}
                    for side, program in (("old", arguments.old), ("new", arguments.new)):
                        # The same folder for both: the transcript shows it.
                        workspace = root / f"{kind}-{size}-{culture}"
                        shutil.copytree(data, workspace)
                        found[side] = outputs(workspace, run_program(program.resolve(), workspace, culture, start))
                        if arguments.keep:
                            workspace.rename(root / f"{kind}-{size}-{culture}-{side}")
                        else:
                            shutil.rmtree(workspace)
                    problems = differences(found["old"], found["new"])
                    cases += 1
                    completed = b"Report exported to: " in found["new"]["transcript"]
                    parts = sum(1 for key in found["new"] if key.startswith("report:"))
                    status = "identical" if not problems else "DIFFERENT"
                    print(f"{kind:5} {size:>8} orders  {culture:12} {status} ({len(found['new']['transcript'])} "
                          f"transcript bytes, {parts} report parts{'' if completed else ', NO REPORT'})",
                          flush=True)
                    for problem in problems[:10]:
                        print("    " + problem)
                    if problems or not completed:
                        failed += 1
    finally:
        if not arguments.keep:
            shutil.rmtree(root)
    print(f"Verdict: {'all ' + str(cases) + ' cases identical' if not failed else str(failed) + ' of ' + str(cases) + ' cases DIFFER or did not complete'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
