// The list of day-log names: kept in ascending order ignoring case, single selection,
// first filled with the matching names of a folder.
#pragma once

#include "daylog/DayLogNames.h"

#include <QListWidget>
#include <QString>
#include <QStringList>
#include <optional>

class QDir;

namespace velmorant {

class FileListBox : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int kItemHeight = 13;
    // Item data: the bytes the server listed for a name (DayLogName::raw).
    static constexpr int kRawNameRole = Qt::UserRole;

    explicit FileListBox(QWidget *parent = nullptr);

    // Inserts a name at its sorted place (ties go after their equals).
    void addItem(const QString &name);
    // The same for a listed name: its text shown, its bytes kept as kRawNameRole.
    void addItem(const DayLogName &name);
    void addItems(const QStringList &names);

    // Replaces the list with the names in folder that match mask (a "*.log" pattern).
    void fillFromFolder(const QDir &folder, const QString &mask);

    QStringList names() const;

    // The selected name with the bytes the server listed for it (its UTF-8 for a name that
    // did not come from a listing); nothing when no name is selected.
    std::optional<DayLogName> selectedName() const;

protected:
    bool event(QEvent *event) override;

private:
    int sortedRow(const QString &name) const;
};

} // namespace velmorant
