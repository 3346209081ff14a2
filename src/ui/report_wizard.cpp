/*
 * The three-step report dialog. prepare() resets it before each showing. next() leaves step one
 * for the places and criteria page when new data is chosen, and for the look page otherwise.
 * buildReport() saves the look into the settings, then either starts SearchTask, whose finished
 * signal keeps the files in reportData_ and calls writeReport(), or writes at once from the search
 * results or the previous data. writeReport() picks the HTML or text writer, accepts the dialog
 * and opens the file. While running_ is set, the buttons stay disabled and reject() asks before
 * stopping the search.
 */
#include "ui/report_wizard.h"

#include "help/help_topics.h"
#include "search/date_format.h"
#include "search/html_report.h"
#include "search/report_files.h"
#include "search/text_report.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"
#include "text/datetime.h"
#include "ui/found_results.h"
#include "ui/help_system.h"
#include "ui/main_window.h"
#include "ui/search_criteria_page.h"
#include "ui/search_dialog.h"
#include "ui/search_task.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace verolith::ui {

namespace {

// These values are the indices of the pages in steps_, so they must follow the order in which the
// constructor adds the pages.
enum Step { FirstStep = 0, PlacesStep = 1, LookStep = 2 };

// The formats offered in the date column's box, in the order fillDateFormats adds them.
constexpr std::array<const char*, 10> kDateFormats{"mm.dd.yy",    "mm.dd.yyyy", "mm.dd.yy hh:nn", "mmm.dd.yy",
                                                   "mmm.dd.yyyy", "dd.mm.yy",   "dd.mm.yyyy",     "dd.mm.yy hh:nn",
                                                   "dd.mmm.yy",   "dd.mmm.yyyy"};

QString title() { return QString::fromLatin1(kApplicationTitle); }

// The name with the kind's extension in place of its own (a name without an
// extension gets it added).
QString withExtension(const QString& name, bool html)
{
    // A dot counts only after the last slash of either kind. "C:\rep.v1\Report" keeps its whole
    // name and becomes "C:\rep.v1\Report.html", while "out/report.txt" becomes "out/report.html".
    // With no dot, lastIndexOf gives -1, which is not greater than the slash index, so the name is
    // kept.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString base = dot > slash ? name.left(dot) : name;
    return base + (html ? QStringLiteral(".html") : QStringLiteral(".txt"));
}

void paint(QLabel* panel, const QColor& background)
{
    // A QLabel does not fill its background by default, so the Window colour shows only once
    // auto-fill is turned on.
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, background);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
}

} // namespace

