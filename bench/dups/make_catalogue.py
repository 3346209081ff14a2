#!/usr/bin/env python3
# A synthetic catalogue for the duplicate search: DISKS disks of LINES listing lines
# each (1000 x 10 000 = ten million entries by default), in folders of 50 entries and
# one ZIP archive folder per disk. One file in twenty is a copy of a file of another
# disk (same name, size and date), the rest are unique.
#   make_catalogue.py HOME [DISKS] [LINES]
import os
import sys

home = sys.argv[1]
disks = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
per_disk = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
data = os.path.join(home, "data")
os.makedirs(data, exist_ok=True)
rows = []
for d in range(disks):
    disk_id = "%08x" % (0x10000000 + d)
    folder = os.path.join(data, "CD" + disk_id)
    os.makedirs(folder, exist_ok=True)
    lines = ["0\\E:*30.12.1899*0"]
    n = 1
    f = 0
    while n < per_disk:
        f += 1
        if f == 3:
            lines.append("1\\pack %d.zip|*30.12.1899*0" % d)
        else:
            lines.append("1\\folder %d*01.02.2004 10:15:00*0" % f)
        n += 1
        for k in range(49):
            if n >= per_disk:
                break
            i = n
            if i % 20 == 0:
                # a copy: the same file on every disk that has this line number
                name = "shared %d.mp3" % (i % 4000)
                size = 3000000 + (i % 4000) * 17
                date = "01.02.2004 10:15:00"
            else:
                name = "track %d-%d-%d.jpg" % (d, f, k)
                size = 1000 + d * 7919 + i * 31
                date = "%02d.%02d.%d %d:%02d:%02d" % (1 + d % 28, 1 + f % 12, 1990 + d // 28, k % 24, i % 60, 2 * (f % 30))
            lines.append("%s*%d*%s" % (name, size, date))
            n += 1
    with open(os.path.join(folder, "Files.Lst"), "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("cp1251"))
    rows.append("%s*Disk %d*LABEL %d*0*0*0**" % (disk_id, d, d))
with open(os.path.join(data, "CD.lst"), "wb") as out:
    out.write(("\r\n".join(rows) + "\r\n").encode("cp1251"))
print("catalogue: %d disks of %d lines" % (disks, per_disk))
