/*
 * Loads the style sheet and checks that it is non-empty and parses, then installs Fusion, the dark
 * palette and the sheet together. Any failure returns a reason before the application is changed,
 * and applyDarkStyleOrReport turns that reason into an error dialog.
 */
#include "app/widgets/DarkStyle.h"

#include "app/widgets/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <memory>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

QPalette darkPalette()
{
    const QColor window(0x1f, 0x1f, 0x1f);
    const QColor base(0x2b, 0x2b, 0x2b);
    const QColor text(0xf0, 0xf0, 0xf0);
    const QColor disabledText(0x80, 0x80, 0x80);
    const QColor accent(0x1b, 0xa1, 0xe2);

    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x33, 0x33, 0x33));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    palette.setColor(QPalette::Midlight, QColor(0x3c, 0x3c, 0x3c));
    palette.setColor(QPalette::Mid, QColor(0x2d, 0x2d, 0x2d));
    palette.setColor(QPalette::Dark, QColor(0x14, 0x14, 0x14));
    palette.setColor(QPalette::Shadow, Qt::black);
    // Greys the text roles in the Disabled group only; the other groups keep the light text set
    // above.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x3c, 0x3c, 0x3c));
    return palette;
}

StyleResult failure(const QString &reason)
{
    return {false, reason};
}

// Qt only warns when a sheet does not parse; catch that warning on a probe widget.
QtMessageHandler previousHandler = nullptr;
// Set by parseWarningCatcher. It and previousHandler live at file scope because a QtMessageHandler
// is a plain function pointer with no context of its own.
bool parseWarningSeen = false;

void parseWarningCatcher(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    // Only the parse warning is swallowed; every other message goes on to the handler installed
    // before.
    if (type == QtWarningMsg && msg.contains(u"Could not parse"_s)) {
        parseWarningSeen = true;
        return;
    }
    if (previousHandler)
        previousHandler(type, context, msg);
}

bool sheetParses(const QString &sheet)
{
    parseWarningSeen = false;
    // The previous handler is kept so it can be restored afterwards and so unrelated messages
    // still reach it meanwhile.
    previousHandler = qInstallMessageHandler(parseWarningCatcher);
    {
        // A throwaway widget forces the sheet to be parsed now, and the inner scope destroys it
        // before the old handler is restored.
        QWidget probe;
        probe.setStyleSheet(sheet);
        probe.ensurePolished();
    }
    qInstallMessageHandler(previousHandler);
    return !parseWarningSeen;
}

} // namespace

QString darkStyleResourcePath()
{
    return u":/styles/MetropolisUIDark.qss"_s;
}

StyleResult applyDarkStyle(QApplication &app, const QString &sheetPath)
{
    QFile file(sheetPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return failure(u"스타일 리소스를 열 수 없습니다: "_s + sheetPath + u" ("_s +
                       file.errorString() + u')');
    // Read as UTF-8, whatever the system's locale.
    const QString sheet = QString::fromUtf8(file.readAll());
    if (sheet.trimmed().isEmpty())
        return failure(u"스타일 리소스가 비어 있습니다: "_s + sheetPath);
    if (!sheetParses(sheet))
        return failure(u"스타일 시트를 해석할 수 없습니다: "_s + sheetPath);

    // Owned here until setStyle takes it.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(u"Fusion"_s));
    if (!fusion)
        return failure(u"기본 스타일 \"Fusion\"이 없습니다."_s);

    QApplication::setStyle(fusion.release()); // the application takes ownership
    QApplication::setPalette(darkPalette());
    app.setStyleSheet(sheet);
    // Style, palette and sheet are set only on this path, so a failed call leaves the application
    // as it was.
    return {true, {}};
}

void applyDarkStyleOrReport(QApplication &app, const QString &sheetPath)
{
    const StyleResult result = applyDarkStyle(app, sheetPath);
    if (!result.applied) {
        // Shown without a parent widget; the program carries on with the style it already had.
        ShowErrorMessage(nullptr, u"스타일 \""_s + QString::fromUtf16(kDarkStyleName) +
                                      u"\"을(를) 적용할 수 없습니다.\n"_s + result.reason);
    }
}

} // namespace velmorant
