#pragma once
// The wizard "Создание отчёта": step 1 the report's kind, its data (new data chosen
// like a search, the data of the previous report, or the current search results) and
// its file; step 2, for new data, the places and criteria of the search dialog; step 3
// the report's look. "Отчёт" writes the report with the engine's writers and opens it
// with the desktop's application for it.

#include "store/catalogue_records.h"
#include "store/settings.h"
#include "ui/search_places.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace verolith::ui {

class SearchCriteriaPage;
class SearchTask;
struct FoundResults;

// Opens a finished report; the desktop's default application unless a test sets one.
using ReportOpener = std::function<void(const std::filesystem::path&)>;

class ReportWizard : public QDialog {
    Q_OBJECT
public:
    ReportWizard(const SearchDialogContext& context, store::Settings& settings, QWidget* parent = nullptr);
    ~ReportWizard() override;

    // Before showing: the settings of the last report, the data choices that have data,
    // and the places as the search dialog would show them.
    void prepare(const FoundResults* searchResults, SearchScopePage scope, const store::TCDInfo* loadedDisk,
                 const store::TDiskTree* tree, const store::TDiskTreeNode* selectedFolder,
                 const catalogue::ThemesNode* selectedNode = nullptr);
    void setOpener(ReportOpener opener) { opener_ = std::move(opener); }

public slots:
    void next();
    void buildReport();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // "Общий фон", or a click on its panel.
    void choosePageColour();
    QWidget* buildFirstStep();
    QWidget* buildLookStep();
    void applyKind();
    void chooseFile();
    void fillDateFormats();
    void updateButtons();
    int dataSource() const;
    void writeReport(std::vector<store::TFileInfo> list);
    void failCreate(const QString& name, bool close);

    SearchDialogContext context_;
    store::Settings& settings_;
    std::unique_ptr<SearchTask> task_;
    ReportOpener opener_;
    const FoundResults* searchResults_ = nullptr;
    // The data of the last report that selected new data.
    std::vector<store::TFileInfo> reportData_;
    std::filesystem::path file_;

    QStackedWidget* steps_ = nullptr;
    QRadioButton* html_ = nullptr;
    QRadioButton* text_ = nullptr;
    QRadioButton* newData_ = nullptr;
    QRadioButton* previousData_ = nullptr;
    QRadioButton* searchData_ = nullptr;
    QLineEdit* fileName_ = nullptr;
    SearchPlaces* places_ = nullptr;
    SearchCriteriaPage* criteria_ = nullptr;
    QLineEdit* title_ = nullptr;
    QPlainTextEdit* comment_ = nullptr;
    QCheckBox* sizeColumn_ = nullptr;
    QComboBox* sizeUnit_ = nullptr;
    QCheckBox* dateColumn_ = nullptr;
    QComboBox* dateFormat_ = nullptr;
    QGroupBox* htmlGroup_ = nullptr;
    QGroupBox* textGroup_ = nullptr;
    QLabel* sample_ = nullptr;     // the font and the rows' colour
    QLabel* pageColour_ = nullptr; // the page's colour
    QLineEdit* separator_ = nullptr;
    QLineEdit* separatorPreview_ = nullptr;
    QLabel* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QPushButton* reportButton_ = nullptr;
    bool running_ = false;
};

// Windows colour values (red in the low byte) and back.
QColor colourOf(std::int32_t stored);
std::int32_t storedColour(const QColor& colour);

} // namespace verolith::ui
