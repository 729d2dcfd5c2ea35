#include "gui/BvConfig/BvStyle.h"

#include "core/BvTools/BvFormat.h"

#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>

#include <algorithm>

#include <gtest/gtest.h>

namespace
{
struct StyleCase
{
    const char* _style;
    int _windHeightAdjust;
    int _diagHeightAdjust;
    int _dualPaneAdjust;
    int _listHeaderHeight;
    int _listLineHeight;
    const char* _listStyleSheet;
    const char* _listHeaderStyleSheet;
    int _windowHeight;
};

const StyleCase STYLE_CASES[] = {
    {"Fusion", 2, -4, 0, 22, 30, "color:black; background-color:#FAFAFA",
     "QHeaderView::section { border-width: 0px 0px 1px 0px; border-color: grey; }", 756},
    {"Windows", 0, 0, 0, 29, 30, "color:black; background-color:#FAFAFA",
     "QHeaderView::section { border-width: 0px 0px 1px 0px; border-style: solid; border-color: grey; }", 761},
    {"macOS", 4, 30, 20, 25, 30, "color:black; background-color:#DFDFDF; font-size: 10px; gridline-color:#EFEFEF",
     "QHeaderView::section { border-width: 0px 0px 1px 0px; border-color: grey; font-size: 11px }", 761},
    // Any other name gets the Fusion column.
    {"Motif", 2, -4, 0, 22, 30, "color:black; background-color:#FAFAFA",
     "QHeaderView::section { border-width: 0px 0px 1px 0px; border-color: grey; }", 756},
};

int MainWindowHeight()
{
    return 102 + LIST_HEADER_HEIGHT + 21 * LIST_LINE_HEIGHT + WIND_HEIGHT_ADJUST;
}
}

TEST(BvStyle, MetricsFollowTheStyleColumn)
{
    for (const StyleCase& aCase : STYLE_CASES)
    {
        SCOPED_TRACE(aCase._style);
        ApplyStyleMetrics(QString::fromLatin1(aCase._style));
        EXPECT_EQ(WIND_HEIGHT_ADJUST, aCase._windHeightAdjust);
        EXPECT_EQ(DIAG_HEIGHT_ADJUST, aCase._diagHeightAdjust);
        EXPECT_EQ(DUAL_PANE_ADJUST, aCase._dualPaneAdjust);
        EXPECT_EQ(LIST_HEADER_HEIGHT, aCase._listHeaderHeight);
        EXPECT_EQ(LIST_LINE_HEIGHT, aCase._listLineHeight);
        EXPECT_EQ(LIST_STYLESHEET.toStdString(), aCase._listStyleSheet);
        EXPECT_EQ(LIST_HEADER_STYLESHEET.toStdString(), aCase._listHeaderStyleSheet);
        EXPECT_EQ(MainWindowHeight(), aCase._windowHeight);
    }
}

// On this platform (not Windows, not macOS) the look is Fusion, which the toolkit always offers.
TEST(BvStyle, SetApplicationStyleChoosesFusionHere)
{
    ApplyStyleMetrics(QStringLiteral("Windows"));
    SetApplicationStyle();
    EXPECT_EQ(PlatformStyleName(), QStringLiteral("Fusion"));
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    EXPECT_EQ(LIST_HEADER_HEIGHT, 22);
    EXPECT_EQ(MainWindowHeight(), 756);
}

// The header's font is checked where it counts: on the shown list, in the viewport the sections are
// painted on.
TEST(BvStyle, ApplyListLookGivesAShownListItsSheetsABoldHeaderAndRowsThatNeverWrap)
{
    for (const char* aStyle : { "Fusion", "macOS" })
    {
        SCOPED_TRACE(aStyle);
        ApplyStyleMetrics(QString::fromLatin1(aStyle));
        QWidget aWindow;
        auto* aTable = new QTableWidget(2, 2, &aWindow);
        aTable->setHorizontalHeaderLabels({ QStringLiteral("Attribute"), QStringLiteral("Value") });
        ApplyListLook(aTable);
        aWindow.show();
        QApplication::processEvents();

        EXPECT_EQ(aTable->styleSheet(), LIST_STYLESHEET);
        EXPECT_EQ(aTable->horizontalHeader()->styleSheet(), LIST_HEADER_STYLESHEET);
        EXPECT_TRUE(aTable->horizontalHeader()->font().bold());
        EXPECT_TRUE(QFontInfo(aTable->horizontalHeader()->viewport()->font()).bold());
        EXPECT_FALSE(aTable->wordWrap());
    }
    ApplyListLook(nullptr);
    ApplyStyleMetrics(PlatformStyleName());
}

