// The keys help (F1): every key of the window and what it does, read from the window's actions
// themselves, so the list can never miss a key or name one that is gone.
#pragma once

#include <QDialog>

class QTableWidget;

namespace velmorant {

class WindowActions;

class KeysHelp : public QDialog
{
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("단축키");

    // A box of `window` over the actions; hidden until toggled.
    KeysHelp(const WindowActions &actions, QWidget &window);

    // Opens the box with the keys as they are bound now, or closes it.
    void toggle();
    // The rows shown: the keys, then what they do.
    QList<QPair<QString, QString>> rows() const;

private:
    void fill();

    const WindowActions &m_actions;
    QTableWidget *m_table;
};

} // namespace velmorant