// Takes the low byte as red, the next as green and the third as blue, and ignores the high byte.
// For example, 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
QColor colourOf(std::int32_t stored)
{
    const auto v = static_cast<std::uint32_t>(stored);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

// The inverse of colourOf. Alpha is dropped and the high byte is always zero.
std::int32_t storedColour(const QColor& colour) { return colour.red() | (colour.green() << 8) | (colour.blue() << 16); }

// The default opener hands the file to the desktop through QDesktopServices; setOpener replaces
// it.
ReportWizard::ReportWizard(const SearchDialogContext& context, store::Settings& settings, QWidget* parent)
    : QDialog(parent), context_(context), settings_(settings),
      task_(std::make_unique<SearchTask>(context.dataFolder, context.disks)),
      opener_([](const std::filesystem::path& file) {
          QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
      })
{
    setObjectName(QStringLiteral("TReportWizard"));
    setWindowTitle(QStringLiteral("Создание отчёта"));
    setHelpTopic(this, help::kReportsTopic);

    // The pages are added in the order FirstStep, PlacesStep, LookStep. The places step holds the
    // search dialog's places and criteria side by side.
    steps_ = new QStackedWidget(this);
    steps_->setObjectName(QStringLiteral("ReportMaster_PageControl"));
    steps_->addWidget(buildFirstStep());
    auto* placesStep = new QWidget(steps_);
    places_ = new SearchPlaces(context, placesStep);
    criteria_ = new SearchCriteriaPage(QDateTime::currentDateTime(), placesStep);
    criteria_->setTypeNames(searchTypeNames());
    auto* placesLayout = new QHBoxLayout(placesStep);
    placesLayout->setContentsMargins(0, 0, 0, 0);
    placesLayout->addWidget(places_, 1);
    placesLayout->addWidget(criteria_, 1);
    steps_->addWidget(placesStep);
    steps_->addWidget(buildLookStep());

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Status_Panel0"));
    progress_ = new QProgressBar(this);
    progress_->setMaximumHeight(16);
    progress_->setTextVisible(false);
    progress_->hide();
    nextButton_ = new QPushButton(QStringLiteral("Далее>>"), this);
    nextButton_->setObjectName(QStringLiteral("Next_Btn"));
    reportButton_ = new QPushButton(QStringLiteral("Отчёт"), this);
    reportButton_->setObjectName(QStringLiteral("Report_Btn"));
    reportButton_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("Cancel_Btn"));
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_);
    buttons->addWidget(progress_, 1);
    buttons->addStretch(1);
    buttons->addWidget(nextButton_);
    buttons->addWidget(reportButton_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(steps_, 1);
    layout->addLayout(buttons);
    resize(660, 420);

    connect(nextButton_, &QPushButton::clicked, this, &ReportWizard::next);
    connect(reportButton_, &QPushButton::clicked, this, &ReportWizard::buildReport);
    connect(cancel, &QPushButton::clicked, this, &ReportWizard::reject);
    connect(criteria_, &SearchCriteriaPage::enterPressed, this, &ReportWizard::buildReport);
    connect(places_, &SearchPlaces::checksChanged, this, &ReportWizard::updateButtons);
    // QProgressBar takes int, so the range is capped at INT_MAX, and done is capped at total so
    // the value never passes the range.
    connect(task_.get(), &SearchTask::itemsDone, this, [this](qulonglong done, qulonglong total, bool folders) {
        status_->setText(
            (folders ? QStringLiteral("Обработано папок %1 из %2") : QStringLiteral("Обработано дисков %1 из %2"))
                .arg(done)
                .arg(total));
        progress_->setRange(0, static_cast<int>(std::min<qulonglong>(total, INT_MAX)));
        progress_->setValue(static_cast<int>(std::min(done, total)));
    });
    // The results are moved into reportData_, so the "previous report" choice offers them next
    // time. A null result comes from a stop confirmed in reject().
    connect(task_.get(), &SearchTask::finished, this, [this](std::shared_ptr<FoundResults> results) {
        running_ = false;
        progress_->hide();
        QApplication::restoreOverrideCursor();
        // A confirmed stop leaves no data for this report nor for the next.
        reportData_ = results ? std::move(results->files) : std::vector<store::TFileInfo>();
        if (!results) {
            QDialog::reject();
            return;
        }
        writeReport(reportData_);
    });
}

ReportWizard::~ReportWizard() = default;

