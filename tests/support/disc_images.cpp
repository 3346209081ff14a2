/*
 * Builds disc and floppy images by running xorriso, mkudffs and mkfs.fat found on the machine, and
 * computes the serial expected for an ISO image directly from its bytes. Each make function looks
 * its tool up with findSystemTool and returns false when it is absent. It then runs the tool
 * through runSystemTool, which counts success only as a normal exit with status 0 within a minute.
 * expectedIsoSerial scans the image with sectorsWhere for a Joliet or primary volume descriptor
 * and hands that sector to laneSums.
 */
#include "support/disc_images.h"

#include <QProcess>
#include <QStandardPaths>

namespace verolith::testsupport {

std::string findSystemTool(const std::string& name)
{
    const QString tool = QString::fromStdString(name);
    QString found = QStandardPaths::findExecutable(tool);
    if (found.isEmpty())
        found = QStandardPaths::findExecutable(tool, {"/usr/sbin", "/sbin"});
    return found.toStdString();
}

bool runSystemTool(const std::string& tool, const std::vector<std::string>& arguments)
{
    QProcess process;
    QStringList list;
    for (const auto& a : arguments)
        list << QString::fromStdString(a);
    process.start(QString::fromStdString(tool), list);
    // Closing standard input means a tool that tries to read from it sees end of input.
    process.closeWriteChannel();
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool makeIsoImage(const std::filesystem::path& tree, const std::filesystem::path& image, const std::string& volumeId,
                  bool joliet)
{
    const std::string xorriso = findSystemTool("xorriso");
    return !xorriso.empty()
           && runSystemTool(xorriso, {"-charset", "UTF-8", "-outdev", image.string(), "-volid", volumeId, "-joliet",
                                      joliet ? "on" : "off", "-map", tree.string(), "/", "-commit"});
}

bool makeUdfImage(const std::filesystem::path& image, const std::string& label)
{
    const std::string mkudffs = findSystemTool("mkudffs");
    if (mkudffs.empty())
        return false;
    // resize_file needs the image file to exist already; it grows it to 4 << 20 = 4194304 bytes,
    // 2048 sectors of 2048 bytes, for mkudffs to format.
    std::filesystem::resize_file(image, 4 << 20);
    return runSystemTool(mkudffs, {"-b", "2048", "--label=" + label, image.string()});
}

bool makeFatImage(const std::filesystem::path& image, const std::string& serial, const std::string& label, int fatBits,
                  int kilobytes)
{
    const std::string mkfs = findSystemTool("mkfs.fat");
    if (mkfs.empty())
        return false;
    // -C makes mkfs.fat create the image file itself, and the size in kilobytes must come last,
    // after the image path.
    std::vector<std::string> arguments{"-C", "-F", std::to_string(fatBits), "-i", serial};
    if (!label.empty()) {
        arguments.push_back("-n");
        arguments.push_back(label);
    }
    arguments.push_back(image.string());
    arguments.push_back(std::to_string(kilobytes));
    return runSystemTool(mkfs, arguments);
}

std::vector<std::int64_t> sectorsWhere(const std::string& image, bool (*test)(const std::string& sector))
{
    std::vector<std::int64_t> found;
    // Only whole sectors count: a 5000-byte image yields sectors 0 and 1, and its last 904 bytes
    // are skipped.
    for (std::size_t at = 0; at + 2048 <= image.size(); at += 2048)
        if (test(image.substr(at, 2048)))
            found.push_back(static_cast<std::int64_t>(at / 2048));
    return found;
}

std::uint32_t laneSums(const std::string& image, std::int64_t offset, const int (&laneOrder)[4])
{
    // Byte i adds in full to lane i % 4, and only the totals are reduced modulo 256, so a lane
    // total of 300 gives 44.
    unsigned long total[4] = {0, 0, 0, 0};
    for (int i = 0; i < 2048; ++i)
        total[i % 4] += static_cast<unsigned char>(image.at(static_cast<std::size_t>(offset + i)));
    std::uint32_t serial = 0;
    for (int lane : laneOrder)
        serial = serial << 8 | static_cast<std::uint32_t>(total[lane] % 256);
    return serial;
}

} // namespace verolith::testsupport

namespace verolith::testsupport {

std::uint32_t expectedIsoSerial(const std::string& image)
{
    auto joliet = sectorsWhere(image, [](const std::string& s) {
        // Type 2 with "CD001" marks a supplementary descriptor; "%/" at bytes 88 and 89 is what
        // picks it as Joliet here.
        return s.compare(0, 6,
                         "\x02"
                         "CD001")
                   == 0
               && s.compare(88, 2, "%/") == 0;
    });
    auto primary = sectorsWhere(image, [](const std::string& s) {
        return s.compare(0, 6,
                         "\x01"
                         "CD001")
               == 0;
    });
    // Joliet wins over the primary descriptor; with neither present, primary.at(0) throws
    // std::out_of_range.
    const std::int64_t sector = !joliet.empty() ? joliet.front() : primary.at(0);
    return laneSums(image, sector * 2048, {0, 1, 2, 3});
}

} // namespace verolith::testsupport
