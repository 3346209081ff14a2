#pragma once
// What a file list pane needs of the model it shows: the rows of the disk page's folder
// or of a node of the user's catalogue, with folder rows and file rows, the list
// styles' icon sizes and the typed search over the captions.

#include <QAbstractTableModel>
#include <QList>
#include <QStringView>

namespace verolith::ui {

class FileRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Own icons are drawn large in the large-icon style.
    virtual void setLargeIcons(bool large) = 0;
    virtual void setThumbnailSide(int side, bool interpolate) = 0;
    // The first row at or after `start` whose caption begins with the text, letter case
    // ignored, wrapping round; `start` itself when none does.
    virtual int findRow(QStringView typed, int start) const = 0;
    virtual QString rowCaption(int row) const = 0;
    virtual bool isFolderRow(int row) const = 0;
    virtual bool isFileRow(int row) const = 0;
    // The least width of each column of the table style.
    virtual QList<int> columnWidths() const = 0;
};

} // namespace verolith::ui
