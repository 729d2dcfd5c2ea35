#include "gui/BvTools/TextDialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
// Presses OK of whatever text viewer is up, from the event loop that exec() runs.
void PressOkWhenShown()
{
    QTimer::singleShot(0, [] {
        auto* aDialog = qobject_cast<TextDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(aDialog, nullptr);
        aDialog->okButton()->click();
    });
}
}

TEST(TextDialog, PlainTextGetsItsOwnDocumentInCourierNew9)
{
    TextDialog aDialog;
    aDialog.display(QStringLiteral("Raw Device List"), QStringLiteral("{\n  \"Key\": \"AA:BB\"\n}"));

    EXPECT_EQ(aDialog.windowTitle(), QStringLiteral("Raw Device List"));
    QTextDocument* aDoc = aDialog.textEdit()->document();
    EXPECT_EQ(aDoc->toPlainText(), QStringLiteral("{\n  \"Key\": \"AA:BB\"\n}"));
    EXPECT_EQ(aDoc->defaultFont().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(aDoc->defaultFont().pointSize(), 9);
    EXPECT_EQ(aDialog.geometry(), QRect(200, 200, 800, 500));
    EXPECT_TRUE(aDialog.isModal());
    EXPECT_FALSE(aDialog.textEdit()->isReadOnly());
    EXPECT_TRUE(aDialog.okButton()->isDefault());
    EXPECT_EQ(aDialog.okButton()->text(), QStringLiteral("OK"));
}

// A second display replaces the text; the first own document must not leak into it nor dangle.
TEST(TextDialog, SecondDisplayReplacesTheText)
{
    TextDialog aDialog;
    aDialog.display(QStringLiteral("A"), QStringLiteral("first"));
    aDialog.display(QStringLiteral("B"), QStringLiteral("second"));
    EXPECT_EQ(aDialog.windowTitle(), QStringLiteral("B"));
    EXPECT_EQ(aDialog.textEdit()->document()->toPlainText(), QStringLiteral("second"));
}

// The events tab passes a formatted document: shown as it is, and still the caller's after the dialog is gone.
TEST(TextDialog, GivenDocumentIsShownUnchangedAndNotTaken)
{
    QTextDocument aDoc;
    aDoc.setHtml(QStringLiteral("<b>reason</b>: connected"));
    const QFont aFont = aDoc.defaultFont();
    {
        TextDialog aDialog;
        aDialog.display(QStringLiteral("Event"), QStringLiteral("ignored"), &aDoc);
        EXPECT_EQ(aDialog.textEdit()->document(), &aDoc);
        EXPECT_EQ(aDoc.defaultFont(), aFont);
        EXPECT_EQ(aDoc.toPlainText(), QStringLiteral("reason: connected"));
    }
    EXPECT_EQ(aDoc.toPlainText(), QStringLiteral("reason: connected"));
}

TEST(TextDialog, OkAcceptsAndDisplayInfosReturns)
{
    TextDialog aDialog;
    aDialog.display(QStringLiteral("T"), QStringLiteral("x"));
    PressOkWhenShown();
    EXPECT_EQ(aDialog.exec(), QDialog::Accepted);
    // The font stays on the document once the dialog has been shown and polished.
    EXPECT_EQ(aDialog.textEdit()->document()->defaultFont().family(), QStringLiteral("Courier New"));

    PressOkWhenShown();
    DisplayInfos(QStringLiteral("Infos"), QStringLiteral("text"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