// Builds the first step: the report's kind, its data source and its file name.
QWidget* ReportWizard::buildFirstStep()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ReportParam_Sheet"));
    auto* kind = new QGroupBox(QStringLiteral(" Вид отчёта: "), page);
    html_ = new QRadioButton(QStringLiteral("HTML (*.html)"), kind);
    html_->setObjectName(QStringLiteral("ReportKindHtml_RBtn"));
    text_ = new QRadioButton(QStringLiteral("Текстовый (*.txt)  "), kind);
    text_->setObjectName(QStringLiteral("ReportKindText_RBtn"));
    auto* kindLayout = new QVBoxLayout(kind);
    kindLayout->addWidget(html_);
    kindLayout->addWidget(text_);

    auto* dataBox = new QGroupBox(QStringLiteral(" Отбор данных для отчёта: "), page);
    newData_ = new QRadioButton(QStringLiteral("Отобрать данные для отчёта"), dataBox);
    newData_->setObjectName(QStringLiteral("ReportTip1_Rbtn"));
    previousData_ = new QRadioButton(QStringLiteral("Использовать данные из предыдущего отчёта"), dataBox);
    previousData_->setObjectName(QStringLiteral("ReportTip2_Rbtn"));
    searchData_ = new QRadioButton(QStringLiteral("Формировать отчёт из результатов поиска"), dataBox);
    searchData_->setObjectName(QStringLiteral("ReportTip3_Rbtn"));
    auto* dataLayout = new QVBoxLayout(dataBox);
    dataLayout->addWidget(newData_);
    dataLayout->addWidget(previousData_);
    dataLayout->addWidget(searchData_);

    auto* file = new QGroupBox(QStringLiteral(" Имя файла: "), page);
    fileName_ = new QLineEdit(file);
    fileName_->setObjectName(QStringLiteral("FileName_Edit"));
    auto* browse = new QPushButton(QStringLiteral("..."), file);
    browse->setObjectName(QStringLiteral("GetReportDir_Btn"));
    browse->setAutoDefault(false);
    browse->setFixedWidth(32);
    auto* fileLayout = new QHBoxLayout(file);
    fileLayout->addWidget(fileName_, 1);
    fileLayout->addWidget(browse);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(kind);
    layout->addWidget(dataBox);
    layout->addWidget(file);
    layout->addStretch(1);

    // Only html_ is connected. Checking text_ unchecks html_, which emits toggled too, so
    // applyKind runs for either choice.
    connect(html_, &QRadioButton::toggled, this, &ReportWizard::applyKind);
    for (QRadioButton* choice : {newData_, previousData_, searchData_})
        connect(choice, &QRadioButton::toggled, this, &ReportWizard::updateButtons);
    connect(browse, &QPushButton::clicked, this, &ReportWizard::chooseFile);
    return page;
}

