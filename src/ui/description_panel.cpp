/*
 * Fills the description panel for one catalogued object. showObject lists the stored description
 * entries whose names start with the object's number and an underscore, shows the first of them
 * and shows the object's thumbnail when the disk has one. A click in the names list, or F8 through
 * showAsDos, reads the chosen entry again through showEntry. showEntry rebuilds the stored entry
 * name from number_ and the shown name, so source_ and number_ must still hold what the last
 * showObject set. descriptionDisplayText turns the stored bytes into the memo's text.
 */
#include "ui/description_panel.h"

#include "store/disk_order.h"
#include "store/indexed_container.h"
#include "text/codepage.h"
#include "ui/disk_images.h"
#include "ui/thumbnail_tile.h"

#include <QApplication>
#include <QCollator>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>

#include <algorithm>

namespace verolith::ui {

QString descriptionDisplayText(std::string_view stored, bool dos)
{
    std::string bytes(stored);
    // The blanks replace zero bytes before the DOS conversion, so the plain reading and the DOS
    // reading see the same blanks.
    std::replace(bytes.begin(), bytes.end(), '\0', ' ');
    if (dos)
        bytes = text::dosToAnsiDisplay(bytes);
    QString shown = text::fromCp1251(bytes);
    // Only CR LF pairs become single line feeds; a lone CR is left as it is.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

DescriptionPanel::DescriptionPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DescriptionBase_Panel"));
    names_ = new QListWidget(this);
    names_->setObjectName(QStringLiteral("DescrList_lb"));
    names_->setFixedWidth(120);
    thumb_ = new QLabel(this);
    thumb_->setObjectName(QStringLiteral("Thumb_image"));
    thumb_->setFixedSize(kThumbSide, kThumbSide);
    thumb_->hide();
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Descr_memo"));
    memo_->setReadOnly(true);
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    memo_->setFont(font);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(names_);
    layout->addWidget(thumb_, 0, Qt::AlignTop);
    layout->addWidget(memo_, 1);

    // A click always reads the entry without the DOS table, which is how F8's DOS view lasts only
    // until the next click.
    connect(names_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { showEntry(item->text(), false); });
}

void DescriptionPanel::clear()
{
    names_->clear();
    memo_->clear();
    thumb_->hide();
    // With number_ at -1, showEntry returns at once until the next showObject sets a number.
    number_ = -1;
}

void DescriptionPanel::showObject(const DescriptionSource& source, std::int32_t number)
{
    // Clearing first empties the list and the memo and hides the last object's thumbnail, so an
    // object with no descriptions and no picture leaves the panel empty.
    clear();
    source_ = source;
    number_ = number;
    if (number < 0)
        return;
    if (source.descriptionIndex) {
        // Example: object 12 gives the prefix "12_" and the pattern "12_*", and an entry
        // "12_readme.txt" is listed as "readme.txt".
        const std::string prefix = std::to_string(number) + "_";
        QStringList names;
        for (const std::string& name :
             store::listEntryNames(*source.descriptionIndex, source.descriptionContainer, prefix + "*")) {
            // The key also holds entries such as "12.jpg" elsewhere; only "12_..." count.
            if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
                names.push_back(text::fromCp1251(std::string_view(name).substr(prefix.size())));
        }
        if (names.size() > 1) {
            const QCollator collator = store::nameCollator();
            std::sort(names.begin(), names.end(),
                      [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        }
        names_->addItems(names);
        // The first name is selected and read at once, so the memo is filled without a click.
        if (!names.isEmpty()) {
            names_->setCurrentRow(0);
            showEntry(names.front(), false);
        }
    }
    // The thumbnail is looked up by the same object number; with no DiskImages, or no readable
    // JPEG, the label stays hidden.
    const QImage picture = source.images ? source.images->thumbnail(number) : QImage();
    if (!picture.isNull()) {
        QPixmap tile = renderTile(picture, {}, kThumbSide, true, QApplication::palette().color(QPalette::Base));
        thumb_->setPixmap(tile);
        thumb_->show();
    }
}

void DescriptionPanel::showAsDos()
{
    if (const QListWidgetItem* item = names_->currentItem())
        showEntry(item->text(), true);
}

void DescriptionPanel::showEntry(const QString& name, bool dos)
{
    // The memo is emptied first, so an entry that is missing or does not read leaves it blank.
    memo_->clear();
    if (number_ < 0 || !source_.descriptionIndex)
        return;
    // Example: object 12 with the shown name "readme.txt" reads the entry "12_readme.txt".
    const std::string entry = std::to_string(number_) + "_" + text::toCp1251(name);
    std::string stream;
    if (store::readEntry(*source_.descriptionIndex, source_.descriptionContainer, entry, stream))
        memo_->setPlainText(descriptionDisplayText(stream, dos));
}

} // namespace verolith::ui
