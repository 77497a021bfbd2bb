#include "AppTestSupport.h"

#include "app/Fonts.h"
#include "app/HandlerActivity.h"
#include "app/ProgramState.h"
#include "app/RunControls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>
#include <QTimer>

namespace velmorant::testing {

void resetProgramState()
{
    Listbreak = QStringLiteral("0");
    FTP_Tag = 0;
    activeHandlers().reset();
}

void MainFormFixture::SetUp()
{
    resetProgramState();
    installFontSubstitutions();
    form = std::make_unique<Tmain_Form>();
    form->runControls().setEndProgram([this] { ++endProgramCalls; });
    form->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QApplication::processEvents();
}

void MainFormFixture::TearDown()
{
    form.reset();
    resetProgramState();
}

namespace {

void sendMouse(QWidget *target, QEvent::Type type, QPoint global, Qt::MouseButtons buttons)
{
    const QPointF local = target->mapFromGlobal(global);
    QMouseEvent event(type, local, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

void dragSplitterTo(QSplitter &splitter, int width)
{
    QSplitterHandle *handle = splitter.handle(1);
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    const QPoint from = handle->mapToGlobal(grip);
    const QPoint to = splitter.mapToGlobal(QPoint(width + grip.x(), handle->y() + grip.y()));
    sendMouse(handle, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(handle, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    sendMouse(handle, QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(handle, QEvent::MouseButtonRelease, to, Qt::NoButton);
    QApplication::processEvents();
}

ModalBoxAnswerer::ModalBoxAnswerer() : m_seen(std::make_shared<SeenBox>())
{
    auto *timer = new QTimer(QApplication::instance());
    m_timer = timer;
    auto seen = m_seen;
    auto polls = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, seen, polls] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            if (++*polls > 500)
                timer->deleteLater(); // nothing came: let the test fail on `seen`
            return;
        }
        timer->stop();
        seen->seen = true;
        seen->text = box->text();
        seen->title = box->windowTitle();
        seen->buttonCount = static_cast<int>(box->buttons().size());
        seen->hasOk = box->button(QMessageBox::Ok) != nullptr;
        seen->applicationModal = box->windowModality() == Qt::ApplicationModal;
        seen->frame = box->frameGeometry();
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
        timer->deleteLater();
    });
    timer->start();
}

ModalBoxAnswerer::~ModalBoxAnswerer()
{
    if (m_timer)
        m_timer->deleteLater();
}

} // namespace velmorant::testing
