#pragma once
// The criteria of a file search: masks, the two size bounds, the two dates, the type
// name and the description text, each with the box that puts it in use. The search
// dialog and the report wizard show the same page and read the same record from it.

#include "search/search_criteria.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QSpinBox;

namespace verolith::ui {

// What the boxes hold, or why they cannot be searched with.
struct CriteriaCheck {
    std::optional<search::CriteriaInput> input;
    QString error; // set when input is empty
};

class SearchCriteriaPage : public QWidget {
    Q_OBJECT
public:
    // `now` sets the pickers: the last date now, the first a year before, same time.
    explicit SearchCriteriaPage(const QDateTime& now, QWidget* parent = nullptr);

    // The type box's list (the names as shown).
    void setTypeNames(const QStringList& names);
    // The criteria ticked, in stored text; an error for contradicting bounds, a
    // backwards date range or masks that name nothing.
    CriteriaCheck criteria() const;
    // The mask and description texts in use join their boxes' histories.
    void rememberTexts();
    // The focus goes to the mask box, its text selected for typing over.
    void focusMasks();

    // The dates the pickers stand for: the chosen day at the kept time of day.
    QDateTime firstDate() const;
    QDateTime lastDate() const;

signals:
    // Enter in a criterion box.
    void enterPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addRow(QGridLayout* grid, int row, QCheckBox* box, QWidget* control, QWidget* extra = nullptr);

    QCheckBox* maskBox_ = nullptr;
    QComboBox* masks_ = nullptr;
    QCheckBox* minBox_ = nullptr;
    QSpinBox* minSize_ = nullptr;
    QCheckBox* maxBox_ = nullptr;
    QSpinBox* maxSize_ = nullptr;
    QCheckBox* firstBox_ = nullptr;
    QDateEdit* firstDate_ = nullptr;
    QCheckBox* lastBox_ = nullptr;
    QDateEdit* lastDate_ = nullptr;
    QCheckBox* typeBox_ = nullptr;
    QComboBox* types_ = nullptr;
    QCheckBox* descrBox_ = nullptr;
    QComboBox* descr_ = nullptr;
    // The pickers show days; the time of day stays the one they were given.
    QTime firstTime_;
    QTime lastTime_;
    std::vector<std::pair<QCheckBox*, QWidget*>> rows_;
};

// Catalogue date-time (days since 30.12.1899) of a moment, and back.
double toCatalogueDate(const QDateTime& moment);

} // namespace verolith::ui
