/*
 * Builds the attributes page of the search dialog as rows of a check box and its control: masks,
 * lower and upper size in kilobytes, first and last date, file type and description. addRow links
 * each check box to its control's enabled state and puts the page's event filter on the control.
 * The filter then turns Enter into enterPressed, and a click on a switched-off control switches
 * its criterion on. criteria() reads only the checked rows into a search::CriteriaInput. It
 * returns an error text instead when the mask, size or date criteria cannot all hold.
 * rememberTexts() adds the used mask and description texts to their drop-down histories.
 */
#include "ui/search_criteria_page.h"

#include "search/masks.h"
#include "text/codepage.h"
#include "text/datetime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>

namespace verolith::ui {

namespace {

// The largest size the spin boxes accept; it still fits in the int that QSpinBox holds.
constexpr int kMostKilobytes = 999999999;

QComboBox* historyBox(const QString& name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    // NoInsert keeps Enter from adding the typed text as an item. Items are added only by
    // remember() or setTypeNames.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(180);
    return box;
}

QDateEdit* datePicker(const QString& name, const QDate& day, QWidget* parent)
{
    auto* picker = new QDateEdit(day, parent);
    picker->setObjectName(name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return picker;
}

QSpinBox* sizeBox(const QString& name, int value, int step, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(1, kMostKilobytes);
    box->setValue(value);
    box->setSingleStep(step);
    box->setGroupSeparatorShown(true);
    return box;
}

// Nothing when the criterion is off. Otherwise it returns the typed text converted by
// text::toCp1251, even when that text is blank.
std::optional<std::string> storedTextOf(const QCheckBox* box, const QComboBox* control)
{
    if (!box->isChecked())
        return std::nullopt;
    return text::toCp1251(control->currentText());
}

// The match is exact and case-sensitive. With "*.txt" in the list, typing "*.TXT" adds a second
// item, while typing "*.txt" again adds nothing. Texts of unused criteria and blank texts are
// never stored.
void remember(QComboBox* box, bool used)
{
    const QString typed = box->currentText();
    if (!used || typed.trimmed().isEmpty() || box->findText(typed, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
        return;
    box->addItem(typed);
    // Keeps the typed text on show after it is added.
    box->setCurrentText(typed);
}

} // namespace

// The date and time are split into fields for text::encodeDateTime; a moment it cannot encode
// becomes 0.0.
double toCatalogueDate(const QDateTime& moment)
{
    const QDate d = moment.date();
    const QTime t = moment.time();
    return text::encodeDateTime({d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()})
        .value_or(0.0);
}

// Both bounds carry the time of day at construction, because the pickers hold only a date. With
// now at 14:30, both dates end at 14:30, so the same day in both passes the order check.
SearchCriteriaPage::SearchCriteriaPage(const QDateTime& now, QWidget* parent)
    : QWidget(parent), firstTime_(now.time()), lastTime_(now.time())
{
    setObjectName(QStringLiteral("AttrSheet"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setColumnStretch(1, 1);

    maskBox_ = new QCheckBox(QStringLiteral("Маски файлов"), this);
    maskBox_->setObjectName(QStringLiteral("MaskList_Chb"));
    // Only the mask row starts switched on, with "*.*". Every other control starts disabled
    // through addRow.
    maskBox_->setChecked(true);
    masks_ = historyBox(QStringLiteral("MaskList_Cb"), this);
    masks_->setEditText(QStringLiteral("*.*"));
    addRow(grid, 0, maskBox_, masks_);

    minBox_ = new QCheckBox(QStringLiteral("Не менее "), this);
    minBox_->setObjectName(QStringLiteral("NeMenee_Chb"));
    minSize_ = sizeBox(QStringLiteral("NeMenee_SpEdit"), 1, 1, this);
    addRow(grid, 1, minBox_, minSize_, new QLabel(QStringLiteral("Кб"), this));
    maxBox_ = new QCheckBox(QStringLiteral("Не более "), this);
    maxBox_->setObjectName(QStringLiteral("NeBolee_Chb"));
    maxSize_ = sizeBox(QStringLiteral("NeBolee_SpEdit"), 10000, 10, this);
    addRow(grid, 2, maxBox_, maxSize_, new QLabel(QStringLiteral("Кб"), this));

    firstBox_ = new QCheckBox(QStringLiteral("С"), this);
    firstBox_->setObjectName(QStringLiteral("StartDate_Chb"));
    // The first date defaults to one year before today.
    firstDate_ = datePicker(QStringLiteral("StartDate_DatePick"), now.date().addMonths(-12), this);
    addRow(grid, 3, firstBox_, firstDate_);
    lastBox_ = new QCheckBox(QStringLiteral("По"), this);
    lastBox_->setObjectName(QStringLiteral("FinishDate_Chb"));
    lastDate_ = datePicker(QStringLiteral("FinishDate_DatePick"), now.date(), this);
    addRow(grid, 4, lastBox_, lastDate_);

    typeBox_ = new QCheckBox(QStringLiteral("Тип файлов"), this);
    typeBox_->setObjectName(QStringLiteral("FileTypes_Chb"));
    types_ = historyBox(QStringLiteral("FileTypes_Cb"), this);
    addRow(grid, 5, typeBox_, types_);
    descrBox_ = new QCheckBox(QStringLiteral("Описание"), this);
    descrBox_->setObjectName(QStringLiteral("Descr_Chb"));
    descr_ = historyBox(QStringLiteral("Descr_Cb"), this);
    addRow(grid, 6, descrBox_, descr_);
    // The empty stretching row below the seven rows keeps them at the top of the page.
    grid->setRowStretch(7, 1);
}

void SearchCriteriaPage::addRow(QGridLayout* grid, int row, QCheckBox* box, QWidget* control, QWidget* extra)
{
    grid->addWidget(box, row, 0);
    grid->addWidget(control, row, 1);
    if (extra)
        grid->addWidget(extra, row, 2);
    // Must follow the check box's initial state; after that, toggled keeps the two in step.
    control->setEnabled(box->isChecked());
    connect(box, &QCheckBox::toggled, control, &QWidget::setEnabled);
    control->installEventFilter(this);
    // In an editable combo box, key presses and clicks reach its line edit, so the filter is
    // installed there too.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
    // The pairs are what eventFilter searches to find the check box of a clicked control.
    rows_.emplace_back(box, control);
}

bool SearchCriteriaPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit enterPressed();
            // Returning true consumes the key, so the control never sees Return or Enter.
            return true;
        }
    }
    // A click on a control that is off puts its criterion in use. A disabled widget
    // gets no mouse events, so the filter sees the press on its way to the widget.
    if (event->type() == QEvent::MouseButtonPress) {
        for (auto& [box, control] : rows_) {
            if (watched == control && !control->isEnabled()) {
                // Checking the box fires toggled, which enables the control before it takes the
                // focus. The press itself is consumed.
                box->setChecked(true);
                control->setFocus(Qt::MouseFocusReason);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// clear() wipes the edit text of an editable box, so the typed type text is saved and put back.
void SearchCriteriaPage::setTypeNames(const QStringList& names)
{
    const QString typed = types_->currentText();
    types_->clear();
    types_->addItems(names);
    types_->setEditText(typed);
}

QDateTime SearchCriteriaPage::firstDate() const { return QDateTime(firstDate_->date(), firstTime_); }
QDateTime SearchCriteriaPage::lastDate() const { return QDateTime(lastDate_->date(), lastTime_); }

// Either the input or a message, never both. An unchecked row leaves its field empty.
CriteriaCheck SearchCriteriaPage::criteria() const
{
    search::CriteriaInput input;
    input.maskText = storedTextOf(maskBox_, masks_);
    if (minBox_->isChecked())
        input.minKilobytes = minSize_->value();
    if (maxBox_->isChecked())
        input.maxKilobytes = maxSize_->value();
    if (firstBox_->isChecked())
        input.firstDate = toCatalogueDate(firstDate());
    if (lastBox_->isChecked())
        input.lastDate = toCatalogueDate(lastDate());
    input.typeText = storedTextOf(typeBox_, types_);
    input.descriptionText = storedTextOf(descrBox_, descr_);

    // Criteria that can never hold together are told before a search that could only
    // find nothing.
    if (input.maskText && !masks_->currentText().trimmed().isEmpty() && search::buildMaskList(*input.maskText).empty())
        return {std::nullopt,
                QStringLiteral("Маски файлов не содержат ни одного образца имени: \"%1\"").arg(masks_->currentText())};
    // For example, 500 and 100 give "Нижняя граница размера (500 Кб) больше верхней (100 Кб)".
    if (input.minKilobytes && input.maxKilobytes && *input.minKilobytes > *input.maxKilobytes)
        return {std::nullopt, QStringLiteral("Нижняя граница размера (%1 Кб) больше верхней (%2 Кб)")
                                  .arg(*input.minKilobytes)
                                  .arg(*input.maxKilobytes)};
    // The dates are compared as encoded catalogue values. The message names the last date first.
    if (input.firstDate && input.lastDate && *input.firstDate > *input.lastDate)
        return {std::nullopt, QStringLiteral("Конечная дата поиска (%1) раньше начальной (%2)")
                                  .arg(lastDate().toString(QStringLiteral("dd.MM.yyyy hh:mm")),
                                       firstDate().toString(QStringLiteral("dd.MM.yyyy hh:mm")))};
    return {input, {}};
}

void SearchCriteriaPage::focusMasks()
{
    masks_->setFocus();
    // Selecting the whole text lets the next key press replace it.
    masks_->lineEdit()->selectAll();
}

// Only masks and descriptions gain history here; the type list comes from setTypeNames.
void SearchCriteriaPage::rememberTexts()
{
    remember(masks_, maskBox_->isChecked());
    remember(descr_, descrBox_->isChecked());
}

} // namespace verolith::ui
