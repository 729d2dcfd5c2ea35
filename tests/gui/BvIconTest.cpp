#include "gui/BvIcons/BvIcon.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
// A coarse colour name for a pixel, enough to tell what an image shows.
std::string Kind(QColor iColour)
{
    if (iColour.alpha() < 128)
        return "clear";
    const int aHue = iColour.hsvHue();
    const int aSat = iColour.hsvSaturation();
    const int aVal = iColour.value();
    if (aVal < 60)
        return "black";
    if (aSat < 50)
        return aVal > 230 ? "white" : "grey";
    if (aHue < 15 || aHue >= 340)
        return "red";
    if (aHue < 42)
        return "orange";
    if (aHue < 65)
        return "yellow";
    if (aHue < 95)
        return "yellowgreen";
    if (aHue < 170)
        return "green";
    return "other";
}

std::map<std::string, int> KindCounts(const QImage& iImage, QRect iArea)
{
    std::map<std::string, int> aCounts;
    for (int aY = iArea.top(); aY <= iArea.bottom(); ++aY)
        for (int aX = iArea.left(); aX <= iArea.right(); ++aX)
            ++aCounts[Kind(iImage.pixelColor(aX, aY))];
    return aCounts;
}

QImage Image(const QPixmap& iPixmap)
{
    return iPixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

class BvIconTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { BvIcon::load(); }
};
}

TEST_F(BvIconTest, EveryImageHasItsSizeAndOpaquePixels)
{
    const struct
    {
        const char* _name;
        const QPixmap& _pixmap;
        QSize _size;
    } aCases[] = {
        {"AppIcon", BvIcon::AppIconPixmap(), {64, 64}},
        {"Tick", BvIcon::TickPixmap(), {16, 16}},
        {"Cross", BvIcon::CrossPixmap(), {16, 16}},
        {"Deny", BvIcon::DenyPixmap(), {16, 16}},
        {"Notif", BvIcon::NotifPixmap(), {16, 16}},
        {"WifiSignal0", BvIcon::WifiSignal0Pixmap(), {37, 15}},
        {"WifiSignal1", BvIcon::WifiSignal1Pixmap(), {37, 15}},
        {"WifiSignal2", BvIcon::WifiSignal2Pixmap(), {37, 15}},
        {"WifiSignal3", BvIcon::WifiSignal3Pixmap(), {37, 15}},
        {"WifiSignal4", BvIcon::WifiSignal4Pixmap(), {37, 15}},
        {"WifiSignal5", BvIcon::WifiSignal5Pixmap(), {37, 15}},
    };
    for (const auto& aCase : aCases)
    {
        SCOPED_TRACE(aCase._name);
        ASSERT_FALSE(aCase._pixmap.isNull());
        EXPECT_EQ(aCase._pixmap.size(), aCase._size);
        const QImage aImage = Image(aCase._pixmap);
        const auto aCounts = KindCounts(aImage, aImage.rect());
        const int aAll = aImage.width() * aImage.height();
        const int aClear = aCounts.count("clear") ? aCounts.at("clear") : 0;
        EXPECT_GT(aAll - aClear, aAll / 5);
    }
}

// Inside the border, the badge colour fills most of the square and the sign takes a fair share.
TEST_F(BvIconTest, BadgesShowTheirSignOnTheirColour)
{
    const struct
    {
        const char* _name;
        const QPixmap& _pixmap;
        std::string _ground;
        std::string _sign;
        int _minSign;
    } aCases[] = {
        {"Tick", BvIcon::TickPixmap(), "green", "white", 12},
        {"Cross", BvIcon::CrossPixmap(), "red", "white", 12},
        {"Deny", BvIcon::DenyPixmap(), "red", "white", 40},
        {"Notif", BvIcon::NotifPixmap(), "yellow", "black", 10},
    };
    for (const auto& aCase : aCases)
    {
        SCOPED_TRACE(aCase._name);
        const QImage aImage = Image(aCase._pixmap);
        auto aCounts = KindCounts(aImage, QRect(1, 1, 14, 14));
        EXPECT_GE(aCounts[aCase._sign], aCase._minSign);
        EXPECT_GT(aCounts[aCase._ground], aCounts[aCase._sign]);
        // Together they cover nearly all of the square; the rest is edge blending.
        EXPECT_GE(aCounts[aCase._ground] + aCounts[aCase._sign], 14 * 14 * 8 / 10);
        // Rounded corners: the very corner is not fully painted.
        EXPECT_LT(aImage.pixelColor(0, 0).alpha(), 255);
        // The centre belongs to the sign for the no-entry disc and to the ground or sign for the others.
        const std::string aCentre = Kind(aImage.pixelColor(8, 8));
        EXPECT_TRUE(aCentre == aCase._ground || aCentre == aCase._sign) << aCentre;
    }
}

// The middle of each bar's top inner row tells whether it is filled and with which colour (it stays clear of
// the level-0 cross).
TEST_F(BvIconTest, WifiSignalFillsTheFirstBarsInTheLevelColour)
{
    const char* LEVEL_KIND[] = {"", "red", "orange", "yellow", "yellowgreen", "green"};
    for (int aLevel = 0; aLevel <= 5; ++aLevel)
    {
        SCOPED_TRACE(aLevel);
        const QImage aImage = Image(BvIcon::WifiSignalPixmap(aLevel));
        for (int aBar = 0; aBar < 5; ++aBar)
        {
            const std::string aExpected = aBar < aLevel ? LEVEL_KIND[aLevel] : "grey";
            const int aTop = 15 - (3 + 3 * aBar);
            EXPECT_EQ(Kind(aImage.pixelColor(2 + 7 * aBar + 2, aTop + 1)), aExpected) << "bar " << aBar;
        }
        // Bars rise: the top row is empty over the first bar and painted over the last.
        EXPECT_EQ(Kind(aImage.pixelColor(4, 1)), "clear");
        EXPECT_NE(Kind(aImage.pixelColor(32, 1)), "clear");
    }
}

TEST_F(BvIconTest, WifiSignalZeroIsCrossedOutOnTheRight)
{
    const QImage aImage = Image(BvIcon::WifiSignal0Pixmap());
    auto aRight = KindCounts(aImage, QRect(18, 0, 19, 15));
    auto aLeft = KindCounts(aImage, QRect(0, 0, 16, 15));
    EXPECT_GE(aRight["red"], 15);
    EXPECT_EQ(aLeft["red"], 0);
    EXPECT_EQ(&BvIcon::WifiSignalPixmap(-3), &BvIcon::WifiSignal0Pixmap());
    EXPECT_EQ(&BvIcon::WifiSignalPixmap(9), &BvIcon::WifiSignal5Pixmap());
}

TEST_F(BvIconTest, AppIconIsAnOrangeWithLeavesOnClearGround)
{
    const QImage aImage = Image(BvIcon::AppIconPixmap());
    for (QPoint aCorner : {QPoint(0, 0), QPoint(63, 0), QPoint(0, 63), QPoint(63, 63)})
        EXPECT_EQ(aImage.pixelColor(aCorner).alpha(), 0);
    auto aFruit = KindCounts(aImage, QRect(16, 28, 32, 24));
    EXPECT_GT(aFruit["orange"], 32 * 24 * 8 / 10);
    auto aTop = KindCounts(aImage, QRect(0, 0, 64, 16));
    EXPECT_GT(aTop["green"] + aTop["yellowgreen"], 60);
}
