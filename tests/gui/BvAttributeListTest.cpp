#include "gui/BvInfoTab/BvAttributeList.h"

#include "gui/BvConfig/BvStyle.h"
#include "gui/BvTools/BvMessages.h"

#include <QHeaderView>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr int ATTR = static_cast<int>(InfoCol::Attribute);
constexpr int VAL = static_cast<int>(InfoCol::Value);

bool IsSpacer(QTableWidget& iList, int iRow)
{
    return !iList.item(iRow, ATTR) && !iList.item(iRow, VAL);
}
}

TEST(BvAttributeList, SetUpAsAReadOnlyTwoColumnList)
{
    std::unique_ptr<QTableWidget> aList(CreateAttributeList());
    ASSERT_EQ(aList->columnCount(), 2);
    EXPECT_EQ(aList->horizontalHeaderItem(ATTR)->text(), "Attribute");
    EXPECT_EQ(aList->horizontalHeaderItem(VAL)->text(), "Value");
    EXPECT_EQ(aList->horizontalHeader()->sectionResizeMode(ATTR), QHeaderView::Fixed);
    EXPECT_EQ(aList->columnWidth(ATTR), 200);
    EXPECT_EQ(aList->horizontalHeader()->sectionResizeMode(VAL), QHeaderView::Stretch);
    EXPECT_EQ(aList->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(aList->verticalHeader()->isHidden());
    EXPECT_EQ(aList->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_EQ(aList->gridStyle(), Qt::SolidLine);
    EXPECT_EQ(aList->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(aList->styleSheet(), LIST_STYLESHEET);
    EXPECT_EQ(aList->horizontalHeader()->styleSheet(), LIST_HEADER_STYLESHEET);
}

// Titles, spacers, info rows and the index each call returns, as a page fills a cleared list.
TEST(BvAttributeList, RowsCellsAndIndexOfAPage)
{
    std::unique_ptr<QTableWidget> aList(CreateAttributeList());
    BvListSink aSink(aList.get());
    int aLine = aSink.addTitleLine(0, std::string("Device Information"));
    EXPECT_EQ(aLine, 1);
    EXPECT_EQ(aSink.addTitleLine(aLine, std::nullopt), 1);
    EXPECT_EQ(aSink.addTitleLine(aLine, std::string()), 1);
    aLine = aSink.addInfoLine(aLine, "Name", "Laptop");
    aLine = aSink.addInfoLine(aLine, "Active", "True", ValQual::Good);
    EXPECT_EQ(aSink.addInfoLine(aLine, "Empty", ""), aLine);
    aLine = aSink.addInfoLine(aLine, "", "no attribute", ValQual::Warn);
    ASSERT_EQ(aLine, 4);
    aLine = aSink.addTitleLine(aLine, std::string("Vendor"));
    EXPECT_EQ(aLine, 6);
    aLine = aSink.addInfoLine(aLine, "Vendor", "Web query error", ValQual::Error);
    ASSERT_EQ(aList->rowCount(), 7);
    EXPECT_EQ(aLine, 7);

    // First title: cyan cells, an empty attribute, the title in bold, no spacer above.
    EXPECT_EQ(aList->item(0, ATTR)->text(), "");
    EXPECT_EQ(aList->item(0, ATTR)->background().color(), QColor(0, 255, 255));
    EXPECT_EQ(aList->item(0, VAL)->text(), "Device Information");
    EXPECT_EQ(aList->item(0, VAL)->background().color(), QColor(0, 255, 255));
    EXPECT_TRUE(aList->item(0, VAL)->font().bold());
    // Info rows: bold attribute, value coloured by its qualifier (none for Default).
    EXPECT_EQ(aList->item(1, ATTR)->text(), "Name");
    EXPECT_TRUE(aList->item(1, ATTR)->font().bold());
    EXPECT_EQ(aList->item(1, VAL)->text(), "Laptop");
    EXPECT_EQ(aList->item(1, VAL)->data(Qt::ForegroundRole), QVariant());
    EXPECT_EQ(aList->item(2, VAL)->foreground().color(), QColor(0, 190, 0));
    EXPECT_EQ(aList->item(3, ATTR)->text(), "");
    EXPECT_EQ(aList->item(3, VAL)->foreground().color(), QColor(255, 191, 0));
    // The second title has its spacer above it.
    EXPECT_TRUE(IsSpacer(*aList, 4));
    EXPECT_EQ(aList->item(5, VAL)->text(), "Vendor");
    EXPECT_EQ(aList->item(6, VAL)->foreground().color(), QColor(255, 0, 0));
}

// Rows insert at their index, so a line added in the middle pushes the rest down.
TEST(BvAttributeList, InsertsAtTheIndexGiven)
{
    std::unique_ptr<QTableWidget> aList(CreateAttributeList());
    BvListSink aSink(aList.get());
    aSink.addInfoLine(0, "B", "2");
    aSink.addInfoLine(0, "A", "1");
    ASSERT_EQ(aList->rowCount(), 2);
    EXPECT_EQ(aList->item(0, ATTR)->text(), "A");
    EXPECT_EQ(aList->item(1, ATTR)->text(), "B");
    EXPECT_EQ(aSink.addInfoLine(1, "Unicode", "Caf\xc3\xa9"), 2);
    EXPECT_EQ(aList->item(1, VAL)->text(), QString::fromUtf8("Caf\xc3\xa9"));
}

// The router's texts reach the list whole, even one holding a NUL: only the core's own labels are looked up
// in the window's catalogue.
TEST(BvAttributeList, AValueHoldingANulIsShownWhole)
{
    std::unique_ptr<QTableWidget> aList(CreateAttributeList());
    BvListSink aSink(aList.get());
    const std::string aValue("before\0after", 12);
    aSink.addInfoLine(0, "Name", aValue);
    EXPECT_EQ(aList->item(0, VAL)->text(), QString::fromUtf8(aValue.data(), static_cast<qsizetype>(aValue.size())));
}
