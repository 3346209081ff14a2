/*
 * Shows one hint of kTips at a time in a white panel beside a drawn bulb. A button steps through
 * the hints in a cycle, and a check box holds the start-up setting. Each showing reloads the check
 * box from the settings and picks a random first hint. Closing goes through done, which writes the
 * check box back, so the setting changes only when the dialog closes.
 */
#include "ui/tips_dialog.h"

#include "help/help_topics.h"
#include "ui/help_system.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace verolith::ui {

// The texts are UTF-8. showTip turns each "&&" into a single "&", so "Drag&&Drop" shows as
// "Drag&Drop".
const std::array<const char*, 11> kTips{
    "Используйте редактор групп. Нажав Ctrl + G Вы можете разместить диски в нужные группы.",
    "Для удобства просмотра результатов поиска существуют режим просмотра в виде списка и в виде дерева "
    "упорядоченного по дискам.",
    "Используйте Drag&&Drop при заполнении коллекции. Это заметно ускорит процесс создания коллекции.",
    "Для размещения файлов в нужном разделе коллекции используйте панель просмотра дисков и панель результатов "
    "поиска.",
    "Если Вы уже создали отчёт или отобрали файлы по различным критериям, при повторном формировании отчета можно "
    "сэкономить время, пропустив фазу отбора данных.",
    "... существует опция, позволяющая в процессе сканирования сохранять ВСЕ текстовые файлы в качестве описаний к "
    "папкам, в которых они размещены.",
    "Пункт меню \"Копирование\" при применении его к папке, отобранной при поиске, копирует только найденные файлы.",
    "Если диск плохо читается или программа не может отсканировать определенный диск, отключите сохранение эскизов "
    "и различных описаний, а также сканирование архивов. Это может помочь занести диск в базу.",
    "Регулярно сохранять базу необходимо, как и другие ваши данные, которыми вы дорожите. Чтобы сохранить базу "
    "просто заархивируйте, либо скопируйте куда-либо папку Data из папки программы (\\Program Files\\Tarnwell "
    "Verolith). Для восстановления базы удалите все файлы и папки внутри папки Data и распакуйте архив на место "
    "старой базы.",
    "Для уменьшения размера базы отключите сохранение ненужной информации при сканировании каждого из дисков: "
    "эскизы и описания различных форматов файлов. Нет нужды сохранять все эскизы с дисков. Сохраняйте их если на "
    "дисках есть интересующие вас картинки, например, фотографии. Отключайте сканирование архивов и сохранение всех "
    "текстовых описаний когда нет необходимости.",
    "Для ускорения сканирования дисков рекомендуется отключить антивирусный мониторинг. Далее можно посоветовать "
    "отключить различные опции сканирования. Например, не сохранять эскизы, не сканировать архивы, не сохранять "
    "описания исполнимых, MP3, и графических файлов.",
};

namespace {

// A light bulb drawn once: the window needs no picture files.
QPixmap bulbPicture()
{
    // The pixmap is 40 x 56 with a transparent fill, so only the bulb itself covers the white
    // panel behind the label.
    QPixmap picture(40, 56);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient centre sits up and to the left of the glass's centre at (20, 18), which puts
    // the pale highlight in the upper left.
    QRadialGradient glow(QPointF(16, 16), 20);
    glow.setColorAt(0, QColor(255, 255, 210));
    glow.setColorAt(1, QColor(250, 210, 40));
    p.setPen(QPen(QColor(150, 120, 0), 1.5));
    p.setBrush(glow);
    p.drawEllipse(QRectF(4, 2, 32, 32));
    p.setBrush(QColor(170, 170, 170));
    p.setPen(QPen(QColor(90, 90, 90), 1));
    // This draws the base below the glass, with two lines across it, and then a rounded cap under
    // the base.
    p.drawRect(QRectF(13, 33, 14, 12));
    p.drawLine(QPointF(13, 37), QPointF(27, 37));
    p.drawLine(QPointF(13, 41), QPointF(27, 41));
    p.setBrush(QColor(90, 90, 90));
    p.drawRoundedRect(QRectF(16, 45, 8, 5), 2, 2);
    return picture;
}

} // namespace