// Builds the look step. The date format, size unit and column checks are written to the settings
// as soon as the user changes them. The font and the colours are saved only in buildReport.
QWidget* ReportWizard::buildLookStep()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("ReportInterface_Sheet"));
    auto* texts = new QGroupBox(page);
    title_ = new QLineEdit(QStringLiteral("Отчёт по дискам"), texts);
    title_->setObjectName(QStringLiteral("ReportTitle_Edit"));
    comment_ = new QPlainTextEdit(texts);
    comment_->setObjectName(QStringLiteral("Comment_Memo"));
    comment_->setMaximumHeight(70);
    auto* textsLayout = new QFormLayout(texts);
    textsLayout->addRow(QStringLiteral("Заголовок:"), title_);
    textsLayout->addRow(QStringLiteral("Комментарий:"), comment_);

    auto* columns = new QGroupBox(QStringLiteral("Колонки "), page);
    sizeColumn_ = new QCheckBox(QStringLiteral("Размер:"), columns);
    sizeColumn_->setObjectName(QStringLiteral("ColSize_Chb"));
    sizeUnit_ = new QComboBox(columns);
    sizeUnit_->setObjectName(QStringLiteral("SizeType_Cb"));
    sizeUnit_->addItems({QStringLiteral("б"), QStringLiteral("Кб"), QStringLiteral("Мб")});
    dateColumn_ = new QCheckBox(QStringLiteral("Дата:"), columns);
    dateColumn_->setObjectName(QStringLiteral("ColDate_Chb"));
    dateFormat_ = new QComboBox(columns);
    dateFormat_->setObjectName(QStringLiteral("ColDate_cb"));
    auto* columnsLayout = new QGridLayout(columns);
    columnsLayout->addWidget(sizeColumn_, 0, 0);
    columnsLayout->addWidget(sizeUnit_, 0, 1);
    columnsLayout->addWidget(dateColumn_, 1, 0);
    columnsLayout->addWidget(dateFormat_, 1, 1);
    columnsLayout->setColumnStretch(1, 1);

    htmlGroup_ = new QGroupBox(QStringLiteral("Параметры отчёта HTML"), page);
    htmlGroup_->setObjectName(QStringLiteral("HtmlParams_GrBox"));
    sample_ = new QLabel(QStringLiteral("Аa..Яя Bb..Zz "), htmlGroup_);
    sample_->setObjectName(QStringLiteral("MainColor_Panel"));
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setMinimumHeight(48);
    pageColour_ = new QLabel(htmlGroup_);
    pageColour_->setObjectName(QStringLiteral("BackGround_Panel"));
    pageColour_->setMinimumSize(48, 48);
    pageColour_->setFrameShape(QFrame::Box);
    auto* font = new QPushButton(QStringLiteral("Шрифт"), htmlGroup_);
    font->setObjectName(QStringLiteral("Font_Btn"));
    auto* rows = new QPushButton(QStringLiteral("Цвет фона"), htmlGroup_);
    rows->setObjectName(QStringLiteral("FontColor_Btn"));
    auto* whole = new QPushButton(QStringLiteral("Общий фон"), htmlGroup_);
    whole->setObjectName(QStringLiteral("BackGroundColor_Btn"));
    for (QPushButton* b : {font, rows, whole})
        b->setAutoDefault(false);
    auto* htmlLayout = new QGridLayout(htmlGroup_);
    htmlLayout->addWidget(sample_, 0, 0, 3, 1);
    htmlLayout->addWidget(font, 0, 1);
    htmlLayout->addWidget(rows, 1, 1);
    htmlLayout->addWidget(whole, 2, 1);
    htmlLayout->addWidget(pageColour_, 0, 2, 3, 1);
    htmlLayout->setColumnStretch(0, 1);

    textGroup_ = new QGroupBox(QStringLiteral("Параметры текстового отчёта"), page);
    textGroup_->setObjectName(QStringLiteral("TextParams_GrBox"));
    separator_ = new QLineEdit(textGroup_);
    separator_->setObjectName(QStringLiteral("Separator_Edit"));
    separator_->setMaxLength(1);
    separator_->setFixedWidth(40);
    separatorPreview_ = new QLineEdit(textGroup_);
    separatorPreview_->setObjectName(QStringLiteral("SeparatorsString_Edit"));
    separatorPreview_->setReadOnly(true);
    auto* textLayout = new QHBoxLayout(textGroup_);
    textLayout->addWidget(new QLabel(QStringLiteral("Разделитель:"), textGroup_));
    textLayout->addWidget(separator_);
    textLayout->addWidget(separatorPreview_, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(texts);
    layout->addWidget(columns);
    layout->addWidget(htmlGroup_);
    layout->addWidget(textGroup_);
    layout->addStretch(1);

    connect(separator_, &QLineEdit::textChanged, this,
            [this](const QString& text) { separatorPreview_->setText(text.repeated(81)); });
    connect(dateFormat_, &QComboBox::activated, this,
            [this] { settings_.report.dateFormat = dateFormat_->currentData().toByteArray().toStdString(); });
    connect(sizeUnit_, &QComboBox::activated, this, [this](int unit) { settings_.report.sizeUnit = unit; });
    connect(sizeColumn_, &QCheckBox::toggled, this,
            [this](bool on) { settings_[store::kReportColumnSize] = on ? 1 : 0; });
    connect(dateColumn_, &QCheckBox::toggled, this,
            [this](bool on) { settings_[store::kReportColumnData] = on ? 1 : 0; });
    // Qt's font dialog has no colour box: the text colour is the button's second item.
    auto* fontMenu = new QMenu(font);
    fontMenu->setObjectName(QStringLiteral("Font_Menu"));
    fontMenu->addAction(QStringLiteral("Шрифт..."), this, [this] {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, sample_->font(), this);
        if (ok)
            sample_->setFont(chosen);
    });
    fontMenu->addAction(QStringLiteral("Цвет текста..."), this, [this] {
        const QColor chosen = QColorDialog::getColor(sample_->palette().color(QPalette::WindowText), this);
        if (!chosen.isValid())
            return;
        QPalette palette = sample_->palette();
        palette.setColor(QPalette::WindowText, chosen);
        sample_->setPalette(palette);
    });
    font->setMenu(fontMenu);
    connect(rows, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(sample_->palette().color(QPalette::Window), this);
        if (chosen.isValid())
            paint(sample_, chosen);
    });
    connect(whole, &QPushButton::clicked, this, &ReportWizard::choosePageColour);
    // A click on the page's colour panel chooses it too.
    pageColour_->installEventFilter(this);
    return page;
}

