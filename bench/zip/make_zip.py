#!/usr/bin/env python3
"""A ZIP of many small members for the archive scan benchmark.

make_zip.py OUT MEMBERS DESCRIPTIONS
Members lie in folders of 100; every (MEMBERS / DESCRIPTIONS)-th one is a ".txt"
description of 2 KB of text, the others are 200-byte ".dat" files. Deflated, as
archivers write them.
"""
import sys
import zipfile


def main():
    out, members, descriptions = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    step = max(1, members // descriptions)
    text = ("Описание файла, строка текста.\n" * 64).encode("utf-8")[:2048]
    data = bytes(range(200))
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for i in range(members):
            folder = f"part{i // 100:04d}"
            if i % step == 0:
                archive.writestr(f"{folder}/note{i:06d}.txt", text)
            else:
                archive.writestr(f"{folder}/file{i:06d}.dat", data)


if __name__ == "__main__":
    main()
