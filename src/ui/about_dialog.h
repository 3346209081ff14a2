#pragma once
// "О программе": the product, its version and the libraries it is built with.

#include <QDialog>

namespace verolith::ui {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

} // namespace verolith::ui