TipsDialog::TipsDialog(store::Settings& settings, HelpSystem* help, QWidget* parent)
    : QDialog(parent), settings_(settings)
{
    setObjectName(QStringLiteral("TTips"));
    setWindowTitle(QStringLiteral("Совет дня"));
    setHelpTopic(this, help::kTipOfDayTopic);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Tips_Panel"));
    // Without auto-fill the panel does not paint its own background, and the white palette would
    // not show.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(white);
    auto* bulb = new QLabel(panel);
    bulb->setObjectName(QStringLiteral("BulbImage"));
    bulb->setPixmap(bulbPicture());
    bulb->setAlignment(Qt::AlignTop);
    auto* header = new QLabel(QStringLiteral(" А знаете ли Вы? ..."), panel);
    header->setObjectName(QStringLiteral("Header_Lbl"));
    QFont headerFont(QStringLiteral("Arial"));
    headerFont.setPixelSize(16);
    headerFont.setBold(true);
    header->setFont(headerFont);
    text_ = new QLabel(panel);
    text_->setObjectName(QStringLiteral("TipsText_Lbl"));
    QFont textFont(QStringLiteral("Arial"));
    textFont.setPixelSize(13);
    text_->setFont(textFont);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label takes plain text, so a hint is never read as markup.
    text_->setTextFormat(Qt::PlainText);
    auto* textColumn = new QVBoxLayout;
    textColumn->addWidget(header);
    textColumn->addWidget(text_, 1);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(bulb, 0, Qt::AlignTop);
    panelLayout->addLayout(textColumn, 1);

    showAtStart_ = new QCheckBox(QStringLiteral("Показывать при запуске"), this);
    showAtStart_->setObjectName(QStringLiteral("ShowAtStartUp_Cb"));
    auto* next = new QPushButton(QStringLiteral("Следующий"), this);
    next->setObjectName(QStringLiteral("NextTip_Btn"));
    // Next is not auto-default, so Enter goes to Close, the default button, even while Next has
    // focus.
    next->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("Закрыть "), this);
    close->setObjectName(QStringLiteral("Close_Btn"));
    close->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(showAtStart_);
    bottom->addStretch(1);
    bottom->addWidget(next);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(bottom);

    // Next steps forward and wraps: from the last hint, index 10, it goes back to 0.
    connect(next, &QPushButton::clicked, this, [this] { showTip((current_ + 1) % static_cast<int>(kTips.size())); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // A null help system leaves the dialog without context help.
    if (help)
        installContextHelp(this, *help);
    // Room for the longest hint at the size of the original window.
    setMinimumSize(422, 244);
    resize(460, 290);
}

void TipsDialog::showTip(std::int32_t index)
{
    // Callers pass 0 to 10, the indices of kTips, since the index is cast and used directly.
    current_ = index;
    // The hints keep a doubled ampersand, as menu texts do; it shows as one.
    text_->setText(
        QString::fromUtf8(kTips[static_cast<size_t>(index)]).replace(QStringLiteral("&&"), QStringLiteral("&")));
}

void TipsDialog::showEvent(QShowEvent* event)
{
    // The box is read on every showing, so it matches the setting even if the setting changed
    // since the dialog was last shown.
    showAtStart_->setChecked(settings_.isOn(store::kShowTips));
    // The last hint is never the first one shown.
    showTip(static_cast<std::int32_t>(QRandomGenerator::global()->bounded(10)));
    QDialog::showEvent(event);
}

void TipsDialog::done(int result)
{
    // Every way of closing (the button, Esc, the window's close box) ends here.
    settings_[store::kShowTips] = showAtStart_->isChecked() ? 1 : 0;
    // The setting is stored before the base class closes the dialog and records its result.
    QDialog::done(result);
}

} // namespace verolith::ui