void ReportWizard::choosePageColour()
{
    const QColor chosen = QColorDialog::getColor(pageColour_->palette().color(QPalette::Window), this);
    if (chosen.isValid())
        paint(pageColour_, chosen);
}

// Only a left-button release on the page colour panel is consumed. All other events go on to
// QDialog.
bool ReportWizard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pageColour_ && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        choosePageColour();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Resets the wizard for one showing. The search results pointer is only kept, not owned, so it
// must outlive the report.
void ReportWizard::prepare(const FoundResults* searchResults, SearchScopePage scope, const store::TCDInfo* loadedDisk,
                           const store::TDiskTree* tree, const store::TDiskTreeNode* selectedFolder,
                           const catalogue::ThemesNode* selectedNode)
{
    searchResults_ = searchResults;
    const store::TReportParam& r = settings_.report;
    steps_->setCurrentIndex(FirstStep);
    const bool hasResults = searchResults && !searchResults->files.empty();
    // The search results choice needs at least one found file, and the previous data choice needs
    // data kept from the last run.
    searchData_->setEnabled(hasResults);
    previousData_->setEnabled(!reportData_.empty());
    // The data chosen last time stays chosen while it is there: a report made again
    // skips the selection.
    if (!searchData_->isEnabled() && searchData_->isChecked())
        newData_->setChecked(true);
    if (!previousData_->isEnabled() && previousData_->isChecked())
        newData_->setChecked(true);
    {
        // The signal is blocked so that forcing HTML does not run applyKind, which would write
        // reportType and rename a file name that is replaced on the next line anyway.
        const QSignalBlocker blocker(html_);
        html_->setChecked(true);
    }
    // A fresh name in the last report's folder, with ".html" because the kind was just reset to
    // HTML.
    const std::filesystem::path unique = search::uniqueFileName(r.folder, "Report", ".html");
    fileName_->setText(QString::fromStdString(unique.string()));
    {
        // The signals are blocked so that restoring the checks from the settings does not write
        // them back through the toggled handlers.
        const QSignalBlocker size(sizeColumn_), date(dateColumn_);
        sizeColumn_->setChecked(settings_.isOn(store::kReportColumnSize));
        dateColumn_->setChecked(settings_.isOn(store::kReportColumnData));
    }
    // The box has three units, so a stored value outside 0..2 is clamped.
    sizeUnit_->setCurrentIndex(std::clamp(r.sizeUnit, 0, 2));
    QFont font(text::fromCp1251(r.fontName));
    // QFont needs a positive point size, so a stored size of zero or below becomes 1.
    font.setPointSize(std::max(r.fontSize, 1));
    sample_->setFont(font);
    QPalette palette = sample_->palette();
    palette.setColor(QPalette::WindowText, colourOf(r.fontColor));
    sample_->setPalette(palette);
    paint(sample_, colourOf(r.backgroundColor));
    paint(pageColour_, colourOf(r.mainColor));
    // A stored separator of 0 is shown as '~', the same default that buildReport writes back for
    // an empty field.
    separator_->setText(QString(QChar::fromLatin1(r.separator == 0 ? '~' : r.separator)));
    separatorPreview_->setText(separator_->text().repeated(81));
    places_->prepare(scope, loadedDisk, tree, selectedFolder, selectedNode);
    status_->clear();
    progress_->hide();
    nextButton_->show();
    updateButtons();
}

// Returns 1 for new data, 2 for the previous report's data and 3 for the search results. Search
// results are checked first.
int ReportWizard::dataSource() const { return searchData_->isChecked() ? 3 : previousData_->isChecked() ? 2 : 1; }

