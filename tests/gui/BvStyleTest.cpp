#include "gui/BvConfig/BvStyle.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>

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

TEST(BvStyle, ApplyListLookSetsSheetsAndBoldHeader)
{
    ApplyStyleMetrics(QStringLiteral("macOS"));
    QTableWidget aTable(2, 2);
    ApplyListLook(&aTable);
    EXPECT_EQ(aTable.styleSheet(), LIST_STYLESHEET);
    EXPECT_EQ(aTable.horizontalHeader()->styleSheet(), LIST_HEADER_STYLESHEET);
    EXPECT_TRUE(aTable.horizontalHeader()->font().bold());
    ApplyListLook(nullptr);
    ApplyStyleMetrics(PlatformStyleName());
}
