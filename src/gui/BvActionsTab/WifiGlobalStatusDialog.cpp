/*
 * Shows one column of row titles, then one column per Wi-Fi record, in the order the records are
 * given, with a tick or cross picture or a red text in each cell. The records are kept in _status
 * because addStatusLine reads them again for every row. The constructor names the columns after
 * each record's access point and fills the rows. It then widens the columns to their texts and
 * sizes the dialog from them, clamped to the screen.
 */
#include "gui/BvActionsTab/WifiGlobalStatusDialog.h"

#include "core/BvActionsTab/BvActionCommands.h"
#include "gui/BvActionsTab/BvDialogTable.h"
#include "gui/BvConfig/BvStyle.h"
#include "gui/BvIcons/BvIcon.h"
#include "gui/BvTools/BvTranslate.h"

#include <QBrush>
#include <QColor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

namespace
{
constexpr int DIALOG_WIDTH = 550;
constexpr int TITLE_WIDTH = 200;
constexpr int ACCESS_POINT_WIDTH = 125;
}

WifiGlobalStatusDialog::WifiGlobalStatusDialog(QWidget* iParent, std::vector<BvWifiRecord> iStatus,
                                               const std::string& iModel)
    : QDialog(iParent)
    , _status(std::move(iStatus))
{
    // One column per record plus the titles' column: the router and two repeaters give four
    // columns.
    const int aColumns = 1 + static_cast<int>(_status.size());
    _statusTable = CreateDialogTable(this, aColumns);
    QStringList aHeaders { tr("Interfaces") };
    for (const BvWifiRecord& aRecord : _status)
    {
        const auto aName = aRecord.find(WifiKey::AccessPoint);
        // A record without an access-point name gets an empty header.
        aHeaders << (aName == aRecord.end() ? QString() : QString::fromStdString(aName->second));
    }
    _statusTable->setHorizontalHeaderLabels(aHeaders);
    // The number of rows filled, which both the titles' list and the dialog's height depend on.
    const int aRows = loadStatus(iModel);

    // The titles' column holds its longest title; each access point's column holds its name (its
    // header) and the texts of its cells; none is ever narrower than the layout's widths.
    QHeaderView* aHeader = _statusTable->horizontalHeader();
    QStringList aTitles;
    for (int aRow = 0; aRow < aRows; ++aRow)
        if (const QTableWidgetItem* aItem = _statusTable->item(aRow, 0))
            aTitles << aItem->text();
    QStringList aCellTexts;
    // The only texts a cell can hold besides a picture; each access point's column is made wide
    // enough for the longest of them.
    for (const BvWifiCell aCell : { BvWifiCell::Error, BvWifiCell::Inactive, BvWifiCell::Unsigned })
    {
        const std::string_view aText = WifiStatusCellText(aCell);
        aCellTexts << TrCore("BvActionCommands", aText);
    }
    aHeader->setSectionResizeMode(QHeaderView::Fixed);
    FitColumns(aHeader, { { 0, TITLE_WIDTH, aTitles } });
    int aColumnsWidth = aHeader->sectionSize(0);
    for (int aColumn = 1; aColumn < aColumns; ++aColumn)
    {
        FitColumns(aHeader, { { aColumn, ACCESS_POINT_WIDTH, aCellTexts } });
        aColumnsWidth += aHeader->sectionSize(aColumn);
    }

    // The dialog grows with its columns up to the screen's width; past it, the table scrolls.
    const QMargins aMargins = layout()->contentsMargins();
    // Room for a vertical scroll bar too, should the rows ever be taller than the layout's lines.
    const int aScrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, _statusTable->verticalScrollBar());
    // The frame counts on both sides; the scroll bar's width is always reserved.
    const int aTableWidth = 2 * _statusTable->frameWidth() + aColumnsWidth + aScrollBar;
    const int aWanted = aMargins.left() + aMargins.right() + aTableWidth;
    const QScreen* aScreen = iParent ? iParent->screen() : QGuiApplication::primaryScreen();
    // Without any screen the wanted width stands as the limit, so the clamp below never cuts.
    const int aScreenWidth = aScreen ? aScreen->availableGeometry().width() : aWanted;
    // Between DIALOG_WIDTH and the screen: a wanted width of 400 gives 550, one of 700 gives 700,
    // one of 2500 on a 1920-pixel screen gives 1920.
    const int aWidth = std::min(std::max(DIALOG_WIDTH, aWanted), aScreenWidth);
    int aHeight = 56 + LIST_HEADER_HEIGHT + aRows * LIST_LINE_HEIGHT + DIAG_HEIGHT_ADJUST;
    // When the columns fit, the titles' column stretches over the spare width; when they do not,
    // the horizontal scroll bar takes a line, so the height grows by its extent.
    if (aWanted <= aWidth)
    {
        // Everything shows: the titles' column takes what is left, and never less than its titles.
        aHeader->setSectionResizeMode(0, QHeaderView::Stretch);
        // Keeps later resizing from squeezing the table under its columns.
        _statusTable->setMinimumWidth(aTableWidth);
    }
    else
        aHeight += aScrollBar;
    resize(aWidth, aHeight);
    setWindowTitle(tr("Wifi Global Status"));
    show();
}

int WifiGlobalStatusDialog::loadStatus(std::string_view iModel)
{
    int aLine = 0;
    // The model decides which rows are shown; each title is translated in the BvActionCommands
    // context.
    for (const BvWifiStatusRow& aRow : WifiStatusRows(iModel))
        aLine = addStatusLine(TrCore("BvActionCommands", aRow.Title), aRow.Key, aLine);
    return aLine;
}

int WifiGlobalStatusDialog::addStatusLine(const QString& iTitle, std::string_view iKey, int iLine)
{
    // Rows are inserted at the position passed in, so the returned iLine + 1 must be handed to the
    // next call to keep the rows in order.
    _statusTable->insertRow(iLine);
    _statusTable->setItem(iLine, 0, new QTableWidgetItem(iTitle));
    for (std::size_t aPos = 0; aPos < _status.size(); ++aPos)
    {
        const int aColumn = 1 + static_cast<int>(aPos);
        const BvWifiCell aCell = WifiStatusCell(_status[aPos], iKey);
        // Tick and cross are centred pictures in a label placed over the cell; any other cell with
        // a text gets it centred in red, and a cell whose text is empty is left without an item.
        if (aCell == BvWifiCell::Tick || aCell == BvWifiCell::Cross)
        {
            auto* aLabel = new QLabel();
            aLabel->setPixmap(aCell == BvWifiCell::Tick ? BvIcon::TickPixmap() : BvIcon::CrossPixmap());
            aLabel->setAlignment(Qt::AlignCenter);
            _statusTable->setCellWidget(iLine, aColumn, aLabel);
        }
        else if (const std::string_view aText = WifiStatusCellText(aCell); !aText.empty())
        {
            auto* aItem = new QTableWidgetItem(TrCore("BvActionCommands", aText));
            aItem->setForeground(QBrush(QColor(255, 0, 0)));
            aItem->setTextAlignment(Qt::AlignCenter);
            _statusTable->setItem(iLine, aColumn, aItem);
        }
    }
    return iLine + 1;
}
