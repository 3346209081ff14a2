#!/usr/bin/env python3
"""Builds the scan benchmark tree: FILES files in FOLDERS folders (nested up to four
levels), Latin and Cyrillic names, sizes from 0 to 64 KiB. Files are sparse, so the
tree costs inodes, not disk space; the walk only reads sizes and dates."""
import os
import random
import sys

root = sys.argv[1]
folders = int(sys.argv[2]) if len(sys.argv) > 2 else 10_000
files = int(sys.argv[3]) if len(sys.argv) > 3 else 200_000

rng = random.Random(2004)
latin = ["docs", "music", "photo", "backup", "src", "readme", "setup", "data", "misc", "video"]
cyrillic = ["документы", "музыка", "фото", "архив", "отчёт", "письма", "Разное", "Видео", "книги", "Проект"]


def name(i):
    return f"{rng.choice(latin if i % 2 else cyrillic)}_{i}"


paths = [root]
os.makedirs(root, exist_ok=True)
for i in range(folders - 1):
    parent = paths[rng.randrange(len(paths))] if len(paths) > 1 else root
    if parent.count(os.sep) - root.count(os.sep) >= 4:
        parent = root
    path = os.path.join(parent, name(i))
    os.mkdir(path)
    paths.append(path)

extensions = [".txt", ".mp3", ".jpg", ".doc", ".dat", ".html", ""]
for i in range(files):
    path = os.path.join(paths[i % len(paths)], name(i) + rng.choice(extensions))
    fd = os.open(path, os.O_WRONLY | os.O_CREAT, 0o644)
    os.ftruncate(fd, rng.randrange(64 * 1024 + 1))
    os.close(fd)
