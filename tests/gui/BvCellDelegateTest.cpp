#include "gui/BvConfig/BvCellDelegate.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvTools/BvMessages.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace
{
// A list as the window makes them, filled with cells of every kind the lists show: texts aligned
// left, right and centred, bold and coloured ones, one on a background of its own, one too long for its
// column, lines, an icon, a check box, an empty cell, a selected row and the current cell.
enum CellLook
{
    PLAIN = 0,
    BOLD = 1,
    RED = 2,
    ICON = 4,
    CHECK = 8,
    BACKGROUND = 16,
};

struct Cell
{
    QString Text;
    Qt::Alignment Alignment;
    int Look;
};

constexpr Qt::Alignment LEFT = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment RIGHT = Qt::AlignRight | Qt::AlignVCenter;

const Cell CELLS[][3] = {
    { { "Living-room TV", LEFT, BACKGROUND }, { "192.168.1.12", RIGHT, PLAIN }, { "247.0 KB/s", Qt::AlignCenter, PLAIN } },
    { { "AA:BB:CC:DD:EE:FF", LEFT, BOLD }, { "2.9 GB", RIGHT, BOLD }, { "Wi-Fi", LEFT, RED } },
    { { "A name far too long to be shown whole in a column this narrow", LEFT, PLAIN }, { "two\nlines", LEFT, PLAIN },
      { "", LEFT, PLAIN } },
    { { "icon", LEFT, ICON }, { "check", LEFT, CHECK }, { "  spaced  ", RIGHT, PLAIN } },
    { { "Répéteur Wi-Fi 2,4 GHz", LEFT, PLAIN }, { "Ελληνικά العربية", LEFT, PLAIN }, { "0.0 B/s", RIGHT, PLAIN } },
};

void Fill(QTableWidget& ioList)
{
    ioList.setColumnCount(3);
    ioList.setRowCount(int(std::size(CELLS)));
    ioList.setHorizontalHeaderLabels({ "Name", "Address", "Rate" });
    for (int aRow = 0; aRow < ioList.rowCount(); ++aRow)
        for (int aColumn = 0; aColumn < 3; ++aColumn)
        {
            const Cell& aCell = CELLS[aRow][aColumn];
            auto* aItem = new QTableWidgetItem(aCell.Text);
            aItem->setTextAlignment(aCell.Alignment);
            if (aCell.Look & BOLD)
                aItem->setFont(BOLD_FONT());
            if (aCell.Look & RED)
                aItem->setForeground(Qt::red);
            if (aCell.Look & ICON)
            {
                QPixmap aPixmap(12, 12);
                aPixmap.fill(Qt::blue);
                aItem->setIcon(QIcon(aPixmap));
            }
            if (aCell.Look & CHECK)
                aItem->setCheckState(Qt::Checked);
            if (aCell.Look & BACKGROUND)
                aItem->setBackground(QColor(Qt::red));
            ioList.setItem(aRow, aColumn, aItem);
        }
    for (int aColumn = 0; aColumn < 3; ++aColumn)
        ioList.setColumnWidth(aColumn, 170);
    ioList.resize(560, 240);
    ioList.selectRow(1);
    ioList.setCurrentCell(4, 2);
}

QImage Picture(QTableWidget& iList)
{
    iList.viewport()->update();
    QApplication::processEvents();
    return iList.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Two lists side by side, one painted by the lists' delegate and one by Qt's own.
struct TwoLists
{
    QTableWidget Ours;
    QTableWidget Qts;

    TwoLists()
    {
        ApplyListLook(&Ours);
        ApplyListLook(&Qts);
        Qts.setItemDelegate(new QStyledItemDelegate(&Qts));
        Fill(Ours);
        Fill(Qts);
        Ours.show();
        Qts.show();
        QApplication::processEvents();
    }
};
}

TEST(BvCellDelegate, ListsLookTheSameAsQtPaintsThem)
{
    TwoLists aLists;
    ASSERT_TRUE(dynamic_cast<BvCellDelegate*>(aLists.Ours.itemDelegate()));
    const QImage aOurs = Picture(aLists.Ours);
    EXPECT_EQ(aOurs, Picture(aLists.Qts));
    // The texts were laid out once: a second paint from the kept layouts is the same picture.
    EXPECT_EQ(Picture(aLists.Ours), aOurs);

    // A text changed, a column narrowed (the long name elided), the window's focus gone, a row
    // selected elsewhere: the kept layouts never show what was.
    for (QTableWidget* aList : { &aLists.Ours, &aLists.Qts })
    {
        aList->item(0, 2)->setText("1.2 MB/s");
        aList->item(1, 1)->setText("12.0 GB");
        aList->setColumnWidth(0, 120);
        aList->setColumnWidth(1, 60);
        aList->selectRow(4);
        aList->setEnabled(aList->item(0, 0)->text().size() > 100);
    }
    EXPECT_EQ(Picture(aLists.Ours), Picture(aLists.Qts));
}
