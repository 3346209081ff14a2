/*
 * Runs the duplicate search over the chosen disks on a thread of its own and hands the found
 * groups on as search results. start() reads the options, copies the disk list and launches the
 * run. The run posts progress to the bar and its outcome to finish(), which joins the thread and
 * either reports in the status line or accepts the dialog and emits resultsFound. thread_ is
 * non-null exactly while a run exists, and stop_ is the flag both threads share to end it early.
 */
#include "ui/duplicates_dialog.h"

#include "search/format_size.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"
#include "ui/search_task.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QVBoxLayout>

namespace verolith::ui {

namespace {

std::string groupCaption(const dups::DuplicateGroup& g)
{
    // formatSize gives CP1251 bytes, so they are read into the QString, and the finished caption
    // is converted back to CP1251.
    const QString caption = QStringLiteral("%1 шт. по %2, лишних %3")
                                .arg(g.entries.size())
                                .arg(text::fromCp1251(search::formatSize(g.size, search::kKilobytes)),
                                     text::fromCp1251(search::formatSize(g.wasted(), search::kKilobytes)));
    return text::toCp1251(caption);
}

} // namespace

std::shared_ptr<FoundResults> duplicateResults(const std::vector<dups::DuplicateGroup>& groups,
                                               const store::DiskList& disks)
{
    auto results = std::make_shared<FoundResults>();
    results->files = dups::flattenGroups(groups);
    std::vector<FoundGroup> nodes;
    std::int32_t first = 0;
    for (const dups::DuplicateGroup& g : groups) {
        // Each group takes the next entries.size() places of the flattened files: groups of 3 and
        // 2 give first 0 with end 3, then first 3 with end 5.
        const auto end = first + static_cast<std::int32_t>(g.entries.size());
        nodes.push_back({groupCaption(g), first, end});
        first = end;
    }
    // The disks of the found files are gathered, then ranked against the full disk list.
    for (const store::TFileInfo& f : results->files)
        results->disks.add(f.DiskId);
    results->disks.rank(disks);
    results->tree = buildGroupedFoundTree(results->files, nodes, disks);
    sortFoundTree(results->tree, 0, false);
    return results;
}

DuplicatesDialog::DuplicatesDialog(std::filesystem::path dataFolder, const store::DiskList& disks, QWidget* parent)
    : QDialog(parent), dataFolder_(std::move(dataFolder)), disks_(disks)
{
    setObjectName(QStringLiteral("DuplicatesDialog"));
    setWindowTitle(QStringLiteral("Поиск дубликатов"));
    auto* layout = new QVBoxLayout(this);

    auto* keyBox = new QGroupBox(QStringLiteral("Одинаковыми считать файлы"), this);
    auto* keyLayout = new QVBoxLayout(keyBox);
    byNameSize_ = new QRadioButton(QStringLiteral("с одинаковыми именем и размером"), keyBox);
    byNameSize_->setObjectName(QStringLiteral("ByNameSize_Rb"));
    bySizeDate_ = new QRadioButton(QStringLiteral("с одинаковыми размером и датой"), keyBox);
    bySizeDate_->setObjectName(QStringLiteral("BySizeDate_Rb"));
    byHash_ =
        new QRadioButton(QStringLiteral("с одинаковым содержимым (по хешу; без хеша - по имени и размеру)"), keyBox);
    byHash_->setObjectName(QStringLiteral("ByHash_Rb"));
    byNameSize_->setChecked(true);
    for (QRadioButton* b : {byNameSize_, bySizeDate_, byHash_})
        keyLayout->addWidget(b);
    layout->addWidget(keyBox);

    auto* form = new QFormLayout;
    minKilobytes_ = new QSpinBox(this);
    minKilobytes_->setObjectName(QStringLiteral("MinSize_SpEdit"));
    minKilobytes_->setRange(0, 999999999);
    minKilobytes_->setSuffix(QStringLiteral(" Кб"));
    form->addRow(QStringLiteral("Не меньше:"), minKilobytes_);
    layout->addLayout(form);
    groupOnly_ = new QCheckBox(this);
    groupOnly_->setObjectName(QStringLiteral("GroupOnly_Chb"));
    layout->addWidget(groupOnly_);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("Duplicates_Pb"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    layout->addWidget(progress_);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Status_Lbl"));
    layout->addWidget(status_);

    auto* buttons = new QDialogButtonBox(this);
    findButton_ = buttons->addButton(QStringLiteral("Найти"), QDialogButtonBox::AcceptRole);
    findButton_->setObjectName(QStringLiteral("Find_Btn"));
    closeButton_ = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    closeButton_->setObjectName(QStringLiteral("Close_Btn"));
    connect(findButton_, &QPushButton::clicked, this, &DuplicatesDialog::start);
    connect(closeButton_, &QPushButton::clicked, this, &DuplicatesDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(460);
}

DuplicatesDialog::~DuplicatesDialog()
{
    // The run reads stop_, dataFolder_ and progress_, so the dialog waits for it before those go
    // away.
    if (thread_) {
        stop_ = true;
        thread_->wait();
        delete thread_;
    }
}

void DuplicatesDialog::prepare(std::int32_t group)
{
    group_ = group;
    const int index = store::findGroupIndex(disks_, group);
    // A group counts only when it is not the all-disks group and still exists in the list.
    const bool real = group != store::kAllDisksGroup && index >= 0;
    groupOnly_->setText(real ? QStringLiteral("Только диски группы «%1»")
                                   .arg(text::displayText(disks_.groups[static_cast<size_t>(index)].name))
                             : QStringLiteral("Только диски выбранной группы"));
    groupOnly_->setEnabled(real);
    // An unchecked box means every disk, so a check left over from an earlier group cannot narrow
    // the next run.
    if (!real)
        groupOnly_->setChecked(false);
    progress_->setValue(0);
    status_->clear();
}

void DuplicatesDialog::setRunning(bool running)
{
    findButton_->setEnabled(!running);
    closeButton_->setText(running ? QStringLiteral("Стоп") : QStringLiteral("Закрыть"));
    for (QWidget* w : std::initializer_list<QWidget*>{byNameSize_, bySizeDate_, byHash_, minKilobytes_})
        w->setEnabled(!running);
    // The group checkbox becomes usable again only for a group other than all disks.
    groupOnly_->setEnabled(!running && group_ != store::kAllDisksGroup);
}

void DuplicatesDialog::reject()
{
    // While a run exists, Close and Escape only ask it to stop; the dialog stays open until
    // finish().
    if (thread_) {
        stop_ = true; // the run ends at its next check and reports nothing
        status_->setText(QStringLiteral("Остановка..."));
        return;
    }
    QDialog::reject();
}

void DuplicatesDialog::start()
{
    // A second click during a run is ignored.
    if (thread_)
        return;
    dups::DuplicateQuery query;
    query.by = byHash_->isChecked()       ? dups::DuplicateKey::Hash
               : bySizeDate_->isChecked() ? dups::DuplicateKey::SizeDate
                                          : dups::DuplicateKey::NameSize;
    // The minimum is at least 1 byte: 0 Кб gives 1, and 5 Кб gives 5120.
    query.minSize = std::max<std::int64_t>(1, std::int64_t{minKilobytes_->value()} * 1024);
    // The run reads a copy: a scan that ends meanwhile may change the list itself.
    auto list = std::make_shared<store::DiskList>(copyForSearch(disks_));
    std::vector<const store::TCDInfo*> chosen;
    const bool groupOnly = groupOnly_->isChecked();
    // The chosen pointers point into the copy, which the lambda holds by shared_ptr for as long as
    // the run lasts.
    for (const auto& disk : list->disks)
        if (!groupOnly || store::isGroupMember(*disk, group_))
            chosen.push_back(disk.get());
    stop_ = false;
    setRunning(true);
    progress_->setValue(0);
    status_->setText(QStringLiteral("Идёт поиск дубликатов..."));
    thread_ = QThread::create([this, list, chosen, query] {
        dups::DuplicateCallbacks callbacks;
        callbacks.stopRequested = [this] { return stop_.load(); };
        callbacks.progress = [this](std::size_t done, std::size_t total) {
            // The percent is an integer: 3 of 8 gives 37, and a total of 0 divides by 1.
            const int percent = static_cast<int>(done * 100 / std::max<std::size_t>(total, 1));
            QMetaObject::invokeMethod(
                progress_, [bar = progress_, percent] { bar->setValue(percent); }, Qt::QueuedConnection);
        };
        dups::DuplicateRun run = dups::findDuplicates(dataFolder_, chosen, query, callbacks);
        std::shared_ptr<FoundResults> results;
        // A stop requested after findDuplicates returned still discards the groups.
        const bool stopped = run.stopped || stop_;
        if (!stopped)
            results = duplicateResults(run.groups, *list);
        QMetaObject::invokeMethod(
            this, [this, results, groups = run.groups.size(), stopped] { finish(results, groups, stopped); },
            Qt::QueuedConnection);
    });
    thread_->start();
}

void DuplicatesDialog::finish(std::shared_ptr<FoundResults> results, std::size_t groups, bool stopped)
{
    // The worker posted this call as its last step, so the wait returns once its function has
    // ended.
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    setRunning(false);
    if (stopped) {
        status_->setText(QStringLiteral("Поиск остановлен"));
        progress_->setValue(0);
        return;
    }
    progress_->setValue(100);
    // With no groups, the dialog stays open for another search.
    if (groups == 0) {
        status_->setText(QStringLiteral("Дубликатов не найдено"));
        return;
    }
    status_->clear();
    // The dialog is accepted before resultsFound is emitted, so it is already closed when
    // receivers see the results.
    accept();
    emit resultsFound(std::move(results), groups);
}

} // namespace verolith::ui