void ReportWizard::applyKind()
{
    fileName_->setText(withExtension(fileName_->text(), html_->isChecked()));
    settings_.report.reportType = html_->isChecked() ? 0 : 1;
}

// If the chosen name has no suffix, the extension of the current kind is added. The filter picked
// in the dialog does not change the kind.
void ReportWizard::chooseFile()
{
    QString chosen = QFileDialog::getSaveFileName(
        this, QString(), fileName_->text(), QStringLiteral("Документ HTML (*.html *.htm);;Текстовый документ (*.txt)"),
        nullptr, QFileDialog::HideNameFilterDetails);
    if (chosen.isEmpty())
        return;
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += html_->isChecked() ? QStringLiteral(".html") : QStringLiteral(".txt");
    fileName_->setText(chosen);
}

// Does nothing while a search runs, so the buttons it disabled stay disabled. On the places step,
// both buttons need at least one checked place. On the first step, "Отчёт" is enabled only when
// the data already exists (source 2 or 3).
void ReportWizard::updateButtons()
{
    if (running_)
        return;
    const int step = steps_->currentIndex();
    if (step == PlacesStep) {
        status_->setText(places_->checkedText());
        const bool any = places_->checkedCount() > 0;
        nextButton_->setEnabled(any);
        reportButton_->setEnabled(any);
        return;
    }
    status_->clear();
    nextButton_->setEnabled(true);
    reportButton_->setEnabled(step == LookStep || dataSource() != 1);
}

// When close is true the dialog is rejected first and the message is shown over the parent,
// because the dialog is already hidden. QDialog::reject is called directly to skip the stop
// question in the override.
void ReportWizard::failCreate(const QString& name, bool close)
{
    if (close)
        QDialog::reject();
    QMessageBox::critical(close ? parentWidget() : this, title(), QStringLiteral("Ошибка создания файла! ") + name);
}

// Each item shows the format and today's date in that format, and keeps the raw format as its
// data. If the used format is not offered but is non-empty, it goes first and index 0 selects it.
// An empty format also leaves index 0, which is "mm.dd.yy". For "dd.mm.yyyy" the index is 6.
void ReportWizard::fillDateFormats()
{
    const double now = text::currentDateTime();
    dateFormat_->clear();
    auto add = [&](const std::string& format) {
        dateFormat_->addItem(text::fromCp1251(format) + QLatin1Char(' ')
                                 + text::fromCp1251(search::formatDateTimeAs(format, now)) + QLatin1Char(' '),
                             QByteArray::fromStdString(format));
    };
    // The format the report will use is the one shown, also when it is none of those
    // offered (the program's own default is not among them).
    const std::string& used = settings_.report.dateFormat;
    const bool offered = std::find(kDateFormats.begin(), kDateFormats.end(), used) != kDateFormats.end();
    if (!offered && !used.empty())
        add(used);
    int selected = 0;
    for (const char* format : kDateFormats) {
        if (used == format)
            selected = dateFormat_->count();
        add(format);
    }
    dateFormat_->setCurrentIndex(selected);
}

void ReportWizard::next()
{
    // The name must be non-empty and creatable before leaving step one. Any existing file of that
    // name is then deleted here, before a report is written.
    if (steps_->currentIndex() == FirstStep) {
        const QString name = fileName_->text();
        const std::filesystem::path file(name.toStdString());
        if (name.isEmpty() || !search::canCreateFile(file)) {
            failCreate(name, false);
            return;
        }
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        const bool html = html_->isChecked();
        // Only the settings group of the chosen kind appears on the look step.
        htmlGroup_->setVisible(html);
        textGroup_->setVisible(!html);
        if (dataSource() == 1) {
            steps_->setCurrentIndex(PlacesStep);
            criteria_->focusMasks();
        } else {
            // Without new data the places step is skipped. The look step is last, so Next is
            // hidden.
            fillDateFormats();
            steps_->setCurrentIndex(LookStep);
            nextButton_->hide();
        }
    } else if (steps_->currentIndex() == PlacesStep) {
        fillDateFormats();
        steps_->setCurrentIndex(LookStep);
        nextButton_->hide();
    }
    updateButtons();
}

