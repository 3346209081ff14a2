# Sourced by the scan benchmarks. readers_off_home HOME: makes HOME afresh with a
# Verolith.ini that turns every reader off, so a scan is the walk and the listing, and
# fast rescans off, so repeated scans of one tree each read it again.
readers_off_home() {
  rm -rf "$1"
  mkdir -p "$1"
  cat >"$1/Verolith.ini" <<'INI'
[Scaning]
SaveICOInBD = 0
SaveDescription = 0
SaveAllTxtDescR = 0
ScanArchive = 0, SFX (*.exe),Rar  (*.rar),Zip  (*.zip),Cab (*.cab),Arj   (*.arj)
ScanID3Tag = 0
ScanAVI = 0
ScanPict = 0
ScanJPEG = 0
ScanExe = 0
ScanThumbnails=0,128,200,200,50,3,128,70,1
[Verolith]
FastRescan = 0
INI
}
