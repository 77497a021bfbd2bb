/*
 * Shows application-modal, one-button message boxes. Each is titled with the owner window's title,
 * or the application's display name when there is no owner, and is centred on a screen once it has
 * its shown size.
 */
#include "app/widgets/MessageBox.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

namespace velmorant {

namespace {

// Centred on the screen once its final size is known, which is only when it is shown.
class CentredMessageBox final : public QMessageBox
{
public:
    CentredMessageBox(Icon icon, const QString &title, const QString &text, QWidget *owner)
        : QMessageBox(icon, title, text, QMessageBox::Ok, owner)
    {
        setWindowModality(Qt::ApplicationModal);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        // Centring runs after the base show handler, when the frame holds its final size. The
        // primary screen is used when there is no owner, and with no screen at all the box stays
        // where Qt put it.
        QMessageBox::showEvent(event);
        const QScreen *screen =
            parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        QRect frame = frameGeometry();
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
};

QString captionOf(QWidget *owner)
{
    return owner ? owner->window()->windowTitle() : QGuiApplication::applicationDisplayName();
}

} // namespace

void ShowMessage(QWidget *owner, const QString &text)
{
    CentredMessageBox box(QMessageBox::NoIcon, captionOf(owner), text, owner);
    box.exec();
}

void ShowErrorMessage(QWidget *owner, const QString &text)
{
    CentredMessageBox box(QMessageBox::Critical, captionOf(owner), text, owner);
    box.exec();
}

} // namespace velmorant