void ReportWizard::buildReport()
{
    // Enter in the criteria page also calls this, so the running flag and the button's state are
    // checked here as well.
    if (running_ || !reportButton_->isEnabled())
        return;
    const QString name = fileName_->text();
    file_ = std::filesystem::path(name.toStdString());
    store::TReportParam& r = settings_.report;
    // The look is saved to the settings before the file check, so it is kept even when creating
    // the file fails. Only the first code page 1251 byte of the separator is stored.
    r.fontName = text::toCp1251(sample_->font().family());
    r.fontSize = sample_->font().pointSize();
    r.fontColor = storedColour(sample_->palette().color(QPalette::WindowText));
    r.backgroundColor = storedColour(sample_->palette().color(QPalette::Window));
    r.mainColor = storedColour(pageColour_->palette().color(QPalette::Window));
    const QString typed = separator_->text();
    r.separator = typed.isEmpty() ? '~' : text::toCp1251(typed).front();
    if (name.isEmpty() || !search::canCreateFile(file_)) {
        failCreate(name, true);
        return;
    }
    // The folder is remembered so that the next prepare proposes a unique name there.
    r.folder = file_.parent_path();
    const int source = dataSource();
    if (source == 1) {
        // If the criteria cannot be read, a warning with the error text is shown and the wizard
        // stays open.
        const CriteriaCheck check = criteria_->criteria();
        if (!check.input) {
            QMessageBox::warning(this, title(), check.error);
            return;
        }
        criteria_->rememberTexts();
        // The search runs asynchronously. The report is written later from the finished handler,
        // and until then the buttons are off and the cursor is busy.
        running_ = true;
        nextButton_->setEnabled(false);
        reportButton_->setEnabled(false);
        progress_->show();
        QApplication::setOverrideCursor(Qt::BusyCursor);
        // No criterion is needed: with none every file of the places is taken.
        task_->start(places_->scope(), search::convertCondition(*check.input), search::SearchMode::Report);
        return;
    }
    // Source 3 writes the current search results; otherwise the kept reportData_ is written.
    writeReport(source == 3 && searchResults_ ? searchResults_->files : reportData_);
}

void ReportWizard::writeReport(std::vector<store::TFileInfo> list)
{
    // Works on a copy, so clearing the date format or setting the size unit to -1 for an unchecked
    // column changes only this write, never the saved settings.
    store::TReportParam param = settings_.report;
    if (!dateColumn_->isChecked())
        param.dateFormat.clear();
    if (!sizeColumn_->isChecked())
        param.sizeUnit = -1;
    bool written;
    if (html_->isChecked()) {
        const search::ReportTexts texts{title_->text(), comment_->toPlainText()};
        written = search::writeHtmlReport(file_, list, param, texts, context_.disks);
    } else {
        // The text report gets the separator, the date format, the size unit and a width of 80.
        const search::TextReportLayout layout{param.separator, param.dateFormat, param.sizeUnit, 80};
        written = search::writeTextReport(file_, list, layout, context_.disks);
    }
    status_->clear();
    updateButtons();
    // A failed write closes the dialog with an error and opens nothing. On success the dialog is
    // accepted before the opener runs.
    if (!written) {
        failCreate(QString::fromStdString(file_.string()), true);
        return;
    }
    accept();
    opener_(file_);
}

// Closes at once when no search runs. Otherwise it asks first.
void ReportWizard::reject()
{
    if (!running_) {
        QDialog::reject();
        return;
    }
    const auto answer = QMessageBox::question(this, title(), QStringLiteral("Вы хотите прервать поиск?"),
                                              QMessageBox::Yes | QMessageBox::No);
    // The run reports back with no data; the dialog closes then.
    if (answer == QMessageBox::Yes && running_)
        task_->confirmStop();
}

} // namespace verolith::ui
