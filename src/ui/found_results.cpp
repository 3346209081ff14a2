/*
 * Builds the warning about disks whose listings were not read whole, naming each disk by its
 * catalogue name, or by its id when the list lacks it.
 */
#include "ui/found_results.h"

#include "text/catalogue_name.h"

#include <QStringList>

namespace verolith::ui {

QString unreadListingsText(const std::vector<std::string>& unreadDisks, const store::DiskList& disks)
{
    // No unread disks gives an empty string.
    if (unreadDisks.empty())
        return {};
    QStringList names;
    for (const std::string& id : unreadDisks) {
        const store::TCDInfo* disk = store::findDiskById(disks, id);
        names << QStringLiteral("«%1»").arg(text::displayText(disk ? disk->Name : id));
    }
    return QStringLiteral("Не прочитаны списки файлов дисков: ") + names.join(QStringLiteral(", "));
}

} // namespace verolith::ui
