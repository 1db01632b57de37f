#!/usr/bin/env python3
"""Counts words in the player-facing text of data/*.json.

Every string that holds at least one Chinese character is read, except those
inside conditions, effects and rewards (they name flags and ids, not prose).
Each string is credited to a region: the region of the row's place (`node`),
else the row's own `region` field, else a region key above it (echo and retold
tables are keyed by region), else the region of its file.

    tools/text_counts.py [--data DIR] [--word W ...] [--rows W|handover]

Prints the number of 汉字, then for each word its count and its rate per
10,000 汉字 over the whole game and in each region; with --rows, the rows
that hold a word, most uses first, or the scenes with a hand-over sentence.
"""
import argparse
import glob
import json
import os
import re
import sys
from collections import Counter, defaultdict

HAN = re.compile(r"[\u4e00-\u9fff]")
SKIP_KEYS = {"cond", "effects", "flag_req", "flag_not", "rewards", "fx",
             "need", "gate", "req", "id", "node", "from"}
REGIONS = ("青州", "江南", "中原", "塞北")
WORDS = ("账", "名字", "三百", "一页", "碎银")
# 「…推/塞/递…给你」: a sentence of an event's prose in which the hero is
# handed something (pushed, slipped or passed over to him).
HANDOVER = re.compile(r"[推塞递](?:给|到|进|来|过|回)")
SENTENCE = re.compile(r"[^。！？]+")


def file_region(path):
    name = os.path.basename(path)
    if name.startswith("saibei"):
        return "塞北"
    if name.startswith("zhongyuan"):
        return "中原"
    return "青州"


def node_regions(data):
    regions = {}
    for rows in data.values():
        for table, value in rows.items():
            if table.startswith("NODES"):
                for node in value:
                    regions[node["id"]] = node.get("region", "青州")
    return regions


def walk(value, where, region, nodes, out, prose=False):
    """Collects (row label, region, text, is prose) for every Chinese string;
    prose is a paragraph of an event's text or an ending's epilogue."""
    if isinstance(value, str):
        if HAN.search(value):
            out.append((where, region, value, prose))
    elif isinstance(value, list):
        for item in value:
            label = where
            if isinstance(item, dict) and isinstance(item.get("id"), str):
                label = f"{where.split(':')[0]}:{item['id']}"
            walk(item, label, region, nodes, out, prose)
    elif isinstance(value, dict):
        if isinstance(value.get("node"), str) and value["node"] in nodes:
            region = nodes[value["node"]]
        elif value.get("region") in REGIONS:
            region = value["region"]
        for key, item in value.items():
            if key in SKIP_KEYS:
                continue
            sub_region = key if key in REGIONS else region
            walk(item, where, sub_region, nodes, out,
                 key in ("text", "epilogue") and isinstance(item, list))


def collect(data_dir):
    data = {}
    for path in sorted(glob.glob(os.path.join(data_dir, "*.json"))):
        with open(path, encoding="utf-8") as f:
            data[path] = json.load(f)
    nodes = node_regions(data)
    strings = []
    for path, rows in data.items():
        for table, value in rows.items():
            walk(value, table, file_region(path), nodes, strings)
    return strings


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", default=os.path.join(here, "..", "data"))
    parser.add_argument("--word", action="append", default=[])
    parser.add_argument("--rows", metavar="WORD")
    args = parser.parse_args()
    strings = collect(args.data)
    words = tuple(args.word) or WORDS

    han = Counter()
    for _, region, text, _ in strings:
        han[region] += len(HAN.findall(text))
    total = sum(han.values())
    print(f"汉字 {total}  " + "  ".join(f"{r} {han[r]}" for r in REGIONS))
    for word in words:
        per = Counter()
        for _, region, text, _ in strings:
            per[region] += text.count(word)
        n = sum(per.values())
        rates = "  ".join(f"{r} {per[r]} ({per[r] * 1e4 / max(han[r], 1):.1f})"
                          for r in REGIONS)
        print(f"{word}: {n} = {n * 1e4 / max(total, 1):.1f} per 10,000  |  {rates}")

    scenes = defaultdict(list)
    for where, _, text, prose in strings:
        table = where.split(":")[0]
        if prose and ":" in where and "EVENTS" in table:
            scenes[where] += SENTENCE.findall(text)
    handed = sorted(w for w, said in scenes.items()
                    if any(HANDOVER.search(s) and "你" in s for s in said))
    print(f"hand-over sentence: in {len(handed)} of {len(scenes)} scenes"
          f" (at most {len(scenes) // 5} wanted)")
    if args.rows == "handover":
        for where in handed:
            print(f"  {where}")

    if args.rows and args.rows != "handover":
        per_row = Counter()
        for where, _, text, _ in strings:
            per_row[where] += text.count(args.rows)
        for where, n in per_row.most_common():
            if n:
                print(f"  {n:3d}  {where}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