namespace
{
// Width of iText in the widest of the fonts a cell of iView may use.
int TextWidth(const QWidget* iView, const QString& iText)
{
    QFont aBold = iView->font();
    aBold.setBold(true);
    return std::max(QFontMetrics(iView->font()).horizontalAdvance(iText), QFontMetrics(aBold).horizontalAdvance(iText));
}
}

// One rule for every view: a table widget now, a table view over a model later.
TEST(BvStyle, FitColumnsHoldsTheWidestTextAndThePartWidthInAnyTableView)
{
    ApplyStyleMetrics(PlatformStyleName());
    const QStringList TITLES { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                               QStringLiteral("A rather long column title") };
    QTableWidget aWidget(1, 4);
    aWidget.setHorizontalHeaderLabels(TITLES);
    QStandardItemModel aModel(1, 4);
    aModel.setHorizontalHeaderLabels(TITLES);
    QTableView aView;
    aView.setModel(&aModel);
    const QString WIDE = QStringLiteral("ONT Software Version Active");
    for (QTableView* aTable : std::initializer_list<QTableView*> { &aWidget, &aView })
    {
        SCOPED_TRACE(aTable == &aWidget ? "QTableWidget" : "QTableView");
        QHeaderView* aHeader = aTable->horizontalHeader();
        aHeader->setSectionResizeMode(QHeaderView::Fixed);
        aHeader->setSectionResizeMode(2, QHeaderView::Stretch);
        aTable->setMinimumWidth(100);
        // Columns 1 and 2 may show bold cells.
        FitColumns(aHeader, { { 0, 200, { QStringLiteral("x") } },
                              { 1, 20, { WIDE, QStringLiteral("short") }, true },
                              { 2, 65, { WIDE }, true },
                              { 3, 10, {} } });

        // A column is never narrower than the layout asks, and holds its widest text with the cell's margins.
        EXPECT_EQ(aHeader->sectionSize(0), 200);
        EXPECT_GT(aHeader->sectionSize(1), TextWidth(aTable, WIDE));
        EXPECT_LT(aHeader->sectionSize(1), TextWidth(aTable, WIDE) + 20);
        // Without texts, the header's own title decides.
        const int aTitle = QFontMetrics(aHeader->font()).horizontalAdvance(QStringLiteral("A rather long column title"));
        EXPECT_GT(aHeader->sectionSize(3), aTitle);
        EXPECT_LT(aHeader->sectionSize(3), aTitle + 30);
        // A stretching column cannot be given a width: the view grows so that its share holds the text.
        EXPECT_GE(aTable->minimumWidth(), aHeader->sectionSize(0) + aHeader->sectionSize(1) + aHeader->sectionSize(3)
                                              + TextWidth(aTable, WIDE));
        aTable->resize(aTable->minimumWidth(), 200);
        aTable->show();
        QApplication::processEvents();
        EXPECT_GT(aHeader->sectionSize(2), TextWidth(aTable, WIDE));
        aTable->hide();
    }
}

// The widest figure of a counter column comes from the formatter itself, over the whole 64-bit range.
TEST(BvStyle, CountTextsSweepsTheFormatterOverEveryMagnitude)
{
    const QStringList aTexts = CountTexts([](std::int64_t iCount) { return FmtBytes(static_cast<double>(iCount)); });
    for (const char* aText : { "0.0 B", "1023.0 B", "1024.0 KB", "1.0 MB", "1024.0 GB", "8.0 EB" })
        EXPECT_TRUE(aTexts.contains(QString::fromLatin1(aText))) << aText;
    QStringList aOnce = aTexts;
    EXPECT_EQ(aOnce.removeDuplicates(), 0);
}
