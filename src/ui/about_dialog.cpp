/*
 * Builds the "О программе" dialog once, in its constructor: an icon with three lines of product
 * text beside it, a browser with an HTML table of the linked libraries, and an OK button that
 * closes the dialog.
 */
#include "ui/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace verolith::ui {

namespace {

// One row of the library table: the library's name, what it is used for, and its licence, as UTF-8
// text.
struct Library {
    const char* name;
    const char* use;
    const char* licence;
};

// What the desktop program links, and under which licence each is used.
constexpr Library kLibraries[] = {
    {"Qt 6", "окна, списки, диалоги", "GNU LGPL 3"},
    {"libarchive", "распаковка архивов ZIP и RAR", "BSD (2 пункта)"},
    {"libjpeg-turbo", "чтение и запись JPEG, эскизы", "IJG, BSD (3 пункта), zlib"},
    {"libpng", "чтение PNG", "лицензия libpng"},
    {"zlib", "сжатие данных", "лицензия zlib"},
    {"jemalloc", "распределение памяти", "BSD (2 пункта)"},
};

} // namespace

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAbout"));
    setWindowTitle(QStringLiteral("О программе"));

    auto* picture = new QLabel(this);
    picture->setPixmap(windowIcon().pixmap(48, 48));
    auto* product = new QLabel(QStringLiteral("Tarnwell Verolith"), this);
    product->setObjectName(QStringLiteral("ProductName_Lbl"));
    QFont big = product->font();
    // The label gets 1.6 times its default point size and bold, so a 9-point font becomes 14.4
    // points.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    product->setFont(big);
    // VEROLITH_VERSION must be a string-literal macro given at build time, since QStringLiteral
    // takes it as a literal.
    auto* version = new QLabel(QStringLiteral("Версия %1").arg(QStringLiteral(VEROLITH_VERSION)), this);
    version->setObjectName(QStringLiteral("Version_Lbl"));
    auto* purpose = new QLabel(QStringLiteral("Каталогизатор компакт-дисков и папок"), this);

    QString rows;
    for (const Library& library : kLibraries)
        rows += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td><td>%3</td></tr>")
                    .arg(QString::fromUtf8(library.name), QString::fromUtf8(library.use),
                         QString::fromUtf8(library.licence));
    auto* libraries = new QTextBrowser(this);
    libraries->setObjectName(QStringLiteral("Libraries_Text"));
    // qVersion() reports the Qt the program runs with, which can differ from the Qt it was built
    // against.
    libraries->setHtml(QStringLiteral("<p>Программа использует библиотеки:</p>"
                                      "<table cellspacing='0' cellpadding='3'>%1</table>"
                                      "<p>Библиотека Qt работает в версии %2.</p>")
                           .arg(rows, QString::fromLatin1(qVersion())));
    libraries->setMinimumSize(460, 200);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    // The layouts are created without a parent and belong to the dialog once added to its top
    // layout. Stretch 1 gives the spare width to the text column and the spare height to the
    // library list.
    auto* head = new QHBoxLayout;
    head->addWidget(picture, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->addWidget(product);
    names->addWidget(version);
    names->addWidget(purpose);
    head->addLayout(names, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(libraries, 1);
    layout->addWidget(buttons);
}

} // namespace verolith::ui
