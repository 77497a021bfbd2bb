// Qt's own texts in the window's menus and boxes are Korean.
#include "app/widgets/Translations.h"

#include "AppTestSupport.h"
#include "QtPrinting.h"
#include "app/widgets/SpinEdit.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimeEdit>
#include <memory>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

class Translations : public MainFormFixture
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(installKoreanTranslations(*qApp)); }
};

// Every action of a context menu, without its mnemonic and shortcut.
QStringList actionTexts(QMenu &menu)
{
    QStringList texts;
    for (QAction *action : menu.actions()) {
        if (!action->isSeparator())
            texts.append(action->text().remove(u'&').section(u'\t', 0, 0));
    }
    return texts;
}

bool hasLatinWord(const QString &text)
{
    static const QRegularExpression latin(u"[A-Za-z]{2,}"_s);
    return latin.match(text).hasMatch();
}

TEST_F(Translations, EditMenusOfTheControlBarAreKorean)
{
    std::unique_ptr<QMenu> editMenu(ui.Edit45->createStandardContextMenu());
    const QStringList editTexts = actionTexts(*editMenu);
    ASSERT_FALSE(editTexts.isEmpty());
    for (const QString &text : editTexts)
        EXPECT_FALSE(hasLatinWord(text)) << text.toStdString();

    // The spin box and the time pickers add their step actions to the same menu; the
    // translation of "Step up" stands for them.
    EXPECT_NE(QCoreApplication::translate("QAbstractSpinBox", "&Step up"), u"&Step up"_s);
    EXPECT_NE(QCoreApplication::translate("QAbstractSpinBox", "Step &down"), u"Step &down"_s);
}

TEST_F(Translations, TheMessageBoxButtonIsKorean)
{
    QMessageBox box(QMessageBox::NoIcon, u"Velmorant Viewer"_s, u"확인용"_s, QMessageBox::Ok);
    const QString text = box.button(QMessageBox::Ok)->text().remove(u'&');
    EXPECT_FALSE(hasLatinWord(text)) << text.toStdString();
}

} // namespace
} // namespace velmorant::testing
